// One file held in memory, served at one path as the kit's file source: fuzz targets hand their
// input to the kit's loaders through it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/file.h"
#include "kit/system.h"

class MemoryFileSource : public KitFileSource {
 public:
  explicit MemoryFileSource(const char* path) : path_(path) {}

  const uint8_t* data = nullptr;
  int64_t size = 0;

  int64_t Open(const char* path) override {
    if (std::strcmp(path, path_) != 0) return 0;
    position_ = 0;
    return 1;
  }
  int64_t Size(int64_t) override { return size; }
  int64_t Read(int64_t, void* buffer, int64_t n) override {
    n = std::min(n, size - position_);
    if (n <= 0) return 0;
    std::memcpy(buffer, data + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  bool Seek(int64_t, int64_t position) override {
    position_ = position;
    return true;
  }
  int64_t Tell(int64_t) override { return position_; }
  void Close(int64_t) override {}

 private:
  const char* path_;
  int64_t position_ = 0;
};

// Hands this input to the kit's loaders at `path` (one path a target), the kit's own failure
// reports silenced: the source is installed at the first call.
inline void ServeFuzzInput(const char* path, const uint8_t* data, size_t size) {
  static MemoryFileSource* source = [path] {
    SetKitLogSink([](KitLogLevel, const char*) {});
    auto* s = new MemoryFileSource(path);
    SetKitFileSource(s);
    return s;
  }();
  source->data = data;
  source->size = static_cast<int64_t>(size);
}
