// What the quick menu's buttons show from frame to frame, the hotkeys and gestures that stand for
// them, and the action each button carries out.
#include <string>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/emergency_screen.h"
#include "adv/menus/adv_menu.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/input.h"
#include "script/interpreter/script_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "widgets/calendar/adv_calendar.h"

namespace {

// OpenMainConfig looks for a running task of this kind, so that a second press does not open the
// configuration over itself.
constexpr int32_t kSystemScreenKind = 45;
constexpr int32_t kVoiceChannels = 16;
// Highlighted buttons blink: on for 30 frames of every 60.
constexpr int32_t kBlinkPeriod = 60;

// True only in the frame where the key goes from up to down, so a key held for many frames
// triggers its action once.
bool KeyWentDown(const CInput& input, int key) {
  return input.keyState[key] != 0 && input.prevKeyState[key] == 0;
}

void ClearFlicks(CInput& input) {
  input.flickRight = input.flickLeft = input.flickUp = input.flickDown = false;
}

CGlobalConfig* Options() {
  return g_globalConfig;
}

// The slot the quick save and the quick load use: the last one the save screens list.
int32_t QuickSaveSlot() {
  // With maxSize 100 this gives 99; without loaded settings the count is taken as 3 and the slot
  // is 2.
  const int32_t count = g_defaultSettings ? g_defaultSettings->configDesign.gameData.maxSize : 3;
  return count - 1;
}

// Reads the script's own variable by name at each call. A missing variable counts as closed, as
// does a value of 0.
bool StorySelectOpen() {
  if (!g_gameData) return false;
  const ScriptSymbol* symbol = g_gameData->scriptSaveData.script.Variable.Find("GLOBAL(11)");
  return symbol && symbol->value != 0.0;
}

}  // namespace

// False for a button the menu does not have as well as for an inactive one, so callers need no
// null check of their own.
bool CAdvMenu::ButtonUsable(int32_t index) const {
  const CButton* button = Button(index);
  return button && button->clickable;
}

bool CAdvMenu::PointerOver(int32_t index) const {
  CButton* button = Button(index);
  const CInput* input = g_scriptMain.input;
  return button && input && button->HitTest(input->mouseX, input->mouseY);
}

// Changes only whether the button can be pressed; SetShown handles visibility. Both do nothing
// when the menu lacks the button, which lets callers name buttons freely.
void CAdvMenu::SetActive(int32_t index, bool active) {
  if (CButton* button = Button(index)) button->clickable = active;
}

void CAdvMenu::SetShown(int32_t index, bool shown) {
  CButton* button = Button(index);
  if (!button) return;
  if (shown) {
    button->Enable();
  } else {
    button->Disable();
  }
}

void CAdvMenu::SetHighlight(int32_t index, bool on) {
  if (CButton* button = Button(index)) button->selected = on;
}

