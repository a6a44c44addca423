// Arbitrary bytes as a story script on the adventure host: its BUTTON, GALLERY, SCENEREPLAY,
// EXTRA and SMARTPHONE.CHAT statements and the legacy gallery, scene-data and button lists, with
// one small button picture in the stage's data folder. Each frame runs the threads, then updates
// and draws every task. Every frame must end, the host's screens must be live tasks or none,
// and the host must come apart cleanly.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adventure_stage.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "io/button_set.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_flag.h"
#include "system/gallery_system2.h"
#include "system/scene_system2.h"
#include "widgets/smart_phone.h"

namespace {

constexpr int kFrames = 8;
constexpr int32_t kStatementsPerFrame = 1000;

void Check(bool condition) {
  if (!condition) std::abort();
}

void WritePicture(const std::string& path, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string rgba(static_cast<size_t>(width) * height * 4, '\x60');
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  Check(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0);
}

struct Stage : AdventureStage {
  CGlobalFlag flags{GlobalFlagFile::None};
  CSmartPhone* smartPhone = nullptr;
  CAdvScript* host = nullptr;

  Stage() : AdventureStage("extras") {
    WritePicture(folder + "data/btn/a.png", 16, 12);
    g_dataFolder = folder + "data\\";
    g_advMain.globalFlag = &flags;
    g_advMain.smartPhone = &smartPhone;
    g_advMain.script = &host;
  }
};

bool Live(const Task* task) {
  return task == nullptr || (task->alive && !task->deleted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  stage->rand.Seed(1);
  g_gameData->scriptSaveData = ScriptSaveData();
  InitGameSaveRecord(*g_gameData->gameSaveRecord);
  stage->flags.galleryEntries.Clear();
  stage->flags.ClearSceneReplayRecords();

  CAdvScript* host = stage->host = new CAdvScript();
  host->maxStatementsPerFrame = kStatementsPerFrame;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ScriptSource source{"fuzz.txt", bytes};
  if (JoinScriptSources({&source, 1}, "", false, host->scriptText).status ==
      ScriptJoinStatus::kJoined) {
    CScriptThread pass(*host);
    pass.JumpTo(0);
    pass.Preprocess(2);
    host->CreateThread(0);
    for (int frame = 0; frame < kFrames; ++frame) {
      // An error stops the scripts; the next frame goes on, so that more of the text is run.
      host->scriptsRunning = 1;
      host->scriptActive = 1;
      for (size_t i = 0; i < host->threads.size(); ++i) {
        CScriptThread* thread = host->threads[i];
        if (thread->token == 0) thread->NextToken();
        thread->Run();
      }
      FlushDeletedTasks();
      UpdateAllTasks();
      DrawAllTasks();
      Check(Live(host->gallery) && Live(host->sceneList) && Live(stage->smartPhone));
      for (const CScriptThread* thread : host->threads) {
        for (const Task* set : thread->buttonSets) Check(Live(set));
      }
    }
  }
  // A new game takes the button sets and the smartphone away; the screens the host keeps go with
  // the rest of the tasks.
  host->Reset();
  Check(stage->smartPhone == nullptr);
  delete host;
  stage->host = nullptr;
  WalkTasks([](Task* task) { delete task; });
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
