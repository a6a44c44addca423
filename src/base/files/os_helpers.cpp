#include "base/files/os_helpers.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "kit/os.h"

namespace {

// The longest folder path the engine creates, and the longest program path it starts.
constexpr std::size_t kFolderPathLimit = 260;
constexpr std::size_t kProgramPathLimit = 255;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

bool CreateFolders(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= kFolderPathLimit) {
    LogError("folder path too long (%zu bytes): %.64s...", length, path);
    return false;
  }
  const std::string full = path;
  // Levels that fail are skipped over; only the whole path decides the result.
  for (std::size_t i = 1; i < length; ++i) {
    if (IsSeparator(full[i]) && full[i - 1] != ':') CreateKitFolder(full.substr(0, i).c_str());
  }
  if (!CreateKitFolder(path)) {
    LogError("cannot create folder %s", path);
    return false;
  }
  return true;
}

bool RunProgram(const char* folder, const char* program) {
  std::string path = folder;
  if (!path.empty() && !IsSeparator(path.back())) path += '\\';
  path += program;
  if (path.size() > kProgramPathLimit) {
    LogError("program path too long: %s", path.c_str());
    return false;
  }
  if (!StartKitProgram(path.c_str(), folder)) {
    LogError("cannot start %s", path.c_str());
    return false;
  }
  return true;
}

bool OpenWithShell(const char* target) {
  if (!OpenKitShell(target)) {
    LogError("cannot open %s", target);
    return false;
  }
  return true;
}
