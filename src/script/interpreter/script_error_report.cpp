// Script errors: the report by file and line that stops every script thread.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/log.h"
#include "kit/log_text.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr size_t kMaxReportBytes = 4095;
constexpr size_t kMaxLineTextBytes = 512;

}  // namespace

// Only the first error of a stopped script is reported: what follows it in the same statement
// comes of the first.
void CScriptHost::ReportError(const char* message, int32_t position) {
  if (!scriptsRunning) return;
  const int32_t line = LineOfPosition(position - 1);
  const ScriptLocation location = LocationOfLine(line - 1);
  if (g_scriptMain.currentLocation) *g_scriptMain.currentLocation = location;

  const std::string& text = scriptText.text;
  int32_t lineStart = 0;
  if (line >= 1 && line < static_cast<int32_t>(scriptText.lines.size())) {
    lineStart = scriptText.lines[line].start;
  }
  const int32_t lineEnd = std::clamp(position - 1, 0, static_cast<int32_t>(text.size()));
  lineStart = std::clamp(lineStart, 0, lineEnd);
  std::string lineText = text.substr(lineStart, lineEnd - lineStart);

  // A log line holds about a kilobyte: a long line gives way so that the message is kept.
  if (lineText.size() > kMaxLineTextBytes) {
    size_t cut = kMaxLineTextBytes;
    while (cut > 0 && (static_cast<uint8_t>(lineText[cut]) & 0xC0) == 0x80) --cut;
    lineText.resize(cut);
  }
  // The message's line breaks are the engine's own and stay; the file name and the line's text
  // come from the game's data and so does any other control byte.
  std::string report = EscapeLogText(location.file) + "(" + std::to_string(location.line) +
                       "行目)\r\n-->" + EscapeLogText(lineText) + "\r\n" +
                       EscapeLogText(message, true) + "\r\nエラーのためスクリプトを停止しました";
  if (report.size() > kMaxReportBytes) report.resize(kMaxReportBytes);
  LogErrorLines(report);
  scriptsRunning = 0;
}

// An error noticed past the end of the statement's line (a missing ")" found at the line end,
// a block open to the end of the text) is reported at the end of the statement's line, with
// that line's text.
void CScriptThread::Error(const char* message, int32_t position) {
  // An expression that reports an error is read again every time, so that it reports again.
  if (recording_) recording_->refused = true;
  if (statementPos_ >= 0) {
    const int32_t statementLine = LineOfPosition(statementPos_ - 1);
    const auto& lines = host.scriptText.lines;
    if (statementLine >= 1 && statementLine < static_cast<int32_t>(lines.size()) &&
        position - 1 > lines[statementLine].end) {
      position = lines[statementLine].end;
    }
  }
  host.ReportError(message, position);
}
