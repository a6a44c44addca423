// The per-screen design records.
#include <algorithm>

#include "settings/design_records_json.h"

namespace {

// Opens the named object and reads the element inside it. When the object is absent the body has
// nothing to read and the element keeps its values.
void ReadElementMember(JsonIn& in, const char* name, ElementSettings& element) {
  ReadObjectMember(in, name, [&] { ReadElementSettings(in, element); });
}

// The counterpart of ReadElementMember. It writes the object even for an element at its defaults,
// so a saved file shows every element that can be set.
void WriteElementMember(JsonOut& out, const char* name, const ElementSettings& element) {
  WriteObjectMember(out, name, [&] { WriteElementSettings(out, element); });
}

// The name is a parameter, but the callers here all pass "se"; the enclosing object tells the sets
// apart.
void ReadSoundsMember(JsonIn& in, const char* name, SoundEffectSettings& sounds) {
  ReadObjectMember(in, name, [&] { ReadSoundEffectSettings(in, sounds); });
}

// Must put the set under the name that ReadSoundsMember is given at the same point of the reader.
void WriteSoundsMember(JsonOut& out, const char* name, const SoundEffectSettings& sounds) {
  WriteObjectMember(out, name, [&] { WriteSoundEffectSettings(out, sounds); });
}

}  // namespace

// Like the other readers here, this one fills the record member by member and does not undo
// anything after a fault. ParseInto hands it a copy and keeps that copy only when the whole text
// was good, so a direct caller has to do the same. ParseInto takes the body as a function pointer,
// so the signature has to stay as it is.
void ReadSystemDesignSettings(JsonIn& in, SystemDesignSettings& record) {
  // The timers are plain numbers, not places on the screen, so they are read without the drawing
  // limit.
  ReadMember(in, "overlapFadeinTimer", record.overlapFadeinTimer);
  ReadMember(in, "overlapFadeoutTimer", record.overlapFadeoutTimer);
  ReadMember(in, "overlapFadeoutDelayTimer", record.overlapFadeoutDelayTimer);
  ReadMember(in, "enableOverlapResetCenter", record.enableOverlapResetCenter);
  ReadMember(in, "enableEffectSwitchSystem", record.enableEffectSwitchSystem);
  ReadElementMember(in, "autoSave", record.autoSave);
  ReadElementMember(in, "emergencyImage", record.emergencyImage);
  ReadElementMember(in, "emergencySound", record.emergencySound);
  ReadMember(in, "enableAutoVoice", record.enableAutoVoice);
  ReadMember(in, "playerName", record.playerName);
  ReadMember(in, "normalVoiceHts", record.normalVoiceHts);
  ReadMember(in, "playerVoiceHts", record.playerVoiceHts);
  ReadMember(in, "enableMultiLanguageConfig", record.enableMultiLanguageConfig);
  // The record gives this list a length of 10 of its own, not kFontLanguageCount; changing one
  // does not change the other.
  ReadFixedListMember(in, "enableMultiLanguage", record.enableMultiLanguage);
  ReadMember(in, "defaultLanguage", record.defaultLanguage);
  ReadMember(in, "enableUTF8", record.enableUTF8);
  ReadMember(in, "scenarioEncodeType", record.scenarioEncodeType);
}

