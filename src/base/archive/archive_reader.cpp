/*
 * Opens an archive from disk or from memory, decodes its header block into tables, and answers
 * path lookups and wildcard searches from those tables. The ways of opening meet in one path that
 * checks the head, decodes the block and walks the whole folder tree before the reader counts as
 * open. Folders are identified by byte offsets into the folder table, with the root at 0, and
 * relative paths start from a current folder kept in the reader. Lookups work on the decoded
 * tables and do not touch the archive's bytes. One reader holds one archive at a time and must be
 * closed before the next open.
 */
#include "base/archive/archive_reader.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "base/archive/archive_key.h"
#include "base/archive/archive_names.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

using ull = unsigned long long;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Code pages whose names an archive head may declare; any other is read as 932.
uint32_t AcceptedCodePage(uint32_t codePage) {
  // Each code page accepted here has a unit size in CodePageUnitSize, so the name functions do not
  // need their own fallback for codePage_.
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1200:
    case 1201:
    case 1252:
    case 32764:
    case 32766:
    case 32767:
    case 65001:
      return codePage;
    default:
      return 932;
  }
}

// True when [start, start + length) lies inside `total` bytes, without overflowing.
bool RangeFits(uint64_t start, uint64_t length, uint64_t total) {
  return start <= total && length <= total - start;
}

}  // namespace

int ArchiveReader::OpenArchive(const char* path, const char* keyString) {
  if (open_) {
    LogError("Archive reader is already open on %s", diskPath_.c_str());
    return -1;
  }
  if (path == nullptr || *path == '\0') return -1;
  // Set before the open proper, because OpenFromHandle and OpenFinish name the archive in their
  // log messages by it.
  diskPath_ = ResolveDiskPath(path);
  handle_ = GetPlainKitFileSource().Open(diskPath_.c_str());
  if (handle_ == 0) {
    diskPath_.clear();
    return -1;
  }
  const int64_t size = GetPlainKitFileSource().Size(handle_);
  archiveSize_ = size > 0 ? static_cast<uint64_t>(size) : 0;
  const int result = OpenFromHandle(keyString);
  // Streams open their own handles, so an idle archive holds no open file.
  GetPlainKitFileSource().Close(handle_);
  // Must be zeroed before CloseArchive below, which closes a nonzero handle and would close this
  // one a second time.
  handle_ = 0;
  if (result != 0) {
    CloseArchive();
    return -1;
  }
  return 0;
}

int ArchiveReader::OpenArchiveToMemory(const char* path, const char* keyString) {
  if (open_) {
    LogError("Archive reader is already open on %s", diskPath_.c_str());
    return -1;
  }
  if (path == nullptr || *path == '\0') return -1;
  const std::string diskPath = ResolveDiskPath(path);
  KitFileSource& plain = GetPlainKitFileSource();
  const int64_t handle = plain.Open(diskPath.c_str());
  if (handle == 0) return -1;
  const int64_t size = plain.Size(handle);
  std::vector<uint8_t> image(size > 0 ? static_cast<size_t>(size) : 0);
  // With no archive open, image_ is null, so this reads through the handle. A short count fails
  // the open rather than leaving a partial image.
  const uint64_t got = ReadArchiveBytes(handle, 0, image.data(), image.size());
  plain.Close(handle);
  if (got != image.size()) {
    LogError("Archive %s could not be read whole (%llu of %llu bytes)", diskPath.c_str(),
             static_cast<ull>(got), static_cast<ull>(image.size()));
    return -1;
  }
  ownedImage_ = std::move(image);
  // The buffer already belongs to the reader, so it is passed without a copy. diskPath_ is set
  // only after success, so messages logged during this open say "in memory".
  if (OpenArchiveFromMemory(ownedImage_.data(), ownedImage_.size(), keyString, false) != 0) {
    ownedImage_.clear();
    return -1;
  }
  diskPath_ = diskPath;
  return 0;
}

