/*
 * Reads an XML list of holidays and turns it into marks for one year. Load fetches the file's text
 * and passes it to Parse, which empties the table first and then keeps the entries with a possible
 * date. MarksOfYear works out a fresh set of marks from them at each call, so a caller that needs
 * them often should keep the result, as CDate does.
 */
#include "widgets/calendar/holiday_table.h"

#include <tinyxml.h>

#include "base/files/file_access.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"

namespace {

// Whether the day exists in the month in some year (29 February counts).
bool IsDayOfMonth(int32_t month, int32_t day) {
  // 2000 is a leap year, and a month outside 1..12 has length 0, so no day of it passes.
  return day >= 1 && day <= MonthLength(2000, month);
}

}  // namespace

bool HolidayTable::Load(const std::string& fileName) {
  holidays.clear();
  CFile file;
  // A true result from Read means failure.
  if (file.Read(fileName, kMaxXmlTableBytes)) {
    LogError("%s 読み込みに失敗しました", fileName.c_str());
    return false;
  }
  return Parse(file.data, static_cast<size_t>(file.size), fileName.c_str());
}

bool HolidayTable::Parse(const char* text, size_t size, const char* what) {
  holidays.clear();
  TiXmlDocument document;
  if (!text || !ParseXmlText(document, text, size, what)) {
    LogError("%s 読み込みに失敗しました", what);
    return false;
  }
  const TiXmlElement* root = document.FirstChildElement("holidays");
  if (!root) {
    LogError("%s 読み込みに失敗しました: no <holidays> element", what);
    return false;
  }
  size_t skipped = 0;
  size_t dropped = 0;
  for (const TiXmlElement* entry = root->FirstChildElement("holiday"); entry;
       entry = entry->NextSiblingElement("holiday")) {
    const Holiday holiday{XmlIntAttribute(*entry, "year"), XmlIntAttribute(*entry, "month"),
                          XmlIntAttribute(*entry, "day")};
    if (!IsDayOfMonth(holiday.month, holiday.day)) {
      ++skipped;
    } else if (holidays.size() >= kMaxHolidays) {
      ++dropped;
    } else {
      holidays.push_back(holiday);
    }
  }
  if (skipped > 0) LogWarning("%s: %zu holidays name no day of their month", what, skipped);
  if (dropped > 0) {
    LogWarning("%s: %zu holidays past the first %zu are left out", what, dropped, kMaxHolidays);
  }
  return true;
}

HolidayMarks HolidayTable::MarksOfYear(int64_t year) const {
  HolidayMarks marks{};
  for (const Holiday& holiday : holidays) {
    if (holiday.year != 0 && holiday.year != year) continue;
    // 29 February of a common year is no day of that year.
    const int32_t day = DayOfYear(year, holiday.month, holiday.day);
    // 1 March is day 60 in 2023 and 61 in 2024, so its mark is at index 59 or 60.
    if (day > 0) marks[static_cast<size_t>(day - 1)] = 1;
  }
  return marks;
}
