/*
 * Makes archives look like folders: a path is served from "<folder>.<extension>" when one of its
 * folder levels has such an archive, and from the loose file otherwise. The kit's calls come in
 * through ArchiveFolderSource, which passes them to the ArchiveFolder functions; these map a
 * tagged handle to a record holding either an archive stream or a plain file. Opened archives sit
 * in a table with use counts and stay open when idle, until a slot is needed or the extension or
 * key changes. One mutex guards the shared tables, while decoding and reading run outside it.
 */
#include "base/archive/archive_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "base/archive/archive_names.h"
#include "base/archive/archive_reader.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

// Longest archive extension kept.
constexpr size_t kArchiveExtensionMax = 63;
// Names on disk are UTF-8.
constexpr uint32_t kDiskNameCodePage = 65001;

// One place in the archive table, free when `reader` is null. A use count of 0 with a reader is an
// idle archive, kept open so that the next lookup need not open it again.
struct ArchiveSlot {
  // One for each open handle and find on the archive, and for a lookup in progress.
  int useCount = 0;
  std::unique_ptr<ArchiveReader> reader;
  std::string path;  // the folded candidate path it was opened for
};

// What an open handle stands for. `inArchive` decides which half counts; `archiveSlot` may be set
// even though the open fell back to the loose file.
struct HandleRecord {
  bool inArchive = false;
  int archiveSlot = -1;
  ArchiveFileStream stream;
  // 0 when no plain file is open.
  int64_t looseHandle = 0;
  bool looseAtEnd = false;
};

// A running search. In an archive it holds a use of the slot and the reader's own search state;
// for a loose folder it holds the whole listing, taken when the search began.
struct FindRecord {
  bool inArchive = false;
  int archiveSlot = -1;
  ArchiveFindState state;
  std::vector<ArchiveFolderFindData> loose;
  size_t nextLoose = 0;
};

struct ArchiveFolderLayer {
  // Kit loader threads open and close files while the main thread does; this guards the
  // archive table, the handle slots' assignment, the use counts, the last match and the finds.
  std::mutex mutex;
  std::vector<ArchiveSlot> archives = std::vector<ArchiveSlot>(kArchiveSlotCount);
  // Folded candidate path to table slot, kept in step with `archives`.
  std::unordered_map<std::string, int> slotByPath;
  // Reads look their record up without the lock; one handle is used by one thread at a time.
  std::unique_ptr<std::atomic<HandleRecord*>[]> handles {
    new std::atomic<HandleRecord*>[ kArchiveHandleSlotCount ]()
  };
  int handleCount = 0;
  int firstFreeHandle = 0;  // no free slot below this one
  std::string extension;    // empty: kArchiveDefaultExtension
  std::string keyString;
  // While false, archives are opened with a null key.
  bool keySet = false;
  // The last archive that served a lookup: its folded folder prefix and table slot.
  std::string lastPrefix;
  std::string lastCandidate;
  // -1 while there is no last match; CloseArchiveSlot resets it, so it never names a slot that was
  // closed.
  int lastSlot = -1;
  std::map<int, std::unique_ptr<FindRecord>> finds;
  int nextFind = 1;
};

// Never destroyed: the layer must outlive every static that might still close a file at exit.
ArchiveFolderLayer& Layer() {
  static ArchiveFolderLayer* layer = new ArchiveFolderLayer;
  return *layer;
}

