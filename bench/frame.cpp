// The cost of one frame of the main object with idle tasks (update and draw passes, the screen
// clear and the present), beside the cost of clearing the main screen alone. Headless, pacing
// off.
#include <benchmark/benchmark.h>

#include "base/task.h"
#include "display/blend_mode.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/graph.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int32_t kIdleKind = 900;

class IdleTask : public Task {
 public:
  IdleTask() { kind = kIdleKind; }
  void Update() override {}
  void Draw() override {}
};

// One headless game for the whole program.
struct Game : HeadlessGame {
  Game() : HeadlessGame("frame", kWidth, kHeight) {}
};

Game& TheGame() {
  static Game game;
  return game;
}

void BM_Frame(benchmark::State& state) {
  Game& game = TheGame();
  for (int64_t i = 0; i < state.range(0); ++i) new IdleTask();
  for (auto _ : state) game.main->Frame(true);
  DeleteTasksOfKind(kIdleKind);
  FlushDeletedTasks();
  FlushDeletedTasks();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ClearMainScreen(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) {
    SetDrawScreen(game.screen);
    SetBlendMode(0, 255);
    DrawBox(0, 0, kWidth, kHeight, 0, 1);
  }
}
BENCHMARK(BM_ClearMainScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
