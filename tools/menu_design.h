// The sample story's quick menus, drawn with the kit in the night palette and written into a
// data folder under kuv/menu:
//   topbar.png, bottombar.png   the bars behind the buttons
//   <button>.png, <button>_over.png  each button as it rests and under the pointer (the auto
//                               button has automode_on.png too, shown while auto mode runs)
//   emergency_cover.png         the emergency screen's cover, a dull sheet of ruled cells
// The places below are those of kuv/menu/menu.xml in the sample: the top bar at the top right
// with save, load, quick save, quick load and the emergency screen; the bottom bar at the bottom
// right with auto, skip, backlog, hide, the configuration and quit.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"

namespace menu_design {

inline constexpr int kButtonSize = 44;
inline constexpr int kButtonStep = 56;
inline constexpr int kBarHeight = 52;
// The top bar with its five buttons, kButtonStep apart from 10 dots in.
inline constexpr int kTopBarX = 978, kTopBarY = 0, kTopBarWidth = 292;
// The bottom bar and its six buttons.
inline constexpr int kBottomBarX = 888, kBottomBarY = 668, kBottomBarWidth = 348;
inline constexpr unsigned kRest = 0x0A1A22;  // the message panel's colour
inline constexpr unsigned kEdge = kInk;

enum class Icon {
  kSave,
  kLoad,
  kQuickSave,
  kQuickLoad,
  kEmergency,
  kAuto,
  kSkip,
  kBacklog,
  kHide,
  kConfig,
  kQuit
};

// A bar with round corners and a thin light edge.
inline int DrawBar(int width) {
  const int screen = BeginImage(width, kBarHeight);
  RoundBox(0, 0, width, kBarHeight, 16, kEdge, 200);
  RoundBox(2, 2, width - 2, kBarHeight - 2, 14, kRest, 200);
  return screen;
}

// An arrow along the vertical through (cx, from) to (cx, to), its head at `to`.
inline void Arrow(float cx, float from, float to, unsigned colour) {
  Stroke(cx, from, cx, to, 4, colour);
  const float head = to > from ? -8.0f : 8.0f;
  Stroke(cx, to, cx - 8, to + head, 4, colour);
  Stroke(cx, to, cx + 8, to + head, 4, colour);
}

inline void Triangle(float left, float top, float size, unsigned colour) {
  for (int row = 0; row < static_cast<int>(size); ++row) {
    const float half = size / 2 - static_cast<float>(row) / 2;
    Box(static_cast<int>(left + row / 2), static_cast<int>(top + size / 2 - half),
        static_cast<int>(left + row / 2) + 1, static_cast<int>(top + size / 2 + half), colour);
  }
}

// The icon in `colour` on the button's `face`.
inline void DrawIcon(Icon icon, unsigned colour, unsigned face) {
  const float c = kButtonSize / 2.0f;
  switch (icon) {
    case Icon::kSave:  // a disk
      RoundBox(11, 11, 33, 33, 3, colour);
      Box(15, 11, 29, 19, face);
      Box(24, 12, 27, 18, colour);
      Box(15, 23, 29, 33, face);
      break;
    case Icon::kLoad:  // an open folder
      Box(10, 13, 20, 17, colour);
      Box(10, 16, 34, 32, colour);
      Box(13, 21, 31, 29, face);
      Stroke(13, 25, 31, 25, 3, colour);
      break;
    case Icon::kConfig:  // a gear
      for (int tooth = 0; tooth < 8; ++tooth) {
        const float angle = tooth * 3.14159265f / 4;
        Stroke(c + 8 * std::cos(angle), c + 8 * std::sin(angle), c + 13 * std::cos(angle),
               c + 13 * std::sin(angle), 5, colour);
      }
      Circle(c, c, 10, colour, 255);
      Circle(c, c, 4, face, 255);
      break;
    case Icon::kQuit:  // the power sign
      Circle(c, c + 1, 12, colour, 255);
      Circle(c, c + 1, 8.5f, face, 255);
      Box(static_cast<int>(c) - 5, 8, static_cast<int>(c) + 5, static_cast<int>(c), face);
      Stroke(c, 10, c, 22, 3.5f, colour);
      break;
    case Icon::kQuickSave:  // into the tray
      Arrow(c, 10, 26, colour);
      Stroke(11, 33, 33, 33, 4, colour);
      break;
    case Icon::kQuickLoad:  // out of the tray
      Arrow(c, 28, 11, colour);
      Stroke(11, 33, 33, 33, 4, colour);
      break;
    case Icon::kEmergency:
      Stroke(c, 11, c, 25, 5, colour);
      Circle(c, 33, 3.5f, colour, 255);
      break;
    case Icon::kAuto:
      Triangle(15, 12, 20, colour);
      break;
    case Icon::kSkip:
      Triangle(10, 12, 20, colour);
      Triangle(22, 12, 20, colour);
      break;
    case Icon::kBacklog:
      for (int row = 0; row < 3; ++row) Stroke(12, 14.0f + row * 8, 32, 14.0f + row * 8, 3, colour);
      break;
    case Icon::kHide:  // a closed eye
      Stroke(10, 22, 34, 22, 3, colour);
      for (int lash = 0; lash < 3; ++lash) {
        const float x = 15.0f + lash * 7;
        Stroke(x, 24, x - 2, 30, 2, colour);
      }
      break;
  }
}

// A round button: the icon in cream on the panel's colour at rest, in night on the sun colour
// under the pointer, in night on teal while on.
inline int DrawButton(Icon icon, unsigned face, unsigned ink) {
  const int screen = BeginImage(kButtonSize, kButtonSize);
  Circle(kButtonSize / 2.0f, kButtonSize / 2.0f, kButtonSize / 2.0f - 1, kEdge, 255);
  Circle(kButtonSize / 2.0f, kButtonSize / 2.0f, kButtonSize / 2.0f - 3, face, 255);
  DrawIcon(icon, ink, face);
  return screen;
}

// A quiet sheet of ruled cells to cover the story.
inline int DrawEmergencyCover() {
  const int width = 1280, height = 720;
  const int screen = BeginImage(width, height);
  Box(0, 0, width, height, 0xF2F2EE);
  Box(0, 0, width, 36, 0xD8DEE4);
  for (int x = 0; x <= width; x += 96) Box(x, 36, x + 1, height, 0xC8CCD0);
  for (int y = 36; y <= height; y += 24) Box(0, y, width, y + 1, 0xC8CCD0);
  return screen;
}

inline bool WriteMenuImage(int screen, const std::filesystem::path& path, std::string& error) {
  const bool written = WritePng(screen, path);
  DeleteGraph(screen);
  if (!written) error = "cannot write " + path.string();
  return written;
}

// Writes the menu pictures under `dataFolder`; false (with the cause in `error`) when one cannot
// be written. The kit's draw screen is put back.
inline bool WriteMenus(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "kuv" / "menu";
  if (!MakeAssetFolder(folder, error)) return false;
  struct Button {
    const char* name;
    Icon icon;
  };
  const Button buttons[] = {
      {"save", Icon::kSave},           {"load", Icon::kLoad},
      {"quicksave", Icon::kQuickSave}, {"quickload", Icon::kQuickLoad},
      {"emergency", Icon::kEmergency}, {"automode", Icon::kAuto},
      {"skip", Icon::kSkip},           {"backlog", Icon::kBacklog},
      {"hide", Icon::kHide},           {"config", Icon::kConfig},
      {"quit", Icon::kQuit},
  };
  const int previousScreen = GetDrawScreen();
  bool ok = WriteMenuImage(DrawBar(kTopBarWidth), folder / "topbar.png", error) &&
            WriteMenuImage(DrawBar(kBottomBarWidth), folder / "bottombar.png", error) &&
            WriteMenuImage(DrawEmergencyCover(), folder / "emergency_cover.png", error) &&
            WriteMenuImage(DrawButton(Icon::kAuto, night_scene::kTeal, night_scene::kNight),
                           folder / "automode_on.png", error);
  for (const Button& button : buttons) {
    if (!ok) break;
    const std::string name = button.name;
    ok = WriteMenuImage(DrawButton(button.icon, kRest, night_scene::kCream),
                        folder / (name + ".png"), error) &&
         WriteMenuImage(DrawButton(button.icon, night_scene::kSun, night_scene::kNight),
                        folder / (name + "_over.png"), error);
  }
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

}  // namespace menu_design