// Without `copy` the reader keeps only the caller's pointer, so the image must stay alive and
// unchanged until CloseArchive. With it, the bytes go to ownedImage_ and image_ points there.
int ArchiveReader::OpenArchiveFromMemory(const void* image, uint64_t size, const char* keyString,
                                         bool copy) {
  if (open_) {
    LogError("Archive reader is already open on %s", diskPath_.c_str());
    return -1;
  }
  if (image == nullptr && size != 0) return -1;
  if (copy) {
    const auto* bytes = static_cast<const uint8_t*>(image);
    ownedImage_.assign(bytes, bytes + size);
    image = ownedImage_.data();
  }
  image_ = static_cast<const uint8_t*>(image);
  archiveSize_ = size;
  if (OpenFromHandle(keyString) != 0) {
    CloseArchive();
    return -1;
  }
  return 0;
}

int ArchiveReader::OpenFromHandle(const char* keyString) {
  const char* name = diskPath_.empty() ? "in memory" : diskPath_.c_str();
  if (ReadArchiveBytes(handle_, 0, &head_, sizeof head_) != sizeof head_) {
    LogError("Archive %s is too short for its head (%llu bytes)", name,
             static_cast<ull>(archiveSize_));
    return -1;
  }
  if (!IsArchiveHeaderValid(head_)) {
    LogError("Archive %s is not an archive of version 8 (magic 0x%04X, version %u)", name,
             head_.magic, head_.version);
    return -1;
  }
  // Also guards the subtraction that forms storedSize below: an offset past the end would wrap to
  // a huge size. An offset equal to the archive size passes and leaves 0 stored bytes.
  if (head_.headerBlockOffset > archiveSize_ || head_.dataAreaOffset > archiveSize_) {
    LogError("Archive %s: header block at %llu or data area at %llu lies past its %llu bytes", name,
             static_cast<ull>(head_.headerBlockOffset), static_cast<ull>(head_.dataAreaOffset),
             static_cast<ull>(archiveSize_));
    return -1;
  }
  if (head_.headerBlockSize > kArchiveHeaderBlockMax) {
    LogError("Archive %s: header block of %u bytes is too large", name, head_.headerBlockSize);
    return -1;
  }
  // The block is taken to run to the end of the archive: in 10,000 bytes with the block at 9,400,
  // storedSize is 600. For an uncoded block whose size is given as 500, it is cut to 500.
  uint64_t storedSize = archiveSize_ - head_.headerBlockOffset;
  // An uncoded header block is exactly its decoded size; nothing beyond it is read.
  if (head_.flags & kArchiveFlagHeaderUncoded) {
    storedSize = std::min<uint64_t>(storedSize, head_.headerBlockSize);
  }
  // An archive in memory is decoded straight from the image; only the disk path needs a temporary
  // buffer for the stored block.
  if (image_ != nullptr) return OpenFinish(keyString, image_ + head_.headerBlockOffset, storedSize);
  std::vector<uint8_t> stored(storedSize);
  if (ReadArchiveBytes(handle_, head_.headerBlockOffset, stored.data(), storedSize) != storedSize) {
    LogError("Archive %s: header block could not be read", name);
    return -1;
  }
  return OpenFinish(keyString, stored.data(), storedSize);
}

int ArchiveReader::OpenFinish(const char* keyString, const uint8_t* storedBlock,
                              uint64_t storedSize) {
  keyString_ = ArchiveKeyStringInUse(keyString);
  key_ = MakeArchiveKey(keyString_);
  codePage_ = AcceptedCodePage(head_.codePage);
  // The order matters: decoding fills block_, splitting it fills tables_, and ValidateTree reads
  // those tables using codePage_, set just above. Each step runs only if the one before it
  // succeeded.
  if (!ArchiveDecodeHeaderBlock(storedBlock, storedSize, head_, key_, block_) ||
      !SplitArchiveTables(block_.data(), block_.size(), head_, tables_) || !ValidateTree()) {
    LogError("Archive %s has a corrupt header block",
             diskPath_.empty() ? "in memory" : diskPath_.c_str());
    return -1;
  }
  currentFolder_ = 0;
  open_ = true;
  return 0;
}

// Also cleans up after an open that failed halfway, when open_ is still false, so it must cope
// with any mix of set and empty fields.
void ArchiveReader::CloseArchive() {
  if (handle_ != 0) GetPlainKitFileSource().Close(handle_);
  handle_ = 0;
  open_ = false;
  head_ = ArchiveHeader{};
  diskPath_.clear();
  // A borrowed image is only forgotten, not freed. The pointer must become null, because
  // ReadArchiveBytes prefers a non-null image_ to the handle.
  image_ = nullptr;
  FreeBuffer(ownedImage_);
  archiveSize_ = 0;
  FreeBuffer(block_);
  tables_ = ArchiveTables{};
  currentFolder_ = 0;
  keyString_.clear();
}

