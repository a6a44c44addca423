// The cost of one frame of the main object, headless with pacing off:
//
// BM_Frame: idle tasks only (update and draw passes, the screen clear and the present), beside
// BM_ClearMainScreen, the clear of the main screen alone.
// The story scenes at 1280 x 720, each as whole frames (BM_Story*Frame) and with its task update
// (BM_Story*Update) and draw (BM_Story*Draw) apart:
// BM_Story*: the reference scene: a background and three characters, layers 0..3 of the story,
// one character gliding back and forth, and the message window revealing a 200-character
// Japanese line, one character a frame; a line that has come out whole is set again, untimed.
// BM_StoryHeavy*: the same with a Gauss-blurred work surface on one character, a counter on
// another and the glass over the story at effect mode 3.
// BM_StoryNewLineFrame: the reference scene, each frame setting a new line into the window (the
// frame after a click).
// Goal: 3 ms a reference frame on one core (run it under `taskset -c N`).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/blend_mode.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "story_scene.h"

namespace {

constexpr int32_t kIdleKind = 900;

class IdleTask : public Task {
 public:
  IdleTask() { kind = kIdleKind; }
  void Update() override {}
  void Draw() override {}
};

// One headless game for the whole program.
struct Game : HeadlessGame {
  Game() : HeadlessGame("frame", kStoryWidth, kStoryHeight) {}
};

Game& TheGame() {
  return SharedGame<Game>();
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
    DrawBox(0, 0, kStoryWidth, kStoryHeight, 0, 1);
  }
}
BENCHMARK(BM_ClearMainScreen)->Unit(benchmark::kMicrosecond);

// ---- The story scenes (story_scene.h) ----

void BM_StoryFrame(benchmark::State& state) {
  StoryScene(TheGame(), false).RunFrames(state);
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

void BM_StoryNewLineFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game, false);
  const std::string lines[2] = {ReferenceLine(1), ReferenceLine(2)};
  int next = 0;
  for (auto _ : state) {
    scene.window->SetMessage("", lines[next]);
    next ^= 1;
    game.main->Frame(true);
  }
}
BENCHMARK(BM_StoryNewLineFrame)->Unit(benchmark::kMicrosecond);

void StoryUpdate(benchmark::State& state, bool heavy) {
  Game& game = TheGame();
  StoryScene scene(game, heavy);
  for (auto _ : state) {
    scene.Prepare(&state);
    UpdateAllTasks();
    // Trace lines that died are freed as the frame would free them.
    FlushDeletedTasks();
  }
}

// Draws into the main screen, the window most of the way through its line, the glass's colour
// reached.
void StoryDraw(benchmark::State& state, bool heavy) {
  Game& game = TheGame();
  StoryScene scene(game, heavy);
  for (int i = 0; i < 160; ++i) scene.NextFrame();
  SetDrawScreen(game.screen);
  for (auto _ : state) DrawAllTasks();
}

void BM_StoryUpdate(benchmark::State& state) { StoryUpdate(state, false); }
void BM_StoryDraw(benchmark::State& state) { StoryDraw(state, false); }
void BM_StoryHeavyUpdate(benchmark::State& state) { StoryUpdate(state, true); }
void BM_StoryHeavyDraw(benchmark::State& state) { StoryDraw(state, true); }
BENCHMARK(BM_StoryUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryHeavyUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryHeavyDraw)->Unit(benchmark::kMicrosecond);

void BM_StoryHeavyFrame(benchmark::State& state) {
  StoryScene(TheGame(), true).RunFrames(state);
}
BENCHMARK(BM_StoryHeavyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KUV_BENCHMARK_MAIN_WITH_GAME()
