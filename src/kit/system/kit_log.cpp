// The sink through which the kit reports its own failures, and the kit's log file.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kit/log_text.h"
#include "kit/system.h"

namespace {

const char* LevelName(KitLogLevel level) {
  switch (level) {
    case kKitLogError:
      return "error";
    case kKitLogWarning:
      return "warning";
    case kKitLogInfo:
      return "info";
  }
  return "log";
}

void StandardErrorSink(KitLogLevel level, const char* message) {
  if (level == kKitLogInfo && !KitLogInfoToStandardError()) return;
  std::fprintf(stderr, "kuv: %s: %s\n", LevelName(level), message);
}

// Kit threads (decoders, mixer) may log while the engine swaps the sink.
std::atomic<KitLogSink> g_sink{StandardErrorSink};

// The log file as the kit made it: written from the main thread only.
struct LogFile {
  bool on = false;
  FILE* file = nullptr;
  std::string path;  // absolute, so a change of the current folder does not lose it
  dev_t device = 0;
  ino_t inode = 0;
};

LogFile& TheLogFile() {
  static LogFile logFile;
  return logFile;
}

bool OpenLogFile(LogFile& log) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute("log.txt", error);
  if (error) return false;
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  struct stat info;
  if (fstat(fileno(file), &info) != 0) {
    std::fclose(file);
    return false;
  }
  log.file = file;
  log.path = path.string();
  log.device = info.st_dev;
  log.inode = info.st_ino;
  return true;
}

}  // namespace

bool KitLogInfoToStandardError() {
  const char* all = std::getenv("KUV_LOG_STDERR");
  return all && *all && std::strcmp(all, "0") != 0;
}

void SetKitLogFileFlag(bool on) {
  LogFile& log = TheLogFile();
  log.on = on;
  if (!on || log.file) return;
  if (!OpenLogFile(log)) {
    log.on = false;
    KitLog(kKitLogWarning, "cannot make log.txt; the log file stays off");
  }
}

void WriteKitLogFile(const char* text) {
  LogFile& log = TheLogFile();
  if (!log.on || !log.file || !text) return;
  std::fputs(text, log.file);
  // Flushed line by line, so the file still tells what happened after a crash.
  std::fflush(log.file);
}

bool RemoveKitLogFile() {
  LogFile& log = TheLogFile();
  if (!log.file) return false;
  std::fclose(log.file);
  log.file = nullptr;
  log.on = false;
  struct stat info;
  const bool same =
      stat(log.path.c_str(), &info) == 0 && info.st_dev == log.device && info.st_ino == log.inode;
  const bool removed = same && unlink(log.path.c_str()) == 0;
  log.path.clear();
  return removed;
}

void SetKitLogSink(KitLogSink sink) {
  g_sink.store(sink ? sink : StandardErrorSink);
}

void KitLog(KitLogLevel level, const char* format, ...) {
  // Longer messages are cut; a log line never allocates. Every sink gets what the conversions
  // bring in from files escaped.
  char message[1024];
  va_list args;
  va_start(args, format);
  FormatLogText(message, sizeof message, format, args);
  va_end(args);
  g_sink.load()(level, message);
}
