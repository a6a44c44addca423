// Loading and saving the six design files and writing the glyph-range file.
#include "base/files/os_helpers.h"
#include "base/log.h"
#include "settings/default_settings.h"
#include "settings/design_records_json.h"

namespace {

template <class Record>
bool LoadDesignFile(const std::string& path, Record& record) {
  // Reading and parsing share one result: the lambda returns what the parser says, so text that
  // was read but does not parse counts as a failed load too.
  return LoadSettingsFile(path, [&](const char* text, size_t size) {
    return ParseDesignText(text, size, path, record);
  });
}

template <class Record>
bool SaveDesignFile(const std::string& path, const Record& record) {
  return SaveSettingsFile(path, BuildDesignText(record));
}

}  // namespace

// The member passed here selects the template instance, and with it the parser. The loader and the
// saver of one design must name the same member, or a save would write another design's values
// into its file.
bool CDefaultSettings::LoadSystemDesign(const std::string& path) {
  return LoadDesignFile(path, systemDesign);
}
bool CDefaultSettings::LoadConfigDesign(const std::string& path) {
  return LoadDesignFile(path, configDesign);
}
bool CDefaultSettings::LoadModuleDesign(const std::string& path) {
  return LoadDesignFile(path, moduleDesign);
}
bool CDefaultSettings::LoadMessageDesign(const std::string& path) {
  return LoadDesignFile(path, messageDesign);
}
bool CDefaultSettings::LoadBacklogDesign(const std::string& path) {
  return LoadDesignFile(path, backlogDesign);
}
bool CDefaultSettings::LoadButtonSounds(const std::string& path) {
  return LoadDesignFile(path, buttonSounds);
}

bool CDefaultSettings::SaveSystemDesign(const std::string& path) const {
  return SaveDesignFile(path, systemDesign);
}
bool CDefaultSettings::SaveConfigDesign(const std::string& path) const {
  return SaveDesignFile(path, configDesign);
}
bool CDefaultSettings::SaveModuleDesign(const std::string& path) const {
  return SaveDesignFile(path, moduleDesign);
}
bool CDefaultSettings::SaveMessageDesign(const std::string& path) const {
  return SaveDesignFile(path, messageDesign);
}
bool CDefaultSettings::SaveBacklogDesign(const std::string& path) const {
  return SaveDesignFile(path, backlogDesign);
}
bool CDefaultSettings::SaveButtonSounds(const std::string& path) const {
  return SaveDesignFile(path, buttonSounds);
}

// True means that there was an object to load into, not that the files were read. The results of
// the six design loads are dropped, so a design that fails does not keep the later ones from
// loading.
bool LoadAllDesignSettings() {
  CDefaultSettings* settings = g_defaultSettings;
  if (!settings) {
    LogError("design settings: no engine configuration to load them into");
    return false;
  }
  settings->LoadSystemDesign(kSystemDesignFile);
  settings->LoadConfigDesign(kConfigDesignFile);
  settings->LoadModuleDesign(kModuleDesignFile);
  settings->LoadMessageDesign(kMessageDesignFile);
  settings->LoadBacklogDesign(kBacklogDesignFile);
  settings->LoadButtonSounds(kButtonSoundsFile);
  settings->LoadCharacterVoices();
  return true;
}

bool SaveAllDesignSettings() {
  const CDefaultSettings* settings = g_defaultSettings;
  if (!settings) {
    LogError("design settings: no engine configuration to save");
    return false;
  }
  // The design files are written after this step, so a failure here returns before any of them is
  // touched.
  if (!CreateFolders(kDesignSettingsFolder)) {
    LogError("%s: folder cannot be created", kDesignSettingsFolder);
    return false;
  }
  bool ok = settings->SaveSystemDesign(kSystemDesignFile);
  // The save stands to the left of && so that it runs even when ok is already false; with ok
  // first, one failed file would skip the rest. If the system design fails and the other five
  // succeed, all six are tried and the result is false.
  ok = settings->SaveConfigDesign(kConfigDesignFile) && ok;
  ok = settings->SaveModuleDesign(kModuleDesignFile) && ok;
  ok = settings->SaveMessageDesign(kMessageDesignFile) && ok;
  ok = settings->SaveBacklogDesign(kBacklogDesignFile) && ok;
  ok = settings->SaveButtonSounds(kButtonSoundsFile) && ok;
  return ok;
}

bool SaveUsedCharsFile(const std::string& path) {
  if (!g_defaultSettings) {
    LogError("%s: no engine configuration holds the used characters", path.c_str());
    return false;
  }
  // A reference is enough here, because the text is complete before SaveSettingsFile is entered
  // and the lambda is not used after that.
  const std::vector<int32_t>& words = g_defaultSettings->usedChars;
  return SaveSettingsFile(
      path, BuildSettingsText([&](JsonOut& out) { WriteArrayMember(out, "usedChars", words); }));
}

// The numbers are those of UserOptions::languageMode. Japanese (0) has no case of its own and
// shares the default, so an unknown mode such as 7 also gets the Japanese ranges.
std::string GetGlyphRangeFileName(int languageMode) {
  switch (languageMode) {
    case 1:
      return "kuv\\fonts\\ranges.en_us.settings";
    case 2:
      return "kuv\\fonts\\ranges.zh_cn.settings";
    case 3:
      return "kuv\\fonts\\ranges.zh_tw.settings";
    default:
      return "kuv\\fonts\\ranges.ja-jp.settings";
  }
}
