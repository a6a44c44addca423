// The script benchmark: statements through the executor beside the same loop in Lua (run.cpp),
// and start-up's joining and label pass of a 5 MB corpus beside memcpy and iconv (join.cpp); the
// figures side by side at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../figure_reporter.h"
#include "../headless_game.h"

namespace {

// Items per second where a benchmark counts items (loop iterations), bytes per second otherwise.
double Rate(const benchmark::BenchmarkReporter::Run& run) {
  const double items = ItemsPerSecond(run);
  if (items > 0) return items;
  const auto bytes = run.counters.find("bytes_per_second");
  return bytes != run.counters.end() ? bytes->second.value : 0.0;
}

void PrintRunLoop(const FigureReporter& reporter) {
  const auto script = reporter.Figure("BM_ScriptLoop/1/iterations:1");
  const auto unpolled = reporter.Figure("BM_ScriptLoop/0/iterations:1");
  const auto lua = reporter.Figure("BM_LuaLoop/iterations:1");
  if (!script || !unpolled || !lua || *lua <= 0) return;
  std::printf(
      "script loop: %.3g iterations/s (%.3g without the input poll), Lua: %.3g iterations/s; "
      "ratio %.3f (%.3f without the poll), goal 0.25\n",
      *script, *unpolled, *lua, *script / *lua, *unpolled / *lua);
}

void PrintJoin(const FigureReporter& reporter) {
  const auto joinPass = reporter.Figure("BM_JoinCp932Preprocess");
  const auto join = reporter.Figure("BM_JoinCp932");
  const auto pass = reporter.Figure("BM_Preprocess");
  const auto copy = reporter.Figure("BM_Memcpy");
  const auto iconv = reporter.Figure("BM_IconvCp932");
  if (!joinPass || !join || !pass || !copy || !iconv || *iconv <= 0) return;
  constexpr double kMB = 1e6;
  std::printf(
      "5 MB CP932 corpus: join + label pass %.0f MB/s (join %.0f, label pass %.0f), memcpy "
      "%.0f MB/s, iconv %.0f MB/s; join + label pass / iconv = %.2f\n",
      *joinPass / kMB, *join / kMB, *pass / kMB, *copy / kMB, *iconv / kMB, *joinPass / *iconv);
}

void PrintFigures(const FigureReporter& reporter) {
  PrintRunLoop(reporter);
  PrintJoin(reporter);
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksThenPrint(argc, argv, PrintFigures, Rate);
}
