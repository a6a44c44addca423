// Inside the kit: where instances live. Every playing effect of a manager shares one pool; each
// tree depth keeps chunks of 16 slots, made as the pool first needs them and kept for reuse (the
// pool holds no memory until an effect plays, and never gives any back before it goes). A new
// instance takes the first free slot of the first chunk with room, scanning from the lowest chunk
// found with room in this update, and each depth is updated in slot order, so the order in which
// seeds are drawn is the slots' order (where a chunk lies in memory plays no part in it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/effect/play/effect_instance.h"
#include "kit/huge_page_allocator.h"

struct EffectStorageChunk {
  std::array<EffectInstance, 16> slots;
  uint16_t used = 0;  // bit k: slot k holds an instance
};

// Objects made one at a time as they are first asked for, in blocks kept until the owner goes. The
// first block is small, for the few objects most effects need, and its pages come as they are
// first touched; every later block is a huge page and asked to be backed by one, so that filling
// a large pool in one update takes a fault for each 2 MB rather than for each 4 KB (a fault costs
// microseconds, tens of them in a virtual machine).
template <typename T>
class EffectBlocks {
 public:
  static constexpr size_t kFirstBlockBytes = size_t{128} << 10;

  EffectBlocks() = default;
  ~EffectBlocks();
  EffectBlocks(const EffectBlocks&) = delete;
  EffectBlocks& operator=(const EffectBlocks&) = delete;

  // A value-initialised T; null when the system has no memory left for a block.
  T* Make();
  size_t Made() const { return made_; }
  // Objects the blocks made so far have room for.
  size_t Room() const { return room_; }
  // The room once the next Make has made its block, should it need one.
  size_t RoomAfterMake() const;
  // Memory asked for so far: the blocks and the list of them.
  size_t Bytes() const { return bytes_ + blocks_.capacity() * sizeof(Block); }

 private:
  struct Block {
    T* items;
    size_t count, bytes;
  };
  std::vector<Block> blocks_;
  size_t madeInLast_ = 0;  // the last block's objects made so far
  size_t made_ = 0, room_ = 0, bytes_ = 0;
};

class EffectStorage {
 public:
  // Makes nothing yet: chunks and groups are made as instances first need them.
  explicit EffectStorage(int32_t capacity) : capacity_(capacity) {}
  EffectStorage(const EffectStorage&) = delete;
  EffectStorage& operator=(const EffectStorage&) = delete;

  // A cleared instance at `depth`; null when the pool is full or cannot grow (the system refuses
  // it memory: said once). Past the pool's capacity lies a reserve of an eighth of it, which only
  // an effect holding fewer than a quarter of the reserve may take (`fromReserve`): one that
  // fills the pool leaves the effects that start beside it or after it room to play.
  EffectInstance* Allocate(int32_t depth, bool fromReserve = false);
  void Free(EffectInstance* inst);
  // A new update: chunks freed of late may take new instances again.
  void BeginUpdate();
  // Drops empty chunks, the last chunk of a depth taking each one's place.
  void RemoveEmptyChunks();

  // Child groups held at once: a bound on what effects may make whatever their files ask.
  bool ReserveGroups(size_t count);
  void ReleaseGroups(size_t count) { groupsHeld_ -= count; }
  // Makes sure `count` groups can be taken; false when the system refuses the memory for them.
  bool ReadyGroups(size_t count);
  // A cleared group, one made ready first or a new one; null when the system refuses the memory.
  // Its return once no effect holds it never allocates.
  EffectGroup* TakeGroup();
  void ReturnGroup(EffectGroup* group);

  // While on, the pool makes no new block of chunks or groups, as when the system refuses it
  // memory (a test hook).
  void RefuseMemory(bool refuse) { refuse_ = refuse; }
  // Notes that the system refused memory the pool needed, saying so the first time.
  void NoteMemoryRefused();

  // Chunks and groups made so far, and the memory the storage holds for them and its lists of
  // them (child and sibling lists aside).
  size_t ChunksMade() const { return chunks_.Made(); }
  size_t GroupsMade() const { return groups_.Made(); }
  size_t BytesMade() const;

  int32_t Depths() const { return static_cast<int32_t>(levels_.size()); }
  int32_t Used() const { return used_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Reserve() const { return capacity_ / 8; }
  int32_t ReservePerEffect() const { return Reserve() / 4; }
  // Chunks of a depth, in slot order; freeing during a walk is allowed.
  size_t ChunkCount(int32_t depth) const {
    return levels_[static_cast<size_t>(depth)].chunks.size();
  }
  EffectStorageChunk& ChunkAt(int32_t depth, size_t index) {
    return *levels_[static_cast<size_t>(depth)].chunks[index];
  }

 private:
  struct Level {
    std::vector<EffectStorageChunk*> chunks;
    size_t firstWithRoom = 0;
  };
  static constexpr size_t kGroupsPerSlot = 16;
  static constexpr size_t kKeptGroupList = 64;

  EffectStorageChunk* TakeChunk();

  EffectBlocks<EffectStorageChunk> chunks_;
  EffectBlocks<EffectGroup> groups_;
  std::vector<EffectStorageChunk*> spare_;  // chunks made that no depth holds
  std::vector<EffectGroup*> freeGroups_;
  std::vector<Level> levels_;
  int32_t capacity_;
  int32_t used_ = 0;
  size_t groupsHeld_ = 0;
  bool refuse_ = false, refused_ = false;
};
