// Replacing a file on disk whole: a temporary file beside it, flushed to disk, renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kit/file.h"

namespace {

// Creates `temporary` as a new file of our own. Whatever held the name before (a stale file, or
// a link planted there) is removed rather than opened, so the bytes can never land in another
// file; a name that cannot be cleared (a folder, say) fails the write. -1 on failure.
int CreateTemporary(const std::string& temporary) {
  if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return -1;
  return open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool KitWriteFileReplacing(const char* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size > 0)) return false;
  const std::string temporary = std::string(path) + ".tmp";
  const int fd = CreateTemporary(temporary);
  if (fd < 0) return false;
  bool failed = !WriteAll(fd, data, size);
  // The bytes must be on disk before the rename makes them the file.
  failed = fsync(fd) != 0 || failed;
  failed = close(fd) != 0 || failed;
  failed = failed || std::rename(temporary.c_str(), path) != 0;
  if (failed) unlink(temporary.c_str());
  return !failed;
}
