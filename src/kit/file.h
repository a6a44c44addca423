// The one file source through which every kit loader reads, and whole-file replacement on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/default_init_allocator.h"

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
  // Size of the file at a path, -1 when there is none.
  virtual int64_t SizeOf(const char* path) {
    int64_t handle = Open(path);
    if (handle == 0) return -1;
    int64_t size = Size(handle);
    Close(handle);
    return size;
  }
};

// The source of real files on disk; the default source, and the one an archive layer falls back
// to for loose files.
KitFileSource& GetPlainKitFileSource();
// The path on disk for an engine path: '\\' becomes '/', and each component that exists is
// matched without regard to ASCII letter case; components that do not exist stay as given.
std::string ResolveDiskPath(const char* path);

// Opens the file on disk at `path` (no lookup) for reading, when it is a regular file; its size
// goes to `size`. A pipe, a device or a folder is refused (null) without waiting: opening a pipe
// would block until something writes to it. A pipe or device refused is logged.
std::FILE* KitOpenRegularFile(const char* path, int64_t* size = nullptr);

// Replaces the file source (null restores the plain one). The caller keeps ownership.
void SetKitFileSource(KitFileSource* source);
KitFileSource& GetKitFileSource();

// Files this large are not game data; refusing them keeps a bad size from taking all memory.
constexpr int64_t kMaxWholeFileBytes = int64_t{1} << 30;

// Reads a whole file through the current source; false (and `out` empty) when it cannot be read
// or is larger than `limit` (held to kMaxWholeFileBytes), which is then logged and nothing read.
// The ByteBuffer form does not clear the memory before reading into it.
bool KitReadWholeFile(const char* path, std::vector<uint8_t>& out,
                      int64_t limit = kMaxWholeFileBytes);
bool KitReadWholeFile(const char* path, ByteBuffer& out, int64_t limit = kMaxWholeFileBytes);
// The same, given up between two megabytes read once `stop` says so: false, `out` empty and
// nothing logged (a large file read beside the frame's thread when the game ends).
bool KitReadWholeFileUnless(const char* path, ByteBuffer& out, bool (*stop)());
// What a read within a bound came to.
enum class KitFileRead { kRead, kMissing, kTooLarge, kFailed };
// Reads a whole file as KitReadWholeFile does, opening it once. A file over `limit` is neither
// read nor logged (kTooLarge): the caller says what its bound is. `size` gets the size the open
// file has; a failed read is logged.
KitFileRead KitReadWholeFileWithin(const char* path, ByteBuffer& out, int64_t limit,
                                   int64_t* size = nullptr);
// Reads all of a file of at most `whole` bytes and the first `start` bytes of a larger one,
// opening it once, so that what it holds can be judged before the rest is read; `size` gets the
// whole file's size. Never kTooLarge.
KitFileRead KitReadFileStart(const char* path, ByteBuffer& out, int64_t whole, int64_t start,
                             int64_t* size = nullptr);
// Replaces the file on disk at `path` (no lookup) with the bytes: they go to "<path>.tmp", created
// new (never through a link found at that name), flushed to disk and renamed over the file. False
// when that fails; the old file is then as it was.
bool KitWriteFileReplacing(const char* path, const void* data, size_t size);

// The kit's file API over the current source. Handles are > 0; 0 means failure.
int64_t FileRead_size(const char* path);  // -1 when the file does not exist
int FileRead_open(const char* path, bool async = false);
// Bytes read; 0 at the end, -1 for a bad handle.
int64_t FileRead_read(void* buffer, int64_t size, int handle);
// origin: 0 start, 1 current position, 2 end. 0 on success, -1 on failure.
int FileRead_seek(int handle, int64_t offset, int origin);
int64_t FileRead_tell(int handle);
int FileRead_eof(int handle);
int FileRead_close(int handle);

// The C allocator, for buffers that the kit's callers own.
void* DxAlloc(size_t size);
void DxFree(void* block);
