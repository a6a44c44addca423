// Arbitrary bytes as the configuration screen's settings file and as the voice settings file it
// reads its character entries from: both are read, and what they give stays in its bounds.
#include "system/config/system_config_files.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      "/tmp/kuv_fuzz_system_config_" + std::to_string(getpid()) + ".xml";
  static const bool cleanUp = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)cleanUp;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  SystemConfigSettings settings;
  const bool read = ReadSystemConfigSettings(path.c_str(), settings);
  if (settings.thumbnailWidth < 1 || settings.thumbnailWidth > kMaxThumbnailSide ||
      settings.thumbnailHeight < 1 || settings.thumbnailHeight > kMaxThumbnailSide) {
    std::abort();
  }
  if (!read && !settings.over.empty()) std::abort();

  ConfigVoiceEntries entries;
  const bool voicesRead = ReadConfigVoiceEntries(path, "voice\\", entries);
  for (const ConfigVoiceEntry& entry : entries) {
    if (!voicesRead && entry.present) std::abort();
    if (entry.face) std::abort();  // faces are the screen's to load
    if (!entry.present && (!entry.nameJpn.empty() || !entry.nameEng.empty())) std::abort();
  }
  g_pendingLogText.clear();
  return 0;
}
