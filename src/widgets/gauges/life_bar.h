// The least the story needs of a life bar until the real one exists: the gauge's value, maximum
// and level kept in its saved record, the figures it would count and the popups it would show;
// it draws nothing. A bar lives until it is loaded again or the story resets.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "settings/save/game_save_record.h"

class CLifeBar : public Task {
 public:
  // Bound to its record, which starts over: offsets 0, maximum 64, value 0, level 1, sound and
  // level figure on, not shown.
  explicit CLifeBar(LifeBarState& record);
  CLifeBar(const CLifeBar&) = delete;
  CLifeBar& operator=(const CLifeBar&) = delete;

  void Update() override {}
  void Draw() override {}
  // The bar picture; the record keeps its name (cut at 127 bytes) and marks the bar present.
  void LoadImage(const std::string& image);
  // Slides in, with the maximum applied again and the value counting to what it holds.
  void Open();
  // The maximum, at most 9999; a value above it is lowered at once.
  void SetMax(int32_t maximum);
  // Up to the maximum, or down to 0, by a positive amount, counting, with a popup.
  void Add(int64_t amount);
  void Sub(int64_t amount);
  // The value figure counts from what it shows to the value, or jumps to it.
  void CountTo(int32_t value);
  void JumpTo(int32_t value);
  // After a load: bound to the saved record as it stands (made over a scratch record, so the
  // saved one is not started over), the picture loaded again by its saved name, the figures
  // counting from the new bar's to the saved maximum, value and level, and opened again when it
  // was shown. A maximum, value or level past the bar's limits is lowered to them.
  void Restore(LifeBarState& saved);

  LifeBarState* record;
  // The value figure: its value and what is left to count (shown = value + difference).
  int32_t shownValue = 0;
  int32_t countDifference = 0;
  uint8_t noAnimation = 0;
  int32_t hideCounter = 0;
  int32_t slideX = 0;
  std::string levelText = "1";
  int64_t lastPopup = 0;
  int32_t popups = 0;
};
