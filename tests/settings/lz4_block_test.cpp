#include "settings/lz4_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string PatternedText(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i) text += "{\"key\":" + std::to_string(i % 977) + "},";
  text.resize(size);
  return text;
}

TEST(Lz4Block, RoundTripsUpToTheBound) {
  const std::string text = PatternedText(kGlobalFlagsLz4Bound);
  std::vector<uint8_t> block;
  ASSERT_TRUE(CompressLz4Block(text, kGlobalFlagsLz4Bound, "flags", block));
  std::string back;
  ASSERT_TRUE(ExpandLz4Block(block.data(), block.size(), kGlobalFlagsLz4Bound, "flags", back));
  EXPECT_EQ(back, text);
}

TEST(Lz4Block, RefusesTextThatCouldNotBeReadBack) {
  // Compresses well below the bound, but would expand past what the reader accepts.
  const std::string text = PatternedText(kGlobalFlagsLz4Bound + 1);
  std::vector<uint8_t> block{1, 2, 3};
  EXPECT_FALSE(CompressLz4Block(text, kGlobalFlagsLz4Bound, "flags", block));
  EXPECT_TRUE(block.empty());
}

TEST(Lz4Block, DamagedOrTruncatedBlocksFail) {
  const std::string text = PatternedText(10000);
  std::vector<uint8_t> block;
  ASSERT_TRUE(CompressLz4Block(text, 10000, "test", block));
  std::string back;
  EXPECT_FALSE(ExpandLz4Block(block.data(), block.size() / 2, 10000, "test", back));
  EXPECT_FALSE(ExpandLz4Block(block.data(), block.size(), 100, "test", back));
  EXPECT_FALSE(ExpandLz4Block(nullptr, 0, 100, "test", back));
  std::vector<uint8_t> junk(64, 0xFF);
  EXPECT_FALSE(ExpandLz4Block(junk.data(), junk.size(), 10000, "test", back));
}

}  // namespace
