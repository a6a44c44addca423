// The otokogi meter on the adventure host: its level held to 0..2 before it is compared, the
// level's animation, its slides with the screen shake, and the state a load gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "display/screen_host.h"
#include "gauge_widget_fixture.h"
#include "settings/save/game_save_record.h"
#include "support/pixels.h"

namespace {

using Meter = GaugeWidgets;

TEST_F(Meter, ALevelPastTheEndsIsHeldBeforeItIsCompared) {
  struct Case {
    const char* first;
    const char* second;
    float level;
  };
  const Case cases[] = {
      {"OTOKOGILEVEL 300", "OTOKOGILEVEL 300", 2.0f},
      {"OTOKOGILEVEL 300", "OTOKOGILEVEL 250", 2.0f},
      {"OTOKOGILEVEL 50", "OTOKOGILEVEL 50", 0.5f},
      {"OTOKOGILEVEL 30", "OTOKOGILEVEL -20", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ", " + c.second);
    ClearGauges();
    Run(c.first);
    CAdvOtokogiMeter* meter = host_->otokogiMeter;
    ASSERT_NE(meter, nullptr);
    Frames(10);
    const int32_t timer = meter->levelTimer;
    const int32_t played = SoundsPlayed();
    Run(c.second);
    if (std::string(c.first) == "OTOKOGILEVEL 30") {
      // A real change down: the animation starts again with the down sound.
      EXPECT_GT(meter->levelTimer, timer);
      EXPECT_GT(SoundsPlayed(), played);
    } else {
      // No change: the animation runs on and nothing is played.
      EXPECT_EQ(meter->levelTimer, timer - 1);
      EXPECT_EQ(SoundsPlayed(), played);
    }
    EXPECT_EQ(meter->level, c.level);
    EXPECT_EQ(OtokogiMeterLevel(Record()), c.level);
  }
  // Below the bottom from empty is no change at all.
  ClearGauges();
  Run("OTOKOGIOPEN\nOTOKOGILEVEL -20");
  ASSERT_NE(host_->otokogiMeter, nullptr);
  EXPECT_EQ(host_->otokogiMeter->levelTimer, 0);
  EXPECT_EQ(host_->otokogiMeter->level, 0.0f);
}

TEST_F(Meter, ALevelFillsFastFirstAndArrivesAfter240Frames) {
  Run("OTOKOGILEVEL 100");
  CAdvOtokogiMeter* meter = host_->otokogiMeter;
  ASSERT_NE(meter, nullptr);
  float last = meter->ShownLevel();
  while (meter->levelTimer > 120) {
    Frame();
    ASSERT_GE(meter->ShownLevel(), last);
    last = meter->ShownLevel();
  }
  // Half the time, three quarters of the way: (481 - 120) x 120 / 2 of 28920.
  EXPECT_NEAR(meter->ShownLevel(), 21660.0f / 28920.0f, 1e-6f);
  Frames(120);
  EXPECT_EQ(meter->levelTimer, 0);
  EXPECT_EQ(meter->ShownLevel(), 1.0f);
}

TEST_F(Meter, ItAppearsWithAShakeHidesWithTheWindowAndClosesForGood) {
  Run("OTOKOGIOPEN");
  CAdvOtokogiMeter* meter = host_->otokogiMeter;
  ASSERT_NE(meter, nullptr);
  Frame();
  ASSERT_NE(g_screenHost.quakeFrames, nullptr);
  EXPECT_GT(*g_screenHost.quakeFrames, 50);
  EXPECT_EQ(*g_screenHost.quakeAmplitude, 8);
  Frames(120);
  EXPECT_EQ(meter->state, CAdvOtokogiMeter::kShown);

  host_->HideOtokogiMeter();
  EXPECT_EQ(meter->state, CAdvOtokogiMeter::kHiding);
  Frames(40);
  EXPECT_EQ(meter->motionTimer, 29);
  const int32_t quake = *g_screenHost.quakeFrames;
  host_->ShowOtokogiMeter();
  EXPECT_EQ(meter->state, CAdvOtokogiMeter::kShowingAgain);
  Frames(30);
  EXPECT_EQ(meter->state, CAdvOtokogiMeter::kShown);
  EXPECT_LE(*g_screenHost.quakeFrames, quake);  // no new shake

  Run("OTOKOGICLOSE");
  EXPECT_EQ(host_->otokogiMeter, nullptr);
  Frames(118);
  EXPECT_EQ(CountTasksOfKind(57), 1);
  Frames(3);
  EXPECT_EQ(CountTasksOfKind(57), 0);
}

// The slides and the sparkles span the meter's size: a picture's own, a skeleton's twice the size
// its file gives.
TEST_F(Meter, ASkeletonMeterCountsTwiceTheSizeItsFileGives) {
  WriteData("meter.atlas",
            "\nmeter.png\nsize: 2,2\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
            "dot\n  xy: 0, 0\n  size: 2, 2\n");
  WritePng((folder_ / "data/meter.png").string(), 2, 2, KitPixel{255, 255, 255, 255});
  WritePng((folder_ / "data/plain.png").string(), 30, 50, KitPixel{255, 255, 255, 255});
  struct Case {
    const char* file;
    const char* size;  // of the skeleton file
    int32_t width, height;
  };
  const Case cases[] = {
      {"meter.atlas", R"("width":100,"height":60)", 200, 120},
      {"meter.atlas", "", 1, 1},
      {"plain.png", "", 30, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.size);
    WriteData("meter.json",
              std::string(R"({"skeleton":{"spine":"3.8.99")") + (*c.size ? "," : "") + c.size +
                  R"(},"bones":[{"name":"root"}],"slots":[],)"
                  R"("skins":[{"name":"default","attachments":{}}],"animations":{}})");
    WriteData("system.xml", std::string("<otokogi><base file=\"") + c.file +
                                "\" x=\"40\" y=\"30\"/></otokogi>\n");
    ClearGauges();
    Run("OTOKOGIOPEN");
    CAdvOtokogiMeter* meter = host_->otokogiMeter;
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->SpriteWidth(), c.width);
    EXPECT_EQ(meter->SpriteHeight(), c.height);
  }
}

