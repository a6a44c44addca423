// Positions and lines of the joined script text: the lookups behind jumps, return records and
// error reports.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/interpreter/script_text.h"

// The global line holding the position: the first line-table entry k >= 1 with
// start <= position <= end; 1 when no entry holds it. Bisects the table.
int32_t LineOfPosition(const ScriptText& script, int32_t position);

// Where a stored line value resumes: the start of entry line - 1 when 2 <= line <= the number of
// entries (entry 0 counted); the start of the text otherwise.
inline int32_t LineStart(const ScriptText& script, int32_t line) {
  if (line < 2 || static_cast<size_t>(line) > script.lines.size()) return 0;
  return script.lines[static_cast<size_t>(line) - 1].start;
}

// The index in the file table of the first file whose range holds the global line
// (first <= line <= last); the table's size when none does.
size_t FileOfLine(const ScriptText& script, int32_t line);

// The first file whose range holds the global line (first <= line <= last) gives {its name,
// line - first}; when none does, {empty name, line}.
ScriptLocation GetFileAndLine(const ScriptText& script, int32_t line);

// The first file of the location's name gives first + line; 0 when no file has that name.
int32_t GetGlobalLine(const ScriptText& script, const ScriptLocation& location);
