// The kit clock: a steady clock counted from process start, replaceable by the test clock.
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// How long the process had run when the origin was fixed: the loader's work before any of ours.
// The process start time is kept in clock ticks since boot.
int64_t AgeAtOriginMilliseconds() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return 0;
  char text[1024] = {};
  const size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[length] = '\0';
  // The command name may hold blanks and brackets; the fields after it start past the last ')'.
  const char* fields = std::strrchr(text, ')');
  unsigned long long startTicks = 0;
  if (!fields || std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u "
                                          "%*d %*d %*d %*d %*d %*d %llu",
                             &startTicks) != 1) {
    return 0;
  }
  timespec boot{};
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ticksPerSecond <= 0) return 0;
  const int64_t nowMs = int64_t{boot.tv_sec} * 1000 + boot.tv_nsec / 1000000;
  const int64_t startMs = static_cast<int64_t>(startTicks) * 1000 / ticksPerSecond;
  return nowMs > startMs ? nowMs - startMs : 0;
}
const int64_t g_ageAtOrigin = AgeAtOriginMilliseconds();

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

int64_t KitProcessAgeMilliseconds() {
  const auto elapsed = std::chrono::steady_clock::now() - ProcessStart();
  return g_ageAtOrigin + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}