// Changes only a to z, so the bytes of multi-byte UTF-8 characters stay as they are. The length
// stays the same too, which lets an offset found in the folded path be used in the original one.
void FoldAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// The absolute form of an engine path, '/' between components, "." and ".." resolved and
// empty components dropped. False for an empty path.
bool MakeAbsolutePath(const char* path, std::string& out) {
  if (path == nullptr || *path == '\0') return false;
  std::string whole;
  // A leading backslash also counts as absolute.
  if (path[0] != '/' && path[0] != '\\') {
    std::error_code error;
    whole = std::filesystem::current_path(error).string();
    if (error) return false;
    whole += '/';
  }
  whole += path;
  // The parts are views into `whole`, which must not change until `out` is built.
  std::vector<std::string_view> parts;
  std::string_view rest = whole;
  while (!rest.empty()) {
    const size_t end = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, end);
    if (part == "..") {
      // ".." at the root is ignored. In "/game", "data\..\img//a.png" becomes "/game/img/a.png";
      // this works on the text alone, without following links.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  out.clear();
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  // No components left means the root itself.
  if (out.empty()) out.push_back('/');
  return true;
}

// "<prefix>.<extension>".
std::string CandidateName(const std::string& path, size_t prefixLength,
                          const std::string& extension) {
  // "/game/data/bg/a.png" with a prefix length of 10 and the extension "pak" gives
  // "/game/data.pak".
  std::string name(path, 0, prefixLength);
  name += '.';
  name += extension;
  return name;
}

void ForgetLastMatch(ArchiveFolderLayer& layer) {
  layer.lastPrefix.clear();
  layer.lastCandidate.clear();
  layer.lastSlot = -1;
}

// The map entry goes first, because its key is the path that resetting the slot clears. The reset
// destroys the reader, so no stream or find may still use it.
void CloseArchiveSlot(ArchiveFolderLayer& layer, int slot) {
  ArchiveSlot& archive = layer.archives[slot];
  layer.slotByPath.erase(archive.path);
  if (layer.lastSlot == slot) ForgetLastMatch(layer);
  archive = ArchiveSlot{};
}

// Archives in use are left alone, as open streams point at their readers.
void CloseUnusedArchives(ArchiveFolderLayer& layer) {
  for (int slot = 0; slot < kArchiveSlotCount; ++slot) {
    if (layer.archives[slot].reader && layer.archives[slot].useCount < 1) {
      CloseArchiveSlot(layer, slot);
    }
  }
}

// True when the file at `diskPath` begins with the magic and version of an archive. Every
// folder level of every path is a candidate, so anything else (no file, a folder, some other
// file that happens to carry the name) is passed over without a word.
bool StartsWithArchiveHead(const std::string& diskPath) {
  // Must be the plain source: this runs with the layer's lock held, and going through the layer
  // again would lock the same mutex twice.
  KitFileSource& plain = GetPlainKitFileSource();
  // The plain source finds the name on disk whatever its letter case.
  const int64_t handle = plain.Open(diskPath.c_str());
  if (handle == 0) return false;
  ArchiveHeader head{};
  // Reads only the fields before `headerBlockSize`; a file shorter than that is no archive.
  constexpr int64_t kMagicAndVersion = offsetof(ArchiveHeader, headerBlockSize);
  const bool read = plain.Read(handle, &head, kMagicAndVersion) == kMagicAndVersion;
  plain.Close(handle);
  return read && IsArchiveHeaderValid(head);
}

// Takes one use of the archive at the folded candidate path, opening it from `diskPath` when
// it is not open yet. -1 when there is no archive there or no room for it. Under the lock.
int AcquireArchive(ArchiveFolderLayer& layer, const std::string& candidate,
                   const std::string& diskPath, int hint) {
  // The path is compared as well, because the hinted slot may hold another archive by now.
  if (hint >= 0 && hint < kArchiveSlotCount && layer.archives[hint].reader &&
      layer.archives[hint].path == candidate) {
    ++layer.archives[hint].useCount;
    return hint;
  }
  if (auto it = layer.slotByPath.find(candidate); it != layer.slotByPath.end()) {
    ++layer.archives[it->second].useCount;
    return it->second;
  }
  // Tested before a slot is looked for, so a name that is no archive never pushes idle archives
  // out.
  if (!StartsWithArchiveHead(diskPath)) return -1;
  auto freeSlot = [&layer] {
    for (int slot = 0; slot < kArchiveSlotCount; ++slot) {
      if (!layer.archives[slot].reader) return slot;
    }
    return -1;
  };
  int slot = freeSlot();
  if (slot < 0) {
    // Idle archives are closed only when the table is full, and then all of them at once.
    CloseUnusedArchives(layer);
    slot = freeSlot();
    // Every slot is in use; the caller goes on as if there were no archive here.
    if (slot < 0) return -1;
  }
  auto reader = std::make_unique<ArchiveReader>();
  if (reader->OpenArchive(diskPath.c_str(), layer.keySet ? layer.keyString.c_str() : nullptr) !=
      0) {
    return -1;
  }
  ArchiveSlot& archive = layer.archives[slot];
  // The first use belongs to the caller, who gives it back with ReleaseArchive.
  archive.useCount = 1;
  archive.reader = std::move(reader);
  archive.path = candidate;
  layer.slotByPath[candidate] = slot;
  return slot;
}

// Only lowers the count; the archive stays open at 0.
void ReleaseArchive(ArchiveFolderLayer& layer, int slot) {
  if (slot >= 0 && slot < kArchiveSlotCount && layer.archives[slot].reader) {
    --layer.archives[slot].useCount;
  }
}

// Finds the archive serving the absolute path `path`: the shortest folder prefix for which
// "<prefix>.<extension>" is an archive. Takes one use of it and gives its slot and the path
// inside it, or -1 when none serves the path. Under the lock.
int FindServingArchive(ArchiveFolderLayer& layer, const std::string& path, std::string& inner) {
  // Matching uses the folded copy, while the disk name and the inner path are cut from `path` in
  // its own spelling.
  std::string folded = path;
  FoldAscii(folded);
  const std::string& extension =
      layer.extension.empty() ? std::string(kArchiveDefaultExtension) : layer.extension;
  const size_t lastLength = layer.lastPrefix.size();
  // The '/' test stops a match in the middle of a name. With the last prefix "/GAME/DATA",
  // "/GAME/DATA/BG/A.PNG" matches and leaves the inner path "BG/A.PNG", but "/GAME/DATA2/A.PNG"
  // has a '2' there and does not.
  if (layer.lastSlot >= 0 && lastLength > 0 && folded.size() > lastLength &&
      folded[lastLength] == '/' && folded.compare(0, lastLength, layer.lastPrefix) == 0) {
    const std::string diskPath = CandidateName(path, lastLength, extension);
    const int slot = AcquireArchive(layer, layer.lastCandidate, diskPath, layer.lastSlot);
    if (slot >= 0) {
      inner = path.substr(lastLength + 1);
      return slot;
    }
  }
  // The first character always belongs to the prefix; the file name is never a candidate.
  for (size_t end = folded.find('/', 1); end != std::string::npos;
       end = folded.find('/', end + 1)) {
    // For "/game/data/bg/a.png" and the extension "pak" this tries "/GAME.pak", "/GAME/DATA.pak"
    // and "/GAME/DATA/BG.pak", in that order.
    const std::string candidate = CandidateName(folded, end, extension);
    const std::string diskPath = CandidateName(path, end, extension);
    const int slot = AcquireArchive(layer, candidate, diskPath, -1);
    if (slot < 0) continue;
    // Remembered because files are often opened from the same folder in a row; the next such
    // lookup needs no probing of the disk.
    layer.lastPrefix = folded.substr(0, end);
    layer.lastCandidate = candidate;
    layer.lastSlot = slot;
    inner = path.substr(end + 1);
    return slot;
  }
  return -1;
}

// Undoes the tagging of ArchiveFolderOpen. Null for a handle without the tag, a slot out of range
// or a slot that is free. The acquire load pairs with the release store that published the record.
HandleRecord* FindRecordOf(uint32_t handle) {
  if ((handle & kArchiveHandleTag) != kArchiveHandleTag) return nullptr;
  const uint32_t slot = handle & ~kArchiveHandleTag;
  if (slot >= static_cast<uint32_t>(kArchiveHandleSlotCount)) return nullptr;
  return Layer().handles[slot].load(std::memory_order_acquire);
}

// Scans upward from the lowest slot that may be free. Call it under the lock, where slots change
// hands; a relaxed load is enough for that reason.
int TakeFreeHandleSlot(ArchiveFolderLayer& layer) {
  for (int slot = layer.firstFreeHandle; slot < kArchiveHandleSlotCount; ++slot) {
    if (layer.handles[slot].load(std::memory_order_relaxed) == nullptr) {
      layer.firstFreeHandle = slot + 1;
      return slot;
    }
  }
  return -1;
}

void FreeHandleSlot(ArchiveFolderLayer& layer, int slot) {
  layer.handles[slot].store(nullptr, std::memory_order_release);
  --layer.handleCount;
  // Keeps the rule that no slot below the mark is free: with the mark at 5, freeing slot 2 moves
  // it to 2.
  layer.firstFreeHandle = std::min(layer.firstFreeHandle, slot);
}

// Closes what a record holds. Under the lock.
void CloseRecord(ArchiveFolderLayer& layer, HandleRecord* record) {
  if (record->inArchive) {
    // The stream points at the archive's reader, so it is closed before the use that keeps the
    // reader open is given back.
    record->stream.ArchiveStreamClose();
    ReleaseArchive(layer, record->archiveSlot);
  } else if (record->looseHandle != 0) {
    GetPlainKitFileSource().Close(record->looseHandle);
  }
  delete record;
}

// `tm` counts years from 1900 and months from 0. A time that cannot be converted gives an empty
// date.
ArchiveFindDate DateOfUnixTime(time_t seconds) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Turns the archive's file times into local dates, the form loose files are listed in.
ArchiveFolderFindData ToFolderFindData(const ArchiveFindData& data) {
  ArchiveFolderFindData out;
  out.name = data.name;
  out.isFolder = data.isFolder;
  out.size = data.size;
  out.creationTime = ArchiveFileTimeToLocalDate(data.creationTime);
  out.lastWriteTime = ArchiveFileTimeToLocalDate(data.lastWriteTime);
  return out;
}

// Every entry of the loose folder whose name matches `pattern`, both compared folded.
std::vector<ArchiveFolderFindData> ListLooseFolder(const std::string& folder,
                                                   const std::string& pattern) {
  std::vector<ArchiveFolderFindData> found;
  std::string foldedPattern = pattern;
  FoldAscii(foldedPattern);
  std::error_code error;
  // A folder that cannot be opened sets `error`, the loop does not run and the list stays empty.
  std::filesystem::directory_iterator it(ResolveDiskPath(folder.c_str()), error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    std::string folded = name;
    FoldAscii(folded);
    if (!ArchiveNameMatchesPattern(foldedPattern, folded, kDiskNameCodePage)) continue;
    ArchiveFolderFindData data;
    data.name = std::move(name);
    // Separate from `error`, so trouble with one entry does not end the listing.
    std::error_code entryError;
    data.isFolder = it->is_directory(entryError);
    data.size = data.isFolder ? 0 : it->file_size(entryError);
    const auto written = it->last_write_time(entryError);
    // Holds the result of the time query just above; when that failed, both dates stay empty.
    if (!entryError) {
      const auto system = std::chrono::file_clock::to_sys(written);
      data.lastWriteTime = DateOfUnixTime(std::chrono::system_clock::to_time_t(
          std::chrono::time_point_cast<std::chrono::system_clock::duration>(system)));
      // The disk keeps no creation time that every file system offers.
      data.creationTime = data.lastWriteTime;
    }
    found.push_back(std::move(data));
  }
  // The disk gives entries in no fixed order; sorting makes the listing repeatable.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return found;
}

// The kit's view of this layer. It narrows the kit's 64-bit handles to the layer's 32-bit ones and
// turns the -1 of size and tell into 0.
class ArchiveFolderSource final : public KitFileSource {
 public:
  int64_t Open(const char* path) override { return ArchiveFolderOpen(path, false); }
  int64_t Size(int64_t handle) override {
    const int64_t size = ArchiveFolderSize(ToHandle(handle));
    return size < 0 ? 0 : size;
  }
  int64_t Read(int64_t handle, void* buffer, int64_t size) override {
    // A negative size would become a huge count in the unsigned cast below.
    if (size <= 0) return 0;
    return static_cast<int64_t>(
        ArchiveFolderRead(buffer, 1, static_cast<uint64_t>(size), ToHandle(handle)));
  }
  bool Seek(int64_t handle, int64_t position) override {
    const uint32_t h = ToHandle(handle);
    // Stricter than ArchiveFolderSeek, which clamps: a position past the end fails here. An
    // unknown handle has size -1, so it fails here too.
    if (position < 0 || position > ArchiveFolderSize(h)) return false;
    return ArchiveFolderSeek(h, position, 0) == 0;
  }
  int64_t Tell(int64_t handle) override {
    const int64_t position = ArchiveFolderTell(ToHandle(handle));
    return position < 0 ? 0 : position;
  }
  void Close(int64_t handle) override { ArchiveFolderClose(ToHandle(handle)); }
  int64_t SizeOf(const char* path) override { return ArchiveFolderSizeOf(path); }

 private:
  static uint32_t ToHandle(int64_t handle) {
    // Out-of-range values become 0 instead of being cut to 32 bits, where they could match another
    // open handle.
    return handle > 0 && handle <= 0xFFFFFFFF ? static_cast<uint32_t>(handle) : 0;
  }
};

ArchiveFolderSource& Source() {
  // Left alive at exit like the layer, since the kit holds a pointer to it.
  static ArchiveFolderSource* source = new ArchiveFolderSource;
  return *source;
}

}  // namespace

