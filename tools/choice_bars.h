// The bars the sample story's choices are drawn on, written into <data folder>/kuv/select:
//   bar.png     a choice: the message panel's colour inside a thin sky-blue rim
//   bar_on.png  the same under the pointer: filled with the rim's blue
// The places below are those of kuv/select/select.xml in the sample; the tests read the screen
// at them.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "story_window.h"

namespace choice_bars {

inline constexpr int kWidth = 560, kHeight = 56, kRim = 3, kRadius = 16;
// The bars' left edge, and the middle of the two bars' column: the bars of a choice are stacked
// around it, `kStep` apart (select.xml's base x, y and step y).
inline constexpr int kLeft = (story_window::kScreenWidth - kWidth) / 2;
inline constexpr int kMiddle = 300;
inline constexpr int kStep = 80;
inline constexpr int kTextSize = 26;
inline constexpr unsigned kFill = story_window::kPanel;
inline constexpr unsigned kOverFill = kInk;

inline int DrawBar(bool over) {
  const int screen = BeginImage(kWidth, kHeight);
  RoundBox(0, 0, kWidth, kHeight, kRadius, kInk);
  RoundBox(kRim, kRim, kWidth - kRim, kHeight - kRim, kRadius - kRim, over ? kOverFill : kFill);
  return screen;
}

// Writes both bars; false (with the cause in `error`) when one cannot be written. The kit's
// draw screen is put back.
inline bool WriteChoiceBars(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "kuv" / "select";
  if (!MakeAssetFolder(folder, error)) return false;
  const int previousScreen = GetDrawScreen();
  const bool ok = story_window::WriteImage(DrawBar(false), folder / "bar.png", error) &&
                  story_window::WriteImage(DrawBar(true), folder / "bar_on.png", error);
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

}  // namespace choice_bars
