/*
 * Samples a process's processor use and anonymous resident memory from two text files laid out
 * like Linux's /proc stat and status. The constructor takes the first reading as a baseline, and
 * Collect works out the processor share from the change since the previous reading. A failed read
 * sets the failed flag, and while that is set Collect returns false without reading anything.
 */
#include "kit/process_sampler.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kit/system.h"

namespace {

// The sampler's measure of wall time: the real steady clock, whatever clock the kit reads, as
// the processor time it is set against is real.
int64_t WallMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream stream;
  stream << file.rdbuf();
  *text = stream.str();
  return true;
}

}  // namespace

PdhSampler::PdhSampler(const ProcessSamplerSources& sources) : sources_(sources) {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  processorCount = processors >= 1 ? static_cast<int32_t>(processors) : 1;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    // totalram counts units of mem_unit bytes, not bytes.
    totalMemory = static_cast<int64_t>(info.totalram) * static_cast<int64_t>(info.mem_unit);
  } else {
    KitLog(kKitLogWarning, "物理メモリ量取得に失敗！\n");
    failed = true;
  }
  double cpuSeconds = 0.0;
  if (!ReadCpu(&cpuSeconds)) {
    FailCpu();
    return;
  }
  int64_t memory = 0;
  if (!ReadMemory(&memory)) {
    FailMemory();
    return;
  }
  // Set here only when the total memory query failed; the readings above still ran, so their own
  // warnings could appear too.
  if (failed) return;
  lastCpuSeconds_ = cpuSeconds;
  lastWallMicroseconds_ = WallMicroseconds();
  memoryBytes = memory;
}

bool PdhSampler::Collect() {
  if (failed) return false;
  double cpuSeconds = 0.0;
  int64_t memory = 0;
  // Both readings are taken before any sample field changes, so a failure leaves the last good
  // values in place.
  if (!ReadCpu(&cpuSeconds)) {
    FailCpu();
    return false;
  }
  if (!ReadMemory(&memory)) {
    FailMemory();
    return false;
  }
  const int64_t now = WallMicroseconds();
  const int64_t wall = now - lastWallMicroseconds_;
  // The factor joins 1e6 microseconds per second and 100 percent: 0.5 s of processor time over
  // 1000000 microseconds gives 50. It is not divided by processorCount, so two busy threads can
  // reach 200. With no time elapsed, the previous value stays.
  if (wall > 0) cpuPercent = (cpuSeconds - lastCpuSeconds_) * 1e8 / static_cast<double>(wall);
  lastCpuSeconds_ = cpuSeconds;
  lastWallMicroseconds_ = now;
  memoryBytes = memory;
  return true;
}

void PdhSampler::FailCpu() {
  failed = true;
  if (cpuWarned_) return;
  cpuWarned_ = true;
  KitLog(kKitLogWarning, "PDH CPUカウンターパス登録に失敗！\n");
}

void PdhSampler::FailMemory() {
  failed = true;
  if (memoryWarned_) return;
  memoryWarned_ = true;
  KitLog(kKitLogWarning, "PDH メモリーカウンターパス登録に失敗！\n");
}

// Fields 14 and 15 of the stat line (user and system time in clock ticks) follow the command
// name, which is in parentheses and may itself hold blanks and parentheses.
bool PdhSampler::ReadCpu(double* seconds) const {
  std::string text;
  if (!ReadWholeFile(sources_.statPath, &text)) return false;
  // Searched from the end: in "7 (a) b) S 1" the first parenthesis would cut the name short and
  // shift every field after it.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  unsigned long long user = 0, system = 0;
  // After the name: state (3), then fields 4 .. 13, then utime (14) and stime (15).
  for (int index = 3; index <= 15; ++index) {
    if (!(fields >> field)) return false;
    char* end = nullptr;
    if (index == 14 || index == 15) {
      const unsigned long long value = std::strtoull(field.c_str(), &end, 10);
      if (end == field.c_str() || *end != '\0') return false;
      (index == 14 ? user : system) = value;
    }
  }
  // Ticks become seconds: 150 user and 50 system ticks at 100 per second make 2.0.
  const long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return false;
  *seconds = static_cast<double>(user + system) / static_cast<double>(ticks);
  return true;
}

bool PdhSampler::ReadMemory(int64_t* bytes) const {
  std::string text;
  if (!ReadWholeFile(sources_.statusPath, &text)) return false;
  // The newline ties the match to the start of a line.
  const char* line = std::strstr(text.c_str(), "\nRssAnon:");
  if (!line) return false;
  char* end = nullptr;
  // Parsing skips the blanks and stops before the unit, so "2048 kB" gives 2048, stored as 2097152
  // bytes.
  const long long kilobytes = std::strtoll(line + std::strlen("\nRssAnon:"), &end, 10);
  if (end == line + std::strlen("\nRssAnon:") || kilobytes < 0) return false;
  *bytes = static_cast<int64_t>(kilobytes) * 1024;
  return true;
}
