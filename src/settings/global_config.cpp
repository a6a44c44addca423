/*
 * Keeps the player's options in memory for the run and moves them between the object, the player's
 * file and a default copy. Loading runs from LoadFile through ParseUserOptionsText, which fills a
 * copy by way of VisitOptions, holds it in range and then hands it over; saving sends the same
 * VisitOptions list through BuildUserOptionsText. Loads are layered: a member absent from a file
 * keeps the value already in the object, so defaults go in before the player's file. The
 * constructor sets up these layers, and the destructor writes the player's file with the language
 * chosen for the next start.
 */
#include "settings/global_config.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "kit/file.h"
#include "kit/window.h"
#include "settings/damaged_player_file.h"
#include "settings/default_settings.h"
#include "settings/settings_json.h"
#include "settings/user_option_ranges.h"

CGlobalConfig* g_globalConfig = nullptr;

namespace {

// The 30 per-character values: the first 30 entries of the array; a shorter array is a fault.
template <class T>
void ReadCharacterArray(JsonIn& in, const char* name,
                        std::array<T, kCharacterVoiceOptionCount>& values) {
  if (!NextMemberIs(in, name)) return;
  // SIZE_MAX sets no practical upper limit, so 31 entries are accepted and the last is left
  // unread, while 29 throw before any value is changed.
  if (EnterArrayMember(in, name, SIZE_MAX) < values.size()) {
    throw cereal::Exception(std::string(name) + " holds fewer than 30 entries");
  }
  for (T& value : values) ReadValue(in, value);
  LeaveArray(in);
}

template <class T>
void WriteCharacterArray(JsonOut& out, const char* name,
                         const std::array<T, kCharacterVoiceOptionCount>& values) {
  // The name has to be set before the node is started, and the node has to be marked as an array
  // before the first value goes in, or the values would be written as members of an object.
  out.setNextName(name);
  out.startNode();
  out.makeArray();
  for (const T& value : values) WriteValue(out, value);
  out.finishNode();
}

void ReadDisableDialog(JsonIn& in, std::map<int32_t, bool>& dialogs) {
  // Entries from the file replace the present list and are not merged into it. The map cleared
  // here is the copy made by ReadOptionMember, so a list that fails later does not lose the old
  // one.
  dialogs.clear();
  ReadObjectArrayMember(in, "disableDialog", kMaxDisabledDialogs, [&] {
    int32_t key = 0;
    bool value = false;
    // One incomplete entry refuses the whole list: the exception leaves the loop, and the option
    // keeps the map it had before.
    if (!ReadMember(in, "key", key) || !ReadMember(in, "value", value)) {
      throw cereal::Exception("disableDialog entry without key and value");
    }
    dialogs.emplace(key, value);  // of two entries with one key, the first stays
  });
}

// Reads the member into a copy that replaces `value` only when the member reads; a member that
// does not is logged and passed over, and the option keeps the value it had.
template <class T, class Read>
void ReadOptionMember(JsonIn& in, const char* name, const std::string& what, T& value, Read read) {
  // The copy matters for arrays and maps, which can fail halfway. If entry 13 of 30 has the wrong
  // type, the first 12 are already stored in the copy, and value still holds its old 30.
  T loaded = value;
  if (ReadMemberOrPassOver(in, name, what, [&] { read(loaded); })) value = std::move(loaded);
}

void WriteDisableDialog(JsonOut& out, const std::map<int32_t, bool>& dialogs) {
  out.setNextName("disableDialog");
  out.startNode();
  out.makeArray();
  // The map is walked in ascending key order, so equal lists give equal text whatever order the
  // dialogs were silenced in.
  for (const auto& entry : dialogs) {
    WriteObjectValue(out, [&] {
      WriteMember(out, "key", entry.first);
      WriteMember(out, "value", entry.second);
    });
  }
  out.finishNode();
}

// One list of the keys serves both directions, so reading and writing cannot drift apart.
template <class Archive, class Options, class Scalar, class Array, class Dialogs>
void VisitOptions(Archive& archive, Options& o, Scalar scalar, Array array, Dialogs dialogs) {
  // The order of these calls is the order in the file. Reading goes forward and takes a member
  // when its name is the next one, so an omitted member is harmless but a misplaced one stops the
  // rest. With languageMode written before effectMode, languageMode is read, then effectMode stays
  // next in line and nothing after it is taken.
  scalar(archive, "effectMode", o.effectMode);
  scalar(archive, "languageMode", o.languageMode);
  scalar(archive, "windowAlpha", o.windowAlpha);
  scalar(archive, "windowMode", o.windowMode);
  scalar(archive, "enableAutoSave", o.enableAutoSave);
  scalar(archive, "enableClickEffect", o.enableClickEffect);
  scalar(archive, "enableLongPressSkip", o.enableLongPressSkip);
  scalar(archive, "enableNetwork", o.enableNetwork);
  scalar(archive, "enableDataUpload", o.enableDataUpload);
  scalar(archive, "enableBGMMode", o.enableBGMMode);
  scalar(archive, "enable4x3mode", o.enable4x3mode);
  scalar(archive, "_4x3mode", o._4x3mode);
  scalar(archive, "enableStorySkip", o.enableStorySkip);
  scalar(archive, "enableDialogCheck", o.enableDialogCheck);
  scalar(archive, "masterVolume", o.masterVolume);
  scalar(archive, "masterMute", o.masterMute);
  scalar(archive, "soundEffectVolume", o.soundEffectVolume);
  scalar(archive, "soundEffectMute", o.soundEffectMute);
  scalar(archive, "systemSoundVolume", o.systemSoundVolume);
  scalar(archive, "systemSoundMute", o.systemSoundMute);
  scalar(archive, "eroSoundEffectVolume", o.eroSoundEffectVolume);
  scalar(archive, "eroSoundEffectMute", o.eroSoundEffectMute);
  scalar(archive, "bgmVolume", o.bgmVolume);
  scalar(archive, "bgmMute", o.bgmMute);
  scalar(archive, "voiceVolume", o.voiceVolume);
  scalar(archive, "voiceMute", o.voiceMute);
  scalar(archive, "backgroundVoiceVolume", o.backgroundVoiceVolume);
  scalar(archive, "backgroundVoiceMute", o.backgroundVoiceMute);
  scalar(archive, "enableVoiceBoost", o.enableVoiceBoost);
  scalar(archive, "enableVoiceKeep", o.enableVoiceKeep);
  array(archive, "characterVoiceVolume", o.characterVoiceVolume);
  array(archive, "characterVoiceMute", o.characterVoiceMute);
  scalar(archive, "normalAutoVoiceVolume", o.normalAutoVoiceVolume);
  scalar(archive, "playerAutoVoiceVolume", o.playerAutoVoiceVolume);
  scalar(archive, "extraScenePage", o.extraScenePage);
  scalar(archive, "extraGalleryPage", o.extraGalleryPage);
  scalar(archive, "enableFontBold", o.enableFontBold);
  scalar(archive, "enableFontEdge", o.enableFontEdge);
  scalar(archive, "enableFontShadow", o.enableFontShadow);
  scalar(archive, "mainFontSize", o.mainFontSize);
  scalar(archive, "backlogFontSize", o.backlogFontSize);
  scalar(archive, "ContinueSkipmodeAfterChoice", o.ContinueSkipmodeAfterChoice);
  scalar(archive, "ContinueAutomodeAfterChoice", o.ContinueAutomodeAfterChoice);
  scalar(archive, "StandbyForSoundReproductionInAutomode", o.StandbyForSoundReproductionInAutomode);
  scalar(archive, "AutomaticWindowSwitching", o.AutomaticWindowSwitching);
  scalar(archive, "messageSpeed", o.messageSpeed);
  scalar(archive, "automodeSpeed", o.automodeSpeed);
  scalar(archive, "enableSkipMode", o.enableSkipMode);
  scalar(archive, "enableSkipModeFast", o.enableSkipModeFast);
  scalar(archive, "enableSkipModeAlpha", o.enableSkipModeAlpha);
  scalar(archive, "enableDramaticMode", o.enableDramaticMode);
  scalar(archive, "skipSpeed", o.skipSpeed);
  scalar(archive, "enableTabletMode", o.enableTabletMode);
  scalar(archive, "enablePad", o.enablePad);
  scalar(archive, "enableBacklogJump", o.enableBacklogJump);
  scalar(archive, "enableAutoVoice", o.enableAutoVoice);
  scalar(archive, "enableAutoVoice1", o.enableAutoVoice1);
  scalar(archive, "enableAutoVoice2", o.enableAutoVoice2);
  // No key is passed here. The name "disableDialog" is spelled out in the reader, the writer and
  // the call in ParseUserOptionsText, and the three must agree.
  dialogs(archive, o.disableDialog);
  scalar(archive, "userFlag1", o.userFlag1);
  scalar(archive, "effectMode2", o.effectMode2);
  scalar(archive, "windowMode2", o.windowMode2);
  scalar(archive, "bookmarkNo", o.bookmarkNo);
  scalar(archive, "bookmarkPosition", o.bookmarkPosition);
  scalar(archive, "lastSaveNo", o.lastSaveNo);
  scalar(archive, "addDataFolder", o.addDataFolder);
}

// A random version-4 UUID in its canonical lower-case text.
std::string MakeNetworkId() {
  try {
    boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
  } catch (const std::exception& error) {
    LogWarning("network id: system random source unavailable (%s)", error.what());
  }
  std::random_device device;
  // Two 32-bit draws form the 64-bit seed, one in each half: draws of 1 and 2 give
  // 0x0000000100000002. The cast comes first because shifting a 32-bit value by 32 is undefined.
  std::mt19937_64 engine((static_cast<uint64_t>(device()) << 32) ^ device());
  // The generator refers to the engine and does not copy it, so the engine must outlive it.
  boost::uuids::basic_random_generator<std::mt19937_64> generator(engine);
  return boost::uuids::to_string(generator());
}

}  // namespace

