// The save slots' first LZSS encoder, kept whole as the reference the fast one must match byte
// for byte (and tree for tree). It searches the binary trees for every position, runs included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/lzss.h"

namespace lzss_reference {

struct LzssState {
  uint8_t ring[kLzssRingSize + kLzssMaxMatch - 1];
  int32_t leftChild[kLzssRingSize + 1];
  int32_t rightChild[kLzssRingSize + 257];
  int32_t parent[kLzssRingSize + 1];
  int32_t matchPosition;
  int32_t matchLength;
};
constexpr int kLzssTreeNone = kLzssRingSize;

constexpr int kRingMask = kLzssRingSize - 1;
// The write position starts here, so the first string's match search covers the zero bytes.
constexpr int kFirstWritePosition = kLzssRingSize - kLzssMaxMatch;

inline void InitTrees(LzssState& state) {
  for (int i = kLzssRingSize + 1; i <= kLzssRingSize + 256; ++i)
    state.rightChild[i] = kLzssTreeNone;
  for (int& p : state.parent) p = kLzssTreeNone;
}

// One flag byte and up to eight items of two bytes.
class GroupWriter {
 public:
  explicit GroupWriter(std::vector<uint8_t>& output) : output(output) { Reset(); }

  void Literal(uint8_t byte) {
    code[0] |= mask;
    code[used++] = byte;
    Next();
  }
  void Reference(int position, int length) {
    code[used++] = static_cast<uint8_t>(position & 0xFF);
    code[used++] = static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - (kLzssThreshold + 1)));
    Next();
  }
  // False when the stream would grow past the limit.
  bool Flush() {
    if (used <= 1) return true;
    if (output.size() + used > kLzssEncodedLimit) return false;
    output.insert(output.end(), code, code + used);
    Reset();
    return true;
  }
  bool ok = true;

 private:
  void Next() {
    mask = static_cast<uint8_t>(mask << 1);
    if (mask == 0 && !Flush()) ok = false;
  }
  void Reset() {
    code[0] = 0;
    used = 1;
    mask = 1;
  }

  std::vector<uint8_t>& output;
  uint8_t code[17];
  int used;
  uint8_t mask;
};

inline void InsertNode(LzssState& state, int r) {
  const uint8_t* key = &state.ring[r];
  int cmp = 1;
  int p = kLzssRingSize + 1 + key[0];
  state.rightChild[r] = state.leftChild[r] = kLzssTreeNone;
  state.matchLength = 0;
  for (;;) {
    if (cmp >= 0) {
      if (state.rightChild[p] == kLzssTreeNone) {
        state.rightChild[p] = r;
        state.parent[r] = p;
        return;
      }
      p = state.rightChild[p];
    } else {
      if (state.leftChild[p] == kLzssTreeNone) {
        state.leftChild[p] = r;
        state.parent[r] = p;
        return;
      }
      p = state.leftChild[p];
    }
    int i = 1;
    for (; i < kLzssMaxMatch; ++i) {
      cmp = key[i] - state.ring[p + i];
      if (cmp != 0) break;
    }
    // Only a strictly longer match replaces the best, so ties keep the node found first.
    if (i > state.matchLength) {
      state.matchPosition = p;
      state.matchLength = i;
      if (i >= kLzssMaxMatch) break;
    }
  }
  // A full match: r takes p's place in the tree.
  state.parent[r] = state.parent[p];
  state.leftChild[r] = state.leftChild[p];
  state.rightChild[r] = state.rightChild[p];
  state.parent[state.leftChild[p]] = r;
  state.parent[state.rightChild[p]] = r;
  if (state.rightChild[state.parent[p]] == p) {
    state.rightChild[state.parent[p]] = r;
  } else {
    state.leftChild[state.parent[p]] = r;
  }
  state.parent[p] = kLzssTreeNone;
}

inline void DeleteNode(LzssState& state, int p) {
  if (state.parent[p] == kLzssTreeNone) return;
  int q;
  if (state.rightChild[p] == kLzssTreeNone) {
    q = state.leftChild[p];
  } else if (state.leftChild[p] == kLzssTreeNone) {
    q = state.rightChild[p];
  } else {
    q = state.leftChild[p];
    if (state.rightChild[q] != kLzssTreeNone) {
      do {
        q = state.rightChild[q];
      } while (state.rightChild[q] != kLzssTreeNone);
      state.rightChild[state.parent[q]] = state.leftChild[q];
      state.parent[state.leftChild[q]] = state.parent[q];
      state.leftChild[q] = state.leftChild[p];
      state.parent[state.leftChild[p]] = q;
    }
    state.rightChild[q] = state.rightChild[p];
    state.parent[state.rightChild[p]] = q;
  }
  state.parent[q] = state.parent[p];
  if (state.rightChild[state.parent[p]] == p) {
    state.rightChild[state.parent[p]] = q;
  } else {
    state.leftChild[state.parent[p]] = q;
  }
  state.parent[p] = kLzssTreeNone;
}

inline int Encode(LzssState& state, const uint8_t* input, std::size_t inputSize,
                  std::vector<uint8_t>& output) {
  output.clear();
  if (inputSize == 0) return 1;
  InitTrees(state);
  // The whole ring starts as zeros: the stream's meaning depends on it.
  std::memset(state.ring, 0, sizeof state.ring);

  std::size_t in = 0;
  int s = 0;
  int r = kFirstWritePosition;
  int len = 0;
  while (len < kLzssMaxMatch && in < inputSize) state.ring[r + len++] = input[in++];
  for (int i = 1; i <= kLzssMaxMatch; ++i) InsertNode(state, r - i);
  InsertNode(state, r);

  GroupWriter groups(output);
  while (len > 0) {
    if (state.matchLength > len) state.matchLength = len;
    if (state.matchLength <= kLzssThreshold) {
      state.matchLength = 1;
      groups.Literal(state.ring[r]);
    } else {
      groups.Reference(state.matchPosition, state.matchLength);
    }
    if (!groups.ok) break;
    const int taken = state.matchLength;
    int i = 0;
    for (; i < taken && in < inputSize; ++i) {
      DeleteNode(state, s);
      const uint8_t c = input[in++];
      state.ring[s] = c;
      if (s < kLzssMaxMatch - 1) state.ring[s + kLzssRingSize] = c;
      s = (s + 1) & kRingMask;
      r = (r + 1) & kRingMask;
      InsertNode(state, r);
    }
    for (; i < taken; ++i) {
      DeleteNode(state, s);
      s = (s + 1) & kRingMask;
      r = (r + 1) & kRingMask;
      if (--len != 0) InsertNode(state, r);
    }
  }
  if (!groups.ok || !groups.Flush()) {
    output.clear();
    return 1;
  }
  return 0;
}

}  // namespace lzss_reference
