// The calendar, date and schedule statements the executor runs itself, on the real adventure
// host: the saved date and its variables, the calendar widgets in their slots, and the schedule
// planner the thread waits on.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interpreter_fixture.h"
#include "settings/global_config.h"
#include "widgets/calendar/adv_calendar.h"
#include "widgets/calendar/calendar_dates.h"
#include "widgets/calendar/date_display.h"
#include "widgets/calendar/month_calendar.h"
#include "widgets/shop/schedule_planner.h"

namespace {

class LegacyCalendarStatements : public Interpreter {
 protected:
  // Runs the lines; N is 1 when the statement after them ran.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  void SetDate(int32_t year, int32_t month, int32_t day, int32_t weekday) {
    Record().date = DateState{day, weekday, year, month};
  }
  CAdvCalendar* Calendar() { return static_cast<CAdvCalendar*>(host_->taskSlots[kCalendarSlot]); }
};

TEST_F(LegacyCalendarStatements, DateStatementsKeepTheSavedDateAndItsVariables) {
  struct Case {
    std::array<int32_t, 4> before;  // year, month, day, weekday
    const char* line;
    std::array<int32_t, 4> after;
  };
  const Case cases[] = {
      // Stored as given, the weekday left as it was.
      {{2000, 1, 1, 5}, "DATE_SET 2024, 2, 30", {2024, 2, 30, 5}},
      {{2023, 12, 31, 0}, "DATE_ADD 1", {2024, 1, 1, 1}},
      // No roll back below the first: day 0 of March is the weekday of the day before.
      {{2024, 3, 1, 5}, "DATE_ADD -1", {2024, 3, 0, 4}},
      {{2023, 3, 1, 3}, "DATE_ADD -1", {2023, 3, 0, 2}},
      // Past the month's end the date rolls once, onto the next month's first.
      {{2024, 1, 31, 3}, "DATE_ADD 30", {2024, 2, 1, 4}},
      {{2024, 2, 30, 5}, "DATE_ADD 3", {2024, 3, 1, 5}},
      {{2024, 6, 1, 6}, "DATE_ADD 2147483647", {2024, 7, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetDate(c.before[0], c.before[1], c.before[2], c.before[3]);
    Run(c.line);
    const DateState date = Record().date;
    EXPECT_EQ(+date.year, c.after[0]);
    EXPECT_EQ(+date.month, c.after[1]);
    EXPECT_EQ(+date.day, c.after[2]);
    EXPECT_EQ(+date.weekday, c.after[3]);
    EXPECT_EQ(Var("_YEAR"), c.after[0]);
    EXPECT_EQ(Var("_MONTH"), c.after[1]);
    EXPECT_EQ(Var("_DAY"), c.after[2]);
    EXPECT_EQ(Var("_WEEK"), c.after[3]);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Log().find("がありません"), std::string::npos) << Log();
  }
}

TEST_F(LegacyCalendarStatements, DateDisplayTitlesTheSceneAndTheSavedSlotWithTheDay) {
  Run("DATE_SET 2024, 4, 3\nDATE_OPEN");
  ASSERT_NE(host_->date, nullptr);
  EXPECT_EQ(g_gameData->sceneTitle, "4月3日");
  EXPECT_EQ(g_gameData->scriptSaveData.saveTitle, "4月3日") << "a slot saved now shows the day";
  EXPECT_EQ(Record().byte11068, 1);
  CDate* shown = host_->date;
  Run("DATE_OPEN");
  EXPECT_EQ(host_->date, shown);

  Run("DATE_CLOSE");
  EXPECT_EQ(host_->date, nullptr);
  EXPECT_EQ(g_gameData->sceneTitle, "");
  EXPECT_EQ(g_gameData->scriptSaveData.saveTitle, "");
  EXPECT_EQ(Record().byte11068, 0);
  EXPECT_EQ(Var("N"), 1.0);

  Run("DATE_SET 2024 4, 3");
  EXPECT_NE(Log().find("','がありません"), std::string::npos) << Log();
}

TEST_F(LegacyCalendarStatements, CalendarPicturesLiveInTheirSlotAndTheRecord) {
  Run("CALENDAR \"cal.png\", 10, 20\nCALENDARTIME \"noon.png\", 3, 4");
  ASSERT_NE(Calendar(), nullptr);
  EXPECT_EQ(Calendar()->image, "cal.png");
  EXPECT_EQ(Calendar()->x, 10.0f);
  EXPECT_EQ(Calendar()->y, 20.0f);
  EXPECT_EQ(Calendar()->timeImage, "noon.png");
  EXPECT_EQ(Calendar()->timeX, 3);
  EXPECT_STREQ(Record().calendarImage, "cal.png");
  EXPECT_EQ(int32_t{Record().calendarValues[1]}, 20);
  EXPECT_STREQ(Record().calendarTimeImage, "noon.png");
  EXPECT_EQ(int32_t{Record().calendarTimeValues[0]}, 3);
  EXPECT_EQ(Var("N"), 1.0);

  Run("CALENDARHIDE");
  EXPECT_EQ(Calendar()->state, 3);
  Run("CALENDARSHOW");
  EXPECT_EQ(Calendar()->state, 0);

  // An empty time picture takes only the time picture away, on screen and in the record.
  Run("CALENDARTIME \"\", 0, 0");
  ASSERT_NE(Calendar(), nullptr);
  EXPECT_EQ(Calendar()->timeImage, "");
  EXPECT_STREQ(Record().calendarTimeImage, "");
  EXPECT_STREQ(Record().calendarImage, "cal.png");
  // Without a calendar a time picture changes nothing, the record included.
  Run("CALENDAR \"\", 0, 0\nCALENDARTIME \"dusk.png\", 7, 8\nCALENDARSHOW\nCALENDARHIDE");
  EXPECT_EQ(Calendar(), nullptr);
  EXPECT_STREQ(Record().calendarImage, "");
  EXPECT_STREQ(Record().calendarTimeImage, "");
  EXPECT_EQ(int32_t{Record().calendarTimeValues[0]}, 0);
  // A first argument that is no string changes nothing; the line is stepped over.
  Run("CALENDAR 5, 6, 7");
  EXPECT_EQ(Calendar(), nullptr);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log().find("がありません"), std::string::npos) << Log();
}

