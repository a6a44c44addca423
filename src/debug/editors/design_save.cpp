#include "debug/editors/design_save.h"

#include <cstdint>

#include "base/archive/archive_folder.h"
#include "base/log.h"
#include "settings/default_settings.h"

namespace {

constexpr const char* kDesignFiles[] = {kSystemDesignFile,  kConfigDesignFile,  kModuleDesignFile,
                                        kMessageDesignFile, kBacklogDesignFile, kButtonSoundsFile};

}  // namespace

std::vector<std::string> DesignFilesHeldByArchives() {
  std::vector<std::string> held;
  for (const char* file : kDesignFiles) {
    // Opened as the game opens it: from the archive when one serves the folder and has the file.
    const uint32_t handle = ArchiveFolderOpen(file, false);
    if (handle == 0) continue;
    if (ArchiveFolderInArchive(handle) == 1) held.push_back(file);
    ArchiveFolderClose(handle);
  }
  return held;
}

std::string SaveDesignSettingsWithNote() {
  // A failed save logs its own reasons and leaves the old files.
  SaveAllDesignSettings();
  const std::vector<std::string> held = DesignFilesHeldByArchives();
  if (held.empty()) return {};
  std::string names;
  for (const std::string& name : held) names += (names.empty() ? "" : ", ") + name;
  std::string note = "設定を保存: an archive holds " + names +
                     "; the game reads those from the archive, not the files just written. "
                     "Pack the folder again (FILEPACK) or move the archive aside for the change "
                     "to take effect.";
  LogWarning("%s", note.c_str());
  return note;
}
