// Life bars through their statements: values summed in 64 bits and clamped, the fill drawn in
// proportion (none for a maximum of 0 or less), the change sound once per new value, sparkles
// that hold still under a system screen, and a load that brings the bars back counting from a
// new bar's 64, 0 and 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/task.h"
#include "script/interpreter_fixture.h"
#include "support/pixels.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/gauge_figures.h"
#include "widgets/gauges/life_bar.h"
#include "widgets/gauges/star_effect.h"

namespace {

class GaugesLifeBar : public Interpreter {
 protected:
  void Run(const std::string& lines) {
    Load(lines + "\nEND\n");
    Frame();
  }
  // The amount of the newest score popup; 0 without one.
  int64_t LastPopup() {
    int64_t amount = 0;
    WalkTasks([&](Task* task) {
      if (task->kind == kAddScoreKind) amount = static_cast<CAdvAddScore*>(task)->amount;
    });
    return amount;
  }
};

TEST_F(GaugesLifeBar, SumsPastThirtyTwoBitsClampAndShowTheirWholeAmount) {
  struct Case {
    const char* lines;
    int32_t value;
    int64_t popup;
  };
  const Case cases[] = {
      {"LIFEBAR_SET 3, 5\nLIFEBAR_ADD 3, -2147483647", 0, -2147483647},
      {"LIFEBAR_SET 3, 5\nLIFEBAR_SUB 3, -2147483647", 64, 2147483647},
      {"LIFEBAR_SETMAX 3, 9999\nLIFEBAR_SETDIRECT 3, 9999\nLIFEBAR_ADD 3, 2147483647", 9999,
       2147483647},
      {"LIFEBAR_SETDIRECT 3, -5\nLIFEBAR_SUB 3, 2147483647", 0, -2147483647},
      {"LIFEBAR_SETAUTO 3, 2147483647", 64, 64},
      {"LIFEBAR_SET 3, 10\nLIFEBAR_SETAUTO 3, -2147483648", 0, -10},
      {"LIFEBAR_SETMAX 3, 0\nLIFEBAR_ADD 3, 5", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    DeleteTasksOfKind(kAddScoreKind);
    Run(std::string("LIFEBAR_LOAD 3, \"bar.png\"\n") + c.lines);
    EXPECT_EQ(+Record().lifeBars[3].value, c.value);
    EXPECT_EQ(host_->lifeBars[3]->valueFigure.value, c.value);
    EXPECT_EQ(LastPopup(), c.popup);
  }
  // The smallest int, as LIFEBAR_ADD and LIFEBAR_SUB hand it on, negates without wrapping.
  Run("LIFEBAR_LOAD 3, \"bar.png\"\nLIFEBAR_SET 3, 5");
  host_->AddLifeBarValue(3, INT64_C(-2147483648));
  EXPECT_EQ(+Record().lifeBars[3].value, 0);
  EXPECT_EQ(LastPopup(), INT64_C(-2147483648));
  host_->AddLifeBarValue(3, INT64_C(2147483648));
  EXPECT_EQ(+Record().lifeBars[3].value, 64);
  EXPECT_EQ(LastPopup(), INT64_C(2147483648));
}

TEST_F(GaugesLifeBar, TheFillIsDrawnInProportionAndNotAtAllForAMaximumOfZeroOrLess) {
  constexpr KitPixel kFill{40, 200, 90, 255};
  std::filesystem::create_directories(folder_ / "data" / "Parts" / "lifebar");
  WritePng((folder_ / "data" / "Parts" / "lifebar" / "status_bar.png").string(), 100, 8, kFill);
  g_dataFolder = (folder_ / "data").string() + "/";
  struct Case {
    int32_t maximum, value, width;
  };
  const Case cases[] = {
      {100, 50, 50}, {64, 64, 100}, {3, 1, 33}, {100, -5, 0}, {0, 0, 0}, {-5, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maximum) + ", " + std::to_string(c.value));
    Run("LIFEBAR_LOAD 0, \"bar.png\"\nLIFEBAR_POSITION 0, 10, 20\nLIFEBAR_SETMAX 0, " +
        std::to_string(c.maximum) + "\nLIFEBAR_SETDIRECT 0, " + std::to_string(c.value) +
        "\nLIFEBAR_OPEN 0");
    Frames(90);
    CLifeBar* bar = host_->lifeBars[0];
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->slideX, 0);
    EXPECT_EQ(bar->FillWidth(), c.width);
    // The fill starts 22 dots right of the bar and 30 below it.
    const int y = 20 + 30 + 4;
    if (c.width > 0) {
      EXPECT_EQ(KitTestReadPixel(screen_, 10 + 22, y), kFill);
      EXPECT_EQ(KitTestReadPixel(screen_, 10 + 22 + c.width - 1, y), kFill);
    }
    EXPECT_NE(KitTestReadPixel(screen_, 10 + 22 + c.width, y), kFill);
  }
  g_dataFolder.clear();
}