// Takes an extension of 1 to 63 bytes without the dot; null or any other length brings back the
// default.
void SetDXArchiveExtension(const char* extension) {
  ArchiveFolderLayer& layer = Layer();
  std::lock_guard lock(layer.mutex);
  const size_t length = extension ? std::strlen(extension) : 0;
  layer.extension = length >= 1 && length <= kArchiveExtensionMax ? extension : "";
  // Archives found under the old name are not what new lookups would find.
  ForgetLastMatch(layer);
  // An archive still in use stays open until its users are done and it is closed as idle.
  CloseUnusedArchives(layer);
}

void SetArchiveKeyString(const char* keyString) {
  ArchiveFolderLayer& layer = Layer();
  std::lock_guard lock(layer.mutex);
  layer.keySet = keyString != nullptr;
  // At most 63 bytes of the key are kept. It is copied, so the caller's string may go away.
  layer.keyString = keyString ? std::string(keyString, strnlen(keyString, 63)) : std::string();
  // Idle archives were opened with the old key.
  CloseUnusedArchives(layer);
}

void InstallArchiveFolders() {
  // Builds the layer before the kit can call into it.
  Layer();
  SetKitFileSource(&Source());
}

// Closes everything, open handles and searches included. No other thread may still be using a
// handle, because its record is deleted here.
void EndArchiveFolders() {
  ArchiveFolderLayer& layer = Layer();
  // Comes first, so the kit stops using this layer; a source installed by someone else is left in
  // place.
  if (&GetKitFileSource() == &Source()) SetKitFileSource(nullptr);
  std::lock_guard lock(layer.mutex);
  for (int slot = 0; slot < kArchiveHandleSlotCount; ++slot) {
    HandleRecord* record = layer.handles[slot].exchange(nullptr);
    // Records go before the archives, since their streams point at the readers.
    if (record != nullptr) CloseRecord(layer, record);
  }
  layer.handleCount = 0;
  layer.firstFreeHandle = 0;
  // The finds' uses are not given back one by one, as every archive is closed next whatever its
  // count.
  layer.finds.clear();
  for (int slot = 0; slot < kArchiveSlotCount; ++slot) {
    if (layer.archives[slot].reader) CloseArchiveSlot(layer, slot);
  }
  ForgetLastMatch(layer);
}