// Derives the button states anew from the host and the options. Update calls it before
// ReadHotkeys, whose ButtonUsable tests rely on the flags set here. Later assignments override
// earlier ones, so the order of the blocks matters.
void CAdvMenu::UpdateButtonStates() {
  const CGlobalConfig* options = Options();
  // Counter 0 to 29 gives true, 30 to 59 false, and 60 starts over.
  const bool blink = counter % kBlinkPeriod < kBlinkPeriod / 2;
  SetHighlight(kAutoMode, blink && host_->autoMode);
  // IsSkipping can end skip mode as a side effect; in the dark half of the blink the && leaves it
  // uncalled.
  SetHighlight(kSkip, blink && host_->IsSkipping());
  SetHighlight(kDramaticMode, blink && options && options->enableDramaticMode);
  const bool muted = options && options->masterMute;
  // The two volume buttons are a pair: exactly one is shown, depending on the mute option.
  SetShown(kVolume, !muted);
  SetShown(kVolumeMute, muted);
  // Unread lines cannot be skipped unless the player allows it.
  if (Button(kSkip)) {
    // Skipping already under way is stopped too, not just the button: the mode is remembered, then
    // cleared, when an unread line comes up.
    if (options && !options->enableSkipMode && !host_->lineWasRead) {
      host_->skipModeMemory = host_->skipMode;
      host_->skipMode = 0;
      host_->EndSceneSkip();
      SetActive(kSkip, false);
    } else {
      SetActive(kSkip, true);
    }
  }
  const bool replay = host_->inSceneReplay != 0;
  SetActive(kStorySelect, StorySelectOpen() && !replay);
  const bool choiceOpen = host_->choiceButtons && !host_->choiceButtons->suspended;
  // Must follow the skip test above, which may just have activated kSkip; an open choice takes it
  // away again.
  if (choiceOpen) {
    SetActive(kNext, false);
    SetActive(kSkip, false);
  } else {
    SetActive(kNext, true);
  }
  for (int32_t index : {kQuickSave, kQuickLoad, kSave, kLoad}) SetActive(index, !replay);
  // Has to come last: the branch above activates kNext whenever no choice is open, and a scene
  // replay must still switch it off.
  if (replay) SetActive(kNext, false);
}

// Without a voiced line the button is hidden, but it is made inactive as well only when
// hideInactive is 0.
void CAdvMenu::UpdateVoiceRepeat() {
  if (host_->voiceLine) {
    SetActive(kVoiceRepeat, true);
    SetShown(kVoiceRepeat, true);
  } else {
    SetShown(kVoiceRepeat, false);
    if (hideInactive == 0) SetActive(kVoiceRepeat, false);
  }
}

// Configuration, auto mode and skip act at once; the others only store pendingAction, which Update
// carries out right afterwards. There is one such slot, so the last accepted input wins: F3 and F9
// in the same frame give kNext. Each accepted input clears the flicks, so one gesture cannot
// trigger a second action further down.
void CAdvMenu::ReadHotkeys() {
  CInput* input = g_scriptMain.input;
  if (!input) return;
  const bool replay = host_->inSceneReplay != 0;
  if ((input->flickDown || KeyWentDown(*input, kKeyF2)) && ButtonUsable(kConfig)) {
    ClearFlicks(*input);
    OpenMainConfig();
  }
  if ((input->flickRight || KeyWentDown(*input, kKeyF7)) && ButtonUsable(kAutoMode)) {
    ClearFlicks(*input);
    ToggleAutoMode();
  }
  if (KeyWentDown(*input, kKeyF8) && ButtonUsable(kSkip)) {
    ClearFlicks(*input);
    ToggleSkipMode();
  }
  struct Hotkey {
    int key;
    bool accepted;
    int32_t action;
  };
  // A hotkey whose button the menu file did not give does nothing, the load key included.
  const Hotkey keys[] = {
      {kKeyF3, ButtonUsable(kSave), kSave},
      {kKeyF4, Button(kLoad) != nullptr && !replay, kLoad},
      {kKeyF5, ButtonUsable(kQuickSave), kQuickSave},
      {kKeyF6, ButtonUsable(kQuickLoad), kQuickLoad},
  };
  for (const Hotkey& key : keys) {
    if (KeyWentDown(*input, key.key) && key.accepted) {
      ClearFlicks(*input);
      pendingAction = key.action;
    }
  }
  // Unlike the keys above, going back asks for no usable button, so the gesture works even in a
  // menu without one.
  if (input->flickLeft) {
    ClearFlicks(*input);
    pendingAction = kBack;
  }
  if (KeyWentDown(*input, kKeyF9) && ButtonUsable(kNext)) {
    ClearFlicks(*input);
    pendingAction = kNext;
  }
  // The up direction counts only when newly pressed, while the wheel has no held state and counts
  // whenever it turned upward. The backlog also needs a visible message window.
  const bool upWentDown = (input->buttons & InputUp) != 0 && (input->prevButtons & InputUp) == 0;
  if ((upWentDown || input->flickUp || input->wheel > 0.0f) && host_->IsMessageWindowShown()) {
    ClearFlicks(*input);
    pendingAction = kBacklog;
  }
}

