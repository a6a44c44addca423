// The least the story needs of the date display until the real one exists: a widget that keeps
// its state, draws nothing and goes once it is closed, and the date arithmetic the display does
// on the saved date.
#pragma once

#include <cstdint>

#include "base/task.h"

// The weekday (0 Sunday) of the first day of the month, on the Gregorian calendar carried back.
int32_t WeekdayOfFirstDay(int32_t year, int32_t month);

class CDate : public Task {
 public:
  CDate() = default;
  CDate(const CDate&) = delete;
  CDate& operator=(const CDate&) = delete;

  // Once closing (state 2) it deletes itself in its next update.
  void Update() override;
  void Draw() override {}
  void Open();
  // Moves the saved date on by the days (back for fewer than 0), rolling over months and years;
  // the weekday moves with it. A date out of its month is first carried into the next ones.
  void AddDays(int32_t days);

  int32_t state = 0;  // 0 opening, 1 shown, 2 closing
  int32_t counter = 0;
};
