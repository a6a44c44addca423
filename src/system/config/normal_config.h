// The graphic configuration screen: one page of the configuration file at a time, drawn as button
// sets whose parts change the user options as they are chosen. A tab closes the screen and opens
// another on its page; the story stays held (buttons locked, message window hidden, system-screen
// flag raised) until the last page closes. Closing saves the user options and the global flags.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"
#include "settings/save/game_data.h"
#include "system/config/normal_config_parts.h"

class CSpriteButtonCtrl;

class CNormalConfig : public Task {
 public:
  static constexpr int32_t kKind = kConfigScreenKind;
  static constexpr float kPriority = 5600.0f;
  static constexpr int32_t kTransitionFrames = 30;

  CNormalConfig(bool reopened, bool messageWindowWasShown, const std::string& pageName);
  ~CNormalConfig() override;
  CNormalConfig(const CNormalConfig&) = delete;
  CNormalConfig& operator=(const CNormalConfig&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  std::string pageName;
  // Empty unless a tab was chosen: the page the next screen opens on.
  std::string nextPageName;
  bool reopened;
  bool messageWindowWasShown;
  bool closing = false;
  int32_t counter = 0;
  CSpriteButtonCtrl* mainSet = nullptr;
  CSpriteButtonCtrl* characterSet = nullptr;
  CSpriteButtonCtrl* creditsSet = nullptr;
  int32_t screenX = 0, screenY = 0;
  CSprite background;
  std::string closeSound;
  normal_config::NormalConfigParts parts;

 private:
  // The file's sounds, background, offset and the page's parts.
  void Build();
  // Nothing is taken from the input while a dialog is over the screen; once it is gone, its
  // answer is acted on. True while one is open, or when the answer closed the screen.
  bool WaitForDialog();
  // False when the answer closed the screen.
  bool DialogAnswered(int32_t dialogKind, int32_t result);
  void LockSets(bool locked);
  // The update's steps after the cancel test (normal_config_update.cpp).
  void ApplyWindowFlag();
  void ShowSelections();
  // False when the decision deleted the screen.
  bool Decide(int32_t index);
  void OpenDialog(int32_t dialogKind);
  void SwitchMessageWindow();
  void StepFont(int32_t step);
  // The sliders' moves into the options; with `play`, the volume tests they set off.
  void UpdateCharacters(bool play);
  void UpdateSliders(bool play);
  // What the parts changed since the last update, into the options before they are saved.
  void WriteBackParts();
  // The player left the screen: the story gets its window and buttons back; the screen deletes
  // itself. `showWindow` false leaves the message window as it is (the story was left).
  void Close(bool showWindow);

  // The kind of the dialog this screen opened and waits on; 0 for none.
  int32_t openDialogKind_ = 0;
};