// The order is that of the reader above. A new member goes at the same point in both functions;
// files saved before it existed then simply leave it at its default.
void WriteSystemDesignSettings(JsonOut& out, const SystemDesignSettings& record) {
  WriteMember(out, "overlapFadeinTimer", record.overlapFadeinTimer);
  WriteMember(out, "overlapFadeoutTimer", record.overlapFadeoutTimer);
  WriteMember(out, "overlapFadeoutDelayTimer", record.overlapFadeoutDelayTimer);
  WriteMember(out, "enableOverlapResetCenter", record.enableOverlapResetCenter);
  WriteMember(out, "enableEffectSwitchSystem", record.enableEffectSwitchSystem);
  WriteElementMember(out, "autoSave", record.autoSave);
  WriteElementMember(out, "emergencyImage", record.emergencyImage);
  WriteElementMember(out, "emergencySound", record.emergencySound);
  WriteMember(out, "enableAutoVoice", record.enableAutoVoice);
  WriteMember(out, "playerName", record.playerName);
  WriteMember(out, "normalVoiceHts", record.normalVoiceHts);
  WriteMember(out, "playerVoiceHts", record.playerVoiceHts);
  WriteMember(out, "enableMultiLanguageConfig", record.enableMultiLanguageConfig);
  WriteFixedListMember(out, "enableMultiLanguage", record.enableMultiLanguage);
  WriteMember(out, "defaultLanguage", record.defaultLanguage);
  WriteMember(out, "enableUTF8", record.enableUTF8);
  WriteMember(out, "scenarioEncodeType", record.scenarioEncodeType);
}

// The two elements lie directly in "root", as ParseDesignText passes no wrapper for this record.
void ReadBacklogDesignSettings(JsonIn& in, BacklogDesignSettings& record) {
  ReadElementMember(in, "text", record.text);
  ReadElementMember(in, "name", record.name);
}

// Two elements with 10 fonts each put 20 font objects into even a default backlog file.
void WriteBacklogDesignSettings(JsonOut& out, const BacklogDesignSettings& record) {
  WriteElementMember(out, "text", record.text);
  WriteElementMember(out, "name", record.name);
}

// The three elements come first and the speaker list after the switch that goes with it; the
// reader depends on that order.
void ReadMessageDesignSettings(JsonIn& in, MessageDesignSettings& record) {
  ReadElementMember(in, "messageText", record.messageText);
  ReadElementMember(in, "nameText", record.nameText);
  ReadElementMember(in, "messageWindow", record.messageWindow);
  ReadMember(in, "enableNameLinkageMessageSettings", record.enableNameLinkageMessageSettings);
  // The limit counts entries, not bytes. 4096 entries written as empty objects are a short text,
  // yet saving them writes 4096 x 10 = 40960 font objects; ParseInto therefore also checks that
  // the loaded record can be saved again.
  ReadArrayMember<NameSetting>(
      in, "nameData", record.nameData, kMaxDesignListEntries,
      [&](NameSetting& entry) { ReadObjectValue(in, [&] { ReadNameSetting(in, entry); }); });
  ReadMember(in, "enableWindowScroll", record.enableWindowScroll);
  // A distance on the screen, so it is read within the drawing limit, unlike the switch before it.
  ReadPlaceMember(in, "windowScrollMargin", record.windowScrollMargin);
}

// Writes the margin and the list as they stand in the record; the limits belong to the reader.
void WriteMessageDesignSettings(JsonOut& out, const MessageDesignSettings& record) {
  WriteElementMember(out, "messageText", record.messageText);
  WriteElementMember(out, "nameText", record.nameText);
  WriteElementMember(out, "messageWindow", record.messageWindow);
  WriteMember(out, "enableNameLinkageMessageSettings", record.enableNameLinkageMessageSettings);
  // The list has to stay within kMaxDesignListEntries, the bound given to the reader, or the saved
  // file cannot be read back.
  WriteArrayMember<NameSetting>(out, "nameData", record.nameData, [&](const NameSetting& entry) {
    WriteObjectValue(out, [&] { WriteNameSetting(out, entry); });
  });
  WriteMember(out, "enableWindowScroll", record.enableWindowScroll);
  WriteMember(out, "windowScrollMargin", record.windowScrollMargin);
}

