// The game state's name replacements and the parts of choice-table entries the single-word
// button statements write: positions, divided images, titles, descriptions and marks.
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kDividedImageKind = 3;
constexpr int32_t kClickableState = 6;

// The text into a fixed field, cut to the field less its terminator at a whole UTF-8 character;
// the rest of the field is zeroed.
template <std::size_t N>
void StoreText(char (&field)[N], const std::string& text, const char* what) {
  // N - 1 keeps one byte for the terminator. In a 256-byte field, a long ASCII text keeps 255
  // bytes, while one of four-byte characters stops at 252.
  const std::size_t length = Utf8FittingLength(text, N - 1);
  if (length < text.size()) {
    LogWarning("%s: a text of %zu bytes is cut to %zu", what, text.size(), length);
  }
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), length);
}

template <std::size_t N>
bool FieldEquals(const char (&field)[N], const std::string& text) {
  // strnlen stops at N, so a field without a terminator is not read past its end. The lengths are
  // compared first, which keeps memcmp inside the field as well.
  return strnlen(field, N) == text.size() && std::memcmp(field, text.data(), text.size()) == 0;
}

// The shared range check of the setters and getters below: null means no block or a number outside
// the table. The pointer leads into the block itself, so writes through it land directly in the
// state that gets saved.
ScriptButtonEntry* Entry(GameSaveRecord* record, int32_t n) {
  if (!record || n < 0 || n >= kScriptButtonEntries) return nullptr;
  return &record->scriptButtons[n];
}

}  // namespace

bool CGameData::AddNameReplacement(const std::string& target, const std::string& text) {
  if (!gameSaveRecord || target.empty()) return false;
  for (NameReplacementEntry& entry : gameSaveRecord->nameReplacements) {
    // An empty name marks a pair as free, which is why an empty target is refused above. Pairs
    // freed in the middle are filled again first. Targets are not compared, so adding the same one
    // twice takes two pairs.
    if (entry.name[0] != 0) continue;
    StoreText(entry.name, target, "name replacement");
    StoreText(entry.replacement, text, "name replacement");
    return true;
  }
  return false;
}

bool CGameData::RemoveNameReplacement(const std::string& target) {
  if (!gameSaveRecord) return false;
  for (NameReplacementEntry& entry : gameSaveRecord->nameReplacements) {
    // Free pairs are skipped before the comparison, so an empty target matches nothing. With
    // duplicates only the earliest pair goes; each further one needs another call.
    if (entry.name[0] == 0 || !FieldEquals(entry.name, target)) continue;
    // Clearing the name frees the pair for AddNameReplacement; the replacement text goes with it.
    std::memset(&entry, 0, sizeof entry);
    return true;
  }
  return false;
}

void CGameData::AdvanceChoicePosition(int32_t stepX, int32_t stepY) {
  if (!gameSaveRecord) return;
  // Held within the int range: the steps come from a table file and the place from a save.
  const auto step = [](int32_t place, int32_t by) {
    // Widening before the addition avoids signed 32-bit overflow. A place of 2147483000 moved by
    // 1000 sums to 2147484000 and is stored as 2147483647.
    const int64_t sum = int64_t{place} + by;
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
  };
  gameSaveRecord->choiceX = step(gameSaveRecord->choiceX, stepX);
  gameSaveRecord->choiceY = step(gameSaveRecord->choiceY, stepY);
}

bool CGameData::SetButtonPosition(int32_t n, int32_t x, int32_t y) {
  ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  if (!entry) return false;
  entry->x = x;
  entry->y = y;
  return true;
}

int32_t CGameData::GetButtonX(int32_t n) const {
  const ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  return entry ? entry->x : 0;
}

int32_t CGameData::GetButtonY(int32_t n) const {
  const ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  return entry ? entry->y : 0;
}

bool CGameData::SetImageButton(int32_t n, int32_t x, int32_t y, int32_t divisions,
                               const std::string& image) {
  // SetChoiceEntry does the range check on n, so the direct index below runs only for a valid
  // entry. The image name travels as text 1, with text 2 empty and the flag 0.
  if (!gameSaveRecord ||
      !SetChoiceEntry(*gameSaveRecord, n, kDividedImageKind, kClickableState, image, "", x, y, 0)) {
    return false;
  }
  // SetChoiceEntry has no parameter for the division count, so it is stored separately, as given
  // and without a range check.
  gameSaveRecord->scriptButtons[n].divisionCount = divisions;
  return true;
}

// Writes only the title text and its own coordinates. The entry's kind, state and main position
// stay as they are, so this call alone does not set up a button. The description and mark setters
// below work the same way on their own fields.
bool CGameData::SetButtonTitle(int32_t n, int32_t x, int32_t y, const std::string& text) {
  ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  if (!entry) return false;
  StoreText(entry->text3, text, "button title");
  entry->text3X = x;
  entry->text3Y = y;
  return true;
}

bool CGameData::SetButtonDescription(int32_t n, int32_t x, int32_t y, const std::string& text) {
  ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  if (!entry) return false;
  StoreText(entry->text4, text, "button description");
  entry->text4X = x;
  entry->text4Y = y;
  return true;
}

bool CGameData::SetButtonDescriptionTitle(int32_t n, int32_t x, int32_t y,
                                          const std::string& text) {
  ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  if (!entry) return false;
  StoreText(entry->text6, text, "button description title");
  entry->text6X = x;
  entry->text6Y = y;
  return true;
}

bool CGameData::SetButtonDescriptionBack(int32_t n, int32_t x, int32_t y,
                                         const std::string& image) {
  ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  if (!entry) return false;
  StoreText(entry->text7, image, "button description background");
  entry->text7X = x;
  entry->text7Y = y;
  return true;
}

// The mark uses text5, between the description (text4) and the description title (text6); the
// field numbers do not follow the order of these methods.
bool CGameData::SetButtonMark(int32_t n, int32_t x, int32_t y, const std::string& image) {
  ScriptButtonEntry* entry = Entry(gameSaveRecord, n);
  if (!entry) return false;
  StoreText(entry->text5, image, "button mark");
  entry->text5X = x;
  entry->text5Y = y;
  return true;
}
