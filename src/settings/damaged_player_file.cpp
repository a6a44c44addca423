#include "settings/damaged_player_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/files/path_utils.h"
#include "base/log.h"
#include "kit/file.h"

std::string DamagedCopyName(const std::string& name, int number) {
  return name + ".damaged" + (number > 0 ? std::to_string(number) : std::string());
}

bool MoveDamagedPlayerFileAside(const std::string& path) {
  const std::string from = ResolveDiskPath(path.c_str());
  for (int number = 0; number < kMaxDamagedCopies; ++number) {
    const std::string copy = DamagedCopyName(path, number);
    const std::string to = ResolveDiskPath(copy.c_str());
    std::error_code error;
    // Anything under the name, a dangling link included, keeps it taken.
    if (std::filesystem::symlink_status(to, error).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) break;  // another name would not help
    LogError("%s cannot be read; kept as %s", path.c_str(), GetFileName(copy).c_str());
    return true;
  }
  LogError("%s cannot be read nor moved aside", path.c_str());
  return false;
}
