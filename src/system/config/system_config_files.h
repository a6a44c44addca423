// The files the ImGui configuration screen reads besides its language and style files: its own
// settings (the sounds and the thumbnail size) and the character voice entries of the voice
// settings file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "display/surface.h"

inline constexpr char kSystemConfigFolder[] = "kuv\\systemConfig\\";
inline constexpr char kSystemConfigFile[] = "kuv\\systemConfig\\config.xml";
inline constexpr char kSystemConfigLanguageFile[] = "kuv\\systemconfig\\language.xml";
inline constexpr char kSystemConfigStyleFile[] = "kuv\\systemConfig\\style.xml";
inline constexpr char kSystemConfigImageFolder[] = "kuv\\systemConfig\\image\\";

// Thumbnail sizes outside 1..kMaxThumbnailSide are held to it.
inline constexpr int32_t kMaxThumbnailSide = 2048;

// The screen's settings: sound file names (joined with the screen's folder; empty when not
// given) and the size the save pages show thumbnails at.
struct SystemConfigSettings {
  std::string over, click, cancel, open, close, setest, hsetest, voicetest, ok;
  int32_t thumbnailWidth = 240;
  int32_t thumbnailHeight = 135;
};

// Reads the settings file. False, logged as unreadable, when it cannot be read or parsed; the
// settings keep their defaults then.
bool ReadSystemConfigSettings(const char* fileName, SystemConfigSettings& settings);

inline constexpr int32_t kConfigVoiceCount = 30;

// One character of the sound page: a name and description per language (Japanese, English), a
// test voice and a face image, both joined with the voice settings' folder.
struct ConfigVoiceEntry {
  bool present = false;
  std::unique_ptr<CSurface> face;  // loaded by the screen; none without a face file
  std::string faceFile;
  std::string testFile;
  std::string nameJpn, nameEng;
  std::string descJpn, descEng;
};
using ConfigVoiceEntries = std::array<ConfigVoiceEntry, kConfigVoiceCount>;

// Reads the character entries "voice00" to "voice29" of the voice settings file (a name in the
// data folder). False, logged as unreadable, when the file cannot be read or parsed: every entry
// absent then. Face images are not loaded here.
bool ReadConfigVoiceEntries(const std::string& fileName, const std::string& folder,
                            ConfigVoiceEntries& entries);