// Works in three steps: take a handle slot and find the serving archive under the lock, open the
// file without it, then clean up under the lock if nothing opened. A file the archive lacks or
// cannot decode is looked for as a loose file at the same path. Returns 0 on failure.
uint32_t ArchiveFolderOpen(const char* path, bool async) {
  std::string absolute;
  if (!MakeAbsolutePath(path, absolute)) return 0;
  ArchiveFolderLayer& layer = Layer();
  HandleRecord* record = nullptr;
  int slot = -1;
  int archiveSlot = -1;
  const ArchiveReader* reader = nullptr;
  std::string inner;
  {
    std::lock_guard lock(layer.mutex);
    // With the count below the limit a free slot must exist, so TakeFreeHandleSlot cannot return
    // -1 below.
    if (layer.handleCount >= kArchiveHandleSlotCount) {
      LogError("同時に開けるファイルの数が限界を超えました");
      return 0;
    }
    record = new (std::nothrow) HandleRecord;
    if (record == nullptr) {
      LogError("ファイルの情報を格納するメモリの確保に失敗しました");
      return 0;
    }
    slot = TakeFreeHandleSlot(layer);
    // Reserves the slot before the lock is let go; the caller learns the handle only at the end.
    layer.handles[slot].store(record, std::memory_order_release);
    ++layer.handleCount;
    archiveSlot = FindServingArchive(layer, absolute, inner);
    if (archiveSlot >= 0) reader = layer.archives[archiveSlot].reader.get();
  }
  // Decoding runs outside the lock: the slot is taken and the archive's use count keeps it
  // open, and lookups never move a reader's current folder.
  bool opened = false;
  if (reader != nullptr) {
    opened = record->stream.ArchiveStreamOpen(*reader, inner, async) == 0;
    record->inArchive = opened;
    record->archiveSlot = archiveSlot;
    if (!opened) {
      std::lock_guard lock(layer.mutex);
      // Gives back the use taken by FindServingArchive; a successful open keeps it until the
      // handle is closed.
      ReleaseArchive(layer, archiveSlot);
    }
  }
  if (!opened) {
    record->looseHandle = GetPlainKitFileSource().Open(absolute.c_str());
    opened = record->looseHandle != 0;
  }
  if (!opened) {
    std::lock_guard lock(layer.mutex);
    FreeHandleSlot(layer, slot);
    delete record;
    return 0;
  }
  // The tag marks the number as one of this layer's handles; FindRecordOf takes it off again.
  return static_cast<uint32_t>(slot) | kArchiveHandleTag;
}

