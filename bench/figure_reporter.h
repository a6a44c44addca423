// A console reporter that also keeps one figure per benchmark (the median when repeated), so a
// benchmark program can print its ratios to its peers after the runs. Each program says which
// figure it keeps: the real time, a counter, ...
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  using FigureOf = double (*)(const Run& run);

  // Coloured on a terminal only, as the library's own reporter is by default, so that a saved
  // run reads as plain text.
  explicit FigureReporter(FigureOf figureOf)
      : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular),
        figureOf_(figureOf) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      std::string name = run.run_name.str();
      const size_t manual = name.rfind("/manual_time");
      if (manual != std::string::npos) name.erase(manual);
      figures_[name] = figureOf_(run);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The figure of the named benchmark; none when it did not run or failed.
  std::optional<double> Figure(const std::string& name) const {
    const auto f = figures_.find(name);
    if (f == figures_.end()) return std::nullopt;
    return f->second;
  }

 private:
  FigureOf figureOf_;
  std::map<std::string, double> figures_;
};

// Real time of one iteration in nanoseconds (with manual timing, the time the benchmark set).
inline double RealNanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

// Items per second, as SetItemsProcessed reports them; 0 when the benchmark set none.
inline double ItemsPerSecond(const benchmark::BenchmarkReporter::Run& run) {
  const auto rate = run.counters.find("items_per_second");
  return rate != run.counters.end() ? rate->second.value : 0.0;
}

// Ours and the peer in nanoseconds (figures of RealNanoseconds), and the peer's time over ours
// (above 1: ours is faster); nothing when either is missing.
inline void PrintTimeRatio(const FigureReporter& reporter, const char* what, const char* peer,
                           const char* ours, const char* goal) {
  const auto p = reporter.Figure(peer), o = reporter.Figure(ours);
  if (!p || !o || *o <= 0) return;
  std::printf("%s: %s %.0f ns, %s %.0f ns, %s / %s = %.2f (%s)\n", what, ours, *o, peer, *p, peer,
              ours, *p / *o, goal);
}

// main for programs that print figures after their runs: the runs through a FigureReporter
// keeping `figureOf` of each (real time unless said), then `print` over the figures.
template <typename Print>
int RunAndPrintFigures(int argc, char** argv, Print print,
                       FigureReporter::FigureOf figureOf = RealNanoseconds) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter figures(figureOf);
  benchmark::RunSpecifiedBenchmarks(&figures);
  print(figures);
  benchmark::Shutdown();
  return 0;
}
