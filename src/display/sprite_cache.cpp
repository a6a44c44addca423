// The sprite cache: one loaded sprite per name, shared by reference count.
#include "display/sprite.h"

// Holds sprites in a fixed table that owns them and hands out slot numbers, which Get turns into
// borrowed pointers. Acquire adds a reference or loads into a free slot, and Release, given the
// pointer, drops one. A pointer is valid only until its slot is emptied.
CSpriteHandler::CSpriteHandler()
    : slots_(std::make_unique<std::array<SpriteCacheSlot, kSpriteCacheSlots>>()) {}

CSpriteHandler::~CSpriteHandler() {
  ReleaseAll();
}

int32_t CSpriteHandler::Acquire(bool bake, bool bakeOnSelect, bool prefixDataFolder,
                                const std::string& fileName) {
  auto& slots = *slots_;
  // Releases leave holes, so the whole table is searched first: with slot 0 free and the name in
  // slot 5, this returns 5. A hit ignores the flags passed.
  for (int32_t i = 0; i < kSpriteCacheSlots; ++i) {
    if (slots[i].sprite && slots[i].name == fileName) {
      ++slots[i].references;
      return i;
    }
  }
  for (int32_t i = 0; i < kSpriteCacheSlots; ++i) {
    SpriteCacheSlot& slot = slots[i];
    if (slot.sprite) continue;
    slot.sprite = std::make_unique<CSprite>();
    // A failed load keeps its slot, so asking again does not retry (and log) every frame.
    slot.sprite->Load(bake, bakeOnSelect, true, false, prefixDataFolder, fileName);
    slot.name = fileName;
    slot.references = 1;
    return i;
  }
  return -1;
}

CSprite* CSpriteHandler::Get(int32_t slot) const {
  if (slot < 0 || slot >= kSpriteCacheSlots) return nullptr;
  return (*slots_)[slot].sprite.get();
}

int32_t CSpriteHandler::References(int32_t slot) const {
  if (slot < 0 || slot >= kSpriteCacheSlots) return 0;
  return (*slots_)[slot].references;
}

void CSpriteHandler::Release(const CSprite* sprite) {
  if (!sprite) return;
  for (SpriteCacheSlot& slot : *slots_) {
    if (slot.sprite.get() != sprite) continue;
    if (--slot.references <= 0) {
      slot.sprite.reset();
      slot.name.clear();
      slot.references = 0;
    }
    return;
  }
}

// Empties slots whatever their counts, so pointers still held dangle afterwards.
void CSpriteHandler::ReleaseAll() {
  for (SpriteCacheSlot& slot : *slots_) {
    slot.sprite.reset();
    slot.name.clear();
    slot.references = 0;
  }
}