// Returns the number of bytes obtained, which may be fewer than `size`; callers that need them all
// must compare. With an image loaded, `handle` is ignored.
uint64_t ArchiveReader::ReadArchiveBytes(int64_t handle, uint64_t offset, void* out,
                                         uint64_t size) const {
  if (size == 0) return 0;
  if (image_ != nullptr) {
    if (offset >= archiveSize_) return 0;
    // Clips at the end of the image: 20 bytes asked for at offset 90 of 100 yield 10.
    const uint64_t n = std::min(size, archiveSize_ - offset);
    std::memcpy(out, image_ + offset, n);
    return n;
  }
  KitFileSource& plain = GetPlainKitFileSource();
  if (handle == 0 || offset > static_cast<uint64_t>(INT64_MAX) ||
      !plain.Seek(handle, static_cast<int64_t>(offset))) {
    return 0;
  }
  uint64_t done = 0;
  auto* bytes = static_cast<uint8_t*>(out);
  while (done < size) {
    // Asks for at most 1 GiB per call and loops, so a short read is continued. A result of 0 or
    // less ends the loop, and the caller sees only the smaller count.
    const uint64_t want = std::min<uint64_t>(size - done, uint64_t{1} << 30);
    const int64_t got = plain.Read(handle, bytes + done, static_cast<int64_t>(want));
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  return done;
}

bool ArchiveReader::ReadFolder(uint64_t offset, ArchiveDirectoryEntry& folder) const {
  if (!ReadArchiveDirectoryEntry(tables_, offset, folder)) return false;
  const uint64_t filesSize = tables_.filesSize;
  // Dividing the space left by the entry size avoids multiplying entryCount, which comes from the
  // archive and could overflow 64 bits.
  if (folder.firstEntry > filesSize ||
      folder.entryCount > (filesSize - folder.firstEntry) / sizeof(ArchiveFileEntry)) {
    LogError("Archive folder at %llu lists %llu entries past the file table",
             static_cast<ull>(offset), static_cast<ull>(folder.entryCount));
    return false;
  }
  return true;
}

// Checks the whole tree once, so that later lookups and reads can trust it: every folder is
// reached once from the root with its parent link back, every entry and name lies inside its
// table, and every file's stored bytes lie inside the archive.
bool ArchiveReader::ValidateTree() const {
  ArchiveDirectoryEntry root;
  if (!ReadFolder(0, root)) return false;
  // An absent parent marks the root: StepIntoFolder refuses ".." there and ArchiveFindNext lists
  // no "..".
  if (root.parent != kArchiveAbsent) {
    LogError("Archive root folder has a parent");
    return false;
  }
  // A sound tree lists each file entry once, so more listings than entries mean sharing.
  uint64_t entriesLeft = tables_.filesSize / sizeof(ArchiveFileEntry);
  // Holds the root from the start, so an entry that points back to offset 0 is refused like any
  // other repeat.
  std::unordered_set<uint64_t> visited{0};
  std::vector<uint64_t> pending{0};
  while (!pending.empty()) {
    const uint64_t folderOffset = pending.back();
    pending.pop_back();
    ArchiveDirectoryEntry folder;
    if (!ReadFolder(folderOffset, folder)) return false;
    // With 10 entries in the file table, a folder listing 6 leaves 4, so a later one listing 5 is
    // refused. This also bounds the total work of the walk.
    if (folder.entryCount > entriesLeft) {
      LogError("Archive folders list more entries than the file table holds");
      return false;
    }
    entriesLeft -= folder.entryCount;
    for (uint64_t i = 0; i < folder.entryCount; ++i) {
      ArchiveFileEntry entry;
      ArchiveNameView name;
      if (!ReadArchiveFileEntry(tables_, folder.firstEntry + i * sizeof entry, entry) ||
          !ReadArchiveName(tables_, entry.nameOffset, codePage_, name)) {
        return false;
      }
      if (IsArchiveFolder(entry)) {
        ArchiveDirectoryEntry child;
        if (!visited.insert(entry.dataOffset).second) {
          LogError("Archive folder at %llu is reached twice (a cycle in the folder chain)",
                   static_cast<ull>(entry.dataOffset));
          return false;
        }
        if (!ReadFolder(entry.dataOffset, child)) return false;
        if (child.parent != folderOffset) {
          LogError("Archive folder at %llu does not link back to its parent",
                   static_cast<ull>(entry.dataOffset));
          return false;
        }
        // The explicit stack replaces recursion, so deeply nested folders do not use up the call
        // stack.
        pending.push_back(entry.dataOffset);
        continue;
      }
      const uint64_t stored = ArchiveStoredLength(entry, head_.huffmanKb);
      // The middle test bounds the sum of the two offsets before the next line forms it. With the
      // data area at 1,000, an entry at 500 and 300 stored bytes, the archive must hold at least
      // 1,800 bytes.
      if (stored == kArchiveAbsent || head_.dataAreaOffset > kArchiveAbsent - entry.dataOffset ||
          !RangeFits(head_.dataAreaOffset + entry.dataOffset, stored, archiveSize_)) {
        LogError("Archive file \"%.*s\" claims stored bytes past the end of the archive",
                 static_cast<int>(name.name.size()), name.name.data());
        return false;
      }
    }
  }
  return true;
}

// Changes `folder` only on success, so after a failure it still names the folder where the search
// took place. "." and ".." are handled before the search and need no entries of their own.
bool ArchiveReader::StepIntoFolder(uint64_t& folder, std::string_view component) const {
  ArchiveDirectoryEntry current;
  if (!ReadFolder(folder, current)) return false;
  if (component == ".") return true;
  if (component == "..") {
    if (current.parent == kArchiveAbsent) return false;
    folder = current.parent;
    return true;
  }
  // Built once for the whole scan. Since records compare by folded name, ASCII letters match in
  // either case.
  const std::vector<uint8_t> record = MakeArchiveNameRecord(codePage_, component);
  if (record.empty()) return false;
  for (uint64_t i = 0; i < current.entryCount; ++i) {
    ArchiveFileEntry entry;
    ArchiveNameView name;
    if (!ReadArchiveFileEntry(tables_, current.firstEntry + i * sizeof entry, entry)) return false;
    // Files are passed over, so a file of the same name listed earlier cannot hide the folder.
    if (!IsArchiveFolder(entry)) continue;
    if (!ReadArchiveName(tables_, entry.nameOffset, codePage_, name)) return false;
    if (ArchiveNameEquals(name, record)) {
      folder = entry.dataOffset;
      return true;
    }
  }
  return false;
}

// Steps through all components but the last, which is returned without being looked up:
// "\data\img\a.png" starts at the root, enters data and img, and leaves "a.png". `last` is a view
// into `path` and is empty when the path ends in a separator. On failure `folder` holds the last
// folder reached.
bool ArchiveReader::WalkToLastComponent(std::string_view path, uint64_t& folder,
                                        std::string_view& last) const {
  folder = currentFolder_;
  size_t start = 0;
  if (!path.empty() && IsSeparator(path[0])) {
    folder = 0;
    start = 1;
  }
  for (;;) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == path.size()) {
      last = path.substr(start);
      return true;
    }
    const std::string_view component = path.substr(start, end - start);
    // An empty component means two separators in a row, which fails the walk instead of being
    // skipped.
    if (component.empty() || !StepIntoFolder(folder, component)) return false;
    start = end + 1;
  }
}

