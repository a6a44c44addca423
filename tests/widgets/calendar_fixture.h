// A saved and loaded story with the calendar widgets' pictures in its data folder: solid
// squares of known colours under the names the widgets read, and the holiday table when a test
// writes one.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "adv/state_fixture.h"
#include "widgets/calendar/adv_calendar.h"
#include "widgets/calendar/date_display.h"
#include "widgets/calendar/month_calendar.h"

class CalendarFixture : public StateFixture {
 protected:
  static constexpr KitPixel kBase{200, 0, 0, 255};
  static constexpr KitPixel kMonth{0, 200, 0, 255};
  static constexpr KitPixel kDay{0, 0, 200, 255};
  static constexpr KitPixel kWeekday{200, 200, 0, 255};
  static constexpr KitPixel kHoliday{200, 0, 200, 255};
  static constexpr KitPixel kPage{0, 200, 200, 255};
  static constexpr KitPixel kCalendar{100, 100, 100, 255};

  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path parts = folder_ / "data/Parts/calendar";
    std::filesystem::create_directories(parts);
    WritePng((parts / "base.png").string(), 200, 176, kBase);
    // The month is April, the day the 7th, in the pictures' tests.
    WritePng((parts / "day_04.png").string(), 24, 24, kMonth);
    WritePng((parts / "day_07.png").string(), 24, 24, kDay);
    for (const char* name : {"nichi", "getsu", "ka", "sui", "moku", "kin", "do"}) {
      WritePng((parts / ("day_youbi_" + std::string(name) + ".png")).string(), 24, 24, kWeekday);
    }
    WritePng((parts / "day_youbi_syuku.png").string(), 24, 24, kHoliday);
    WritePng((parts / "calendar_4.png").string(), 100, 80, kPage);
    WritePng((parts / "calendar_today.png").string(), 10, 10, kHoliday);
    std::filesystem::create_directories(folder_ / "data/cal");
    WritePng((folder_ / "data/cal/desk.png").string(), 40, 30, kCalendar);
    WritePng((folder_ / "data/cal/noon.png").string(), 10, 10, kDay);
  }

  void WriteHolidays(const std::string& xml) {
    std::ofstream(folder_ / "data/Parts/calendar/holiday.xml") << xml;
  }
  // Runs the lines on a new host to their end.
  void Run(const std::string& lines) {
    MakeHost({{"a.txt", lines + "\nDONE = 1\nEND\n"}});
    Frames(1);
    ASSERT_EQ(Var("DONE"), 1.0);
  }
  template <typename T>
  int Count() {
    int count = 0;
    WalkTasks([&count](Task* task) { count += dynamic_cast<T*>(task) != nullptr; });
    return count;
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(screen_, x, y); }
};
