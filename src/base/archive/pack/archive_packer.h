// The archive packer: turns a folder tree into a packed archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/archive/archive_format.h"
#include "base/archive/pack/archive_pack_list.h"
#include "base/archive/pack/archive_pack_output.h"
#include "base/archive/pack/archive_pack_progress.h"
#include "base/archive/pack/archive_pack_text.h"

// Names are written as they are on disk, which is UTF-8 here.
inline constexpr uint32_t kPackCodePage = 65001;
inline constexpr uint64_t kPackTableSizeMax = 16777216;

// What the packer works within; tests shrink the sizes to reach the bounds with small trees.
struct PackLimits {
  uint64_t tableSize = kPackTableSizeMax;  // each of the name, file and folder tables
  uint64_t plainPieceSize = 16777216;      // plain files are streamed in pieces this large
  // When set (a folder as ResolveLinks gives it), an entry that a link takes out of this folder
  // is left out with a warning.
  std::string confinedTo = {};
};

// One of the three tables of the header block, bounded by its limit.
struct PackTable {
  const char* what = "";
  uint64_t limit = kPackTableSizeMax;
  std::vector<uint8_t> bytes;

  // Appends `size` zero bytes and stores their offset; false (logged) past the limit.
  bool Reserve(uint64_t size, uint64_t& offset);
  bool Append(const std::vector<uint8_t>& data, uint64_t& offset);
};

// Everything one packing run holds.
struct PackState {
  CPackOutput output;
  std::string keyString;  // the archive key string in use
  ArchiveKey key{};
  PackTable names;
  PackTable files;
  PackTable folders;
  uint64_t dataSize = 0;  // used length of the data area
  std::vector<uint8_t> plainBuffer;
  ArchiveHeader head{};
  PackProgress progress;
  // Folded names of the folders enclosing what is packed now, outermost first.
  std::vector<std::string> foldedFolders;
  PackLimits limits;
};

// How a file's bytes are coded, chosen from its name and size.
struct PackCoding {
  ArchiveLzUse lz = ArchiveLzUse::kNever;
  bool huffman = false;
};
PackCoding ChoosePackCoding(std::string_view name, uint64_t size);

// Packs the entries of `folderPath` (not the folder itself) as the archive's root, written
// to `outputPath`. `keyString` null: the default key string. 0, or -1 (logged) on failure,
// in which case any old file at `outputPath` is left as it was.
int PackFolder(const std::string& outputPath, const std::string& folderPath, const char* keyString,
               bool progress, const PackLimits& limits = {});

// Packs every path (a file, or a folder with its whole tree) as one root entry, in order.
// Paths that do not exist are left out with a warning. 0 or -1, as PackFolder.
int PackFiles(const std::string& outputPath, const std::vector<std::string>& paths,
              const char* keyString, bool progress, const PackLimits& limits = {});

// Packs the folder `path` as entry number `index` of the folder `parent`, with everything
// below it. 0, or -1 (logged) when the packing cannot go on.
int PackFolderEntries(const std::string& path, uint64_t index, const ArchiveDirectoryEntry& parent,
                      PackState& state);

// Writes the file `path` (its directory data in `info`) into the data area and its entry at
// `entryOffset` of the file table. 0, or -1 (logged).
int PackFileEntry(const std::string& path, const PackEntryInfo& info, uint64_t entryOffset,
                  PackState& state);
