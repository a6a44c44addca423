// Registration of the game's own font files.
#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "kit/font.h"
#include "settings/default_settings.h"

// Loads each listed font file into memory and registers it from there; a bad entry is logged and
// skipped, so the remaining fonts still get their turn.
void RegisterSettingFonts() {
  if (!g_defaultSettings) return;
  for (const std::string& entry : g_defaultSettings->fontFiles) {
    std::string path = WithDataFolder(entry);
    CFile file;
    // Read gives true on failure, the reverse of AddFontMemResource below.
    if (file.Read(path)) {
      LogWarning("%s: font file cannot be read", path.c_str());
      continue;
    }
    if (!AddFontMemResource(file.data, static_cast<size_t>(file.size))) {
      LogWarning("%s: font file was not registered", path.c_str());
    }
  }
}