bool ParseUserOptionsText(const char* text, size_t size, const std::string& what,
                          UserOptions& options) {
  // Starting from the caller's values is what lets an absent member keep its present setting. The
  // caller's object is not written until the last step, so a refused text changes nothing in it.
  UserOptions loaded = options;
  bool ok = ParseSettingsText(
      text, size, what,
      [&](JsonIn& in) {
        VisitOptions(
            in, loaded,
            [&](JsonIn& a, const char* name, auto& value) {
              // The result of ReadMember is not needed: for an absent member the copy is
              // unchanged, and storing it back has no effect.
              ReadOptionMember(a, name, what, value, [&](auto& v) { ReadMember(a, name, v); });
            },
            [&](JsonIn& a, const char* name, auto& values) {
              ReadOptionMember(a, name, what, values,
                               [&](auto& v) { ReadCharacterArray(a, name, v); });
            },
            [&](JsonIn& a, std::map<int32_t, bool>& dialogs) {
              ReadOptionMember(a, "disableDialog", what, dialogs,
                               [&](auto& v) { ReadDisableDialog(a, v); });
            });
        // The options after a member out of place keep their values, and the next save writes
        // those over the file's: the player is told which member stopped the reading.
        if (const char* unread = in.NextName()) {
          LogWarning(
              "%s: \"%s\" is out of place or no option; it and the members after it are "
              "not read",
              what.c_str(), unread);
        }
      },
      kMaxUserOptionsTextSize);
  // Values no screen could have stored are held before anything reads them.
  if (ok) HoldUserOptionsInRange(loaded, options, what);
  // The options are turned back into text after they were held in range, so the check covers the
  // values that a later save would write, under the same size limit as the load.
  if (ok && !CanBeSavedAgain(BuildUserOptionsText(loaded), what, kMaxUserOptionsTextSize)) {
    ok = false;
  }
  if (ok) options = std::move(loaded);
  return ok;
}

