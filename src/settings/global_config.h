// The user options: what the player set, saved in globalconfig.kuvsettings, plus the switches
// screens and scripts set during a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

inline constexpr int kCharacterVoiceOptionCount = 30;

// The saved options, in file order.
struct UserOptions {
  int32_t effectMode = 3;  // below 3, "efk" layers are not loaded
  // The language of the current run: 0 Japanese, 1 English, 2 simplified, 3 traditional Chinese.
  int32_t languageMode = 0;
  int32_t windowAlpha = 50;
  int32_t windowMode = 0;  // 0 windowed, 1 full screen (2 is taken as 1)
  bool enableAutoSave = true;
  bool enableClickEffect = true;
  bool enableLongPressSkip = true;
  bool enableNetwork = true;
  bool enableDataUpload = true;
  bool enableBGMMode = false;
  bool enable4x3mode = false;
  bool _4x3mode = false;
  bool enableStorySkip = false;
  bool enableDialogCheck = true;
  int32_t masterVolume = 100;
  bool masterMute = false;
  int32_t soundEffectVolume = 100;
  bool soundEffectMute = false;
  int32_t systemSoundVolume = 100;
  bool systemSoundMute = false;
  int32_t eroSoundEffectVolume = 100;
  bool eroSoundEffectMute = false;
  int32_t bgmVolume = 70;
  bool bgmMute = false;
  int32_t voiceVolume = 100;
  bool voiceMute = false;
  int32_t backgroundVoiceVolume = 100;
  bool backgroundVoiceMute = false;
  bool enableVoiceBoost = true;
  bool enableVoiceKeep = false;
  std::array<int32_t, kCharacterVoiceOptionCount> characterVoiceVolume = MakeFilled(100);
  std::array<bool, kCharacterVoiceOptionCount> characterVoiceMute{};
  int32_t normalAutoVoiceVolume = 100;
  int32_t playerAutoVoiceVolume = 100;
  int32_t extraScenePage = 0;
  int32_t extraGalleryPage = 0;
  bool enableFontBold = true;
  bool enableFontEdge = true;
  bool enableFontShadow = false;
  float mainFontSize = 1.0f;
  float backlogFontSize = 1.0f;
  bool ContinueSkipmodeAfterChoice = false;
  bool ContinueAutomodeAfterChoice = false;
  bool StandbyForSoundReproductionInAutomode = true;
  bool AutomaticWindowSwitching = true;
  int32_t messageSpeed = 50;
  int32_t automodeSpeed = 50;
  bool enableSkipMode = false;
  bool enableSkipModeFast = false;
  bool enableSkipModeAlpha = false;
  bool enableDramaticMode = false;
  int32_t skipSpeed = 50;
  bool enableTabletMode = false;
  bool enablePad = false;
  bool enableBacklogJump = false;
  bool enableAutoVoice = false;
  bool enableAutoVoice1 = false;
  bool enableAutoVoice2 = false;
  std::map<int32_t, bool> disableDialog;  // dialog kinds the player silenced
  bool userFlag1 = false;
  bool effectMode2 = true;
  bool windowMode2 = true;
  int32_t bookmarkNo = 1;
  uint32_t bookmarkPosition = 0;
  int32_t lastSaveNo = 0;
  std::string addDataFolder;

  bool operator==(const UserOptions&) const = default;

 private:
  static std::array<int32_t, kCharacterVoiceOptionCount> MakeFilled(int32_t value) {
    std::array<int32_t, kCharacterVoiceOptionCount> filled;
    filled.fill(value);
    return filled;
  }
};

// Longest disableDialog list taken from a file (the engine has a few dozen dialog kinds); a
// longer list is not taken.
inline constexpr size_t kMaxDisabledDialogs = 4096;
// The options file is a few kilobytes, and with the longest disableDialog list it writes under
// half a megabyte; a larger file is none the engine wrote and is refused before it is read.
inline constexpr size_t kMaxUserOptionsTextSize = size_t{1} << 20;

