#include "base/lzss.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/rand.h"

namespace {

class Lzss : public ::testing::Test {
 protected:
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& input) {
    std::vector<uint8_t> stream;
    EXPECT_EQ(LzssEncode(*state, input.data(), input.size(), stream), 0);
    return stream;
  }
  // Decodes into an exact-size block so the sanitizers catch any write past it.
  int Decode(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out, std::size_t length) {
    out.assign(length, 0);
    std::vector<uint8_t> exactStream(stream);
    return LzssDecode(*state, exactStream.empty() ? nullptr : exactStream.data(),
                      exactStream.size(), out.empty() ? nullptr : out.data(), length);
  }

  std::unique_ptr<LzssState> state = std::make_unique<LzssState>();
};

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST_F(Lzss, LeadingZerosAreOneReferenceIntoTheZeroRing) {
  std::vector<uint8_t> input(18, 0);
  input.push_back('x');
  const std::vector<uint8_t> stream = Encode(input);
  ASSERT_GE(stream.size(), 3u);
  EXPECT_EQ(stream[0] & 1, 0);
  EXPECT_EQ(stream[1], 0xDC);  // position 4060
  EXPECT_EQ(stream[2], 0xFF);  // length 18
}

TEST_F(Lzss, ThreeLiteralsThenAReferenceOfSix) {
  EXPECT_EQ(Encode(Bytes("ABCABCABC")),
            (std::vector<uint8_t>{0x07, 'A', 'B', 'C', 0xEE, 0xF3}));  // 4078, length 6
}

TEST_F(Lzss, RunIsOneLiteralAndOverlappingReferences) {
  const std::vector<uint8_t> run(100, 'Q');
  const std::vector<uint8_t> stream = Encode(run);
  // One literal, then 99 bytes in references of 18 x 5 and 9.
  ASSERT_EQ(stream.size(), 14u);
  EXPECT_EQ(stream[0], 0x01);
  EXPECT_EQ(stream[1], 'Q');
  EXPECT_EQ(stream[2], 0xEE);  // the first reference starts at the literal, one byte back
  EXPECT_EQ(stream[3], 0xFF);
  EXPECT_EQ(stream[13] & 0x0F, 9 - 3);

  std::vector<uint8_t> out;
  EXPECT_EQ(Decode(stream, out, run.size()), 0);
  EXPECT_EQ(out, run);
  // Stops inside a reference after exactly the requested length.
  EXPECT_EQ(Decode(stream, out, 50), 0);
  EXPECT_EQ(out, std::vector<uint8_t>(50, 'Q'));
}

TEST_F(Lzss, RecordRoundTrip) {
  // A save record's shape: mostly zeros, a few scattered values, and repeated structures.
  std::vector<uint8_t> record(kLzssRecordSize, 0);
  CRand rand;
  for (int i = 0; i < 5000; ++i) record[rand.Next() % record.size()] = rand.Next() & 0xFF;
  for (std::size_t at = 100000; at < 300000; at += 64) {
    std::memcpy(&record[at], "slot\x01\x02\x03\x00name", 12);
    record[at + 20] = static_cast<uint8_t>(at / 64);
  }
  for (std::size_t at = 900000; at < record.size(); ++at) record[at] = rand.Next() & 0xFF;

  const std::vector<uint8_t> stream = Encode(record);
  EXPECT_LT(stream.size(), record.size() / 4);
  std::vector<uint8_t> out;
  ASSERT_EQ(Decode(stream, out, record.size()), 0);
  EXPECT_TRUE(out == record);
}

TEST_F(Lzss, EncodingFailsOnEmptyInputAndWhenTheStreamOutgrowsTheLimit) {
  std::vector<uint8_t> stream = {1, 2, 3};
  EXPECT_EQ(LzssEncode(*state, nullptr, 0, stream), 1);
  EXPECT_TRUE(stream.empty());

  // Noise costs nine bits a byte: past the limit.
  std::vector<uint8_t> noise(kLzssRecordSize);
  CRand rand;
  for (uint8_t& b : noise) b = rand.Next() >> 24;
  EXPECT_EQ(LzssEncode(*state, noise.data(), noise.size(), stream), 1);
  EXPECT_TRUE(stream.empty());

  // Noise of 8/9 of the limit still fits.
  noise.resize(kLzssEncodedLimit / 9 * 8 - 16);
  EXPECT_EQ(LzssEncode(*state, noise.data(), noise.size(), stream), 0);
  EXPECT_LE(stream.size(), kLzssEncodedLimit);
}

TEST_F(Lzss, BadStreamsFailWithoutReadingOrWritingOutside) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    std::size_t length;
    int result;
    std::vector<uint8_t> produced;
  };
  const Case cases[] = {
      {"empty stream", {}, 5, 1, {0, 0, 0, 0, 0}},
      {"no length asked", {0x01, 'a'}, 0, 1, {}},
      {"flag byte only", {0x01}, 1, 1, {0}},
      {"reference cut after its first byte", {0x00, 0xEE}, 3, 1, {0, 0, 0}},
      {"stream ends after one literal", {0xFF, 'a'}, 2, 1, {'a', 0}},
      {"reference into the zero ring", {0x00, 0x00, 0x00}, 3, 0, {0, 0, 0}},
      {"bytes past the length are ignored", {0x01, 'a', 0xFF, 0xFF}, 1, 0, {'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(c.stream, out, c.length), c.result);
    EXPECT_EQ(out, c.produced);
  }

  // Every cut of a real stream fails cleanly.
  const std::vector<uint8_t> input =
      Bytes("The quick brown fox, the quick brown fox, the lazy dog");
  const std::vector<uint8_t> stream = Encode(input);
  for (std::size_t cut = 0; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode({stream.begin(), stream.begin() + cut}, out, input.size()), 1);
  }
}

}  // namespace
