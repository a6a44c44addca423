// A life bar: a gauge the script loads into one of sixteen slots, drawn from a picture of its
// own with a fill in proportion to value / maximum, the maximum and the value as numbers, the
// level when asked, and sparkles at the end of the fill while the value moves. Everything it
// shows lives in its saved record, so a load brings it back. It slides in from the right when
// opened and out again when hidden, and lives until the slot is loaded again or the story
// resets; going, it marks its record no longer present.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/figure/figure.h"
#include "display/surface.h"
#include "io/sound.h"
#include "settings/save/game_save_record.h"

class CSprite;

inline constexpr int32_t kLifeBarMaximumLimit = 9999;
inline constexpr int32_t kLifeBarLevelLimit = 99;

class CLifeBar : public Task {
 public:
  // Bound to its record, which starts over: offsets 0, maximum 64, value 0, level 1, sound and
  // level figure on, not shown. The figures show 64, 0 and 1.
  explicit CLifeBar(LifeBarState& record);
  ~CLifeBar() override;
  CLifeBar(const CLifeBar&) = delete;
  CLifeBar& operator=(const CLifeBar&) = delete;

  // Held still under a system screen; nothing more while not shown.
  void Update() override;
  void Draw() override;
  // The bar picture; the record keeps its name (cut at the last whole UTF-8 character within
  // 127 bytes, logged) and marks the bar present.
  void LoadImage(const std::string& image);
  // Slides in from 800 dots to the right, with the maximum applied again and the value counting
  // to what it holds.
  void Open();
  // Slides out to the right; once off screen the bar is no longer shown.
  void Hide();
  // The maximum, at most 9999; the maximum figure jumps, and a value above the maximum is
  // lowered with the value figure jumping.
  void SetMax(int32_t maximum);
  // The value, lowered to the maximum; the figure counts to it, or jumps when `now`.
  void SetValue(int32_t value, bool now);
  // The level, at most 99; its figure jumps.
  void SetLevel(int32_t level);
  // Up to the maximum, or down to 0, by a positive amount summed in 64 bits: the figure counts
  // and a popup of the signed amount rises beside the bar.
  void Add(int64_t amount);
  void Sub(int64_t amount);
  // After a load: bound to the saved record as it stands (made over a scratch record, so the
  // saved one is not started over), the picture loaded again by its saved name, the figures
  // counting from the new bar's 64, 0 and 1 to the saved maximum, value and level, and opened
  // again when it was shown. A maximum, value or level past the bar's limits is lowered to them;
  // a bar saved while sliding out comes back closed.
  void Restore(LifeBarState& saved);
  // The fill's width in dots for the shown value: none for a maximum of 0 or less, never more
  // than the fill picture.
  int32_t FillWidth() const;

  LifeBarState* record;
  CSurface barImage;
  CSurface fillImage;
  CFigure maximumFigure;
  CFigure valueFigure;
  CFigure levelFigure;
  CSE changeSound;
  int32_t slideX = 0;
  // What the value figure showed at the last update, and the value it was counting to.
  int64_t lastShownValue = 0;
  int32_t lastTargetValue = 0;
  int32_t sparkleCounter = 0;
  int32_t frameCounter = 0;

 private:
  // Where the popups start: 190 dots right of the bar's resting place.
  float PopupX() const;
  // Held while the bar lives, so the sparkles' picture stays loaded between bursts.
  CSprite* flash_ = nullptr;
};
