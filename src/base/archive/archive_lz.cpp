/*
 * Compresses and expands byte data with an LZ77 scheme built around one marker byte. The encoder
 * picks the rarest byte as marker, looks up earlier positions in LzMatchIndex, and writes either a
 * literal or a marker followed by a code, length and distance; a literal equal to the marker is
 * doubled. The decoder copies literal runs up to the next marker and replays matches from its own
 * output. WriteMatch and DecodeItems mirror each other and must change together.
 */
#include "base/archive/archive_lz.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"

namespace {

constexpr uint32_t kMinMatch = 4;
// The length field has 5 bits in the code byte and 8 in the extension byte, so it reaches 8,191,
// plus the minimum of 4.
constexpr uint32_t kMaxMatch = 8195;
constexpr uint64_t kMaxDistance = 16777216;
constexpr int kMaxChainWalk = 64;
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kProgressStep = 102400;

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Distance bytes beyond the first (0 to 2) and extension flag, as stored in the code byte.
uint32_t DistanceExtraBytes(uint64_t distance) {
  // The limits test the distance itself, while WriteMatch stores distance - 1: 255 takes one byte,
  // 256 takes two and 65,536 takes three.
  return distance <= 0xFF ? 0 : distance <= 0xFFFF ? 1 : 2;
}

// Number of equal bytes at a and b, at most maxLen; the ranges may overlap (a before b).
uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t maxLen) {
  uint32_t n = 0;
  while (n + 8 <= maxLen) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) break;
    n += 8;
  }
  while (n < maxLen && a[n] == b[n]) ++n;
  return n;
}

// Positions indexed by their first three bytes: 65,536 slots by the first two bytes, each with
// either a table of 256 chains by the third byte (while tables last) or a single chain. Chains
// list positions newest first; entries come from a ring that evicts the oldest when it wraps.
class LzMatchIndex {
 public:
  LzMatchIndex(const uint8_t* source, uint32_t size) : source_(source) {
    // Caps the number of 256-entry tables by source size, so small inputs stay cheap; from
    // 3,145,728 bytes on, every slot can have one.
    tableLimit_ = size < 102400 ? 1 : size < 3145728 ? 21845 : 65536;
    // The ring is a power of two so that the index can wrap with a mask. It ends up larger than
    // the source, 1,024 entries for 1,000 bytes, until it stops growing at 1,048,576.
    uint32_t ring = 512;
    while (ring <= size && ring < 1048576) ring <<= 1;
    ringMask_ = ring - 1;
    entries_.assign(ring, Entry{kNone, kNone, kNone});
    slotTable_.assign(65536, kNone);
    slotChain_.assign(65536, kNone);
  }

  uint32_t Head(uint32_t pos) { return HeadRef(pos, false); }
  uint32_t Next(uint32_t entry) const { return entries_[entry].next; }
  uint32_t Position(uint32_t entry) const { return entries_[entry].pos; }

  // Puts a position at the front of its chain. The position needs two more source bytes after it,
  // because HeadRef reads three.
  void Insert(uint32_t pos) {
    uint32_t e = ringNext_;
    ringNext_ = (ringNext_ + 1) & ringMask_;
    // The old occupant must be unlinked before its record is overwritten, since Remove needs its
    // position and links. A record already freed by FindMatch has no position and is skipped.
    if (entries_[e].pos != kNone) Remove(e);
    uint32_t& head = HeadRef(pos, true);
    entries_[e] = Entry{pos, head, kNone};
    if (head != kNone) entries_[head].prev = e;
    head = e;
  }

  void Remove(uint32_t e) {
    Entry& entry = entries_[e];
    // Without a newer neighbour the entry is the head of its chain, so the head found through its
    // position has to move on.
    if (entry.prev == kNone) {
      HeadRef(entry.pos, false) = entry.next;
    } else {
      entries_[entry.prev].next = entry.next;
    }
    if (entry.next != kNone) entries_[entry.next].prev = entry.prev;
    entry = Entry{kNone, kNone, kNone};
  }

