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
                            int32_t position) {
  const uint64_t generation = marks.Generation();
  const uint64_t revision = script.revision;
  const auto holds = [&](const Entry& entry) {
    // One unsigned compare for start <= position <= end.
    const auto offset =
        static_cast<uint32_t>(position) - static_cast<uint32_t>(entry.bounds.start);
    const auto length =
        static_cast<uint32_t>(entry.bounds.end) - static_cast<uint32_t>(entry.bounds.start);
    return offset <= length && entry.generation == generation && entry.textRevision == revision;
  };
  // The statements of one line ask in a row.
  if (holds(entries_[lastHit_])) return true;
  for (size_t i = 0; i < kEntries; ++i) {
    if (holds(entries_[i])) {
      lastHit_ = i;
      return true;
    }
  }
  return false;
}

void RecentReadLines::Remember(const ScriptText& script, const ReadMarks& marks,
                               int32_t position, int32_t line) {
  if (line < 1 || static_cast<size_t>(line) >= script.lines.size()) return;
  const ScriptLine& bounds = script.lines[static_cast<size_t>(line)];
  if (position < bounds.start || position > bounds.end ||
      FileOfLine(script, line) == script.files.size()) {
    return;
  }
  Entry& entry = entries_[next_];
  next_ = (next_ + 1) % kEntries;
  entry.generation = marks.Generation();
  entry.textRevision = script.revision;
  entry.bounds = bounds;
}

void CAdvScript::MarkLineRead(int32_t position) {
  if (recentReadLines.Holds(scriptText, readMarks, position)) {
    lineWasRead = 1;
    return;
  }
  MarkNewLineRead(position);
}

// Out of line, so that a line found among the recent ones costs no more than the search.
[[gnu::noinline]] void CAdvScript::MarkNewLineRead(int32_t position) {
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
