/*
 * Shows the saved date as a base picture with weekday, month and day pictures laid on it. The date
 * is read from the game record at each refresh and not kept here; AddDays and RefreshWeekday write
 * it back, and do not touch it without a record. Open and Close start a slide that Update carries
 * out frame by frame. The panel deletes itself at the end of the closing slide, or in Close when
 * it is not visible, so it must be made with new.
 */
#include "widgets/calendar/date_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/files/folders.h"
#include "base/sine_table.h"
#include "settings/save/game_data.h"
#include "widgets/calendar/calendar_dates.h"
#include "widgets/calendar/calendar_motion.h"
#include "widgets/calendar/calendar_pictures.h"

namespace {

constexpr char kBaseImage[] = "Parts\\calendar\\base.png";
constexpr int32_t kHolidayImage = 7;

GameSaveRecord* SavedRecord() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

// The date sits unaligned in the packed record, so it is copied out and back rather than
// pointed at.
bool ReadDate(DateState& date) {
  const GameSaveRecord* record = SavedRecord();
  if (!record) return false;
  date = record->date;
  return true;
}

void WriteDate(const DateState& date) {
  if (GameSaveRecord* record = SavedRecord()) record->date = date;
}

// Months and days share these pictures: 5 gives day_05.png for May as for the fifth.
std::string NumberImage(int32_t n) {
  char name[64];
  std::snprintf(name, sizeof name, "Parts\\calendar\\day_%02d.png", n);
  return name;
}

}  // namespace

CDate::CDate() : Task(kPriority) {
  kind = kKind;
  weekdayImages = {"Parts\\calendar\\day_youbi_nichi.png", "Parts\\calendar\\day_youbi_getsu.png",
                   "Parts\\calendar\\day_youbi_ka.png",    "Parts\\calendar\\day_youbi_sui.png",
                   "Parts\\calendar\\day_youbi_moku.png",  "Parts\\calendar\\day_youbi_kin.png",
                   "Parts\\calendar\\day_youbi_do.png",    "Parts\\calendar\\day_youbi_syuku.png"};
  if (LoadCalendarPicture(baseSprite, kBaseImage) && baseSprite.sources[0]) {
    panelWidth = static_cast<float>(baseSprite.sources[0]->width);
    panelHeight = static_cast<float>(baseSprite.sources[0]->height);
  }
  // Must come before RefreshWeekday, which builds the year's marks from this table and keeps them.
  holidays.Load(WithDataFolder(kHolidayTableFile));
  RefreshWeekday();
  RefreshDayImage();
  RefreshMonthImage();
}

void CDate::Open() {
  if (state == 1) return;
  state = 1;
  RefreshMonthImage();
  RefreshDayImage();
  RefreshWeekday();
  animationFrame = 0;
  // Out of sight in the corner until the slide brings it in.
  slideX = -panelWidth;
  slideY = -panelHeight;
  visible = true;
}

void CDate::Close() {
  if (!visible) {
    delete this;
    return;
  }
  animationFrame = 0;
  state = 2;
}

void CDate::AddDays(int32_t n) {
  DateState date{};
  if (ReadDate(date)) {
    // Summed in 64 bits, as a large n could overflow the 32-bit day.
    int64_t day = static_cast<int64_t>(date.day) + n;
    const int32_t length = MonthLength(date.year, date.month);
    // 30 January plus 5 makes 35, past 31, so the date becomes 1 February and the other days are
    // dropped.
    if (length > 0 && day > length) {
      day = 1;
      if (date.month == 12) {
        date.month = 1;
        date.year = date.year == INT32_MAX ? INT32_MAX : date.year + 1;
      } else {
        ++date.month;
      }
    }
    date.day = static_cast<int32_t>(std::clamp<int64_t>(day, INT32_MIN, INT32_MAX));
    WriteDate(date);
  }
  RefreshMonthImage();
  RefreshDayImage();
  RefreshWeekday();
}

bool CDate::IsHoliday(int32_t year, int32_t month, int32_t day) {
  const int32_t dayOfYear = DayOfYear(year, month, day);
  if (dayOfYear == 0) return false;
  // The separate flag is needed because marksYear starts at 0, which a record's year can equal.
  // Code that changes the holidays later must clear marksMade, or the old marks stay in use for
  // that year.
  if (!marksMade || marksYear != year) {
    holidayMarks = holidays.MarksOfYear(year);
    marksYear = year;
    marksMade = true;
  }
  return holidayMarks[static_cast<size_t>(dayOfYear - 1)] != 0;
}

void CDate::RefreshWeekday() {
  DateState date{};
  if (!ReadDate(date)) return;
  date.weekday = WeekdayOfDate(date.year, date.month, date.day);
  WriteDate(date);
  // The record keeps the true weekday, 0 to 6; only the picture gives way to the holiday mark at
  // index 7.
  const int32_t image = IsHoliday(date.year, date.month, date.day) ? kHolidayImage : date.weekday;
  LoadCalendarPicture(weekdaySprite, weekdayImages[static_cast<size_t>(image)]);
}

void CDate::RefreshDayImage() {
  DateState date{};
  if (ReadDate(date)) LoadCalendarPicture(daySprite, NumberImage(date.day));
}

void CDate::RefreshMonthImage() {
  DateState date{};
  if (ReadDate(date)) LoadCalendarPicture(monthSprite, NumberImage(date.month));
}

void CDate::Update() {
  if (CalendarWidgetsFrozen() || !visible) return;
  animationFrame = std::min(animationFrame + 1, kSlideFrames);
  ++frameCounter;
  if (state == 2) {
    // At frame 50 of 100 the share is 1275 / 5050, so the panel has moved out by about a quarter
    // of its size.
    const float share = EaseLeaving(animationFrame, kSlideFrames);
    slideX = -panelWidth * share;
    slideY = -panelHeight * share;
    if (animationFrame == kSlideFrames) {
      visible = false;
      // No member may be touched after this.
      delete this;
    }
    return;
  }
  // At frame 50 about a quarter of the way remains; from frame 100 on it is 0 and the panel rests
  // at its base position.
  const float remaining = 1.0f - EaseArriving(animationFrame, kSlideFrames);
  slideX = -panelWidth * remaining;
  slideY = -panelHeight * remaining;
}

void CDate::Draw() {
  if (!visible) return;
  const float phase = static_cast<float>(frameCounter) / 20.0f;
  // Cosine and sine of one phase carry the whole panel round a circle of radius 5.
  const int32_t x = static_cast<int32_t>(baseX + slideX + 5.0f * CosineLookup(phase));
  const int32_t y = static_cast<int32_t>(baseY + slideY + 5.0f * SineLookup(phase));
  baseSprite.Draw(0, x, y, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  weekdaySprite.Draw(0, x + 120, y + 12, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  monthSprite.Draw(0, x + 36, y + 44, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  daySprite.Draw(0, x + 80, y + 112, 1.0f, 1.0f, 1.0f, 0.0f, 0);
}