// The pointer is not kept: Update notices the dialog by its task kind and suspends the menu while
// it exists.
void CAdvMenu::OpenDialog(int32_t dialogKind, int32_t number) {
  new CDialogManager(dialogKind, number, "");
}

// Returns true when Update should go on to Tail in this frame. Actions that bring up a dialog or a
// system screen return false, so the sliders and newly decided buttons are not handled beneath it.
bool CAdvMenu::CarryOutAction(int32_t action) {
  CGlobalConfig* options = Options();
  CInput* input = g_scriptMain.input;
  switch (action) {
    case kSave:
      if (g_gameData) g_gameData->CaptureThumbnail();
      if (g_scriptMain.openSaveScreen) g_scriptMain.openSaveScreen();
      return false;
    case kQuickSave:
      // The picture is taken before the dialog covers the story; the dialog's end lets it go.
      if (g_gameData) g_gameData->CaptureThumbnail();
      OpenDialog(kDialogQuickSave, QuickSaveSlot());
      return false;
    case kBookmarkSave:
      if (g_gameData) g_gameData->CaptureThumbnail();
      // The dialog gets the bookmark slot held in the script's save data, or 0 when there is no
      // game data.
      OpenDialog(kDialogSlotSave, g_gameData ? g_gameData->scriptSaveData.bookmarkNo : 0);
      return false;
    case kLoad:
    case kBookmarkLoad:
      if (g_scriptMain.openLoadScreen) g_scriptMain.openLoadScreen();
      return false;
    case kQuickLoad:
      OpenDialog(kDialogQuickLoad, QuickSaveSlot());
      return false;
    case kConfig:
      OpenMainConfig();
      return false;
    case kTitle:
      OpenDialog(kDialogTitle, 0);
      return false;
    case kQuit:
      OpenDialog(kDialogExit, 0);
      return false;
    case kVolume:
      // Only the mute flag changes. masterVolume keeps its value, so unmuting brings back the same
      // level, and UpdateButtonStates swaps the two buttons in a later frame.
      if (options) options->masterMute = true;
      return true;
    case kVolumeMute:
      if (options) options->masterMute = false;
      return true;
    case kAutoMode:
      ToggleAutoMode();
      return true;
    case kSkip:
      ToggleSkipMode();
      return true;
    case kBacklog:
      // The suspension lasts until Update next gets past its early returns and clears both flags.
      buttonsSuspended = menuButtonSuspended = true;
      ApplySetSwitches();
      // The backlog stays shut over an open smartphone.
      if (host_->backlogWindow && !(g_advMain.smartPhone && *g_advMain.smartPhone)) {
        host_->backlogWindow->Open();
      }
      return true;
    case kEmergencyMode: {
      Hide();
      buttonsSuspended = menuButtonSuspended = true;
      ApplySetSwitches();
      const SystemDesignSettings* design =
          g_defaultSettings ? &g_defaultSettings->systemDesign : nullptr;
      new CEmergency(design ? design->emergencyImage.file : "",
                     design ? design->emergencySound.file : "");
      return true;
    }
    case kHide:
      if (host_->IsMessageWindowShown()) host_->OpenCloseTextWindow();
      return true;
    case kVoiceRepeat:
      RepeatVoices();
      return true;
    case kVoiceKeep:
      if (options) options->enableVoiceKeep = !options->enableVoiceKeep;
      return true;
    case kStorySelect:
      OpenDialog(kDialogStorySelect, 0);
      return false;
    case kNext:
      // The action may have been stored a frame earlier, before the choice opened, so a disabled
      // button alone is not enough to stop it.
      if (host_->choiceButtons && !host_->choiceButtons->suspended) return true;
      OpenDialog(kDialogSceneSkip, 0);
      return false;
    case kSmartPhone:
      if (g_advMain.smartPhone && *g_advMain.smartPhone) {
        host_->CloseSmartPhone();
      } else {
        host_->OpenSmartPhone();
      }
      return true;
    case kBack:
      // Leaving a scene replay is confirmed through a dialog; in the normal story the same action
      // becomes a cancel press.
      if (host_->inSceneReplay) {
        OpenDialog(kDialogExitScene, 0);
        return false;
      }
      // Behaves as a cancel press in the next frame.
      if (input) input->pendingRightClick = true;
      return true;
    default:
      return true;
  }
}

