// The plain file source (real files on disk) and whole-file reads through the current source.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kit/file.h"
#include "kit/system.h"

namespace {

// Engine paths use '\'; the disk wants '/'.
std::string ToDiskPath(const char* path) {
  // The path must not be null; Open tests that first.
  std::string diskPath = path;
  for (char& c : diskPath) {
    if (c == '\\') c = '/';
  }
  return diskPath;
}

// Maps handles to stdio streams, with each size taken once at opening. Handles count upwards and
// are not reused, so a closed one finds nothing rather than another file. One mutex covers the
// table and the streams, so reads of different files also wait for each other.
class PlainFileSource final : public KitFileSource {
 public:
  ~PlainFileSource() override {
    for (auto& [handle, file] : files_) std::fclose(file.stream);
  }

  int64_t Open(const char* path) override {
    if (!path || !*path) return 0;
    // The "e" sets close-on-exec, so programs started later do not inherit the descriptor.
    std::FILE* stream = std::fopen(ToDiskPath(path).c_str(), "rbe");
    if (!stream) return 0;
    // Folders open too on Linux; only regular files are files here.
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
      std::fclose(stream);
      return 0;
    }
    // Locked only now, so that a slow open does not hold up other threads' reads.
    std::lock_guard lock(mutex_);
    int64_t handle = nextHandle_++;
    files_[handle] = {stream, static_cast<int64_t>(info.st_size)};
    return handle;
  }

  int64_t Size(int64_t handle) override {
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    // An unknown handle looks the same as an empty file here.
    return file ? file->size : 0;
  }

  int64_t Read(int64_t handle, void* buffer, int64_t size) override {
    // A negative size would turn into a huge one in the cast to size_t below.
    if (!buffer || size <= 0) return 0;
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    if (!file) return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(size), file->stream));
  }

  bool Seek(int64_t handle, int64_t position) override {
    std::lock_guard lock(mutex_);
    OpenFile* file = Find(handle);
    // The position just past the last byte is allowed.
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
    // Closing an unknown handle, or the same one twice, does nothing.
    if (it == files_.end()) return;
    std::fclose(it->second.stream);
    files_.erase(it);
  }

 private:
  struct OpenFile {
    std::FILE* stream;
    int64_t size;
  };

  // Call with the mutex held, and drop the pointer before releasing it: Close may erase the entry.
  OpenFile* Find(int64_t handle) {
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : &it->second;
  }

  // Loader threads may read while the main thread does.
  std::mutex mutex_;
  std::unordered_map<int64_t, OpenFile> files_;
  int64_t nextHandle_ = 1;
};

PlainFileSource& PlainSource() {
  // Built on first use, which C++ makes safe between threads.
  static PlainFileSource source;
  return source;
}

std::atomic<KitFileSource*> g_source{nullptr};

// Files this large are not game data; refusing them keeps a bad size from taking all memory.
constexpr int64_t kMaxWholeFileBytes = int64_t{1} << 30;

}  // namespace

void SetKitFileSource(KitFileSource* source) {
  // A reader that already fetched the old source goes on using it, so that source must outlive
  // such reads.
  g_source.store(source);
}

KitFileSource& GetKitFileSource() {
  KitFileSource* source = g_source.load();
  return source ? *source : PlainSource();
}

bool KitReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  // Fetched once, so the handle goes back to the source that issued it even if another is set
  // meanwhile.
  KitFileSource& source = GetKitFileSource();
  int64_t handle = source.Open(path);
  if (handle <= 0) return false;
  int64_t size = source.Size(handle);
  bool ok = false;
  if (size < 0) {
    KitLog(kKitLogError, "%s: bad file size", path);
  } else if (size > kMaxWholeFileBytes) {
    KitLog(kKitLogError, "%s: %lld bytes is too large to read whole", path,
           static_cast<long long>(size));
  } else {
    out.resize(static_cast<size_t>(size));
    int64_t done = 0;
    // A source may deliver less than was asked, so reading goes on until the size is reached. An
    // empty file skips the loop and succeeds.
    while (done < size) {
      int64_t got = source.Read(handle, out.data() + done, size - done);
      // A count above what was asked would push the next write past the buffer, so it ends the
      // read as a failure.
      if (got <= 0 || got > size - done) break;
      done += got;
    }
    ok = done == size;
    if (!ok) {
      KitLog(kKitLogError, "%s: read %lld of %lld bytes", path, static_cast<long long>(done),
             static_cast<long long>(size));
      // A partial read is not handed to the caller.
      out.clear();
    }
  }
  source.Close(handle);
  return ok;
}
