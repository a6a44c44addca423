/*
 * Checks the test clock that replaces real time: it moves only when advanced or slept on, and
 * feeds both the millisecond and the microsecond count. The last test checks the return to real
 * time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "kit/system.h"
#include "kit/testing.h"

namespace {

class TestClock : public ::testing::Test {
 protected:
  // Runs even after a failed assertion, so a stopped clock cannot leak into the next test.
  void TearDown() override { KitTestStopClock(); }
};

TEST_F(TestClock, StandsStillAndAdvancesExactly) {
  KitTestStartClock(1'000'000);
  EXPECT_EQ(GetNowCount(), 1000);
  EXPECT_EQ(GetNowHiPerformanceCount(), 1'000'000);
  EXPECT_EQ(GetNowHiPerformanceCount(), 1'000'000);

  KitTestAdvanceClock(5);
  EXPECT_EQ(GetNowCount(), 1005);
  KitTestAdvanceClockMicroseconds(999);
  EXPECT_EQ(GetNowHiPerformanceCount(), 1'005'999);
  // Milliseconds round down: 1,005,999 microseconds still read 1005.
  EXPECT_EQ(GetNowCount(), 1005);
  KitTestAdvanceClockMicroseconds(1);
  EXPECT_EQ(GetNowCount(), 1006);
}

TEST_F(TestClock, SleepAdvancesItInsteadOfWaiting) {
  KitTestStartClock();
  Sleep(16);
  EXPECT_EQ(GetNowHiPerformanceCount(), 16'000);
  Sleep(0);
  Sleep(-5);
  EXPECT_EQ(GetNowCount(), 16);
  // An hour of sleep passes at once.
  Sleep(3'600'000);
  EXPECT_EQ(GetNowCount(), 3'600'016);
}

TEST_F(TestClock, MillisecondCountWrapsAndUnsignedDifferencesStayRight) {
  // 4,294,967,293 ms reads as -3 in 32 bits; ten later it is 7, and the unsigned difference is
  // still 10.
  KitTestStartClock((int64_t{0xFFFFFFFF} - 2) * 1000);
  int before = GetNowCount();
  EXPECT_EQ(before, -3);
  KitTestAdvanceClock(10);
  int after = GetNowCount();
  EXPECT_EQ(after, 7);
  EXPECT_EQ(static_cast<uint32_t>(after) - static_cast<uint32_t>(before), 10u);
}

TEST_F(TestClock, StoppingReturnsToTheRealClockWhichMovesForward) {
  KitTestStartClock(int64_t{1} << 40);
  KitTestStopClock();
  int64_t start = GetNowHiPerformanceCount();
  // A test clock left running would read exactly 2^40 and fail here.
  EXPECT_LT(start, int64_t{1} << 40);
  EXPECT_GE(start, 0);
  Sleep(3);
  EXPECT_GE(GetNowHiPerformanceCount() - start, 3000);
}

}  // namespace
