// Inside the kit: where instances live. Every playing effect of a manager shares one pool; each
// tree depth keeps chunks of 16 slots, taken from chunks made when the pool is. A new instance
// takes the first free slot of the first chunk with room, scanning from the lowest chunk found with
// room in this update, and each depth is updated in slot order, so the order in which seeds are
// drawn is the slots' order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/effect/play/effect_instance.h"

struct EffectStorageChunk {
  std::array<EffectInstance, 16> slots;
  uint16_t used = 0;  // bit k: slot k holds an instance
};

class EffectStorage {
 public:
  // Makes the chunks a full pool fills (up to kPreparedSlots slots), a group for each slot and
  // room in each slot for a few child groups, so that spawning never waits on the allocator or on
  // fresh pages.
  explicit EffectStorage(int32_t capacity);
  ~EffectStorage();
  EffectStorage(const EffectStorage&) = delete;
  EffectStorage& operator=(const EffectStorage&) = delete;

  // A cleared instance at `depth`; null when the pool is full.
  EffectInstance* Allocate(int32_t depth);
  void Free(EffectInstance* inst);
  // A new update: chunks freed of late may take new instances again.
  void BeginUpdate();
  // Drops empty chunks, the last chunk of a depth taking each one's place.
  void RemoveEmptyChunks();

  // What one update may spend, whatever the effects' files ask. A real effect stays far below:
  // no node can place more children in one update than the pool holds, and the engine's pool is
  // 8000; its equations are a few operators each, run a few times per instance. A hostile file
  // (no interval, no limit, huge equations on every value) is cut at these bounds, so an update
  // stays a few milliseconds long.
  static constexpr int32_t kSpawnsPerNode = 8192;     // per node of a playing effect
  static constexpr int32_t kSpawnsPerUpdate = 32768;  // across every effect
  static constexpr int64_t kEquationWork = 1 << 18;   // operators run, across every effect
  // A new update's budget. A spawn attempt counts even when the pool is full; an equation costs
  // its operators (at least one).
  void ResetBudget() {
    spawnSteps_ = 0;
    equationWork_ = 0;
  }
  bool TakeSpawnStep() { return spawnSteps_ < kSpawnsPerUpdate && ++spawnSteps_; }
  bool TakeEquationWork(size_t operators);
  int32_t SpawnSteps() const { return spawnSteps_; }
  int64_t EquationWork() const { return equationWork_; }
  // Child groups held at once: a bound on what effects may make whatever their files ask.
  bool ReserveGroups(size_t count);
  void ReleaseGroups(size_t count) { groups_ -= count; }
  // A cleared group, and its return once no effect holds it.
  EffectGroup* TakeGroup();
  void ReturnGroup(EffectGroup* group);

  // Chunks and groups made so far, at the start and since.
  size_t ChunksMade() const { return preparedChunks_ + laterChunks_.size(); }
  size_t GroupsMade() const { return groupsMade_; }

  int32_t Depths() const { return static_cast<int32_t>(levels_.size()); }
  int32_t Used() const { return used_; }
  int32_t Capacity() const { return capacity_; }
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
  // A larger pool makes the rest of its chunks when they are first needed.
  static constexpr int32_t kPreparedSlots = 16384;
  // Child groups a prepared slot has room for; an instance of a node with more children makes
  // room for them when it is made.
  static constexpr size_t kPreparedChildren = 4;

  // A chunk no depth holds, made if none is left (scattered slots may hold more chunks than a
  // full pool packs into).
  EffectStorageChunk* TakeChunk();

  // Once the start's groups are all taken, they come kGroupBlock at a time.
  static constexpr size_t kGroupBlock = 256;
  static constexpr size_t kKeptGroupList = 64;
  void AddFreeGroups(EffectGroup* groups, size_t count);

  struct BlockFree {
    void operator()(void* block) const;
  };
  // What the start makes lies in two blocks, each taken in huge pages where the system grants
  // them: a full pool then costs a few page faults instead of thousands.
  std::unique_ptr<void, BlockFree> chunkBlock_, groupBlock_;
  EffectStorageChunk* preparedChunk_ = nullptr;
  size_t preparedChunks_ = 0;
  EffectGroup* preparedGroup_ = nullptr;
  size_t preparedGroups_ = 0;
  std::vector<std::unique_ptr<EffectStorageChunk>> laterChunks_;
  std::vector<std::unique_ptr<EffectGroup[]>> laterGroups_;
  std::vector<EffectStorageChunk*> spare_;  // chunks no depth holds
  size_t groupsMade_ = 0;
  std::vector<EffectGroup*> freeGroups_;
  std::vector<Level> levels_;
  int32_t capacity_;
  int32_t used_ = 0;
  int32_t spawnSteps_ = 0;
  int64_t equationWork_ = 0;
  size_t groups_ = 0;
};
