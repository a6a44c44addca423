// The parts of a graphic configuration page: toggles, radio groups, buttons, volume sliders,
// character-voice rows, texts and scroll areas, each read from "config"/<page>/<part> of the
// configuration file and turned into buttons of the screen's three button sets. A part whose
// element is missing is not built. What the screen must keep watching after the build (the
// sliders it writes back, the don't-ask toggles it keeps in step with the options, the texts it
// draws) is gathered in NormalConfigParts.
#pragma once

#include <tinyxml.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/surface.h"
#include "display/text/text.h"
#include "settings/global_config.h"

class CSpriteButtonCtrl;

namespace normal_config {

// Button indices of the main set the screen reacts to.
inline constexpr int32_t kBack = 1;
inline constexpr int32_t kInitialize = 3;
inline constexpr int32_t kExit = 4;
inline constexpr int32_t kTitle = 0x8E;
inline constexpr int32_t kWindowSwitchOn = 0x33;
inline constexpr int32_t kWindowSwitchOff = 0x34;
inline constexpr int32_t kUserConfigOn = 0x36;
inline constexpr int32_t kUserConfigOff = 0x37;
inline constexpr int32_t kSkin1 = 0x38;
inline constexpr int32_t kSkin2 = 0x39;
inline constexpr int32_t kSkin3 = 0x3A;
inline constexpr int32_t kSkin0 = 0x3B;
inline constexpr int32_t kMessageSpeedSlider = 0x3C;
inline constexpr int32_t kFontDown = 0x3E;
inline constexpr int32_t kFontUp = 0x3F;
inline constexpr int32_t kEffect3 = 0x54;
inline constexpr int32_t kEffect2 = 0x55;
inline constexpr int32_t kEffect1 = 0x56;
inline constexpr int32_t kWindowed = 0x5B;
inline constexpr int32_t kFullScreen = 0x5C;
// The key-assignment buttons: four actions of four buttons each, from here on.
inline constexpr int32_t kKeyAssignFirst = 0x76;
inline constexpr int32_t kKeyAssignCount = 16;
// The character rows' first slider; row i uses kCharacterFirst + 4i (slider), + 1 (mute) and
// + 2 (test) in the character set.
inline constexpr int32_t kCharacterFirst = 0x93;
inline constexpr int32_t kCharacterRows = kCharacterVoiceOptionCount;

// The tab buttons and the pages they open.
struct TabPart {
  const char* element;
  int32_t index;
  const char* page;
};
inline constexpr TabPart kTabs[] = {
    {"soundtab", 0x86, "soundconfig"},        {"maintab", 0x87, "mainconfig"},
    {"texttab", 0x88, "textconfig"},          {"maintab2", 0x89, "mainconfig2"},
    {"voicetab", 0x8A, "voiceconfig"},        {"specialtab", 0x8B, "specialconfig"},
    {"savetab", 0x8C, "saveconfig"},          {"loadtab", 0x8D, "loadconfig"},
    {"charactertab1", 0x90, "characterconfig1"}, {"charactertab2", 0x91, "characterconfig2"},
};
// The page a tab button opens; null for another index.
const char* TabPage(int32_t index);

// The don't-ask toggles, one per dialog kind whose question the player may silence.
struct DontAskPart {
  const char* element;
  int32_t on, off;
  int32_t dialogKind;
};
inline constexpr DontAskPart kDontAskParts[] = {
    {"savecheck", 0x10, 0x11, 1},         {"loadcheck", 0x12, 0x13, 6},
    {"quicksavecheck", 0x14, 0x15, 5},    {"quickloadcheck", 0x16, 0x17, 7},
    {"overwritecheck", 0x18, 0x19, 8},    {"deletecheck", 0x1A, 0x1B, 9},
    {"returntitlecheck", 0x1C, 0x1D, 10}, {"exitgamecheck", 0x1E, 0x1F, 12},
};
inline constexpr int32_t kDontAskCount = static_cast<int32_t>(std::size(kDontAskParts));

// A slider whose value the screen writes into an option every frame. `replay` names what a
// change sets off: nothing, the story's first sound (system-sound volume) or the loaded voice
// (voice volume).
enum class SliderReplay { kNone, kFirstSound, kVoice };
struct SliderPart {
  int32_t index = 0;
  int32_t UserOptions::*option = nullptr;
  SliderReplay replay = SliderReplay::kNone;
  int32_t last = 0;
};

// One character-voice row as built: whether it has a slider and a test button, and the value
// written last.
struct CharacterRow {
  bool slider = false;
  bool testButton = false;
  int32_t last = 0;
};

// A text drawn by the screen at its place.
struct PlacedText {
  bool shown = false;
  int32_t x = 0, y = 0;
  CText text;
};

// What a built page leaves for the screen. The buttons of the don't-ask toggles and of the two
// working flags point into this object, so it lives as long as the button sets and is never
// copied.
struct NormalConfigParts {
  NormalConfigParts() = default;
  NormalConfigParts(const NormalConfigParts&) = delete;
  NormalConfigParts& operator=(const NormalConfigParts&) = delete;

  // The working flags of the "windowmode2" and "effectmode2" toggles, and whether they exist.
  bool windowed = false;
  bool effect3 = false;
  bool hasWindowMode2 = false;
  bool hasEffectMode2 = false;
  // The don't-ask toggles' bound flags (true: the dialog answers itself), by kDontAskParts
  // entry; `dontAskRead` is the option's value as last put into the flag, so that a press (the
  // flag differs from it) can be told from a change of the option elsewhere.
  std::array<bool, kDontAskCount> dontAsk{};
  std::array<bool, kDontAskCount> dontAskRead{};
  std::array<bool, kDontAskCount> dontAskBuilt{};
  std::vector<SliderPart> sliders;
  std::array<CharacterRow, kCharacterRows> characters{};
  PlacedText userId;
  PlacedText fontName;
  bool hasAlphaSample = false;
  int32_t alphaSampleX = 0, alphaSampleY = 0;
  CSurface alphaSample;
};

// The three button sets a page is built into.
struct NormalConfigSets {
  CSpriteButtonCtrl* main = nullptr;
  CSpriteButtonCtrl* character = nullptr;
  CSpriteButtonCtrl* credits = nullptr;
};

// The configuration file's folder, against which its image names are resolved, and its path.
std::string NormalConfigFolder();
std::string NormalConfigPath();
// Reads the configuration file; false, logged with its path, when it cannot be read.
bool LoadNormalConfigFile(TiXmlDocument& document);
// An image or sound name of the file resolved against its folder, as the loaders take it
// (relative to the data folder); empty when the attribute is missing or empty.
std::string NormalConfigName(const TiXmlElement& element, const char* attribute,
                             const std::string& folder);

// Builds every part of `page` under the file's root into the sets (a null set takes no parts).
// Reads the options for the values the parts start with; binds buttons to them and to `parts`.
void BuildNormalConfigPage(const TiXmlElement& root, const std::string& page,
                           const std::string& folder, const NormalConfigSets& sets,
                           NormalConfigParts& parts);

// The don't-ask flags and the options in step: a flag a press changed since the last call is
// written into the option; then every built flag takes the option's value (which a dialog may
// have changed, or emptied). Nothing without options.
void SyncDontAskFlags(NormalConfigParts& parts);

// The engine's credits, shown on the page with a "license" element.
extern const char* const kEngineCreditsText;

}  // namespace normal_config
