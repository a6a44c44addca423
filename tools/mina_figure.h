// Mina's picture, drawn with the kit and written into a data folder:
//   chara/mina.png  a girl seen from behind as she looks out over the town: hair, coat, arms
//                   and legs dark against the night, lit along her upper right by the town's
//                   glow, and her coral scarf blowing in the wind
// The story loads it as layer 1; the tests read the screen at the places below.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"

namespace mina_figure {

inline constexpr int kWidth = 300, kHeight = 580;
inline constexpr unsigned kCoat = 0x2A2238;  // (42, 34, 56)
inline constexpr unsigned kHair = 0x1A1424;
inline constexpr unsigned kRim = kInk;
// The glow's offset from the figure: it shows along her right and top edges.
inline constexpr int kRimX = 3, kRimY = -3;
// A dot of the coat well inside the figure, away from the scarf and the arms.
inline constexpr int kCoatX = 150, kCoatY = 300;

// The figure's outline, moved by (dx, dy), in one colour; the parts come in their own colours
// when `colour` is 0.
inline void DrawSilhouette(float dx, float dy, unsigned colour) {
  const auto pick = [colour](unsigned own) { return colour != 0 ? colour : own; };
  // Legs under the coat.
  Stroke(128 + dx, 470 + dy, 126 + dx, 566 + dy, 24, pick(kHair));
  Stroke(172 + dx, 470 + dy, 174 + dx, 566 + dy, 24, pick(kHair));
  // Arms hanging a little away from her sides.
  Stroke(98 + dx, 196 + dy, 70 + dx, 360 + dy, 26, pick(kCoat));
  Stroke(202 + dx, 196 + dy, 230 + dx, 360 + dy, 26, pick(kCoat));
  // The neck, and the coat widening from the shoulders to its hem, row by row.
  Box(static_cast<int>(138 + dx), static_cast<int>(140 + dy), static_cast<int>(162 + dx),
      static_cast<int>(172 + dy), pick(kCoat));
  for (int y = 170; y < 470; ++y) {
    const int half = 46 + (80 - 46) * (y - 170) / 300;
    Box(static_cast<int>(150 - half + dx), static_cast<int>(y + dy),
        static_cast<int>(150 + half + dx), static_cast<int>(y + 1 + dy), pick(kCoat));
  }
  Circle(106 + dx, 192 + dy, 22, pick(kCoat), 255);
  Circle(194 + dx, 192 + dy, 22, pick(kCoat), 255);
  // The head and the bob of her hair.
  Circle(150 + dx, 96 + dy, 50, pick(kHair), 255);
  Circle(110 + dx, 128 + dy, 20, pick(kHair), 255);
  Circle(190 + dx, 128 + dy, 20, pick(kHair), 255);
  Box(static_cast<int>(110 + dx), static_cast<int>(96 + dy), static_cast<int>(190 + dx),
      static_cast<int>(148 + dy), pick(kHair));
}

inline int DrawFigure() {
  const int screen = BeginImage(kWidth, kHeight);
  DrawSilhouette(kRimX, kRimY, kRim);
  DrawSilhouette(0, 0, 0);
  // The scarf round her neck, its end blowing to the right.
  Stroke(120, 170, 180, 170, 22, night_scene::kCoral);
  Stroke(180, 174, 228, 198, 16, night_scene::kCoral);
  Stroke(228, 198, 266, 184, 12, night_scene::kCoral);
  return screen;
}

// Writes chara/mina.png under `dataFolder`; false (with the cause in `error`) when it cannot be
// written. The kit's draw screen is put back.
inline bool WriteFigure(const std::filesystem::path& dataFolder, std::string& error) {
  return WriteDrawnPicture(dataFolder, "chara", "mina.png", DrawFigure, error);
}

}  // namespace mina_figure
