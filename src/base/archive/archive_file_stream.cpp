// ArchiveFileStream: one file inside an open archive, decoded whole or read in place.
#include <algorithm>
#include <cstring>

#include "base/archive/archive_key.h"
#include "base/archive/archive_reader.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

using ull = unsigned long long;

// Plain reads go to the file in pieces no larger than this.
constexpr uint64_t kReadPieceMax = uint64_t{1} << 30;

}  // namespace

// Looks the file up, makes its key when the archive is scrambled, then either decodes the whole
// file into `decoded_` or opens a handle to read it in place. `reader_` is set only once
// everything has succeeded, so after a failure reads give 0. The stream keeps a pointer to
// `reader`, which must stay open until the stream is closed.
int ArchiveFileStream::ArchiveStreamOpen(const ArchiveReader& reader, std::string_view path,
                                         bool /*async*/) {
  ArchiveStreamClose();
  if (!reader.IsOpen()) return -1;
  ArchiveFileEntry entry;
  ArchiveDirectoryEntry folder;
  if (!reader.FindArchiveFile(path, entry, folder)) return -1;

  const bool scrambled = !reader.NoScramble();
  ArchiveKey key{};
  if (scrambled) {
    std::string keyString;
    if (!MakeFileKeyString(reader.CodePage(), reader.KeyString(), entry, folder, reader.Tables(),
                           keyString)) {
      return -1;
    }
    key = MakeArchiveKey(keyString);
  }

  const ArchiveHeader& head = reader.Header();
  const uint64_t start = head.dataAreaOffset + entry.dataOffset;
  // kArchiveAbsent in a size field means that coding was not used; either coding alone is enough
  // to need a full decode.
  const bool coded = entry.lzSize != kArchiveAbsent || entry.huffmanSize != kArchiveAbsent;
  KitFileSource& plain = GetPlainKitFileSource();
  const bool fromFile = reader.GetArchiveImage() == nullptr;
  if (coded) {
    // The reader checked every stored range when it opened; this guards a reader whose
    // archive was opened some other way.
    const uint64_t length = ArchiveStoredLength(entry, head.huffmanKb);
    // Comparing with what is left after `start` avoids a sum that could wrap: in an archive of
    // 1000 bytes, a start of 900 allows a length of at most 100.
    if (length == kArchiveAbsent || start > reader.ArchiveSize() ||
        length > reader.ArchiveSize() - start) {
      LogError("Archive file \"%.*s\" has stored bytes past the end of the archive",
               static_cast<int>(path.size()), path.data());
      return -1;
    }
    std::vector<uint8_t> stored(length);
    int64_t handle = 0;
    if (fromFile) {
      handle = plain.Open(reader.DiskPath().c_str());
      if (handle == 0) {
        LogError("Archive %s cannot be opened again for reading", reader.DiskPath().c_str());
        return -1;
      }
    }
    const uint64_t got = reader.ReadArchiveBytes(handle, start, stored.data(), length);
    // Coded data is in memory from here on, so this handle is not kept.
    if (handle != 0) plain.Close(handle);
    if (got != length) {
      LogError("Archive file \"%.*s\": read %llu of %llu stored bytes",
               static_cast<int>(path.size()), path.data(), static_cast<ull>(got),
               static_cast<ull>(length));
      return -1;
    }
    if (!ArchiveReadFileData(stored.data(), length, entry, head.huffmanKb,
                             scrambled ? &key : nullptr, decoded_)) {
      FreeBuffer(decoded_);
      return -1;
    }
  } else if (fromFile && entry.size > 0) {
    // Each stream has its own handle, so streams never move each other's file position.
    readHandle_ = plain.Open(reader.DiskPath().c_str());
    if (readHandle_ == 0) {
      LogError("Archive %s cannot be opened again for reading", reader.DiskPath().c_str());
      return -1;
    }
  }
  reader_ = &reader;
  entry_ = entry;
  key_ = key;
  scrambled_ = scrambled;
  coded_ = coded;
  position_ = 0;
  // Marks the file offset as unknown, so the first plain read seeks.
  handlePosition_ = kArchiveAbsent;
  atEnd_ = false;
  return 0;
}