// Reads the "gameData" object of the config file, which ReadConfigDesignSettings has already
// opened. Its member names, such as "title", "message" and "se", are therefore apart from equal
// names elsewhere.
void ReadSaveLoadDesignSettings(JsonIn& in, SaveLoadDesignSettings& record) {
  ReadMember(in, "enableAutoSaveSystem", record.enableAutoSaveSystem);
  ReadElementMember(in, "autosaveInfo", record.autosaveInfo);
  ReadMember(in, "enableBacklogJumpSystem", record.enableBacklogJumpSystem);
  ReadMember(in, "enableDataComment", record.enableDataComment);
  ReadElementMember(in, "backgroundLoad", record.backgroundLoad);
  ReadElementMember(in, "backgroundSave", record.backgroundSave);
  ReadElementMember(in, "backgroundSelect", record.backgroundSelect);
  ReadElementMember(in, "base", record.base);
  ReadElementMember(in, "deleteButton", record.deleteButton);
  ReadElementMember(in, "clickButton", record.clickButton);
  ReadElementMember(in, "thumbnail", record.thumbnail);
  ReadElementMember(in, "title", record.title);
  ReadElementMember(in, "timestamp", record.timestamp);
  ReadElementMember(in, "message", record.message);
  ReadElementMember(in, "slider", record.slider);
  ReadElementMember(in, "sliderBar", record.sliderBar);
  ReadElementMember(in, "back", record.back);
  ReadElementMember(in, "progress", record.progress);
  ReadElementMember(in, "noPanel", record.noPanel);
  ReadElementMember(in, "newMark", record.newMark);
  // Icons are bare elements in a list of free length, unlike the fixed font list inside each of
  // them. The entry limit is the one used for the speaker list.
  ReadArrayMember<ElementSettings>(in, "icon", record.icon, kMaxDesignListEntries,
                                   [&](ElementSettings& entry) {
                                     ReadObjectValue(in, [&] { ReadElementSettings(in, entry); });
                                   });
  ReadMember(in, "bookmarkMode", record.bookmarkMode);
  // The value is limited only when the file gave one; otherwise the record keeps the count it had.
  if (ReadMember(in, "maxSize", record.maxSize)) {
    // For example 5000 becomes 999, -1 becomes 0 and 3 stays 3. The next save then writes the
    // limited number, not the one the file asked for.
    record.maxSize = std::clamp(record.maxSize, 0, kMaxSaveSlots);
  }
  // Read as a place because it is a screen distance; maxSize above is a count and has its own,
  // much smaller range.
  ReadPlaceMember(in, "underScrollMargin", record.underScrollMargin);
  ReadSoundsMember(in, "se", record.se);
  ReadElementMember(in, "systemGameDataBG", record.systemGameDataBG);
  ReadColorMember(in, "systemGameDataBGColor", record.systemGameDataBGColor);
}

// Nineteen single elements plus one for each icon are written in full, which makes this the bulk
// of the config file.
void WriteSaveLoadDesignSettings(JsonOut& out, const SaveLoadDesignSettings& record) {
  WriteMember(out, "enableAutoSaveSystem", record.enableAutoSaveSystem);
  WriteElementMember(out, "autosaveInfo", record.autosaveInfo);
  WriteMember(out, "enableBacklogJumpSystem", record.enableBacklogJumpSystem);
  WriteMember(out, "enableDataComment", record.enableDataComment);
  WriteElementMember(out, "backgroundLoad", record.backgroundLoad);
  WriteElementMember(out, "backgroundSave", record.backgroundSave);
  WriteElementMember(out, "backgroundSelect", record.backgroundSelect);
  WriteElementMember(out, "base", record.base);
  WriteElementMember(out, "deleteButton", record.deleteButton);
  WriteElementMember(out, "clickButton", record.clickButton);
  WriteElementMember(out, "thumbnail", record.thumbnail);
  WriteElementMember(out, "title", record.title);
  WriteElementMember(out, "timestamp", record.timestamp);
  WriteElementMember(out, "message", record.message);
  WriteElementMember(out, "slider", record.slider);
  WriteElementMember(out, "sliderBar", record.sliderBar);
  WriteElementMember(out, "back", record.back);
  WriteElementMember(out, "progress", record.progress);
  WriteElementMember(out, "noPanel", record.noPanel);
  WriteElementMember(out, "newMark", record.newMark);
  // Each icon becomes an unnamed object in the array, so its index is the only thing that
  // identifies it.
  WriteArrayMember<ElementSettings>(out, "icon", record.icon, [&](const ElementSettings& entry) {
    WriteObjectValue(out, [&] { WriteElementSettings(out, entry); });
  });
  WriteMember(out, "bookmarkMode", record.bookmarkMode);
  // Written without a limit: a count above kMaxSaveSlots set in memory would come back as
  // kMaxSaveSlots after a load.
  WriteMember(out, "maxSize", record.maxSize);
  WriteMember(out, "underScrollMargin", record.underScrollMargin);
  WriteSoundsMember(out, "se", record.se);
  WriteElementMember(out, "systemGameDataBG", record.systemGameDataBG);
  WriteColorMember(out, "systemGameDataBGColor", record.systemGameDataBGColor);
}

