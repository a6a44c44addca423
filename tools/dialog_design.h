// The sample's drawn dialog, the one that asks whether to quit, written into a data folder under
// kuv/dialog:
//   exit.png                  the panel with the question
//   yes.png, yes_over.png     the yes button as it rests and under the pointer
//   no.png, no_over.png       the no button
// Every other question is asked by the drawn-by-ImGui dialog, in the player's language. The
// places below are those of kuv/dialog/dialog.xml in the sample: the panel centred on the
// screen, the buttons side by side near its foot.
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "night_scene.h"
#include "story_window.h"

namespace dialog_design {

inline constexpr int kPanelWidth = 560, kPanelHeight = 260;
inline constexpr int kPanelX = (1280 - kPanelWidth) / 2, kPanelY = (720 - kPanelHeight) / 2;
inline constexpr int kButtonWidth = 180, kButtonHeight = 52;
inline constexpr int kYesX = 70, kNoX = 310, kButtonY = 176;

inline int DrawPanel() {
  const int screen = BeginImage(kPanelWidth, kPanelHeight);
  RoundBox(0, 0, kPanelWidth, kPanelHeight, 20, kInk);
  RoundBox(3, 3, kPanelWidth - 3, kPanelHeight - 3, 17, story_window::kPanel);
  CentredText(0, kPanelWidth, 62, "ゲームを終了しますか？", 30, night_scene::kCream);
  Box(40, 150, kPanelWidth - 40, 152, kDeep);
  return screen;
}

inline int DrawButton(const char* label, bool lit) {
  return DrawLabelButton(kButtonWidth, kButtonHeight, label, 26, lit ? night_scene::kCream : kInk,
                         lit ? night_scene::kSun : kDeep,
                         lit ? night_scene::kNight : night_scene::kCream);
}

inline bool WriteDialog(const std::filesystem::path& dataFolder, std::string& error) {
  const DrawnPicture pictures[] = {
      {"exit.png", DrawPanel},
      {"yes.png", [] { return DrawButton("はい", false); }},
      {"yes_over.png", [] { return DrawButton("はい", true); }},
      {"no.png", [] { return DrawButton("いいえ", false); }},
      {"no_over.png", [] { return DrawButton("いいえ", true); }},
  };
  return WritePictures(dataFolder / "kuv" / "dialog", pictures, error);
}

}  // namespace dialog_design
