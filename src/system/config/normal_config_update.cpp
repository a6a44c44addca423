// The graphic configuration screen's frame: the cancel key, the working flags turned into
// options, the radio looks, the main set's decisions and the sliders written back.
#include <string>

#include "base/float_to_int.h"
#include "display/transition/transition.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/config/normal_config.h"
#include "system/config/normal_config_rules.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

using namespace normal_config;

namespace {

// A slider's value as an option takes it; null button: none.
bool SliderValue(const CSpriteButtonCtrl* set, int32_t index, int32_t& value) {
  CButton* button = set ? set->GetButton(index) : nullptr;
  if (!button) return false;
  value = TruncateToInt(button->GetValue());
  return true;
}

void SetSliderValue(const CSpriteButtonCtrl* set, int32_t index, int32_t value) {
  if (CButton* button = set ? set->GetButton(index) : nullptr) {
    button->SetValue(static_cast<float>(value));
  }
}

// The decision of a set this frame, taken: a set that is held still keeps its last result, which
// must not be acted on twice.
int32_t TakeResult(CSpriteButtonCtrl* set) {
  if (!set) return -1;
  const int32_t result = set->result;
  set->result = -1;
  return result;
}

}  // namespace

void CNormalConfig::Update() {
  CountFrame(counter);
  // Stops while a dialog is open, or when its answer ended the screen.
  if (WaitForDialog()) return;
  LockSets(false);
  SetDialogResult(-1);
  SyncDontAskFlags(parts);
  CInput* input = g_buttonHost.input;
  if (!closing && input && input->IsCancelPressed()) {
    Close(true);
    return;
  }
  ApplyWindowFlag();
  ShowSelections();
  if (const int32_t decided = TakeResult(mainSet); decided >= 0 && !Decide(decided)) return;
  UpdateCharacters(true);
  UpdateSliders(true);
}

void CNormalConfig::WriteBackParts() {
  SyncDontAskFlags(parts);
  UpdateCharacters(false);
  UpdateSliders(false);
}

void CNormalConfig::ApplyWindowFlag() {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  if (parts.hasWindowMode2) {
    SwitchWindowMode(*options, parts.windowed ? 0 : 1);
    // A refused full screen leaves the game windowed, and the toggle shows it.
    parts.windowed = options->windowMode == 0;
  }
  if (parts.hasEffectMode2) options->effectMode = parts.effect3 ? 3 : 2;
}

void CNormalConfig::ShowSelections() {
  const CGlobalConfig* options = g_globalConfig;
  if (!options || !mainSet) return;
  auto select = [this](int32_t index, bool on) {
    if (CButton* button = mainSet->GetButton(index)) button->selected = on;
  };
  select(kWindowed, options->windowMode == 0);
  select(kFullScreen, options->windowMode == 1);
  select(kUserConfigOn, options->GetUserConfig() == 1);
  select(kUserConfigOff, options->GetUserConfig() != 1);
  select(kEffect1, options->effectMode == 1);
  select(kEffect2, options->effectMode == 2);
  select(kEffect3, options->effectMode == 3);
  select(kSkin0, options->GetSkinMode() == 0);
  select(kSkin1, options->GetSkinMode() == 1);
  select(kSkin2, options->GetSkinMode() == 2);
  select(kSkin3, options->GetSkinMode() == 3);
  for (int32_t action = 0; action < 4; ++action) {
    for (int32_t key = 0; key < 4; ++key) {
      select(kKeyAssignFirst + action * 4 + key,
             options->padButtonMap[action] == PadBitOfKey(key));
    }
  }
}

bool CNormalConfig::Decide(int32_t index) {
  CGlobalConfig* options = g_globalConfig;
  if (const char* page = TabPage(index)) {
    if (closing) return true;
    // The next screen opens on the tab's page when this one is gone; the story stays held.
    closing = true;
    nextPageName = page;
    new CSuperTransition(kTransitionFrames, 255, false, "");
    delete this;
    return false;
  }
  switch (index) {
    case kBack:
      Close(true);
      return false;
    case kInitialize:
      OpenDialog(kDialogInitialize);
      return true;
    case kExit:
      OpenDialog(kDialogExit);
      return true;
    case kTitle:
      OpenDialog(kDialogTitle);
      return true;
    case kWindowSwitchOn:
    case kWindowSwitchOff:
      SwitchMessageWindow();
      return true;
    case kFontDown:
      StepFont(-1);
      return true;
    case kFontUp:
      StepFont(1);
      return true;
    default:
      break;
  }
  if (!options) return true;
  switch (index) {
    case kUserConfigOn:
    case kUserConfigOff:
      options->userConfigNumber = index == kUserConfigOn ? 1 : 0;
      break;
    case kSkin1:
    case kSkin2:
    case kSkin3:
      options->skinMode = index - kSkin1 + 1;
      break;
    case kSkin0:
      options->skinMode = 0;
      break;
    case kEffect3:
    case kEffect2:
    case kEffect1:
      options->effectMode = 3 - (index - kEffect3);
      parts.effect3 = options->effectMode == 3;
      break;
    case kWindowed:
    case kFullScreen:
      SwitchWindowMode(*options, index == kWindowed ? 0 : 1);
      parts.windowed = options->windowMode == 0;
      break;
    default:
      if (index >= kKeyAssignFirst && index < kKeyAssignFirst + kKeyAssignCount) {
        const int32_t offset = index - kKeyAssignFirst;
        AssignPadBit(options->padButtonMap, offset / 4, PadBitOfKey(offset % 4));
      }
      break;
  }
  return true;
}

