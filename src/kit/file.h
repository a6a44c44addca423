// The one file source through which every kit loader reads.
#pragma once

#include <cstdint>
#include <vector>

// A stream-style file source. Handles are > 0; 0 means failure.
class KitFileSource {
 public:
  virtual ~KitFileSource() = default;
  virtual int64_t Open(const char* path) = 0;
  virtual int64_t Size(int64_t handle) = 0;
  // Bytes read (0 at the end or on failure).
  virtual int64_t Read(int64_t handle, void* buffer, int64_t size) = 0;
  virtual bool Seek(int64_t handle, int64_t position) = 0;
  virtual int64_t Tell(int64_t handle) = 0;
  virtual void Close(int64_t handle) = 0;
};

// Replaces the file source (null restores the plain one). The caller keeps ownership.
void SetKitFileSource(KitFileSource* source);
KitFileSource& GetKitFileSource();

// Reads a whole file through the current source; false when it cannot be read.
bool KitReadWholeFile(const char* path, std::vector<uint8_t>& out);
