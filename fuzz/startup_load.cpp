// Arbitrary bytes as the system table and, at the same time, as the script list of a start-up
// load; the list may name the two files themselves, which are then joined as scripts and run
// through the label pass. The load must end, and a made thread must stand inside the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/adv_script.h"
#include "adventure_stage.h"
#include "base/files/folders.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "base/task.h"
#include "kit/graph.h"
#include "script/interpreter/script_thread.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

namespace {

struct Stage : AdventureStage {
  Stage() : AdventureStage("startup") {
    settings.scriptFile = folder + "scripts.xml";
    settings.scriptFolder = folder;
    settings.systemDesign.scenarioEncodeType = 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  for (const char* name : {"system.xml", "scripts.xml"}) {
    std::ofstream(stage->folder + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::remove(stage->folder + "kuv.kuvread3");
  CAdvScript* host = new CAdvScript();
  const bool loaded = host->LoadSystemAndScript(stage->folder + "system.xml");
  // The vibe button's place is held within the drawing limit as the table is read.
  for (int32_t v : {host->vibeButton.x, host->vibeButton.y}) {
    if (v < -kDrawLimit || v > kDrawLimit) std::abort();
  }
  if (loaded) {
    const int32_t position = host->threads.empty() ? -1 : host->threads[0]->readPos;
    if (position < 0 || static_cast<size_t>(position) > host->scriptText.text.size()) {
      std::abort();
    }
  }
  delete host;
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
