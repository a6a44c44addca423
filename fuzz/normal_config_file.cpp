// Arbitrary bytes as the graphic configuration file: the screen is built from them on one of its
// pages, run for a few frames with its sliders pushed to their ends, and taken down; every frame
// must end, and the options the parts write must stay within their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "adventure_stage.h"
#include "base/log.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "system/config/normal_config.h"

namespace {

struct Stage : AdventureStage {
  Stage() : AdventureStage("normal_config") {
    settings.configFile = folder + "config.xml";
    settings.configFolder = folder;
  }
};

constexpr const char* kPages[] = {"mainconfig", "soundconfig", "voiceconfig", "characterconfig1",
                                  "specialconfig"};

void PushSliders(CSpriteButtonCtrl* set, float value) {
  if (!set) return;
  for (CButton* button : set->buttons) {
    if (button && button->isSlider) button->SetValue(value);
  }
}

bool InRange(int32_t value) {
  return value >= 0 && value <= 100;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  std::ofstream(stage->settings.configFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  stage->options.masterVolume = 50;
  stage->options.characterVoiceVolume[0] = 50;
  auto* screen = new CNormalConfig(false, false, kPages[size % std::size(kPages)]);
  if (!screen) std::abort();
  for (int frame = 0; frame < 4; ++frame) {
    PushSliders(screen->mainSet, frame % 2 ? 1e9f : -1e9f);
    PushSliders(screen->characterSet, frame % 2 ? 1e9f : -1e9f);
    UpdateAllTasks();
    DrawAllTasks();
    if (!InRange(stage->options.masterVolume) ||
        !InRange(stage->options.characterVoiceVolume[0])) {
      std::abort();
    }
  }
  WalkTasks([](Task* task) { delete task; });
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
