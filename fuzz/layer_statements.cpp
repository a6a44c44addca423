// Arbitrary bytes as a story script on the adventure host: its LAYER, LAYER.COUNTER,
// LAYER.FILTER, LAYER.MASK and SCREEN statements act on real layers, and its WAIT, WINDOW, FACE,
// STAFFROLL and system statements on the message window, the staff roll and the dialogs, with two
// small pictures in the stage's data folder ("bg\a.png", an opaque 16 x 12, and "chara\b.png",
// an 8 x 8 with a transparent half), one of them also usable as a mask or gauge. Each frame runs
// the threads, then updates and draws every task. Every frame must end, every slot must hold a
// live layer or nothing, and the host must come apart cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adventure_stage.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"

namespace {

constexpr int kFrames = 8;
constexpr int32_t kStatementsPerFrame = 1000;

void WritePicture(const std::string& path, int width, int height, bool halfClear) {
  std::string rgba(static_cast<size_t>(width) * height * 4, '\0');
  for (int i = 0; i < width * height; ++i) {
    const bool clear = halfClear && (i % width) >= width / 2;
    rgba[i * 4] = static_cast<char>(40 + i % 200);
    rgba[i * 4 + 1] = static_cast<char>(90);
    rgba[i * 4 + 2] = static_cast<char>(160);
    rgba[i * 4 + 3] = static_cast<char>(clear ? 0 : 255);
  }
  WriteStagePicture(path, width, height, rgba);
}

struct Stage : AdventureStage {
  Stage() : AdventureStage("layers") {
    WritePicture(folder + "data/bg/a.png", 16, 12, false);
    WritePicture(folder + "data/chara/b.png", 8, 8, true);
    g_dataFolder = folder + "data\\";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  stage->rand.Seed(1);
  g_gameData->scriptSaveData.script.Variable.Clear();
  InitGameSaveRecord(*g_gameData->gameSaveRecord);

  CAdvScript* host = new CAdvScript();
  host->maxStatementsPerFrame = kStatementsPerFrame;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RunStoryBytes(*host, bytes, kFrames, [&] {
    for (int32_t n = 0; n < kLayerSlotCount; ++n) {
      const CAdvLayer* layer = host->GetLayer(n);
      StageCheck(layer == nullptr || (layer->alive && !layer->deleted));
    }
  });
  delete host;
  DeleteTasksOfKind(kLayerTaskKind);
  // Dialogs, screens and the close-text window live on their own; none may reach the next run.
  for (const int32_t kind : {38, 45, 54}) DeleteTasksOfKind(kind);
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
