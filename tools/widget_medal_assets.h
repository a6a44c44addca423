// The pictures of the vibe button, the otokogi meter, the gauge panels and the medals, the
// gauges' sparkle and the table of the two gauge characters, written under the data folder:
//   updates/bar/   the gauge panels (otomebar_*), the characters' icons, sparkle.png and
//                  characters.xml
//   Parts/gauge/   vibe_button.png, its choice buttons choice_{left,right}{,_on}.png,
//                  otokogi_meter.png and otokogi_gauge.png
//   Parts/medal/   medal01.png .. medal03.png
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "kit/graph.h"

namespace widget_medal_assets {

inline constexpr unsigned kGold = 0xE8B33A;
inline constexpr unsigned kRose = 0xD9577A;
inline constexpr unsigned kMint = 0x4FBF9A;

inline constexpr char kCharacterTable[] =
    "<characters>\n"
    "  <character key=\"mina\" icon=\"icon_mina.png\"/>\n"
    "  <character key=\"sota\" icon=\"icon_sota.png\"/>\n"
    "</characters>\n";

// A five-pointed star around (cx, cy): its outline and a filled core.
inline void Star(float cx, float cy, float outer, float inner, unsigned colour) {
  constexpr float kPi = 3.14159265f;
  for (int n = 0; n < 10; ++n) {
    const float a1 = kPi * static_cast<float>(n) / 5.0f - kPi / 2.0f;
    const float a2 = kPi * static_cast<float>(n + 1) / 5.0f - kPi / 2.0f;
    const float r1 = n % 2 == 0 ? outer : inner;
    const float r2 = n % 2 == 0 ? inner : outer;
    Stroke(cx + r1 * std::cos(a1), cy + r1 * std::sin(a1), cx + r2 * std::cos(a2),
           cy + r2 * std::sin(a2), 3.0f, colour);
  }
  Circle(cx, cy, inner, colour, 255);
}

// A gauge bar: a rounded trough, empty or filled.
inline int DrawGaugeBar(bool full, unsigned colour) {
  const int screen = BeginImage(96, 20);
  RoundBox(0, 0, 96, 20, 9, kDeep);
  RoundBox(2, 2, 94, 18, 7, full ? colour : 0x2A3A44);
  if (full) RoundBox(4, 3, 92, 8, 3, kWhite, 90);
  return screen;
}

inline int DrawIcon(unsigned colour, const char* letter) {
  const int screen = BeginImage(32, 32);
  Circle(16.0f, 16.0f, 15.0f, kWhite, 255);
  Circle(16.0f, 16.0f, 13.0f, colour, 255);
  CentredText(0, 32, 6, letter, 18, kWhite);
  return screen;
}

inline int DrawFrameIcon() {
  const int screen = BeginImage(40, 40);
  Circle(20.0f, 20.0f, 19.0f, kGold, 255);
  Circle(20.0f, 20.0f, 15.0f, kDeep, 255);
  Star(20.0f, 20.0f, 11.0f, 5.0f, kGold);
  return screen;
}

inline int DrawSparkle() {
  const int screen = BeginImage(24, 24);
  Stroke(12.0f, 2.0f, 12.0f, 22.0f, 2.0f, kWhite, 220);
  Stroke(2.0f, 12.0f, 22.0f, 12.0f, 2.0f, kWhite, 220);
  Circle(12.0f, 12.0f, 4.0f, kWhite, 255);
  return screen;
}

// The vibe button: a heart-topped capsule of the button's hit size, short enough to end above
// the gauge panels, which slide in at y 350 (the button stands at y 190 in system.xml, between
// the two characters, clear of the pinwheel and the medal popup at the right). In the story it
// calls the wind.
inline constexpr int kVibeButtonWidth = 144, kVibeButtonHeight = 150;
inline int DrawVibeButton() {
  const int screen = BeginImage(kVibeButtonWidth, kVibeButtonHeight);
  RoundBox(12, 40, 132, 146, 40, kDeep);
  RoundBox(18, 46, 126, 140, 34, kRose);
  Circle(52.0f, 36.0f, 28.0f, kRose, 255);
  Circle(92.0f, 36.0f, 28.0f, kRose, 255);
  CentredText(0, kVibeButtonWidth, 78, "風をよぶ", 24, kWhite);
  return screen;
}

inline int DrawChoice(const char* label, bool over) {
  return DrawLabelButton(64, 28, label, 16, kDeep, over ? kGold : kInk, kWhite);
}

// The meter's frame: the gauge fills from the frame's corner, 40 dots wide and 200 high, so the
// trough lies there with the rim to its right and below, and a star under it.
inline int DrawMeter() {
  const int screen = BeginImage(48, 240);
  RoundBox(0, 0, 48, 210, 6, kDeep);
  Box(0, 0, 40, 203, 0x2A3A44);
  Circle(22.0f, 224.0f, 15.0f, kDeep, 255);
  Star(22.0f, 224.0f, 11.0f, 5.0f, kGold);
  return screen;
}

inline int DrawMeterGauge() {
  const int screen = BeginImage(40, 200);
  for (int y = 0; y < 200; y += 4) {
    const int red = 255;
    const int green = 80 + y * 150 / 200;
    Box(0, y, 40, y + 4, GetColor(red, green, 40));
  }
  return screen;
}

// The meter's second unit, which the engine draws four times its size above the gauge for a
// level past 1 (it reads it as kuv/materials/otokogi2.png): a gold star on a deep disc.
inline int DrawMeterUnit() {
  const int screen = BeginImage(16, 16);
  Circle(8.0f, 8.0f, 7.5f, kDeep, 255);
  Star(8.0f, 8.0f, 6.0f, 2.6f, kGold);
  return screen;
}

inline int DrawMedal(unsigned colour, int points) {
  const int screen = BeginImage(96, 96);
  Circle(48.0f, 48.0f, 46.0f, kGold, 255);
  Circle(48.0f, 48.0f, 38.0f, colour, 255);
  Star(48.0f, 48.0f, 26.0f, 11.0f, kGold);
  for (int n = 0; n < points; ++n) {
    Circle(36.0f + 12.0f * static_cast<float>(n), 82.0f, 3.0f, kWhite, 255);
  }
  return screen;
}

inline bool WriteWidgetMedalAssets(const std::filesystem::path& dataFolder, std::string& error) {
  const std::vector<DrawnPicture> bar = {
      {"otomebar_min_left.png", [] { return DrawGaugeBar(false, kRose); }},
      {"otomebar_min_right.png", [] { return DrawGaugeBar(false, kMint); }},
      {"otomebar_max_left.png", [] { return DrawGaugeBar(true, kRose); }},
      {"otomebar_max_right.png", [] { return DrawGaugeBar(true, kMint); }},
      {"otomebar_icon.png", [] { return DrawFrameIcon(); }},
      {"icon_mina.png", [] { return DrawIcon(kRose, "M"); }},
      {"icon_sota.png", [] { return DrawIcon(kInk, "S"); }},
      {"sparkle.png", [] { return DrawSparkle(); }},
  };
  const std::vector<DrawnPicture> gauge = {
      {"vibe_button.png", [] { return DrawVibeButton(); }},
      {"choice_left.png", [] { return DrawChoice("A", false); }},
      {"choice_left_on.png", [] { return DrawChoice("A", true); }},
      {"choice_right.png", [] { return DrawChoice("B", false); }},
      {"choice_right_on.png", [] { return DrawChoice("B", true); }},
      {"otokogi_meter.png", [] { return DrawMeter(); }},
      {"otokogi_gauge.png", [] { return DrawMeterGauge(); }},
  };
  const std::vector<DrawnPicture> medal = {
      {"medal01.png", [] { return DrawMedal(kRose, 1); }},
      {"medal02.png", [] { return DrawMedal(kMint, 2); }},
      {"medal03.png", [] { return DrawMedal(kInk, 3); }},
  };
  if (!WritePictures(dataFolder / "updates" / "bar", bar, error) ||
      !WritePictures(dataFolder / "Parts" / "gauge", gauge, error) ||
      !WritePictures(dataFolder / "Parts" / "medal", medal, error)) {
    return false;
  }
  const std::filesystem::path table = dataFolder / "updates" / "bar" / "characters.xml";
  if (!WriteFileReplacing(table, kCharacterTable, sizeof kCharacterTable - 1)) {
    error = "cannot write " + table.string();
    return false;
  }
  return true;
}

}  // namespace widget_medal_assets
