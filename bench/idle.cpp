// What a still screen costs: the sample game headless, paced at its 60 frames a second as the
// program runs it, for 600 frames (10 s of game time) in each of two states:
//
// BM_IdleTitle: the title, its pinwheel turning (the opening movie cut short by a click).
// BM_IdleLine: the first story line, shown whole and waiting for a click (music playing).
//
// Figure: the process's CPU time (every thread: the game's, the mixer's, the decoders') per
// second of game time, as a share of one core ("cpu_per_game_s"). Goals: a line waiting under
// 5 % of one core; the title's figure is kept for comparison with a windowed run.
//
// Timed figures move with the machine's load; the work itself can be counted in instructions
// with the kit's test clock standing in for the real one (no frame is ever late under the
// counter) and the measured frames of each state in a function of their own:
//   KUV_IDLE_TEST_CLOCK=1 valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*TitleFrames*' --toggle-collect='*LineFrames*' bench_idle
// (one command line)
//   callgrind_annotate --inclusive=yes callgrind.out.<pid> | grep Frames
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "../tools/sample_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 600;
constexpr double kGameSeconds = kFrames / 60.0;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The sample with its generated files in a folder of its own, started as the program starts it:
// on the real clock, with the effects, the bilinear draw mode and an ImGui context.
class SampleGame {
 public:
  SampleGame() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    root_ = fs::temp_directory_path() / ("kuv_bench_idle_" + std::to_string(getpid()));
    const fs::path maker = fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                           "make_sample_assets";
    if (!MakeSampleGame(KUV_SAMPLE_DIR, maker, root_ / "game")) {
      std::fprintf(stderr, "bench_idle: making the sample in %s with %s failed\n",
                   (root_ / "game").c_str(), maker.c_str());
      return;
    }
    SampleSessionOptions options;
    options.imgui = true;
    options.startUpEffects = true;
    options.testClock = std::getenv("KUV_IDLE_TEST_CLOCK") != nullptr;
    ready_ = session.Start(root_ / "game", root_ / "user", options);
    if (!ready_) std::fprintf(stderr, "bench_idle: %s\n", session.Failure().c_str());
  }

  ~SampleGame() {
    session.End();
    fs::remove_all(root_);
  }
  SampleGame(const SampleGame&) = delete;
  SampleGame& operator=(const SampleGame&) = delete;

  bool Ready() const { return ready_; }

  SampleSession session;

 private:
  fs::path root_;
  bool ready_ = false;
};

// The started sample, shared by the benchmarks in their order; null, the benchmark marked as
// failed, when it could not start.
SampleSession* StartedGame(benchmark::State& state) {
  static SampleGame game;
  if (game.Ready()) return &game.session;
  state.SkipWithError("the sample could not be started");
  return nullptr;
}

__attribute__((noipa)) void TitleFrames(SampleSession& game) {
  game.Frames(kFrames);
}

__attribute__((noipa)) void LineFrames(SampleSession& game) {
  game.Frames(kFrames);
}

void MeasureStill(benchmark::State& state, SampleSession& game, void (*frames)(SampleSession&)) {
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    frames(game);
    const double used = ProcessCpuSeconds() - cpu;
    state.counters["cpu_per_game_s"] = used / kGameSeconds;
    state.counters["cpu_percent_of_core"] = 100.0 * used / kGameSeconds;
  }
}

void BM_IdleTitle(benchmark::State& state) {
  SampleSession* game = StartedGame(state);
  if (!game) return;
  // The opening movie, cut short; the title comes up.
  game->Frames(1);
  game->Click();
  game->Frames(60);
  MeasureStill(state, *game, &TitleFrames);
}
BENCHMARK(BM_IdleTitle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdleLine(benchmark::State& state) {
  SampleSession* game = StartedGame(state);
  if (!game) return;
  // The title lets go; the first line comes out whole in well under these 10 s.
  game->Click();
  game->Frames(kFrames);
  MeasureStill(state, *game, &LineFrames);
}
BENCHMARK(BM_IdleLine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
