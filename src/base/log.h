// The engine log: prefixed lines shown in the debug system's LOG window, and the error box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Log text written while no debug system exists, waiting to be shown.
extern std::string g_pendingLogText;

// The window that shows the log once it exists (the debug system's LOG window).
class LogSink {
 public:
  virtual void AppendLog(std::string_view text) = 0;
  // Brings the log forward; called after an error line.
  virtual void ShowLog() = 0;

 protected:
  ~LogSink() = default;
};
// Null while no window takes the log: text then waits in g_pendingLogText.
extern LogSink* g_logSink;

// Records `text` as it is; it is never taken as a format.
void WriteLog(const char* text);
// A line of the level; what the conversions bring in (names and text from files) is escaped as
// FormatLogText does (kit/log_text.h), and a message is cut at 1023 bytes.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An error line of text kept as it is, line breaks included: text from data in it is escaped
// first (EscapeLogText). Cut as the formatted lines are.
void LogErrorLines(const std::string& text);

// Shows a fatal problem to the player; returns once the box is closed.
void ShowErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Points the kit's own failure reports at the engine log.
void InstallKitLogSink();

// Bytes of the UTF-8 sequence that `lead` starts (1 for a byte that cannot start one).
int Utf8SequenceLength(unsigned char lead);
// The longest start of `text` of at most `limit` bytes that does not split a UTF-8 character
// (a sequence cut short by the end of the text counts as whole).
size_t Utf8FittingLength(const std::string& text, size_t limit);
// Bytes of the character at `text`, at least 1; never steps over the text's terminating zero.
int Utf8CharLength(const char* text);
