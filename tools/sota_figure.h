// Sota's picture, drawn with the kit and written into a data folder:
//   chara/sota.png  a boy seen from behind beside Mina: the same build in a one-coloured rain
//                   jacket, dark against the night and lit along his upper right by the town's
//                   glow
// The old-style chapter shows him as the second character.
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "mina_figure.h"

namespace sota_figure {

inline constexpr int kWidth = mina_figure::kWidth, kHeight = mina_figure::kHeight;
inline constexpr unsigned kJacket = 0x1E3A4A;  // (30, 58, 74)
// A dot of the jacket well inside the figure.
inline constexpr int kJacketX = mina_figure::kCoatX, kJacketY = mina_figure::kCoatY;

inline int DrawFigure() {
  const int screen = BeginImage(kWidth, kHeight);
  mina_figure::DrawSilhouette(mina_figure::kRimX, mina_figure::kRimY, mina_figure::kRim);
  mina_figure::DrawSilhouette(0, 0, kJacket);
  return screen;
}

// Writes chara/sota.png under `dataFolder`; false (with the cause in `error`) when it cannot be
// written. The kit's draw screen is put back.
inline bool WriteFigure(const std::filesystem::path& dataFolder, std::string& error) {
  return WriteDrawnPicture(dataFolder, "chara", "sota.png", DrawFigure, error);
}

}  // namespace sota_figure
