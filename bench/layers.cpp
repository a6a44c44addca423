// The story's layers at 1280 x 720, update and draw apart and as whole frames: a reference scene
// (an opaque background, two half-transparent characters, one of them gliding back and forth)
// and a heavy one (the same with a Gauss-blurred work surface on one character and a counter on
// the other). Headless, pacing off.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "headless_game.h"
#include "kit/graph.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool WritePng(const std::filesystem::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b,
              uint8_t a) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // A soft gradient, so that nothing is a flat fill.
    const size_t x = (i / 4) % static_cast<size_t>(w);
    rgba[i] = static_cast<uint8_t>(r ^ (x & 31));
    rgba[i + 1] = g;
    rgba[i + 2] = b;
    rgba[i + 3] = a;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

struct Game : HeadlessGame {
  Game() : HeadlessGame("layers", kWidth, kHeight) {
    std::filesystem::create_directories(folder / "data/bg");
    std::filesystem::create_directories(folder / "data/chara");
    WritePng(folder / "data/bg/room.png", kWidth, kHeight, 90, 120, 160, 255);
    WritePng(folder / "data/chara/a.png", 400, 600, 220, 160, 140, 200);
    WritePng(folder / "data/chara/b.png", 400, 600, 140, 200, 220, 200);
    WritePng(folder / "data/digits.png", 200, 24, 255, 255, 255, 255);
    std::filesystem::current_path(folder);
    g_dataFolder = "data\\";
    CreateCurveTable();
    main->script = new CAdvScript();
    main->ResetCamera();
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

// Layers 0..2 of the scene; the heavy one filters character a and counts on character b.
void BuildScene(CAdvScript& host, bool heavy) {
  host.LoadLayer(0, false, false, "bg\\room.png");
  host.LoadLayer(1, false, false, "chara\\a.png");
  host.LoadLayer(2, false, false, "chara\\b.png");
  host.GetLayer(1)->SetPosition(-300.0f, 40.0f);
  host.GetLayer(2)->SetPosition(300.0f, 40.0f);
  if (!heavy) return;
  CAdvLayer& a = *host.GetLayer(1);
  a.EnsureScreenSurface();
  a.filterBits = 0x1;
  a.gaussStrength = 1.5f;
  CAdvLayer& b = *host.GetLayer(2);
  b.counters[0].figure.Load(10, "digits.png");
  b.counters[0].figure.SetValue(123456);
}

void Glide(CAdvLayer& layer, int64_t frame) {
  if (frame % 60 == 0) layer.MoveTo(frame % 120 == 0 ? 300.0f : 200.0f, 40.0f, 60, 2);
}

void ClearScene(CAdvScript& host) {
  for (int n = 0; n < 3; ++n) host.ReleaseLayer(n);
  FlushDeletedTasks();
  FlushDeletedTasks();
}

void BM_LayersUpdate(benchmark::State& state) {
  Game& game = TheGame();
  BuildScene(*game.main->script, state.range(0) != 0);
  int64_t frame = 0;
  for (auto _ : state) {
    Glide(*game.main->script->GetLayer(2), frame++);
    UpdateAllTasks();
  }
  ClearScene(*game.main->script);
}
BENCHMARK(BM_LayersUpdate)->ArgName("heavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayersDraw(benchmark::State& state) {
  Game& game = TheGame();
  BuildScene(*game.main->script, state.range(0) != 0);
  SetDrawScreen(game.screen);
  for (auto _ : state) DrawAllTasks();
  ClearScene(*game.main->script);
}
BENCHMARK(BM_LayersDraw)->ArgName("heavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayersFrame(benchmark::State& state) {
  Game& game = TheGame();
  BuildScene(*game.main->script, state.range(0) != 0);
  int64_t frame = 0;
  for (auto _ : state) {
    Glide(*game.main->script->GetLayer(2), frame++);
    game.main->Frame(true);
  }
  ClearScene(*game.main->script);
}
BENCHMARK(BM_LayersFrame)->ArgName("heavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
