#include "kit/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// Blocks of at least this size are mapped on their own and unmapped when freed.
constexpr int kOwnMappingBytes = 256 * 1024;
// What one call gives back, and the blocks worth slicing.
constexpr size_t kSliceBytes = size_t{8} << 20;
constexpr size_t kSlicedBlockBytes = 4 * kSliceBytes;

}  // namespace

void SetUpProcessMemory() {
  // Left to itself the allocator raises this threshold each time such a block is freed, after
  // which pictures, movie frames and decode buffers come from its heaps and stay with the
  // process once freed (a movie's frames from its decoding thread's heap); fixed, the memory of
  // a released picture or a finished movie goes back at once.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

void GiveBackPagesInSlices(void* block, size_t bytes) {
  if (!block || bytes < kSlicedBlockBytes) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t end = (start + bytes) / page * page;
  for (uintptr_t at = (start + page - 1) / page * page; at < end; at += kSliceBytes) {
    madvise(reinterpret_cast<void*>(at), std::min<uintptr_t>(kSliceBytes, end - at), MADV_DONTNEED);
  }
}
