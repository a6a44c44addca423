// The host's side of the older choice statements: the choice layout's places, the icon selector
// and the click map in their slots, and which layer a click lands on.
#include <string>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_sub.h"
#include "widgets/click/click_map.h"
#include "widgets/click/icon_select.h"

// The caller gets a copy, so changing the returned places leaves choiceLayout as it was.
CScriptHost::ChoicePlaces CAdvScript::GetChoicePlaces() const {
  ChoicePlaces places;
  places.topX = choiceLayout.topX;
  places.topY = choiceLayout.topY;
  places.stepX = choiceLayout.stepX;
  places.stepY = choiceLayout.stepY;
  places.baseX = choiceLayout.baseX;
  places.baseY = choiceLayout.baseY;
  places.textX = choiceLayout.textX;
  places.textY = choiceLayout.textY;
  return places;
}

// The cast is unchecked, so kIconSelectSlot may hold only a CIconSelect or null. Null means no
// selector is open, and the methods below then do nothing.
CIconSelect* CAdvScript::IconSelect() const {
  return static_cast<CIconSelect*>(taskSlots[kIconSelectSlot]);
}

// A selector that is already open keeps its entries; only a new one is reset here. ResetIconSelect
// clears an open one.
void CAdvScript::OpenIconSelect() {
  if (IconSelect()) return;
  CIconSelect* select = new CIconSelect();
  taskSlots[kIconSelectSlot] = select;
  if (select) select->ResetEntries();
}

void CAdvScript::ResetIconSelect() {
  if (CIconSelect* select = IconSelect()) select->ResetEntries();
}

void CAdvScript::AddSelectIcon(int32_t n, const std::string& image, const std::string& text) {
  if (CIconSelect* select = IconSelect()) select->AddIcon(n, image, text);
}

// False means there is no selector and icon is left untouched. True says only that a selector
// exists, whatever GetSelected reports.
bool CAdvScript::SelectedIcon(int32_t& icon) const {
  const CIconSelect* select = IconSelect();
  if (!select) return false;
  icon = select->GetSelected();
  return true;
}

CClickMap* CAdvScript::ClickMap() const {
  return static_cast<CClickMap*>(taskSlots[kClickMapSlot]);
}

void CAdvScript::OpenClickMap() {
  if (!ClickMap()) taskSlots[kClickMapSlot] = new CClickMap();
}

void CAdvScript::LoadClickMap(const std::string& file, int32_t x, int32_t y) {
  if (CClickMap* map = ClickMap()) map->Load(file, x, y);
}

int32_t CAdvScript::ClickMapRegion(int32_t x, int32_t y) const {
  const CClickMap* map = ClickMap();
  return map ? map->GetRegion(x, y) : 0;
}

void CAdvScript::CloseClickMap() {
  delete ClickMap();
  // The slot has to be cleared after the delete, or ClickMap would hand out the freed map and
  // OpenClickMap would never make a new one.
  taskSlots[kClickMapSlot] = nullptr;
}

// The search runs from the highest slot down, so where blocks overlap the higher slot number wins:
// hits in slots 3 and 7 give 7. Layers without a sub-image block are passed over. The result 0 can
// only mean that nothing was hit.
int32_t CAdvScript::HitLayerAt(int32_t x, int32_t y) const {
  // Slot 0, the background, is never the one clicked.
  for (int32_t slot = static_cast<int32_t>(kLayerSlots) - 1; slot >= 1; --slot) {
    const CAdvLayer* layer = GetLayer(slot);
    const CAdvLayerSub* block = layer ? layer->GetLayerSub() : nullptr;
    if (block && block->HitTest(x, y) > 0) return slot;
  }
  return 0;
}
