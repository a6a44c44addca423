/*
 * Turns a language XML file into a map from text id to four labels and four descriptions, and
 * answers look-ups from it. Load parses the file and hands the document to Read, which rebuilds
 * the whole map; the two look-ups only read it. A reference they return into the map lasts until
 * the next Load or Read clears it.
 */
#include "system/text/language_table.h"

#include <tinyxml.h>

#include "base/files/xml_load.h"
#include "base/log.h"

namespace {

// The position in this list is the language number, so the order is fixed.
const char* const kLanguageElements[kLanguageCount] = {"jpn", "eng", "sc", "tc"};

// A static string, so the look-ups can return a reference that outlives the call.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

void ReadLanguages(const TiXmlElement* parent, std::array<std::string, kLanguageCount>& out) {
  for (int32_t i = 0; i < kLanguageCount; ++i) {
    const TiXmlElement* element = parent ? parent->FirstChildElement(kLanguageElements[i]) : nullptr;
    const char* text = element ? element->GetText() : nullptr;
    // GetText gives null for an element without text, and a std::string must not be assigned null.
    out[static_cast<size_t>(i)] = text ? text : "";
  }
}

}  // namespace

bool LanguageTable::Load(const char* fileName) {
  texts.clear();
  TiXmlDocument document;
  if (!LoadXmlDocument(document, fileName)) {
    LogError("言語ファイルの読み込みに失敗しました");
    return false;
  }
  Read(document);
  return true;
}

void LanguageTable::Read(const TiXmlDocument& document) {
  texts.clear();
  const TiXmlElement* root = document.RootElement();
  const TiXmlElement* language = root ? root->FirstChildElement("language") : nullptr;
  if (!language) return;
  for (const TiXmlElement* text = language->FirstChildElement("text"); text;
       text = text->NextSiblingElement("text")) {
    const char* id = text->Attribute("id");
    if (!id) continue;
    LanguageText entry;
    ReadLanguages(text, entry.label);
    ReadLanguages(text->FirstChildElement("desc"), entry.description);
    texts[id] = std::move(entry);
  }
}

const std::string& LanguageTable::Label(const std::string& id, int32_t language) const {
  if (language < 0 || language >= kLanguageCount) return Empty();
  const auto found = texts.find(id);
  return found == texts.end() ? Empty() : found->second.label[static_cast<size_t>(language)];
}

const std::string& LanguageTable::Description(const std::string& id, int32_t language) const {
  if (language < 0 || language >= kLanguageCount) return Empty();
  const auto found = texts.find(id);
  return found == texts.end() ? Empty() : found->second.description[static_cast<size_t>(language)];
}
