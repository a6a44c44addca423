// What the debug tools reach of the main object: the glyph-range file writer of the start-up,
// the running script location and the script view's name lists. The main object fills it when
// it is made and empties it when it goes; until then every pointer is null and the tools leave
// those parts alone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "script/interpreter/script_text.h"

struct DebugMainLinks {
  // Writes the glyph ranges collected so far to the file of the language in use.
  bool (*saveGlyphRanges)() = nullptr;
  // The script file that is running and its line, kept current by the adventure host.
  const ScriptLocation* currentLineInfo = nullptr;
  // Names with their colours: the keywords (labels included) and the command names.
  const std::vector<std::pair<std::string, uint32_t>>* scriptViewNames = nullptr;
  const std::vector<std::pair<std::string, uint32_t>>* commandNames = nullptr;
};

extern DebugMainLinks g_debugMain;
