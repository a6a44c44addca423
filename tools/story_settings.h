// The sample's design settings and default options, written in the engine's own format into
// <game folder>/kuv/settings:
//   kuv.kuvsettings          the scripts are UTF-8 (scenarioEncodeType 1)
//   message.kuvsettings      the message and name fonts, each speaker's message colour and
//                            Mina's face in the phone's chat
//   module.kuvsettings       the phone of the widget chapter: its picture (widget_phone_assets.h)
//                            at the screen's right, its chat area and balloons, its sounds
//   globalconfig.kuvsettings the options a new player starts with: lines read before are shown
//                            dimmed, the backlog offers to jump back to a line, and the news
//                            ticker stays offline (enableNetwork off)
//   config.kuvsettings       the ImGui configuration screen (configType 0) and the drawn save
//                            and load screen (bookmarkType 1) with its slot list
//                            (bookmark_design.h); both ImGui screens over the night backdrop;
//                            the galleries' and scene list's sounds (cgmodeData)
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "bookmark_design.h"
#include "settings/design_records.h"
#include "settings/design_records_json.h"
#include "settings/global_config.h"
#include "story_speakers.h"
#include "story_window.h"
#include "widget_phone_assets.h"

namespace story_settings {

namespace wpa = widget_phone_assets;

inline SettingsColor Colour(int red, int green, int blue) {
  return {red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f};
}

// The window's face at `size` dots in `colour`, with a dark edge; the first language's record.
inline FontSettings Font(int size, SettingsColor colour) {
  FontSettings font;
  font.enable = true;
  font.size = size;
  font.name = kSampleFace;
  font.color = colour;
  font.edge = true;
  font.edgeColor = Colour(0x0E, 0x25, 0x30);
  return font;
}

inline ElementSettings FontElement(int size, SettingsColor colour) {
  ElementSettings element;
  element.enable = true;
  element.multiFontInfo[0] = Font(size, colour);
  return element;
}

inline SystemDesignSettings SystemDesign() {
  SystemDesignSettings design;
  design.scenarioEncodeType = 1;
  // The cover the menus' emergency button shows (menu_design.h draws it).
  design.emergencyImage.enable = true;
  design.emergencyImage.file = "kuv\\menu\\emergency_cover.png";
  return design;
}

// Narration in white; a speaker matched by name speaks in their colour.
inline MessageDesignSettings MessageDesign() {
  MessageDesignSettings design;
  design.messageText = FontElement(story_window::kTextSize, Colour(255, 255, 255));
  design.nameText = FontElement(story_window::kNameSize, Colour(255, 255, 255));
  for (const story_speakers::Speaker& speaker : story_speakers::kSpeakers) {
    NameSetting entry;
    entry.name = speaker.name;
    entry.messageFont =
        FontElement(story_window::kTextSize, Colour(speaker.red, speaker.green, speaker.blue));
    // A speaker with a face talks from the chat's left; the phone's owner, without one, from its
    // right.
    if (speaker.chatFace) entry.chatFaceFile = std::string("Parts\\phone\\") + speaker.chatFace;
    design.nameData.push_back(entry);
  }
  return design;
}

// A chat balloon: its corner `x` dots into the chat area, its text inset by 18 and 10 dots. A
// line breaks only once a character starts past the area's width, so the area stops a few
// characters short of the balloon's right edge.
inline ElementSettings Balloon(const char* file, int x) {
  ElementSettings balloon;
  balloon.enable = true;
  balloon.file = file;
  balloon.position = {x, 0};
  balloon.area = {18, 10, wpa::kBalloonWidth - 80, wpa::kBalloonHeight - 16};
  return balloon;
}

// The phone stands at the screen's right, clear of the message window's top.
inline ModuleDesignSettings ModuleDesign() {
  ModuleDesignSettings design;
  design.base.enable = true;
  design.base.file = "Parts\\phone\\phone.png";
  design.base.position = {story_window::kScreenWidth - wpa::kPhoneWidth - 24, 8};
  design.base.area = {wpa::kAreaX, wpa::kAreaY, wpa::kAreaWidth, wpa::kAreaHeight};
  design.seOpen = "system\\open.ogg";
  design.seClose = "system\\close.ogg";
  design.chat.fontSize = 18;
  design.chat.fontName = kSampleFace;
  design.chat.fontColor = Colour(0x26, 0x32, 0x38);
  design.chat.maxLogSize = 64;
  design.chat.verticalMargin = 12;
  design.chat.seReceive = "Parts\\phone\\receive.ogg";
  // Sota's face sits at the area's left edge with his balloon beside it; Mina's balloon keeps to
  // the right edge.
  design.chat.leftFukidasi = Balloon("Parts\\phone\\fukidasi_left.png", 52);
  design.chat.leftFacePosition = {0, 8};
  design.chat.rightFukidasi =
      Balloon("Parts\\phone\\fukidasi_right.png", wpa::kAreaWidth - wpa::kBalloonWidth);
  return design;
}

// The backdrop picture of the ImGui screens (config_design.h draws it) and the colour under it.
inline ElementSettings Backdrop() {
  ElementSettings backdrop;
  backdrop.enable = true;
  backdrop.file = "kuv\\config\\backdrop.png";
  return backdrop;
}

inline ConfigDesignSettings ConfigDesign() {
  ConfigDesignSettings design;
  design.configType = 0;
  design.bookmarkType = 1;
  design.gameData = bookmark_design::Design();
  design.gameData.systemGameDataBG = Backdrop();
  design.gameData.systemGameDataBGColor = {0.04f, 0.10f, 0.13f, 0.85f};
  // The notice of a kept automatic or quick save, a thin strip, slides in from the right between
  // the music room's note and the pinwheel, some ten dots from either and from the extras' page
  // arrows: clear of the quick menu's bar, the money and date panels, the meter and its star on
  // the left, and the message window.
  design.gameData.autosaveInfo.enable = true;
  design.gameData.autosaveInfo.file = "Parts\\Information\\autosave.png";
  design.gameData.autosaveInfo.position = {1056, 121};
  design.systemConfigBG = Backdrop();
  design.systemConfigBGColor = {0.04f, 0.10f, 0.13f, 0.85f};
  // The galleries' and scene list's sounds; every page of a gallery entry shows, seen or not.
  design.enableStrictMode = false;
  design.cgmodeSounds.seOpen = "system\\open.ogg";
  design.cgmodeSounds.seClose = "system\\close.ogg";
  design.cgmodeSounds.seClick = "title\\click.ogg";
  design.cgmodeSounds.seOver = "title\\over.ogg";
  design.cgmodeSounds.seCancel = "system\\cancel.ogg";
  return design;
}

inline UserOptions DefaultOptions() {
  UserOptions options;
  options.enableSkipModeAlpha = true;
  // The panel stays dark over the lighter pictures (the dawn, the shed) so that lines read
  // before, dimmed to a third, still read there as they do over the night.
  options.windowAlpha = 80;
  options.enableBacklogJump = true;
  // The news ticker shows its offline message: the sample makes no network access.
  options.enableNetwork = false;
  return options;
}

inline bool WriteText(const std::filesystem::path& path, const std::string& text,
                      std::string& error) {
  if (WriteFileReplacing(path, text.data(), text.size())) return true;
  error = "cannot write " + path.string();
  return false;
}

inline bool WriteStorySettings(const std::filesystem::path& gameFolder, std::string& error) {
  const std::filesystem::path folder = gameFolder / "kuv" / "settings";
  if (!MakeAssetFolder(folder, error)) return false;
  return WriteText(folder / "kuv.kuvsettings", BuildDesignText(SystemDesign()), error) &&
         WriteText(folder / "message.kuvsettings", BuildDesignText(MessageDesign()), error) &&
         WriteText(folder / "config.kuvsettings", BuildDesignText(ConfigDesign()), error) &&
         WriteText(folder / "module.kuvsettings", BuildDesignText(ModuleDesign()), error) &&
         WriteText(folder / "globalconfig.kuvsettings", BuildUserOptionsText(DefaultOptions()),
                   error);
}

}  // namespace story_settings
