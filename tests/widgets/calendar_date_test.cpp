// The story's date and its panel: the day arithmetic, the weekday against a civil calendar,
// holidays by day of the year, the panel's life from the statements, and what it draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "calendar_fixture.h"
#include "widgets/calendar/calendar_dates.h"
#include "widgets/calendar/holiday_table.h"

namespace {

// Days since 1 January 1970 on the proleptic Gregorian calendar, by the era method.
int64_t CivilDays(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

int64_t CivilWeekday(int64_t y, int64_t m, int64_t d) {
  const int64_t days = CivilDays(y, m, d);
  return ((days + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
}

using CalendarDate = CalendarFixture;

TEST_F(CalendarDate, AddDaysRollsOnceOntoTheNextMonthsFirst) {
  MakeHost({{"a.txt", "END\n"}});
  struct Case {
    DateState before;  // day, weekday, year, month
    int32_t days;
    DateState after;
  };
  const Case cases[] = {
      {{28, 0, 2023, 2}, 1, {1, 3, 2023, 3}},
      {{28, 0, 2024, 2}, 1, {29, 4, 2024, 2}},
      {{29, 0, 2024, 2}, 1, {1, 5, 2024, 3}},
      {{31, 0, 2023, 12}, 1, {1, 1, 2024, 1}},
      // However far past the end, the date lands on the first.
      {{25, 0, 2024, 1}, 10, {1, 4, 2024, 2}},
      {{30, 0, 2024, 1}, 5, {1, 4, 2024, 2}},
      {{1, 0, 2024, 6}, INT32_MAX, {1, 1, 2024, 7}},
      // Backwards the day only drops: day 0 is the weekday of the day before the first.
      {{1, 0, 2024, 3}, -1, {0, 4, 2024, 3}},
      {{5, 0, 2024, 3}, -3, {2, 6, 2024, 3}},
      // Months without a length never roll; 0 counts from January, 13 from the year's end.
      {{31, 0, 2024, 0}, 1, {32, 4, 2024, 0}},
      {{1, 0, 2024, 13}, 30, {31, 5, 2024, 13}},
      {{INT32_MAX, 0, 2024, 0}, INT32_MAX, {INT32_MAX, 1, 2024, 0}},
  };
  for (const Case& c : cases) {
    // The record's types are packed: their fields are copied before they are printed.
    const int32_t year = c.before.year, month = c.before.month, day = c.before.day;
    SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day << " + " << c.days);
    Record().date = c.before;
    CDate* panel = new CDate();
    ASSERT_NE(panel, nullptr);
    panel->AddDays(c.days);
    delete panel;
    const DateState date = Record().date;
    EXPECT_EQ(+date.year, +c.after.year);
    EXPECT_EQ(+date.month, +c.after.month);
    EXPECT_EQ(+date.day, +c.after.day);
    EXPECT_EQ(+date.weekday, +c.after.weekday);
  }
}

TEST_F(CalendarDate, WeekdaysMatchTheCivilCalendar) {
  for (int64_t year : {-401, -1, 0, 1, 4, 100, 1600, 1700, 1899, 1900, 2000, 2023, 2024, 2100,
                       2400, 9999}) {
    for (int64_t month = 1; month <= 12; ++month) {
      for (int64_t day = 1; day <= MonthLength(year, month); ++day) {
        ASSERT_EQ(WeekdayOfDate(year, month, day), CivilWeekday(year, month, day))
            << year << "-" << month << "-" << day;
      }
    }
    EXPECT_EQ(DaysBeforeMonth(year, 13), CivilDays(year + 1, 1, 1) - CivilDays(year, 1, 1));
  }
  // Every day over four centuries, through each leap-year rule.
  for (int64_t year = 1800; year < 2200; ++year) {
    for (int64_t month = 1; month <= 12; ++month) {
      const int32_t length = MonthLength(year, month);
      ASSERT_EQ(length, CivilDays(year + month / 12, month % 12 + 1, 1) - CivilDays(year, month, 1));
      for (int64_t day = 1; day <= length; ++day) {
        ASSERT_EQ(WeekdayOfDate(year, month, day), CivilWeekday(year, month, day))
            << year << "-" << month << "-" << day;
      }
    }
  }
}

TEST_F(CalendarDate, HolidaysAreMarkedByDayOfTheYear) {
  WriteHolidays(
      "<holidays><holiday month=\"12\" day=\"31\"/><holiday month=\"2\" day=\"29\"/>"
      "<holiday year=\"2024\" month=\"4\" day=\"7\"/><holiday month=\"4\" day=\"31\"/>"
      "</holidays>");
  struct Case {
    DateState date;
    bool holiday;
  };
  const Case cases[] = {
      {{31, 0, 2024, 12}, true},  // the 366th day of a leap year
      {{31, 0, 2023, 12}, true},
      {{29, 0, 2024, 2}, true},
      {{1, 0, 2023, 3}, false},   // the 60th day, which is 29 February in a leap year
      {{7, 0, 2024, 4}, true},
      {{7, 0, 2025, 4}, false},   // that year only
      {{1, 0, 2024, 5}, false},   // not 31 April
      {{1, 0, 2024, 0}, false},
      {{1, 0, 2024, 13}, false},
  };
  MakeHost({{"a.txt", "END\n"}});
  for (const Case& c : cases) {
    const int32_t year = c.date.year, month = c.date.month, day = c.date.day;
    SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day);
    Record().date = c.date;
    CDate* panel = new CDate();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->weekdaySprite.sources[0], nullptr);
    EXPECT_EQ(panel->weekdaySprite.sources[0]->name.find("day_youbi_syuku") != std::string::npos,
              c.holiday);
    delete panel;
  }
  EXPECT_TRUE(Logged("holidays name no day of their month"));
}

TEST_F(CalendarDate, TheHolidayTableIsBoundedAndMayBeMissing) {
  MakeHost({{"a.txt", "DATE_SET 2024, 1, 1\nDATE_OPEN\nDONE = 1\nEND\n"}});
  Frames(1);
  ASSERT_NE(host_->date, nullptr);
  EXPECT_TRUE(host_->date->holidays.holidays.empty());
  EXPECT_TRUE(Logged("holiday.xml 読み込みに失敗しました"));
  EXPECT_EQ(+Record().date.weekday, 1);

  HolidayTable table;
  std::string many = "<holidays>";
  for (size_t i = 0; i < kMaxHolidays + 5; ++i) many += "<holiday month=\"1\" day=\"2\"/>";
  many += "</holidays>";
  EXPECT_TRUE(table.Parse(many.data(), many.size(), "many"));
  EXPECT_EQ(table.holidays.size(), kMaxHolidays);
  EXPECT_TRUE(Logged("5 holidays past the first 1024 are left out"));
  for (const std::string broken : {"<holidays><holiday month=\"1\"", "<days/>", ""}) {
    EXPECT_FALSE(table.Parse(broken.data(), broken.size(), "broken"));
    EXPECT_TRUE(table.holidays.empty());
  }
}

TEST_F(CalendarDate, APanelNeverShownIsDeletedWhenClosed) {
  Run("DATE_SET 2024, 4, 7\nDATE_ADD 1\nDATE_CLOSE\nDATE_ADD 1\nDATE_CLOSE");
  Frames(2);
  EXPECT_EQ(Count<CDate>(), 0);
  EXPECT_EQ(host_->date, nullptr);
  EXPECT_EQ(+Record().date.day, 9);
}

TEST_F(CalendarDate, ThePanelSlidesInAndOutAndHoldsUnderASystemScreen) {
  Run("DATE_SET 2024, 4, 7\nDATE_OPEN");
  CDate* panel = host_->date;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->state, 1);
  EXPECT_TRUE(panel->visible);
  // Sliding in: the panel comes from above the corner and settles.
  EXPECT_LT(panel->slideX, 0.0f);
  main_->systemScreenOpen = 1;
  const int32_t frame = panel->animationFrame;
  Frames(5);
  EXPECT_EQ(panel->animationFrame, frame);
  main_->systemScreenOpen = 0;
  Frames(100);
  EXPECT_EQ(panel->animationFrame, 100);
  EXPECT_EQ(panel->slideX, 0.0f);
  EXPECT_EQ(panel->slideY, 0.0f);