TEST_F(LegacyCalendarStatements, MonthCalendarMarksTodaysCell) {
  struct Case {
    const char* date;
    int32_t stampX, stampY;
  };
  const Case cases[] = {
      {"DATE_SET 2024, 4, 3", 528, 246},    // 1 April 2024 was a Monday
      {"DATE_SET 2024, 3, 31", 231, 571},   // 1 March a Friday: the 31st opens row six
      {"DATE_SET 2023, 10, 1", 231, 246},   // a Sunday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    Run(std::string(c.date) + "\nCALENDAR_OPEN");
    auto* calendar = static_cast<CCalender2*>(host_->taskSlots[kMonthCalendarSlot]);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->stampX, c.stampX);
    EXPECT_EQ(calendar->stampY, c.stampY);
    EXPECT_TRUE(calendar->visible);
  }
  Run("CALENDAR_SET 1, 2, 3\nCALENDAR_CLOSE");
  EXPECT_EQ(host_->taskSlots[kMonthCalendarSlot], nullptr);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(WeekdayOfDate(2000, 1, 1), 6);
  EXPECT_EQ(WeekdayOfDate(1900, 3, 1), 4);
}

TEST_F(LegacyCalendarStatements, ScheduleHoldsTheThreadUntilThePlanIsFinished) {
  g_globalConfig->ContinueSkipmodeAfterChoice = 1;
  host_->skipMode = 1;
  Run("SCHEDULE 1, 2, 3, 4, 5");
  ASSERT_NE(host_->schedule, nullptr);
  EXPECT_EQ(host_->schedule->offered, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(host_->skipMode, 0);
  EXPECT_EQ(host_->scriptActive, 0);
  Frames(3);
  EXPECT_EQ(Var("N"), 0.0);

  // The plan as the player left it, confirmed; the planner is done once it has slid away.
  const int32_t plan[5] = {50, 40, 30, 20, 10};
  for (int i = 0; i < 5; ++i) Record().scheduleCommands[i] = plan[i];
  host_->schedule->Confirm();
  // The planner's pictures and sounds are not in this data folder; nothing else may be logged.
  g_pendingLogText.clear();
  Frames(CSchedule::kCloseFrames + 2);
  EXPECT_EQ(host_->schedule, nullptr);
  EXPECT_EQ(host_->scriptActive, 1);
  EXPECT_EQ(Var("_SCHEDULE_COMMAND(0)"), 50.0);
  EXPECT_EQ(Var("_SCHEDULE_COMMAND(4)"), 10.0);
  EXPECT_EQ(host_->skipMode, 1);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyCalendarStatements, ScheduleWaitWithoutAPlannerEndsAtOnce) {
  Record().scheduleCommands[2] = 7;
  Run("SCHEDULE2");
  EXPECT_EQ(Var("_SCHEDULE_COMMAND(2)"), 7.0);
  EXPECT_EQ(Var("N"), 1.0);

  // A second SCHEDULE while one is open waits for that one instead of opening another.
  Run("SCHEDULE 1, 2, 3, 4, 5");
  CSchedule* first = host_->schedule;
  host_->scriptActive = 1;
  Run("SCHEDULE 9, 9, 9, 9, 9");
  EXPECT_EQ(host_->schedule, first);
  EXPECT_EQ(Var("N"), 0.0);
  first->Confirm();
  g_pendingLogText.clear();
  Frames(CSchedule::kCloseFrames + 2);
  EXPECT_EQ(host_->schedule, nullptr);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

}  // namespace
