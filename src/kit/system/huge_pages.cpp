// Memory asked to be backed by huge pages.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "kit/huge_page_allocator.h"
#include "kit/system/leak_check.h"

namespace {

size_t MappedBytes(size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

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
  munmap(block, MappedBytes(bytes));
}
