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
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

// On failure errno tells why: the first failing step's, not the clean-up's.
bool KitWriteFileReplacing(const char* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size > 0)) {
    errno = EINVAL;
    return false;
  }
  const std::string temporary = std::string(path) + ".tmp";
  const int fd = CreateTemporary(temporary);
  if (fd < 0) return false;
  int error = 0;
  const auto note = [&error](bool ok) {
    if (!ok && error == 0) error = errno;
  };
  note(WriteAll(fd, data, size));
  // The bytes must be on disk before the rename makes them the file.
  note(fsync(fd) == 0);
  note(close(fd) == 0);
  if (error == 0) note(std::rename(temporary.c_str(), path) == 0);
  if (error == 0) return true;
  unlink(temporary.c_str());
  errno = error;
  return false;
}
