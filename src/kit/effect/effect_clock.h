// Inside the kit: the clocks that end an update or the draws of effects once their share of the
// frame's time is spent.
#pragma once

#include <cstdint>
#include <ctime>

#include "kit/system.h"

// Monotonic nanoseconds.
using EffectClock = int64_t (*)();

// The kit clock, in nanoseconds: the steady clock on a player's machine, where the fixed prices
// of the work may be wrong, and the test clock in tests, which stands still unless a test
// advances it, so that what a test's effects draw never depends on how fast the test runs.
inline int64_t EffectKitClock() {
  return GetNowHiPerformanceCount() * 1000;
}

// The processor time of the calling thread, in nanoseconds.
inline int64_t EffectThreadClock() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// The time that passes and the time the frame's thread works.
struct EffectClocks {
  EffectClock passing = EffectKitClock;
  EffectClock working = EffectThreadClock;
};

// A share of the frame's time given to effect work. It is spent once the passing time has reached
// its deadline and the thread has worked a quarter of the share in it: work slowed by others on
// the processor (a busy process on the same core makes it take two to three times as long) is
// cut, while a thread the system merely set aside for a while (on a crowded machine, tens of
// milliseconds) has little to cut, and cutting would not give that time back.
struct EffectTimeShare {
  EffectClocks clocks;
  bool bounded = false;  // none: never spent
  int64_t deadline = 0;  // on the passing clock
  int64_t workFrom = 0;  // the working clock's reading the share's work is counted from
  int64_t work = 0;      // the work that must have gone into it

  // A share of `time` from now.
  static EffectTimeShare From(const EffectClocks& clocks, int64_t time) {
    return {clocks, true, clocks.passing() + time, clocks.working(), time / 4};
  }
  bool Spent() const {
    return bounded && clocks.passing() >= deadline && clocks.working() - workFrom >= work;
  }
};
