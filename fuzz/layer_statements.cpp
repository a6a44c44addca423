// Arbitrary bytes as a story script on the adventure host: its LAYER, LAYER.COUNTER,
// LAYER.FILTER, LAYER.MASK and SCREEN statements act on real layers, and its WAIT, WINDOW, FACE,
// STAFFROLL and system statements on the message window, the staff roll and the dialogs, with two
// small pictures in the stage's data folder ("bg\a.png", an opaque 16 x 12, and "chara\b.png",
// an 8 x 8 with a transparent half), one of them also usable as a mask or gauge. Each frame runs
// the threads, then updates and draws every task. Every frame must end, every slot must hold a
// live layer or nothing, and the host must come apart cleanly.
#include <png.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adventure_stage.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int kFrames = 8;
constexpr int32_t kStatementsPerFrame = 1000;

void Check(bool condition) {
  if (!condition) std::abort();
}

void WritePicture(const std::string& path, int width, int height, bool halfClear) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string rgba(static_cast<size_t>(width) * height * 4, '\0');
  for (int i = 0; i < width * height; ++i) {
    const bool clear = halfClear && (i % width) >= width / 2;
    rgba[i * 4] = static_cast<char>(40 + i % 200);
    rgba[i * 4 + 1] = static_cast<char>(90);
    rgba[i * 4 + 2] = static_cast<char>(160);
    rgba[i * 4 + 3] = static_cast<char>(clear ? 0 : 255);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  Check(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0);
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
      for (int32_t n = 0; n < kLayerSlotCount; ++n) {
        const CAdvLayer* layer = host->GetLayer(n);
        Check(layer == nullptr || (layer->alive && !layer->deleted));
      }
    }
  }
  delete host;
  DeleteTasksOfKind(kLayerTaskKind);
  // Dialogs, screens and the close-text window live on their own; none may reach the next run.
  for (const int32_t kind : {38, 45, 54}) DeleteTasksOfKind(kind);
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
