// Player files and snapshots kept as one raw LZ4 block: no frame, no size header. The reader
// expands at most a fixed bound, so the writer refuses any text longer than that bound: a block
// that could never be read back is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/save/script_data_bound.h"

// Expansion bounds of the blocks the engine keeps.
inline constexpr std::size_t kGlobalFlagsLz4Bound = 2 * 1024 * 1024;
inline constexpr std::size_t kScriptSaveDataLz4Bound = kScriptSaveDataTextBound;
inline constexpr std::size_t kBacklogSnapshotLz4Bound = 512000;

// Compresses `data` into `out`. False (logged, `what` names the data) when `data` is longer than
// `bound` or the compressor fails.
bool CompressLz4Block(std::string_view data, std::size_t bound, const char* what,
                      std::vector<uint8_t>& out);
// What a block's sequences say it expands to, read without expanding it: the literal and match
// lengths added up, until they pass `bound` (kTooLarge) or the block ends inside a sequence
// (kDamaged). Offsets are not checked here; the expansion checks them.
struct Lz4BlockSize {
  enum Status { kMeasured, kTooLarge, kDamaged };
  Status status = kDamaged;
  std::size_t expanded = 0;
};
Lz4BlockSize MeasureLz4Block(const uint8_t* block, std::size_t size, std::size_t bound);
// Expands one block into `out`, at most `bound` bytes, into a buffer of the measured size. False
// (logged) on a corrupt block or one that expands past the bound.
bool ExpandLz4Block(const uint8_t* block, std::size_t size, std::size_t bound, const char* what,
                    std::string& out);
