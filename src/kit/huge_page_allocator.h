// Arrays of a few megabytes and more in huge pages where the system grants them: made at once and
// written whole (an effect's nodes, the effect pool's blocks), they then cost a page fault every
// 2 MB instead of every 4 KB, which on a virtual machine is most of the time it takes to fill them.
#pragma once

#include <cstddef>
#include <new>

constexpr size_t kHugePageBytes = size_t{2} << 20;

// `bytes` of memory; from a huge page on, mapped on a huge page's boundary of its own and asked to
// be backed by huge pages (only a hint: refused, pages come one at a time as they are first
// touched), smaller from the allocator. Null when none is had. A leak check looks into it either
// way, so what it points to is not taken for lost.
void* AllocateHugePageHinted(size_t bytes);
// Gives back what AllocateHugePageHinted made of `bytes`.
void FreeHugePageHinted(void* block, size_t bytes);

template <class T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}  // NOLINT

  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* block = AllocateHugePageHinted(count * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t count) noexcept { FreeHugePageHinted(block, count * sizeof(T)); }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};
