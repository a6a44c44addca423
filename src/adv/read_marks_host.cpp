// The host's read marks: recorded as lines are shown, saved with every game save and when the
// host goes, read back once at start-up.
#include <lz4.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "adv/adv_script.h"
#include "base/files/file_access.h"
#include "base/log.h"
#include "kit/file.h"
#include "script/interpreter/script_lines.h"
#include "settings/damaged_player_file.h"

bool RecentReadLines::Holds(const ScriptText& script, const ReadMarks& marks,
                            int32_t position) const {
  for (const Entry& entry : entries_) {
    if (position < entry.bounds.start || position > entry.bounds.end ||
        entry.generation != marks.Generation()) {
      continue;
    }
    if (StillPlaces(script, entry)) return true;
  }
  return false;
}

namespace {

// Eight bytes at a time: a library compare of a short name costs more than the names' bytes.
bool SameName(const std::string& a, const std::string& b) {
  const size_t size = a.size();
  if (b.size() != size) return false;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// The lookups give the entry's file and line again: the line-table entry is unchanged, and the
// file range is the first whose last reaches the line (the one before it ends earlier).
bool RecentReadLines::StillPlaces(const ScriptText& script, const Entry& entry) {
  const auto line = static_cast<size_t>(entry.line);
  if (line >= script.lines.size() || script.lines[line].start != entry.bounds.start ||
      script.lines[line].end != entry.bounds.end || entry.file >= script.files.size()) {
    return false;
  }
  const ScriptFileRange& range = script.files[entry.file];
  if (range.first != entry.range.first || range.last != entry.range.last) return false;
  if (entry.file > 0 && script.files[entry.file - 1].last >= entry.line) return false;
  return SameName(range.fileName, entry.range.fileName);
}

void RecentReadLines::Remember(const ScriptText& script, const ReadMarks& marks,
                               int32_t position, int32_t line) {
  if (line < 1 || static_cast<size_t>(line) >= script.lines.size()) return;
  const ScriptLine& bounds = script.lines[static_cast<size_t>(line)];
  const size_t file = FileOfLine(script, line);
  if (position < bounds.start || position > bounds.end || file == script.files.size()) return;
  Entry& entry = entries_[next_];
  next_ = (next_ + 1) % kEntries;
  entry.generation = marks.Generation();
  entry.line = line;
  entry.bounds = bounds;
  entry.file = file;
  entry.range = script.files[file];
}

void CAdvScript::MarkLineRead(int32_t position) {
  if (recentReadLines.Holds(scriptText, readMarks, position)) {
    lineWasRead = 1;
    return;
  }
  const int32_t line = LineOfPosition(position);
  const ScriptLocation location = GetFileAndLine(line);
  lineWasRead = readMarks.Mark(location.file, location.line) ? 0 : 1;
  recentReadLines.Remember(scriptText, readMarks, position, line);
}

bool CAdvScript::SaveReadMarks(const std::string& path) {
  if (readMarksSaveBlocked) {
    LogError("%s: not saved, so that the unreadable file there is kept", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!EncodeReadMarksFile(readMarks, bytes)) {
    LogError("セーブデータの圧縮に失敗しました");
    return false;
  }
  // Written beside the old file and renamed over it: a failed write leaves the old one whole.
  return !WriteWholeFile(path, bytes.data(), bytes.size());
}

bool CAdvScript::LoadReadMarks(const std::string& path) {
  const std::string diskPath = ResolveDiskPath(path.c_str());
  std::error_code error;
  if (!std::filesystem::exists(diskPath, error)) return false;
  // A block that expands within the bound is never longer than this.
  const auto largest = static_cast<std::uintmax_t>(LZ4_compressBound(kReadMarksLz4Bound));
  const std::uintmax_t size = std::filesystem::file_size(diskPath, error);
  CFile file;
  bool read = false;
  if (error || size > largest) {
    LogError("%s: not a read-marks file", path.c_str());
  } else if (file.ReadDirect(path)) {
    LogError("%s: cannot be read", path.c_str());
  } else {
    read = DecodeReadMarksFile(reinterpret_cast<const uint8_t*>(file.data),
                               static_cast<size_t>(file.size), readMarks, path.c_str());
  }
  // Saving over a damaged file would lose every mark it may still hold: it is kept under another
  // name and this run starts from what the table had.
  if (!read) readMarksSaveBlocked = !MoveDamagedPlayerFileAside(path);
  return read;
}