// Plays the current line's voices again, file i on channel i. A voice that was not found leaves
// its channel alone and does not shift the others: with files 0 and 2 present, channels 0 and 2
// play. Files past the sixteenth are ignored.
void CAdvMenu::RepeatVoices() {
  const std::vector<std::string>& voices = host_->currentVoices;
  if (voices.empty() || voices.front().empty()) return;
  const std::vector<std::string> files = host_->FindVoiceFiles(voices);
  for (size_t i = 0; i < files.size() && i < kVoiceChannels; ++i) {
    if (files[i].empty()) continue;
    if (CVoice* channel = VoiceChannel(static_cast<int32_t>(i))) {
      channel->Play(false, 0, files[i], host_->GetVoiceVolume(files[i]));
    }
  }
}

// Runs after an action that left the menu in charge. The fold button lives in its own set, so it
// is read here and the rest in TakeDecidedButton.
void CAdvMenu::Tail() {
  if (menuButtonSet && menuButtonSet->result == kMenu) {
    folded = !folded;
    buttonsHidden = folded;
    ApplySetSwitches();
    // The result stays set until cleared; otherwise the bar would fold and unfold again in each
    // following frame.
    menuButtonSet->result = -1;
    menuButtonSet->decided = false;
  }
  UpdateSliders();
  SetActive(kCalendar, host_->taskSlots[kCalendarSlot] != nullptr);
  SetActive(kWindowMode, !(g_advMain.safeMode && *g_advMain.safeMode));
  TakeDecidedButton();
}

// Keeps both sliders and their options in step, and shows a slider while the pointer is on it or
// its button, plus a linger time afterwards.
void CAdvMenu::UpdateSliders() {
  CGlobalConfig* options = Options();
  if (!options) return;
  if (CButton* slider = Button(kAlphaVolumeSlider)) {
    // Only a move of the slider writes the option, so a change made on another screen stays.
    const float value = slider->GetValue();
    // The remembered value tells who moved. Remembered 100 and slider 120 means the player dragged
    // it, so windowAlpha becomes 120; slider still at 100 with windowAlpha 80 means the option
    // changed, so the slider goes to 80.
    if (value != alphaSliderValue) {
      options->windowAlpha = static_cast<int32_t>(value);
    } else if (static_cast<float>(options->windowAlpha) != value) {
      slider->SetValue(static_cast<float>(options->windowAlpha));
    }
    // Read back after a possible SetValue, so that the menu's own change is not taken for a drag
    // in the next frame.
    alphaSliderValue = slider->GetValue();
    if (PointerOver(kAlphaVolume) || PointerOver(kAlphaVolumeSlider)) {
      slider->Enable();
      alphaSliderLinger = kSliderLingerFrames;
    } else if (alphaSliderLinger > 0) {
      --alphaSliderLinger;
    } else {
      slider->Disable();
    }
  }
  if (CButton* slider = Button(kSoundVolumeSlider)) {
    if (PointerOver(kSoundVolume) || PointerOver(kSoundVolumeSlider)) {
      // Pointing at the button writes nothing: while muted the slider shows 0, which is not
      // the player's volume.
      const float value = slider->GetValue();
      if (value != volumeSliderValue) options->masterVolume = static_cast<int32_t>(value);
      volumeSliderValue = value;
      slider->Enable();
      volumeSliderLinger = kSliderLingerFrames;
    } else {
      if (volumeSliderLinger > 0) {
        --volumeSliderLinger;
      } else {
        slider->Disable();
      }
      const float shown = options->masterMute ? 0.0f : static_cast<float>(options->masterVolume);
      if (slider->GetValue() != shown) slider->SetValue(shown);
      // Remembering what was just shown keeps the volume while muted: slider and memory are both 0
      // when the pointer arrives, so nothing is written until the slider really moves.
      volumeSliderValue = slider->GetValue();
    }
  }
}

