/*
 * Writes an archive front to back: a placeholder head, the packed files, then the three tables as
 * one header block, and last the real head over the placeholder. PackFolder lists a folder for
 * PackFiles, which carries one PackState through the run; PackFolderEntries calls itself for
 * subfolders and leaves files to PackFileEntry. A folder's file entries are reserved as one run
 * before its children are packed, and each child then fills its slot by index. The tables grow in
 * memory until the end, and only Commit touches the target, so an earlier return keeps the old
 * archive.
 */
#include "base/archive/pack/archive_packer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/archive/archive_key.h"
#include "base/archive/archive_names.h"
#include "base/files/path_utils.h"
#include "base/log.h"

namespace {

using ull = unsigned long long;

constexpr uint64_t kFileEntrySize = sizeof(ArchiveFileEntry);
constexpr uint64_t kDirectoryEntrySize = sizeof(ArchiveDirectoryEntry);

// The offset must come from an earlier Reserve. Records are copied by offset because a growing
// table may move its bytes, which would leave pointers into it dangling, and because an offset
// need not suit the record's alignment.
template <typename Record>
void PutRecord(PackTable& table, uint64_t offset, const Record& record) {
  std::memcpy(table.bytes.data() + offset, &record, sizeof(record));
}

template <typename Record>
Record GetRecord(const PackTable& table, uint64_t offset) {
  Record record;
  std::memcpy(&record, table.bytes.data() + offset, sizeof(record));
  return record;
}

// An archive finds entries by folded name, so of two names that fold alike only one could
// ever be read back; such a folder cannot be packed.
bool HasDistinctArchiveNames(std::vector<std::string> names, const std::string& where) {
  std::vector<std::pair<std::string, std::string>> folded;
  for (std::string& name : names) {
    // std::move is only a cast here, so the name is folded before the pair takes the string over.
    folded.emplace_back(FoldArchiveName(name, kPackCodePage), std::move(name));
  }
  // Sorting puts names that fold alike next to each other, so comparing neighbours finds every
  // clash.
  std::sort(folded.begin(), folded.end());
  for (size_t i = 1; i < folded.size(); ++i) {
    if (folded[i].first == folded[i - 1].first) {
      LogError("%s holds both %s and %s, which differ only in letter case", where.c_str(),
               folded[i - 1].second.c_str(), folded[i].second.c_str());
      return false;
    }
  }
  return true;
}

// "maps/a.txt" gives "a.txt". Without a slash, npos + 1 wraps to 0 and the whole record is
// returned.
std::string NameOfRecord(const std::string& record) {
  return record.substr(record.find_last_of('/') + 1);
}

// An entry a link takes out of the folder the packer is confined to; it is left out, with a word.
bool LeadsOutOfBounds(const std::string& path, const PackLimits& limits) {
  if (limits.confinedTo.empty()) return false;
  const std::string resolved = ResolveLinks(path);
  if (LiesBelow(limits.confinedTo, resolved)) return false;
  LogWarning("not packed (a link leads outside %s, to %s): %s", limits.confinedTo.c_str(),
             resolved.c_str(), path.c_str());
  return true;
}

ArchiveHeader MakePlaceholderHead() {
  ArchiveHeader head{};
  head.magic = kArchiveMagic;
  head.version = kArchiveVersion;
  head.headerBlockSize = 0xFFFFFFFFu;
  head.dataAreaOffset = kArchiveHeaderSize;
  head.headerBlockOffset = kArchiveAbsent;
  head.fileTableOffset = kArchiveAbsent;
  head.folderTableOffset = kArchiveAbsent;
  head.codePage = kPackCodePage;
  head.flags = 0;
  head.huffmanKb = kArchiveHuffmanKbDefault;
  return head;
}

// Feeds only the progress display, so a folder that cannot be listed adds nothing instead of
// failing the run.
uint64_t CountFilesToPack(const std::vector<std::string>& paths,
                          const std::vector<PackEntryInfo>& infos) {
  uint64_t total = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!infos[i].isFolder) {
      ++total;
      continue;
    }
    std::vector<FileListItem> items;
    const int count = BuildFileList(paths[i], items);
    if (count > 0) total += static_cast<uint64_t>(count);
  }
  return total;
}

// The root: empty name, its entry at file offset 0, its folder entry at folder offset 0 and
// `count` entries reserved behind it.
bool WriteRoot(uint64_t count, PackState& state, ArchiveDirectoryEntry& root) {
  uint64_t nameOffset, entryOffset, folderOffset, first;
  // Must run while the tables are empty, so that each table's first piece lands at offset 0. The
  // zeroed entry below then already holds the right name offset and folder offset, both 0. The
  // reserved entries for the root's children start right behind, at kFileEntrySize.
  if (!state.names.Append(MakeArchiveNameRecord(kPackCodePage, ""), nameOffset) ||
      !state.files.Reserve(kFileEntrySize, entryOffset) ||
      !state.folders.Reserve(kDirectoryEntrySize, folderOffset) ||
      !state.files.Reserve(count * kFileEntrySize, first)) {
    return false;
  }
  ArchiveFileEntry entry{};
  entry.attributes = kArchiveFolderAttribute;
  entry.lzSize = kArchiveAbsent;
  entry.huffmanSize = 0;
  PutRecord(state.files, entryOffset, entry);
  root = ArchiveDirectoryEntry{entryOffset, kArchiveAbsent, count, first};
  PutRecord(state.folders, folderOffset, root);
  return true;
}

