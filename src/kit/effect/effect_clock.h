// Inside the kit: the clock that ends an update or a draw of effects once its share of the
// frame's time is spent.
#pragma once

#include <cstdint>

#include "kit/system.h"

// Monotonic nanoseconds.
using EffectClock = int64_t (*)();

// The kit clock, in nanoseconds: the steady clock on a player's machine, where the fixed prices
// of the work may be wrong, and the test clock in tests, which stands still unless a test
// advances it, so that what a test's effects draw never depends on how fast the test runs.
inline int64_t EffectKitClock() {
  return GetNowHiPerformanceCount() * 1000;
}
