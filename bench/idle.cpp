// What a still screen costs: the sample game headless, paced at its 60 frames a second as the
// program runs it, for 600 frames (10 s of game time) in each of two states:
//
// BM_IdleTitle: the title, its pinwheel turning (the opening movie cut short by a click).
// BM_IdleLine: the first story line, shown whole and waiting for a click (music playing).
//
// Figure: the process's CPU time (every thread: the game's, the mixer's, the decoders') per
// second of game time, as a share of one core ("cpu_per_game_s"). Goals: a line waiting under
// 5 % of one core; the title's figure is kept for comparison with a windowed run.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "adv/adv_script.h"
#include "app/main_object.h"
#include "app/start_up.h"
#include "base/files/folders.h"
#include "display/curve_table.h"
#include "display/text/text.h"
#include "io/imgui_backend.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 600;
constexpr double kGameSeconds = kFrames / 60.0;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The sample with its generated files in a folder of its own, started as the program starts it.
class SampleGame {
 public:
  SampleGame() {
    setenv("KUV_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    root_ = fs::temp_directory_path() / ("kuv_bench_idle_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "user" / "save");
    fs::copy(KUV_SAMPLE_DIR, root_ / "game", fs::copy_options::recursive);
    const fs::path assets = fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                            "make_sample_assets";
    const std::string make = assets.string() + " " + (root_ / "game").string() + " >/dev/null";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "bench_idle: %s failed\n", make.c_str());
      return;
    }
    previous_ = fs::current_path();
    fs::current_path(root_ / "game");
    g_userDataFolder = (root_ / "user").string() + "/";
    g_saveDataFolder = (root_ / "user" / "save").string() + "/";
    settings_ = std::make_unique<CDefaultSettings>("kuv.xml");
    if (!settings_->loaded) return;
    g_defaultSettings = settings_.get();
    g_dataFolder = settings_->dataFolderName + "\\";
    g_updateFolder = settings_->dataFolderName + "\\update\\";
    const int width = settings_->screenWidth, height = settings_->screenHeight;
    SetGraphMode(width, height, 32);
    if (KitInit() != 0) return;
    options_ = std::make_unique<CGlobalConfig>();
    g_globalConfig = options_.get();
    LoadAllDesignSettings();
    options_->LoadUserConfig();
    screen_ = MakeScreen(width, height, false);
    SetDrawScreen(screen_);
    StartUpEffects(width, height);
    SetDrawMode(kDrawBilinear);
    ImGui::CreateContext();
    ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    main_ = new CMain(width, height, settings_->frameRate, screen_);
    CreateCurveTable();
    main_->script = new CAdvScript();
    main_->script->LoadSystemAndScript(g_dataFolder + settings_->systemFile);
    ready_ = true;
  }

  ~SampleGame() {
    if (main_) {
      delete main_;
      DestroyCurveTable();
      ClearFontCache();
      ImGuiBackendRelease();
      ImGui::DestroyContext();
      KitEnd();
    }
    g_globalConfig = nullptr;
    options_.reset();
    g_defaultSettings = nullptr;
    settings_.reset();
    if (!previous_.empty()) fs::current_path(previous_);
    fs::remove_all(root_);
  }
  SampleGame(const SampleGame&) = delete;
  SampleGame& operator=(const SampleGame&) = delete;

  bool Ready() const { return ready_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  // A press and its release on the scene, away from the text.
  void Click() {
    KitTestSetMousePoint(640, 200);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }

 private:
  fs::path root_, previous_;
  std::unique_ptr<CDefaultSettings> settings_;
  std::unique_ptr<CGlobalConfig> options_;
  int screen_ = -1;
  CMain* main_ = nullptr;
  bool ready_ = false;
};

SampleGame& TheGame() {
  static SampleGame game;
  return game;
}

void MeasureStill(benchmark::State& state, SampleGame& game) {
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    game.Frames(kFrames);
    const double used = ProcessCpuSeconds() - cpu;
    state.counters["cpu_per_game_s"] = used / kGameSeconds;
    state.counters["cpu_percent_of_core"] = 100.0 * used / kGameSeconds;
  }
}

void BM_IdleTitle(benchmark::State& state) {
  SampleGame& game = TheGame();
  if (!game.Ready()) {
    state.SkipWithError("the sample could not be started");
    return;
  }
  // The opening movie, cut short; the title comes up.
  game.Frames(1);
  game.Click();
  game.Frames(60);
  MeasureStill(state, game);
}
BENCHMARK(BM_IdleTitle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdleLine(benchmark::State& state) {
  SampleGame& game = TheGame();
  if (!game.Ready()) {
    state.SkipWithError("the sample could not be started");
    return;
  }
  // The title lets go; the first line comes out whole in well under these 10 s.
  game.Click();
  game.Frames(kFrames);
  MeasureStill(state, game);
}
BENCHMARK(BM_IdleLine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
