#include "widgets/calendar/calendar_dates.h"

#include <algorithm>

namespace {

constexpr int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Division and remainder rounding toward minus infinity, so years before 1 keep their weekdays.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int64_t FloorMod(int64_t a, int64_t b) {
  return a - FloorDiv(a, b) * b;
}

}  // namespace

bool IsLeapYear(int64_t year) {
  return FloorMod(year, 400) == 0 || (FloorMod(year, 4) == 0 && FloorMod(year, 100) != 0);
}

int32_t MonthLength(int64_t year, int64_t month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kMonthLengths[month - 1];
}

int32_t DaysBeforeMonth(int64_t year, int64_t month) {
  const int64_t last = std::min<int64_t>(month - 1, 12);
  int32_t days = 0;
  for (int64_t m = 1; m <= last; ++m) days += MonthLength(year, m);
  return days;
}

int32_t WeekdayOfDate(int64_t year, int64_t month, int64_t day) {
  // Days before the year on the calendar carried back, where 1 January of year 1 is a Monday.
  const int64_t before = year - 1;
  const int64_t count = 365 * year + FloorDiv(before, 4) - FloorDiv(before, 100) +
                        FloorDiv(before, 400) + DaysBeforeMonth(year, month);
  return static_cast<int32_t>(FloorMod(FloorMod(count, kDaysInWeek) + FloorMod(day - 1, kDaysInWeek),
                                       kDaysInWeek));
}

int32_t DayOfYear(int64_t year, int64_t month, int64_t day) {
  if (day < 1 || day > MonthLength(year, month)) return 0;
  return DaysBeforeMonth(year, month) + static_cast<int32_t>(day);
}
