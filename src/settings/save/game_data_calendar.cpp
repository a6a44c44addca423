// The date, the calendar pictures and the schedule plan the story keeps in its game record.
#include <cstring>
#include <string>

#include "base/log.h"
#include "settings/save/game_data.h"

namespace {

// Copies at most size - 1 bytes, cut after the last whole UTF-8 character that fits (the cut
// is logged), and ends the field with zeros.
void CopyText(char* field, size_t size, const std::string& text) {
  const size_t length = Utf8FittingLength(text, size - 1);
  if (length < text.size()) {
    LogWarning("the picture name \"%s\" is cut to %zu bytes in the game record", text.c_str(),
               length);
  }
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), length);
}

}  // namespace

void CGameData::SetDateShown(uint8_t shown) {
  gameSaveRecord->byte11068 = shown;
}

int32_t CGameData::GetDateDay() const {
  return gameSaveRecord->date.day;
}

int32_t CGameData::GetDateWeekday() const {
  return gameSaveRecord->date.weekday;
}

int32_t CGameData::GetDateYear() const {
  return gameSaveRecord->date.year;
}

int32_t CGameData::GetDateMonth() const {
  return gameSaveRecord->date.month;
}

void CGameData::SetDateDay(int32_t day) {
  gameSaveRecord->date.day = day;
}

void CGameData::SetDateMonth(int32_t month) {
  gameSaveRecord->date.month = month;
}

void CGameData::SetDateYear(int32_t year) {
  gameSaveRecord->date.year = year;
}

void CGameData::SetCalendarImage(const std::string& image) {
  CopyText(gameSaveRecord->calendarImage, sizeof gameSaveRecord->calendarImage, image);
}

void CGameData::SetCalendarValues(int32_t a, int32_t b) {
  gameSaveRecord->calendarValues[0] = a;
  gameSaveRecord->calendarValues[1] = b;
}

void CGameData::SetCalendarTimeImage(const std::string& image) {
  CopyText(gameSaveRecord->calendarTimeImage, sizeof gameSaveRecord->calendarTimeImage, image);
}

void CGameData::SetCalendarTimeValues(int32_t a, int32_t b) {
  gameSaveRecord->calendarTimeValues[0] = a;
  gameSaveRecord->calendarTimeValues[1] = b;
}

int32_t CGameData::GetScheduleCommand(int32_t n) const {
  if (n < 0 || n >= 5) return 0;
  return gameSaveRecord->scheduleCommands[n];
}
