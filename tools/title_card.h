// The title card: the picture the start-up progress screen shows in its middle while the story's
// scripts are read (kuv/materials/start.png). The story's title over a dark plaque, with the
// game's name below it.
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"

namespace title_card {

inline constexpr int kWidth = 600, kHeight = 160;
inline constexpr char kTitle[] = "風を待つ屋上";
inline constexpr char kSubtitle[] = "kuv sample";

inline int DrawTitleCard() {
  const int screen = BeginImage(kWidth, kHeight);
  RoundBox(0, 0, kWidth, kHeight, 24, kInk, 220);
  RoundBox(3, 3, kWidth - 3, kHeight - 3, 21, night_scene::kNight, 240);
  CentredText(0, kWidth, 26, kTitle, 60, kWhite, true, kDeep, 7);
  CentredText(0, kWidth, 108, kSubtitle, 24, night_scene::kSun);
  return screen;
}

}  // namespace title_card
