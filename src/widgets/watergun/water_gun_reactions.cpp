/*
 * Turns a small XML table into rows and finds the script label for a water-gun hit. Load reads the
 * file and hands its text to Parse, which keeps the rows that fit the shape; LabelFor then
 * searches them when a drop lands. Load and Parse both empty the table first, so a failed load
 * leaves no old rows behind.
 */
#include "widgets/watergun/water_gun_reactions.h"

#include <tinyxml.h>

#include <cstdio>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"

namespace {

constexpr int32_t kHeatPerLevel = 100;
constexpr int32_t kTopLevel = 10;

bool IsCode(const std::string& code) {
  if (code.size() < 2 || code.size() > 3) return false;
  for (const char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

void WaterGunReactionTable::Load(const std::string& file) {
  rows.clear();
  CFile data;
  if (data.Read(WithDataFolder(file), kMaxXmlTableBytes) || !data.data) {
    LogError("%s 読み込みに失敗しました", file.c_str());
    return;
  }
  Parse(data.data, static_cast<size_t>(data.size), file.c_str());
}

bool WaterGunReactionTable::Parse(const char* text, size_t size, const char* what) {
  rows.clear();
  TiXmlDocument document;
  if (!ParseXmlText(document, text, size, what)) {
    LogError("%s 読み込みに失敗しました", what);
    return false;
  }
  const TiXmlElement* root = document.RootElement();
  // Text that parses but holds no element counts as success with an empty table.
  if (!root) return true;
  for (const TiXmlElement* row = root->FirstChildElement("reaction"); row;
       row = row->NextSiblingElement("reaction")) {
    // Counts kept rows only: those left out below use up no place.
    if (rows.size() == kMaxRows) {
      LogWarning("%s: only the first %zu reactions are kept", what, kMaxRows);
      break;
    }
    // Lowered because the search in LabelFor is case-sensitive and the layers keep lower-case
    // names.
    const std::string fragment = AsciiLower(XmlTextAttribute(*row, "name"));
    const std::string code = XmlTextAttribute(*row, "code");
    // The lower limit also keeps out an empty fragment, which would match every file name.
    if (fragment.size() < kMinFragment || fragment.size() > kMaxFragment || !IsCode(code)) {
      LogWarning("%s: a reaction needs a name of %zu to %zu bytes and a code of two or three "
                 "capital letters; \"%s\", \"%s\" left out",
                 what, kMinFragment, kMaxFragment, fragment.c_str(), code.c_str());
      continue;
    }
    rows.push_back({fragment, code});
  }
  return true;
}

std::string WaterGunReactionTable::LabelFor(const std::string& fileName, int32_t heat) const {
  const int32_t level = heat / kHeatPerLevel;
  const int32_t rest = heat - level * kHeatPerLevel;
  // Heat 300 or 301 gives level 3, while 310 leaves a rest of 10 and gets no label. Heat below
  // 100, such as the 0 for a lost layer, fails the level test, and so does 1100 with level 11.
  if (level < 1 || level > kTopLevel || (rest != 0 && rest != 1)) return {};
  const Row* match = nullptr;
  for (const Row& row : rows) {
    // The scan goes on after a match: with rows "mi" and "mio" in that order, a name containing
    // "mio" takes the second.
    if (fileName.find(row.fragment) != std::string::npos) match = &row;
  }
  if (!match) return {};
  char number[8];
  std::snprintf(number, sizeof number, "%02d", level);
  return "WATERGUN_" + match->code + number;
}