// Three nested objects split this file, and only "gameData" has a record type of its own; the
// other two are unpacked into fields of ConfigDesignSettings.
void ReadConfigDesignSettings(JsonIn& in, ConfigDesignSettings& record) {
  // Both types are taken as any number the file holds; no check against the values 0 and 1 is made
  // here.
  ReadMember(in, "configType", record.configType);
  ReadMember(in, "bookmarkType", record.bookmarkType);
  ReadMember(in, "enable4x3mode", record.enable4x3mode);
  ReadMember(in, "enableFontSize", record.enableFontSize);
  ReadMember(in, "enableNetworkConfig", record.enableNetworkConfig);
  ReadMember(in, "enableGameResetConfig", record.enableGameResetConfig);
  ReadMember(in, "enablePadConfig", record.enablePadConfig);
  ReadMember(in, "enableVoiceVolume", record.enableVoiceVolume);
  ReadMember(in, "enableBGVVolume", record.enableBGVVolume);
  ReadObjectMember(in, "gameData", [&] { ReadSaveLoadDesignSettings(in, record.gameData); });
  // This object exists only in the file. Its members land beside the others in the record, so a
  // new one has to be read inside this body, not after it.
  ReadObjectMember(in, "cgmodeData", [&] {
    ReadMember(in, "enableBGMWindow", record.enableBGMWindow);
    ReadMember(in, "enableStrictMode", record.enableStrictMode);
    ReadSoundsMember(in, "se", record.cgmodeSounds);
  });
  // A level that holds nothing but the sound set. It has to stay, since without it the reader
  // would look for "se" directly in "root".
  ReadObjectMember(in, "scenemodeData",
                   [&] { ReadSoundsMember(in, "se", record.scenemodeSounds); });
  // Back at the level of "root": the background of the configuration screen follows the three
  // objects, and its color is a separate member after the element.
  ReadElementMember(in, "systemConfigBG", record.systemConfigBG);
  ReadColorMember(in, "systemConfigBGColor", record.systemConfigBGColor);
}

// Has to open and close the same objects as the reader, at the same points; a member moved in or
// out of one would no longer be found.
void WriteConfigDesignSettings(JsonOut& out, const ConfigDesignSettings& record) {
  WriteMember(out, "configType", record.configType);
  WriteMember(out, "bookmarkType", record.bookmarkType);
  WriteMember(out, "enable4x3mode", record.enable4x3mode);
  WriteMember(out, "enableFontSize", record.enableFontSize);
  WriteMember(out, "enableNetworkConfig", record.enableNetworkConfig);
  WriteMember(out, "enableGameResetConfig", record.enableGameResetConfig);
  WriteMember(out, "enablePadConfig", record.enablePadConfig);
  WriteMember(out, "enableVoiceVolume", record.enableVoiceVolume);
  WriteMember(out, "enableBGVVolume", record.enableBGVVolume);
  WriteObjectMember(out, "gameData", [&] { WriteSaveLoadDesignSettings(out, record.gameData); });
  // Gathers three separate fields of the record into one object, the reverse of the unpacking in
  // the reader.
  WriteObjectMember(out, "cgmodeData", [&] {
    WriteMember(out, "enableBGMWindow", record.enableBGMWindow);
    WriteMember(out, "enableStrictMode", record.enableStrictMode);
    WriteSoundsMember(out, "se", record.cgmodeSounds);
  });
  // Uses the same "se" as the object before it; the different outer names keep the two sets from
  // being mixed up.
  WriteObjectMember(out, "scenemodeData",
                    [&] { WriteSoundsMember(out, "se", record.scenemodeSounds); });
  WriteElementMember(out, "systemConfigBG", record.systemConfigBG);
  WriteColorMember(out, "systemConfigBGColor", record.systemConfigBGColor);
}

