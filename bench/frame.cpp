// The cost of one frame of the main object with idle tasks (update and draw passes, the screen
// clear and the present), beside the cost of clearing the main screen alone. Headless, pacing
// off.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_object.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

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
struct Game {
  Game() {
    setenv("KUV_HEADLESS", "1", 1);
    folder =
        std::filesystem::temp_directory_path() / ("kuv_bench_frame_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    g_userDataFolder = g_saveDataFolder = folder.string() + "/";
    settings = std::make_unique<CDefaultSettings>((folder / "absent.xml").string());
    g_defaultSettings = settings.get();
    options = std::make_unique<CGlobalConfig>();
    g_globalConfig = options.get();
    SetGraphMode(kWidth, kHeight, 32);
    KitInit();
    screen = MakeScreen(kWidth, kHeight, false);
    main = std::make_unique<CMain>(kWidth, kHeight, 0, screen);
    main->fontsRequested = 0;
  }
  ~Game() {
    main.reset();
    KitEnd();
    g_globalConfig = nullptr;
    options.reset();
    g_defaultSettings = nullptr;
    settings.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::unique_ptr<CDefaultSettings> settings;
  std::unique_ptr<CGlobalConfig> options;
  int screen = -1;
  std::unique_ptr<CMain> main;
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