TEST_F(GaugesLifeBar, TheSoundPlaysOncePerNewValueAndSparklesHoldStillUnderASystemScreen) {
  UseToneSounds({"Parts/lifebar/po.wav"});
  Run("LIFEBAR_LOAD 0, \"bar.png\"\nLIFEBAR_OPEN 0");
  Frames(10);
  KitTestResetCallLog();

  // The figure counts toward 60 for many frames; the sound marks the change once.
  Run("LIFEBAR_SET 0, 60");
  Frames(20);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  EXPECT_LT(ShownFigureValue(host_->lifeBars[0]->valueFigure), 60);
  EXPECT_GT(CountTasksOfKind(kStarEffectKind), 0);
  // A second change while it counts plays it again.
  Run("LIFEBAR_SET 0, 10");
  Frames(5);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 2);

  main_->systemScreenOpen = 1;
  const int32_t stars = CountTasksOfKind(kStarEffectKind);
  Frames(30);
  EXPECT_EQ(CountTasksOfKind(kStarEffectKind), stars);
  main_->systemScreenOpen = 0;

  // Settled, the sparkles die out; with the sound off a change is silent.
  Frames(200);
  EXPECT_EQ(ShownFigureValue(host_->lifeBars[0]->valueFigure), 10);
  EXPECT_EQ(CountTasksOfKind(kStarEffectKind), 0);
  Run("LIFEBAR_SOUNDMODE 0, 0\nLIFEBAR_SET 0, 30");
  Frames(5);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 2);
  EndToneSounds();
}

TEST_F(GaugesLifeBar, AfterALoadBarsCountFromANewBarsFiguresAndOneSavedSlidingOutStaysClosed) {
  Run("LIFEBAR_LOAD 2, \"bar2.png\"\nLIFEBAR_SETMAX 2, 300\nLIFEBAR_SETDIRECT 2, 120\n"
      "LIFEBAR_SETLEVEL 2, 7\nLIFEBAR_OPEN 2\n"
      "LIFEBAR_LOAD 5, \"bar5.png\"\nLIFEBAR_OPEN 5\nLIFEBAR_CLOSE 5");
  ASSERT_EQ(Record().lifeBars[5].hiding, 1);
  ASSERT_TRUE(host_->LoadGame(-1));

  CLifeBar* bar = host_->lifeBars[2];
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->record, &Record().lifeBars[2]);
  EXPECT_EQ(ShownFigureValue(bar->maximumFigure), 64);
  EXPECT_EQ(ShownFigureValue(bar->valueFigure), 0);
  EXPECT_EQ(ShownFigureValue(bar->levelFigure), 1);
  EXPECT_EQ(bar->slideX, 800);
  Frames(120);
  EXPECT_EQ(ShownFigureValue(bar->maximumFigure), 300);
  EXPECT_EQ(ShownFigureValue(bar->valueFigure), 120);
  EXPECT_EQ(ShownFigureValue(bar->levelFigure), 7);
  EXPECT_EQ(bar->slideX, 0);
  EXPECT_EQ(Record().lifeBars[2].opened, 1);

  ASSERT_NE(host_->lifeBars[5], nullptr);
  EXPECT_EQ(Record().lifeBars[5].present, 1);
  EXPECT_EQ(Record().lifeBars[5].opened, 0);
  EXPECT_EQ(Record().lifeBars[5].hiding, 0);
  // It opens again as any closed bar does.
  host_->ShowLifeBar(5);
  EXPECT_EQ(Record().lifeBars[5].opened, 1);
}

TEST_F(GaugesLifeBar, AHiddenBarLeavesTheScreenAndStaysLoaded) {
  Run("LIFEBAR_LOAD 1, \"bar.png\"\nLIFEBAR_OPEN 1");
  Frames(80);
  Run("LIFEBAR_CLOSE 1");
  EXPECT_EQ(Record().lifeBars[1].hiding, 1);
  // 10 dots grown by a tenth a frame (whole dots) pass the 320-dot screen in 42 frames.
  Frames(40);
  EXPECT_EQ(Record().lifeBars[1].opened, 1);
  Frames(10);
  EXPECT_EQ(Record().lifeBars[1].opened, 0);
  EXPECT_EQ(Record().lifeBars[1].present, 1);
  EXPECT_NE(host_->lifeBars[1], nullptr);
  // Loaded again, the old bar goes and its record starts over.
  Run("LIFEBAR_LOAD 1, \"other.png\"");
  EXPECT_EQ(CountTasksOfKind(56), 1);
  EXPECT_STREQ(Record().lifeBars[1].imageName, "other.png");
  EXPECT_EQ(Record().lifeBars[1].present, 1);
}

}  // namespace
