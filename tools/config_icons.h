// The pictures of the sample's ImGui configuration screen, drawn with the kit and written into
// <game folder>/kuv/systemConfig/image under the names the screen loads:
//   the section icons (screen.png ... language.png): a white sign on a round badge, 96 x 96
//   the touch gestures (T_*.png) and mouse actions (M_*.png) of the help page: 44 x 44, as big
//   as the menu buttons beside them, so that eight fit across the help page's rows
//   the keys (K_*.png) and the pad's back button (A_back.png): key caps 44 high, 44 to 48 wide
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "night_scene.h"
#include "story_window.h"

namespace config_icons {

inline constexpr int kSectionSize = 96;
inline constexpr int kHelpSize = 44;
// The help pictures are drawn on a 64-dot grid and shrunk to kHelpSize.
inline constexpr int kHelpGrid = 64;
inline constexpr int kKeyWidest = 48;
inline constexpr unsigned kBadge = kDeep;
inline constexpr unsigned kSign = kWhite;

// A ring of the given thickness around (cx, cy), its inside filled with `inside`.
inline void Ring(float cx, float cy, float radius, float thickness, unsigned colour,
                 unsigned inside) {
  Circle(cx, cy, radius, colour, 255);
  Circle(cx, cy, radius - thickness, inside, 255);
}

// A line from (x1, y1) to (x2, y2) with an arrow head at its end.
inline void ArrowTo(float x1, float y1, float x2, float y2, float thickness, unsigned colour) {
  Stroke(x1, y1, x2, y2, thickness, colour);
  const float length = std::hypot(x2 - x1, y2 - y1);
  if (length <= 0.0f) return;
  const float ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  const float head = thickness * 2.6f;
  Stroke(x2, y2, x2 - head * (ux + uy), y2 - head * (uy - ux), thickness, colour);
  Stroke(x2, y2, x2 - head * (ux - uy), y2 - head * (uy + ux), thickness, colour);
}

// A triangle pointing right, its left edge at x, between top and top + size.
inline void PlayMark(float x, float top, float size, unsigned colour) {
  for (int row = 0; row < static_cast<int>(size); ++row) {
    const float half = size / 2 - static_cast<float>(row) / 2;
    Box(static_cast<int>(x + row / 2.0f), static_cast<int>(top + size / 2 - half),
        static_cast<int>(x + row / 2.0f) + 1, static_cast<int>(top + size / 2 + half), colour);
  }
}

// A loudspeaker facing right, its box's left at x, centred on cy.
inline void Speaker(float x, float cy, unsigned colour) {
  Box(static_cast<int>(x), static_cast<int>(cy - 7), static_cast<int>(x + 9),
      static_cast<int>(cy + 7), colour);
  for (int column = 0; column < 12; ++column) {
    Box(static_cast<int>(x + 9 + column), static_cast<int>(cy - 7 - column),
        static_cast<int>(x + 10 + column), static_cast<int>(cy + 7 + column), colour);
  }
}

// A tray with an arrow going into it (`in`) or out of it.
inline void TrayArrow(bool in, unsigned colour) {
  if (in) {
    ArrowTo(48, 22, 48, 56, 6, colour);
  } else {
    ArrowTo(48, 56, 48, 22, 6, colour);
  }
  Stroke(26, 66, 26, 72, 6, colour);
  Stroke(26, 72, 70, 72, 6, colour);
  Stroke(70, 72, 70, 66, 6, colour);
}

// The sign of a section icon, drawn white on the badge's colour.
inline void SectionSign(const std::string& name) {
  const unsigned s = kSign, b = kBadge;
  if (name == "screen") {
    RoundBox(20, 24, 76, 62, 5, s);
    Box(25, 29, 71, 57, b);
    Box(44, 62, 52, 70, s);
    Stroke(34, 72, 62, 72, 5, s);
  } else if (name == "network") {
    Stroke(48, 26, 26, 66, 4, s);
    Stroke(48, 26, 70, 66, 4, s);
    Stroke(26, 66, 70, 66, 4, s);
    for (const auto& [x, y] : {std::pair{48.0f, 26.0f}, {26.0f, 66.0f}, {70.0f, 66.0f}})
      Circle(x, y, 9, s, 255);
  } else if (name == "upload") {  // an arrow rising out of a cloud
    Circle(36, 54, 13, s, 255);
    Circle(54, 46, 17, s, 255);
    Circle(66, 58, 10, s, 255);
    Box(36, 56, 66, 68, s);
    Circle(36, 55, 13, s, 255);
    ArrowTo(50, 66, 50, 44, 5, b);
  } else if (name == "gamedata" || name == "save" || name == "load") {
    if (name == "gamedata") {
      RoundBox(24, 22, 72, 74, 6, s);
      Box(34, 22, 62, 40, b);
      Box(54, 26, 59, 36, s);
      Box(32, 50, 64, 68, b);
    } else {
      TrayArrow(name == "save", s);
    }
  } else if (name == "mouse") {
    RoundBox(30, 18, 66, 78, 18, s);
    RoundBox(35, 23, 61, 73, 13, b);
    Stroke(48, 26, 48, 38, 4, s);
  } else if (name == "pad") {
    RoundBox(16, 32, 80, 66, 16, s);
    Box(28, 46, 42, 52, b);
    Box(32, 42, 38, 56, b);
    Circle(60, 44, 4, b, 255);
    Circle(68, 52, 4, b, 255);
  } else if (name == "text" || name == "backlog" || name == "license") {
    if (name == "license") {
      RoundBox(26, 18, 70, 78, 5, s);
      Box(31, 23, 65, 73, b);
    }
    const int rows = name == "backlog" ? 4 : 3;
    for (int row = 0; row < rows; ++row) {
      const float y = (name == "backlog" ? 28.0f : 34.0f) + row * 13.0f;
      const float right = row == rows - 1 ? 54.0f : 64.0f;
      Stroke(name == "backlog" ? 38.0f : 32.0f, y, right, y, 4, s);
      if (name == "backlog") Circle(28, y, 3, s, 255);
    }
  } else if (name == "font") {
    CentredText(0, kSectionSize, 24, "Aa", 44, s, false, 0, 8);
  } else if (name == "help") {
    CentredText(0, kSectionSize, 22, "?", 52, s, false, 0, 9);
  } else if (name == "initialize") {
    Ring(48, 48, 26, 6, s, b);
    Box(48, 16, 80, 48, b);
    PlayMark(44, 10, 18, s);
  } else if (name == "auto") {
    PlayMark(36, 28, 40, s);
  } else if (name == "skip") {
    PlayMark(22, 30, 36, s);
    PlayMark(44, 30, 36, s);
  } else if (name == "tablet") {
    RoundBox(28, 16, 68, 80, 7, s);
    Box(33, 23, 63, 68, b);
    Circle(48, 74, 3, b, 255);
  } else if (name == "voice" || name == "charactervoice") {
    if (name == "voice") {
      RoundBox(38, 18, 58, 56, 10, s);
      Ring(48, 44, 20, 4, s, b);
      Box(24, 20, 72, 44, b);
      RoundBox(38, 18, 58, 56, 10, s);
      Box(46, 64, 50, 74, s);
      Stroke(38, 75, 58, 75, 4, s);
    } else {
      Circle(40, 36, 12, s, 255);
      RoundBox(20, 52, 60, 80, 14, s);
      Box(20, 68, 60, 80, b);
      Stroke(66, 34, 70, 44, 4, s);
      Stroke(70, 44, 66, 54, 4, s);
      Stroke(74, 28, 80, 44, 4, s);
      Stroke(80, 44, 74, 60, 4, s);
    }
  } else if (name == "BGM") {
    Circle(36, 66, 9, s, 255);
    Circle(62, 60, 9, s, 255);
    Stroke(43, 66, 43, 26, 4, s);
    Stroke(69, 60, 69, 20, 4, s);
    Stroke(43, 26, 69, 20, 7, s);
  } else if (name == "master" || name == "se") {
    Speaker(22, 48, s);
    Stroke(52, 38, 56, 48, 4, s);
    Stroke(56, 48, 52, 58, 4, s);
    if (name == "master") {
      Stroke(60, 30, 66, 48, 4, s);
      Stroke(66, 48, 60, 66, 4, s);
    } else {
      Circle(66, 34, 4, s, 255);
      Circle(70, 62, 3, s, 255);
    }
  } else if (name == "language") {
    Ring(48, 48, 28, 4, s, b);
    Stroke(20, 48, 76, 48, 4, s);
    Stroke(48, 20, 48, 76, 4, s);
    Stroke(27, 34, 69, 34, 3, s);
    Stroke(27, 62, 69, 62, 3, s);
  }
}

inline int DrawSection(const std::string& name) {
  const int screen = BeginImage(kSectionSize, kSectionSize);
  const float c = kSectionSize / 2.0f;
  Circle(c, c, c - 1, kInk, 255);
  Circle(c, c, c - 4, kBadge, 255);
  SectionSign(name);
  return screen;
}

// A mouse seen from above; `button` lights the left (1) or right (2) button, `wheel` shows the
// wheel turning up (-1) or down (1), `hold` adds a small clock for a held press.
inline int DrawMouse(int button, int wheel, bool hold) {
  const int screen = BeginImage(kHelpGrid, kHelpGrid);
  const unsigned s = night_scene::kCream, b = story_window::kPanel;
  RoundBox(14, 4, 50, 60, 17, s);
  RoundBox(17, 7, 47, 57, 14, b);
  Box(17, 26, 47, 28, s);
  Box(31, 7, 33, 27, s);
  if (button == 1) RoundBox(19, 9, 31, 25, 6, night_scene::kSun);
  if (button == 2) RoundBox(33, 9, 45, 25, 6, night_scene::kSun);
  if (wheel != 0) {
    RoundBox(29, 10, 35, 22, 3, night_scene::kSun);
    ArrowTo(56, wheel < 0 ? 24 : 8, 56, wheel < 0 ? 6 : 26, 3, night_scene::kSun);
  }
  if (hold) {
    Ring(50, 48, 11, 3, night_scene::kSun, b);
    Stroke(50, 48, 50, 41, 2.5f, night_scene::kSun);
    Stroke(50, 48, 55, 48, 2.5f, night_scene::kSun);
  }
  return screen;
}

// A fingertip with what it does: 'u', 'd', 'l', 'r' a swipe, 't' a tap, 'h' a long tap, 'i'
// and 'o' a pinch in and out.
inline int DrawTouch(char gesture) {
  const int screen = BeginImage(kHelpGrid, kHelpGrid);
  const unsigned s = night_scene::kCream, a = night_scene::kSun;
  const float c = kHelpGrid / 2.0f;
  switch (gesture) {
    case 'u':
      ArrowTo(c, 50, c, 10, 4, a);
      Circle(c, 50, 8, s, 255);
      break;
    case 'd':
      ArrowTo(c, 14, c, 54, 4, a);
      Circle(c, 14, 8, s, 255);
      break;
    case 'l':
      ArrowTo(50, c, 10, c, 4, a);
      Circle(50, c, 8, s, 255);
      break;
    case 'r':
      ArrowTo(14, c, 54, c, 4, a);
      Circle(14, c, 8, s, 255);
      break;
    case 't':
      Ring(c, c, 20, 3, a, story_window::kPanel);
      Circle(c, c, 9, s, 255);
      break;
    case 'h':
      Ring(c, c, 26, 3, a, story_window::kPanel);
      Ring(c, c, 18, 3, a, story_window::kPanel);
      Circle(c, c, 9, s, 255);
      break;
    default: {  // two fingertips moving together (in) or apart along the diagonal
      const float from = gesture == 'i' ? 22.0f : 9.0f, to = gesture == 'i' ? 6.0f : 27.0f;
      ArrowTo(c - from, c + from, c - to, c + to, 3.5f, a);
      ArrowTo(c + from, c - from, c + to, c - to, 3.5f, a);
      Circle(c - from, c + from, 6, s, 255);
      Circle(c + from, c - from, 6, s, 255);
      break;
    }
  }
  return screen;
}

// A key cap with its label, as wide as the label needs up to kKeyWidest (a long label is set
// smaller); an arrow key draws its arrow instead (`arrow` one of 'u', 'd', 'l', 'r').
inline int DrawKey(const char* label, char arrow = 0) {
  const int h = kHelpSize;
  int size = 17;
  while (size > 10 && label[0] && TextWidth(label, size) + 12 > kKeyWidest) --size;
  const int textWidth = label[0] ? TextWidth(label, size) : 0;
  const int width = std::clamp(textWidth + 12, kHelpSize, kKeyWidest);
  const int screen = BeginImage(width, h);
  RoundBox(1, 3, width - 1, h - 1, 7, kInk);
  RoundBox(3, 4, width - 3, h - 6, 6, story_window::kPanel);
  const float c = width / 2.0f;
  switch (arrow) {
    case 'u':
      ArrowTo(c, 32, c, 11, 3, night_scene::kCream);
      break;
    case 'd':
      ArrowTo(c, 11, c, 32, 3, night_scene::kCream);
      break;
    case 'l':
      ArrowTo(c + 10, 21, c - 10, 21, 3, night_scene::kCream);
      break;
    case 'r':
      ArrowTo(c - 10, 21, c + 10, 21, 3, night_scene::kCream);
      break;
    default:
      CentredText(0, width, (h - 6 - size) / 2 + 1, label, size, night_scene::kCream);
  }
  return screen;
}

inline int DrawPadBack() {
  const int screen = BeginImage(kHelpGrid, kHelpGrid);
  const float c = kHelpGrid / 2.0f;
  Ring(c, c, 28, 3, kInk, story_window::kPanel);
  ArrowTo(44, c, 18, c, 4, night_scene::kCream);
  return screen;
}

// The picture drawn on the 64-dot grid, shrunk to kHelpSize; the grid's screen is deleted.
inline int ShrunkHelpPicture(int grid) {
  const int screen = BeginImage(kHelpSize, kHelpSize);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawExtendGraph(0, 0, kHelpSize, kHelpSize, grid, 1);
  DeleteGraph(grid);
  return screen;
}

inline bool WriteConfigIcons(const std::filesystem::path& gameFolder, std::string& error) {
  std::vector<DrawnPicture> pictures;
  for (const char* name :
       {"screen", "network", "gamedata",       "mouse",  "pad",   "text", "font",    "initialize",
        "auto",   "skip",    "backlog",        "tablet", "voice", "BGM",  "master",  "license",
        "upload", "se",      "charactervoice", "help",   "save",  "load", "language"}) {
    const std::string section = name;
    pictures.push_back({section + ".png", [section] { return DrawSection(section); }});
  }
  const std::pair<const char*, char> touches[] = {
      {"swipe-up", 'u'},   {"swipe-down", 'd'}, {"swipe-left", 'l'}, {"swipe-right", 'r'},
      {"single-tap", 't'}, {"long-tap", 'h'},   {"pinch-in", 'i'},   {"pinch-out", 'o'}};
  for (const auto& [name, gesture] : touches) {
    const char g = gesture;
    pictures.push_back(
        {std::string("T_") + name + ".png", [g] { return ShrunkHelpPicture(DrawTouch(g)); }});
  }
  pictures.push_back({"M_wheel-up.png", [] { return ShrunkHelpPicture(DrawMouse(0, -1, false)); }});
  pictures.push_back(
      {"M_wheel-down.png", [] { return ShrunkHelpPicture(DrawMouse(0, 1, false)); }});
  pictures.push_back(
      {"M_right-click.png", [] { return ShrunkHelpPicture(DrawMouse(2, 0, false)); }});
  pictures.push_back(
      {"M_left-click.png", [] { return ShrunkHelpPicture(DrawMouse(1, 0, false)); }});
  pictures.push_back(
      {"M_leftclick-and-hold.png", [] { return ShrunkHelpPicture(DrawMouse(1, 0, true)); }});
  struct Key {
    const char* file;
    const char* label;
    char arrow;
  };
  std::vector<Key> keys = {{"shift", "Shift", 0},   {"up", "", 'u'},        {"down", "", 'd'},
                           {"Right", "", 'r'},      {"Left", "", 'l'},      {"s", "S", 0},
                           {"m", "M", 0},           {"esc", "Esc", 0},      {"ctrl", "Ctrl", 0},
                           {"alt+F4", "Alt+F4", 0}, {"return", "Enter", 0}, {"space", "Space", 0},
                           {"x", "X", 0},           {"z", "Z", 0}};
  static const char* const kFunctionKeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
  static const char* const kFunctionLabels[] = {"F1", "F2", "F3", "F4", "F5",
                                                "F6", "F7", "F8", "F9"};
  for (int i = 0; i < 9; ++i) keys.push_back({kFunctionKeys[i], kFunctionLabels[i], 0});
  for (const Key& key : keys) {
    pictures.push_back(
        {std::string("K_") + key.file + ".png", [key] { return DrawKey(key.label, key.arrow); }});
  }
  pictures.push_back({"A_back.png", [] { return ShrunkHelpPicture(DrawPadBack()); }});
  return WritePictures(gameFolder / "kuv" / "systemConfig" / "image", pictures, error);
}

}  // namespace config_icons
