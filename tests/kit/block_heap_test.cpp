/*
 * Tests a heap that hands out blocks from one region of fixed capacity. The fixture gives each
 * test a fresh 64 KiB heap and collects the log messages, since a bad free is reported there and
 * not by a return value. Most tests fill blocks with known bytes and read them back, so overlap or
 * damage shows as a changed byte. Free space is judged from outside: by the used count falling to
 * 0 and by whether one nearly full-size block fits again. The creation tests work without the
 * fixture and look at the process's memory and at regions that are too small.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/heap.h"
#include "kit/system.h"

namespace {

// The log sink is a plain function without a context argument, so the messages go to a global.
// SetUp empties it, which lets each fixture test count from zero.
std::vector<std::string> g_logged;
void CaptureLog(KitLogLevel, const char* message) {
  g_logged.push_back(message);
}

class BlockHeap : public ::testing::Test {
 protected:
  static constexpr std::size_t kCapacity = 64 * 1024;
  void SetUp() override {
    heap_ = CreateBlockHeap(kCapacity);
    ASSERT_NE(heap_, nullptr);
    g_logged.clear();
    SetKitLogSink(CaptureLog);
  }
  void TearDown() override {
    // The sink is taken off before the heap is destroyed, so whatever that logs does not end up in
    // the list.
    SetKitLogSink(nullptr);
    DestroyBlockHeap(heap_);
  }
  KitBlockHeap* heap_ = nullptr;
};

TEST_F(BlockHeap, BlocksAreAlignedAndDoNotOverlap) {
  // The sizes lie around the 16-byte alignment, and 0 must still yield a block of its own.
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 100, 4096, 33};
  std::vector<unsigned char*> blocks;
  std::size_t asked = 0;
  for (std::size_t size : sizes) {
    auto* block = static_cast<unsigned char*>(BlockHeapAlloc(heap_, size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
    std::memset(block, static_cast<int>(blocks.size() + 1), size);
    blocks.push_back(block);
    asked += size;
  }
  // The heap may count more than was asked for, through rounding or bookkeeping, but never less.
  EXPECT_GE(BlockHeapUsed(heap_), asked);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t j = 0; j < sizes[i]; ++j) ASSERT_EQ(blocks[i][j], i + 1) << i;
  }
}

TEST_F(BlockHeap, FreedPiecesCoalesceBackIntoOneBlock) {
  std::vector<void*> blocks;
  for (std::size_t i = 0;; ++i) {
    // The sizes cycle through 48, 128 and so on up to 528, so neighbours differ in size. The loop
    // ends when the heap is full.
    void* block = BlockHeapAlloc(heap_, 48 + (i % 7) * 80);
    if (!block) break;
    blocks.push_back(block);
  }
  ASSERT_GT(blocks.size(), 50u);
  EXPECT_EQ(BlockHeapAlloc(heap_, kCapacity / 2), nullptr);

  // Every other block first, so that later frees join both neighbours.
  for (std::size_t i = 1; i < blocks.size(); i += 2) BlockHeapFree(heap_, blocks[i]);
  // Much of the region is free now, but in pieces separated by live blocks, none of them near half
  // the capacity.
  EXPECT_EQ(BlockHeapAlloc(heap_, kCapacity / 2), nullptr);
  // Testing before the decrement lets the unsigned index count down to 0 without wrapping. Each
  // block freed here lies between neighbours that are already free.
  for (std::size_t i = blocks.size(); i-- > 0;) {
    if (i % 2 == 0) BlockHeapFree(heap_, blocks[i]);
  }
  EXPECT_EQ(BlockHeapUsed(heap_), 0u);
  EXPECT_TRUE(g_logged.empty());

  // All but 64 bytes of the region are asked for, which can only succeed if the pieces have joined
  // into a single one.
  void* whole = BlockHeapAlloc(heap_, kCapacity - 64);
  ASSERT_NE(whole, nullptr);
  std::memset(whole, 0xAB, kCapacity - 64);
  BlockHeapFree(heap_, whole);
  EXPECT_EQ(BlockHeapUsed(heap_), 0u);
}

// Each live block is filled with its own byte; a block that overlaps another or is damaged by
// splitting and coalescing shows up as a changed byte.
TEST_F(BlockHeap, RandomAllocationsAndFreesKeepEveryBlockIntact) {
  struct Live {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  std::mt19937 random(7);
  auto check = [](const Live& block) {
    for (std::size_t i = 0; i < block.size; ++i) {
      if (block.data[i] != block.fill) return false;
    }
    return true;
  };
  for (int step = 0; step < 4000; ++step) {
    // About two steps in three allocate, so the heap tends to fill up. A refused allocation is
    // normal here and simply ends the step.
    if (live.empty() || random() % 3 != 0) {
      std::size_t size = random() % 700;
      auto* data = static_cast<unsigned char*>(BlockHeapAlloc(heap_, size));
      if (!data) continue;
      // The fill is the step modulo 256: step 300 writes 44.
      Live block{data, size, static_cast<unsigned char>(step)};
      std::memset(data, block.fill, size);
      live.push_back(block);
    } else {
      std::size_t index = random() % live.size();
      ASSERT_TRUE(check(live[index])) << "step " << step;
      BlockHeapFree(heap_, live[index].data);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  for (const Live& block : live) {
    ASSERT_TRUE(check(block));
    BlockHeapFree(heap_, block.data);
  }
  EXPECT_TRUE(g_logged.empty());
  EXPECT_EQ(BlockHeapUsed(heap_), 0u);
  EXPECT_NE(BlockHeapAlloc(heap_, kCapacity - 64), nullptr);
}

TEST_F(BlockHeap, ExhaustionReturnsNullAndFreeingMakesRoomAgain) {
  // The region also holds the heap's own bookkeeping, so a block of the full capacity cannot fit.
  EXPECT_EQ(BlockHeapAlloc(heap_, kCapacity), nullptr);
  EXPECT_EQ(BlockHeapAlloc(heap_, SIZE_MAX), nullptr);
  // Rounding such a size up to 16 could wrap: SIZE_MAX - 8 + 15 comes out as 6. The request must
  // fail and not turn into a tiny block.
  EXPECT_EQ(BlockHeapAlloc(heap_, SIZE_MAX - 8), nullptr);

  // At most 4096 bytes remain beside this block, so 8192 fit only after it is freed.
  void* big = BlockHeapAlloc(heap_, kCapacity - 4096);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(BlockHeapAlloc(heap_, 8192), nullptr);
  BlockHeapFree(heap_, big);
  EXPECT_NE(BlockHeapAlloc(heap_, 8192), nullptr);
}

TEST_F(BlockHeap, StrayAndRepeatedFreesAreLoggedAndIgnored) {
  auto* a = static_cast<unsigned char*>(BlockHeapAlloc(heap_, 64));
  auto* b = static_cast<unsigned char*>(BlockHeapAlloc(heap_, 64));
  ASSERT_TRUE(a && b);
  std::size_t used = BlockHeapUsed(heap_);

  int local = 0;
  // The three strays are an address outside the heap, an aligned one inside a live block and a
  // misaligned one. Each costs one message and leaves the used count alone.
  void* strays[] = {&local, a + 16, a + 1};
  for (void* stray : strays) BlockHeapFree(heap_, stray);
  EXPECT_EQ(g_logged.size(), 3u);
  EXPECT_EQ(BlockHeapUsed(heap_), used);

  BlockHeapFree(heap_, a);
  BlockHeapFree(heap_, a);
  EXPECT_EQ(g_logged.size(), 4u);

  // The heap still hands out blocks that do not overlap b.
  std::memset(b, 0x5A, 64);
  // If the repeated free had listed the block twice, these two allocations could return the same
  // address.
  auto* c = static_cast<unsigned char*>(BlockHeapAlloc(heap_, 64));
  auto* d = static_cast<unsigned char*>(BlockHeapAlloc(heap_, 64));
  ASSERT_TRUE(c && d);
  EXPECT_NE(c, d);
  std::memset(c, 0, 64);
  std::memset(d, 0, 64);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], 0x5A);

  BlockHeapFree(heap_, nullptr);
  BlockHeapFree(nullptr, b);
  EXPECT_EQ(BlockHeapAlloc(nullptr, 16), nullptr);
}

// Bytes of the process in memory now.
std::size_t ResidentBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long pages = 0, resident = 0;
  // The second field counts the resident pages; the first is read only to get to it. Pages are
  // taken as 4096 bytes, and 0 means the figure could not be read.
  const int read = std::fscanf(file, "%lu %lu", &pages, &resident);
  std::fclose(file);
  return read == 2 ? resident * 4096 : 0;
}

// The task heap is sized for the largest game; a small one pays only for the pages its blocks
// reach, and the heap still runs out exactly where its capacity ends.
TEST(BlockHeapCreation, ALargeRegionCostsOnlyThePagesItsBlocksUse) {
  constexpr std::size_t kMiB = 1024 * 1024;
  constexpr std::size_t kLarge = 32 * kMiB;
  const std::size_t before = ResidentBytes();
  ASSERT_GT(before, 0u);
  KitBlockHeap* heap = CreateBlockHeap(kLarge);
  ASSERT_NE(heap, nullptr);
  EXPECT_LT(ResidentBytes(), before + 4 * kMiB);

  // Blocks of a MiB fill the region: only their headers are written so far.
  std::vector<unsigned char*> blocks;
  while (auto* block = static_cast<unsigned char*>(BlockHeapAlloc(heap, kMiB))) {
    blocks.push_back(block);
  }
  // Each block needs its header besides its MiB, so the 32nd no longer fits and 31 remain.
  EXPECT_EQ(blocks.size(), kLarge / kMiB - 1);
  EXPECT_LT(ResidentBytes(), before + 4 * kMiB);
  // Written, the blocks are memory of the process like any other.
  for (unsigned char* block : blocks) std::memset(block, 0x33, kMiB);
  // 31 MiB have been written. The limit of 24 leaves room for other changes in the process's
  // memory.
  EXPECT_GT(ResidentBytes(), before + 24 * kMiB);
  for (unsigned char* block : blocks) ASSERT_EQ(block[kMiB - 1], 0x33);
  DestroyBlockHeap(heap);
}

// The suite has its own name because GoogleTest does not allow TEST and TEST_F to share one.
// Without the fixture the sink has to be set and removed by hand.
TEST(BlockHeapCreation, RefusesARegionTooSmallForOneBlock) {
  SetKitLogSink(CaptureLog);
  EXPECT_EQ(CreateBlockHeap(0), nullptr);
  EXPECT_EQ(CreateBlockHeap(40), nullptr);
  SetKitLogSink(nullptr);
}

}  // namespace
