/*
 * Checks the LZ coder against streams written out by hand, then by round trips, then with damaged
 * input. A stream is a 9-byte head (decoded size, total stream length, marker) followed by
 * literals and matches. A match is the marker, a code byte with the low bits of the length and the
 * field widths, then an optional length byte and the distance; a literal equal to the marker is
 * doubled. The stream length passed to Head has to include the head's own 9 bytes.
 */
#include "base/archive/archive_lz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& source) {
  // The encoder is told no capacity, so the buffer needs the full bound; it is cut to the returned
  // length afterwards.
  Bytes out(ArchiveLzEncodeBound(source.size()));
  const uint32_t length =
      ArchiveLzEncode(source.data(), static_cast<uint32_t>(source.size()), out.data(), false);
  out.resize(length);
  return out;
}

// Decodes with exactly the stream's bytes available (so the sanitizers see any overread).
int64_t Decode(const Bytes& stream, Bytes& out, uint64_t capacity) {
  Bytes exact(stream);
  out.assign(capacity, 0xCC);
  return ArchiveLzDecode(exact.data(), exact.size(), out.data(), capacity);
}

Bytes Head(uint32_t decodedSize, uint32_t streamLength, uint8_t marker) {
  Bytes h;
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(decodedSize >> (8 * i)));
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(streamLength >> (8 * i)));
  h.push_back(marker);
  return h;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Range(int from, int to) {  // from..to inclusive
  Bytes b;
  // The counter is an int because a uint8_t would wrap and never get past a limit of 255.
  for (int v = from; v <= to; ++v) b.push_back(static_cast<uint8_t>(v));
  return b;
}

// "ABAB" repeats itself, but four bytes are too few for a match search, so the body is the source
// and the length is 9 + 4 = 13.
TEST(ArchiveLz, ShortSourceIsLiteralsUnderTheHighestUnusedMarker) {
  const Bytes source = {'A', 'B', 'A', 'B'};
  EXPECT_EQ(Encode(source), Concat({Head(4, 13, 0xFF), source}));
}

TEST(ArchiveLz, RunOfOneByteIsALiteralThenALongMatchWithExtension) {
  // 99 = 95 + 4: code (95 << 3 | 4) & 0xFF = 0xFC, extension 95 >> 5 = 2, distance 1 stored as 0.
  const Bytes source(100, 0x41);
  EXPECT_EQ(Encode(source), Concat({Head(100, 14, 0xFF), {0x41, 0xFF, 0xFC, 0x02, 0x00}}));
}

// Every value occurs once, so no value is free and the tie goes to 255. Its one literal is
// doubled, which makes 257 body bytes out of 256.
TEST(ArchiveLz, EvenCountsPickMarker255AndDoubleItsLiterals) {
  const Bytes source = Range(0, 255);
  EXPECT_EQ(Encode(source), Concat({Head(256, 9 + 257, 0xFF), Range(0, 254), {0xFF, 0xFF}}));
}

// After a marker, a second marker byte means a literal, so a code must not take that value. Codes
// from the marker upward are written one higher, and the decoder has to undo this.
TEST(ArchiveLz, CodeByteAtOrAboveTheMarkerIsWrittenOneHigher) {
  // Marker 0x10 (the highest value that never occurs); a 6-byte match at distance 6 has code
  // (2 << 3) = 0x10, written 0x11.
  const Bytes pattern = {0x30, 0x50, 0x70, 0x90, 0xB0, 0xD0};
  const Bytes source = Concat({Range(0x11, 0xFF), pattern, pattern});
  const Bytes stream = Encode(source);
  EXPECT_EQ(stream, Concat({Head(static_cast<uint32_t>(source.size()), 9 + 239 + 6 + 3, 0x10),
                            Range(0x11, 0xFF),
                            pattern,
                            {0x10, 0x11, 0x05}}));
  Bytes out;
  ASSERT_EQ(Decode(stream, out, source.size()), static_cast<int64_t>(source.size()));
  EXPECT_EQ(out, source);
}

