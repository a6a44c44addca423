// A message line of the story: shown in the message window with its speaker and voices, then
// waited on until a press, auto mode or skipping lets it go.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/window/message_window.h"
#include "base/text_helpers.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "settings/save/smart_phone_chat_mode.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "widgets/phone/smart_phone.h"
#include "widgets/watergun/water_gun.h"

namespace {

constexpr char kFullWidthAt[] = "＠";
// A plate or face named so shows nothing and leaves what was there.
constexpr char kEmptyMarker[] = "empty";
// Decide held longer than this starts skipping.
constexpr int32_t kLongPressFrames = 180;

bool SystemScreenOpen() {
  return g_scriptMain.systemScreenOpen && *g_scriptMain.systemScreenOpen != 0;
}

bool InputHeld(uint32_t bits) {
  return g_scriptMain.input && (g_scriptMain.input->buttons & bits) != 0;
}

// The water gun is armed and no key or pad button decides.
bool PointerShootsWaterGun() {
  const CWaterGun* gun = CWaterGun::Current();
  const CInput* input = g_scriptMain.input;
  return gun && gun->mode == CWaterGun::kArmed && input && (input->padBits & InputDecide) == 0;
}

// The water gun is on screen, waiting for the player to arm it and shoot.
bool WaterGunShown() {
  return CWaterGun::Current() && CWaterGun::Active();
}

// The smartphone is there and the pointer stands inside it.
bool PointerOverSmartPhone() {
  const CSmartPhone* phone = g_advMain.smartPhone ? *g_advMain.smartPhone : nullptr;
  const CInput* input = g_scriptMain.input;
  return phone && input && phone->Contains(input->GetMouseX(), input->GetMouseY());
}

// A plate or face of the name-plate table that names the marker, as the table resolved it.
bool IsEmptyMarker(const std::string& resolved) {
  const std::string folder = g_defaultSettings ? g_defaultSettings->namePlateFolder : std::string();
  return resolved == ResolveDataPath(kEmptyMarker, folder);
}

// The text without its markup: every "<" up to and including the next ">" goes, and a "<" that
// is never closed takes the rest of the text with it.
std::string PlainText(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      plain += text[i++];
      continue;
    }
    const size_t close = text.find('>', i + 1);
    if (close == std::string::npos) break;
    i = close + 1;
  }
  return plain;
}

}  // namespace

void CAdvScript::ShowMessage(const std::vector<std::string>& voices, bool redisplay,
                             const std::string& speaker, const std::string& body) {
  currentText = body;
  currentName = speaker;
  atTitle = false;
  const size_t voiceCount = std::min(voices.size(), playedVoices.size());
  currentVoices.assign(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(voiceCount));
  // In smartphone chat mode the line belongs to the chat alone.
  if (IsSmartPhoneChatMode()) {
    if (!redisplay) SmartPhonePostMessage(speaker, body);
    return;
  }

  voiceLine = 0;
  lastMessageName = speaker;
  lastMessageText = body;
  lastMessageVoice = currentVoices.empty() ? std::string() : currentVoices.front();
  std::vector<std::string> foundNames;
  const std::vector<std::string> found = FindVoiceFiles(currentVoices, &foundNames);

  std::string displayName = speaker;
  ReplaceAll(displayName, kFullWidthAt, "", true);
  autoCounter = 0;

  CAdvText* window = MessageWindow();
  if (window) window->Open();

  const NamePlateEntry* plate = nullptr;
  for (const NamePlateEntry& entry : namePlates) {
    if (entry.name == displayName) {
      plate = &entry;
      break;
    }
  }
  const bool dramatic = g_globalConfig && g_globalConfig->enableDramaticMode && !found.empty();
  if (window) {
    if (displayName.empty()) {
      window->lineColours = CAdvText::LineColours{
          window->defaultTextColor, window->defaultEdgeColor, window->defaultShadowColor};
    } else {
      const PlateColours& colours = plate ? plate->colours : defaultPlateColours;
      window->lineColours =
          CAdvText::LineColours{colours.colour, colours.edgeColour, colours.shadowColour};
    }
    // In dramatic mode a voiced line is only heard.
    window->dramatic = dramatic ? 1 : 0;
    if (!endRequested) {
      if (dramatic) {
        window->SetMessage("", "");
      } else {
        window->SetMessage(displayName, body);
      }
    }
  }

  const std::string plain = PlainText(body);
  plainTextLength = static_cast<int32_t>(std::min<size_t>(plain.size(), INT32_MAX));
  if (g_gameData) g_gameData->scriptSaveData.saveMessage = plain;

  // A voiced line stops the voices before it; an unvoiced one lets them play on with voice keep.
  const bool keepVoices = g_globalConfig && g_globalConfig->enableVoiceKeep && found.empty();
  if (!keepVoices && g_soundHost.stopVoices) g_soundHost.stopVoices();

  playedVoices.fill(std::string());
  // The skip test runs once for every line, voiced or not: it counts the long press and ends
  // skip mode on a press.
  if (found.empty()) IsSkipping();
  for (size_t k = 0; k < found.size(); ++k) {
    voiceLine = 1;
    CVoice* channel = VoiceChannel(static_cast<int32_t>(k));
    if (!IsSkipping()) {
      if (!redisplay && channel) channel->Play(false, 0, found[k], GetVoiceVolume(found[k]));
      playedVoices[k] = found[k];
    }
    if (channel) {
      channel->Remember(found[k]);
      channel->label = foundNames[k];
    }
    if (g_globalConfig && g_globalConfig->enableDramaticMode && window) window->Close();
  }

  if (!redisplay && backlogWindow) {
    // The line keeps the colour the window shows it in.
    if (displayName.empty()) {
      backlogWindow->AddPlainEntry(
          window ? window->defaultTextColor : windowTextColours.colour, body);
    } else {
      const uint32_t colour = (plate ? plate->colours : defaultPlateColours).colour;
      const bool logName = plate && !plate->logName.empty();
      backlogWindow->AddEntry(colour, found, body, logName ? plate->logName : displayName);
    }
  }

  if (!window) return;
  if (dramatic) {
    window->SetNamePlate("");
    return;
  }
  if (!plate || plate->plateFile.empty()) {
    window->SetName(displayName);
  } else if (IsEmptyMarker(plate->plateFile)) {
    // No name at all: the name or plate of the line before goes too.
    window->SetNamePlate("");
  } else {
    window->SetNamePlate(plate->plateFile);
  }
  if (plate && !plate->face.empty() && !IsEmptyMarker(plate->face)) {
    window->SetFace(plate->face);
    window->faceX = plate->faceX;
    window->faceY = plate->faceY;
  }
}

