// Arbitrary bytes as one or more script files joined into the script text, with every line and
// file looked up again. The first byte chooses CP932 conversion (bit 0); the rest is split into
// files at each 0xFE byte, which neither CP932 nor UTF-8 text holds.
#include "script/interpreter/script_builder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/interpreter/script_lines.h"

namespace {

constexpr size_t kMaxFiles = 8;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Every line ends with CR LF, lines follow one another to the end of the text, and the only NUL
// is the one after it.
void CheckText(const ScriptText& script) {
  const std::string& text = script.text;
  Check(text.size() >= kScriptEndLines.size());
  Check(std::string_view(text).substr(text.size() - kScriptEndLines.size()) == kScriptEndLines);
  Check(text.find('\0') == std::string::npos);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') Check(i + 1 < text.size() && text[i + 1] == '\n');
    if (text[i] == '\n') Check(i > 0 && text[i - 1] == '\r');
  }
  Check(script.lines.size() >= 3 && script.lines[0].start == 0 && script.lines[0].end == 0);
  int32_t next = 0;
  for (size_t k = 1; k < script.lines.size(); ++k) {
    const ScriptLine& line = script.lines[k];
    Check(line.start == next && line.end > line.start && text[line.end] == '\n');
    Check(LineOfPosition(script, line.start) == static_cast<int32_t>(k));
    Check(LineOfPosition(script, line.end) == static_cast<int32_t>(k));
    Check(LineStart(script, static_cast<int32_t>(k) + 1) == line.start);
    next = line.end + 1;
  }
  Check(static_cast<size_t>(next) == text.size());
  Check(LineOfPosition(script, next) == 1);
}

// Files follow one another, together hold every line but the quit lines, and each of their
// lines comes back from its file and line.
void CheckFiles(const ScriptText& script, size_t fileCount) {
  Check(script.files.size() == fileCount);
  int32_t first = 0;
  for (const ScriptFileRange& range : script.files) {
    Check(range.first == first && range.last > range.first);
    first = range.last;
  }
  Check(static_cast<size_t>(first) + 3 == script.lines.size());
  for (int32_t b = -1; b <= first + 2; ++b) {
    const ScriptLocation where = GetFileAndLine(script, b);
    if (where.file.empty()) {
      Check(where.line == b && (b < 0 || fileCount == 0 || b > first));
      continue;
    }
    Check(where.line >= 0 && GetGlobalLine(script, where) == b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool fromCp932 = (data[0] & 1) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<ScriptSource> sources;
  while (true) {
    const size_t cut = sources.size() + 1 < kMaxFiles ? rest.find('\xFE') : std::string::npos;
    sources.push_back({"f" + std::to_string(sources.size()) + ".txt", rest.substr(0, cut)});
    if (cut == std::string::npos) break;
    rest.remove_prefix(cut + 1);
  }

  ScriptText script;
  const ScriptJoinResult result = JoinScriptSources(sources, "data\\", fromCp932, script);
  if (result.status != ScriptJoinStatus::kJoined) {
    Check(result.status == ScriptJoinStatus::kUnconvertible && fromCp932);
    Check(result.source < sources.size() && script.text.empty() && script.lines.empty());
    return 0;
  }
  CheckText(script);
  CheckFiles(script, sources.size());
  return 0;
}