std::string BuildUserOptionsText(const UserOptions& options) {
  // The parameter is the UserOptions base, so a CGlobalConfig passed here contributes its saved
  // options and none of its run-time fields.
  return BuildSettingsText(
      [&](JsonOut& out) {
        VisitOptions(
            out, options,
            [](JsonOut& a, const char* name, const auto& value) { WriteMember(a, name, value); },
            [](JsonOut& a, const char* name, const auto& values) {
              WriteCharacterArray(a, name, values);
            },
            [](JsonOut& a, const std::map<int32_t, bool>& dialogs) {
              WriteDisableDialog(a, dialogs);
            });
      },
      JsonLineBreak::CrLf, kMaxUserOptionsTextSize);
}

CGlobalConfig::CGlobalConfig() {
  std::string id = MakeNetworkId();
  // At most 255 bytes are copied into the 256-byte array. It starts zero-filled, so the last byte
  // remains the terminator; a UUID text takes 36 characters.
  std::strncpy(networkIdText, id.c_str(), sizeof networkIdText - 1);
  // Must come before the player's file is read, since it overwrites the saved options and supplies
  // the values for members which that file lacks.
  ResetToDefaults();
  // Reading only: a missing or broken file must never be answered by writing over the player's
  // options here (the file is saved at the end of the run).
  if (!LoadUserFile()) LoadDefault();
  // ResetToDefaults left the default language here. Without this line the destructor would write
  // that one over the language just loaded from the player's file.
  pendingLanguageMode = languageMode;
  // These three fields are not touched by ResetRunTimeFields, so a later ResetToDefaults leaves
  // them as the run has set them.
  nudeModeAvailable = false;
  waterGunAvailable = false;
  debugAutoChoice = 0;
}

CGlobalConfig::~CGlobalConfig() {
  // Until this point languageMode keeps the language of the run, and a new choice waits in
  // pendingLanguageMode. With 0 running and 2 chosen, the file gets 2.
  languageMode = pendingLanguageMode;
  if (!SaveFile(UserFilePath())) LogError("the user options were not saved");
}

