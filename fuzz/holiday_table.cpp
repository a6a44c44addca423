// Arbitrary bytes as the date panel's holiday table: the table is parsed from them and the
// marks of a few years are made. The table must stay within its bound and mark only days that
// exist in their year.
#include "widgets/calendar/holiday_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "widgets/calendar/calendar_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HolidayTable table;
  table.Parse(reinterpret_cast<const char*>(data), size, "holiday.xml");
  if (table.holidays.size() > kMaxHolidays) std::abort();
  for (const int64_t year : {int64_t{0}, int64_t{2023}, int64_t{2024}, int64_t{-2147483648}}) {
    const HolidayMarks marks = table.MarksOfYear(year);
    const int32_t days = DaysBeforeMonth(year, 13);
    for (int32_t day = days; day < kDaysInLongestYear; ++day) {
      if (marks[static_cast<size_t>(day)] != 0) std::abort();
    }
  }
  g_pendingLogText.clear();
  return 0;
}
