#include "base/lzss.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/lzss_reference.h"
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

// The length of every item of a stream, 1 for a literal: with the literals' bytes this is all
// of the stream but the positions of references.
std::vector<int> ItemLengths(const std::vector<uint8_t>& stream) {
  std::vector<int> lengths;
  std::size_t at = 0;
  while (at < stream.size()) {
    const int flags = stream[at++];
    for (int bit = 0; bit < 8 && at < stream.size(); ++bit) {
      const bool literal = (flags >> bit) & 1;
      lengths.push_back(literal ? 1 : (stream[at + 1] & 0x0F) + kLzssThreshold + 1);
      at += literal ? 1 : 2;
    }
  }
  return lengths;
}

// A save record's shape: zeros almost everywhere, layer records with file names and a few
// numbers, a block of small counters, the message and speaker texts, and a noisy stretch.
std::vector<uint8_t> SaveShapedRecord() {
  std::vector<uint8_t> record(kLzssRecordSize, 0);
  CRand rand;
  auto put = [&](std::size_t at, const std::string& text) {
    std::memcpy(&record[at], text.data(), text.size());
  };
  put(0, "2026/12/13 08:00:00");
  for (int layer = 0; layer < 40; ++layer) {
    const std::size_t at = 55467 + layer * 3154;
    put(at + 1, "image\\bg\\layer_" + std::to_string(layer * 37) + ".png");
    for (int field = 0; field < 24; ++field) {
      const uint32_t value = rand.Next() % 1280;
      std::memcpy(&record[at + 257 + field * 4], &value, sizeof value);
    }
    const float scale = 1.0f + layer / 64.0f;
    std::memcpy(&record[at + 585], &scale, sizeof scale);
  }
  for (std::size_t at = 11103; at < 11103 + 480; at += 4) record[at] = rand.Next() % 50;
  for (int i = 0; i < 3000; ++i) record[468619 + rand.Next() % 424400] = rand.Next() & 0xFF;
  for (std::size_t at = 536; at < 5656; at += 96) {
    put(at, "\xE3\x81\x82The rain had not stopped since morning, line " + std::to_string(at));
  }
  for (std::size_t at = 900000; at < 904000; ++at) record[at] = rand.Next() & 0xFF;
  return record;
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

TEST_F(Lzss, SameItemsAsTheTreeSearchingEncoder) {
  // Both take the longest match greedily, so they agree on every item and on the stream's
  // length; only which of several equally long matches a reference names may differ.
  std::vector<std::vector<uint8_t>> inputs = {SaveShapedRecord(), std::vector<uint8_t>(70000, 0)};
  std::string json = "{\"saveTitle\":\"Chapter 3\",\"Variable\":[";
  CRand rand;
  for (int i = 0; json.size() < 30000; ++i) {
    json += "{\"name\":\"VAR_" + std::to_string(i) +
            "\",\"value\":" + std::to_string(rand.Next() % 1000) + ",\"str\":\"" +
            (i % 5 ? "" : "text " + std::to_string(i)) + "\"},";
  }
  inputs.push_back(Bytes(json));
  // Runs, few symbols, copied stretches and noise, in many mixtures.
  for (int i = 0; i < 60; ++i) {
    std::vector<uint8_t> mixed(1 + rand.Next() % 9000);
    const uint32_t symbols = 1 + rand.Next() % 8;
    const uint32_t zeroPercent = rand.Next() % 100;
    for (uint8_t& b : mixed) b = rand.Next() % 100 < zeroPercent ? 0 : rand.Next() % symbols;
    for (std::size_t at = 0; at + 40 < mixed.size(); at += 1 + rand.Next() % 400) {
      const std::size_t from = rand.Next() % (at + 1);
      for (int k = 0; k < 40; ++k) mixed[at + k] = mixed[from + k];
    }
    inputs.push_back(mixed);
  }
  // The decoder's fuzz corpus, as raw bytes and as what its streams decode to.
  const std::filesystem::path corpus =
      std::filesystem::path(KUV_FIXTURES_DIR).parent_path().parent_path() / "fuzz" / "corpus" /
      "lzss_decode";
  int corpusFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    inputs.push_back(file);
    ++corpusFiles;
    if (file.size() < 3) continue;
    std::vector<uint8_t> decoded((file[0] | file[1] << 8 | file[2] << 16) % (1024 * 1024 + 1));
    if (LzssDecode(*state, file.data() + 3, file.size() - 3, decoded.data(), decoded.size()) == 0)
      inputs.push_back(decoded);
  }
  EXPECT_GE(corpusFiles, 5);

  auto reference = std::make_unique<lzss_reference::LzssState>();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<uint8_t>& input = inputs[i];
    std::vector<uint8_t> expected;
    ASSERT_EQ(lzss_reference::Encode(*reference, input.data(), input.size(), expected), 0);
    const std::vector<uint8_t> stream = Encode(input);
    EXPECT_EQ(ItemLengths(stream), ItemLengths(expected));
    std::vector<uint8_t> out;
    ASSERT_EQ(Decode(stream, out, input.size()), 0);
    EXPECT_TRUE(out == input);
  }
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