int ArchiveReader::ChangeArchiveFolder(std::string_view path, bool restoreOnFailure) {
  if (!open_) return -1;
  uint64_t folder;
  std::string_view last;
  bool ok = WalkToLastComponent(path, folder, last);
  // A trailing separator ends the walk; otherwise the last component is a folder too.
  if (ok && !last.empty()) ok = StepIntoFolder(folder, last);
  if (!ok) {
    // Without restoreOnFailure the reader stays where the walk stopped: for "a\b\c" with no folder
    // b inside a, the current folder becomes a.
    if (!restoreOnFailure) currentFolder_ = folder;
    return -1;
  }
  currentFolder_ = folder;
  return 0;
}

// Uses `entry` and `folder` as working storage while scanning, so their contents mean nothing when
// it returns false.
bool ArchiveReader::FindArchiveFile(std::string_view path, ArchiveFileEntry& entry,
                                    ArchiveDirectoryEntry& folder) const {
  if (!open_) return false;
  uint64_t folderOffset;
  std::string_view last;
  if (!WalkToLastComponent(path, folderOffset, last) || last.empty()) return false;
  const std::vector<uint8_t> record = MakeArchiveNameRecord(codePage_, last);
  if (record.empty() || !ReadFolder(folderOffset, folder)) return false;
  for (uint64_t i = 0; i < folder.entryCount; ++i) {
    ArchiveNameView name;
    if (!ReadArchiveFileEntry(tables_, folder.firstEntry + i * sizeof entry, entry)) return false;
    if (IsArchiveFolder(entry)) continue;
    if (!ReadArchiveName(tables_, entry.nameOffset, codePage_, name)) return false;
    if (ArchiveNameEquals(name, record)) return true;
  }
  return false;
}

