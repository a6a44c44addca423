// Arbitrary bytes as the engine configuration "kuv.xml" and, after the first zero byte, as the
// voice settings file it names (served at a fixed name in the data folder, whatever name the
// configuration gives). The configuration is read as start-up reads it, then read again: the
// second read must give the same settings, as nothing of the first may carry over. The test
// voices must resolve inside the voice folder or the data folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/folders.h"
#include "base/log.h"
#include "scratch_folder.h"
#include "settings/default_settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Stage {
  std::string folder;
  Stage() {
    folder = FuzzScratchFolder("config");
    std::filesystem::create_directories(folder + "data");
    g_dataFolder = folder + "data/";
  }
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  g_pendingLogText.clear();
  const auto* zero = size > 0 ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
  const size_t configSize = zero ? static_cast<size_t>(zero - data) : size;
  WriteFile(stage->folder + "kuv.xml", data, configSize);
  if (zero) {
    WriteFile(stage->folder + "data/voice.xml", zero + 1, size - configSize - 1);
  } else {
    std::filesystem::remove(stage->folder + "data/voice.xml");
  }

  CDefaultSettings settings(stage->folder + "kuv.xml");
  g_defaultSettings = &settings;
  CDefaultSettings again(stage->folder + "kuv.xml");
  Check(again.loaded == settings.loaded && again.title == settings.title &&
        again.windowTitle == settings.windowTitle && again.description == settings.description &&
        again.fontFiles == settings.fontFiles && again.version == settings.version &&
        again.screenWidth == settings.screenWidth && again.frameRate == settings.frameRate &&
        again.scriptFile == settings.scriptFile && again.voiceFolder == settings.voiceFolder &&
        again.debugMode == settings.debugMode);
  Check(settings.ReadConfigFile() == settings.loaded);
  Check(settings.windowTitle == again.windowTitle && settings.fontFiles == again.fontFiles);

  if (settings.loaded) {
    settings.voiceFile = "voice.xml";
    settings.LoadCharacterVoices();
    for (const CharacterVoiceSetting& voice : settings.characterVoices) {
      Check(voice.testFile.empty() || StartsWith(voice.testFile, settings.voiceFolder) ||
            StartsWith(voice.testFile, g_dataFolder));
    }
  }
  g_defaultSettings = nullptr;
  g_pendingLogText.clear();
  return 0;
}
