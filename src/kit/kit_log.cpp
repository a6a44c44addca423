// The sink through which the kit reports its own failures.
#include <atomic>
#include <cstdarg>
#include <cstdio>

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
  std::fprintf(stderr, "kuv: %s: %s\n", LevelName(level), message);
}

// Kit threads (decoders, mixer) may log while the engine swaps the sink.
std::atomic<KitLogSink> g_sink{StandardErrorSink};

}  // namespace

void SetKitLogSink(KitLogSink sink) {
  g_sink.store(sink ? sink : StandardErrorSink);
}

void KitLog(KitLogLevel level, const char* format, ...) {
  // Longer messages are cut; a log line never allocates.
  char message[1024];
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(message, sizeof message, format ? format : "", args);
  va_end(args);
  if (written < 0) message[0] = '\0';
  g_sink.load()(level, message);
}
