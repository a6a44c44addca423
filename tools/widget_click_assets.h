// The sample's pictures, sounds and table for the click map, the icon selector, the information
// popups and the water gun, drawn and synthesised here, written under the data folder:
//   Parts/ClickMap/room.png, clickmap.png  a room of three things and its map (regions 1 to 3)
//   Parts/IconSelect/icon_*.png            three round icons; over.wav, click.wav
//   Parts/Information/base.png, autosave.png  the caption plate and the auto-save badge
//   dlc/dlc002/...                          the gun's icons, scope, drops, sounds, reaction.xml
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"

namespace widget_click_assets {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// 16-bit mono PCM in a RIFF WAVE file.
inline std::vector<uint8_t> EncodeWav(const std::vector<float>& mono) {
  std::vector<uint8_t> bytes;
  auto put32 = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&bytes](uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
  const uint32_t dataSize = static_cast<uint32_t>(mono.size() * 2);
  tag("RIFF");
  put32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataSize);
  for (const float s : mono) {
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32000.0f)));
  }
  return bytes;
}

// A plucked tone: `hz` for `seconds`, falling by `fall` a second, mono.
inline std::vector<float> Pluck(double hz, double seconds, double fall, double level) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> mono(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double s = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, s / 0.002) * std::exp(-s * fall);
    mono[static_cast<size_t>(i)] = static_cast<float>(level * env * std::sin(2.0 * kPi * hz * s));
  }
  return mono;
}

// A short splash: noise that rises in pitch-less hiss and dies away, from a fixed seed.
inline std::vector<float> Splash(double seconds, double level) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> mono(static_cast<size_t>(frames));
  uint32_t seed = 0x2545F491u;
  float low = 0.0f;
  for (int i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    low += 0.35f * (noise - low);
    const double s = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, s / 0.004) * std::exp(-s * 18.0);
    mono[static_cast<size_t>(i)] = static_cast<float>(level * env * (noise - low));
  }
  return mono;
}

// A room: floor, wall, a window (region 1), a desk (region 2) and a plant (region 3).
inline int DrawRoom() {
  const int screen = BeginImage(1280, 720);
  Box(0, 0, 1280, 500, 0xE8DCC4);
  Box(0, 500, 1280, 720, 0x9C7A54);
  RoundBox(140, 90, 520, 380, 12, 0x6FA8D8);
  Box(320, 90, 336, 380, 0xF4EEE0);
  RoundBox(660, 360, 1080, 440, 8, 0x7A4E2A);
  Box(690, 440, 720, 620, 0x5E3A1E);
  Box(1020, 440, 1050, 620, 0x5E3A1E);
  Box(1140, 480, 1220, 600, 0xB8663A);
  Circle(1180.0f, 420.0f, 70.0f, 0x4E9A48, 255);
  Circle(1150.0f, 380.0f, 40.0f, 0x62B25A, 255);
  return screen;
}

// The map of the room: the red channel numbers the regions, 0 elsewhere.
inline int DrawClickMap() {
  const int screen = BeginImage(1280, 720);
  Box(0, 0, 1280, 720, 0x000000);
  Box(140, 90, 520, 380, 0x010000);
  Box(660, 360, 1080, 620, 0x020000);
  Box(1100, 340, 1250, 600, 0x030000);
  return screen;
}

inline int DrawIcon(unsigned face, const char* label) {
  const int screen = BeginImage(96, 96);
  Circle(48.0f, 48.0f, 44.0f, kDeep, 255);
  Circle(48.0f, 48.0f, 38.0f, face, 255);
  CentredText(0, 96, 30, label, 30, kWhite, true);
  return screen;
}

inline int DrawInformationBase() {
  const int screen = BeginImage(520, 72);
  RoundBox(0, 0, 520, 72, 16, kDeep, 220);
  RoundBox(6, 6, 514, 66, 12, kInk, 200);
  return screen;
}

// A thin strip: it rests in the one gap every screen leaves on the right, between the music
// room's note and the pinwheel.
inline int DrawAutoSaveBadge() {
  const int screen = BeginImage(200, 22);
  RoundBox(0, 0, 200, 22, 8, kDeep, 230);
  CentredText(0, 200, 1, "セーブしました", 17, kWhite);
  return screen;
}

// The gun's icon, off (grey nozzle) or on (blue). The engine puts it at (1120, 570), in the
// message panel's corner: at this size it ends left of and above the prompt at (1188, 650),
// below the text's first row; the sample's lines are too short to reach it in the rows after.
inline constexpr int kGunIconSize = 64;
inline int DrawGunIcon(bool on) {
  const int screen = BeginImage(kGunIconSize, kGunIconSize);
  RoundBox(0, 0, kGunIconSize, kGunIconSize, 12, on ? kInk : 0x707070, 230);
  Box(10, 24, 48, 34, kWhite);
  Box(40, 18, 52, 24, kWhite);
  Box(15, 34, 25, 50, kWhite);
  Circle(54.0f, 29.0f, 4.0f, on ? 0x9FD8FF : 0xC0C0C0, 255);
  return screen;
}

