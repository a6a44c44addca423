// The lines of each script file that have been shown, over every play, and their file
// "kuv.kuvread3": one raw LZ4 block of the cereal binary archive of the table (container sizes
// as u64, lines as i32, little-endian), at most 5 MiB expanded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/generation_stamped.h"
#include "script/interpreter/script_text.h"

// Script file name (as the file table holds it) -> lines read within that file. Adding a mark
// keeps the table's generation; everything that may take a mark away (assignment, clear, a
// file's set handed out for writing, being moved from) gives it a new one, so that whoever
// remembers a line as marked can tell when that may no longer hold.
class ReadMarks
    : public GenerationStamped<
          std::unordered_map<std::string, std::unordered_set<int32_t>>> {
 public:
  using Lines = std::unordered_set<int32_t>;
  using Map = std::unordered_map<std::string, Lines>;

  ReadMarks() = default;
  ReadMarks(std::initializer_list<Map::value_type> entries) : GenerationStamped(Map(entries)) {}
  explicit ReadMarks(Map entries) : GenerationStamped(std::move(entries)) {}

  // Adds the mark; true when the line had none before.
  bool Mark(const std::string& file, int32_t line) { return entries_[file].insert(line).second; }
  bool Has(const std::string& file, int32_t line) const;
  // The file's set for changing, made when missing.
  Lines& operator[](const std::string& file);
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Map& Entries() const { return entries_; }
  bool operator==(const ReadMarks& other) const { return entries_ == other.entries_; }
};

// The lines the host marked last, so that the statements of one line, or of a loop a few lines
// long, find their line marked without looking it up and hashing its file name again. An entry
// answers only while the table keeps the generation it was remembered under and the script text
// is the one it was remembered in: a table replaced, cleared or loaded, or a script text
// replaced, sends the position through the full lookup again.
class RecentReadLines {
 public:
  // True when the position lies on a remembered line that is still marked in `marks`.
  bool Holds(const ScriptText& script, const ReadMarks& marks, int32_t position);
  // Remembers the line-table entry `line`, just marked in `marks`, when it holds the position
  // and lies in a file of the script.
  void Remember(const ScriptText& script, const ReadMarks& marks, int32_t position,
                int32_t line);

 private:
  struct Entry {
    uint64_t generation = 0;    // no table has generation 0
    uint64_t textRevision = 0;  // nor a text revision 0
    ScriptLine bounds;
  };

  static constexpr size_t kEntries = 4;
  std::array<Entry, kEntries> entries_{};
  size_t next_ = 0;     // the entry the next line replaces
  size_t lastHit_ = 0;  // the entry that held the last position found
};

inline constexpr std::size_t kReadMarksLz4Bound = 5 * 1024 * 1024;
inline constexpr char kReadMarksFileName[] = "kuv.kuvread3";

// The archive bytes of the table.
std::string SerializeReadMarks(const ReadMarks& marks);
// Reads archive bytes; every count and length is checked against the bytes left, and bytes
// after the table are refused. False (logged, `what` names the source) leaves `marks` as it was.
bool ParseReadMarks(const char* data, std::size_t size, ReadMarks& marks, const char* what);
// The file's bytes. False (logged) when the archive is larger than a reader expands.
bool EncodeReadMarksFile(const ReadMarks& marks, std::vector<uint8_t>& out);
// False (logged) when the block does not expand within 5 MiB or holds no whole table; `marks`
// is then as it was.
bool DecodeReadMarksFile(const uint8_t* data, std::size_t size, ReadMarks& marks,
                         const char* what);
