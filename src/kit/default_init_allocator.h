// Buffers that are filled right after they are made: growing one leaves new elements
// uninitialised instead of zeroing them, so big pictures and files are written to memory once.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/huge_page_allocator.h"

// An allocator whose value-less construct default-initialises: `resize(n)` on a vector of a
// trivial type takes the memory without writing it. Every such buffer must be written whole
// before it is read; `assign(n, value)` and `resize(n, value)` still fill as usual.
template <class T, class Base = std::allocator<T>>
class DefaultInitAllocator : public Base {
  using Traits = std::allocator_traits<Base>;

 public:
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U, typename Traits::template rebind_alloc<U>>;
  };

  using Base::Base;
  DefaultInitAllocator() = default;
  template <class U, class UBase>
  DefaultInitAllocator(const DefaultInitAllocator<U, UBase>& other) noexcept  // NOLINT
      : Base(static_cast<const UBase&>(other)) {}

  template <class U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    Traits::construct(static_cast<Base&>(*this), place, std::forward<Args>(args)...);
  }
};

// Bytes of a file or a stream, and 32-bit pixels, left unset until written. A file's bytes are
// read into memory new to the process, whose first touch of each page is most of what a read of
// a large file costs (270 MB read in 1.0 to 1.2 s where the copy from the page cache takes 0.1):
// from a few megabytes on they are asked of huge pages, a fault every 2 MB.
using ByteBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t, HugePageAllocator<uint8_t>>>;
using PixelBuffer = std::vector<uint32_t, DefaultInitAllocator<uint32_t>>;

// Empties a buffer and gives its memory back: `buffer = {}` and clear() keep the memory (the
// braces assign an empty list), so a large file or picture would stay held by an empty vector.
template <class Buffer>
void FreeBuffer(Buffer& buffer) noexcept {
  Buffer().swap(buffer);
}