// Reads at most what is left of the file and returns the bytes delivered. The end mark is set by a
// read that starts at the end, not by the one that reaches it: with 10 bytes, a read of 10 returns
// 10, and only the next one returns 0 and sets the mark.
uint64_t ArchiveFileStream::ArchiveStreamRead(void* buffer, uint64_t count) {
  if (reader_ == nullptr || atEnd_) return 0;
  if (position_ >= entry_.size) {
    atEnd_ = true;
    return 0;
  }
  if (buffer == nullptr) return 0;
  uint64_t n = std::min(count, entry_.size - position_);
  if (n == 0) return 0;
  if (coded_) {
    std::memcpy(buffer, decoded_.data() + position_, n);
  } else {
    const uint64_t at = reader_->Header().dataAreaOffset + entry_.dataOffset + position_;
    // No handle here means the archive is held as an image in memory.
    if (readHandle_ == 0) {
      n = reader_->ReadArchiveBytes(0, at, buffer, n);
    } else {
      KitFileSource& plain = GetPlainKitFileSource();
      // Seeking drops the file's read buffer, so sequential reads skip it.
      if (handlePosition_ != at) {
        if (!plain.Seek(readHandle_, static_cast<int64_t>(at))) return 0;
        handlePosition_ = at;
      }
      auto* bytes = static_cast<uint8_t*>(buffer);
      uint64_t done = 0;
      while (done < n) {
        const uint64_t want = std::min(n - done, kReadPieceMax);
        const int64_t got = plain.Read(readHandle_, bytes + done, static_cast<int64_t>(want));
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
      }
      // Advances by what was really read, so after a short read the offset still matches the
      // handle.
      handlePosition_ += done;
      n = done;
    }
    if (scrambled_) {
      // The key's phase follows from the file's size and the position, so a piece read after a
      // seek comes out the same as in a sequential read. It must run before `position_` moves on.
      ApplyArchiveKey(static_cast<uint8_t*>(buffer), n, entry_.size + position_, key_);
    }
  }
  position_ += n;
  atEnd_ = false;
  return n;
}

// Works out a seek target and clamps it to 0..size; an unknown origin returns false and leaves
// `position` alone. With size 100 and current 30, an offset of -50 from origin 1 gives 0, +20
// gives 50 and +90 gives 100.
bool ArchiveSeekPosition(uint64_t current, uint64_t size, int64_t offset, int origin,
                         uint64_t& position) {
  uint64_t base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = current;
      break;
    case 2:
      base = size;
      break;
    default:
      return false;
  }
  if (offset < 0) {
    // Adding 1 before negating keeps INT64_MIN from overflowing.
    const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
    position = back > base ? 0 : base - back;
  } else {
    const uint64_t ahead = static_cast<uint64_t>(offset);
    position = ahead > size - std::min(base, size) ? size : base + ahead;
  }
  return true;
}

int ArchiveFileStream::ArchiveStreamSeek(int64_t offset, int origin) {
  if (reader_ == nullptr) return -1;
  if (!ArchiveSeekPosition(position_, entry_.size, offset, origin, position_)) return -1;
  // A seek takes back the end mark even when the position stays at the end.
  atEnd_ = false;
  return 0;
}

// Also the first step of every open, so it has to work on a stream that holds nothing.
void ArchiveFileStream::ArchiveStreamClose() {
  if (readHandle_ != 0) GetPlainKitFileSource().Close(readHandle_);
  readHandle_ = 0;
  reader_ = nullptr;
  entry_ = ArchiveFileEntry{};
  FreeBuffer(decoded_);
  position_ = 0;
  handlePosition_ = kArchiveAbsent;
  atEnd_ = false;
  coded_ = false;
  scrambled_ = false;
}
