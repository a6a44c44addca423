// Arbitrary bytes as the backlog's layout XML: the window is built from them, given lines (the
// jump on, so snapshots are taken), opened, run through its slide, closed and run out; every
// frame must end, and the closed window must end hidden.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "adv/backlog/backlog_window.h"
#include "adventure_stage.h"
#include "base/log.h"
#include "base/task.h"

namespace {

struct Stage : AdventureStage {
  Stage() : AdventureStage("backlog") {
    settings.backlogFile = folder + "backlog.xml";
    settings.backlogFolder = folder;
    options.enableBacklogJump = true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  std::ofstream(stage->settings.backlogFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CBacklogWindow* backlog = new CBacklogWindow();
  if (!backlog) std::abort();
  backlog->AddPlainEntry(0xFFFFFF, "narration");
  backlog->AddEntry(0xFFFFFF, {"a01", "a02"}, "ABC\nDEF", "name");
  backlog->Open();
  for (int frame = 0; frame < 35; ++frame) {
    backlog->Update();
    backlog->Draw();
  }
  backlog->Close();
  for (int frame = 0; frame < 35; ++frame) {
    backlog->Update();
    backlog->Draw();
  }
  if (backlog->IsVisible() || backlog->state != CBacklogWindow::kClosing) std::abort();
  delete backlog;
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
