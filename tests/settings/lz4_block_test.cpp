/*
 * Round-trips text through CompressLz4Block and ExpandLz4Block and feeds the reader damaged,
 * truncated and oversized blocks. The bound passed to each call limits the expanded text, not the
 * compressed bytes. MeasureLz4Block adds up the lengths in a block without producing output, and
 * its answer is checked against what ExpandLz4Block returns. In builds with AddressSanitizer an
 * allocation hook also records the largest request, to show that an oversized claim is refused
 * before memory is taken for it.
 */
#include "settings/lz4_block.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUV_TEST_ALLOCATION_HOOK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Clang answers through __has_feature above, GCC through this macro. Should both apply, defining
// the name twice with the same value is allowed.
#define KUV_TEST_ALLOCATION_HOOK 1
#endif
#ifdef KUV_TEST_ALLOCATION_HOOK
// The sanitizer runtime's allocation hooks (g++ ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// The numbers repeat after 977 entries, so larger texts compress well, and the final resize cuts
// the overshoot to the exact size asked for.
std::string PatternedText(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i)
    text += "{\"key\":" + std::to_string(i % 977) + "},";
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
  // Read as LZ4, the 0xFF bytes open a length that goes on for as long as bytes are 255, so the
  // input ends inside it.
  std::vector<uint8_t> junk(64, 0xFF);
  EXPECT_FALSE(ExpandLz4Block(junk.data(), junk.size(), 10000, "test", back));
}

// A block of one literal and one match whose length bytes announce `announced` bytes or more in
// all, closed by five literals as a block must be.
std::vector<uint8_t> LongMatchBlock(std::size_t announced) {
  // Token 0x1F means one literal and a match of 15 + 4 = 19 bytes or more, at offset 1, which
  // repeats the a. Each 255 lengthens the match by that much and the 0 ends the length. For 2 MiB
  // the loop adds 8225 bytes, giving 20 + 8225 * 255 + 5 = 2097400 bytes expanded.
  std::vector<uint8_t> block{0x1F, 'a', 1, 0};
  for (std::size_t length = 1 + 19; length < announced; length += 255) block.push_back(255);
  block.push_back(0);
  block.push_back(0x50);
  for (char c : std::string("tail!")) block.push_back(static_cast<uint8_t>(c));
  return block;
}

#ifdef KUV_TEST_ALLOCATION_HOOK
std::atomic<std::size_t> g_largestAllocation{0};
std::atomic<bool> g_watching{false};
void WatchMalloc(const volatile void*, std::size_t size) {
  if (!g_watching) return;
  std::size_t largest = g_largestAllocation.load();
  // A failed exchange reloads largest, so the loop ends when size is stored or another thread has
  // stored something at least as large.
  while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
  }
}
void IgnoreFree(const volatile void*) {}
#endif

TEST(Lz4Block, ExpandsIntoABufferOfTheSizeItsSequencesGive) {
  for (std::size_t size : {0, 1, 14, 15, 270, 5000}) {
    SCOPED_TRACE(size);
    const std::string text = PatternedText(size);
    std::vector<uint8_t> block;
    ASSERT_TRUE(CompressLz4Block(text, 10000, "test", block));
    const Lz4BlockSize measured = MeasureLz4Block(block.data(), block.size(), 10000);
    EXPECT_EQ(measured.status, Lz4BlockSize::kMeasured);
    EXPECT_EQ(measured.expanded, size);
    std::string back;
    ASSERT_TRUE(ExpandLz4Block(block.data(), block.size(), 10000, "test", back));
    EXPECT_EQ(back, text);
  }
  // A well-formed block that repeats one byte: 2 MiB from a few kilobytes.
  const std::vector<uint8_t> block = LongMatchBlock(2 * 1024 * 1024);
  std::string back;
  ASSERT_TRUE(ExpandLz4Block(block.data(), block.size(), kGlobalFlagsLz4Bound + 4096, "t", back));
  EXPECT_EQ(MeasureLz4Block(block.data(), block.size(), kGlobalFlagsLz4Bound + 4096).expanded,
            back.size());
  EXPECT_GE(back.size(), 2u * 1024 * 1024);
  EXPECT_EQ(back.substr(back.size() - 5), "tail!");
}

TEST(Lz4Block, ABlockThatClaimsMoreThanTheBoundIsRefusedBeforeAnythingIsAllocated) {
#ifdef KUV_TEST_ALLOCATION_HOOK
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(WatchMalloc, IgnoreFree);
  (void)hooked;
#endif
  // Claims 1.5 GiB in 6 MB; a reader that trusted it would allocate that much.
  const std::size_t claimed = std::size_t{3} << 29;
  const std::vector<uint8_t> block = LongMatchBlock(claimed);
  EXPECT_EQ(MeasureLz4Block(block.data(), block.size(), claimed - 1).status,
            Lz4BlockSize::kTooLarge);
  g_pendingLogText.clear();
  std::string back = "old";
#ifdef KUV_TEST_ALLOCATION_HOOK
  // Watching starts only now, as the block of about 6 MB built above would itself exceed the 1 MiB
  // limit.
  g_largestAllocation = 0;
  g_watching = true;
#endif
  EXPECT_FALSE(ExpandLz4Block(block.data(), block.size(), claimed - 1, "huge", back));
#ifdef KUV_TEST_ALLOCATION_HOOK
  g_watching = false;
  EXPECT_LT(g_largestAllocation.load(), std::size_t{1} << 20);
#endif
  EXPECT_TRUE(back.empty());
  EXPECT_NE(g_pendingLogText.find("huge: the LZ4 data expands past"), std::string::npos);

  // Cut inside a length or before an offset: damaged, not measured.
  for (std::size_t cut : {std::size_t{3}, std::size_t{4}, std::size_t{100}}) {
    // 3 bytes end inside the offset, 4 before the first length byte, and 100 within the run of
    // 255s.
    EXPECT_EQ(MeasureLz4Block(block.data(), cut, claimed).status, Lz4BlockSize::kDamaged);
  }
  g_pendingLogText.clear();
}

}  // namespace