bool ArchiveReader::GetArchiveFileInfo(std::string_view path, uint64_t& position,
                                       uint64_t& size) const {
  ArchiveFileEntry entry;
  ArchiveDirectoryEntry folder;
  if (!FindArchiveFile(path, entry, folder)) return false;
  // Counts from the start of the archive: a data area at 1,000 and an entry at 500 give 1,500.
  // ValidateTree has already checked this sum for each file.
  position = head_.dataAreaOffset + entry.dataOffset;
  size = entry.size;
  return true;
}

int ArchiveReader::ArchiveFindFirst(std::string_view pattern, ArchiveFindState& state,
                                    ArchiveFindData& data) const {
  if (!open_) return -1;
  std::string_view namePattern;
  if (!WalkToLastComponent(pattern, state.folder, namePattern)) return -1;
  // Only the last component acts as a pattern; the folders before it are matched by name. It is
  // folded once here because ArchiveFindNext compares it with folded names.
  state.pattern = FoldArchiveName(namePattern, codePage_);
  state.next = 0;
  return ArchiveFindNext(state, data);
}

int ArchiveReader::ArchiveFindNext(ArchiveFindState& state, ArchiveFindData& data) const {
  if (!open_) return -1;
  ArchiveDirectoryEntry folder;
  if (!ReadFolder(state.folder, folder)) return -1;
  // The folder's entries, then "." and, below the root, "..".
  const uint64_t total = folder.entryCount + (folder.parent == kArchiveAbsent ? 1 : 2);
  while (state.next < total) {
    // Advances before the test, so the next call resumes behind a match instead of returning it
    // again.
    const uint64_t index = state.next++;
    bool matches = false;
    if (!FillFindData(state, index, data, matches)) return -1;
    if (matches) return 0;
  }
  return -1;
}

// The return value reports whether the position could be read, and `matches` whether it fits the
// pattern; ArchiveFindNext stops on the first and skips on the second.
bool ArchiveReader::FillFindData(const ArchiveFindState& state, uint64_t index,
                                 ArchiveFindData& data, bool& matches) const {
  ArchiveDirectoryEntry folder;
  if (!ReadFolder(state.folder, folder)) return false;
  data = ArchiveFindData{};
  if (index >= folder.entryCount) {
    data.name = index == folder.entryCount ? "." : "..";
    data.isFolder = true;
    matches = ArchiveNameMatchesPattern(state.pattern, data.name, codePage_);
    return true;
  }
  ArchiveFileEntry entry;
  ArchiveNameView name;
  if (!ReadArchiveFileEntry(tables_, folder.firstEntry + index * sizeof entry, entry) ||
      !ReadArchiveName(tables_, entry.nameOffset, codePage_, name)) {
    return false;
  }
  data.name = std::string(name.name);
  data.isFolder = IsArchiveFolder(entry);
  data.size = data.isFolder ? 0 : entry.size;
  data.creationTime = entry.creationTime;
  data.lastWriteTime = entry.lastWriteTime;
  // Matches against the folded name, as the pattern is folded too, while data.name keeps the
  // spelling as packed.
  matches = ArchiveNameMatchesPattern(state.pattern, name.folded, codePage_);
  return true;
}
