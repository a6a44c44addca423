// The host's layer slots: creating, releasing, detaching, fading out and restoring the layers
// that slots 0..127 hold.
#include <cstring>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "base/files/path_utils.h"
#include "base/log.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

// The functions that change a slot by number use this and log a bad one; GetLayer just answers
// null.
bool LayerSlotValid(int32_t n, const char* what) {
  if (n >= 0 && n < kLayerSlotCount) return true;
  LogError("%s: layer %d is not one of 0..127", what, n);
  return false;
}

// Only the game data is tested for null. The slot number must have been checked by the caller.
AdvLayerSaveRecord* SavedLayer(int32_t n) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return nullptr;
  return &g_gameData->gameSaveRecord->layers[n];
}

// Only the in-use mark goes; the other fields keep their values, and RestoreLayers passes over
// such a record.
void ClearSavedLayer(int32_t n) {
  if (AdvLayerSaveRecord* record = SavedLayer(n)) record->inUse = 0;
}

std::string Lower(std::string text) {
  StringToLower(text);
  return text;
}

}  // namespace

CAdvLayer* CAdvScript::GetLayer(int32_t n) const {
  if (n < 0 || n >= kLayerSlotCount) return nullptr;
  // The cast is unchecked, so nothing but a CAdvLayer may be put into taskSlots.
  return static_cast<CAdvLayer*>(taskSlots[n]);
}

// Whatever the slot held is not freed here, so callers release or detach it first. True means that
// the slot number was valid, not that the picture could be read.
bool CAdvScript::LoadLayer(int32_t n, bool loop, bool rightHalfAlpha, const std::string& file) {
  if (!LayerSlotValid(n, "LoadLayer")) return false;
  MarkLayerSaveRecord(n, file);
  MarkLayerPictureSeen(file);
  CAdvLayer* layer = new CAdvLayer(loop, rightHalfAlpha, 0, file);
  taskSlots[n] = layer;
  if (!layer) return true;
  // Higher slots get higher priorities: slot 5 has 3005.
  layer->SetPriority(kLayerBasePriority + static_cast<float>(n));
  const AdvLayerSkinRecord& skin = layerSkins[n];
  // The skin remembered for the slot applies only to the skeleton file it was set for. The layer's
  // fileName is in lower case, so the remembered name is lowered before the comparison.
  if (layer->IsSpine() && !skin.skin.empty() && Lower(skin.file) == layer->fileName) {
    layer->SetSpineSkin(skin.skin);
  }
  return true;
}

bool CAdvScript::CreateLayerFromSubImage(int32_t n, int32_t, int32_t, const std::string& file) {
  if (!LayerSlotValid(n, "CreateLayerFromSubImage")) return false;
  CAdvLayer* layer = new CAdvLayer();
  taskSlots[n] = layer;
  if (!layer) return true;
  layer->SetPriority(kLayerBasePriority + static_cast<float>(n));
  // The image goes into the layer's sub object and not its sprite, so Draw shows it through
  // layerSub.
  layer->ResetLayerSub(file);
  MarkLayerPictureSeen(file);
  return true;
}

bool CAdvScript::CreateEmptyLayer(int32_t n) {
  if (!LayerSlotValid(n, "CreateEmptyLayer")) return false;
  taskSlots[n] = new CAdvLayer(true, false, 0, "");
  return true;
}

void CAdvScript::ReleaseLayer(int32_t n) {
  if (!LayerSlotValid(n, "ReleaseLayer")) return;
  Task* layer = taskSlots[n];
  // The slot is emptied before the delete, so the destructor finds no slot to clear, and the
  // record is cleared separately below. An empty slot passes through harmlessly, since deleting
  // null does nothing.
  taskSlots[n] = nullptr;
  delete layer;
  ClearSavedLayer(n);
}

// The layer lives on and the caller must see to its end. The saved record stays in use until the
// caller clears it.
void CAdvScript::DetachLayer(int32_t n) {
  if (!LayerSlotValid(n, "DetachLayer")) return;
  taskSlots[n] = nullptr;
}

void CAdvScript::FadeOutReplacedLayer(int32_t n, float frames) {
  CAdvLayer* old = GetLayer(n);
  if (!old) return;
  // A layer that has not had its first update was never on screen, so there is nothing to fade.
  if (!old->everUpdated) {
    ReleaseLayer(n);
    return;
  }
  DetachLayer(n);
  ClearSavedLayer(n);
  // Just above the slot's own priority, where the next layer goes.
  old->SetPriority(old->GetPriority() + 0.1f);
  // This comes last because FadeOut may delete the layer. By then slot 5's layer has gone from
  // 3005 to 3005.1, still below slot 6 at 3006.
  old->FadeOut(frames, 0);
}

void CAdvScript::FadeOutLayersExceptFirst() {
  for (int32_t n = 1; n < kLayerSlotCount; ++n) {
    CAdvLayer* layer = GetLayer(n);
    if (!layer) continue;
    // Slot and record are cleared before FadeOut, which may delete the layer at once. Slot 0 is
    // left as it is.
    taskSlots[n] = nullptr;
    ClearSavedLayer(n);
    layer->FadeOut(60.0f, 0);
  }
}

void CAdvScript::RestoreLayers() {
  for (int32_t n = 0; n < kLayerSlotCount; ++n) {
    AdvLayerSaveRecord* record = SavedLayer(n);
    // A slot whose record is not in use keeps the layer it has.
    if (!record || !record->inUse) continue;
    // A slot still held is given up without touching the record about to be read.
    Task* old = taskSlots[n];
    taskSlots[n] = nullptr;
    delete old;
    // The name may fill its whole array without a closing zero, so its length is bounded by the
    // array's size.
    const std::string file(record->fileName, strnlen(record->fileName, sizeof record->fileName));
    CAdvLayer* layer = new CAdvLayer(record->loop != 0, record->rightHalfAlpha != 0, 0, file);
    taskSlots[n] = layer;
    if (layer) layer->LoadFromRecord(*record);
  }
}

// The records stay in use, so RestoreLayers can build the same layers again from them.
void CAdvScript::DeleteLayersKeepingRecords() {
  for (int32_t n = 0; n < kLayerSlotCount; ++n) {
    // Out of its slot first, so that the layer leaves its record alone.
    Task* layer = taskSlots[n];
    taskSlots[n] = nullptr;
    delete layer;
  }
}
