// Arbitrary bytes as the quick-menu file: a menu is built from them, called in, run for longer
// than any slide and sent away again; every frame must end and the menu must stay in its states
// with a finite alpha.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "adv/adv_script.h"
#include "adv/menus/adv_menu.h"
#include "adventure_stage.h"
#include "base/log.h"
#include "base/task.h"
#include "display/particle/normal_effect.h"

namespace {

struct Stage : AdventureStage {
  Stage() : AdventureStage("menu") {
    settings.menuFile = folder + "menu.xml";
    settings.menuFolder = folder;
  }
};

bool Steady(const CAdvMenu& menu) {
  const int32_t state = menu.state;
  const bool known = state == CAdvMenu::kOpening || state == CAdvMenu::kShown ||
                     state == CAdvMenu::kClosing || state == CAdvMenu::kHidden;
  return known && std::isfinite(menu.alpha);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  static CAdvScript* host = new CAdvScript();
  // The host's window and menus live on the task heap, which the leak check at exit does not
  // read: the host goes first, taking them along.
  static const bool hostGoes = std::atexit([] {
                                 delete host;
                                 FlushDeletedTasks();
                                 FlushDeletedTasks();
                               }) == 0;
  (void)hostGoes;
  std::ofstream(stage->settings.menuFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto* menu = new CAdvMenu(host, size % 2 ? "advtopmenu" : "advbottommenu");
  if (!menu) std::abort();
  menu->Show();
  for (int frame = 0; frame < 40; ++frame) {
    menu->Update();
    menu->Draw();
    if (!Steady(*menu)) std::abort();
  }
  menu->Hide();
  for (int frame = 0; frame < 40; ++frame) {
    menu->Update();
    if (!Steady(*menu)) std::abort();
  }
  delete menu;
  // The hint picture a menu shows after its wait is a task of its own, which nothing here runs.
  DeleteTasksOfKind(kNormalEffectKind);
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