 private:
  struct Entry {
    uint32_t pos, next, prev;
  };

  // Finds the head of the chain for the three bytes at pos. Only Insert allocates a table, and a
  // slot that finds none left keeps its single chain for good, because the number used never
  // falls; an entry is therefore found again under the same head when it is removed. The returned
  // reference lasts only until the next allocation, which may move tables_.
  uint32_t& HeadRef(uint32_t pos, bool allocate) {
    const uint8_t* k = source_ + pos;
    uint32_t slot = uint32_t{k[0]} << 8 | k[1];
    if (slotTable_[slot] == kNone && allocate && tablesUsed_ < tableLimit_) {
      slotTable_[slot] = tablesUsed_++;
      tables_.resize(size_t{tablesUsed_} * 256, kNone);
    }
    if (slotTable_[slot] == kNone) return slotChain_[slot];
    return tables_[size_t{slotTable_[slot]} * 256 + k[2]];
  }

  const uint8_t* source_;
  uint32_t tableLimit_ = 0;
  uint32_t tablesUsed_ = 0;
  uint32_t ringMask_ = 0;
  uint32_t ringNext_ = 0;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slotTable_;
  std::vector<uint32_t> slotChain_;
  std::vector<uint32_t> tables_;
};

struct LzMatch {
  uint32_t length = 0;
  uint32_t distance = 0;
};

// Best match at p among the newest 64 chain entries: the highest gain (bytes saved), the
// newest position on equal gains.
LzMatch FindMatch(LzMatchIndex& index, const uint8_t* source, uint32_t size, uint32_t p) {
  LzMatch best;
  int64_t bestGain = -1;
  const uint32_t maxLen = std::min<uint32_t>(kMaxMatch, size - p);
  uint32_t e = index.Head(p);
  for (int walked = 0; e != kNone && walked < kMaxChainWalk; ++walked) {
    // Saved first, because Remove clears the entry's links.
    const uint32_t next = index.Next(e);
    const uint32_t q = index.Position(e);
    const uint64_t distance = p - q;
    if (distance >= kMaxDistance) {
      index.Remove(e);
      e = next;
      continue;
    }
    const uint32_t length = MatchLength(source + q, source + p, maxLen);
    if (length >= kMinMatch) {
      // A match costs 3 bytes (marker, code, one distance byte) plus any further distance and
      // extension bytes. Length 4 gains 1 at distance 100 and 0 at distance 300, both accepted; at
      // distance 70,000 it gains -1, which does not beat the starting value, so the result keeps
      // length 0, meaning no match.
      const int64_t gain =
          int64_t{length} - DistanceExtraBytes(distance) - (length - kMinMatch >= 32 ? 1 : 0) - 3;
      if (gain > bestGain) {
        bestGain = gain;
        best = LzMatch{length, static_cast<uint32_t>(distance)};
      }
      // Older entries are farther away and cannot save more than a match of full length.
      if (length == maxLen) break;
    }
    e = next;
  }
  return best;
}

// A rare marker keeps doubled literals few. For an empty source all counts tie at 0 and the marker
// is 255.
uint8_t ChooseMarker(const uint8_t* source, uint32_t size) {
  std::array<uint64_t, 256> counts{};
  for (uint32_t i = 0; i < size; ++i) ++counts[source[i]];
  int marker = 0;
  for (int b = 0; b < 256; ++b) {
    if (counts[b] <= counts[marker]) marker = b;  // the highest of the rarest
  }
  return static_cast<uint8_t>(marker);
}

