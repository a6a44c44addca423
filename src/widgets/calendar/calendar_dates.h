// The day arithmetic of the story's date: month lengths, day counts and weekdays on the
// Gregorian calendar. Months outside 1..12 have no length; the sums below stop at the months
// that exist, so a month 0 (a new game's date) counts as January and 13 as the year's end.
#pragma once

#include <cstdint>

inline constexpr int32_t kDaysInWeek = 7;
// Enough marks for every day of a leap year.
inline constexpr int32_t kDaysInLongestYear = 366;

bool IsLeapYear(int64_t year);
// 28 to 31 for months 1..12; 0 for any other month.
int32_t MonthLength(int64_t year, int64_t month);
// Days of months 1 .. month - 1 of the year, only months within 1..12 counted.
int32_t DaysBeforeMonth(int64_t year, int64_t month);
// The weekday (0 Sunday .. 6 Saturday) of the date; the day may lie outside its month and
// counts on from the month's first.
int32_t WeekdayOfDate(int64_t year, int64_t month, int64_t day);
// The day of the year (1 for the first of January) of a date within its month; 0 for a month
// outside 1..12 or a day outside the month.
int32_t DayOfYear(int64_t year, int64_t month, int64_t day);