// The options file as text. Parse is false, and `options` unchanged, when the text is not a
// readable options file (logged under `what`); otherwise each member is taken, and a member that
// does not read (a value of another type, a list too short or too long) is logged and leaves its
// option as it was. A value outside what the option can take is held (HoldUserOptionsInRange,
// falling back on the option as it was). Build gives the file text, CR LF line breaks.
bool ParseUserOptionsText(const char* text, size_t size, const std::string& what,
                          UserOptions& options);
std::string BuildUserOptionsText(const UserOptions& options);

// The options file in the user data folder and its default copy beside the design settings.
inline constexpr char kUserOptionsFileName[] = "globalconfig.kuvsettings";
inline constexpr char kDefaultUserOptionsFile[] = "kuv\\settings\\globalconfig.kuvsettings";

// The saved options are a base so every subsystem reads them as g_globalConfig->bgmVolume.
class CGlobalConfig : public UserOptions {
 public:
  // Built-in defaults, the default copy, then the player's file; writes nothing (an unreadable
  // player's file is moved aside, see LoadUserFile).
  CGlobalConfig();
  // Saves the player's file with the pending language in place; a failed save is logged.
  virtual ~CGlobalConfig();
  CGlobalConfig(const CGlobalConfig&) = delete;
  CGlobalConfig& operator=(const CGlobalConfig&) = delete;

  // True when the file was replaced; a failure is logged and leaves the old file. The player's
  // file is not saved while an unreadable one there could not be moved aside.
  bool SaveFile(const std::string& path) const;
  // False when the file is missing (silently) or not a readable options file (logged); the
  // options stay as they were then. See ParseUserOptionsText for members that do not read.
  bool LoadFile(const std::string& path);
  // Loads the default copy; false when it is missing or unreadable. Writes nothing.
  bool LoadDefault();
  void SaveUserAndDefault() const;
  // The player's file, else LoadDefault; the pending language follows. True. Writes nothing.
  bool LoadUserConfig();
  // Back to the built-in defaults and the default copy, with the forced values; writes nothing.
  void ResetToDefaults();
  // Shows the window as windowMode says. False when the kit refused; windowMode then holds the
  // mode in force.
  bool ApplyWindowMode();

  std::string UserFilePath() const;

  int GetEffectMode() const { return effectMode; }
  int GetMessageSpeed() const { return messageSpeed; }
  bool Is4x3Mode() const { return _4x3mode; }
  int GetUserConfig() const { return userConfigNumber; }
  int GetSkinMode() const { return skinMode; }
  int GetFontChoice() const { return messageFontChoice; }
  int GetAutoSaveSlot() const { return autoSaveSlot; }
  bool IsVoiceKeepEnabled() const { return enableVoiceKeep; }
  std::string GetNetworkIdText() const { return networkIdText; }

  // Run-time fields, never saved.
  int32_t pendingLanguageMode = 0;  // the language of the next start
  int32_t messageFontChoice = 0;
  int32_t userConfigNumber = 0;
  int32_t skinMode = 0;
  bool nudeModeAvailable = false;
  bool nudeModeEnabled = false;
  bool waterGunEnabled = false;
  bool waterGunAvailable = false;
  int32_t autoSaveSlot = 0;
  std::array<int32_t, 4> padButtonMap{16, 32, 64, 128};
  int32_t debugAutoChoice = 0;
  char networkIdText[256] = {};  // a version-4 UUID, new every run
  bool debugOpenAllGallery = false;
  bool voiceAutoSwitch = false;  // the drawn configuration screen's "voiceauto" toggle
  int32_t drawOffsetX = 0;
  int32_t drawOffsetY = 0;
  int32_t presentOffsetX = 0;
  int32_t presentOffsetY = 0;
  float presentScale = 1.0f;

 private:
  void ResetRunTimeFields();
  // LoadFile of the player's file; one that exists but does not read is moved aside
  // (MoveDamagedPlayerFileAside) before anything can be saved over it.
  bool LoadUserFile();

  // Set while an unreadable player's file could not be moved aside.
  bool saveBlocked_ = false;
};

// The options object exists only after the kit starts; null before.
extern CGlobalConfig* g_globalConfig;
