// Bytes of which only a head may be read: the rest lies on pages no one may touch, so a reader
// that reads one byte further than it should ends the test at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

class GuardedBytes {
 public:
  // `readable` first; then `guarded` bytes that the data's size counts but no one may read.
  GuardedBytes(const std::vector<uint8_t>& readable, size_t guarded) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto pages = [page](size_t bytes) { return (bytes + page - 1) / page * page; };
    head_ = pages(readable.size());
    length_ = head_ + pages(guarded > 0 ? guarded : 1);
    void* map = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    map_ = map == MAP_FAILED ? nullptr : static_cast<uint8_t*>(map);
    if (!map_) return;
    mprotect(map_ + head_, length_ - head_, PROT_NONE);
    begin_ = map_ + head_ - readable.size();
    std::memcpy(begin_, readable.data(), readable.size());
    size_ = readable.size() + guarded;
  }
  ~GuardedBytes() {
    if (map_) munmap(map_, length_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  const uint8_t* data() const { return begin_; }
  size_t size() const { return size_; }

 private:
  uint8_t* map_ = nullptr;
  uint8_t* begin_ = nullptr;
  size_t head_ = 0, length_ = 0, size_ = 0;
};
