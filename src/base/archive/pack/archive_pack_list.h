// Folder listings, file lists and path making for the archive packer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Attribute bits stored in archive entries.
inline constexpr uint64_t kPackAttributeReadOnly = 0x01;
inline constexpr uint64_t kPackAttributeFolder = 0x10;
inline constexpr uint64_t kPackAttributeArchive = 0x20;

// What the packer stores about one file or folder on disk.
struct PackEntryInfo {
  std::string name;  // the entry's own name, without folders
  bool isFolder = false;
  uint64_t size = 0;  // 0 for a folder
  uint64_t attributes = 0;
  uint64_t creationTime = 0;  // Windows file times: 100 ns units since 1601-01-01
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
};

// Looks up a regular file (symbolic links followed) or a real folder. False for anything else
// or when the path does not exist; nothing is logged.
bool LookUpPackEntry(const std::string& path, PackEntryInfo& info);

// Number of entries of `folder` (empty: the current folder) the packer takes: regular files,
// symbolic links to them, and folders that are not symbolic links (so a link cannot make a
// loop). With `records`, fills it with folder + "/" + name of each, sorted by name in byte
// order so that archives do not depend on the file system's order. -1 when `folder` is not an
// existing folder or cannot be read.
int ListFolderEntries(const std::string& folder, std::vector<std::string>* records);

struct FileListItem {
  std::string name;      // the file's own name
  std::string folder;    // its folder relative to the listed root, "/" separated; "" at the top
  std::string fullPath;  // absolute
  uint64_t size = 0;
  bool isFolder = false;
  uint64_t creationTime = 0;
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  uint64_t attributes = 0;
};

// A file gives one item, a folder one item per file anywhere below it (folders themselves
// are not items). Returns the item count, -1 when `path` does not exist or cannot be listed.
int BuildFileList(const std::string& path, std::vector<FileListItem>& items);

// `path` made absolute below the current folder; "/" and "\" both separate, "." components are
// dropped and ".." removes the one before it (never beyond the root). Empty when the current
// folder is unknown.
std::string MakeFullPath(std::string_view path);