TEST(ArchiveLz, MatchItemsFollowLengthAndDistanceLimits) {
  struct Case {
    const char* name;
    size_t blockLength;  // a block of distinct bytes, repeated after `gap` filler bytes
    int gapFiller;       // filler bytes 0x80.. between the copies
    Bytes tail;          // the stream's last bytes: the match item
  };
  // Lengths are stored minus 4, with five bits in the code byte: 35 gives 31, which fits, while 36
  // gives 32, leaving 0 in the code byte and 1 in the extension. Distances are stored minus 1, and
  // 4 + 252 = 256, stored as 255, already takes two bytes.
  const Case cases[] = {
      {"length 35 needs no extension", 35, 0, {0xFF, 31 << 3, 34}},
      {"length 36 needs the extension", 36, 0, {0xFF, 0x04, 0x01, 35}},
      {"distance 255 takes one byte", 4, 251, {0xFF, 0x00, 0xFE}},
      {"distance 256 takes two bytes", 4, 252, {0xFF, 0x01, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Block bytes 1.., filler bytes distinct from them; nothing uses 0xFF, so it is the marker.
    Bytes block = Range(1, static_cast<int>(c.blockLength));
    Bytes filler;
    for (int i = 0; i < c.gapFiller; ++i)
      filler.push_back(static_cast<uint8_t>(i % 2 ? 0xFE : 0xC0 + i / 2 % 60));
    Bytes source = Concat({block, filler, block});
    // The added 0x00 differs from the 0xC0 that follows the first copy, so the match still ends
    // after 4 bytes.
    if (c.blockLength < 5) source.push_back(0x00);  // the packer searches only with 5 bytes left
    const Bytes stream = Encode(source);
    Bytes expectedTail = c.tail;
    if (c.blockLength < 5) expectedTail.push_back(0x00);
    ASSERT_GE(stream.size(), expectedTail.size());
    EXPECT_EQ(Bytes(stream.end() - expectedTail.size(), stream.end()), expectedTail);
    Bytes out;
    ASSERT_EQ(Decode(stream, out, source.size()), static_cast<int64_t>(source.size()));
    EXPECT_EQ(out, source);
  }
}

// The length exceeds the distance, so the copy must reread bytes it has just written; going byte
// by byte in order is what produces the repeats.
TEST(ArchiveLz, OverlappingMatchRepeatsTheLastBytes) {
  // "abc", then a match of distance 3 and length 10: code (6 << 3) = 48, distance stored as 2.
  const Bytes stream = Concat({Head(13, 15, 0xFF), {'a', 'b', 'c', 0xFF, 48, 2}});
  Bytes out;
  ASSERT_EQ(Decode(stream, out, 13), 13);
  EXPECT_EQ(std::string(out.begin(), out.end()), "abcabcabcabca");
}

TEST(ArchiveLz, DecoderWithoutDestinationReportsTheStatedSize) {
  const Bytes stream = Encode(Bytes(1000, 7));
  // A null destination asks for the size only, so the capacity of 0 does not count as a bound that
  // 1000 exceeds.
  EXPECT_EQ(ArchiveLzDecode(stream.data(), stream.size(), nullptr, 0), 1000);
  EXPECT_EQ(ArchiveLzDecodedSize(stream.data(), stream.size()), 1000);
}

// Pieces are appended until the size is reached and the overshoot is cut off. The 0xFF word brings
// in the value that would otherwise often be free to serve as marker.
Bytes MixedData(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes data;
  const std::string words[] = {"the ", "archive ", "scene ", "\xFF\xFF", "sprite ", "\n"};
  while (data.size() < size) {
    switch (rng() % 4) {
      case 0:  // random bytes
        for (int i = 0, n = rng() % 64; i < n; ++i) data.push_back(static_cast<uint8_t>(rng()));
        break;
      case 1:  // a run
        data.insert(data.end(), rng() % 300, static_cast<uint8_t>(rng()));
        break;
      case 2: {  // text
        const std::string& w = words[rng() % 6];
        data.insert(data.end(), w.begin(), w.end());
        break;
      }
      default:  // a copy from far back
        if (data.size() > 10) {
          size_t from = rng() % data.size();
          size_t n = std::min<size_t>(rng() % 9000, data.size() - from);
          for (size_t i = 0; i < n; ++i) data.push_back(data[from + i]);
        }
    }
  }
  data.resize(size);
  return data;
}

TEST(ArchiveLz, RoundTripsVariedSources) {
  std::mt19937 rng(7);
  Bytes random(70000);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0xFF}},
      {"four bytes", {1, 1, 1, 1}},
      {"five bytes", {1, 1, 1, 1, 1}},
      {"random", random},
      {"long run", Bytes(50000, 0)},
      {"mixed under the first table limit", MixedData(102399, 1)},
      {"mixed past the first table limit", MixedData(150000, 2)},
      {"mixed past the ring size", MixedData(1200000, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = Encode(c.data);
    ASSERT_GE(stream.size(), kArchiveLzHeadSize);
    EXPECT_LE(stream.size(), ArchiveLzEncodeBound(c.data.size()));
    Bytes out;
    ASSERT_EQ(Decode(stream, out, c.data.size()), static_cast<int64_t>(c.data.size()));
    EXPECT_EQ(out, c.data);
  }
}

TEST(ArchiveLz, CorruptStreamsFailCleanly) {
  struct Case {
    const char* name;
    Bytes stream;
    uint64_t capacity;
  };
  // In the case that reaches before the output, code 8 means length 5 and the stored 1 means
  // distance 2, while only one byte has been written. In the last case the stream itself is sound,
  // but its 3 bytes exceed the capacity of 2.
  const Case cases[] = {
      {"head cut short", {5, 0, 0, 0, 9, 0, 0}, 16},
      {"length field past the bytes available", Concat({Head(2, 12, 0xFF), {'a', 'b'}}), 16},
      {"length field shorter than the head", Concat({Head(0, 8, 0xFF)}), 16},
      {"match before the start of the output", Concat({Head(5, 13, 0xFF), {'a', 0xFF, 8, 1}}), 16},
      {"distance code 3", Concat({Head(5, 16, 0xFF), {'a', 0xFF, 3, 0, 0, 0}}), 16},
      {"match cut inside its distance", Concat({Head(6, 13, 0xFF), {'a', 'b', 0xFF, 1}}), 16},
      {"marker as the last byte", Concat({Head(2, 11, 0xFF), {'a', 0xFF}}), 16},
      {"more literals than the stated size", Concat({Head(1, 11, 0xFF), {'a', 'b'}}), 16},
      {"match longer than the stated size", Concat({Head(3, 13, 0xFF), {'a', 0xFF, 0, 0}}), 16},
      {"fewer bytes than the stated size", Concat({Head(3, 11, 0xFF), {'a', 'b'}}), 16},
      {"stated size above the caller's bound", Concat({Head(3, 12, 0xFF), {'a', 'b', 'c'}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(Decode(c.stream, out, c.capacity), -1);
  }
}

TEST(ArchiveLz, TruncatedAndFlippedStreamsNeverOverrun) {
  const Bytes source = MixedData(3000, 9);
  const Bytes stream = Encode(source);
  Bytes out;
  // Each cut must fail, because either the head is incomplete or its length field counts bytes
  // that are gone.
  for (size_t n = 0; n < stream.size(); ++n) {
    Bytes cut(stream.begin(), stream.begin() + n);
    EXPECT_EQ(Decode(cut, out, source.size()), -1) << "cut at " << n;
  }
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    Bytes bad = stream;
    // The flips spare the head, so the stated size stays 3,000 and a decode that still succeeds
    // must return exactly that.
    bad[kArchiveLzHeadSize + rng() % (bad.size() - kArchiveLzHeadSize)] ^= 1 << (rng() % 8);
    const int64_t result = Decode(bad, out, source.size());
    EXPECT_TRUE(result == -1 || result == static_cast<int64_t>(source.size()));
  }
}

}  // namespace