// The first test, made without the lock, turns away handles that are not valid. The record is then
// loaded again under the lock, so of two closes of one handle only one gets it and the other
// returns -1.
int ArchiveFolderClose(uint32_t handle) {
  if (FindRecordOf(handle) == nullptr) return -1;
  ArchiveFolderLayer& layer = Layer();
  std::lock_guard lock(layer.mutex);
  const int slot = static_cast<int>(handle & ~kArchiveHandleTag);
  HandleRecord* record = layer.handles[slot].load(std::memory_order_relaxed);
  if (record == nullptr) return -1;
  // Empties the slot before the record is deleted, so later lookups find nothing there.
  FreeHandleSlot(layer, slot);
  CloseRecord(layer, record);
  return 0;
}

// Returns whole items, like fread. With items of 4 bytes, 10 asked for and 18 bytes left, it reads
// 18 bytes and returns 4; the position has still moved by 18.
uint64_t ArchiveFolderRead(void* buffer, uint64_t itemSize, uint64_t itemCount, uint32_t handle) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr || buffer == nullptr || itemSize == 0) return 0;
  // Caps the product so that it fits in the signed size the plain source takes.
  const uint64_t most = static_cast<uint64_t>(INT64_MAX) / itemSize;
  const uint64_t bytes = std::min(itemCount, most) * itemSize;
  uint64_t got;
  if (record->inArchive) {
    got = record->stream.ArchiveStreamRead(buffer, bytes);
  } else {
    const int64_t read =
        GetPlainKitFileSource().Read(record->looseHandle, buffer, static_cast<int64_t>(bytes));
    got = read > 0 ? static_cast<uint64_t>(read) : 0;
    // As in the archive stream, the end shows only after a read that delivers nothing; asking for
    // 0 bytes does not count.
    record->looseAtEnd = got == 0 && bytes > 0;
  }
  return got / itemSize;
}

