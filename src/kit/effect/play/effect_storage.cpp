/*
 * Holds the memory of effect instances and groups. Blocks construct objects one by one and keep
 * them at fixed addresses until the pool goes; chunks of slots are lent to a tree depth and come
 * back to a spare list when empty, while groups pass through a free list. RemoveEmptyChunks
 * shortens the lists without touching firstWithRoom, so BeginUpdate has to run between it and the
 * next Allocate.
 */
#include "kit/effect/play/effect_storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "kit/system.h"

namespace {

// One bit per slot: all sixteen set means the chunk has no free slot.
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
    // Only the last block can be partly filled, so there just the objects made so far are
    // destroyed.
    std::destroy_n(blocks_[b].items, last ? madeInLast_ : blocks_[b].count);
    FreeHugePageHinted(blocks_[b].items, blocks_[b].bytes);
  }
}

// How many objects the blocks will hold once the next Make succeeds, a new block included if it
// needs one. Callers size their return lists by it beforehand.
template <typename T>
size_t EffectBlocks<T>::RoomAfterMake() const {
  if (!blocks_.empty() && madeInLast_ < blocks_.back().count) return room_;
  return room_ + (blocks_.empty() ? kFirstBlockBytes : kHugePageBytes) / sizeof(T);
}

template <typename T>
T* EffectBlocks<T>::Make() {
  static_assert(sizeof(T) <= kFirstBlockBytes && alignof(T) <= alignof(std::max_align_t));
  if (blocks_.empty() || madeInLast_ == blocks_.back().count) {
    const size_t bytes = blocks_.empty() ? kFirstBlockBytes : kHugePageBytes;
    // The list entry is reserved before the memory is taken, so push_back cannot throw and leave a
    // block that nobody frees.
    try {
      blocks_.reserve(blocks_.size() + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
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

// The template bodies live in this source file, so a further element type needs its own line here
// to link.
template class EffectBlocks<EffectStorageChunk>;
template class EffectBlocks<EffectGroup>;

// Lists count by capacity, not by entries in use. The lists inside single groups and instances are
// not included.
size_t EffectStorage::BytesMade() const {
  size_t lists = spare_.capacity() * sizeof(EffectStorageChunk*) +
                 freeGroups_.capacity() * sizeof(EffectGroup*) + levels_.capacity() * sizeof(Level);
  for (const Level& level : levels_) lists += level.chunks.capacity() * sizeof(EffectStorageChunk*);
  return chunks_.Bytes() + groups_.Bytes() + lists;
}

void EffectStorage::NoteMemoryRefused() {
  if (!refused_) {
    KitLog(kKitLogWarning,
           "effects: the system refuses the effects' pool more memory (it holds %d instances): "
           "children that need more are skipped",
           used_);
  }
  refused_ = true;
}

bool EffectStorage::ReadyGroups(size_t count) {
  while (freeGroups_.size() < count) {
    EffectGroup* group = nullptr;
    // With refuse_ set no new block is started, but places left in the present ones are still
    // handed out.
    if (!refuse_ || groups_.Made() < groups_.Room()) {
      try {
        // Room to take back every group the blocks hold, so that returning one never allocates.
        freeGroups_.reserve(groups_.RoomAfterMake());
        group = groups_.Make();
      } catch (const std::bad_alloc&) {
        group = nullptr;
      }
    }
    if (!group) {
      NoteMemoryRefused();
      return false;
    }
    freeGroups_.push_back(group);
  }
  return true;
}

// A group is cleared when taken, not when returned, so until then a returned one still shows its
// old contents.
EffectGroup* EffectStorage::TakeGroup() {
  if (!ReadyGroups(1)) return nullptr;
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

// A chunk no depth holds, made if none is left (scattered slots may hold more chunks than a full
// pool packs into); null when none can be made.
EffectStorageChunk* EffectStorage::TakeChunk() {
  if (spare_.empty()) {
    if (refuse_ && chunks_.Made() == chunks_.Room()) return nullptr;
    // Room to take back every chunk the blocks hold, so that dropping one never allocates.
    spare_.reserve(chunks_.RoomAfterMake());
    return chunks_.Make();
  }
  EffectStorageChunk* chunk = spare_.back();
  spare_.pop_back();
  return chunk;
}

EffectInstance* EffectStorage::Allocate(int32_t depth, bool fromReserve) {
  // Only callers allowed the reserve may go past the capacity.
  if (used_ >= capacity_ + (fromReserve ? Reserve() : 0) || depth < 0) return nullptr;
  const size_t at = static_cast<size_t>(depth);
  size_t index = 0;
  try {
    if (at >= levels_.size()) levels_.resize(at + 1);
    Level& level = levels_[at];
    // Chunks before this index are taken as full, which spares searching them again for each new
    // instance.
    index = level.firstWithRoom;
    while (index < level.chunks.size() && level.chunks[index]->used == kFull) ++index;
    if (index == level.chunks.size()) {
      // The list's room first, so that the chunk taken is never lost.
      if (level.chunks.size() == level.chunks.capacity())
        level.chunks.reserve(std::max<size_t>(4, 2 * level.chunks.capacity()));
      EffectStorageChunk* chunk = TakeChunk();
      if (!chunk) {
        NoteMemoryRefused();
        return nullptr;
      }
      level.chunks.push_back(chunk);
    }
  } catch (const std::bad_alloc&) {
    NoteMemoryRefused();
    return nullptr;
  }
  Level& level = levels_[at];
  level.firstWithRoom = index;
  EffectStorageChunk& chunk = *level.chunks[index];
  // The search ends because the chunk is known not to be full: with slots 0 to 2 taken, used is 7,
  // slot becomes 3 and used becomes 15.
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
  // Read before Reset, which wipes both. A slot freed in a chunk before firstWithRoom is found
  // again only after BeginUpdate.
  EffectStorageChunk* chunk = inst->chunk;
  const int slot = inst->slot;
  Reset(*inst);
  chunk->used = static_cast<uint16_t>(chunk->used & ~(1u << slot));
  --used_;
}

void EffectStorage::BeginUpdate() {
  for (Level& level : levels_) level.firstWithRoom = 0;
}

// Keeps count only and takes no group. A request that does not fit whole changes nothing.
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
      // The last chunk fills the gap and i stays put, so the moved chunk is tested as well. The
      // order of chunks is not kept.
      chunks[i] = chunks.back();
      chunks.pop_back();
    }
  }
}
