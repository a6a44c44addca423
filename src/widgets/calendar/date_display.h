// The date panel in the top-left corner: month, day and weekday (or the holiday mark) as
// pictures, sliding in and out and circling gently while shown. The date itself lives in the
// game record, so the panel only shows it; the day arithmetic the script asks for is here too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"
#include "widgets/calendar/holiday_table.h"

class CDate : public Task {
 public:
  static constexpr int32_t kKind = 56;
  static constexpr float kPriority = 3195.0f;
  static constexpr int32_t kSlideFrames = 100;

  // Loads the base picture and the holiday table, works out the weekday and loads the number
  // and weekday pictures; not shown until opened.
  CDate();
  CDate(const CDate&) = delete;
  CDate& operator=(const CDate&) = delete;

  void Update() override;
  void Draw() override;
  // Slides in, the pictures reloaded from the record, unless already open.
  void Open();
  // Starts sliding out. A panel that was never shown goes at once: it would never draw and so
  // never reach the end of its slide.
  void Close();
  // day += n; past the month's end the date rolls once to the first of the next month (a month
  // outside 1..12 has no end and does not roll). No roll back below day 1.
  void AddDays(int32_t n);
  // Works the weekday out into the record and loads its picture (the holiday mark's on a
  // holiday).
  void RefreshWeekday();
  void RefreshDayImage();
  void RefreshMonthImage();

  float baseX = 16.0f;
  float baseY = 16.0f;
  float slideX = 0.0f;
  float slideY = 0.0f;
  float panelWidth = 1.0f;
  float panelHeight = 1.0f;
  int32_t animationFrame = 0;
  int32_t frameCounter = 0;
  int32_t state = 0;  // 0 made, 1 open (sliding in), 2 closing
  bool visible = false;
  CSprite baseSprite;
  CSprite weekdaySprite;
  CSprite daySprite;
  CSprite monthSprite;
  // Sunday .. Saturday, then the holiday mark.
  std::array<std::string, 8> weekdayImages;
  HolidayTable holidays;
  // The marks of marksYear, one per day of the year.
  HolidayMarks holidayMarks{};
  int64_t marksYear = 0;
  bool marksMade = false;

 private:
  bool IsHoliday(int32_t year, int32_t month, int32_t day);
};
