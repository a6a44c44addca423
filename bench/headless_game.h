// One headless game for a benchmark program: a main object over a main screen of the given size,
// with folders, settings and options of its own; the folder goes when the game ends.
//
// A program keeps its game with SharedGame<G>() and ends it with EndSharedGame() before main
// returns: the engine keeps state in function statics that are gone by the time a static game
// would be destroyed at exit, and the game's end still uses them.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_object.h"
#include "base/files/folders.h"
#include "figure_reporter.h"
#include "kit/graph.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

struct HeadlessGame {
  HeadlessGame(const std::string& tag, int width, int height) {
    setenv("KUV_HEADLESS", "1", 1);
    folder = std::filesystem::temp_directory_path() /
             ("kuv_bench_" + tag + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    g_userDataFolder = g_saveDataFolder = folder.string() + "/";
    settings = std::make_unique<CDefaultSettings>((folder / "absent.xml").string());
    g_defaultSettings = settings.get();
    options = std::make_unique<CGlobalConfig>();
    g_globalConfig = options.get();
    SetGraphMode(width, height, 32);
    KitInit();
    screen = MakeScreen(width, height, false);
    main = std::make_unique<CMain>(width, height, 0, screen);
    main->fontsRequested = 0;
  }
  virtual ~HeadlessGame() {
    main.reset();
    KitEnd();
    g_globalConfig = nullptr;
    options.reset();
    g_defaultSettings = nullptr;
    settings.reset();
    std::filesystem::remove_all(folder);
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  std::filesystem::path folder;
  std::unique_ptr<CDefaultSettings> settings;
  std::unique_ptr<CGlobalConfig> options;
  int screen = -1;
  std::unique_ptr<CMain> main;
};

inline std::unique_ptr<HeadlessGame>& SharedGameSlot() {
  static std::unique_ptr<HeadlessGame> game;
  return game;
}

// The program's one game, made on first use.
template <typename G>
G& SharedGame() {
  std::unique_ptr<HeadlessGame>& slot = SharedGameSlot();
  if (!slot) slot = std::make_unique<G>();
  return static_cast<G&>(*slot);
}

inline void EndSharedGame() {
  SharedGameSlot().reset();
}

// BENCHMARK_MAIN for programs with a shared game: the game ends after the runs.
#define KUV_BENCHMARK_MAIN_WITH_GAME()                                  \
  int main(int argc, char** argv) {                                     \
    benchmark::Initialize(&argc, argv);                                 \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;   \
    benchmark::RunSpecifiedBenchmarks();                                \
    EndSharedGame();                                                    \
    benchmark::Shutdown();                                              \
    return 0;                                                           \
  }

// RunAndPrintFigures for programs with a shared game, which ends before the figures print.
inline int RunBenchmarksThenPrint(int argc, char** argv, void (*print)(const FigureReporter&),
                                  FigureReporter::FigureOf figureOf = RealNanoseconds) {
  return RunAndPrintFigures(
      argc, argv,
      [print](const FigureReporter& figures) {
        EndSharedGame();
        print(figures);
      },
      figureOf);
}
