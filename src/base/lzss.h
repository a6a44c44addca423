// The LZSS codec of the save slots: a 4096-byte ring that starts zero-filled, matches of 3 to
// 18 bytes named by their absolute ring position, and groups of eight items behind one flag byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kLzssRingSize = 4096;
inline constexpr int kLzssMaxMatch = 18;
// Matches this long or shorter are sent as literals.
inline constexpr int kLzssThreshold = 2;
// The farthest back a match may start: the ring less the bytes being looked ahead at.
inline constexpr int kLzssWindow = kLzssRingSize - kLzssMaxMatch;
// The one record the codec is used for, and the most its compressed form may take.
inline constexpr std::size_t kLzssRecordSize = 929339;
inline constexpr std::size_t kLzssEncodedLimit = 929330;
// The encoder counts positions in int.
inline constexpr std::size_t kLzssInputLimit = std::size_t{1} << 28;

inline constexpr int kLzssHashBits = 15;

// The work area of one encode or decode call; large, so callers keep it on the heap.
struct LzssState {
  // The decoder's ring.
  uint8_t ring[kLzssRingSize];
  // The encoder's match finder: chains of earlier positions whose strings have the same shape,
  // by hash. A shape is the first byte, how often it repeats (up to a full match) and the byte
  // after the repeat (three after a single byte), so a stretch of zeros with one value in it
  // meets only places with as many zeros before the same value.
  int32_t head[1 << kLzssHashBits];
  // The position before each one in its chain, indexed by position modulo the ring.
  int32_t previous[kLzssRingSize];
  // Strings that start with a single byte also chain by their first three bytes, for matches
  // of exactly three.
  int32_t head3[1 << kLzssHashBits];
  int32_t previous3[kLzssRingSize];
  // The latest position where each byte value starts a repeat of each length (the last entry:
  // a full match or longer), for strings whose own shape has no earlier match.
  int32_t latestRepeat[256][kLzssMaxMatch + 1];
};

// 0 with the stream in `output`; 1 with `output` empty when the input is empty or longer than
// kLzssInputLimit, or the stream would be longer than kLzssEncodedLimit. Each item is the longest
// match in the window (up to kLzssMaxMatch bytes) or a literal, taken greedily, so the stream's
// length depends on the input alone; where equally long matches lie is the finder's choice.
int LzssEncode(LzssState& state, const uint8_t* input, std::size_t inputSize,
               std::vector<uint8_t>& output);
// Produces exactly `outputSize` bytes: 0. 1 when `outputSize` is 0 or the stream ends first
// (what was produced stays in `output`). Never reads past `streamSize` bytes nor writes past
// `outputSize`; stream bytes left over are ignored.
int LzssDecode(LzssState& state, const uint8_t* stream, std::size_t streamSize, uint8_t* output,
               std::size_t outputSize);
