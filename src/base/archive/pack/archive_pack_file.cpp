// Packing one file: choosing its coding, and writing its stored bytes and entry.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/archive/archive_key.h"
#include "base/archive/archive_lz.h"
#include "base/archive/archive_names.h"
#include "base/archive/pack/archive_packer.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

using ull = unsigned long long;

// Files this large or larger are not LZ-tried unless their kind always gets LZ.
constexpr uint64_t kLzTrySizeLimit = 10485760;
// A tried LZ stream is kept when it is at most this share of the file.
constexpr double kLzKeepRatio = 0.9;
// Reads from the C library are made in pieces of at most this many bytes.
constexpr size_t kReadPieceMax = 2147483647;
constexpr uint64_t kHuffmanHalf = uint64_t{kArchiveHuffmanKbDefault} * 1024;

bool HasExtension(std::string_view name, std::string_view extension) {
  // Names of four bytes or fewer have no extension; there is no test for a dot.
  if (name.size() <= 4 || name.size() < extension.size()) return false;
  return IsSameTextNoCase(name.substr(name.size() - extension.size()), extension) == 0;
}

bool HasAnyExtension(std::string_view name, std::initializer_list<std::string_view> list) {
  for (std::string_view extension : list) {
    if (HasExtension(name, extension)) return true;
  }
  return false;
}

class CInputFile {
 public:
  explicit CInputFile(const std::string& path) : path_(path) {
    file_ = KitOpenRegularFile(path.c_str());
  }
  ~CInputFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // The file's length as it is now, or -1.
  int64_t Size() {
    if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file_);
    if (end < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return -1;
    return end;
  }

  bool Seek(uint64_t offset) {
    return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 || Fail();
  }

  // Reads exactly `size` bytes; a file that shrank meanwhile is a failure.
  bool Read(uint8_t* dest, uint64_t size) {
    while (size > 0) {
      const size_t piece = size < kReadPieceMax ? static_cast<size_t>(size) : kReadPieceMax;
      if (std::fread(dest, 1, piece, file_) != piece) return Fail();
      dest += piece;
      size -= piece;
    }
    return true;
  }

 private:
  bool Fail() {
    LogError("cannot read %s", path_.c_str());
    return false;
  }

  std::string path_;
  std::FILE* file_ = nullptr;
};

// Streams `length` bytes of `in` from where it stands to the output through the plain-file
// buffer, scrambled from key position `position`.
bool CopyScrambled(CInputFile& in, uint64_t length, uint64_t position, const ArchiveKey& key,
                   PackState& state) {
  uint8_t* buffer = state.plainBuffer.data();
  while (length > 0) {
    const uint64_t piece = std::min<uint64_t>(length, state.plainBuffer.size());
    if (!in.Read(buffer, piece) ||
        !state.output.WriteScrambled(buffer, static_cast<size_t>(piece), position, key)) {
      return false;
    }
    position += piece;
    length -= piece;
  }
  return true;
}

// Zero padding up to a multiple of 4, scrambled as part of the file; returns the padded total.
bool WritePadding(uint64_t storedLength, uint64_t size, const ArchiveKey& key, PackState& state,
                  uint64_t& paddedLength) {
  uint8_t zeros[4] = {};
  const uint64_t pad = (4 - storedLength % 4) % 4;
  paddedLength = storedLength + pad;
  return state.output.WriteScrambled(zeros, static_cast<size_t>(pad), size + storedLength, key);
}

// LZ-tried files are coded in memory; the LZ stage may print its own progress.
bool WriteCodedInMemory(CInputFile& in, const PackCoding& coding, const ArchiveKey& key,
                        ArchiveFileEntry& entry, PackState& state, uint64_t& storedLength) {
  const uint64_t size = entry.size;
  std::vector<uint8_t> data(size);
  if (!in.Read(data.data(), size)) return false;
  std::vector<uint8_t> lz;
  if (coding.lz != ArchiveLzUse::kNever) {
    lz.resize(ArchiveLzEncodeBound(size));
    PackProgress& progress = state.progress;
    if (progress.enabled) ShowPackProgress(progress, true);
    const uint32_t length =
        ArchiveLzEncode(data.data(), static_cast<uint32_t>(size), lz.data(), progress.enabled);
    if (progress.enabled) progress.lineLength += 10;  // " 圧縮 100%" on the same line
    const bool keep = length != 0 && (coding.lz == ArchiveLzUse::kAlways ||
                                      static_cast<double>(length) / size <= kLzKeepRatio);
    lz.resize(keep ? length : 0);
    if (keep) entry.lzSize = length;
  }
  const bool lzCoded = entry.lzSize != kArchiveAbsent;
  std::vector<uint8_t> stored;
  if (coding.huffman) {
    ArchiveFileEntry coded{};
    const std::vector<uint8_t>& source = lzCoded ? lz : data;
    if (!ArchiveEncodeFileData(source.data(), source.size(), ArchiveLzUse::kNever, true,
                               kArchiveHuffmanKbDefault, coded, stored)) {
      return false;
    }
    entry.huffmanSize = coded.huffmanSize;
  } else {
    stored = lzCoded ? std::move(lz) : std::move(data);
  }
  ArchiveSealFileData(stored, size, &key);
  storedLength = stored.size();
  return state.output.Write(stored.data(), stored.size());
}

