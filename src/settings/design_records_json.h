// Reading and writing the design-settings records, and the six design files as text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/design_records.h"
#include "settings/settings_json.h"

// Longest name-data or icon list taken from a file; longer lists make the file unreadable.
inline constexpr size_t kMaxDesignListEntries = 4096;
// The most save slots the screens list, whatever the file asks for: a larger "maxSize" is read
// as this many, a negative one as none.
inline constexpr int32_t kMaxSaveSlots = 999;

// A place, size or offset on the screen, held within the drawing limit (kDrawLimit) as it is
// read, so that the few sums a screen takes of them cannot overflow.
void ReadPlaceValue(JsonIn& in, int32_t& value);
bool ReadPlaceMember(JsonIn& in, const char* name, int32_t& value);
template <size_t N>
bool ReadPlaceListMember(JsonIn& in, const char* name, std::array<int32_t, N>& list) {
  return ReadFixedListMember<int32_t, N>(in, name, list,
                                         [&](int32_t& value) { ReadPlaceValue(in, value); });
}

// Each reads the members of the object the archive is in, in the record's order, under the
// in-order rule; each write puts every member of the record into the current object.
void ReadFontSettings(JsonIn& in, FontSettings& record);
void WriteFontSettings(JsonOut& out, const FontSettings& record);
void ReadElementSettings(JsonIn& in, ElementSettings& record);
void WriteElementSettings(JsonOut& out, const ElementSettings& record);
void ReadSoundEffectSettings(JsonIn& in, SoundEffectSettings& record);
void WriteSoundEffectSettings(JsonOut& out, const SoundEffectSettings& record);
void ReadNameSetting(JsonIn& in, NameSetting& record);
void WriteNameSetting(JsonOut& out, const NameSetting& record);
void ReadSystemDesignSettings(JsonIn& in, SystemDesignSettings& record);
void WriteSystemDesignSettings(JsonOut& out, const SystemDesignSettings& record);
void ReadBacklogDesignSettings(JsonIn& in, BacklogDesignSettings& record);
void WriteBacklogDesignSettings(JsonOut& out, const BacklogDesignSettings& record);
void ReadMessageDesignSettings(JsonIn& in, MessageDesignSettings& record);
void WriteMessageDesignSettings(JsonOut& out, const MessageDesignSettings& record);
void ReadSaveLoadDesignSettings(JsonIn& in, SaveLoadDesignSettings& record);
void WriteSaveLoadDesignSettings(JsonOut& out, const SaveLoadDesignSettings& record);
void ReadConfigDesignSettings(JsonIn& in, ConfigDesignSettings& record);
void WriteConfigDesignSettings(JsonOut& out, const ConfigDesignSettings& record);
void ReadChatDesignSettings(JsonIn& in, ChatDesignSettings& record);
void WriteChatDesignSettings(JsonOut& out, const ChatDesignSettings& record);
void ReadModuleDesignSettings(JsonIn& in, ModuleDesignSettings& record);
void WriteModuleDesignSettings(JsonOut& out, const ModuleDesignSettings& record);

// The design files as text: kuv, config and message hold their record right in "root"; module
// holds it in "root"/"smartphone", button in "root"/"se", backlog is "root" {"text", "name"}.
// A parse fills the record only when the whole text reads without fault (logged under `what`);
// otherwise the record keeps its values.
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     SystemDesignSettings& record);
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     ConfigDesignSettings& record);
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     ModuleDesignSettings& record);
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     MessageDesignSettings& record);
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     BacklogDesignSettings& record);
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     SoundEffectSettings& record);  // the button file

// The file text of a record, CR LF line breaks.
std::string BuildDesignText(const SystemDesignSettings& record);
std::string BuildDesignText(const ConfigDesignSettings& record);
std::string BuildDesignText(const ModuleDesignSettings& record);
std::string BuildDesignText(const MessageDesignSettings& record);
std::string BuildDesignText(const BacklogDesignSettings& record);
std::string BuildDesignText(const SoundEffectSettings& record);  // the button file
