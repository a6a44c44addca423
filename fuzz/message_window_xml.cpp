// Arbitrary bytes as the message-window XML: the window is built from them, opened, given a
// named line and run for a slide's worth of frames; every frame must end and the window must
// stay in its states.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "adventure_stage.h"
#include "base/log.h"
#include "base/task.h"
#include "kit/graph.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

namespace {

struct Stage : AdventureStage {
  Stage() : AdventureStage("window") {
    settings.messageWindowFile = folder + "messagewindow.xml";
    settings.messageWindowFolder = folder;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  std::ofstream(stage->settings.messageWindowFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CAdvText* window = new CAdvText(size % 2 ? "messagewindow" : "window2");
  if (!window) std::abort();
  window->Open();
  window->SetName("name");
  window->SetMessage("name", "ABC\nDEF");
  for (int frame = 0; frame < 35; ++frame) {
    window->Update();
    window->Draw();
    const int32_t state = window->state;
    if (state != 0 && state != 1 && state != 2 && state != 5) std::abort();
  }
  window->Close();
  window->Update();
  window->StoreToSaveData();
  delete window;
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
