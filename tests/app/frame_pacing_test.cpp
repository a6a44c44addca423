/*
 * Checks how frames are timed and which of them are drawn, on a test clock that moves only by the
 * waits and by explicit advances. The pacing tests start a FrameRate, call Wait once a frame and
 * measure how far the clock moved. The draw-skip tests need no clock: they fill a DrawSkipState by
 * hand and ask IsDrawSkipped about it.
 */
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/system.h"
#include "kit/testing.h"

namespace {

class FramePacing : public ::testing::Test {
 protected:
  void SetUp() override { KitTestStartClock(5000 * 1000); }
  void TearDown() override { KitTestStopClock(); }

  // Paces n frames and returns the clock's move during each.
  std::vector<int> Pace(FrameRate& rate, int n) {
    std::vector<int> lengths;
    for (int i = 0; i < n; ++i) {
      const int before = GetNowCount();
      rate.Wait();
      lengths.push_back(GetNowCount() - before);
    }
    return lengths;
  }
};

TEST_F(FramePacing, SixtyFramesSleepWholeMillisecondsAveragingExactlyOneSecond) {
  FrameRate rate;
  rate.Start(60);
  // Milliseconds in 16.16 fixed point, rounded down: 1000 * 65536 / 60 = 1092266.67.
  EXPECT_EQ(rate.frameTime, 1092266u);
  const int start = GetNowCount();
  const std::vector<int> lengths = Pace(rate, 60);
  // Deadlines add up in fixed point and are cut to whole milliseconds: 16, 33, 49, 66, 83, 99. The
  // third is 49, not 50, because the rounded-down frame time leaves it just short.
  EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + 6),
            (std::vector<int>{16, 17, 16, 17, 17, 16}));
  EXPECT_NEAR(GetNowCount() - start, 1000, 1);
  EXPECT_EQ(rate.late, 0);
}

TEST_F(FramePacing, AStallUnder250MsKeepsTheScheduleAndALongerOneRestartsIt) {
  struct Case {
    int stallMs;
    int expectedTotalMs;  // 60 frames, stalled after the 10th (166 ms)
  };
  // After 300 ms the clock is at 466, the next frame restarts the schedule without sleeping, and
  // the other 49 take about 817 ms: 1283.
  for (const Case& c : {Case{100, 1000}, Case{300, 1283}}) {
    SCOPED_TRACE(c.stallMs);
    FrameRate rate;
    rate.Start(60);
    const int start = GetNowCount();
    Pace(rate, 10);
    KitTestAdvanceClock(c.stallMs);
    const std::vector<int> after = Pace(rate, 50);
    // Catching up, the frames right after the stall do not sleep.
    EXPECT_EQ(after[0], 0);
    if (c.stallMs < 250) {
      EXPECT_EQ(after[1], 0);
    }
    EXPECT_NEAR(GetNowCount() - start, c.expectedTotalMs, 2);
  }
}

TEST_F(FramePacing, LateFlagNeedsThreeFrameTimesAndFpsZeroNeverWaits) {
  FrameRate rate;
  rate.Start(60);
  KitTestAdvanceClock(16 + 47);  // 47 ms late: under three frame times
  rate.Wait();
  EXPECT_EQ(rate.late, 0);
  rate.Start(60);
  // 48 ms late already counts, being three times the whole 16 ms, though three exact frame times
  // are 50 ms.
  KitTestAdvanceClock(16 + 48);
  rate.Wait();
  EXPECT_EQ(rate.late, 1);

  FrameRate off;
  off.Start(0);
  const int before = GetNowCount();
  off.Wait();
  EXPECT_EQ(GetNowCount(), before);
  EXPECT_EQ(off.late, 0);
}

TEST(DrawSkip, FastForwardAndBattleModesDrawEveryNthFrame) {
  struct Case {
    const char* what;
    DrawSkipState state;
    int drawnEvery;  // frames per drawn frame, counting from a fresh skip count
  };
  DrawSkipState skip50;
  skip50.fastForward = true;
  DrawSkipState skip100 = skip50;
  skip100.skipSpeed = 100;
  DrawSkipState battle;
  battle.battleFastMode = true;
  DrawSkipState normal;
  const Case cases[] = {
      {"fast-forward at 50", skip50, 4},
      {"fast-forward at 100", skip100, 7},
      {"battle fast", battle, 4},
      {"normal", normal, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawSkipState state = c.state;
    int frame = 0;
    do {
      ++frame;
      if (!IsDrawSkipped(state)) break;
      // The test advances the count itself; at speed 50, counts 0 to 2 skip and 3 draws, so frame
      // is 4.
      ++state.drawSkipCount;
    } while (frame < 100);
    EXPECT_EQ(frame, c.drawnEvery);
  }
}

TEST(DrawSkip, RequestsAndForcedDrawsOverrideSkippingAndEndingSkipsEverything) {
  DrawSkipState state;
  state.fastForward = true;
  state.drawRequested = true;
  EXPECT_FALSE(IsDrawSkipped(state));
  state = {};
  state.endRequested = true;
  // A count this high would end a fast-forward skip, yet the end request still skips.
  state.drawSkipCount = 50;
  EXPECT_TRUE(IsDrawSkipped(state));
  state.forcedDraw = true;
  EXPECT_FALSE(IsDrawSkipped(state));
}

}  // namespace
