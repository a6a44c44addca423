#include "base/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "kit/log_text.h"
#include "kit/system.h"

std::string g_pendingLogText;
LogSink* g_logSink = nullptr;

namespace {

// Messages are formatted into this many bytes; longer ones are cut.
constexpr int kLogMessageCapacity = 1024;

const char* const kErrorBoxCaption = "エラーが発生しました";

// Kit threads (loaders, the mixer) may report failures; their lines wait here until the main
// thread writes its next log line.
std::mutex g_kitThreadLogMutex;
std::string g_kitThreadLogText;
std::thread::id g_logThread;

// Errors and warnings reach standard error as a program's do; information lines only on
// request. A line is echoed once, when it is written, whatever sink shows it later.
void EchoToStandardError(KitLogLevel level, const std::string& line) {
  if (level == kKitLogInfo && !KitLogInfoToStandardError()) return;
  std::fputs(line.c_str(), stderr);
}

std::string TakeKitThreadLines() {
  std::lock_guard<std::mutex> lock(g_kitThreadLogMutex);
  std::string lines;
  lines.swap(g_kitThreadLogText);
  return lines;
}

void RecordLogText(const std::string& text) {
  WriteKitLogFile(text.c_str());
  if (g_logSink == nullptr) {
    g_pendingLogText += text;
    return;
  }
  if (!g_pendingLogText.empty()) {
    g_logSink->AppendLog(g_pendingLogText);
    g_pendingLogText.clear();
  }
  g_logSink->AppendLog(text);
}

// Lines from kit threads wait for the main thread's next log line; this one follows them.
void RecordAfterKitThreadLines(const std::string& text) {
  const std::string kitThreadLines = TakeKitThreadLines();
  if (!kitThreadLines.empty()) RecordLogText(kitThreadLines);
  RecordLogText(text);
}

const char* LevelPrefix(KitLogLevel level) {
  switch (level) {
    case kKitLogError:
      return "Error:";
    case kKitLogWarning:
      return "Warning:";
    case kKitLogInfo:
      break;
  }
  return "Info : ";
}

std::string FormatLine(KitLogLevel level, const char* format, va_list args) {
  char message[kLogMessageCapacity];
  FormatLogText(message, sizeof message, format, args);
  std::string line = LevelPrefix(level);
  line += message;
  line += '\n';
  return line;
}

std::string FormatLine(KitLogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = FormatLine(level, format, args);
  va_end(args);
  return line;
}

void WriteLogLine(KitLogLevel level, const char* format, va_list args) {
  const std::string line = FormatLine(level, format, args);
  EchoToStandardError(level, line);
  RecordAfterKitThreadLines(line);
}

void KitLogToEngine(KitLogLevel level, const char* message) {
  if (std::this_thread::get_id() != g_logThread) {
    const std::string line = FormatLine(level, "%s", message);
    EchoToStandardError(level, line);
    std::lock_guard<std::mutex> lock(g_kitThreadLogMutex);
    g_kitThreadLogText += line;
    return;
  }
  switch (level) {
    case kKitLogError:
      LogError("%s", message);
      break;
    case kKitLogWarning:
      LogWarning("%s", message);
      break;
    case kKitLogInfo:
      LogInfo("%s", message);
      break;
  }
}

}  // namespace

void WriteLog(const char* text) {
  const std::string line = text;
  // Text written as it is has no level: it is shown like an information line.
  EchoToStandardError(kKitLogInfo, line);
  RecordAfterKitThreadLines(line);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(kKitLogError, format, args);
  va_end(args);
  if (g_logSink != nullptr) g_logSink->ShowLog();
}

void LogErrorLines(const std::string& text) {
  std::string line = LevelPrefix(kKitLogError);
  line.append(text, 0, std::min<size_t>(text.size(), kLogMessageCapacity - 1));
  line += '\n';
  EchoToStandardError(kKitLogError, line);
  RecordAfterKitThreadLines(line);
  if (g_logSink != nullptr) g_logSink->ShowLog();
}

void LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(kKitLogWarning, format, args);
  va_end(args);
}

void LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(kKitLogInfo, format, args);
  va_end(args);
}

void ShowErrorBox(const char* format, ...) {
  char message[kLogMessageCapacity];
  va_list args;
  va_start(args, format);
  FormatLogText(message, sizeof message, format, args);
  va_end(args);
  ShowKitMessageBox(message, kErrorBoxCaption, kMessageBoxError);
}

void InstallKitLogSink() {
  g_logThread = std::this_thread::get_id();
  SetKitLogSink(KitLogToEngine);
}

int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  if ((lead & 0xFC) == 0xF8) return 5;
  if ((lead & 0xFE) == 0xFC) return 6;
  return 1;
}

size_t Utf8FittingLength(const std::string& text, size_t limit) {
  size_t length = 0;
  while (length < text.size()) {
    const size_t next =
        length + static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[length])));
    if (next > limit) break;
    length = next;
  }
  return std::min(length, text.size());
}

int Utf8CharLength(const char* text) {
  const int length = Utf8SequenceLength(static_cast<unsigned char>(text[0]));
  // A sequence cut short by the end of the text ends there, so callers stepping through a text
  // never pass its terminator.
  for (int i = 1; i < length; ++i) {
    if (text[i] == '\0') return i;
  }
  return length;
}
