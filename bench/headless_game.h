// One headless game for a benchmark program: a main object over a main screen of the given size,
// with folders, settings and options of its own; the folder goes when the game ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_object.h"
#include "base/files/folders.h"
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
  ~HeadlessGame() {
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