// Length 40 at distance 300 gives length field 36, one extra distance byte and an extension: the
// code is 37 before the marker adjustment, the extension byte 1, and the stored distance 299 goes
// out as 0x2B, 0x01.
uint8_t* WriteMatch(uint8_t* out, uint8_t marker, const LzMatch& m) {
  const uint32_t lengthField = m.length - kMinMatch;
  const uint32_t s = DistanceExtraBytes(m.distance);
  const uint32_t e = lengthField >= 32 ? 1 : 0;
  uint32_t code = ((lengthField << 3) | (e << 2) | s) & 0xFF;
  // Skipping the marker's value keeps a code from looking like a doubled marker. With marker 37,
  // code 37 is written as 38, and the decoder subtracts the 1 again.
  if (code >= marker) ++code;  // never reaches 256: the low two bits are never 3
  *out++ = marker;
  *out++ = static_cast<uint8_t>(code);
  if (e) *out++ = static_cast<uint8_t>(lengthField >> 5);
  const uint32_t stored = m.distance - 1;
  for (uint32_t i = 0; i <= s; ++i) *out++ = static_cast<uint8_t>(stored >> (8 * i));
  return out;
}

enum class LzFault { kNone, kTruncated, kBadCode, kBeforeStart, kOverflow, kShort };

// Decodes the items in [in, inEnd) into [dest, outEnd), which they must fill exactly. Bounds
// are checked once per item: a literal run, a doubled marker or a match.
LzFault DecodeItems(const uint8_t* in, const uint8_t* const inEnd, const uint8_t marker,
                    uint8_t* const dest, uint8_t* const outEnd) {
  uint8_t* out = dest;
  while (in < inEnd) {
    const auto* found = static_cast<const uint8_t*>(std::memchr(in, marker, inEnd - in));
    const uint8_t* runEnd = found ? found : inEnd;
    const size_t run = static_cast<size_t>(runEnd - in);
    if (run > static_cast<size_t>(outEnd - out)) return LzFault::kOverflow;
    std::memcpy(out, in, run);
    out += run;
    in = runEnd;
    if (in == inEnd) break;

    if (inEnd - in < 2) return LzFault::kTruncated;
    const uint32_t code = in[1];
    in += 2;
    if (code == marker) {
      if (out == outEnd) return LzFault::kOverflow;
      *out++ = marker;
      continue;
    }
    const uint32_t c = code > marker ? code - 1 : code;
    const uint32_t distanceBytes = (c & 3) + 1;
    if (distanceBytes == 4) return LzFault::kBadCode;
    const uint32_t extension = (c >> 2) & 1;
    if (static_cast<size_t>(inEnd - in) < extension + distanceBytes) return LzFault::kTruncated;
    uint32_t length = c >> 3;
    if (extension) length |= uint32_t{*in++} << 5;
    length += kMinMatch;
    uint64_t distance = 0;
    for (uint32_t i = 0; i < distanceBytes; ++i) distance |= uint64_t{*in++} << (8 * i);
    distance += 1;
    // Checked before copying, so a match reads only bytes already written in this output.
    if (distance > static_cast<uint64_t>(out - dest)) return LzFault::kBeforeStart;
    if (length > static_cast<size_t>(outEnd - out)) return LzFault::kOverflow;
    const uint8_t* from = out - distance;
    if (distance >= length) {
      std::memcpy(out, from, length);
      out += length;
    } else {
      // Overlapping: the copied span doubles each step, repeating the last `distance` bytes.
      uint32_t left = length;
      // The source start stays fixed while the output grows: distance 3 and length 10 copy 3, 6
      // and then 1 byte, and no single copy overlaps itself.
      while (left > 0) {
        const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(out - from, left));
        std::memcpy(out, from, step);
        out += step;
        left -= step;
      }
    }
  }
  return out == outEnd ? LzFault::kNone : LzFault::kShort;
}

}  // namespace

