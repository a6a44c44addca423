// The SSG items the player holds: 128 records keyed by name in the game record, each with its
// count, its enabled flag and the label the item panel jumps to.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/log.h"
#include "settings/save/game_data.h"

namespace {

// A text too long for its field is cut at the last whole UTF-8 character that fits, and the cut
// is logged.
void CopyText(char* field, size_t size, const std::string& text, const char* what) {
  const size_t length = Utf8FittingLength(text, size - 1);
  if (length < text.size()) {
    LogWarning("SSG item %s cut to %zu bytes: %s", what, length, text.substr(0, length).c_str());
  }
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), length);
}

// The name as a record field keeps it, so that a long name finds the record it made.
std::string StoredName(const std::string& name) {
  return name.substr(0, Utf8FittingLength(name, sizeof(SmartPhoneItemEntry::name) - 1));
}

bool NameIs(const SmartPhoneItemEntry& entry, const std::string& stored) {
  const char* end = static_cast<const char*>(std::memchr(entry.name, 0, sizeof entry.name));
  const size_t length = end ? static_cast<size_t>(end - entry.name) : sizeof entry.name;
  return stored.size() == length && std::memcmp(entry.name, stored.data(), length) == 0;
}

SmartPhoneItemEntry* FindItem(GameSaveRecord& record, const std::string& name) {
  const std::string stored = StoredName(name);
  for (SmartPhoneItemEntry& entry : record.smartPhoneItems) {
    if (entry.used && NameIs(entry, stored)) return &entry;
  }
  return nullptr;
}

}  // namespace

void CGameData::AddSsgItem(const std::string& name) {
  if (SmartPhoneItemEntry* entry = FindItem(*gameSaveRecord, name)) {
    entry->count = 1;
    return;
  }
  for (SmartPhoneItemEntry& entry : gameSaveRecord->smartPhoneItems) {
    if (entry.used) continue;
    entry.used = 1;
    entry.enabled = 1;
    CopyText(entry.name, sizeof entry.name, name, "name");
    CopyText(entry.label, sizeof entry.label, "", "label");
    entry.count = 1;
    return;
  }
}

void CGameData::RemoveSsgItem(const std::string& name) {
  if (SmartPhoneItemEntry* entry = FindItem(*gameSaveRecord, name)) {
    entry->used = 0;
    entry->name[0] = 0;
  }
}

bool CGameData::HasSsgItem(const std::string& name) const {
  const SmartPhoneItemEntry* entry = FindItem(*gameSaveRecord, name);
  return entry && entry->count > 0;
}

void CGameData::ClearSsgItems() {
  for (SmartPhoneItemEntry& entry : gameSaveRecord->smartPhoneItems) entry.used = 0;
}

void CGameData::SetSsgItemLabel(const std::string& name, const std::string& label) {
  if (SmartPhoneItemEntry* entry = FindItem(*gameSaveRecord, name)) {
    CopyText(entry->label, sizeof entry->label, label, "label");
  }
}

void CGameData::SetSsgDefaultLabel(const std::string& label) {
  CopyText(gameSaveRecord->ssgDefaultLabel, sizeof gameSaveRecord->ssgDefaultLabel, label,
           "default label");
}

void CGameData::SetSsgItemEnabled(const std::string& name, uint8_t enabled) {
  if (SmartPhoneItemEntry* entry = FindItem(*gameSaveRecord, name)) entry->enabled = enabled;
}
