// The sample story's message window, drawn with the kit and written into a data folder:
//   kuv/messagewindow/window.png  the whole screen (1280 x 720), clear but for the text panel
//                                 across the lower part
//   kuv/messagewindow/prompt.png  the continue prompt, a small downward arrow
//   kuv/nameplate/namebox.png     the box a speaker's name is written in
// The places below are those of kuv/messagewindow/messagewindow.xml and kuv/nameplate/
// nameplate.xml in the sample; the tests read the screen at them.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"

namespace story_window {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 720;
// The text panel across the lower part of the window picture: opaque in the picture, drawn at
// the player's window opacity (80 % in the sample's defaults), so the scene shows faintly
// through it.
inline constexpr int kPanelLeft = 40, kPanelTop = 480, kPanelRight = 1240, kPanelBottom = 704;
inline constexpr unsigned kPanel = 0x0A1A22;  // (10, 26, 34)
// The message text's top-left and its size.
inline constexpr int kTextX = 120, kTextY = 530, kTextSize = 28;
// The name box, straddling the panel's top edge, and the name written in it.
inline constexpr int kNameBoxX = 72, kNameBoxY = 450;
inline constexpr int kNameBoxWidth = 240, kNameBoxHeight = 48;
inline constexpr int kNameTextY = 9, kNameSize = 26;
// The prompt's top-left and size.
inline constexpr int kPromptX = 1188, kPromptY = 650, kPromptSize = 28;
inline constexpr unsigned kPromptColour = 0xFFF3C4;  // (255, 243, 196)

// The window picture: clear over the scene, the panel across the lower part.
inline int DrawWindow() {
  const int screen = BeginImage(kScreenWidth, kScreenHeight);
  RoundBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 18, kPanel);
  return screen;
}

inline int DrawNameBox() {
  const int screen = BeginImage(kNameBoxWidth, kNameBoxHeight);
  RoundBox(0, 0, kNameBoxWidth, kNameBoxHeight, 14, kInk);
  RoundBox(2, 2, kNameBoxWidth - 2, kNameBoxHeight - 2, 12, kPanel);
  return screen;
}

// An arrow pointing down, over its soft shadow.
inline int DrawPrompt() {
  const int screen = BeginImage(kPromptSize, kPromptSize);
  for (int pass = 0; pass < 2; ++pass) {
    const int d = pass == 0 ? 2 : 0;
    const unsigned colour = pass == 0 ? night_scene::kNight : kPromptColour;
    for (int row = 0; row < 14; ++row) {
      Box(4 + row + d, 7 + row + d, kPromptSize - 4 - row + d, 8 + row + d, colour);
    }
  }
  return screen;
}

inline bool WriteImage(int screen, const std::filesystem::path& path, std::string& error) {
  const bool written = WritePng(screen, path);
  DeleteGraph(screen);
  if (!written) error = "cannot write " + path.string();
  return written;
}

// Writes the three pictures under `dataFolder`; false (with the cause in `error`) when one cannot
// be written. The kit's draw screen is put back.
inline bool WriteStoryWindow(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path window = dataFolder / "kuv" / "messagewindow";
  const std::filesystem::path plates = dataFolder / "kuv" / "nameplate";
  std::error_code made;
  std::filesystem::create_directories(window, made);
  std::filesystem::create_directories(plates, made);
  if (made) {
    error = "cannot make the folders under " + dataFolder.string();
    return false;
  }
  const int previousScreen = GetDrawScreen();
  const bool ok = WriteImage(DrawWindow(), window / "window.png", error) &&
                  WriteImage(DrawPrompt(), window / "prompt.png", error) &&
                  WriteImage(DrawNameBox(), plates / "namebox.png", error);
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

}  // namespace story_window
