// What the adventure fuzz targets stand on: a folder of their own under the temporary folder (the
// user data folder too), a small draw screen, the task system, and default settings, options
// and a game that the globals point at, the curve table and a random generator the scripts
// draw from. Each target names its files in `settings` afterwards. Also the loop that runs
// arbitrary bytes as a story script on the adventure host.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/files/folders.h"
#include "base/rand.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "kit/graph.h"
#include "scratch_folder.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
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
    folder = FuzzScratchFolder(name);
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

inline void StageCheck(bool condition) {
  if (!condition) std::abort();
}

// An RGBA picture of `width` x `height` (4 bytes a dot in `rgba`) written as a PNG, folders made.
inline void WriteStagePicture(const std::string& path, int width, int height,
                              const std::string& rgba) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  StageCheck(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0);
}

// Runs the host's threads for `frames` frames: each frame every thread, the deleted tasks
// flushed, every task updated and drawn, and `afterFrame()`. An error stops the scripts; the
// next frame goes on, so that more of the text is run.
template <typename Host, typename AfterFrame>
void RunStoryFrames(Host& host, int frames, AfterFrame afterFrame) {
  for (int frame = 0; frame < frames; ++frame) {
    host.scriptsRunning = 1;
    host.scriptActive = 1;
    for (size_t i = 0; i < host.threads.size(); ++i) {
      CScriptThread* thread = host.threads[i];
      if (thread->token == 0) thread->NextToken();
      thread->Run();
    }
    FlushDeletedTasks();
    UpdateAllTasks();
    DrawAllTasks();
    afterFrame();
  }
}

// Starts the host's joined story: the label pass, then one thread from the start.
template <typename Host>
void StartStory(Host& host) {
  CScriptThread pass(host);
  pass.JumpTo(0);
  pass.Preprocess(2);
  host.CreateThread(0);
}

// Runs `bytes` as the host's story script for `frames` frames, when it joins: StartStory, then
// RunStoryFrames.
template <typename Host, typename AfterFrame>
void RunStoryBytes(Host& host, std::string_view bytes, int frames, AfterFrame afterFrame) {
  const ScriptSource source{"fuzz.txt", bytes};
  if (JoinScriptSources({&source, 1}, "", false, host.scriptText).status !=
      ScriptJoinStatus::kJoined) {
    return;
  }
  StartStory(host);
  RunStoryFrames(host, frames, afterFrame);
}
