#include "kit/effect/play/effect_storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr uint16_t kFull = 0xFFFF;

// Clears an instance for reuse, keeping the memory of its child list.
void Reset(EffectInstance& inst) {
  EffectChildGroups children = std::move(inst.children);
  children.clear();
  inst = EffectInstance{};
  inst.children = std::move(children);
}

}  // namespace

template <typename T>
EffectBlocks<T>::~EffectBlocks() {
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const bool last = b + 1 == blocks_.size();
    std::destroy_n(blocks_[b].items, last ? madeInLast_ : blocks_[b].count);
    FreeHugePageHinted(blocks_[b].items, blocks_[b].bytes);
  }
}

template <typename T>
T* EffectBlocks<T>::Make() {
  static_assert(sizeof(T) <= kFirstBlockBytes && alignof(T) <= alignof(std::max_align_t));
  if (blocks_.empty() || madeInLast_ == blocks_.back().count) {
    const size_t bytes = blocks_.empty() ? kFirstBlockBytes : kHugePageBytes;
    blocks_.reserve(blocks_.size() + 1);
    void* memory = AllocateHugePageHinted(bytes);
    if (!memory) return nullptr;
    blocks_.push_back({static_cast<T*>(memory), bytes / sizeof(T), bytes});
    madeInLast_ = 0;
    room_ += bytes / sizeof(T);
    bytes_ += bytes;
  }
  T* made = new (&blocks_.back().items[madeInLast_]) T();
  ++madeInLast_;
  ++made_;
  return made;
}

template class EffectBlocks<EffectStorageChunk>;
template class EffectBlocks<EffectGroup>;

size_t EffectStorage::BytesMade() const {
  size_t lists = spare_.capacity() * sizeof(EffectStorageChunk*) +
                 freeGroups_.capacity() * sizeof(EffectGroup*) + levels_.capacity() * sizeof(Level);
  for (const Level& level : levels_) lists += level.chunks.capacity() * sizeof(EffectStorageChunk*);
  return chunks_.Bytes() + groups_.Bytes() + lists;
}

EffectGroup* EffectStorage::TakeGroup() {
  EffectGroup* group = nullptr;
  if (freeGroups_.empty()) {
    group = groups_.Make();
    if (!group) throw std::bad_alloc();
    // Room to take back every group the blocks hold, so that returning one never allocates.
    freeGroups_.reserve(groups_.Room());
    return group;
  }
  group = freeGroups_.back();
  freeGroups_.pop_back();
  // Its list keeps its memory.
  std::vector<EffectInstance*> instances = std::move(group->instances);
  instances.clear();
  *group = EffectGroup{};
  group->instances = std::move(instances);
  return group;
}

void EffectStorage::ReturnGroup(EffectGroup* group) {
  // A long list is let go, so that groups passed round do not gather the largest each ever held.
  if (group->instances.capacity() > kKeptGroupList)
    std::vector<EffectInstance*>().swap(group->instances);
  freeGroups_.push_back(group);
}

// A chunk no depth holds, made if none is left (scattered slots may hold more chunks than a full
// pool packs into); null when none can be made.
EffectStorageChunk* EffectStorage::TakeChunk() {
  if (spare_.empty()) {
    EffectStorageChunk* chunk = chunks_.Make();
    if (chunk) spare_.reserve(chunks_.Room());
    return chunk;
  }
  EffectStorageChunk* chunk = spare_.back();
  spare_.pop_back();
  return chunk;
}

EffectInstance* EffectStorage::Allocate(int32_t depth) {
  if (used_ >= capacity_ || depth < 0) return nullptr;
  if (static_cast<size_t>(depth) >= levels_.size()) levels_.resize(static_cast<size_t>(depth) + 1);
  Level& level = levels_[static_cast<size_t>(depth)];
  size_t index = level.firstWithRoom;
  while (index < level.chunks.size() && level.chunks[index]->used == kFull) ++index;
  if (index == level.chunks.size()) {
    EffectStorageChunk* chunk = TakeChunk();
    if (!chunk) return nullptr;
    level.chunks.push_back(chunk);
  }
  level.firstWithRoom = index;
  EffectStorageChunk& chunk = *level.chunks[index];
  int slot = 0;
  while (chunk.used & (1u << slot)) ++slot;
  chunk.used = static_cast<uint16_t>(chunk.used | (1u << slot));
  ++used_;
  // Cleared when made or freed.
  EffectInstance& inst = chunk.slots[static_cast<size_t>(slot)];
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
  if (groupsHeld_ + count > static_cast<size_t>(capacity_) * kGroupsPerSlot) return false;
  groupsHeld_ += count;
  return true;
}

void EffectStorage::RemoveEmptyChunks() {
  for (Level& level : levels_) {
    std::vector<EffectStorageChunk*>& chunks = level.chunks;
    for (size_t i = 0; i < chunks.size();) {
      if (chunks[i]->used != 0) {
        ++i;
        continue;
      }
      spare_.push_back(chunks[i]);
      chunks[i] = chunks.back();
      chunks.pop_back();
    }
  }
}
