// The engine configuration read from kuv.xml, with the design records, the character test voices
// and the font files to register.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/design_records.h"

struct CharacterVoiceSetting {
  std::string testFile;  // resolved against the voice settings' folder; empty when absent
};

inline constexpr int kCharacterVoiceCount = 30;

class CDefaultSettings {
 public:
  explicit CDefaultSettings(const std::string& fileName = "kuv.xml");
  virtual ~CDefaultSettings() = default;

  // Reads configFileName. False when the file cannot be loaded or parsed, or lacks the title,
  // window title or description (each logged); values read before the fault stay.
  bool ReadConfigFile();
  // Fills characterVoices from the voice settings XML (g_dataFolder + voiceFile).
  void LoadCharacterVoices();

  // The design files. A load leaves the record as it was when the file is missing (silently) or
  // unreadable in any part (logged); a save is true when the file was replaced.
  bool LoadSystemDesign(const std::string& path);
  bool LoadConfigDesign(const std::string& path);
  bool LoadModuleDesign(const std::string& path);
  bool LoadMessageDesign(const std::string& path);
  bool LoadBacklogDesign(const std::string& path);
  bool LoadButtonSounds(const std::string& path);
  bool SaveSystemDesign(const std::string& path) const;
  bool SaveConfigDesign(const std::string& path) const;
  bool SaveModuleDesign(const std::string& path) const;
  bool SaveMessageDesign(const std::string& path) const;
  bool SaveBacklogDesign(const std::string& path) const;
  bool SaveButtonSounds(const std::string& path) const;

  std::string GetMenuFolder() const { return menuFolder; }
  std::string GetFontName() const { return messageFontName; }

  SystemDesignSettings systemDesign;
  BacklogDesignSettings backlogDesign;
  SoundEffectSettings buttonSounds;
  MessageDesignSettings messageDesign;
  ConfigDesignSettings configDesign;
  ModuleDesignSettings moduleDesign;
  std::vector<int32_t> usedChars;  // words of the glyph bitmap, 32 UTF-16 code units each

  std::string windowTitle = "TEST";  // with the version suffix
  std::string title = "TEST";
  std::string description = "TEST";
  std::string systemFile;
  std::string configFile, configFolder;
  std::string dialogFile, dialogFolder;
  std::string menuFile, menuFolder;
  std::string backlogFile, backlogFolder;
  std::string scriptFile, scriptFolder;
  std::string messageWindowFile, messageWindowFolder;
  std::string selectFile, selectFolder;
  std::string namePlateFile, namePlateFolder;
  std::string chapterFile, chapterFolder;
  std::string gaijiFile, gaijiFolder;
  std::string replaceFile;
  std::string voiceFile, voiceFolder;
  std::string galleryFile, galleryFolder;
  std::string sceneFile, sceneFolder;
  std::string extraFile, extraFolder;
  std::string bgmFile, bgmFolder;
  std::string messageFontName;  // set by the message window
  std::string dataFolderName = "data";
  std::string saveFolder = "\\Marblecrest\\Game\\";
  int32_t screenWidth = 800;
  int32_t screenHeight = 600;
  int32_t screenBpp = 32;
  int32_t frameRate = 60;
  std::string saveExtension = "tss";
  std::string updateInformationUrl;
  std::string updateFileUrl;
  bool debugMode = false;
  std::array<CharacterVoiceSetting, kCharacterVoiceCount> characterVoices{};
  std::string configFileName;
  bool loaded = true;
  int32_t version = 0;  // hundredths
  std::vector<std::string> fontFiles;
};

// Made by start-up before the kit starts; null before and after.
extern CDefaultSettings* g_defaultSettings;

// A file name written inside a settings XML, joined with that XML's folder; a name starting with
// "/" or "\" is taken from the data folder instead. Null or empty gives "".
std::string ResolveDataPath(const char* name, const std::string& folder);
// The same as the loaders take names: relative to the data folder when it lies inside it.
std::string ResolveDataName(const char* name, const std::string& folder);

// Registers every font file of g_defaultSettings as a private font of the process.
void RegisterSettingFonts();

// Loads the six design files into g_defaultSettings, then the character voices. Files that are
// missing or broken leave their records at the values they had. False only without
// g_defaultSettings.
bool LoadAllDesignSettings();
// Creates kuv\settings when needed and writes the six files. False when any write failed (all
// six are still attempted).
bool SaveAllDesignSettings();
// Writes g_defaultSettings' usedChars as {"root": {"usedChars": [...]}}.
bool SaveUsedCharsFile(const std::string& path);
// "kuv\fonts\ranges.ja-jp.settings" for language 0 (with a hyphen), ranges.en_us, ranges.zh_cn,
// ranges.zh_tw for 1 to 3.
std::string GetGlyphRangeFileName(int languageMode);

// The design files, relative to the game folder.
inline constexpr char kSystemDesignFile[] = "kuv\\settings\\kuv.kuvsettings";
inline constexpr char kConfigDesignFile[] = "kuv\\settings\\config.kuvsettings";
inline constexpr char kModuleDesignFile[] = "kuv\\settings\\module.kuvsettings";
inline constexpr char kMessageDesignFile[] = "kuv\\settings\\message.kuvsettings";
inline constexpr char kBacklogDesignFile[] = "kuv\\settings\\backlog.kuvsettings";
inline constexpr char kButtonSoundsFile[] = "kuv\\settings\\button.kuvsettings";
inline constexpr char kDesignSettingsFolder[] = "kuv\\settings";
