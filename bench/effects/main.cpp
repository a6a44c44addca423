// The effects benchmark: each effect beside its pixman peer on the same 1280x720 pictures, one
// file per effect in this folder, the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Shows the runs as usual and keeps each benchmark's real time (the median when repeated) for
// the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const double ns =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      nanoseconds[run.run_name.str()] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time of ours in milliseconds and the peer's time divided by ours (above 1: ours is
  // faster).
  void PrintRatio(const char* what, const char* peer, const char* ours) const {
    const auto p = nanoseconds.find(peer), o = nanoseconds.find(ours);
    if (p == nanoseconds.end() || o == nanoseconds.end() || o->second <= 0) return;
    std::printf("%s: %s %.3f ms, %s %.3f ms, %s / %s = %.2f (goals: under 4 ms, >= 0.8)\n", what,
                ours, o->second / 1e6, peer, p->second / 1e6, peer, ours, p->second / o->second);
  }

  std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Gauss filter", "BM_GaussPixman", "BM_GaussKit");
  reporter.PrintRatio("rule wipe frame", "BM_RuleWipePixman", "BM_RuleWipeKit");
  reporter.PrintRatio("500 particle streaks", "BM_ParticlesPixman", "BM_ParticlesKit");
  benchmark::Shutdown();
  return 0;
}
