#include "widgets/calendar/date_display.h"

#include <algorithm>
#include <cstdint>

#include "settings/save/game_data.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date; months and days outside their ranges
// carry into the neighbouring ones.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year += (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  if (month <= 0) {
    month += 12;
    --year;
  }
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + (day - 1);
}

void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = yearOfEra + era * 400 + (month <= 2);
}

int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t WeekdayOfFirstDay(int32_t year, int32_t month) {
  // 1970-01-01 was a Thursday.
  const int64_t days = DaysFromCivil(year, month, 1);
  return static_cast<int32_t>(((days + 4) % 7 + 7) % 7);
}

void CDate::Update() {
  if (state == 2) delete this;
}

void CDate::Open() {
  state = 0;
  counter = 0;
}

void CDate::AddDays(int32_t days) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  DateState& date = g_gameData->gameSaveRecord->date;
  int64_t year = 0;
  int64_t month = 0;
  int64_t day = 0;
  CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days, year, month, day);
  date.year = ClampToInt(year);
  date.month = static_cast<int32_t>(month);
  date.day = static_cast<int32_t>(day);
  date.weekday = static_cast<int32_t>(((date.weekday + days % 7) % 7 + 7) % 7);
}
