// The month page: the picture of the saved date's month centred on the screen with a "today"
// stamp on the day's cell. It rises from below the screen while the stamp shrinks into place,
// and sinks out the same way when closed, deleting itself at the end.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/surface.h"

class CCalender2 : public Task {
 public:
  static constexpr int32_t kKind = 56;
  static constexpr float kPriority = 3195.0f;
  static constexpr int32_t kSlideFrames = 80;
  static constexpr int32_t kCellWidth = 99;
  static constexpr int32_t kCellHeight = 65;
  // The first cell (Sunday of the first row) on the month picture.
  static constexpr int32_t kFirstCellX = 231;
  static constexpr int32_t kFirstCellY = 246;

  // Loads the pictures of the saved date's month, centres the page on the screen and places the
  // stamp; opening at once.
  CCalender2();
  CCalender2(const CCalender2&) = delete;
  CCalender2& operator=(const CCalender2&) = delete;

  void Update() override;
  void Draw() override;
  // Starts sinking out (the animation starts again from 0).
  void Close();

  CSurface monthImage;
  CSurface todayStamp;
  bool visible = false;
  int32_t state = 0;  // 0 opening or open, 1 closing
  int32_t animationFrame = 0;
  int32_t slideY = 0;
  float alpha = 0.0f;
  float stampScale = 400.0f;
  int32_t x = 0;
  int32_t y = 0;
  int32_t stampX = 0;
  int32_t stampY = 0;
};

// The stamp's cell on the month picture for a day of a month whose first day falls on
// firstWeekday (0 Sunday); rows go on below the sixth for days past the month.
void MonthCalendarCell(int32_t firstWeekday, int32_t day, int32_t& x, int32_t& y);

// Deletes every month page, the ones sliding out included.
void DeleteMonthCalendars();
