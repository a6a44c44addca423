// Wall-clock spans for benchmarks that time parts of an iteration themselves (manual time).
#pragma once

#include <chrono>

using WallClock = std::chrono::steady_clock;

// Seconds from `from` to `to`.
inline double Seconds(WallClock::time_point from, WallClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}