// The tables joined, coded and scrambled behind the data area, then the real head over the
// placeholder.
bool WriteHeaderBlockAndHead(PackState& state) {
  std::vector<uint8_t> block;
  block.reserve(state.names.bytes.size() + state.files.bytes.size() + state.folders.bytes.size());
  // This order has to match the offsets put into the head below. With 100 bytes of names and 400
  // of file entries, the file table starts at 100 and the folder table at 500, counted from the
  // start of the uncoded block.
  for (const PackTable* table : {&state.names, &state.files, &state.folders}) {
    block.insert(block.end(), table->bytes.begin(), table->bytes.end());
  }
  std::vector<uint8_t> stored;
  if (!ArchiveEncodeHeaderBlock(block.data(), block.size(), &state.key, stored) ||
      !state.output.Write(stored.data(), stored.size())) {
    return false;
  }
  ArchiveHeader& head = state.head;
  // The size before coding, not that of the stored bytes. Under the default limits the three
  // tables hold at most 3 * 16777216 = 50331648 bytes, which fits 32 bits.
  head.headerBlockSize = static_cast<uint32_t>(block.size());
  head.headerBlockOffset = kArchiveHeaderSize + state.dataSize;
  head.fileTableOffset = state.names.bytes.size();
  head.folderTableOffset = state.names.bytes.size() + state.files.bytes.size();
  return state.output.WriteAtStart(&head, sizeof(head));
}

int PackFilesUnguarded(const std::string& outputPath, const std::vector<std::string>& paths,
                       const char* keyString, bool progress, const PackLimits& limits) {
  // These two run in parallel: a path that is left out goes into neither, so index i means the
  // same entry in both and also its slot among the root's entries.
  std::vector<std::string> roots;
  std::vector<PackEntryInfo> infos;
  for (const std::string& path : paths) {
    if (LeadsOutOfBounds(path, limits)) continue;
    PackEntryInfo info;
    if (!LookUpPackEntry(path, info)) {
      LogWarning("not packed (no such file or folder): %s", path.c_str());
      continue;
    }
    // Unlike a missing path, a nameless one ends the run, and does so before any output is opened.
    if (info.name.empty()) {
      LogError("cannot pack %s as an entry: it has no name", path.c_str());
      return -1;
    }
    roots.push_back(path);
    infos.push_back(std::move(info));
  }
  std::vector<std::string> rootNames;
  for (const PackEntryInfo& info : infos) rootNames.push_back(info.name);
  if (!HasDistinctArchiveNames(rootNames, "the archive root")) return -1;

  PackState state;
  state.limits = limits;
  // A piece size of 0 is raised to 1 so that plainBuffer is never empty.
  state.limits.plainPieceSize = std::max<uint64_t>(limits.plainPieceSize, 1);
  state.names = PackTable{"name", limits.tableSize, {}};
  state.files = PackTable{"file", limits.tableSize, {}};
  state.folders = PackTable{"folder", limits.tableSize, {}};
  state.progress.enabled = progress;
  if (progress) state.progress.totalFiles = CountFilesToPack(roots, infos);
  state.keyString = ArchiveKeyStringInUse(keyString);
  state.key = MakeArchiveKey(state.keyString);
  state.plainBuffer.resize(state.limits.plainPieceSize);

  if (!state.output.Open(outputPath)) return -1;
  state.head = MakePlaceholderHead();
  // WriteScrambled scrambles its buffer in place, so it gets a copy; state.head has to stay
  // readable for the final write.
  ArchiveHeader placeholder = state.head;
  if (!state.output.WriteScrambled(reinterpret_cast<uint8_t*>(&placeholder), sizeof placeholder, 0,
                                   state.key)) {
    return -1;
  }

  ArchiveDirectoryEntry root;
  if (!WriteRoot(roots.size(), state, root)) return -1;
  for (size_t i = 0; i < roots.size(); ++i) {
    const int result =
        infos[i].isFolder
            ? PackFolderEntries(roots[i], i, root, state)
            : PackFileEntry(roots[i], infos[i], root.firstEntry + i * kFileEntrySize, state);
    // Returning destroys state, and its output then removes the temporary file because Commit was
    // not reached.
    if (result < 0) {
      ErasePackProgress(state.progress);
      return -1;
    }
  }
  const bool written = WriteHeaderBlockAndHead(state) && state.output.Commit();
  ErasePackProgress(state.progress);
  return written ? 0 : -1;
}

}  // namespace

