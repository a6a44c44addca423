// The plain file source (real files on disk), the case-insensitive path resolver, and whole-file
// reads through the current source.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/file.h"
#include "kit/system.h"

namespace {

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool PathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Whether the file on disk at `path` is a regular file, asked without opening it; its details go
// to `info`. A pipe or a device is logged: it is not read.
bool StatRegularFile(const char* path, struct stat* info) {
  if (!path || !*path || stat(path, info) != 0) return false;
  if (S_ISREG(info->st_mode)) return true;
  // Folders are simply not files, as a missing name is not one.
  if (!S_ISDIR(info->st_mode)) KitLog(kKitLogError, "%s: not a regular file; not read", path);
  return false;
}

// Remembers, per folder, which names exist under each case-folded name. A lookup that misses
// reads the folder again when it changed since it was read, so files created after the first
// look are still found.
class FolderListingCache {
 public:
  // The name on disk for `component` inside `folder` ("" for the current folder), or empty.
  std::string Match(const std::string& folder, const std::string& component) {
    std::string folded = FoldCase(component);
    std::lock_guard lock(mutex_);
    const char* disk = folder.empty() ? "." : folder.c_str();
    struct stat info;
    if (stat(disk, &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    auto it = listings_.find(folder);
    if (it != listings_.end()) {
      std::string found = Pick(folder, it->second.names, folded);
      // Most misses are candidates that do not exist; an unchanged folder need not be read again.
      if (!found.empty() || !MayHaveChanged(it->second, info)) return found;
    }
    return Pick(folder, Refresh(folder, info).names, folded);
  }

 private:
  using Names = std::unordered_map<std::string, std::vector<std::string>>;
  struct Listing {
    Names names;
    timespec modified;
    time_t readAt;
  };

  // Enough for every folder of a game's data; past it the cache starts over.
  static constexpr size_t kMaxFolders = 4096;
  // File systems with coarse timestamps can change a folder without changing its time within
  // this many seconds; a listing read that soon after a change is not trusted.
  static constexpr time_t kTimestampSlack = 2;

  static bool MayHaveChanged(const Listing& listing, const struct stat& info) {
    return info.st_mtim.tv_sec != listing.modified.tv_sec ||
           info.st_mtim.tv_nsec != listing.modified.tv_nsec ||
           listing.readAt - listing.modified.tv_sec < kTimestampSlack;
  }

  Listing& Refresh(const std::string& folder, const struct stat& info) {
    if (listings_.size() >= kMaxFolders) listings_.clear();
    Listing& listing = listings_[folder];
    listing.names.clear();
    listing.modified = info.st_mtim;
    listing.readAt = time(nullptr);
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        listing.names[FoldCase(name)].emplace_back(name);
      }
      closedir(dir);
    }
    // Several names that differ only in case: the choice must not depend on the listing order.
    for (auto& [folded, names] : listing.names) std::sort(names.begin(), names.end());
    return listing;
  }

  // The first listed name that still exists; a stale listing gives an empty result.
  static std::string Pick(const std::string& folder, const Names& listing,
                          const std::string& folded) {
    auto it = listing.find(folded);
    if (it == listing.end()) return {};
    for (const std::string& name : it->second) {
      if (PathExists(folder + name)) return name;
    }
    return {};
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

FolderListingCache& ListingCache() {
  static FolderListingCache cache;
  return cache;
}

// Engine paths use '\\'; the disk wants '/', with the letter case of each name as it is on disk.
std::string ToDiskPath(const char* path) {
  return ResolveDiskPath(path);
}

class PlainFileSource final : public KitFileSource {
 public:
  ~PlainFileSource() override {
    for (auto& [handle, file] : files_) std::fclose(file.stream);
  }

  int64_t Open(const char* path) override {
    if (!path || !*path) return 0;
    int64_t size = 0;
    std::FILE* stream = KitOpenRegularFile(ToDiskPath(path).c_str(), &size);
    if (!stream) return 0;
    std::lock_guard lock(mutex_);
    int64_t handle = nextHandle_++;
    files_[handle] = {stream, size};
    return handle;
  }

  int64_t Size(int64_t handle) override {
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    return file ? file->size : 0;
  }

  // Asked of the name, without opening the file.
  int64_t SizeOf(const char* path) override {
    if (!path || !*path) return -1;
    struct stat info;
    if (!StatRegularFile(ToDiskPath(path).c_str(), &info)) return -1;
    return static_cast<int64_t>(info.st_size);
  }

  int64_t Read(int64_t handle, void* buffer, int64_t size) override {
    if (!buffer || size <= 0) return 0;
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    if (!file) return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(size), file->stream));
  }