// On a screen tall enough for the second unit at its lowest.
class MeterOnALargerScreen : public Meter {
 protected:
  MeterOnALargerScreen() {
    width_ = 640;
    height_ = 480;
  }
};

// Past the first unit the second one's picture (4 x 4 times its size) rises above the gauge by
// 100 dots per unit; up to 1 it is not drawn.
TEST_F(MeterOnALargerScreen, TheSecondUnitRisesAboveTheGaugeWithTheLevel) {
  const KitPixel red{255, 0, 0, 255};
  std::filesystem::create_directories(folder_ / "kuv" / "materials");
  WritePng((folder_ / "kuv" / "materials" / "otokogi2.png").string(), 2, 2, red);
  // The engine's pictures lie in the game folder, the working folder of a game.
  struct InFolder {
    explicit InFolder(const std::filesystem::path& folder) {
      std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before); }
    std::filesystem::path before = std::filesystem::current_path();
  } inGame(folder_);
  struct Case {
    const char* line;
    int overlayTop;  // below drawY; 0 for none
  };
  const Case cases[] = {
      {"OTOKOGILEVEL 100", 0},
      {"OTOKOGILEVEL 101", 219},
      {"OTOKOGILEVEL 150", 170},
      {"OTOKOGILEVEL 200", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClearGauges();
    Run(c.line);
    Frames(250);  // appeared, and the level has arrived
    const CAdvOtokogiMeter* meter = host_->otokogiMeter;
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(meter->levelTimer, 0);
    const int x = static_cast<int>(meter->drawX) + 153;
    const int y = static_cast<int>(meter->drawY);
    // The 8 x 8 picture from overlayTop down; the spot where a full second unit stands.
    if (c.overlayTop > 0) {
      EXPECT_EQ(KitTestReadPixel(screen_, x, y + c.overlayTop + 4), red);
    }
    if (c.overlayTop != 120) {
      EXPECT_NE(KitTestReadPixel(screen_, x, y + 124), red);
    }
  }
}

TEST_F(Meter, EveryStateComesBackFromTheRecord) {
  // A meter saved shown, appearing, hiding or in between comes back appearing, at its level
  // and without animation or sound; saved closing (or without one) it does not come back.
  for (int32_t saved : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(saved);
    ClearGauges();
    Record().value894332 = saved;
    SetOtokogiMeterLevel(Record(), 1.5f);
    const int32_t played = SoundsPlayed();
    host_->RestoreWidgets();
    CAdvOtokogiMeter* meter = host_->otokogiMeter;
    if (saved == 2) {
      EXPECT_EQ(meter, nullptr);
      continue;
    }
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->state, CAdvOtokogiMeter::kAppearing);
    EXPECT_EQ(meter->level, 1.5f);
    EXPECT_EQ(meter->ShownLevel(), 1.5f);
    EXPECT_EQ(meter->levelTimer, 0);
    EXPECT_EQ(SoundsPlayed(), played);
    // Saved again as it is.
    host_->StoreStateToSaveData();
    EXPECT_EQ(+Record().value894332, CAdvOtokogiMeter::kAppearing);
    EXPECT_EQ(OtokogiMeterLevel(Record()), 1.5f);
  }
  // A level that is not a number comes back empty.
  ClearGauges();
  Record().value894332 = 1;
  SetOtokogiMeterLevel(Record(), std::numeric_limits<float>::quiet_NaN());
  host_->RestoreWidgets();
  ASSERT_NE(host_->otokogiMeter, nullptr);
  EXPECT_EQ(host_->otokogiMeter->level, 0.0f);
}

}  // namespace