// Does not check the room at dest. The caller needs the head, size bytes and size / 256 more: an
// accepted match is never longer than what it replaces, and the rarest byte, the only one doubled,
// occurs at most size / 256 times.
uint32_t ArchiveLzEncode(const uint8_t* source, uint32_t size, uint8_t* dest, bool progress) {
  const uint8_t marker = ChooseMarker(source, size);
  LzMatchIndex index(source, size);
  uint8_t* out = dest + kArchiveLzHeadSize;
  uint64_t nextProgress = kProgressStep;
  if (progress) {
    std::printf(" 圧縮     ");
    std::fflush(stdout);
  }
  uint64_t p = 0;
  while (p < size) {
    LzMatch match;
    // The search comes before the insertion, or the position would match itself at distance 0. The
    // last four positions are not searched and become literals unless an earlier match covers
    // them.
    if (p + 4 < size) {
      match = FindMatch(index, source, size, static_cast<uint32_t>(p));
      index.Insert(static_cast<uint32_t>(p));
    }
    if (match.length != 0) {
      out = WriteMatch(out, marker, match);
      // Positions inside the match are indexed too, so later data can match from the middle of it;
      // the bound leaves the three bytes HeadRef reads.
      for (uint64_t q = p + 1; q < p + match.length && q + 2 < size; ++q) {
        index.Insert(static_cast<uint32_t>(q));
      }
      p += match.length;
    } else {
      const uint8_t b = source[p++];
      *out++ = b;
      if (b == marker) *out++ = b;
    }
    if (progress && p >= nextProgress) {
      std::printf("\b\b\b\b%3d%%", static_cast<int>(static_cast<double>(p) * 100.0 / size));
      std::fflush(stdout);
      // Moves to the next multiple of the step above p: 250,000 gives 307,200.
      nextProgress = (p / kProgressStep + 1) * kProgressStep;
    }
  }
  if (progress) {
    std::printf("\b\b\b\b100%%");
    std::fflush(stdout);
  }
  // Counted in 64 bits, because doubled markers can push the stream of a source near 4 GiB past
  // the 32-bit field.
  const uint64_t length = static_cast<uint64_t>(out - dest);
  if (length > 0xFFFFFFFFu) {
    LogError("LZ stream of %u bytes does not fit its 32-bit length field", size);
    return 0;
  }
  WriteLe32(dest, size);
  WriteLe32(dest + 4, static_cast<uint32_t>(length));
  dest[8] = marker;
  return static_cast<uint32_t>(length);
}

int64_t ArchiveLzDecodedSize(const uint8_t* stream, uint64_t available) {
  if (stream == nullptr || available < kArchiveLzHeadSize) return -1;
  return ReadLe32(stream);
}

int64_t ArchiveLzDecode(const uint8_t* stream, uint64_t available, uint8_t* dest,
                        uint64_t capacity) {
  if (stream == nullptr || available < kArchiveLzHeadSize) {
    LogError("LZ stream truncated: %llu bytes, no complete head",
             static_cast<unsigned long long>(available));
    return -1;
  }
  const uint32_t decodedSize = ReadLe32(stream);
  // A size query needs only the head and returns before the stream length is checked.
  if (dest == nullptr) return decodedSize;
  const uint32_t streamLength = ReadLe32(stream + 4);
  // Bytes after the stated length are ignored, so the stream may be followed by padding.
  if (streamLength < kArchiveLzHeadSize || streamLength > available) {
    LogError("LZ stream length %u does not fit the %llu bytes available", streamLength,
             static_cast<unsigned long long>(available));
    return -1;
  }
  if (decodedSize > capacity) {
    LogError("LZ stream decodes to %u bytes, more than the %llu allowed", decodedSize,
             static_cast<unsigned long long>(capacity));
    return -1;
  }
  switch (DecodeItems(stream + kArchiveLzHeadSize, stream + streamLength, stream[8], dest,
                      dest + decodedSize)) {
    case LzFault::kNone:
      return decodedSize;
    case LzFault::kTruncated:
      LogError("LZ stream truncated inside a match");
      break;
    case LzFault::kBadCode:
      LogError("LZ stream holds a match code with distance width 3");
      break;
    case LzFault::kBeforeStart:
      LogError("LZ stream holds a match reaching before the start of the output");
      break;
    case LzFault::kOverflow:
      LogError("LZ stream decodes past its stated size of %u bytes", decodedSize);
      break;
    case LzFault::kShort:
      LogError("LZ stream ends before its stated size of %u bytes", decodedSize);
      break;
  }
  return -1;
}