  bool Seek(int64_t handle, int64_t position) override {
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    if (!file || position < 0 || position > file->size) return false;
    return fseeko(file->stream, static_cast<off_t>(position), SEEK_SET) == 0;
  }

  int64_t Tell(int64_t handle) override {
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    return file ? static_cast<int64_t>(ftello(file->stream)) : 0;
  }

  void Close(int64_t handle) override {
    std::lock_guard lock(mutex_);
    auto it = files_.find(handle);
    if (it == files_.end()) return;
    std::fclose(it->second.stream);
    files_.erase(it);
  }

 private:
  struct OpenFile {
    std::FILE* stream;
    int64_t size;
  };

  OpenFile* Find(int64_t handle) {
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : &it->second;
  }

  // Loader threads may read while the main thread does.
  std::mutex mutex_;
  std::unordered_map<int64_t, OpenFile> files_;
  int64_t nextHandle_ = 1;
};

std::atomic<KitFileSource*> g_source{nullptr};

}  // namespace

std::string ResolveDiskPath(const char* path) {
  if (!path) return {};
  std::string given = path;
  std::replace(given.begin(), given.end(), '\\', '/');
  // `resolved` always ends with '/' or is empty (the current folder) before a component is added.
  std::string resolved;
  size_t pos = 0;
  while (pos < given.size() && given[pos] == '/') resolved += given[pos++];
  bool missing = false;
  while (pos < given.size()) {
    size_t end = given.find('/', pos);
    if (end == std::string::npos) end = given.size();
    std::string component = given.substr(pos, end - pos);
    if (!missing && !component.empty() && component != "." && component != "..") {
      // An exact name wins over names that differ from it only in case.
      if (!PathExists(resolved + component)) {
        std::string match = ListingCache().Match(resolved, component);
        if (match.empty()) {
          // Nothing further down can exist; the rest stays as given so it can be created.
          missing = true;
        } else {
          component = match;
        }
      }
    }
    resolved += component;
    if (end < given.size()) resolved += '/';
    pos = end + 1;
  }
  return resolved;
}

std::FILE* KitOpenRegularFile(const char* path, int64_t* size) {
  // What the name is, asked before it is opened: opening a device can act on it, and a pipe
  // would wait for a writer.
  struct stat named;
  if (!StatRegularFile(path, &named)) return nullptr;
  // The name may have been swapped since: the open does not wait on a pipe, and what it opened
  // must be the file looked at.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != named.st_dev ||
      info.st_ino != named.st_ino) {
    KitLog(kKitLogError, "%s: changed while it was opened; not read", path);
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(fd, "rb");
  if (!stream) {
    close(fd);
    return nullptr;
  }
  if (size) *size = static_cast<int64_t>(info.st_size);
  return stream;
}

KitFileSource& GetPlainKitFileSource() {
  static PlainFileSource source;
  return source;
}

void SetKitFileSource(KitFileSource* source) {
  g_source.store(source);
}

KitFileSource& GetKitFileSource() {
  KitFileSource* source = g_source.load();
  return source ? *source : GetPlainKitFileSource();
}