// A ring of dots with a cross in the middle.
inline int DrawScope() {
  const int screen = BeginImage(96, 96);
  for (int i = 0; i < 24; ++i) {
    const double angle = 2.0 * kPi * i / 24;
    Circle(48.0f + 42.0f * static_cast<float>(std::cos(angle)),
           48.0f + 42.0f * static_cast<float>(std::sin(angle)), 3.0f, 0xFFFFFF, 230);
  }
  Box(46, 18, 50, 78, 0xFF4040);
  Box(18, 46, 78, 50, 0xFF4040);
  return screen;
}

// A drop of water: a round body of `radius` in light blue with a highlight.
inline int DrawDrop(int size, float radius, int alpha) {
  const int screen = BeginImage(size, size);
  const float c = static_cast<float>(size) / 2.0f;
  Circle(c, c, radius, 0x7EC8F0, alpha);
  Circle(c - radius / 3.0f, c - radius / 3.0f, radius / 4.0f, 0xFFFFFF, alpha);
  return screen;
}

// A burst: a ring of small drops around the centre.
inline int DrawBurst(int drops, float spread) {
  const int screen = BeginImage(128, 128);
  for (int i = 0; i < drops; ++i) {
    const double angle = 2.0 * kPi * i / drops;
    Circle(64.0f + spread * static_cast<float>(std::cos(angle)),
           64.0f + spread * static_cast<float>(std::sin(angle)), 7.0f, 0x9FD8FF, 230);
  }
  return screen;
}

inline bool WriteWidgetClickAssets(const std::filesystem::path& dataFolder, std::string& error) {
  const std::vector<DrawnPicture> map = {{"room.png", DrawRoom}, {"clickmap.png", DrawClickMap}};
  const std::vector<DrawnPicture> icons = {
      {"icon_look.png", [] { return DrawIcon(0x5AA0D0, "L"); }},
      {"icon_talk.png", [] { return DrawIcon(0xD08A5A, "T"); }},
      {"icon_move.png", [] { return DrawIcon(0x6AB06A, "M"); }},
  };
  const std::vector<DrawnPicture> information = {{"base.png", DrawInformationBase},
                                                 {"autosave.png", DrawAutoSaveBadge}};
  // Names as the data folder keeps them: lower case.
  const std::vector<DrawnPicture> gun = {
      {"icon_watergun.png", [] { return DrawGunIcon(false); }},
      {"icon_watergun_on.png", [] { return DrawGunIcon(true); }},
      {"scope.png", DrawScope},
      {"水滴a_01.png", [] { return DrawDrop(48, 14.0f, 240); }},
      {"水滴b_01.png", [] { return DrawDrop(32, 8.0f, 200); }},
      {"水滴b_02.png", [] { return DrawDrop(32, 10.0f, 200); }},
      {"水滴b_03.png", [] { return DrawDrop(32, 12.0f, 200); }},
      {"水滴c_01.png", [] { return DrawBurst(6, 30.0f); }},
      {"水滴c_02.png", [] { return DrawBurst(8, 38.0f); }},
      {"水滴c_03.png", [] { return DrawBurst(10, 46.0f); }},
  };
  const AssetFile iconSounds[] = {
      {"over.wav", EncodeWav(Pluck(1320.0, 0.08, 40.0, 0.25))},
      {"click.wav", EncodeWav(Pluck(880.0, 0.12, 30.0, 0.35))},
  };
  const std::string reactions =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- A hit at heat level k on a picture whose name holds `name` calls WATERGUN_<code><k>. "
      "-->\n"
      "<watergun>\n"
      "  <reaction name=\"mina\" code=\"MNA\"/>\n"
      "  <reaction name=\"sota\" code=\"STA\"/>\n"
      "</watergun>\n";
  const AssetFile gunFiles[] = {
      {"crash.wav", EncodeWav(Splash(0.35, 0.5))},
      {"on.wav", EncodeWav(Pluck(660.0, 0.15, 25.0, 0.35))},
      {"shot.wav", EncodeWav(Splash(0.12, 0.3))},
      {"reaction.xml", std::vector<uint8_t>(reactions.begin(), reactions.end())},
  };
  return WritePictures(dataFolder / "Parts" / "clickmap", map, error) &&
         WritePictures(dataFolder / "Parts" / "iconselect", icons, error) &&
         WriteAssetFiles(dataFolder / "Parts" / "iconselect", iconSounds, error) &&
         WritePictures(dataFolder / "Parts" / "information", information, error) &&
         WritePictures(dataFolder / "dlc" / "dlc002", gun, error) &&
         WriteAssetFiles(dataFolder / "dlc" / "dlc002", gunFiles, error);
}

}  // namespace widget_click_assets