std::string CGlobalConfig::UserFilePath() const {
  // No separator is added, so g_userDataFolder has to end with one.
  return g_userDataFolder + kUserOptionsFileName;
}

bool CGlobalConfig::SaveFile(const std::string& path) const {
  // The block covers the player's path alone; the default copy can still be saved while it is set.
  if (saveBlocked_ && path == UserFilePath()) {
    LogError("%s: not saved, so that the unreadable file there is kept", path.c_str());
    return false;
  }
  return SaveSettingsFile(path, BuildUserOptionsText(*this));
}

bool CGlobalConfig::LoadFile(const std::string& path) {
  // The object itself is passed as the options to fill, so one load lies on top of the one before.
  return LoadSettingsFile(
      path,
      [&](const char* text, size_t size) { return ParseUserOptionsText(text, size, path, *this); },
      kMaxUserOptionsTextSize);
}

bool CGlobalConfig::LoadUserFile() {
  const std::string path = UserFilePath();
  if (LoadFile(path)) return true;
  // A file there that does not read would be saved over at the end of the run.
  std::error_code error;
  // The error_code form does not throw. If the check itself fails it gives false, and the file is
  // treated as absent.
  if (std::filesystem::exists(ResolveDiskPath(path.c_str()), error)) {
    // Once the file is moved aside its path is free and saving is allowed; if the move fails,
    // SaveFile refuses that path.
    saveBlocked_ = !MoveDamagedPlayerFileAside(path);
  }
  return false;
}

bool CGlobalConfig::LoadDefault() {
  return LoadFile(kDefaultUserOptionsFile);
}

// Both files get languageMode as the run has it; a pending language is put in place by the
// destructor.
void CGlobalConfig::SaveUserAndDefault() const {
  SaveFile(UserFilePath());
  SaveFile(kDefaultUserOptionsFile);
}

bool CGlobalConfig::LoadUserConfig() {
  // There is no reset first, unlike in the constructor: options absent from the loaded file keep
  // their current values, and if neither file loads, all of them do.
  if (!LoadUserFile()) LoadDefault();
  pendingLanguageMode = languageMode;
  return true;
}

void CGlobalConfig::ResetToDefaults() {
  // Kept aside because the next statement overwrites windowMode with its built-in default.
  const int32_t rememberedWindowMode = windowMode;
  // Assigning through the base replaces the saved options and leaves the network id, the save
  // block and the other run-time fields alone.
  static_cast<UserOptions&>(*this) = UserOptions();
  LoadFile(kDefaultUserOptionsFile);
  // The forced values follow the load so that the default copy cannot override them.
  enableStorySkip = false;
  windowMode = rememberedWindowMode != 0 ? 1 : 0;
  enablePad = false;
  enableDataUpload = true;
  enableDialogCheck = true;
  extraScenePage = 0;
  extraGalleryPage = 0;
  disableDialog.clear();
  ResetRunTimeFields();
  // This replaces any language from the default copy. The design settings must be loaded before
  // this point for their default language to count; without that object the result is 0, Japanese.
  languageMode = g_defaultSettings ? g_defaultSettings->systemDesign.defaultLanguage : 0;
  pendingLanguageMode = languageMode;
}

void CGlobalConfig::ResetRunTimeFields() {
  // These values repeat the initializers in the class. A default changed there has to be changed
  // here too, since the constructor also runs this function.
  messageFontChoice = 0;
  userConfigNumber = 0;
  skinMode = 0;
  autoSaveSlot = 0;
  padButtonMap = {16, 32, 64, 128};
  nudeModeEnabled = false;
  waterGunEnabled = false;
  debugOpenAllGallery = false;
  presentOffsetX = 0;
  presentOffsetY = 0;
  presentScale = 1.0f;
}

bool CGlobalConfig::ApplyWindowMode() {
  SetFullScreenResolutionMode(0);
  SetWindowResizeFlag(true);
  SetAlwaysRunFlag(true);
  SetMouseDispFlag(true);
  // A mode outside 0 to 2 is neither applied nor corrected, and the result is still true.
  if (windowMode < 0 || windowMode > 2) return true;
  const bool windowed = windowMode == 0;
  const bool switched = ChangeWindowMode(windowed) == 0;
  SetMouseDispFlag(true);
  if (switched) {
    windowMode = windowed ? 0 : 1;
  } else {
    // A refusal is taken to mean that the opposite mode is in force. A windowMode of 2 asks for
    // full screen: success stores 1, refusal stores 0.
    windowMode = windowed ? 1 : 0;
  }
  return switched;
}
