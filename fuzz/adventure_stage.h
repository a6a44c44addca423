// What the adventure fuzz targets stand on: a folder of their own under the temporary folder (the
// user data folder too), a small draw screen, the task system, and default settings, options
// and a game that the globals point at, the curve table and a random generator the scripts
// draw from. Each target names its files in `settings` afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files/folders.h"
#include "base/rand.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "kit/graph.h"
#include "script/interpreter/script_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

struct AdventureStage {
  std::string folder;
  CDefaultSettings settings{"absent.xml"};
  CGlobalConfig options;
  CGameData gameData;
  CRand rand;

  explicit AdventureStage(const std::string& name) {
    const char* temp = std::getenv("TMPDIR");
    folder = std::string(temp && *temp ? temp : "/tmp") + "/kuv_fuzz_" + name + "_" +
             std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    InitGraph();
    SetDrawScreen(MakeScreen(320, 240, true));
    StartTaskSystem();
    g_dataFolder.clear();
    g_userDataFolder = folder;
    g_defaultSettings = &settings;
    g_globalConfig = &options;
    g_gameData = &gameData;
    CreateCurveTable();
    g_scriptMain.rand = &rand;
  }
};