// Accepts a press only once the menu has fully slid in; -1 means no button was decided.
void CAdvMenu::TakeDecidedButton() {
  if (!buttonSet || state != kShown || buttonSet->result == -1) return;
  const int32_t decided = buttonSet->result;
  // Carried out in a later Update, since this frame's action has already run. Dramatic mode,
  // window mode and the calendar are handled below instead; CarryOutAction has no case for them
  // and does nothing.
  pendingAction = decided;
  if (CInput* input = g_scriptMain.input) input->BlockInput(30);
  CGlobalConfig* options = Options();
  if (decided == kDramaticMode && options) {
    options->enableDramaticMode = !options->enableDramaticMode;
  } else if (decided == kWindowMode && options && !(g_advMain.safeMode && *g_advMain.safeMode)) {
    // Switches between 0 and 1; another nonzero mode also goes to 0.
    options->windowMode = options->windowMode == 0 ? 1 : 0;
    // Full screen the system refuses falls back to a window.
    if (!options->ApplyWindowMode()) {
      options->windowMode = 0;
      options->ApplyWindowMode();
    }
  } else if (decided == kCalendar) {
    ToggleCalendar();
  }
  buttonSet->result = -1;
  buttonSet->decided = false;
}

// A shown calendar rises out; one hidden or on its way out of sight drops in again. One still
// dropping in or closing is left to finish.
void CAdvMenu::ToggleCalendar() {
  CAdvCalendar* calendar = host_->AdvCalendar();
  if (!calendar) return;
  if (calendar->state == CAdvCalendar::kShown) {
    calendar->Hide();
  } else if (calendar->state == CAdvCalendar::kHiding || calendar->state == CAdvCalendar::kHidden) {
    calendar->Show();
  }
}

void CAdvMenu::OpenMainConfig() {
  if (HasTaskOfKind(kSystemScreenKind)) return;
  // The picture has to be taken before the menu hides and the screen opens over the story.
  if (g_gameData) g_gameData->CaptureThumbnail();
  Hide();
  buttonsSuspended = menuButtonSuspended = true;
  ApplySetSwitches();
  if (g_advMain.openConfigScreen) g_advMain.openConfigScreen("mainconfig");
  // Drops an action still waiting from an earlier frame, so that it does not run on top of the new
  // screen.
  pendingAction = 0;
}

void CAdvMenu::ToggleSkipMode() {
  // Saved before the IsSkipping call below, which can itself set skipMode to 0.
  host_->skipModeMemory = host_->skipMode;
  // Tests actual skipping rather than skipMode, so a press during a held skip key turns skipping
  // off instead of on.
  if (host_->IsSkipping()) {
    host_->skipMode = 0;
    host_->EndSceneSkip();
  } else {
    host_->skipMode = 1;
  }
  // IsSkipping ends the mode while decide is held, so the press that switched it on must not be
  // read again.
  if (CInput* input = g_scriptMain.input) input->BlockInput(30);
}

void CAdvMenu::ToggleAutoMode() {
  host_->autoModeMemory = host_->autoMode;
  host_->autoMode = host_->autoMode ? 0 : 1;
  if (CInput* input = g_scriptMain.input) input->BlockInput(30);
}
