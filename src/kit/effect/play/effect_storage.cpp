#include "kit/effect/play/effect_storage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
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

// Memory for what the start makes, rounded to whole huge pages and asked to be backed by them;
// null when none is had.
void* TakeBlock(size_t bytes) {
  constexpr size_t kHugePage = size_t{2} << 20;
  if (bytes == 0) return nullptr;
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  // Only a hint: refused, the pages come one at a time as before.
  if (block) madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

}  // namespace

EffectStorage::EffectStorage(int32_t capacity) : capacity_(capacity) {
  const size_t slots = static_cast<size_t>(std::clamp(capacity, 0, kPreparedSlots));
  const size_t chunks = (slots + 15) / 16;
  chunkBlock_.reset(TakeBlock(chunks * sizeof(EffectStorageChunk)));
  groupBlock_.reset(TakeBlock(slots * sizeof(EffectGroup)));
  if (chunkBlock_) {
    preparedChunk_ = static_cast<EffectStorageChunk*>(chunkBlock_.get());
    std::uninitialized_value_construct_n(preparedChunk_, chunks);
    preparedChunks_ = chunks;
  }
  if (groupBlock_) {
    preparedGroup_ = static_cast<EffectGroup*>(groupBlock_.get());
    std::uninitialized_value_construct_n(preparedGroup_, slots);
    preparedGroups_ = slots;
  }
  spare_.reserve(preparedChunks_);
  // Taken from the back: the first made first.
  for (size_t i = preparedChunks_; i-- > 0;) spare_.push_back(&preparedChunk_[i]);
  for (size_t i = 0; i < preparedChunks_; ++i)
    for (EffectInstance& inst : preparedChunk_[i].slots) inst.children.reserve(kPreparedChildren);
  AddFreeGroups(preparedGroup_, preparedGroups_);
}

EffectStorage::~EffectStorage() {
  std::destroy_n(preparedChunk_, preparedChunks_);
  std::destroy_n(preparedGroup_, preparedGroups_);
}

void EffectStorage::BlockFree::operator()(void* block) const {
  std::free(block);
}

void EffectStorage::AddFreeGroups(EffectGroup* groups, size_t count) {
  groupsMade_ += count;
  freeGroups_.reserve(groupsMade_);
  for (size_t i = count; i-- > 0;) freeGroups_.push_back(&groups[i]);
}

EffectGroup* EffectStorage::TakeGroup() {
  if (freeGroups_.empty()) {
    laterGroups_.push_back(std::make_unique<EffectGroup[]>(kGroupBlock));
    AddFreeGroups(laterGroups_.back().get(), kGroupBlock);
  }
  EffectGroup* group = freeGroups_.back();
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

EffectStorageChunk* EffectStorage::TakeChunk() {
  if (spare_.empty()) {
    laterChunks_.push_back(std::make_unique<EffectStorageChunk>());
    spare_.reserve(ChunksMade());
    return laterChunks_.back().get();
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
  if (index == level.chunks.size()) level.chunks.push_back(TakeChunk());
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
