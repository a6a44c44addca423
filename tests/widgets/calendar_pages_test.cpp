// The month page and the sprite calendar: how they come and go, what they draw, what a reset
// leaves of them, and what a save brings back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calendar_fixture.h"

namespace {

using CalendarPages = CalendarFixture;

TEST_F(CalendarPages, MonthPagesRiseCloseAndAreAllDeletedByAReset) {
  Run("DATE_SET 2024, 4, 7\nCALENDAR_OPEN\nCALENDAR_OPEN");
  // A second open keeps the first page on screen; the slot holds the newer.
  EXPECT_EQ(Count<CCalender2>(), 2);
  auto* newer = static_cast<CCalender2*>(host_->taskSlots[kMonthCalendarSlot]);
  ASSERT_NE(newer, nullptr);
  EXPECT_GT(newer->slideY, kHeight * 9 / 10);
  Frames(80);
  EXPECT_EQ(newer->slideY, 0);
  EXPECT_EQ(newer->alpha, 255.0f);
  EXPECT_EQ(newer->stampScale, 100.0f);
  // The 100 x 80 page centred on the 320 x 240 screen.
  EXPECT_EQ(newer->x, 110);
  EXPECT_EQ(newer->y, 80);
  EXPECT_EQ(At(160, 120), kPage);

  host_->CloseMonthCalendar();
  EXPECT_EQ(host_->taskSlots[kMonthCalendarSlot], nullptr);
  Frames(80);
  EXPECT_EQ(Count<CCalender2>(), 1);

  // The page no slot holds any more goes with the reset too.
  host_->OpenMonthCalendar();
  EXPECT_EQ(Count<CCalender2>(), 2);
  host_->Reset();
  EXPECT_EQ(Count<CCalender2>(), 0);
  EXPECT_EQ(host_->taskSlots[kMonthCalendarSlot], nullptr);
}

TEST_F(CalendarPages, MonthsOutsideTheYearStillMakeAPage) {
  struct Case {
    const char* date;
    int32_t stampX, stampY;
  };
  const Case cases[] = {
      {"DATE_SET 2024, 0, 1", 330, 246},    // counted as January: 1 January 2024, a Monday
      {"DATE_SET 2024, 13, 1", 528, 246},   // past December: 1 January 2025, a Wednesday
      {"DATE_SET 2023, 10, 0", 825, 181},   // the day before a Sunday first sits above row one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    Run(std::string(c.date) + "\nDATE_OPEN\nCALENDAR_OPEN");
    Frames(90);
    auto* page = static_cast<CCalender2*>(host_->taskSlots[kMonthCalendarSlot]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->stampX, c.stampX);
    EXPECT_EQ(page->stampY, c.stampY);
    ASSERT_NE(host_->date, nullptr);
  }
  EXPECT_TRUE(Logged("calendar_0.pngが見つかりません"));
  EXPECT_TRUE(Logged("calendar_13.pngが見つかりません"));
  EXPECT_TRUE(Logged("day_00.pngが見つかりません"));
}

TEST_F(CalendarPages, TheSpriteCalendarDropsInHidesAndCloses) {
  Run("CALENDAR \"cal\\desk.png\", 150, 100\nCALENDARTIME \"cal\\noon.png\", -20, 0");
  CAdvCalendar* calendar = host_->AdvCalendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->width, 40);
  EXPECT_EQ(calendar->height, 30);
  Frames(60);
  EXPECT_EQ(calendar->state, CAdvCalendar::kShown);
  EXPECT_EQ(calendar->slideY, 0.0f);
  // The centre stays covered however the picture swings.
  EXPECT_EQ(At(170, 115), kCalendar);
  EXPECT_EQ(At(135, 105), kDay);

  host_->HideAdvCalendar();
  Frames(60);
  EXPECT_EQ(calendar->state, CAdvCalendar::kHidden);
  EXPECT_NE(At(170, 115), kCalendar);
  host_->ShowAdvCalendar();
  EXPECT_EQ(calendar->state, CAdvCalendar::kShowing);
  host_->HideAdvCalendar();
  // A calendar on its way out goes at once when closed.
  host_->CloseAdvCalendar();
  EXPECT_EQ(Count<CAdvCalendar>(), 0);

  // A new picture while one is shown: the old one rises out while the new one drops in.
  host_->OpenAdvCalendar(150, 100, "cal\\desk.png");
  Frames(60);
  host_->CloseAdvCalendar();
  host_->OpenAdvCalendar(10, 10, "cal\\desk.png");
  EXPECT_EQ(Count<CAdvCalendar>(), 2);
  Frames(60);
  EXPECT_EQ(Count<CAdvCalendar>(), 1);
}

TEST_F(CalendarPages, ALoadBringsTheDateAndTheCalendarBackButNoMonthPage) {
  const char* story =
      "DATE_SET 2024, 4, 7\nDATE_OPEN\nCALENDAR \"cal\\desk.png\", 250, 180\n"
      "CALENDARTIME \"cal\\noon.png\", 5, 6\nCALENDARHIDE\nCALENDAR_OPEN\nCALENDAR_OPEN\n"
      "DONE = 1\nEND\n";
  MakeHost({{"a.txt", story}});
  Frames(3);
  ASSERT_EQ(Var("DONE"), 1.0);
  ASSERT_TRUE(host_->SaveGame(1));
  // The load in the same run resets the host first: no page of before stays.
  ASSERT_TRUE(host_->LoadGame(1));
  EXPECT_EQ(Count<CCalender2>(), 0);
  EXPECT_EQ(Count<CDate>(), 1);
  EXPECT_EQ(Count<CAdvCalendar>(), 1);

  Restart();
  MakeHost({{"a.txt", story}});
  ASSERT_TRUE(host_->LoadGame(1));
  ASSERT_NE(host_->date, nullptr);
  EXPECT_EQ(host_->date->state, 1);
  EXPECT_TRUE(host_->date->visible);
  EXPECT_EQ(+Record().date.day, 7);
  CAdvCalendar* calendar = host_->AdvCalendar();
  ASSERT_NE(calendar, nullptr);
  // Hiding is not kept: the calendar drops in again, with its time picture.
  EXPECT_EQ(calendar->state, CAdvCalendar::kShowing);
  EXPECT_EQ(calendar->image, "cal\\desk.png");
  EXPECT_EQ(calendar->timeImage, "cal\\noon.png");
  EXPECT_EQ(calendar->timeX, 5);
  EXPECT_EQ(calendar->timeY, 6);
  EXPECT_EQ(Count<CCalender2>(), 0);
  // The story would run its lines again from the saved point; only the widgets move here.
  host_->DeleteThreads();
  Frames(101);
  EXPECT_EQ(calendar->state, CAdvCalendar::kShown);
  EXPECT_EQ(At(60, 150), kBase);
  EXPECT_EQ(At(270, 195), kCalendar);
}

TEST_F(CalendarPages, LongPictureNamesAreCutAtAWholeCharacter) {
  std::string name = "a";
  for (int i = 0; i < 100; ++i) name += "あ";
  Run("CALENDAR \"" + name + "\", 1, 2\nCALENDARTIME \"" + name + "\", 3, 4");
  for (const char* field : {Record().calendarImage, Record().calendarTimeImage}) {
    EXPECT_EQ(std::strlen(field), 253u);
    EXPECT_EQ(std::string(field), name.substr(0, 253));
  }
  EXPECT_TRUE(Logged("is cut to 253 bytes"));
}

}  // namespace