bool CAdvScript::IsAdvanceRequested() {
  if (endRequested) return true;
  if (SystemScreenOpen()) return false;
  // Outside chat mode a press over the smartphone belongs to it.
  if (!IsSmartPhoneChatMode() && PointerOverSmartPhone()) return false;
  // With the water gun armed, the mouse's presses are its shots: only the keys and the pad
  // advance the text. While it shows, a press held on the story is the gun's gesture, not a
  // long press that goes through lines.
  if (PointerShootsWaterGun()) return false;
  if (g_scriptMain.input && g_scriptMain.input->IsAdvancePressed(!WaterGunShown())) return true;
  if (!autoMode) return false;
  const bool waitForVoice = g_globalConfig && g_globalConfig->StandbyForSoundReproductionInAutomode;
  if (waitForVoice && VoiceZeroSpeaks()) return false;
  // A window with nothing to reveal (an empty line, a line only heard) counts as whole.
  const CAdvText* window = MessageWindow();
  if (window && !window->IsMessageComplete()) return false;

  ++autoCounter;
  const int32_t speed = g_globalConfig ? g_globalConfig->automodeSpeed : 50;
  const int64_t threshold = waitForVoice && voiceLine
                                ? 50 - speed / 2
                                : int64_t{plainTextLength} - 4 * int64_t{speed} + 350;
  if (autoCounter <= threshold) return false;
  autoCounter = 0;
  return true;
}

namespace {

// Skip mode ends on an advance, on decide or cancel held, or on cancel or Escape going down.
bool SkipModeEnds(CAdvScript& host) {
  if (host.IsAdvanceRequested()) return true;
  if (InputHeld(InputDecide | InputCancel)) return true;
  return g_scriptMain.input && g_scriptMain.input->IsCancelPressed();
}

}  // namespace

bool CAdvScript::ChoicesAreAutomatic() {
  return g_globalConfig && g_globalConfig->debugAutoChoice > 0;
}

bool CAdvScript::IsSkipping() {
  if (endRequested) return true;
  if (ChoicesAreAutomatic()) return true;
  if (SystemScreenOpen()) return false;

  const bool decideHeld = InputHeld(InputDecide);
  if (!decideHeld) {
    longPressFrames = 0;
  } else if (g_globalConfig && g_globalConfig->enableLongPressSkip) {
    // Asked several times a frame, the press is counted once a frame.
    const uint32_t frame = g_buttonHost.frameNumber ? *g_buttonHost.frameNumber : 0;
    if (!g_buttonHost.frameNumber || frame != longPressFrame) {
      longPressFrame = frame;
      if (longPressFrames < INT32_MAX) ++longPressFrames;
    }
    if (longPressFrames > kLongPressFrames) return true;
  }

  if (InputHeld(InputSkip)) return true;
  if (!skipMode) return false;
  if (SkipModeEnds(*this)) {
    skipMode = 0;
    return false;
  }
  return true;
}

bool CAdvScript::IsSkippingIgnoringRead() {
  if (endRequested) return true;
  if (SystemScreenOpen()) return false;
  if (!skipMode) return InputHeld(InputSkip);
  if (SkipModeEnds(*this)) {
    skipMode = 0;
    return false;
  }
  return true;
}

bool CAdvScript::IsMessageUnfolding() const {
  const CAdvText* window = MessageWindow();
  return window && !window->IsMessageComplete();
}

void CAdvScript::CompleteMessage() {
  if (CAdvText* window = MessageWindow()) window->CompleteMessage();
}

void CAdvScript::ClearMessage() {
  if (CAdvText* window = MessageWindow()) window->SetMessage("", "");
  ClearFace();
}

void CAdvScript::ClearFace() {
  if (CAdvText* window = MessageWindow()) window->SetFace("");
}
