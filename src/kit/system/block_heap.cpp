// The block heap: one region taken at once, first-fit blocks inside it, neighbours coalesced.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "kit/heap.h"
#include "kit/system.h"
#include "kit/system/leak_check.h"

namespace {

constexpr std::size_t kAlign = 16;

// Every block, used or free, starts with this header; blocks tile the region without gaps.
struct BlockHeader {
  uint64_t tag;          // kUsedTag or kFreeTag, mixed with the header's address
  std::size_t size;      // whole block, header included; a multiple of kAlign
  std::size_t prevSize;  // size of the block just before, 0 for the first block
  std::size_t unused;
};
static_assert(sizeof(BlockHeader) % kAlign == 0);

// A free block keeps its free-list links where a used block's data would be.
struct FreeLinks {
  BlockHeader* prev;
  BlockHeader* next;
};

constexpr std::size_t kHeaderSize = sizeof(BlockHeader);
constexpr std::size_t kMinBlock = kHeaderSize + kAlign;
static_assert(sizeof(FreeLinks) <= kAlign);

constexpr uint64_t kUsedTag = 0x6B75762D75736564ULL;
constexpr uint64_t kFreeTag = 0x6B75762D66726565ULL;

uint64_t TagFor(const BlockHeader* header, uint64_t kind) {
  return kind ^ reinterpret_cast<uintptr_t>(header);
}

}  // namespace

struct KitBlockHeap {
  unsigned char* base = nullptr;
  std::size_t capacity = 0;  // a multiple of kAlign
  std::size_t used = 0;
  BlockHeader* freeHead = nullptr;
};

namespace {

FreeLinks& Links(BlockHeader* block) {
  return *reinterpret_cast<FreeLinks*>(block + 1);
}

bool IsTagged(const BlockHeader* block, uint64_t kind) {
  return block->tag == TagFor(block, kind);
}

BlockHeader* NextBlock(KitBlockHeap* heap, BlockHeader* block) {
  unsigned char* next = reinterpret_cast<unsigned char*>(block) + block->size;
  return next < heap->base + heap->capacity ? reinterpret_cast<BlockHeader*>(next) : nullptr;
}

BlockHeader* PrevBlock(BlockHeader* block) {
  if (block->prevSize == 0) return nullptr;
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<unsigned char*>(block) - block->prevSize);
}

void PushFree(KitBlockHeap* heap, BlockHeader* block) {
  block->tag = TagFor(block, kFreeTag);
  Links(block) = {nullptr, heap->freeHead};
  if (heap->freeHead) Links(heap->freeHead).prev = block;
  heap->freeHead = block;
}

void UnlinkFree(KitBlockHeap* heap, BlockHeader* block) {
  FreeLinks links = Links(block);
  if (links.prev) {
    Links(links.prev).next = links.next;
  } else {
    heap->freeHead = links.next;
  }
  if (links.next) Links(links.next).prev = links.prev;
}

void SetPrevSizeOfNext(KitBlockHeap* heap, BlockHeader* block) {
  if (BlockHeader* next = NextBlock(heap, block)) next->prevSize = block->size;
}

// Cheap checks that `block` is the header of a live block of this heap; a stray or stale
// pointer fails them instead of corrupting the region.
bool IsUsedBlockOf(KitBlockHeap* heap, unsigned char* data) {
  if (data < heap->base + kHeaderSize || data >= heap->base + heap->capacity) return false;
  if ((data - heap->base) % kAlign != 0) return false;
  auto* block = reinterpret_cast<BlockHeader*>(data) - 1;
  if (!IsTagged(block, kUsedTag)) return false;
  std::size_t offset = reinterpret_cast<unsigned char*>(block) - heap->base;
  return block->size >= kMinBlock && block->size % kAlign == 0 &&
         block->size <= heap->capacity - offset;
}

}  // namespace

KitBlockHeap* CreateBlockHeap(std::size_t capacity) {
  capacity -= capacity % kAlign;
  if (capacity < kMinBlock) {
    KitLog(kKitLogError, "block heap: capacity %zu is too small", capacity);
    return nullptr;
  }
  // The region's addresses are taken at once, its pages only as blocks reach them: a heap sized
  // for the largest game costs a small one no more memory than its tasks use. First fit hands
  // out the low end first, so the pages in use stay together.
  void* region = mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) {
    KitLog(kKitLogError, "block heap: cannot take a region of %zu bytes", capacity);
    return nullptr;
  }
  auto* base = static_cast<unsigned char*>(region);
  auto* heap = new (std::nothrow) KitBlockHeap;
  if (!heap) {
    munmap(region, capacity);
    return nullptr;
  }
#ifdef KUV_LEAK_CHECKED
  // Blocks hold the only pointers to what their tasks own; the leak checker looks in the region.
  __lsan_register_root_region(region, capacity);
#endif
  heap->base = base;
  heap->capacity = capacity;
  auto* first = reinterpret_cast<BlockHeader*>(base);
  first->size = capacity;
  first->prevSize = 0;
  PushFree(heap, first);
  return heap;
}

void* BlockHeapAlloc(KitBlockHeap* heap, std::size_t size) {
  if (!heap || size > heap->capacity) return nullptr;
  std::size_t need = kHeaderSize + (size < kAlign ? kAlign : (size + kAlign - 1) / kAlign * kAlign);
  BlockHeader* block = heap->freeHead;
  while (block && block->size < need) block = Links(block).next;
  if (!block) return nullptr;

  UnlinkFree(heap, block);
  if (block->size - need >= kMinBlock) {
    auto* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<unsigned char*>(block) + need);
    rest->size = block->size - need;
    rest->prevSize = need;
    block->size = need;
    SetPrevSizeOfNext(heap, rest);
    PushFree(heap, rest);
  }
  block->tag = TagFor(block, kUsedTag);
  heap->used += block->size - kHeaderSize;
  return block + 1;
}

void BlockHeapFree(KitBlockHeap* heap, void* data) {
  if (!heap || !data) return;
  if (!IsUsedBlockOf(heap, static_cast<unsigned char*>(data))) {
    KitLog(kKitLogError, "block heap: %p is not a live block of this heap; not freed", data);
    return;
  }
  auto* block = static_cast<BlockHeader*>(data) - 1;
  heap->used -= block->size - kHeaderSize;

  if (BlockHeader* next = NextBlock(heap, block); next && IsTagged(next, kFreeTag)) {
    UnlinkFree(heap, next);
    block->size += next->size;
    next->tag = 0;
  }
  if (BlockHeader* prev = PrevBlock(block); prev && IsTagged(prev, kFreeTag)) {
    UnlinkFree(heap, prev);
    prev->size += block->size;
    block->tag = 0;
    block = prev;
  }
  SetPrevSizeOfNext(heap, block);
  PushFree(heap, block);
}

void DestroyBlockHeap(KitBlockHeap* heap) {
  if (!heap) return;
#ifdef KUV_LEAK_CHECKED
  __lsan_unregister_root_region(heap->base, heap->capacity);
#endif
  munmap(heap->base, heap->capacity);
  delete heap;
}

std::size_t BlockHeapUsed(const KitBlockHeap* heap) {
  return heap ? heap->used : 0;
}
