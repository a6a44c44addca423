// The load sampler of the SYSTEM window: plausible figures for this process, and a source that
// cannot be read warned about once.
#include "kit/process_sampler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/system.h"

namespace {

// A global because CaptureLog is a plain function with no object to write to. Each case empties it
// before building its sampler.
std::vector<std::string> g_warnings;

void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogWarning) g_warnings.push_back(message);
}

TEST(ProcessSampler, GivesPlausibleFiguresForThisProcess) {
  PdhSampler sampler;
  ASSERT_FALSE(sampler.failed);
  EXPECT_EQ(sampler.processorCount, static_cast<int32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_GT(sampler.totalMemory, 64 * 1024 * 1024);
  // Busy until this process has used some processor time, however little of it a loaded
  // machine gives.
  const std::clock_t start = std::clock();
  // Volatile, so the compiler has to carry out every addition and the loop really uses processor
  // time.
  volatile double sink = 0.0;
  while (std::clock() - start < CLOCKS_PER_SEC / 10) sink = sink + 1.0;
  // Filling with ones writes to the pages, so these 8 MiB are in memory when Collect reads the
  // figures and serve as a lower bound for memoryBytes.
  std::vector<char> touched(8 * 1024 * 1024, 1);
  ASSERT_TRUE(sampler.Collect());
  EXPECT_GT(sampler.cpuPercent, 1.0);
  // The load counts 100 per processor, so with 4 processors up to 425 passes; the extra 25 is
  // leeway for the measurement.
  EXPECT_LE(sampler.cpuPercent, 100.0 * sampler.processorCount + 25.0);
  EXPECT_GT(sampler.memoryBytes, static_cast<int64_t>(touched.size()));
  EXPECT_LT(sampler.memoryBytes, sampler.totalMemory);
}

TEST(ProcessSampler, EachSourceThatCannotBeReadIsWarnedAboutOnce) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("kuv_sampler_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The unnamed stream closes at the end of the statement, so the text is on disk before a sampler
  // opens the file.
  std::ofstream(folder / "stat") << "garbage without the name's parentheses";
  std::ofstream(folder / "status") << "Name:\tkuv\nVmRSS:\t100 kB\n";
  const std::string missing = (folder / "missing").string();
  struct Case {
    const char* what;
    std::string stat;
    std::string status;
    const char* warning;
  };
  // Each case spoils one source and leaves the other on the real /proc file, so the warning must
  // name the spoilt one.
  const Case cases[] = {
      {"no stat", missing, "/proc/self/status", "PDH CPUカウンターパス登録に失敗！\n"},
      {"a stat that does not parse", (folder / "stat").string(), "/proc/self/status",
       "PDH CPUカウンターパス登録に失敗！\n"},
      {"no status", "/proc/self/stat", missing, "PDH メモリーカウンターパス登録に失敗！\n"},
      {"a status without RssAnon", "/proc/self/stat", (folder / "status").string(),
       "PDH メモリーカウンターパス登録に失敗！\n"},
  };
  SetKitLogSink(CaptureLog);
  for (const Case& c : cases) {
    g_warnings.clear();
    PdhSampler sampler(ProcessSamplerSources{c.stat, c.status});
    // Three calls, yet the list compared below must hold exactly one warning, counted from
    // construction onwards.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sampler.Collect()) << c.what;
    EXPECT_TRUE(sampler.failed) << c.what;
    EXPECT_EQ(sampler.cpuPercent, 0.0) << c.what;
    EXPECT_EQ(sampler.memoryBytes, 0) << c.what;
    EXPECT_GE(sampler.processorCount, 1) << c.what;
    EXPECT_EQ(g_warnings, std::vector<std::string>{c.warning}) << c.what;
  }
  SetKitLogSink(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
