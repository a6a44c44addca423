// The graphic save screen's slot list as the screen tests lay it out: four slots in rows of
// 150 x 30 every 40 dots from (40, 10), the new mark and a back button at (280, 200), their
// pictures in the game folder's data/save.
#pragma once

#include <filesystem>

#include "settings/default_settings.h"
#include "support/pixels.h"

inline constexpr int kRowX = 40;
inline constexpr int kRowY = 10;
inline constexpr int kRowPitch = 40;

// The layout in the settings, for the test to add its own parts to.
inline SaveLoadDesignSettings& UseSaveRows(const std::filesystem::path& gameFolder,
                                           CDefaultSettings& settings) {
  const std::filesystem::path pictures = gameFolder / "data/save";
  std::filesystem::create_directories(pictures);
  WritePng((pictures / "row.png").string(), 150, 30, KitPixel{90, 90, 90, 255});
  WritePng((pictures / "mark.png").string(), 10, 10, KitPixel{255, 255, 0, 255});
  WritePng((pictures / "back.png").string(), 30, 30, KitPixel{0, 200, 0, 255});
  settings.configDesign.bookmarkType = 1;
  SaveLoadDesignSettings& layout = settings.configDesign.gameData;
  layout.maxSize = 4;
  layout.underScrollMargin = 0;
  layout.base.enable = true;
  layout.base.file = layout.base.over = "save\\row.png";
  layout.base.position = {kRowX, kRowY};
  layout.base.size = {150, kRowPitch};
  layout.newMark.file = "save\\mark.png";
  layout.back.enable = true;
  layout.back.file = layout.back.over = "save\\back.png";
  layout.back.position = {280, 200};
  return layout;
}
