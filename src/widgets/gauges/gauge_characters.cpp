/*
 * Reads the gauge character table from XML into a short list, cutting long texts and upper-casing
 * keys so they can be joined to variable names. Nothing is kept between calls.
 */
#include "widgets/gauges/gauge_characters.h"

#include <tinyxml.h>

#include <cctype>

#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"

namespace {

std::string Limited(std::string text, size_t limit, const char* what) {
  if (text.size() <= limit) return text;
  LogWarning("gauge characters: %s \"%.32s...\" is longer than %zu bytes and is cut", what,
             text.c_str(), limit);
  // Cut at a whole UTF-8 character.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  // With a limit of 32 and a two-byte character in bytes 31 and 32, the loop steps back once and
  // 31 bytes remain.
  text.resize(end);
  return text;
}

}  // namespace

std::vector<GaugeCharacter> ReadGaugeCharacters(const std::string& path) {
  std::vector<GaugeCharacter> table;
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return table;
  }
  const TiXmlElement* root = document.RootElement();
  if (!root) return table;
  for (const TiXmlElement* row = root->FirstChildElement("character"); row;
       row = row->NextSiblingElement("character")) {
    // Tested before a row is added, so exactly two rows give no warning.
    if (table.size() == kGaugeCharacterCount) {
      LogWarning("gauge characters: %s holds more than %zu characters; the rest are ignored",
                 path.c_str(), kGaugeCharacterCount);
      break;
    }
    std::string key = Limited(XmlTextAttribute(*row, "key"), kGaugeKeyLimit, "key");
    if (key.empty()) {
      LogWarning("gauge characters: a character in %s has no key and is skipped", path.c_str());
      continue;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 may be.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    table.push_back({key, Limited(XmlTextAttribute(*row, "icon"), kGaugeIconLimit, "icon")});
  }
  return table;
}
