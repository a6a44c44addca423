/*
 * Packs one half of a backlog snapshot into a raw LZ4 block and frees finished pairs of such
 * blocks. The input is compressed into a work buffer shared by all calls, then copied into a kit
 * allocation of exactly the block's size, which belongs to the caller. Because of the shared
 * buffer, two compressions must not run at the same time.
 */
#include "adv/backlog/backlog_snapshot.h"

#include <lz4.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "base/log.h"
#include "kit/file.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

// One work buffer for the run, as large as the largest block made so far: a snapshot is taken
// for every line shown.
uint8_t* WorkBuffer(std::size_t capacity) {
  static std::unique_ptr<uint8_t[]> buffer;
  static std::size_t held = 0;
  // The buffer grows and does not shrink; growing discards its contents, so nothing may be
  // expected to survive from one call to the next.
  if (held < capacity) {
    buffer.reset(new uint8_t[capacity]);
    held = capacity;
  }
  return buffer.get();
}

}  // namespace

uint8_t* CompressSnapshotHalf(const void* data, std::size_t size, std::size_t inputLimit,
                              std::size_t capacity, int acceleration, const char* what,
                              int32_t& blockSize) {
  // Cleared first, so that every failure below leaves size 0 beside the null result.
  blockSize = 0;
  // The LZ4 limit also keeps the casts to int below in range.
  if (size == 0 || size > inputLimit || size > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    LogError("%s: %zu bytes cannot be kept for the backlog jump", what, size);
    return nullptr;
  }
  // No block of this input is longer than its compress bound.
  const std::size_t room =
      std::min(capacity, static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))));
  uint8_t* work = WorkBuffer(room);
  const int written =
      LZ4_compress_fast(static_cast<const char*>(data), reinterpret_cast<char*>(work),
                        static_cast<int>(size), static_cast<int>(room), acceleration);
  // LZ4 returns 0 when the block does not fit the room given.
  if (written <= 0) {
    LogError("%s: the compressed state does not fit %zu bytes; the line has no backlog jump", what,
             capacity);
    return nullptr;
  }
  auto* kept = static_cast<uint8_t*>(DxAlloc(static_cast<std::size_t>(written)));
  if (kept == nullptr) {
    LogError("%s: no memory for the backlog jump", what);
    return nullptr;
  }
  std::memcpy(kept, work, static_cast<std::size_t>(written));
  blockSize = written;
  return kept;
}

void ReleaseBacklogSnapshot(BacklogSnapshot& snapshot) {
  if (snapshot.gameState) DxFree(snapshot.gameState);
  if (snapshot.scriptData) DxFree(snapshot.scriptData);
  // Emptying the record makes a second release do nothing.
  snapshot = BacklogSnapshot();
}
