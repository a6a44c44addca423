// The archive packer's one-line progress display on standard output.
#pragma once

#include <cstddef>
#include <cstdint>

struct PackProgress {
  bool enabled = false;
  uint64_t totalFiles = 0;
  uint64_t doneFiles = 0;
  int64_t lastLineTime = INT64_MIN / 2;  // steady milliseconds of the last printed line
  char currentName[2048] = {};
  size_t lineLength = 0;  // terminal columns of what was printed since the last erase
};

// Names longer than this many bytes are shown cut, followed by "...".
inline constexpr size_t kPackProgressNameMax = 50;

// Redraws the line " [done/total] percent%  name"; unless `force`, at most every 16 ms.
void ShowPackProgress(PackProgress& progress, bool force);

// Blanks out the line printed last and puts the cursor back where it began.
void ErasePackProgress(PackProgress& progress);

// Terminal columns that UTF-8 `text` takes: two for characters of three bytes or more
// (the CJK ranges), one for others.
size_t PackProgressColumns(const char* text);
