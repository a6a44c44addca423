// The holidays the date panel marks, from a small XML table beside its pictures:
//   <holidays>
//     <holiday month="1" day="1"/>                 every year
//     <holiday year="2024" month="2" day="12"/>    that year only
//   </holidays>
// A missing or broken file is an empty table (logged); entries that name no real day of their
// month are skipped, and the table keeps at most kMaxHolidays of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/calendar/calendar_dates.h"

inline constexpr char kHolidayTableFile[] = "Parts\\calendar\\holiday.xml";
inline constexpr size_t kMaxHolidays = 1024;

struct Holiday {
  int32_t year;  // 0 for every year
  int32_t month;
  int32_t day;
};

// One mark per day of the year, the first of January first.
using HolidayMarks = std::array<uint8_t, kDaysInLongestYear>;

class HolidayTable {
 public:
  // Reads the table through the game's file access; false (logged) when the file cannot be read
  // or parsed, the table then empty.
  bool Load(const std::string& fileName);
  // The same from text in memory; `what` names it in the log.
  bool Parse(const char* text, size_t size, const char* what);
  // The marks of the year's holidays.
  HolidayMarks MarksOfYear(int64_t year) const;

  std::vector<Holiday> holidays;
};
