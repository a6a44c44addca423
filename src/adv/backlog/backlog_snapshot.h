// The state of the game as it was just before a backlog line was shown, as the jump loads it: the
// game-state record and the script data, each as one raw LZ4 block. The owner of the buffers is
// whoever made the snapshot; a half that could not be made is null with size 0.
#pragma once

#include <lz4.h>

#include <cstddef>
#include <cstdint>

#include "settings/lz4_block.h"

struct BacklogSnapshot {
  uint8_t* gameState = nullptr;
  int32_t gameStateSize = 0;
  uint8_t* scriptData = nullptr;
  int32_t scriptDataSize = 0;
};

// The most a half's block may take; a half whose block does not fit is not kept. The script
// half's is the LZ4 block of the longest text a save may hold, so every script data text that
// can be saved can be kept for the jump too.
inline constexpr std::size_t kSnapshotRecordCapacity = 512000;
inline constexpr std::size_t kSnapshotScriptCapacity = LZ4_COMPRESSBOUND(kScriptSaveDataLz4Bound);

// The bytes as one LZ4 block in a buffer of exactly its size (kit allocator), when the block
// fits `capacity`; null with size 0 otherwise (logged). Input longer than `inputLimit` is refused
// too: a reader expands into that much and no more.
uint8_t* CompressSnapshotHalf(const void* data, std::size_t size, std::size_t inputLimit,
                              std::size_t capacity, int acceleration, const char* what,
                              int32_t& blockSize);
// Frees both buffers (kit allocator) and empties the record.
void ReleaseBacklogSnapshot(BacklogSnapshot& snapshot);
