// One open packed archive (ArchiveReader) and one open file inside it (ArchiveFileStream).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/archive/archive_format.h"

// Largest decoded header block accepted; far above what any packer writes for real game data,
// it keeps a lying head from asking for gigabytes.
inline constexpr uint64_t kArchiveHeaderBlockMax = uint64_t{256} << 20;

// One entry listed by a find.
struct ArchiveFindData {
  std::string name;  // as packed
  bool isFolder = false;
  uint64_t size = 0;
  uint64_t creationTime = 0;  // Windows file times; 0 for "." and ".."
  uint64_t lastWriteTime = 0;
};

// Where a find stands: the folder listed, its folded name pattern and the next entry index
// (the folder's entries, then "." and, below the root, "..").
struct ArchiveFindState {
  uint64_t folder = 0;
  std::string pattern;
  uint64_t next = 0;
};

class ArchiveReader {
 public:
  ArchiveReader() = default;
  ~ArchiveReader() { CloseArchive(); }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Each returns 0, or -1 (logged, except for a file that cannot be opened at all).
  // `keyString` null: the default key string.
  int OpenArchive(const char* path, const char* keyString);
  // Reads the whole file into memory first; later reads never touch the disk.
  int OpenArchiveToMemory(const char* path, const char* keyString);
  // Uses the caller's image as it is (`copy` false: it must outlive the reader and is never
  // written) or a private copy of it.
  int OpenArchiveFromMemory(const void* image, uint64_t size, const char* keyString, bool copy);
  void CloseArchive();
  bool IsOpen() const { return open_; }

  // Moves the current folder: ".", "..", "\" (root) or a path of sub-folders. 0 or -1; on
  // failure the current folder is kept when `restoreOnFailure`, else left where the walk failed.
  int ChangeArchiveFolder(std::string_view path, bool restoreOnFailure = true);
  uint64_t CurrentFolder() const { return currentFolder_; }
  void SetCurrentFolder(uint64_t folder) { currentFolder_ = folder; }

  // Finds a file (not a folder) by its path from the current folder; false when absent.
  bool FindArchiveFile(std::string_view path, ArchiveFileEntry& entry,
                       ArchiveDirectoryEntry& folder) const;
  // Lists the entries of the pattern's folder whose names match its last component.
  // 0 with the first match, -1 when the folder is missing or nothing matches.
  int ArchiveFindFirst(std::string_view pattern, ArchiveFindState& state,
                       ArchiveFindData& data) const;
  int ArchiveFindNext(ArchiveFindState& state, ArchiveFindData& data) const;
  // Absolute offset of the file's stored bytes in the archive, and its decoded size.
  bool GetArchiveFileInfo(std::string_view path, uint64_t& position, uint64_t& size) const;
  // The memory image, for an archive opened in memory; null otherwise.
  const uint8_t* GetArchiveImage() const { return image_; }

  const ArchiveHeader& Header() const { return head_; }
  const ArchiveTables& Tables() const { return tables_; }
  uint32_t CodePage() const { return codePage_; }
  bool NoScramble() const { return (head_.flags & kArchiveFlagNoScramble) != 0; }
  const std::string& KeyString() const { return keyString_; }
  const std::string& DiskPath() const { return diskPath_; }
  uint64_t ArchiveSize() const { return archiveSize_; }

  // Copies `size` bytes from absolute offset `offset` of the archive into `out`, from the image
  // or through `handle`, a plain-source handle on DiskPath(). Returns the bytes copied.
  uint64_t ReadArchiveBytes(int64_t handle, uint64_t offset, void* out, uint64_t size) const;

 private:
  int OpenFromHandle(const char* keyString);
  int OpenFinish(const char* keyString, const uint8_t* storedBlock, uint64_t storedSize);
  bool ValidateTree() const;
  // Steps `folder` into the component: ".", "..", or a sub-folder's name.
  bool StepIntoFolder(uint64_t& folder, std::string_view component) const;
  // Walks every component of `path` but the last from the current folder (a leading
  // separator starts at the root); `last` receives the final component.
  bool WalkToLastComponent(std::string_view path, uint64_t& folder, std::string_view& last) const;
  bool ReadFolder(uint64_t offset, ArchiveDirectoryEntry& folder) const;
  bool FillFindData(const ArchiveFindState& state, uint64_t index, ArchiveFindData& data,
                    bool& matches) const;

  bool open_ = false;
  ArchiveHeader head_{};
  std::string diskPath_;
  int64_t handle_ = 0;  // plain-source handle while an archive file is being opened
  const uint8_t* image_ = nullptr;
  std::vector<uint8_t> ownedImage_;
  uint64_t archiveSize_ = 0;
  std::vector<uint8_t> block_;
  ArchiveTables tables_;
  uint64_t currentFolder_ = 0;
  uint32_t codePage_ = 932;
  std::string keyString_;
  ArchiveKey key_{};
};

// Where a seek lands in a file of `size` bytes now at `current`: origin 0 start, 1 current
// position, 2 end; the result is held within 0 and the size. false for a bad origin.
bool ArchiveSeekPosition(uint64_t current, uint64_t size, int64_t offset, int origin,
                         uint64_t& position);

class ArchiveFileStream {
 public:
  ArchiveFileStream() = default;
  ~ArchiveFileStream() { ArchiveStreamClose(); }
  ArchiveFileStream(const ArchiveFileStream&) = delete;
  ArchiveFileStream& operator=(const ArchiveFileStream&) = delete;

  // Opens a file of `reader` by its path from the reader's current folder. Coded files are
  // decoded whole here; plain ones are read in place later. Reads are synchronous whatever
  // `async` says. 0, or -1 when the file is absent or cannot be decoded.
  int ArchiveStreamOpen(const ArchiveReader& reader, std::string_view path, bool async);
  // Bytes copied; 0 at the end (the first such read sets the end flag).
  uint64_t ArchiveStreamRead(void* buffer, uint64_t count);
  // origin 0 start, 1 current position, 2 end; the position is held within 0 and the size.
  // 0, or -1 for a bad origin or a closed stream.
  int ArchiveStreamSeek(int64_t offset, int origin);
  uint64_t ArchiveStreamTell() const { return position_; }
  bool ArchiveStreamAtEnd() const { return atEnd_; }
  // Asynchronous work is never left pending.
  int ArchiveStreamIdle() const { return 1; }
  void ArchiveStreamClose();

  bool IsOpen() const { return reader_ != nullptr; }
  uint64_t Size() const { return entry_.size; }

 private:
  const ArchiveReader* reader_ = nullptr;
  ArchiveFileEntry entry_{};
  ArchiveKey key_{};
  bool scrambled_ = false;
  bool coded_ = false;
  int64_t readHandle_ = 0;
  std::vector<uint8_t> decoded_;
  uint64_t position_ = 0;
  uint64_t handlePosition_ = kArchiveAbsent;  // where readHandle_ stands in the archive file
  bool atEnd_ = false;
};
