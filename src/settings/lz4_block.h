// Player files and snapshots kept as one raw LZ4 block: no frame, no size header. The reader
// expands into a fixed bound, so the writer refuses any text longer than that bound: a block
// that could never be read back is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Expansion bounds of the blocks the engine keeps.
inline constexpr std::size_t kGlobalFlagsLz4Bound = 2 * 1024 * 1024;
inline constexpr std::size_t kScriptSaveDataLz4Bound = 4096000;
inline constexpr std::size_t kBacklogSnapshotLz4Bound = 512000;

// Compresses `data` into `out`. False (logged, `what` names the data) when `data` is longer than
// `bound` or the compressor fails.
bool CompressLz4Block(std::string_view data, std::size_t bound, const char* what,
                      std::vector<uint8_t>& out);
// Expands one block into `out`, at most `bound` bytes. False (logged) on a corrupt block.
bool ExpandLz4Block(const uint8_t* block, std::size_t size, std::size_t bound, const char* what,
                    std::string& out);
