// The host's two quick menus in their task slots: made with the host, made again from other
// elements of the menu file, and whether either may show itself.
#include "adv/adv_script.h"
#include "adv/menus/adv_menu.h"

namespace {

void ReplaceMenu(CAdvScript& host, size_t slot, const std::string& settingsName,
                 uint8_t* enabledFlag, bool readFile = true) {
  if (settingsName.empty()) return;
  delete host.taskSlots[slot];
  host.taskSlots[slot] = new CAdvMenu(&host, settingsName, enabledFlag, readFile);
}

}  // namespace

void CAdvScript::RecreateTopMenu(const std::string& settingsName) {
  ReplaceMenu(*this, kTopMenuSlot, settingsName, &topMenuEnabled);
}

void CAdvScript::RecreateBottomMenu(const std::string& settingsName) {
  ReplaceMenu(*this, kBottomMenuSlot, settingsName, &bottomMenuEnabled);
}

void CAdvScript::RecreateAdvMenus() {
  RecreateBottomMenu("advbottommenu");
  // Both menus come from the same file: one that does not read is reported once.
  const CAdvMenu* bottom = BottomMenu();
  ReplaceMenu(*this, kTopMenuSlot, "advtopmenu", &topMenuEnabled, !bottom || !bottom->unusable);
}

bool CAdvScript::IsMenuEnabled() const {
  return topMenuEnabled != 0 || bottomMenuEnabled != 0;
}

CAdvMenu* CAdvScript::TopMenu() const {
  return static_cast<CAdvMenu*>(taskSlots[kTopMenuSlot]);
}

CAdvMenu* CAdvScript::BottomMenu() const {
  return static_cast<CAdvMenu*>(taskSlots[kBottomMenuSlot]);
}
