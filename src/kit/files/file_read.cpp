// The kit's FileRead_* API over the current file source, and the C allocator.
#include <climits>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "kit/file.h"

namespace {

// A kit handle remembers the source it was opened from, so a source replaced later never
// receives another source's handle.
struct OpenHandle {
  KitFileSource* source;
  int64_t handle;
};

std::mutex g_handleMutex;
std::unordered_map<int, OpenHandle> g_handles;
int g_nextHandle = 1;

int AddHandle(KitFileSource* source, int64_t handle) {
  std::lock_guard lock(g_handleMutex);
  // Numbers are handed out in turn and wrap past INT_MAX, skipping those still open.
  for (;;) {
    const int id = g_nextHandle;
    g_nextHandle = g_nextHandle == INT_MAX ? 1 : g_nextHandle + 1;
    if (g_handles.emplace(id, OpenHandle{source, handle}).second) return id;
  }
}

bool FindHandle(int id, OpenHandle& out) {
  std::lock_guard lock(g_handleMutex);
  auto it = g_handles.find(id);
  if (it == g_handles.end()) return false;
  out = it->second;
  return true;
}

}  // namespace

int64_t FileRead_size(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  return GetKitFileSource().SizeOf(path);
}

int FileRead_open(const char* path, bool /*async*/) {
  if (path == nullptr || *path == '\0') return 0;
  KitFileSource& source = GetKitFileSource();
  const int64_t handle = source.Open(path);
  if (handle <= 0) return 0;
  return AddHandle(&source, handle);
}

int64_t FileRead_read(void* buffer, int64_t size, int handle) {
  OpenHandle open;
  if (!FindHandle(handle, open)) return -1;
  if (buffer == nullptr || size <= 0) return 0;
  return open.source->Read(open.handle, buffer, size);
}

int FileRead_seek(int handle, int64_t offset, int origin) {
  OpenHandle open;
  if (!FindHandle(handle, open)) return -1;
  const int64_t size = open.source->Size(open.handle);
  int64_t base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = open.source->Tell(open.handle);
      break;
    case 2:
      base = size;
      break;
    default:
      return -1;
  }
  // Held within the file, as the archive streams hold their positions.
  int64_t position;
  if (offset < 0) {
    position = offset < -base ? 0 : base + offset;
  } else {
    position = offset > size - base ? size : base + offset;
  }
  return open.source->Seek(open.handle, position) ? 0 : -1;
}

int64_t FileRead_tell(int handle) {
  OpenHandle open;
  if (!FindHandle(handle, open)) return -1;
  return open.source->Tell(open.handle);
}

int FileRead_eof(int handle) {
  OpenHandle open;
  if (!FindHandle(handle, open)) return -1;
  return open.source->Tell(open.handle) >= open.source->Size(open.handle) ? 1 : 0;
}

int FileRead_close(int handle) {
  OpenHandle open;
  {
    std::lock_guard lock(g_handleMutex);
    auto it = g_handles.find(handle);
    if (it == g_handles.end()) return -1;
    open = it->second;
    g_handles.erase(it);
  }
  open.source->Close(open.handle);
  return 0;
}

void* DxAlloc(size_t size) {
  return std::malloc(size);
}

void DxFree(void* block) {
  std::free(block);
}
