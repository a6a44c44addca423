// The host's side of the mission and SSG statements: the glass effect among the layers, the SSG
// item panel and the item-get notices, and where choice entries are placed.
#include <string>

#include "adv/adv_script.h"
#include "adv/effects/synesthesia_glass.h"
#include "base/task.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/phone/ssg_item_view.h"
#include "widgets/phone/ssg_item_view2.h"

namespace {

constexpr float kNoticePriority = 0.5f;
constexpr int32_t kNoticeStep = 80;
constexpr int32_t kFirstNoticeY = 32;

}  // namespace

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

void CAdvScript::OpenSsgItemPanel() {
  ssgItem = new CAdvEffectSSGItem();
}

void CAdvScript::CloseSsgItemPanel() {
  if (ssgItem) ssgItem->Close();
  ssgItem = nullptr;
}

// Notices of the first form stack downwards, 80 apart, below those still showing.
void CAdvScript::ShowSsgItemNotice(const std::string& item, bool second) {
  Task* notice = nullptr;
  if (second) {
    notice = new CAdvEffectSSGItemView2(item, "parts\\ssg\\itemget_syougen.png", 255, 255, 255,
                                        800.0f, 220.0f, 100, 80, 32);
  } else {
    const int32_t shown = CountTasksOfKind(CAdvEffectSSGItemView::kKind);
    const float y = static_cast<float>(kFirstNoticeY) + static_cast<float>(kNoticeStep) * shown;
    notice = new CAdvEffectSSGItemView(item, "parts\\ssg\\item_g_base_over.png", 160, 44, 55,
                                       1280.0f, y, 80, 10, 16);
  }
  if (notice) notice->SetPriority(kNoticePriority);
}
