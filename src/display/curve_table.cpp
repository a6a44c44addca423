/*
 * Keeps a fixed number of curve slots and hands them out by index, each owning its key,
 * coefficient and scratch arrays. CreateCurveTable has to succeed first; until then allocation
 * gives -1 and lookups give null. Freeing goes through GetCurveSlot, so a bad index or a second
 * free changes nothing.
 */
#include "display/curve_table.h"

#include <cstring>

#include "kit/file.h"

CurveTable* g_curveTable = nullptr;

bool CreateCurveTable() {
  if (g_curveTable != nullptr) return true;
  auto* table = static_cast<CurveTable*>(DxAlloc(sizeof(CurveTable)));
  auto* slots = static_cast<CurveSlot*>(DxAlloc(sizeof(CurveSlot) * kCurveSlotCount));
  if (table == nullptr || slots == nullptr) {
    DxFree(slots);
    DxFree(table);
    return false;
  }
  // Zeroed slots read as unused, which AllocCurveSlot relies on.
  std::memset(slots, 0, sizeof(CurveSlot) * kCurveSlotCount);
  table->slots = slots;
  table->slotCount = kCurveSlotCount;
  g_curveTable = table;
  return true;
}

void DestroyCurveTable() {
  if (g_curveTable == nullptr) return;
  // The slots go while g_curveTable is still set, because FreeCurveSlot finds them through it.
  for (uint32_t i = 0; i < g_curveTable->slotCount; ++i) FreeCurveSlot(static_cast<int32_t>(i));
  DxFree(g_curveTable->slots);
  DxFree(g_curveTable);
  g_curveTable = nullptr;
}

CurveSlot* GetCurveSlot(int32_t index) {
  if (g_curveTable == nullptr || index < 0 ||
      static_cast<uint32_t>(index) >= g_curveTable->slotCount) {
    return nullptr;
  }
  CurveSlot* slot = &g_curveTable->slots[index];
  return slot->used ? slot : nullptr;
}

// Takes the lowest unused slot, so a freed index returns for a later curve and must no longer be
// used by its old holder.
int32_t AllocCurveSlot(int32_t n) {
  if (g_curveTable == nullptr || n < 1 || n > kMaxCurveKeys) return -1;
  for (uint32_t i = 0; i < g_curveTable->slotCount; ++i) {
    CurveSlot& slot = g_curveTable->slots[i];
    if (slot.used) continue;
    const size_t count = static_cast<size_t>(n);
    auto* keys = static_cast<CurveKey*>(DxAlloc(sizeof(CurveKey) * count));
    auto* coefficients = static_cast<float*>(DxAlloc(sizeof(float) * count));
    auto* scratch = static_cast<float*>(DxAlloc(sizeof(float) * count));
    if (keys == nullptr || coefficients == nullptr || scratch == nullptr) {
      DxFree(scratch);
      DxFree(coefficients);
      DxFree(keys);
      return -1;
    }
    std::memset(keys, 0, sizeof(CurveKey) * count);
    std::memset(coefficients, 0, sizeof(float) * count);
    std::memset(scratch, 0, sizeof(float) * count);
    for (int32_t k = 0; k < n; ++k) {
      // The links point into this same array, so the keys must not be moved or copied elsewhere
      // without linking them again.
      keys[k].previous = k > 0 ? &keys[k - 1] : nullptr;
      keys[k].next = k < n - 1 ? &keys[k + 1] : nullptr;
    }
    // The slot is marked used only once all three arrays exist, so a failed allocation leaves it
    // free.
    slot.used = true;
    slot.keys = keys;
    slot.coefficients = coefficients;
    slot.scratch = scratch;
    slot.keyCount = n;
    slot.firstTime = 0.0f;
    slot.period = 0.0f;
    return static_cast<int32_t>(i);
  }
  return -1;
}

bool FreeCurveSlot(int32_t index) {
  CurveSlot* slot = GetCurveSlot(index);
  if (slot == nullptr) return false;
  DxFree(slot->keys);
  DxFree(slot->coefficients);
  DxFree(slot->scratch);
  *slot = CurveSlot{};
  return true;
}
