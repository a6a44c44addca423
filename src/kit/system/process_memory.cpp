#include "kit/process_memory.h"

#include <malloc.h>

namespace {

// Blocks of at least this size are mapped on their own and unmapped when freed.
constexpr int kOwnMappingBytes = 256 * 1024;

}  // namespace

void SetUpProcessMemory() {
  // Left to itself the allocator raises this threshold each time such a block is freed, after
  // which pictures, movie frames and decode buffers come from its heaps and stay with the
  // process once freed (a movie's frames from its decoding thread's heap); fixed, the memory of
  // a released picture or a finished movie goes back at once.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}
