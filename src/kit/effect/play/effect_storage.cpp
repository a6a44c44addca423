#include "kit/effect/play/effect_storage.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint16_t kFull = 0xFFFF;

// Clears an instance for reuse, keeping the memory of its child list.
void Reset(EffectInstance& inst) {
  std::vector<EffectGroup*> children = std::move(inst.children);
  children.clear();
  inst = EffectInstance{};
  inst.children = std::move(children);
}

}  // namespace

EffectInstance* EffectStorage::Allocate(int32_t depth) {
  if (used_ >= capacity_ || depth < 0) return nullptr;
  if (static_cast<size_t>(depth) >= levels_.size()) levels_.resize(static_cast<size_t>(depth) + 1);
  Level& level = levels_[static_cast<size_t>(depth)];
  size_t index = level.firstWithRoom;
  while (index < level.chunks.size() && level.chunks[index]->used == kFull) ++index;
  if (index == level.chunks.size()) level.chunks.push_back(std::make_unique<EffectStorageChunk>());
  level.firstWithRoom = index;
  EffectStorageChunk& chunk = *level.chunks[index];
  int slot = 0;
  while (chunk.used & (1u << slot)) ++slot;
  chunk.used = static_cast<uint16_t>(chunk.used | (1u << slot));
  ++used_;
  EffectInstance& inst = chunk.slots[static_cast<size_t>(slot)];
  Reset(inst);
  inst.chunk = &chunk;
  inst.slot = slot;
  inst.depth = depth;
  return &inst;
}

void EffectStorage::Free(EffectInstance* inst) {
  EffectStorageChunk* chunk = inst->chunk;
  const int slot = inst->slot;
  Reset(*inst);
  chunk->used = static_cast<uint16_t>(chunk->used & ~(1u << slot));
  --used_;
}

void EffectStorage::BeginUpdate() {
  for (Level& level : levels_) level.firstWithRoom = 0;
}

bool EffectStorage::TakeEquationWork(size_t operators) {
  const int64_t cost =
      std::max<int64_t>(1, static_cast<int64_t>(std::min<size_t>(operators, kEquationWork + 1)));
  if (equationWork_ + cost > kEquationWork) return false;
  equationWork_ += cost;
  return true;
}

bool EffectStorage::ReserveGroups(size_t count) {
  if (groups_ + count > static_cast<size_t>(capacity_) * kGroupsPerSlot) return false;
  groups_ += count;
  return true;
}

void EffectStorage::RemoveEmptyChunks() {
  for (Level& level : levels_) {
    std::vector<std::unique_ptr<EffectStorageChunk>>& chunks = level.chunks;
    for (size_t i = 0; i < chunks.size();) {
      if (chunks[i]->used != 0) {
        ++i;
        continue;
      }
      chunks[i] = std::move(chunks.back());
      chunks.pop_back();
    }
  }
}
