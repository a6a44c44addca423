// The story's layers at 1280 x 720, update and draw apart and as whole frames: a reference scene
// (an opaque background, two half-transparent characters, one of them gliding back and forth)
// and a heavy one (the same with a Gauss-blurred work surface on one character and a counter on
// the other). Headless, pacing off.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <filesystem>

#include "adv/adv_script.h"
#include "base/task.h"
#include "headless_game.h"
#include "kit/graph.h"
#include "story_layers.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A flat colour with a soft ripple in red, so that nothing is a flat fill.
auto Ripple(png_byte r, png_byte g, png_byte b, png_byte a) {
  return [=](int x, int, png_byte* p) {
    p[0] = static_cast<png_byte>(r ^ (x & 31));
    p[1] = g;
    p[2] = b;
    p[3] = a;
  };
}

struct Game : HeadlessGame {
  Game() : HeadlessGame("layers", kWidth, kHeight), host(OpenLayerHost(*this)) {
    const std::filesystem::path data = folder / "data";
    WritePicture(data / "bg/room.png", kWidth, kHeight, Ripple(90, 120, 160, 255));
    WritePicture(data / "chara/a.png", 400, 600, Ripple(220, 160, 140, 200));
    WritePicture(data / "chara/b.png", 400, 600, Ripple(140, 200, 220, 200));
  }
  CAdvScript& host;
};

Game& TheGame() {
  return SharedGame<Game>();
}

// Layers 0..2 of the scene; the heavy one filters character a and counts on character b.
void BuildScene(Game& game, bool heavy) {
  CAdvScript& host = game.host;
  host.LoadLayer(0, false, false, "bg\\room.png");
  host.LoadLayer(1, false, false, "chara\\a.png");
  host.LoadLayer(2, false, false, "chara\\b.png");
  host.GetLayer(1)->SetPosition(-300.0f, 40.0f);
  host.GetLayer(2)->SetPosition(300.0f, 40.0f);
  if (heavy) DressHeavy(game, host, 1, 2);
}

void BM_LayersUpdate(benchmark::State& state) {
  Game& game = TheGame();
  BuildScene(game, state.range(0) != 0);
  int64_t frame = 0;
  for (auto _ : state) {
    Glide(game.host, 2, frame++, 300.0f, 40.0f);
    UpdateAllTasks();
  }
  CloseLayers(game.host, 3);
}
BENCHMARK(BM_LayersUpdate)->ArgName("heavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayersDraw(benchmark::State& state) {
  Game& game = TheGame();
  BuildScene(game, state.range(0) != 0);
  SetDrawScreen(game.screen);
  for (auto _ : state) DrawAllTasks();
  CloseLayers(game.host, 3);
}
BENCHMARK(BM_LayersDraw)->ArgName("heavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayersFrame(benchmark::State& state) {
  Game& game = TheGame();
  BuildScene(game, state.range(0) != 0);
  int64_t frame = 0;
  for (auto _ : state) {
    Glide(game.host, 2, frame++, 300.0f, 40.0f);
    game.main->Frame(true);
  }
  CloseLayers(game.host, 3);
}
BENCHMARK(BM_LayersFrame)->ArgName("heavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

KUV_BENCHMARK_MAIN_WITH_GAME()
