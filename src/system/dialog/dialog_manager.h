// The modal dialog: one question (save here, load this slot, return to the title, quit, type a
// name, retry a download ...) held over the story while it lives, with the dialog sounds and the
// action that belongs to its "yes". Its creator forgets it; it deletes itself once answered.
//
// It takes one of two forms. The sprite form is a button set (yes 22, no 23, close 24) laid out
// by the kind's element of the dialog settings file. The ImGui form is a popup in the player's
// language, drawn into a screen of its own that zooms and fades in and out; it is taken when the
// settings file has no element for the kind, for the text input (the sprite form has no field)
// and whenever an ImGui screen is up (its input goes to ImGui alone, so buttons could never be
// clicked). Both lie over a blurred, darkened picture of the screen as it was.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "io/imgui_screen_hold.h"
#include "io/sound.h"
#include "system/dialog/dialog_files.h"
#include "system/dialog/dialog_kind.h"
#include "system/style/style_sheet.h"
#include "system/text/language_table.h"

class CSpriteButtonCtrl;
class CSystemHost;

class CDialogManager : public Task {
 public:
  static constexpr int32_t kKind = 38;
  static constexpr float kPriority = 8500.0f;
  static constexpr float kButtonSetPriority = 8501.0f;
  static constexpr float kButtonPriority = 8502.0f;
  // Answers; the sprite form's buttons carry them as their indices.
  static constexpr int32_t kAnswerYes = 22;
  static constexpr int32_t kAnswerNo = 23;
  static constexpr int32_t kAnswerClose = 24;
  // The input buffer's bytes, terminator included.
  static constexpr int32_t kInputBufferSize = 128;
  static constexpr int32_t kDefaultInputLimit = 127;
  static constexpr int32_t kOpenFrames = 20;
  static constexpr int32_t kCloseFrames = 20;
  static constexpr int32_t kTransitionFrames = 30;
  // After a yes, input rests this long so the answering press reaches nothing behind.
  static constexpr int32_t kInputBlockFrames = 30;
  static constexpr int32_t kImGuiStylePreset = 16;

  enum class Form { kImGui, kSprite };
  enum class State { kOpening, kOpen, kClosing };

  // Raises the system-screen flag, remembering how it was for the dialog's end; sets the dialog
  // result to -1.
  CDialogManager(int32_t dialogKind, int32_t number, const std::string& text);
  ~CDialogManager() override;
  CDialogManager(const CDialogManager&) = delete;
  CDialogManager& operator=(const CDialogManager&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  // An answer (kAnswerYes, kAnswerNo) given as the popup gives it, carried out at the next update.
  void Answer(int32_t answer) { pendingAnswer = answer; }
  // The text the field starts with, cut at a whole character to fit the buffer and the limit.
  void SetInputText(const std::string& initial);
  std::string InputText() const;

  int32_t dialogKind;
  int32_t number;
  std::string text;
  Form form = Form::kImGui;
  State state = State::kOpening;
  int32_t counter = 0;
  float fade = 0.0f;
  float dim = 0.0f;
  float zoom = 0.0f;
  // The blurred half-size picture of the screen; in the ImGui form, the screen the popup is
  // drawn into.
  CSurface capture;
  CSurface popupScreen;
  StyleSheet style;
  // False without a readable style file: the preset style stays then.
  bool styleLoaded = false;
  std::array<CSystemSound, kDialogSoundCount> sounds;
  LanguageTable texts;
  int32_t language = 0;
  bool dontAsk = false;
  std::array<char, kInputBufferSize> inputBuffer{};
  // Bytes the field takes, terminator included: 1..128.
  int32_t inputLimit = kDefaultInputLimit;
  int32_t pendingAnswer = 0;
  bool popupOpen = true;
  uint8_t savedSystemScreen = 0;
  DialogLayout layout;
  CSpriteButtonCtrl* buttonSet = nullptr;
  bool hoverLatch = false;
  bool clickLatch = false;
  bool padCancelHeld = false;
  // Set by the first update.
  bool updated = false;

 private:
  // Whether the kind answers itself: only kinds with the don't-ask box do, when the options ask
  // for no confirmation or the player ticked the box.
  bool AnswersItself() const;
  void MakeSpriteForm();
  void MakeImGuiForm();
  void CaptureBehind();
  void Step();
  void Feedback();
  void SubmitPopup();
  bool CancelPressed();
  // Closes the dialog; false when that deleted it.
  bool Close();
  void PlaySound(DialogSound sound);

  // The kind's yes action and what follows every yes; false when it deleted the dialog.
  bool Yes();
  void SaveAnswered(CSystemHost& story);
  // False, the failure shown, when the save does not load.
  bool LoadAnswered(CSystemHost& story);
  void StorySelect(CSystemHost* story);
  // A notice over the screen telling the player what failed.
  void ShowFailure(const std::string& message);
  void ConsumePress();

  std::optional<ImGuiScreenHold> imguiHold;
};
