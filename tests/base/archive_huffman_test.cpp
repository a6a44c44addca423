#include "base/archive/archive_huffman.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& source) {
  const uint64_t length = ArchiveHuffmanEncode(source.data(), source.size(), nullptr, 0);
  Bytes out(length);
  EXPECT_EQ(ArchiveHuffmanEncode(source.data(), source.size(), out.data(), out.size()), length);
  return out;
}

int64_t Decode(const Bytes& stream, Bytes& out, uint64_t capacity) {
  Bytes exact(stream);  // exactly the stream's bytes, so the sanitizers see any overread
  out.assign(capacity, 0xCC);
  return ArchiveHuffmanDecode(exact.data(), exact.size(), out.data(), capacity);
}

TEST(ArchiveHuffman, SingleValueSourceHasTheKnownStream) {
  // w(0) = 65535, all others 0: the zero-weight leaves form child 0 of the root and byte 0 gets
  // the 1-bit code "1". Head: m1 = 3, size 1000b, m2 = 1, coded length 01b, entry 0 (g 7, +,
  // 65535), entry 1 (g 7, -, 65535), 254 entries (g 0, +, 0): 1,582 bits, 198 bytes.
  const Bytes stream = Encode(Bytes(8, 0));
  ASSERT_EQ(stream.size(), 199u);
  const Bytes start = {0x0E, 0x01, 0x7B, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0};
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 8), start);
  for (size_t i = 8; i < 198; ++i) ASSERT_EQ(stream[i], 0) << i;
  EXPECT_EQ(stream[198], 0xFF);
}

TEST(ArchiveHuffman, EqualWeightsGoToTheEarlierNode) {
  // 'a' and 'b' weigh 32767 each. The zero leaves join 'a' first (the earlier of the two),
  // and that node then ties with 'b': 'b' is earlier, so it becomes child 0 of the root.
  // Codes: 'b' = 0, 'a' = 1 1; coded bits least significant first.
  struct Case {
    std::string source;
    uint8_t coded;
  };
  const Case cases[] = {{"ab", 0x03}, {"ba", 0x06}, {"abba", 0x33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Bytes stream = Encode(Bytes(c.source.begin(), c.source.end()));
    EXPECT_EQ(stream.back(), c.coded);
    Bytes out;
    ASSERT_EQ(Decode(stream, out, c.source.size()), static_cast<int64_t>(c.source.size()));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.source);
  }
}

TEST(ArchiveHuffman, HeadStartsWithTheSizeWidth) {
  // 20,480 needs 15 bits: m1 = 14 in the first six bits.
  const Bytes stream = Encode(Bytes(20480, 'x'));
  EXPECT_EQ(stream[0] >> 2, 14);
  EXPECT_EQ(ArchiveHuffmanDecode(stream.data(), stream.size(), nullptr, 0), 20480);
}

TEST(ArchiveHuffman, RoundTripsVariedSources) {
  std::mt19937 rng(11);
  Bytes random(30000), skewed(30000), fibonacci, allButOne;
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  for (auto& b : skewed) b = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : rng() % 4);
  // Counts along the Fibonacci numbers give the deepest trees 16-bit weights allow.
  uint64_t f0 = 1, f1 = 1;
  for (int v = 0; v < 24; ++v) {
    fibonacci.insert(fibonacci.end(), f0, static_cast<uint8_t>(v * 7));
    const uint64_t next = f0 + f1;
    f0 = f1;
    f1 = next;
  }
  for (int v = 0; v < 256; ++v) allButOne.insert(allButOne.end(), v == 77 ? 40 : 20, v);
  std::shuffle(allButOne.begin(), allButOne.end(), rng);
  const std::string text = "It was the best of times, it was the worst of times.";
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"one byte", {0x5A}},
      {"text with many zero weights", Bytes(text.begin(), text.end())},
      {"random", random},
      {"skewed", skewed},
      {"fibonacci counts", fibonacci},
      {"all weights equal but one", allButOne},
      {"20,481 bytes", Bytes(20481, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = Encode(c.data);
    Bytes out;
    ASSERT_EQ(Decode(stream, out, c.data.size()), static_cast<int64_t>(c.data.size()));
    EXPECT_EQ(out, c.data);
  }
}

TEST(ArchiveHuffman, EncoderRefusesASmallDestination) {
  const Bytes source(100, 'q');
  const uint64_t length = ArchiveHuffmanEncode(source.data(), source.size(), nullptr, 0);
  Bytes out(length - 1);
  EXPECT_EQ(ArchiveHuffmanEncode(source.data(), source.size(), out.data(), out.size()), 0u);
}

TEST(ArchiveHuffman, CorruptStreamsFailCleanly) {
  std::mt19937 rng(5);
  Bytes source(2000);
  for (auto& b : source) b = static_cast<uint8_t>(rng() % 40);
  const Bytes stream = Encode(source);
  Bytes out;

  // Every cut of the stream: the head or the coded data runs out.
  for (size_t n = 0; n < stream.size(); ++n) {
    Bytes cut(stream.begin(), stream.begin() + n);
    ASSERT_EQ(Decode(cut, out, source.size()), -1) << "cut at " << n;
  }
  // A stated size above the caller's bound is refused before decoding.
  EXPECT_EQ(Decode(stream, out, source.size() - 1), -1);
  // A tiny stream that claims 2^40 bytes: the size query answers, decoding runs out of bits.
  Bytes huge = Encode(Bytes(3, 1));
  huge[0] = 0xFF;  // m1 = 63: the size field swallows the rest of the head
  EXPECT_EQ(Decode(huge, out, 1 << 20), -1);
  // Flipped bits anywhere (weights included) never read or write out of bounds.
  for (int i = 0; i < 300; ++i) {
    Bytes bad = stream;
    bad[rng() % bad.size()] ^= 1 << (rng() % 8);
    const int64_t result = Decode(bad, out, source.size());
    EXPECT_TRUE(result == -1 || result == static_cast<int64_t>(source.size()));
  }
}

}  // namespace
