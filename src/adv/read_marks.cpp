/*
 * Keeps the table of read lines and turns it into file bytes and back. Saving lets cereal write
 * the table into a string and compresses that as one LZ4 block; loading expands the block and
 * walks the archive by hand, so that each count is measured against the bytes left before memory
 * is reserved for it. The hand-written reader must therefore follow cereal's layout field by
 * field. Parsing fills a map of its own and replaces the caller's table as the last step.
 */
#include "adv/read_marks.h"

#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/unordered_map.hpp>
#include <cereal/types/unordered_set.hpp>

#include <cstring>
#include <sstream>
#include <utility>

#include "base/log.h"
#include "settings/lz4_block.h"

namespace {

// A bounded reader of the archive's little-endian fields.
class ArchiveCursor {
 public:
  ArchiveCursor(const char* data, std::size_t size) : data_(data), left_(size) {}

  bool ReadSize(uint64_t& value) { return ReadRaw(&value, sizeof value); }
  bool ReadLine(int32_t& value) { return ReadRaw(&value, sizeof value); }
  bool ReadText(std::string& text, uint64_t length) {
    // The 64-bit length is compared before it is narrowed to size_t, so a huge value cannot wrap
    // into a small one that passes.
    if (length > left_) return false;
    text.assign(data_, static_cast<std::size_t>(length));
    Skip(static_cast<std::size_t>(length));
    return true;
  }
  std::size_t Left() const { return left_; }

 private:
  // The bytes are copied as they stand, so the values come out right on a little-endian machine.
  // memcpy also copes with fields left unaligned by a name of odd length. A failed read moves
  // nothing.
  bool ReadRaw(void* out, std::size_t bytes) {
    if (bytes > left_) return false;
    std::memcpy(out, data_, bytes);
    Skip(bytes);
    return true;
  }
  void Skip(std::size_t bytes) {
    data_ += bytes;
    left_ -= bytes;
  }

  const char* data_;
  std::size_t left_;
};

// The fewest bytes an entry takes: its name length and its line count.
constexpr uint64_t kEntryHeaderBytes = 2 * sizeof(uint64_t);

}  // namespace

bool ReadMarks::Has(const std::string& file, int32_t line) const {
  // A find instead of operator[], so that asking neither adds an empty entry nor changes the
  // generation.
  const auto found = entries_.find(file);
  return found != entries_.end() && found->second.count(line) != 0;
}

ReadMarks::Lines& ReadMarks::operator[](const std::string& file) {
  // Renewed at the moment the set is handed out; a mark erased later through a kept reference does
  // not renew it again.
  Renew();
  return entries_[file];
}

void ReadMarks::clear() {
  entries_.clear();
  Renew();
}

std::string SerializeReadMarks(const ReadMarks& marks) {
  std::ostringstream stream(std::ios::binary);
  {
    // The inner block destroys the archive before the string is taken, since cereal promises
    // complete output only after that.
    cereal::BinaryOutputArchive archive(stream);
    archive(marks.Entries());
  }
  return stream.str();
}

bool ParseReadMarks(const char* data, std::size_t size, ReadMarks& marks, const char* what) {
  ArchiveCursor cursor(data, size);
  uint64_t entries = 0;
  // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 40
  // bytes left, 40 / 16 allows 2 entries, and a count of 3 is refused before anything is reserved.
  if (!cursor.ReadSize(entries) || entries > cursor.Left() / kEntryHeaderBytes) {
    LogError("%s: the read marks hold no whole entry count", what);
    return false;
  }
  ReadMarks::Map read;
  read.reserve(static_cast<std::size_t>(entries));
  for (uint64_t entry = 0; entry < entries; ++entry) {
    uint64_t nameLength = 0;
    std::string name;
    uint64_t lineCount = 0;
    // The reads must run in this order, and the line count is checked against what is left after
    // it: 10 bytes allow 2 lines of 4 bytes.
    if (!cursor.ReadSize(nameLength) || !cursor.ReadText(name, nameLength) ||
        !cursor.ReadSize(lineCount) || lineCount > cursor.Left() / sizeof(int32_t)) {
      LogError("%s: read-marks entry %llu is cut off", what,
               static_cast<unsigned long long>(entry));
      return false;
    }
    // A name given twice (not written by the engine) keeps the lines of both.
    std::unordered_set<int32_t>& lines = read[name];
    lines.reserve(lines.size() + static_cast<std::size_t>(lineCount));
    for (uint64_t i = 0; i < lineCount; ++i) {
      int32_t line = 0;
      // Cannot fail here, because the count check above has already found the bytes for every
      // line.
      cursor.ReadLine(line);
      lines.insert(line);
    }
  }
  if (cursor.Left() != 0) {
    LogError("%s: %zu bytes follow the read marks", what, cursor.Left());
    return false;
  }
  marks = ReadMarks(std::move(read));
  return true;
}

bool EncodeReadMarksFile(const ReadMarks& marks, std::vector<uint8_t>& out) {
  return CompressLz4Block(SerializeReadMarks(marks), kReadMarksLz4Bound, kReadMarksFileName, out);
}

bool DecodeReadMarksFile(const uint8_t* data, std::size_t size, ReadMarks& marks,
                         const char* what) {
  std::string expanded;
  if (!ExpandLz4Block(data, size, kReadMarksLz4Bound, what, expanded)) {
    LogError("セーブデータの展開に失敗しました");
    return false;
  }
  return ParseReadMarks(expanded.data(), expanded.size(), marks, what);
}
