// The story screen's quick menu: a bar of image buttons that slides in while the pointer is near
// it and out again after it leaves, with the hotkeys and gestures that stand for its buttons and
// the action each button carries out.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"
#include "io/sound.h"

class CAdvScript;
class CButton;
class CSpriteButtonCtrl;
class TiXmlElement;

class CAdvMenu : public Task {
 public:
  static constexpr int32_t kKind = 52;
  static constexpr float kPriority = 4101.0f;
  // Frames the menu stays after the pointer left its area, and frames a slider stays after the
  // pointer left it.
  static constexpr int32_t kLingerFrames = 90;
  static constexpr int32_t kSliderLingerFrames = 15;

  // The button slots; a slot's index is also the code of its action.
  enum ButtonIndex : int32_t {
    kSave = 1,
    kQuickSave = 2,
    kBookmarkSave = 3,
    kLoad = 4,
    kQuickLoad = 5,
    kBookmarkLoad = 6,
    kConfig = 7,
    kTitle = 8,
    kQuit = 9,
    kShare = 10,
    kSmartPhone = 11,
    kTweet = 12,
    kVolume = 13,
    kVolumeMute = 14,
    kSoundVolume = 15,
    kSoundVolumeSlider = 16,
    kAlphaVolume = 17,
    kAlphaVolumeSlider = 18,
    kAutoMode = 19,
    kSkip = 20,
    kBacklog = 21,
    kDramaticMode = 22,
    kWindowMode = 23,
    kEmergencyMode = 24,
    kSystemMenu = 25,
    kColor = 26,
    kCalendar = 27,
    kHide = 28,
    kVoiceRepeat = 29,
    kVoiceKeep = 30,
    kStorySelect = 31,
    kNext = 32,
    kBack = 33,
    kMenu = 34,  // the only button of menuButtonSet
  };
  enum State : int32_t { kOpening = 0, kShown = 1, kClosing = 2, kHidden = 4 };

  // Builds the menu from the element `settingsName` of the menu file the engine configuration
  // names. `enabledFlag` is where the host keeps whether this menu may show itself (the MENU
  // statements switch it); null keeps the flag in the menu. A new menu is enabled.
  // `readFile` false: the menu file is known not to read (the other menu reported it), so the
  // menu is unusable at once.
  CAdvMenu(CAdvScript* host, const std::string& settingsName, uint8_t* enabledFlag = nullptr,
           bool readFile = true);
  ~CAdvMenu() override;
  CAdvMenu(const CAdvMenu&) = delete;
  CAdvMenu& operator=(const CAdvMenu&) = delete;

  void Update() override;
  void Draw() override;

  // Starts sliding in (from hidden or closing) or out (from shown or opening).
  void Show();
  void Hide();

  bool Enabled() const { return *enabled_ != 0; }
  void SetEnabled(bool on) { *enabled_ = on ? 1 : 0; }
  // The button of a slot, null when the menu file gave none.
  CButton* Button(int32_t index) const;

  int32_t counter = 0;
  int32_t totalFrames = 0;
  int32_t infoCounter = 0;
  float slideX = 0.0f, slideY = 0.0f;
  float alpha = 0.0f;
  uint8_t unusable = 0;  // the menu file could not be read: no update, no drawing
  int32_t hiddenX = 0, hiddenY = 0;
  int32_t touchLeft = 0, touchTop = 0, touchRight = 0, touchBottom = 0;
  uint8_t infoShown = 0;
  CSprite baseSprite;
  float menuX = 0.0f, menuY = 0.0f;
  int32_t infoX = 0, infoY = 0, infoTime = 0;
  std::string infoFile;
  CSpriteButtonCtrl* buttonSet = nullptr;      // owned
  CSpriteButtonCtrl* menuButtonSet = nullptr;  // owned
  CSystemSound openSound, closeSound;
  int32_t isBottom = 0;  // 0 only for the element named "advtopmenu"
  int32_t state = kHidden;
  int32_t pendingAction = 0;
  int32_t alphaSliderLinger = 0, volumeSliderLinger = 0;
  int32_t areaLeft = 0, areaRight = 0, areaTop = 0, areaBottom = 0;
  int32_t height = 32;
  int32_t slideTime = 15;
  int32_t lingerFrames = 0;
  uint8_t always = 0;
  uint8_t menuAdaptive = 0;
  uint8_t hideInactive = 0;
  int32_t baseX = 0, baseY = 0;
  int32_t debugInset = 0;
  uint8_t tabletModeSeen = 0;
  // The switches the menu keeps for its two sets: the buttons are not drawn and decide nothing
  // while their set is hidden or suspended.
  bool buttonsHidden = false;
  // The hide key is held or a system screen is open: neither set shows.
  bool heldStill = false;
  // The "menu" button folded the bar away.
  bool folded = false;
  bool buttonsSuspended = false;
  bool menuButtonSuspended = false;
  // The slider values the menu last put into, or read from, the two sliders: an option is only
  // written when the player moved its slider, never from a value the menu set itself.
  float volumeSliderValue = -1.0f;
  float alphaSliderValue = -1.0f;

 private:
  // adv_menu.cpp: the menu file.
  bool ReadSettings(const std::string& settingsName);
  void ReadLayout(const TiXmlElement& root, const std::string& folder);
  void AddMenuButton(const TiXmlElement& root, const std::string& folder, int32_t index,
                     const char* name, CSpriteButtonCtrl* set);
  void AddSpecialButtons(const TiXmlElement& root, const std::string& folder);
  void ApplySetSwitches();
  // adv_menu_update.cpp: showing and hiding.
  void Slide();
  void SpawnInformationHint();
  void FollowPointer();
  // adv_menu_actions.cpp: button states, hotkeys, actions and the tail.
  void UpdateButtonStates();
  void UpdateVoiceRepeat();
  void ReadHotkeys();
  // False when the action ends the update.
  bool CarryOutAction(int32_t action);
  // The shown line's voices again, each on its own channel.
  void RepeatVoices();
  void Tail();
  void UpdateSliders();
  void TakeDecidedButton();
  void ToggleCalendar();
  void OpenMainConfig();
  void ToggleSkipMode();
  void ToggleAutoMode();
  void OpenDialog(int32_t dialogKind, int32_t number);
  bool ButtonUsable(int32_t index) const;
  bool PointerOver(int32_t index) const;
  void SetActive(int32_t index, bool active);
  void SetShown(int32_t index, bool shown);
  void SetHighlight(int32_t index, bool on);

  CAdvScript* host_;
  uint8_t ownEnabled_ = 1;
  uint8_t* enabled_ = &ownEnabled_;
};
