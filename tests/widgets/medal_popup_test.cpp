// The medal-get popup and its sparkles: the first award drops the medal in with its name, a
// jingle and sparkles that all end; an award already got, or a medal not in the table, shows,
// plays and marks nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gauge_widget_fixture.h"
#include "settings/global_flag.h"
#include "widgets/popups/get_medal.h"
#include "widgets/popups/small_flash_effect.h"
#include "widgets/popups/star_effect2.h"

namespace {

class MedalPopup : public GaugeWidgets {
 protected:
  void SetUp() override {
    GaugeWidgets::SetUp();
    host_->medals[3].present = 1;
    host_->medals[3].file = "medal\\m03.png";
    host_->medals[3].title = "一番星";
  }
  CGlobalFlag& Flags() { return main_->globalFlag; }
  static CGetMedal* Popup() {
    CGetMedal* found = nullptr;
    WalkTasks([&](Task* task) {
      if (auto* popup = dynamic_cast<CGetMedal*>(task)) found = popup;
    });
    return found;
  }
};

TEST_F(MedalPopup, TheFirstAwardDropsInWithItsNameAndEverythingEnds) {
  const int32_t played = SoundsPlayed();
  Run("MEDAL 3");
  CGetMedal* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->shown);
  EXPECT_EQ(popup->nameText.text, "「一番星」を手に入れました");
  EXPECT_EQ(Flags().medals[3].have, 2);
  EXPECT_EQ(SoundsPlayed(), played + 1);

  Frames(150);
  // It fell about 160 dots and spins no more.
  EXPECT_NEAR(popup->y, -100.0f + 160.0f, 8.0f);
  EXPECT_GT(Count<CStarEffect2>(), 0);
  // Held until frame 240, then 20 frames of fading.
  Frames(100);
  ASSERT_EQ(Popup(), popup);
  Frames(15);
  EXPECT_EQ(Popup(), nullptr);
  Frames(30);
  EXPECT_EQ(Count<CStarEffect2>(), 0);
  EXPECT_EQ(CountTasksOfKind(kGetMedalKind), 0);
}

TEST_F(MedalPopup, AMedalAlreadyGotOrNotInTheTableShowsAndPlaysNothing) {
  Run("MEDAL 3");
  Frames(300);
  ASSERT_EQ(Popup(), nullptr);
  Flags().medals[4].have = 1;  // got another way
  host_->medals[4].present = 1;
  for (const char* line : {"MEDAL 3", "MEDAL 4"}) {
    SCOPED_TRACE(line);
    const int32_t played = SoundsPlayed();
    Run(line);
    Frame();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Count<CStarEffect2>(), 0);
    EXPECT_EQ(SoundsPlayed(), played);
  }
  EXPECT_EQ(Flags().medals[3].have, 2);
  EXPECT_EQ(Flags().medals[4].have, 1);

  Run("MEDAL 5");
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Flags().medals.count(5), 0u);
}

TEST_F(MedalPopup, TheCoinSpinsSlowerAndRestsMirrored) {
  EXPECT_EQ(CGetMedal::SpinScale(0), 0.0f);
  EXPECT_NEAR(CGetMedal::SpinScale(150), -0.198f, 0.01f);
  EXPECT_EQ(CGetMedal::SpinScale(400), CGetMedal::SpinScale(150));
}

TEST_F(MedalPopup, SparklesFadeOutAndHoldUnderASystemScreen) {
  struct Case {
    const char* name;
    Task* (*make)();
    int32_t frames;
  };
  const Case cases[] = {
      {"star", [] { return static_cast<Task*>(new CStarEffect2(11000.0f)); }, 25},
      {"flash", [] { return static_cast<Task*>(new CSmallFlashEffect(11000.0f)); }, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.make(), nullptr);
    main_->systemScreenOpen = 1;
    Frames(40);
    EXPECT_EQ(CountTasksOfKind(20), 1);
    main_->systemScreenOpen = 0;
    Frames(c.frames - 1);
    EXPECT_EQ(CountTasksOfKind(20), 1);
    Frames(2);
    EXPECT_EQ(CountTasksOfKind(20), 0);
  }
  // A flash of no size goes at once.
  auto* flash = new CSmallFlashEffect(11000.0f);
  ASSERT_NE(flash, nullptr);
  flash->scaleX = 0.0f;
  Frame();
  EXPECT_EQ(CountTasksOfKind(20), 0);
}

}  // namespace