  // Closed and opened again at once: the old panel slides out while a new one slides in.
  host_->CloseDate();
  host_->OpenDate();
  EXPECT_NE(host_->date, panel);
  EXPECT_EQ(panel->state, 2);
  Frames(99);
  EXPECT_EQ(Count<CDate>(), 2);
  Frames(1);
  EXPECT_EQ(Count<CDate>(), 1);
}

TEST_F(CalendarDate, TheOpenPanelDrawsBaseNumbersAndWeekday) {
  // 7 April 2024 is a Sunday.
  Run("DATE_SET 2024, 4, 7\nDATE_OPEN");
  Frames(101);
  // Points each picture covers however the panel circles (5 dots each way about (16, 16)).
  EXPECT_EQ(At(60, 150), kBase);
  EXPECT_EQ(At(60, 70), kMonth);
  EXPECT_EQ(At(105, 140), kDay);
  EXPECT_EQ(At(145, 40), kWeekday);

  // The next day is a holiday; the panel before it has slid out by then.
  WriteHolidays("<holidays><holiday month=\"4\" day=\"8\"/></holidays>");
  host_->CloseDate();
  host_->AddDateDays(1);
  host_->OpenDate();
  Frames(101);
  EXPECT_EQ(Count<CDate>(), 1);
  EXPECT_EQ(At(145, 40), kHoliday);
  EXPECT_EQ(+Record().date.weekday, 1);
}

}  // namespace
