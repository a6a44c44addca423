// The kit clock: a steady clock counted from process start, replaceable by the test clock.
#include <atomic>
#include <chrono>
#include <thread>

#include "kit/system.h"
#include "kit/system/clock_source.h"

namespace {

std::chrono::steady_clock::time_point ProcessStart() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}
// Fixes the origin during static initialisation rather than at the first reading.
const auto g_processStart = ProcessStart();

int64_t SteadyNowMicroseconds() {
  auto elapsed = std::chrono::steady_clock::now() - ProcessStart();
  return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void SteadySleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

const KitClockSource kSteadyClock{SteadyNowMicroseconds, SteadySleepMilliseconds};

// Movie and sound threads read the clock too.
std::atomic<const KitClockSource*> g_clockSource{&kSteadyClock};

}  // namespace

void SetKitClockSource(const KitClockSource* source) {
  g_clockSource.store(source ? source : &kSteadyClock);
}

// Wraps after about 24.8 days; callers take unsigned differences.
int GetNowCount() {
  uint64_t ms = static_cast<uint64_t>(g_clockSource.load()->nowMicroseconds() / 1000);
  return static_cast<int>(static_cast<uint32_t>(ms));
}

int64_t GetNowHiPerformanceCount() {
  return g_clockSource.load()->nowMicroseconds();
}

void Sleep(int milliseconds) {
  g_clockSource.load()->sleepMilliseconds(milliseconds);
}
