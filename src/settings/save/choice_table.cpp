/*
 * Fills and reads the fixed table of choice entries in a game record, and reads item names from
 * the same record. The functions that take a record do the work. Those without one apply them to
 * the running game's record, and do nothing or return an empty text while there is none. A nonzero
 * state marks an entry as in use, so zeroing the table empties it.
 */
#include "settings/save/choice_table.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "settings/save/game_data.h"

namespace {

// The bytes of a text field up to its terminator or its end.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  // Stops at the field's end when no terminator is found, so a completely filled field is still
  // read within its bounds.
  return std::string(field, strnlen(field, N));
}

// Writes the text into the field, cut to the field less its terminator at a whole UTF-8
// character; the rest of the field is zeroed.
template <std::size_t N>
void StoreFieldText(char (&field)[N], const std::string& text, int32_t n) {
  // In a field of 8 bytes, three characters of 3 bytes each do not fit in the 7 usable ones, so
  // two are kept and the length is 6.
  const std::size_t length = Utf8FittingLength(text, N - 1);
  if (length < text.size()) {
    LogWarning("choice %d: a text of %zu bytes is cut to %zu", n, text.size(), length);
  }
  // Zeroing first supplies the terminator and removes what a longer earlier text left behind.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), length);
}

bool IsEntry(int32_t n) {
  return n >= 0 && n < kScriptButtonEntries;
}

// Both pointers are tested on each call, so the getters below can be used before a game record
// exists.
std::string RunningChoiceText(int32_t n, int32_t which) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return {};
  return ChoiceEntryText(*g_gameData->gameSaveRecord, n, which);
}

}  // namespace

// Replaces the first two texts and the numbers. Texts 3 to 7 keep their contents, so clear the
// table first when old ones must not show through. A bad entry number changes nothing and gives
// false.
bool SetChoiceEntry(GameSaveRecord& record, int32_t n, int32_t kind, int32_t state,
                    const std::string& text1, const std::string& text2, int32_t x, int32_t y,
                    uint8_t flag) {
  if (!IsEntry(n)) return false;
  ScriptButtonEntry& entry = record.scriptButtons[n];
  entry.kind = kind;
  entry.state = state;
  StoreFieldText(entry.text1, text1, n);
  StoreFieldText(entry.text2, text2, n);
  entry.x = x;
  entry.y = y;
  entry.flag = flag;
  return true;
}

void ClearScriptButtons(GameSaveRecord& record) {
  std::memset(record.scriptButtons, 0, sizeof record.scriptButtons);
}

int32_t CountChoiceEntries(const GameSaveRecord& record) {
  int32_t count = 0;
  for (const ScriptButtonEntry& entry : record.scriptButtons) {
    // Entries in use need not be adjacent, so the count is not the index of the next free one.
    if (entry.state != 0) ++count;
  }
  return count;
}

std::string ChoiceEntryText(const GameSaveRecord& record, int32_t n, int32_t which) {
  if (!IsEntry(n)) return {};
  const ScriptButtonEntry& entry = record.scriptButtons[n];
  // Text numbers start at 1; 0 or anything above 7 gives an empty text.
  switch (which) {
    case 1:
      return FieldText(entry.text1);
    case 2:
      return FieldText(entry.text2);
    case 3:
      return FieldText(entry.text3);
    case 4:
      return FieldText(entry.text4);
    case 5:
      return FieldText(entry.text5);
    case 6:
      return FieldText(entry.text6);
    case 7:
      return FieldText(entry.text7);
    default:
      return {};
  }
}

std::string SsgItemName(const GameSaveRecord& record, int32_t n) {
  if (n < 0 || n >= static_cast<int32_t>(std::size(record.smartPhoneItems))) return {};
  const SmartPhoneItemEntry& item = record.smartPhoneItems[n];
  // The name is returned only while the item is marked used, so one left in an unused slot stays
  // hidden.
  return item.used ? FieldText(item.name) : std::string();
}

void ClearScriptButtons() {
  if (g_gameData && g_gameData->gameSaveRecord) ClearScriptButtons(*g_gameData->gameSaveRecord);
}

std::string GetChoiceText1(int32_t n) {
  return RunningChoiceText(n, 1);
}
std::string GetChoiceText2(int32_t n) {
  return RunningChoiceText(n, 2);
}
std::string GetChoiceText3(int32_t n) {
  return RunningChoiceText(n, 3);
}
std::string GetChoiceText4(int32_t n) {
  return RunningChoiceText(n, 4);
}
std::string GetChoiceText5(int32_t n) {
  return RunningChoiceText(n, 5);
}
std::string GetChoiceText6(int32_t n) {
  return RunningChoiceText(n, 6);
}
std::string GetChoiceText7(int32_t n) {
  return RunningChoiceText(n, 7);
}

std::string GetSsgItemName(int32_t n) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return {};
  return SsgItemName(*g_gameData->gameSaveRecord, n);
}
