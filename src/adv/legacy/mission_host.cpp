// The host's side of the mission and SSG statements: the glass effect among the layers, the SSG
// item panel and the item-get notices, and where choice entries are placed.
#include <string>

#include "adv/adv_script.h"
#include "adv/effects/synesthesia_glass.h"
#include "base/task.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/phone/ssg_item_view.h"
#include "widgets/phone/ssg_item_view2.h"

void CAdvScript::StartGlass(float priority) {
  CloseSynesthesiaGlass();
  if (CAdvEffectSynesthesiaGlass* glass = OpenSynesthesiaGlass()) glass->SetPriority(priority);
}

void CAdvScript::EndGlass() {
  CloseSynesthesiaGlass();
}

void CAdvScript::SetGlassColour(int32_t r, int32_t g, int32_t b) {
  if (glassEffect) glassEffect->SetColor(r, g, b);
}

void CAdvScript::SetGlassStrength(float strength) {
  if (glassEffect) glassEffect->SetStrength(strength);
}

// An earlier panel closes first: left open it would keep its buttons, and a click on them would
// send a later story's main thread to an old label.
void CAdvScript::OpenSsgItemPanel() {
  if (ssgItem) ssgItem->Close();
  ssgItem = new CAdvEffectSSGItem();
}

void CAdvScript::CloseSsgItemPanel() {
  if (ssgItem) ssgItem->Close();
  ssgItem = nullptr;
}

// Plates of the first form stack downwards below those still showing.
void CAdvScript::ShowSsgItemNotice(const std::string& item, bool second) {
  if (second) {
    new CAdvEffectSSGItemView2(item);
  } else {
    new CAdvEffectSSGItemView(item, CountTasksOfKind(CAdvEffectSSGItemView::kKind));
  }
}
