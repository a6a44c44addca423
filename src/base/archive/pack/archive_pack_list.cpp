/*
 * Turns paths on disk into the facts of one entry, a sorted folder listing or a flat list of the
 * files below a folder. LookUpPackEntry decides what a path is and fills in its size, attributes
 * and times. BuildFileList passes each listed path to CollectFiles, which looks it up and, for a
 * folder, lists it and calls itself on the results.
 */
#include "base/archive/pack/archive_pack_list.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/log.h"

namespace fs = std::filesystem;

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kWindowsEpochOffset = 11644473600ull;

// Second 1 with 500 ns gives 11644473601 * 10000000 + 5. Times before 1601 would be negative and
// become 0.
uint64_t WindowsFileTime(int64_t seconds, int64_t nanoseconds) {
  if (seconds < -static_cast<int64_t>(kWindowsEpochOffset)) return 0;
  return (static_cast<uint64_t>(seconds + static_cast<int64_t>(kWindowsEpochOffset))) * 10000000 +
         static_cast<uint64_t>(nanoseconds) / 100;
}

// Flags of 0 make statx follow symbolic links, so a link gets its target's times. On failure the
// times stay as they were, which is 0 when LookUpPackEntry calls this.
void ReadTimes(const std::string& path, PackEntryInfo& info) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return;
  info.lastWriteTime = WindowsFileTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
  info.lastAccessTime = WindowsFileTime(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
  // File systems without birth times give the last write as the creation.
  info.creationTime = (st.stx_mask & STATX_BTIME)
                          ? WindowsFileTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                          : info.lastWriteTime;
}

// The entry name `path` ends in, trailing slashes ignored. Names on disk may hold "\", so
// only "/" separates here; "." and ".." are resolved to the folder they stand for.
std::string LastComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.find_last_of('/');
  std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    // "data/.." in /home/u resolves to "/home/u" and yields "u"; "/" itself yields an empty name.
    const std::string full = MakeFullPath(trimmed);
    name = full.substr(full.find_last_of('/') + 1);
  }
  return name;
}

bool IsTakenEntry(const fs::directory_entry& entry) {
  std::error_code ec;
  // Links are sorted out first because the other tests follow them: a link to a folder would
  // otherwise pass as a folder.
  if (entry.is_symlink(ec)) return entry.is_regular_file(ec);
  return entry.is_regular_file(ec) || entry.is_directory(ec);
}

// Adds the files at or below `path` to `items`, depth first, and returns how many. `folder` is the
// parent relative to the listed root: on the way to data/a/b/c.txt, listed from data, it grows
// from "" to "a" to "a/b".
int CollectFiles(const std::string& path, const std::string& folder,
                 std::vector<FileListItem>& items) {
  PackEntryInfo info;
  if (!LookUpPackEntry(path, info)) return -1;
  if (!info.isFolder) {
    FileListItem item;
    item.name = info.name;
    item.folder = folder;
    item.fullPath = MakeFullPath(path);
    item.size = info.size;
    item.creationTime = info.creationTime;
    item.lastAccessTime = info.lastAccessTime;
    item.lastWriteTime = info.lastWriteTime;
    item.attributes = info.attributes;
    items.push_back(std::move(item));
    return 1;
  }
  std::vector<std::string> records;
  if (ListFolderEntries(path, &records) < 0) return -1;
  const std::string inner = folder.empty() ? info.name : folder + "/" + info.name;
  int count = 0;
  for (const std::string& record : records) {
    const int n = CollectFiles(record, inner, items);
    // An entry that vanished since the listing is simply not counted.
    if (n > 0) count += n;
  }
  return count;
}

}  // namespace

bool LookUpPackEntry(const std::string& path, PackEntryInfo& info) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return false;
  // A path that cannot be looked up leaves `info` as it was; a failure after this point leaves it
  // partly filled.
  info = PackEntryInfo{};
  info.name = LastComponent(path);
  if (fs::is_directory(status)) {
    info.isFolder = true;
    info.attributes = kPackAttributeFolder;
  } else if (fs::is_regular_file(status)) {
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    info.size = size;
    info.attributes = kPackAttributeArchive;
  } else {
    return false;
  }
  // The owner's write bit decides, not whether this process may write: a file of mode 0444 gets
  // 0x21, a folder of mode 0555 gets 0x11.
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    info.attributes |= kPackAttributeReadOnly;
  }
  ReadTimes(path, info);
  return true;
}

int ListFolderEntries(const std::string& folder, std::vector<std::string>* records) {
  const std::string path = folder.empty() ? "." : folder;
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return -1;
  fs::directory_iterator it(path, ec);
  if (ec) {
    LogError("cannot list folder %s: %s", path.c_str(), ec.message().c_str());
    return -1;
  }
  std::vector<std::string> names;
  // A failed increment turns the iterator into the end one, so the loop stops and the check after
  // it rejects the partial listing.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (IsTakenEntry(*it)) {
      names.push_back(it->path().filename().string());
    } else {
      LogWarning("not packed (not a file or folder): %s", it->path().c_str());
    }
  }
  if (ec) {
    LogError("cannot list folder %s: %s", path.c_str(), ec.message().c_str());
    return -1;
  }
  std::sort(names.begin(), names.end());
  if (records != nullptr) {
    records->clear();
    const bool bare = folder.empty();
    const bool hasSeparator = !bare && (folder.back() == '/' || folder.back() == '\\');
    for (const std::string& name : names) {
      records->push_back(bare ? name : folder + (hasSeparator ? "" : "/") + name);
    }
  }
  return static_cast<int>(names.size());
}

int BuildFileList(const std::string& path, std::vector<FileListItem>& items) {
  items.clear();
  PackEntryInfo info;
  if (!LookUpPackEntry(path, info)) return -1;
  if (!info.isFolder) return CollectFiles(path, "", items);
  // The root's entries start with an empty folder; sending the root itself through CollectFiles
  // would put its name in front of every item's folder.
  std::vector<std::string> records;
  if (ListFolderEntries(path, &records) < 0) return -1;
  int count = 0;
  for (const std::string& record : records) {
    const int n = CollectFiles(record, "", items);
    if (n > 0) count += n;
  }
  return count;
}

std::string MakeFullPath(std::string_view path) {
  std::vector<std::string> parts;
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  std::string base;
  if (!absolute) {
    std::error_code ec;
    base = fs::current_path(ec).string();
    if (ec) {
      LogError("current folder unknown: %s", ec.message().c_str());
      return "";
    }
  }
  // The current folder is split along with the path, so "../x" in /home/u gives "/home/x". For an
  // absolute path `base` is empty, and the doubled separator only makes an empty part, which is
  // dropped. ".." is settled on the text alone, without looking at links.
  const std::string joined = base + "/" + std::string(path);
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find_first_of("/\\", start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  return full.empty() ? "/" : full;
}
