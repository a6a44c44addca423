#include "script/interpreter/script_lines.h"

#include <algorithm>
#include <cstdint>

int32_t LineOfPosition(const ScriptText& script, int32_t position) {
  if (script.lines.size() < 2) return 1;
  // Entries after 0 lie in order and do not overlap, so the first whose end reaches the position
  // is the only one that can hold it.
  auto it = std::lower_bound(script.lines.begin() + 1, script.lines.end(), position,
                             [](const ScriptLine& line, int32_t p) { return line.end < p; });
  if (it == script.lines.end() || it->start > position) return 1;
  return static_cast<int32_t>(it - script.lines.begin());
}

size_t FileOfLine(const ScriptText& script, int32_t line) {
  // Ranges follow one another (each first is the last before it), so the first range whose last
  // reaches the line is the first that can hold it.
  auto it =
      std::lower_bound(script.files.begin(), script.files.end(), line,
                       [](const ScriptFileRange& range, int32_t g) { return range.last < g; });
  if (it == script.files.end() || it->first > line) return script.files.size();
  return static_cast<size_t>(it - script.files.begin());
}

ScriptLocation GetFileAndLine(const ScriptText& script, int32_t line) {
  const size_t file = FileOfLine(script, line);
  if (file == script.files.size()) return {std::string(), line};
  const ScriptFileRange& range = script.files[file];
  return {range.fileName, line - range.first};
}

int32_t GetGlobalLine(const ScriptText& script, const ScriptLocation& location) {
  for (const ScriptFileRange& range : script.files) {
    if (range.fileName != location.file) continue;
    // The line may come from a saved game: keep the sum inside int32.
    const int64_t line = int64_t{range.first} + location.line;
    return static_cast<int32_t>(std::clamp<int64_t>(line, INT32_MIN, INT32_MAX));
  }
  return 0;
}
