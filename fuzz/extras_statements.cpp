// Arbitrary bytes as a story script on the adventure host: its BUTTON, GALLERY, SCENEREPLAY,
// EXTRA and SMARTPHONE.CHAT statements and the legacy gallery, scene-data and button lists, with
// one small button picture in the stage's data folder. Each frame runs the threads, then updates
// and draws every task. Every frame must end, the host's screens must be live tasks or none,
// and the host must come apart cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adventure_stage.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "io/button_set.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_flag.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/scene_system2.h"
#include "widgets/phone/smart_phone.h"

namespace {

constexpr int kFrames = 8;
constexpr int32_t kStatementsPerFrame = 1000;

struct Stage : AdventureStage {
  CGlobalFlag flags{GlobalFlagFile::None};
  CSmartPhone* smartPhone = nullptr;
  CAdvScript* host = nullptr;

  Stage() : AdventureStage("extras") {
    WriteStagePicture(folder + "data/btn/a.png", 16, 12, std::string(16 * 12 * 4, '\x60'));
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
  RunStoryBytes(*host, bytes, kFrames, [&] {
    StageCheck(Live(host->gallery) && Live(host->sceneList) && Live(stage->smartPhone));
    for (const CScriptThread* thread : host->threads) {
      for (const Task* set : thread->buttonSets) StageCheck(Live(set));
    }
  });
  // A new game takes the button sets and the smartphone away; the screens the host keeps go with
  // the rest of the tasks.
  host->Reset();
  StageCheck(stage->smartPhone == nullptr);
  delete host;
  stage->host = nullptr;
  WalkTasks([](Task* task) { delete task; });
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
