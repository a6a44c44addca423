// The character records of the game record: four texts (folder, name, size, clothes) and the
// offset each character is placed by, and the layers' tint.
#include <cstring>
#include <string>

#include "base/log.h"
#include "settings/save/game_data.h"

namespace {

// The values index the text array of a record entry, so changing their order would make texts
// already stored come back under the wrong field.
enum CharaText { kFolder, kName, kSize, kClothes };

constexpr int32_t kCharaRecords = 128;

// The single gate to the records: it gives null without a game record or for a number outside
// 0..127, and the helpers and accessors built on it test for that.
CommandTextEntry* Record(GameSaveRecord* record, int32_t c) {
  if (!record || c < 0 || c >= kCharaRecords) return nullptr;
  return &record->commandTexts[c];
}

void WriteText(GameSaveRecord* record, int32_t c, CharaText field, const std::string& text) {
  CommandTextEntry* entry = Record(record, c);
  if (!entry) return;
  char* target = entry->text[field];
  // One byte is held back for the terminator. Together with the zeroing below, this ends the text
  // properly and leaves no tail of a longer earlier one.
  const size_t length = Utf8FittingLength(text, sizeof entry->text[field] - 1);
  std::memset(target, 0, sizeof entry->text[field]);
  std::memcpy(target, text.data(), length);
}

std::string ReadText(GameSaveRecord* record, int32_t c, CharaText field) {
  const CommandTextEntry* entry = Record(record, c);
  if (!entry) return {};
  const char* text = entry->text[field];
  // The length is limited to the field, so a field filled to its last byte without a terminator is
  // not read past its end.
  return std::string(text, strnlen(text, sizeof entry->text[field]));
}

}  // namespace

// The text setters and getters differ only in the field they pick. A setter with a bad number does
// nothing, and a getter then returns an empty text.
void CGameData::SetCharaFolder(int32_t c, const std::string& text) {
  WriteText(gameSaveRecord, c, kFolder, text);
}
void CGameData::SetCharaName(int32_t c, const std::string& text) {
  WriteText(gameSaveRecord, c, kName, text);
}
void CGameData::SetCharaSize(int32_t c, const std::string& text) {
  WriteText(gameSaveRecord, c, kSize, text);
}
void CGameData::SetCharaClothes(int32_t c, const std::string& text) {
  WriteText(gameSaveRecord, c, kClothes, text);
}
std::string CGameData::GetCharaFolder(int32_t c) const {
  return ReadText(gameSaveRecord, c, kFolder);
}
std::string CGameData::GetCharaName(int32_t c) const {
  return ReadText(gameSaveRecord, c, kName);
}
std::string CGameData::GetCharaSize(int32_t c) const {
  return ReadText(gameSaveRecord, c, kSize);
}
std::string CGameData::GetCharaClothes(int32_t c) const {
  return ReadText(gameSaveRecord, c, kClothes);
}

// Both numbers are replaced together; a character number out of range is ignored.
void CGameData::SetCharaValues(int32_t c, int32_t x, int32_t y) {
  if (CommandTextEntry* entry = Record(gameSaveRecord, c)) {
    entry->value[0] = x;
    entry->value[1] = y;
  }
}
// A result of 0 can mean a stored 0 or no such record, and callers cannot tell the two apart.
int32_t CGameData::GetCharaValue1(int32_t c) const {
  const CommandTextEntry* entry = Record(gameSaveRecord, c);
  return entry ? entry->value[0] : 0;
}
int32_t CGameData::GetCharaValue2(int32_t c) const {
  const CommandTextEntry* entry = Record(gameSaveRecord, c);
  return entry ? entry->value[1] : 0;
}

void CGameData::SetScreenColor(float r, float g, float b) {
  gameSaveRecord->values55455[0] = r;
  gameSaveRecord->values55455[1] = g;
  gameSaveRecord->values55455[2] = b;
}
