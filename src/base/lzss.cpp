#include "base/lzss.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int kRingMask = kLzssRingSize - 1;
// The write position starts here, so the first string's match search covers the zero bytes.
constexpr int kFirstWritePosition = kLzssRingSize - kLzssMaxMatch;
// The encoder's copy of the input follows this many zero bytes: the ring positions just before
// the first write position, which the first strings may match.
constexpr int kLead = kLzssMaxMatch;
// Zero bytes after the copy, so the word compares near the end stay inside it.
constexpr int kTail = 24;
constexpr int32_t kNoPosition = -(1 << 30);

uint64_t Load64(const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// How many bytes of `a` and `b` are equal, at most `limit`; both have 24 readable bytes.
int MatchLength(const uint8_t* a, const uint8_t* b, int limit) {
  for (int at = 0; at < limit; at += 8) {
    const uint64_t diff = Load64(a + at) ^ Load64(b + at);
    if (diff != 0) {
      const int zeros = std::endian::native == std::endian::little ? std::countr_zero(diff)
                                                                   : std::countl_zero(diff);
      return std::min(at + zeros / 8, limit);
    }
  }
  return limit;
}
static_assert(kLzssMaxMatch <= kTail, "word compares read up to three words");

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

// Finds, for each position of the encoder's copy, the longest earlier match in the window: the
// strings that match further than the first byte's repeat (than three bytes, after a single
// byte) share its shape, and shorter matches are found by their repeat or first three bytes.
// Positions are looked at and added in order, each searched (when it starts an item) before it
// is added.
class MatchFinder {
 public:
  MatchFinder(LzssState& state, const uint8_t* data, int end) : state(state), data(data), end(end) {
    std::fill(std::begin(state.head), std::end(state.head), kNoPosition);
    std::fill(std::begin(state.head3), std::end(state.head3), kNoPosition);
    for (auto& latest : state.latestRepeat)
      std::fill(std::begin(latest), std::end(latest), kNoPosition);
  }

  // Works out the shape of the string at `u`; call before Search and Add.
  void Look(int u) {
    if (u >= runEnd) {
      runEnd = u + 1;
      const uint64_t fill = data[u] * 0x0101010101010101ull;
      while (runEnd + 8 <= end && Load64(data + runEnd) == fill) runEnd += 8;
      while (runEnd < end && data[runEnd] == data[u]) ++runEnd;
    }
    repeat = std::min(runEnd - u, kLzssMaxMatch);
    // A match longer than the repeat needs the same repeat and the same byte after it. After a
    // single byte the shape takes three: matches of two are not sent, and matches of three
    // have their own chain.
    uint32_t key = data[u] | static_cast<uint32_t>(repeat) << 8;
    if (repeat < kLzssMaxMatch) key |= data[u + repeat] << 13;
    if (repeat == 1) {
      key |= data[u + 2] << 21;
      hash3 = (key * 2654435761u) >> (32 - kLzssHashBits);
      key = key * 2654435761u ^ data[u + 3];
    }
    hash = (key * 2654435761u) >> (32 - kLzssHashBits);
  }

  // The longest match for `u` of at most `limit` bytes: its length, and its start in `at`.
  int Search(int u, int limit, int& at) const {
    int best = 0;
    // Chains run from the latest position back, so the walk ends at the window's edge.
    for (int32_t candidate = state.head[hash]; u - candidate <= kLzssWindow;
         candidate = state.previous[candidate & kRingMask]) {
      // The chain may hold strings of another shape with the same hash; the compare sorts them.
      Consider(candidate, u, limit, best, at);
      if (best == limit) return FarthestInLead(u, best, at);
    }
    // Any string with the same first three bytes is as good as another.
    if (repeat == 1 && best <= kLzssThreshold) {
      for (int32_t candidate = state.head3[hash3]; u - candidate <= kLzssWindow;
           candidate = state.previous3[candidate & kRingMask]) {
        Consider(candidate, u, limit, best, at);
        if (best > kLzssThreshold) break;
      }
    }
    // No string of this shape matches: a repeat of the same byte at least as long matches the
    // whole repeat, else the longest shorter one matches itself.
    if (best < repeat && repeat > kLzssThreshold) {
      const int32_t* latest = state.latestRepeat[data[u]];
      for (int length = repeat; length <= kLzssMaxMatch && best < repeat; ++length) {
        if (u - latest[length] <= kLzssWindow) Consider(latest[length], u, limit, best, at);
      }
      for (int length = repeat - 1; length > std::max(best, kLzssThreshold); --length) {
        if (u - latest[length] <= kLzssWindow) {
          Consider(latest[length], u, limit, best, at);
          break;
        }
      }
    }
    return FarthestInLead(u, best, at);
  }

  void Consider(int candidate, int u, int limit, int& best, int& at) const {
    const int length = MatchLength(data + candidate, data + u, limit);
    if (length > best) {
      best = length;
      at = candidate;
    }
  }

  // A match into the zero bytes before the copy starts as far back as it can, so a first
  // string of zeros refers to ring position 4060.
  int FarthestInLead(int u, int best, int& at) const {
    if (best <= kLzssThreshold || at >= kLead) return best;
    for (int v = std::max(0, u - kLzssWindow); v < at; ++v) {
      if (MatchLength(data + v, data + u, best) == best) {
        at = v;
        break;
      }
    }
    return best;
  }

  void Add(int u) {
    state.previous[u & kRingMask] = state.head[hash];
    state.head[hash] = u;
    if (repeat == 1) {
      state.previous3[u & kRingMask] = state.head3[hash3];
      state.head3[hash3] = u;
    }
    state.latestRepeat[data[u]][repeat] = u;
  }

  // Adds the positions after `u` (the one last added) up to `next`.
  void AddCovered(int u, int next) {
    int v = u + 1;
    // Inside a long repeat the positions share u's shape, so each one's chain goes on at the
    // one before.
    if (repeat == kLzssMaxMatch) {
      const int sameShape = std::min(next, runEnd - kLzssMaxMatch + 1);
      for (; v < sameShape; ++v) state.previous[v & kRingMask] = v - 1;
      state.head[hash] = v - 1;
      state.latestRepeat[data[u]][kLzssMaxMatch] = v - 1;
    }
    for (; v < next; ++v) {
      Look(v);
      Add(v);
    }
  }

 private:
  LzssState& state;
  const uint8_t* data;
  const int end;
  int runEnd = 0;
  int repeat = 0;
  uint32_t hash = 0;
  uint32_t hash3 = 0;
};

}  // namespace

