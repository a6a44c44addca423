// A file source that hands every call to the plain source of files on disk: tests derive from it
// to watch or hold the calls they care about.
#pragma once

#include <cstdint>

#include "kit/file.h"

class PlainPassSource : public KitFileSource {
 public:
  int64_t Open(const char* path) override { return plain_.Open(path); }
  int64_t Size(int64_t h) override { return plain_.Size(h); }
  int64_t Read(int64_t h, void* b, int64_t n) override { return plain_.Read(h, b, n); }
  bool Seek(int64_t h, int64_t p) override { return plain_.Seek(h, p); }
  int64_t Tell(int64_t h) override { return plain_.Tell(h); }
  void Close(int64_t h) override { plain_.Close(h); }

 private:
  KitFileSource& plain_ = GetPlainKitFileSource();
};