// Huffman without LZ needs only the head and tail in memory; the middle is streamed.
bool WriteHuffmanStreamed(CInputFile& in, const ArchiveKey& key, ArchiveFileEntry& entry,
                          PackState& state, uint64_t& storedLength) {
  const uint64_t size = entry.size;
  const bool partial = IsArchiveHuffmanPartial(size, kArchiveHuffmanKbDefault);
  const uint64_t codedLength = partial ? 2 * kHuffmanHalf : size;
  std::vector<uint8_t> coded(codedLength);
  if (!partial) {
    if (!in.Read(coded.data(), size)) return false;
  } else if (!in.Read(coded.data(), kHuffmanHalf) || !in.Seek(size - kHuffmanHalf) ||
             !in.Read(coded.data() + kHuffmanHalf, kHuffmanHalf)) {
    return false;
  }
  // The head and tail joined are short enough to be coded whole.
  ArchiveFileEntry codedEntry{};
  std::vector<uint8_t> stream;
  if (!ArchiveEncodeFileData(coded.data(), codedLength, ArchiveLzUse::kNever, true,
                             kArchiveHuffmanKbDefault, codedEntry, stream)) {
    return false;
  }
  entry.huffmanSize = codedEntry.huffmanSize;
  const uint64_t middle = size - codedLength;
  if (!state.output.WriteScrambled(stream.data(), stream.size(), size, key) ||
      (middle > 0 &&
       (!in.Seek(kHuffmanHalf) || !CopyScrambled(in, middle, size + stream.size(), key, state)))) {
    return false;
  }
  return WritePadding(stream.size() + middle, size, key, state, storedLength);
}

bool WritePlainStreamed(CInputFile& in, const ArchiveKey& key, const ArchiveFileEntry& entry,
                        PackState& state, uint64_t& storedLength) {
  return CopyScrambled(in, entry.size, entry.size, key, state) &&
         WritePadding(entry.size, entry.size, key, state, storedLength);
}

void NoteProgress(const PackEntryInfo& info, PackState& state) {
  PackProgress& progress = state.progress;
  if (!progress.enabled) return;
  CodePageStringCopyBounded(progress.currentName, sizeof progress.currentName, info.name.c_str(),
                            kPackCodePage);
  ++progress.doneFiles;
  ShowPackProgress(progress, false);
}

}  // namespace

PackCoding ChoosePackCoding(std::string_view name, uint64_t size) {
  const ArchiveLzUse tryLz =
      size < kLzTrySizeLimit ? ArchiveLzUse::kWhenSmaller : ArchiveLzUse::kNever;
  if (HasAnyExtension(name, {"wav", "tga", "bmp"})) return {ArchiveLzUse::kAlways, true};
  if (HasAnyExtension(name,
                      {"jpg", "png", "mpg", "mp3", "mp4", "ogg", "ogv", "ops", "wmv", "jpeg"})) {
    return {ArchiveLzUse::kNever, true};
  }
  if (HasAnyExtension(name, {"m4a", "tif"})) return {tryLz, true};
  return {tryLz, false};
}

int PackFileEntry(const std::string& path, const PackEntryInfo& info, uint64_t entryOffset,
                  PackState& state) {
  NoteProgress(info, state);
  uint64_t nameOffset;
  if (!state.names.Append(MakeArchiveNameRecord(kPackCodePage, info.name), nameOffset)) return -1;
  std::vector<std::string_view> keyNames;
  const std::string folded = FoldArchiveName(info.name, kPackCodePage);
  keyNames.push_back(folded);
  for (auto it = state.foldedFolders.rbegin(); it != state.foldedFolders.rend(); ++it) {
    keyNames.push_back(*it);
  }
  const ArchiveKey key =
      MakeArchiveKey(MakeFileKeyString(kPackCodePage, state.keyString, keyNames));

  ArchiveFileEntry entry{nameOffset,          info.attributes,    info.creationTime,
                         info.lastAccessTime, info.lastWriteTime, state.dataSize,
                         info.size,           kArchiveAbsent,     kArchiveAbsent};
  uint64_t storedLength = 0;
  if (info.size != 0) {
    CInputFile in(path);
    const int64_t size = in.IsOpen() ? in.Size() : -1;
    if (size < 0) {
      LogError("cannot open %s", path.c_str());
      return -1;
    }
    entry.size = static_cast<uint64_t>(size);
    PackCoding coding = ChoosePackCoding(info.name, entry.size);
    // LZ stream lengths are 32-bit; larger files keep their bytes as they are.
    if (entry.size > 0xFFFFFFFFu) coding.lz = ArchiveLzUse::kNever;
    bool written;
    if (entry.size == 0) {
      written = true;
    } else if (coding.lz != ArchiveLzUse::kNever) {
      written = WriteCodedInMemory(in, coding, key, entry, state, storedLength);
    } else if (coding.huffman) {
      written = WriteHuffmanStreamed(in, key, entry, state, storedLength);
    } else {
      written = WritePlainStreamed(in, key, entry, state, storedLength);
    }
    if (!written) return -1;
  }
  state.dataSize += storedLength;
  std::memcpy(state.files.bytes.data() + entryOffset, &entry, sizeof entry);
  return 0;
}