// Loose files go through the same ArchiveSeekPosition as archive streams, so both clamp to the
// file's range in the same way.
int ArchiveFolderSeek(uint32_t handle, int64_t offset, int origin) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr) return -1;
  if (record->inArchive) return record->stream.ArchiveStreamSeek(offset, origin);
  KitFileSource& plain = GetPlainKitFileSource();
  const int64_t size = plain.Size(record->looseHandle);
  // A failed tell counts as position 0.
  const int64_t current = std::max<int64_t>(plain.Tell(record->looseHandle), 0);
  uint64_t position;
  if (!ArchiveSeekPosition(static_cast<uint64_t>(current), static_cast<uint64_t>(size), offset,
                           origin, position)) {
    return -1;
  }
  record->looseAtEnd = false;
  return plain.Seek(record->looseHandle, static_cast<int64_t>(position)) ? 0 : -1;
}

int64_t ArchiveFolderTell(uint32_t handle) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr) return -1;
  if (record->inArchive) return static_cast<int64_t>(record->stream.ArchiveStreamTell());
  return GetPlainKitFileSource().Tell(record->looseHandle);
}

// 1 after a read that found nothing left, 0 before that or after a seek, -1 for a handle that is
// not open.
int ArchiveFolderAtEnd(uint32_t handle) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr) return -1;
  return (record->inArchive ? record->stream.ArchiveStreamAtEnd() : record->looseAtEnd) ? 1 : 0;
}

int ArchiveFolderIdle(uint32_t handle) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr) return -1;
  // Loose reads are done when the call returns, so such a file is always idle.
  return record->inArchive ? record->stream.ArchiveStreamIdle() : 1;
}

int ArchiveFolderInArchive(uint32_t handle) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr) return -1;
  return record->inArchive ? 1 : 0;
}

int64_t ArchiveFolderSize(uint32_t handle) {
  HandleRecord* record = FindRecordOf(handle);
  if (record == nullptr) return -1;
  if (record->inArchive) return static_cast<int64_t>(record->stream.Size());
  return GetPlainKitFileSource().Size(record->looseHandle);
}