bool PackTable::Reserve(uint64_t size, uint64_t& offset) {
  // Testing size against the limit first keeps limit - size from wrapping below zero. With a limit
  // of 100 and a size of 30, the call is refused once the table holds more than 70 bytes.
  if (size > limit || bytes.size() > limit - size) {
    LogError("archive %s table would exceed %llu bytes", what, static_cast<ull>(limit));
    return false;
  }
  offset = bytes.size();
  bytes.resize(bytes.size() + size, 0);
  return true;
}

bool PackTable::Append(const std::vector<uint8_t>& data, uint64_t& offset) {
  if (data.empty()) return false;  // the name record maker refused the name (logged)
  if (!Reserve(data.size(), offset)) return false;
  std::memcpy(bytes.data() + offset, data.data(), data.size());
  return true;
}

int PackFolder(const std::string& outputPath, const std::string& folderPath, const char* keyString,
               bool progress, const PackLimits& limits) {
  std::vector<std::string> records;
  // Only a negative result is a failure; a folder that lists no records still gives an archive,
  // with an empty root.
  if (ListFolderEntries(folderPath, &records) < 0) {
    LogError("cannot pack %s: not an existing folder", folderPath.c_str());
    return -1;
  }
  return PackFiles(outputPath, records, keyString, progress, limits);
}

int PackFiles(const std::string& outputPath, const std::vector<std::string>& paths,
              const char* keyString, bool progress, const PackLimits& limits) {
  // Unwinding destroys the PackState, and with it the temporary file, before the handler logs.
  try {
    return PackFilesUnguarded(outputPath, paths, keyString, progress, limits);
  } catch (const std::bad_alloc&) {
    LogError("out of memory while packing %s", outputPath.c_str());
    return -1;
  }
}

int PackFolderEntries(const std::string& path, uint64_t index, const ArchiveDirectoryEntry& parent,
                      PackState& state) {
  PackEntryInfo info;
  if (!LookUpPackEntry(path, info) || !info.isFolder) {
    LogError("folder vanished while packing: %s", path.c_str());
    return -1;
  }
  std::vector<std::string> records;
  if (ListFolderEntries(path, &records) < 0) return -1;
  // An output inside the packed tree must not pack its own half-written file.
  const std::string outputPath = MakeFullPath(state.output.temporaryPath());
  // Has to come before the count is taken: the count, the reserved entries and the loop index must
  // all agree on the same list.
  std::erase_if(records, [&](const std::string& r) {
    return MakeFullPath(r) == outputPath || LeadsOutOfBounds(r, state.limits);
  });
  const int count = static_cast<int>(records.size());
  std::vector<std::string> childNames;
  for (const std::string& record : records) childNames.push_back(NameOfRecord(record));
  if (!HasDistinctArchiveNames(childNames, path)) return -1;

  uint64_t nameOffset, folderOffset, first;
  // The children's entries are reserved before any child is packed, since the folder record
  // describes them only by first offset and count. A subfolder's own entries therefore land behind
  // this run and never inside it.
  if (!state.names.Append(MakeArchiveNameRecord(kPackCodePage, info.name), nameOffset) ||
      !state.folders.Reserve(kDirectoryEntrySize, folderOffset) ||
      !state.files.Reserve(static_cast<uint64_t>(count) * kFileEntrySize, first)) {
    return -1;
  }
  // The slot was reserved by the parent. If its children start at offset kFileEntrySize, index 2
  // gives 3 * kFileEntrySize.
  const uint64_t entryOffset = parent.firstEntry + index * kFileEntrySize;
  ArchiveFileEntry entry{nameOffset,
                         info.attributes,
                         info.creationTime,
                         info.lastAccessTime,
                         info.lastWriteTime,
                         folderOffset,
                         0,
                         kArchiveAbsent,
                         kArchiveAbsent};
  PutRecord(state.files, entryOffset, entry);
  // The parent's folder offset sits in its own file entry; the root's is 0.
  const uint64_t parentOffset =
      GetRecord<ArchiveFileEntry>(state.files, parent.ownEntry).dataOffset;
  const ArchiveDirectoryEntry folder{entryOffset, parentOffset, static_cast<uint64_t>(count),
                                     first};
  PutRecord(state.folders, folderOffset, folder);

  state.foldedFolders.push_back(FoldArchiveName(info.name, kPackCodePage));
  int result = 0;
  // A failure ends the loop through its condition instead of a return, so the folder name pushed
  // above is popped again.
  for (size_t j = 0; j < records.size() && result == 0; ++j) {
    PackEntryInfo child;
    // The count is already written and the slot reserved, so a child that is gone by now cannot
    // just be skipped; its entry would stay all zeros.
    if (!LookUpPackEntry(records[j], child)) {
      LogError("entry vanished while packing: %s", records[j].c_str());
      result = -1;
    } else if (child.isFolder) {
      result = PackFolderEntries(records[j], j, folder, state);
    } else {
      result = PackFileEntry(records[j], child, first + j * kFileEntrySize, state);
    }
  }
  state.foldedFolders.pop_back();
  return result;
}