bool CNormalConfig::DialogAnswered(int32_t dialogKind, int32_t result) {
  SetDialogResult(-1);
  if (result != CDialogManager::kAnswerYes) return true;
  if (dialogKind == kDialogTitle || dialogKind == kDialogExit) {
    // The story was left: the screen goes with it.
    Close(false);
    return false;
  }
  if (dialogKind != kDialogInitialize) return true;
  // The options are back to their defaults: the parts show them, and the sliders must not write
  // their old values over them.
  const CGlobalConfig* options = g_globalConfig;
  if (!options) return true;
  parts.windowed = options->windowMode == 0;
  parts.effect3 = options->effectMode == 3;
  for (SliderPart& slider : parts.sliders) {
    SetSliderValue(mainSet, slider.index, options->*slider.option);
    SliderValue(mainSet, slider.index, slider.last);
  }
  for (int32_t i = 0; i < kCharacterRows; ++i) {
    CharacterRow& row = parts.characters[i];
    if (!row.slider) continue;
    SetSliderValue(characterSet, kCharacterFirst + 4 * i, options->characterVoiceVolume[i]);
    SliderValue(characterSet, kCharacterFirst + 4 * i, row.last);
  }
  if (parts.fontName.shown) parts.fontName.text.SetText(FontChoiceName(options->messageFontChoice));
  return true;
}

void CNormalConfig::SwitchMessageWindow() {
  CSystemHost* story = SystemStory();
  const CGlobalConfig* options = g_globalConfig;
  if (!story || !options) return;
  if (!options->AutomaticWindowSwitching || !g_gameData) {
    story->RecreateMessageWindow("messagewindow", true);
    story->RecreateAdvMenus();
    return;
  }
  // The window and the menus the story chose last, as its save data keeps them.
  const ScriptSaveData& saved = g_gameData->scriptSaveData;
  auto or_default = [](const std::string& name, const char* fallback) {
    return name.empty() ? std::string(fallback) : name;
  };
  story->RecreateMessageWindow(or_default(saved.advMessageWindowSettingName, "messagewindow"),
                               true);
  story->RecreateTopMenu(or_default(saved.advTopMenuSettingName, "advtopmenu"));
  story->RecreateBottomMenu(or_default(saved.advBottomMenuSettingName, "advbottommenu"));
}

void CNormalConfig::StepFont(int32_t step) {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  options->messageFontChoice = SteppedFontChoice(options->messageFontChoice, step);
  const std::string name = FontChoiceName(options->messageFontChoice);
  if (parts.fontName.shown) parts.fontName.text.SetText(name);
  if (CSystemHost* story = SystemStory()) story->SetMessageFont(name);
}

void CNormalConfig::UpdateCharacters(bool play) {
  CGlobalConfig* options = g_globalConfig;
  const int32_t decided = TakeResult(characterSet);
  if (!options) return;
  for (int32_t i = 0; i < kCharacterRows; ++i) {
    CharacterRow& row = parts.characters[i];
    int32_t value = 0;
    if (!row.slider || !SliderValue(characterSet, kCharacterFirst + 4 * i, value)) continue;
    const bool changed = value != row.last;
    row.last = value;
    // Written when the player moved the slider: the first read of a slider may differ from the
    // option by its snapping at the ends.
    if (changed) options->characterVoiceVolume[i] = value;
    const bool test = row.testButton ? decided == kCharacterFirst + 4 * i + 2 : changed;
    if (!play || !test || !g_defaultSettings || !g_soundHost.voice0) continue;
    const std::string& file = g_defaultSettings->characterVoices[i].testFile;
    if (file.empty()) continue;
    CSystemHost* story = SystemStory();
    g_soundHost.voice0->Play(false, 0, file, story ? story->GetVoiceVolume(file) : 1.0f);
  }
}

void CNormalConfig::UpdateSliders(bool play) {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  for (SliderPart& slider : parts.sliders) {
    int32_t value = 0;
    if (!SliderValue(mainSet, slider.index, value) || value == slider.last) continue;
    slider.last = value;
    options->*slider.option = value;
    CSystemHost* story = SystemStory();
    if (!play || !story) continue;
    if (slider.replay == SliderReplay::kFirstSound) story->ReplayFirstSound();
    if (slider.replay == SliderReplay::kVoice) story->PlayVoice("");
  }
}
