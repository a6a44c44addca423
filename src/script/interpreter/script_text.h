// The joined script text that every script thread reads: each script file converted to UTF-8 and
// followed by CR LF, then "quit\r\n\r\n" and a NUL; with its line table and file table. Positions
// are byte offsets into the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of the joined text: its first byte and the position of its terminating LF.
struct ScriptLine {
  int32_t start = 0;
  int32_t end = 0;
};

// The global lines (line-table indices) of one loaded file: first is the last of the file before
// it (0 for the first file), last = first + the LF bytes of its converted text + 1, so
// neighbouring files share their boundary value.
struct ScriptFileRange {
  std::string fileName;  // the data folder followed by the name from the script list
  int32_t first = 0;
  int32_t last = 0;
};

// A position as a file and a line within it, so that saved return records survive edits of
// other files.
struct ScriptLocation {
  std::string file;
  int32_t line = 0;
};

// A number no script text made before had; copies of a text keep theirs.
uint64_t NewScriptTextRevision();

struct ScriptText {
  // Ends with "quit\r\n\r\n"; c_str() supplies the closing NUL.
  std::string text;
  // Entry 0 is {0, 0} and matches no position; entry k >= 1 is line k.
  std::vector<ScriptLine> lines;
  std::vector<ScriptFileRange> files;
  // Lines and files are never changed in place: a text is made whole and replaced whole, so two
  // texts with one revision have the same tables.
  uint64_t revision = NewScriptTextRevision();
};
