// Inside the kit: objects behind int handles. A handle is (generation << 16) | (slot + 1):
// positive, and stale once its slot has been emptied, so a deleted handle finds nothing (until
// its slot's 15-bit generation comes round again).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class KitHandleTable {
 public:
  // The handle of a new object, or -1 when every slot is taken.
  int Add(std::unique_ptr<T> item) {
    uint32_t index;
    if (!freeSlots_.empty()) {
      index = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      if (slots_.size() >= kIndexMask) return -1;
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[index].item = std::move(item);
    return HandleOf(index);
  }
  // The object of a live handle; null for any other.
  T* Find(int handle) const {
    const Slot* slot = SlotOf(handle);
    return slot ? slot->item.get() : nullptr;
  }
  // Takes the object out; its handle goes stale. Null for a handle that is not live.
  std::unique_ptr<T> Remove(int handle) {
    Slot* slot = const_cast<Slot*>(SlotOf(handle));
    if (!slot) return nullptr;
    std::unique_ptr<T> item = std::move(slot->item);
    slot->generation = (slot->generation + 1) & kGenerationMask;
    if (slot->generation == 0) slot->generation = 1;
    freeSlots_.push_back(static_cast<uint32_t>(slot - slots_.data()));
    return item;
  }
  // Every live handle, in slot order.
  std::vector<int> Handles() const {
    std::vector<int> handles;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].item) handles.push_back(HandleOf(i));
    }
    return handles;
  }

 private:
  static constexpr int kIndexBits = 16;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kGenerationMask = (1u << (31 - kIndexBits)) - 1;

  struct Slot {
    std::unique_ptr<T> item;
    uint32_t generation = 1;
  };

  const Slot* SlotOf(int handle) const {
    if (handle <= 0) return nullptr;
    const uint32_t h = static_cast<uint32_t>(handle);
    const uint32_t index = (h & kIndexMask) - 1;
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.item || slot.generation != (h >> kIndexBits)) return nullptr;
    return &slot;
  }
  int HandleOf(uint32_t index) const {
    return static_cast<int>((slots_[index].generation << kIndexBits) | (index + 1));
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
};