// The file order differs from the record's: the small members first, the balloons last.
void ReadChatDesignSettings(JsonIn& in, ChatDesignSettings& record) {
  // The font size here is a single number for the whole chat view, held to the drawing limit like
  // the size in FontSettings.
  ReadPlaceMember(in, "fontSize", record.fontSize);
  ReadMember(in, "fontName", record.fontName);
  ReadColorMember(in, "fontColor", record.fontColor);
  // A count of entries rather than a distance, so it takes the plain reader and no drawing limit.
  ReadMember(in, "maxLogSize", record.maxLogSize);
  ReadMember(in, "seReceive", record.seReceive);
  // An integer distance held to the drawing limit, not the float factor that has the same name in
  // FontSettings.
  ReadPlaceMember(in, "verticalMargin", record.verticalMargin);
  ReadMember(in, "testName", record.testName);
  ReadMember(in, "testMessage", record.testMessage);
  ReadMember(in, "textStampFilename", record.textStampFilename);
  ReadElementMember(in, "leftFukidasi", record.leftFukidasi);
  // Each face position follows its own balloon, so the left pair is complete before the right one
  // begins.
  ReadPlaceListMember(in, "leftFacePosition", record.leftFacePosition);
  ReadElementMember(in, "rightFukidasi", record.rightFukidasi);
  ReadPlaceListMember(in, "rightFacePosition", record.rightFacePosition);
}

// Follows the file order of the reader, not the order of the fields in ChatDesignSettings; sorting
// these lines to match the record would break loading.
void WriteChatDesignSettings(JsonOut& out, const ChatDesignSettings& record) {
  WriteMember(out, "fontSize", record.fontSize);
  WriteMember(out, "fontName", record.fontName);
  WriteColorMember(out, "fontColor", record.fontColor);
  WriteMember(out, "maxLogSize", record.maxLogSize);
  WriteMember(out, "seReceive", record.seReceive);
  WriteMember(out, "verticalMargin", record.verticalMargin);
  WriteMember(out, "testName", record.testName);
  WriteMember(out, "testMessage", record.testMessage);
  WriteMember(out, "textStampFilename", record.textStampFilename);
  WriteElementMember(out, "leftFukidasi", record.leftFukidasi);
  WriteFixedListMember(out, "leftFacePosition", record.leftFacePosition);
  WriteElementMember(out, "rightFukidasi", record.rightFukidasi);
  WriteFixedListMember(out, "rightFacePosition", record.rightFacePosition);
}

// ParseInto has already opened "smartphone", so the names here are relative to that object.
void ReadModuleDesignSettings(JsonIn& in, ModuleDesignSettings& record) {
  ReadElementMember(in, "base", record.base);
  ReadColorMember(in, "areaColor", record.areaColor);
  ReadMember(in, "seOpen", record.seOpen);
  ReadMember(in, "seClose", record.seClose);
  // The chat settings lie one level deeper, at "root"/"smartphone"/"chat", and come last.
  ReadObjectMember(in, "chat", [&] { ReadChatDesignSettings(in, record.chat); });
}

// Writes only the inside of "smartphone"; Build adds that object around it, so a direct caller has
// to open it first.
void WriteModuleDesignSettings(JsonOut& out, const ModuleDesignSettings& record) {
  WriteElementMember(out, "base", record.base);
  WriteColorMember(out, "areaColor", record.areaColor);
  WriteMember(out, "seOpen", record.seOpen);
  WriteMember(out, "seClose", record.seClose);
  WriteObjectMember(out, "chat", [&] { WriteChatDesignSettings(out, record.chat); });
}
