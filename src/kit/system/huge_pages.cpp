// Memory asked to be backed by huge pages.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "kit/huge_page_allocator.h"
#include "kit/system/leak_check.h"

namespace {

size_t MappedBytes(size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// What one unmapping gives back at most: a block of hundreds of megabytes (a large picture's
// file, freed on the thread that read it) unmapped in one call would hold up the process's other
// threads' page faults for as long as it takes (some 0.2 ms a megabyte in small pages).
constexpr size_t kUnmapSliceBytes = size_t{8} << 20;

}  // namespace

void* AllocateHugePageHinted(size_t bytes) {
  if (bytes < kHugePageBytes) return std::malloc(bytes > 0 ? bytes : 1);
  // A mapping of its own, so its pages are new to the process: from the heap, pages touched
  // before (or shared with a parent process) fault one at a time however they are advised.
  const size_t size = MappedBytes(bytes);
  const size_t mapped = size + kHugePageBytes;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  char* block = static_cast<char*>(memory);
  const size_t head =
      (kHugePageBytes - reinterpret_cast<uintptr_t>(block) % kHugePageBytes) % kHugePageBytes;
  if (head > 0) munmap(block, head);
  munmap(block + head + size, mapped - head - size);
  block += head;
  madvise(block, size, MADV_HUGEPAGE);
#ifdef KUV_LEAK_CHECKED
  __lsan_register_root_region(block, size);
#endif
  return block;
}

void FreeHugePageHinted(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kHugePageBytes) {
    std::free(block);
    return;
  }
#ifdef KUV_LEAK_CHECKED
  __lsan_unregister_root_region(block, MappedBytes(bytes));
#endif
  char* const start = static_cast<char*>(block);
  const size_t size = MappedBytes(bytes);
  for (size_t at = 0; at < size; at += kUnmapSliceBytes) {
    munmap(start + at, std::min(kUnmapSliceBytes, size - at));
  }
}
