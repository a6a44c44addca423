// The LZSS codec of the save slots: a 4096-byte ring that starts zero-filled, matches of 3 to
// 18 bytes found through binary trees, and groups of eight items behind one flag byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kLzssRingSize = 4096;
inline constexpr int kLzssMaxMatch = 18;
// Matches this long or shorter are sent as literals.
inline constexpr int kLzssThreshold = 2;
inline constexpr int kLzssTreeNone = kLzssRingSize;
// The one record the codec is used for, and the most its compressed form may take.
inline constexpr std::size_t kLzssRecordSize = 929339;
inline constexpr std::size_t kLzssEncodedLimit = 929330;

// The work area of one encode or decode call.
struct LzssState {
  // Bytes past the ring mirror its first bytes, so a string near the end compares unwrapped.
  uint8_t ring[kLzssRingSize + kLzssMaxMatch - 1];
  int32_t leftChild[kLzssRingSize + 1];
  // Entries past kLzssRingSize are the roots of the 256 trees, one per first byte.
  int32_t rightChild[kLzssRingSize + 257];
  int32_t parent[kLzssRingSize + 1];
  int32_t matchPosition;
  int32_t matchLength;
};

// 0 with the stream in `output`; 1 with `output` empty when the input is empty or the stream
// would be longer than kLzssEncodedLimit.
int LzssEncode(LzssState& state, const uint8_t* input, std::size_t inputSize,
               std::vector<uint8_t>& output);
// Produces exactly `outputSize` bytes: 0. 1 when `outputSize` is 0 or the stream ends first
// (what was produced stays in `output`). Never reads past `streamSize` bytes nor writes past
// `outputSize`; stream bytes left over are ignored.
int LzssDecode(LzssState& state, const uint8_t* stream, std::size_t streamSize, uint8_t* output,
               std::size_t outputSize);

// The encoder's tree operations: insert ring position `r` (setting the longest match), and
// remove position `p`.
void LzssInsertNode(LzssState& state, int r);
void LzssDeleteNode(LzssState& state, int p);
