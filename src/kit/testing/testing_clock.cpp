// The test clock: stands still until a test advances it.
#include <atomic>

#include "kit/system/clock_source.h"
#include "kit/testing.h"

namespace {

// Time in microseconds, read and moved through the clock source below; atomic, so one thread can
// advance it while others read.
std::atomic<int64_t> g_testNowMicroseconds{0};

int64_t TestNowMicroseconds() {
  return g_testNowMicroseconds.load();
}

void TestSleepMilliseconds(int milliseconds) {
  // Sleeping returns at once: 5 ms adds 5000. Widening before the multiplication keeps long sleeps
  // from overflowing int.
  if (milliseconds > 0) g_testNowMicroseconds.fetch_add(int64_t{milliseconds} * 1000);
}

const KitClockSource kTestClock{TestNowMicroseconds, TestSleepMilliseconds};

}  // namespace

void KitTestStartClock(int64_t startMicroseconds) {
  // Stored before the switch, so the first reading through this source already gives the start
  // time.
  g_testNowMicroseconds.store(startMicroseconds);
  SetKitClockSource(&kTestClock);
}

void KitTestStopClock() {
  SetKitClockSource(nullptr);
}

void KitTestAdvanceClock(int64_t milliseconds) {
  KitTestAdvanceClockMicroseconds(milliseconds * 1000);
}

void KitTestAdvanceClockMicroseconds(int64_t microseconds) {
  g_testNowMicroseconds.fetch_add(microseconds);
}