// Gives a file's size without opening it: from the archive's directory when the file is there,
// else from the disk.
int64_t ArchiveFolderSizeOf(const char* path) {
  std::string absolute;
  if (!MakeAbsolutePath(path, absolute)) return -1;
  ArchiveFolderLayer& layer = Layer();
  {
    std::lock_guard lock(layer.mutex);
    std::string inner;
    const int slot = FindServingArchive(layer, absolute, inner);
    if (slot >= 0) {
      ArchiveFileEntry entry;
      ArchiveDirectoryEntry folder;
      const bool found = layer.archives[slot].reader->FindArchiveFile(inner, entry, folder);
      // The use lasts only for the lookup, but the archive stays open for an open that may follow.
      ReleaseArchive(layer, slot);
      if (found) return static_cast<int64_t>(entry.size);
    }
  }
  return GetPlainKitFileSource().SizeOf(absolute.c_str());
}

ArchiveFindDate ArchiveFileTimeToLocalDate(uint64_t fileTime) {
  // 0 stands for no time recorded and gives an empty date.
  if (fileTime == 0) return {};
  // File times count 100 ns units from 1601; Unix time starts 11,644,473,600 s later.
  const int64_t seconds = static_cast<int64_t>(fileTime / 10000000) - 11644473600LL;
  return DateOfUnixTime(static_cast<time_t>(seconds));
}

// Starts a search; the last component of `pattern` is the name pattern. When an archive serves the
// folder, only the archive is searched: no match there returns -1 without a look at the disk,
// unlike opening a file. A handle that is returned must be closed with ArchiveFolderFindClose.
int ArchiveFolderFindFirst(const char* pattern, ArchiveFolderFindData& data) {
  std::string absolute;
  if (!MakeAbsolutePath(pattern, absolute)) return -1;
  auto record = std::make_unique<FindRecord>();
  ArchiveFolderLayer& layer = Layer();
  std::lock_guard lock(layer.mutex);
  std::string inner;
  const int slot = FindServingArchive(layer, absolute, inner);
  if (slot >= 0) {
    ArchiveFindData found;
    // The find keeps its use of the archive until it is closed.
    if (layer.archives[slot].reader->ArchiveFindFirst(inner, record->state, found) != 0) {
      ReleaseArchive(layer, slot);
      return -1;
    }
    record->inArchive = true;
    record->archiveSlot = slot;
    data = ToFolderFindData(found);
  } else {
    const size_t split = absolute.rfind('/');
    record->loose =
        ListLooseFolder(split == 0 ? "/" : absolute.substr(0, split), absolute.substr(split + 1));
    if (record->loose.empty()) return -1;
    data = record->loose[0];
    // Entry 0 has just been handed out.
    record->nextLoose = 1;
  }
  const int handle = layer.nextFind;
  // Wraps from INT32_MAX to 1, so a handle is always positive and cannot be taken for the -1 of a
  // failure.
  layer.nextFind = layer.nextFind == INT32_MAX ? 1 : layer.nextFind + 1;
  layer.finds[handle] = std::move(record);
  return handle;
}

// Returns -1 for an unknown handle and when no entry is left, in both cases without touching
// `data`. The search stays open after the last entry.
int ArchiveFolderFindNext(int findHandle, ArchiveFolderFindData& data) {
  ArchiveFolderLayer& layer = Layer();
  std::lock_guard lock(layer.mutex);
  auto it = layer.finds.find(findHandle);
  if (it == layer.finds.end()) return -1;
  FindRecord& record = *it->second;
  if (record.inArchive) {
    ArchiveFindData found;
    if (layer.archives[record.archiveSlot].reader->ArchiveFindNext(record.state, found) != 0) {
      return -1;
    }
    data = ToFolderFindData(found);
    return 0;
  }
  if (record.nextLoose >= record.loose.size()) return -1;
  data = record.loose[record.nextLoose++];
  return 0;
}

// Gives back the search's use of its archive; until then the archive cannot be closed as idle.
int ArchiveFolderFindClose(int findHandle) {
  ArchiveFolderLayer& layer = Layer();
  std::lock_guard lock(layer.mutex);
  auto it = layer.finds.find(findHandle);
  if (it == layer.finds.end()) return -1;
  if (it->second->inArchive) ReleaseArchive(layer, it->second->archiveSlot);
  layer.finds.erase(it);
  return 0;
}