namespace {

// What one read of a file asks of its source at most: a source may hold its lock while it reads
// (the plain one does), and a loader thread reading a large file would otherwise keep the frame's
// thread from every file for as long as the whole read takes. The slice's memory is touched
// before it is asked for, so that its page faults (each some 2 to 40 us) are not taken under the
// lock either.
constexpr int64_t kReadSlice = int64_t{1} << 20;
constexpr int64_t kPageBytes = 4096;

// Reads the first `count` bytes of an open file of `size` into `out`; false, `out` emptied and
// the short read logged, when fewer come; false and `out` emptied, nothing logged, once `stop`
// (when given) says so before a slice.
template <class Bytes>
bool ReadOpenFile(KitFileSource& source, int64_t handle, const char* path, int64_t count,
                  int64_t size, Bytes& out, bool (*stop)() = nullptr) {
  out.resize(static_cast<size_t>(count));
  int64_t done = 0;
  while (done < count) {
    if (stop && stop()) {
      out.clear();
      return false;
    }
    const int64_t slice = std::min(count - done, kReadSlice);
    for (int64_t at = 0; at < slice; at += kPageBytes) out[static_cast<size_t>(done + at)] = 0;
    int64_t got = source.Read(handle, out.data() + done, slice);
    if (got <= 0 || got > count - done) break;
    done += got;
  }
  if (done == count) return true;
  KitLog(kKitLogError, "%s: read %lld of %lld bytes", path, static_cast<long long>(done),
         static_cast<long long>(size));
  out.clear();
  return false;
}

// Every byte of `out` is read before it is used: a short read empties it. The file is opened
// once: its size is asked of the open handle, and nothing is read when it is over the bound.
// `start` 0 or more reads the first `start` bytes of a file over the bound instead.
template <class Bytes>
KitFileRead ReadFileInto(const char* path, Bytes& out, int64_t limit, int64_t* sizeFound,
                         int64_t start = -1, bool (*stop)() = nullptr) {
  out.clear();
  KitFileSource& source = GetKitFileSource();
  int64_t handle = source.Open(path);
  if (handle <= 0) return KitFileRead::kMissing;
  int64_t size = source.Size(handle);
  if (sizeFound) *sizeFound = size;
  KitFileRead result = KitFileRead::kFailed;
  if (size < 0) {
    KitLog(kKitLogError, "%s: bad file size", path);
  } else if (size <= std::min(limit, kMaxWholeFileBytes)) {
    if (ReadOpenFile(source, handle, path, size, size, out, stop)) result = KitFileRead::kRead;
  } else if (start < 0) {
    result = KitFileRead::kTooLarge;
  } else if (ReadOpenFile(source, handle, path, std::min(start, size), size, out)) {
    result = KitFileRead::kRead;
  }
  source.Close(handle);
  return result;
}

template <class Bytes>
bool ReadWholeFileSayingSo(const char* path, Bytes& out, int64_t limit, bool (*stop)() = nullptr) {
  int64_t size = 0;
  const KitFileRead read = ReadFileInto(path, out, limit, &size, -1, stop);
  if (read == KitFileRead::kTooLarge) {
    KitLog(kKitLogError, "%s: %lld bytes is too large to read whole", path,
           static_cast<long long>(size));
  }
  return read == KitFileRead::kRead;
}

}  // namespace

bool KitReadWholeFile(const char* path, std::vector<uint8_t>& out, int64_t limit) {
  return ReadWholeFileSayingSo(path, out, limit);
}

bool KitReadWholeFile(const char* path, ByteBuffer& out, int64_t limit) {
  return ReadWholeFileSayingSo(path, out, limit);
}

bool KitReadWholeFileUnless(const char* path, ByteBuffer& out, bool (*stop)()) {
  return ReadWholeFileSayingSo(path, out, kMaxWholeFileBytes, stop);
}

KitFileRead KitReadWholeFileWithin(const char* path, ByteBuffer& out, int64_t limit,
                                   int64_t* size) {
  return ReadFileInto(path, out, limit, size);
}

KitFileRead KitReadFileStart(const char* path, ByteBuffer& out, int64_t whole, int64_t start,
                             int64_t* size) {
  return ReadFileInto(path, out, whole, size, std::max<int64_t>(start, 0));
}
