// The records of the design-settings files: placed screen elements, fonts, and the per-screen
// settings built from them. Plain values; the constructors give the defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_json.h"

// Two ints: a position (x, y), a size (width, height) or an offset.
using SettingsPair = std::array<int32_t, 2>;

// One font of one language.
struct FontSettings {
  bool enable = false;
  int32_t size = 26;
  std::string name;
  std::string file;
  SettingsColor color{1.0f, 1.0f, 1.0f, 1.0f};
  bool bold = false;
  bool edge = false;
  SettingsColor edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool shadow = false;
  SettingsColor shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
  float rubySize = 0.6f;
  SettingsPair rubyOffset{0, 0};
  float largeSize1 = 1.4f;
  float largeSize2 = 1.8f;
  float smallSize1 = 0.75f;
  float smallSize2 = 0.5f;
  float verticalMargin = 0.7f;  // line spacing, a factor of the size

  bool operator==(const FontSettings&) const = default;
};

// Entries 0 to 3 are Japanese, English, simplified and traditional Chinese; 4 to 9 are kept for
// the files' sake.
inline constexpr int kFontLanguageCount = 10;

// One placed screen element: an image, its pointer-over image, an optional clickable area and
// per-language fonts.
struct ElementSettings {
  bool enable = false;
  std::string file;
  SettingsColor color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string over;
  std::string folder;
  SettingsPair position{0, 0};
  SettingsPair size{0, 0};
  bool enableArea = false;
  std::array<int32_t, 4> area{0, 0, 0, 0};
  std::array<FontSettings, kFontLanguageCount> multiFontInfo{};
  std::string variable;
  int32_t variableNum = 1;

  bool operator==(const ElementSettings&) const = default;
};

struct SoundEffectSettings {
  std::string seOpen;
  std::string seClose;
  std::string seClick;
  std::string seOver;
  std::string seCancel;
  std::string seDelete;

  bool operator==(const SoundEffectSettings&) const = default;
};

// The message font and chat face of the speakers whose name matches `name` (a regular expression).
struct NameSetting {
  std::string name;
  std::string chatFaceFile;
  ElementSettings messageFont;

  bool operator==(const NameSetting&) const = default;
};

// kuv.kuvsettings.
struct SystemDesignSettings {
  int32_t overlapFadeinTimer = 30;
  int32_t overlapFadeoutTimer = 30;
  int32_t overlapFadeoutDelayTimer = 30;
  bool enableOverlapResetCenter = true;
  bool enableEffectSwitchSystem = true;
  ElementSettings autoSave;
  ElementSettings emergencyImage;
  ElementSettings emergencySound;
  bool enableAutoVoice = false;
  std::string playerName;
  std::string normalVoiceHts = "system\\autovoice\\normal.htsvoice";
  std::string playerVoiceHts = "system\\autovoice\\player.htsvoice";
  bool enableMultiLanguageConfig = false;
  std::array<bool, 10> enableMultiLanguage{};
  int32_t defaultLanguage = 0;
  bool enableUTF8 = true;
  int32_t scenarioEncodeType = 0;  // 0: scripts are Shift_JIS; otherwise UTF-8 already

  bool operator==(const SystemDesignSettings&) const = default;
};

// backlog.kuvsettings.
struct BacklogDesignSettings {
  ElementSettings text;
  ElementSettings name;

  bool operator==(const BacklogDesignSettings&) const = default;
};

// message.kuvsettings.
struct MessageDesignSettings {
  ElementSettings messageText;
  ElementSettings nameText;
  ElementSettings messageWindow;
  bool enableNameLinkageMessageSettings = true;
  std::vector<NameSetting> nameData;
  bool enableWindowScroll = true;
  int32_t windowScrollMargin = 0;

  bool operator==(const MessageDesignSettings&) const = default;
};

// The "gameData" object of config.kuvsettings: the save/load screens.
struct SaveLoadDesignSettings {
  bool enableAutoSaveSystem = true;
  ElementSettings autosaveInfo;
  bool enableBacklogJumpSystem = true;
  bool enableDataComment = false;
  ElementSettings backgroundLoad;
  ElementSettings backgroundSave;
  ElementSettings backgroundSelect;
  ElementSettings base;
  ElementSettings deleteButton;
  ElementSettings clickButton;
  ElementSettings thumbnail;
  ElementSettings title;
  ElementSettings timestamp;
  ElementSettings message;
  ElementSettings slider;
  ElementSettings sliderBar;
  ElementSettings back;
  ElementSettings progress;
  ElementSettings noPanel;
  ElementSettings newMark;
  std::vector<ElementSettings> icon;
  bool bookmarkMode = false;
  int32_t maxSize = 3;  // slots listed: 0 the automatic save, maxSize - 1 the quick save
  int32_t underScrollMargin = 64;
  SoundEffectSettings se;
  ElementSettings systemGameDataBG;
  SettingsColor systemGameDataBGColor{1.0f, 1.0f, 1.0f, 0.8f};

  bool operator==(const SaveLoadDesignSettings&) const = default;
};

// config.kuvsettings.
struct ConfigDesignSettings {
  int32_t configType = 0;    // 0 the ImGui configuration screen, 1 the graphic one
  int32_t bookmarkType = 0;  // 0 ImGui save/load pages, 1 the graphic save/load screen
  bool enable4x3mode = false;
  bool enableFontSize = true;
  bool enableNetworkConfig = true;
  bool enableGameResetConfig = true;
  bool enablePadConfig = true;
  bool enableVoiceVolume = true;
  bool enableBGVVolume = true;
  SaveLoadDesignSettings gameData;
  bool enableBGMWindow = false;         // in "cgmodeData"
  bool enableStrictMode = false;        // in "cgmodeData"
  SoundEffectSettings cgmodeSounds;     // "cgmodeData"/"se"
  SoundEffectSettings scenemodeSounds;  // "scenemodeData"/"se"
  ElementSettings systemConfigBG;
  SettingsColor systemConfigBGColor{1.0f, 1.0f, 1.0f, 0.8f};

  bool operator==(const ConfigDesignSettings&) const = default;
};

// The smartphone's chat view.
struct ChatDesignSettings {
  int32_t fontSize = 16;
  std::string fontName;
  SettingsColor fontColor{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t maxLogSize = 256;
  int32_t verticalMargin = 32;
  std::string seReceive;
  ElementSettings leftFukidasi;
  SettingsPair leftFacePosition{0, 0};
  ElementSettings rightFukidasi;
  SettingsPair rightFacePosition{0, 0};
  std::string testName;
  // "あいうえお" through "も" in Shift_JIS; stored files carry these raw bytes.
  std::string testMessage =
      "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1"
      "\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb\x82\xbd\x82\xbf\x82\xc2\x82\xc4\x82\xc6"
      "\x82\xc8\x82\xc9\x82\xca\x82\xcb\x82\xcc\x82\xcd\x82\xd0\x82\xd3\x82\xd6\x82\xd9"
      "\x82\xdc\x82\xdd\x82\xde\x82\xdf\x82\xe0";
  std::string textStampFilename;

  bool operator==(const ChatDesignSettings&) const = default;
};

// module.kuvsettings, object "smartphone".
struct ModuleDesignSettings {
  ElementSettings base;
  SettingsColor areaColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::string seOpen;
  std::string seClose;
  ChatDesignSettings chat;

  bool operator==(const ModuleDesignSettings&) const = default;
};