int LzssEncode(LzssState& state, const uint8_t* input, std::size_t inputSize,
               std::vector<uint8_t>& output) {
  output.clear();
  if (inputSize == 0 || inputSize > kLzssInputLimit) return 1;
  std::vector<uint8_t> copy(kLead + inputSize + kTail, 0);
  std::memcpy(copy.data() + kLead, input, inputSize);
  const uint8_t* data = copy.data();
  const int end = kLead + static_cast<int>(inputSize);

  MatchFinder finder(state, data, end);
  for (int u = 0; u < kLead; ++u) {
    finder.Look(u);
    finder.Add(u);
  }
  output.reserve(inputSize / 8);
  GroupWriter groups(output);
  int u = kLead;
  while (u < end) {
    const int limit = std::min(end - u, kLzssMaxMatch);
    finder.Look(u);
    int at = 0;
    int length = finder.Search(u, limit, at);
    if (length <= kLzssThreshold) {
      length = 1;
      groups.Literal(data[u]);
    } else {
      // Byte v of the copy sits in the ring kLead positions before the first write position.
      groups.Reference((kFirstWritePosition - kLead + at) & kRingMask, length);
    }
    if (!groups.ok) break;
    finder.Add(u);
    finder.AddCovered(u, u + length);
    u += length;
  }
  if (!groups.ok || !groups.Flush()) {
    output.clear();
    return 1;
  }
  return 0;
}

int LzssDecode(LzssState& state, const uint8_t* stream, std::size_t streamSize, uint8_t* output,
               std::size_t outputSize) {
  if (outputSize == 0) return 1;
  std::memset(state.ring, 0, sizeof state.ring);
  int r = kFirstWritePosition;
  unsigned flags = 0;
  std::size_t in = 0;
  std::size_t produced = 0;
  while (produced < outputSize) {
    flags >>= 1;
    // The high byte counts the flag bits left in the group.
    if ((flags & 0x100) == 0) {
      if (in >= streamSize) return 1;
      flags = stream[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= streamSize) return 1;
      const uint8_t c = stream[in++];
      output[produced++] = c;
      state.ring[r] = c;
      r = (r + 1) & kRingMask;
    } else {
      if (streamSize - in < 2) return 1;
      const int b0 = stream[in];
      const int b1 = stream[in + 1];
      in += 2;
      const int position = b0 | ((b1 & 0xF0) << 4);
      const int length = (b1 & 0x0F) + kLzssThreshold + 1;
      // Byte by byte, so a reference may repeat the bytes it is producing.
      for (int k = 0; k < length && produced < outputSize; ++k) {
        const uint8_t c = state.ring[(position + k) & kRingMask];
        output[produced++] = c;
        state.ring[r] = c;
        r = (r + 1) & kRingMask;
      }
    }
  }
  return 0;
}
