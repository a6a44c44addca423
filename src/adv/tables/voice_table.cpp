// The voice volume rules: which character a voice file belongs to, and at what volume it plays.
#include <tinyxml.h>

#include <cstdio>

#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "base/files/path_utils.h"

bool CAdvScript::LoadVoiceTable(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogInfo("ボイス情報の読み込みに失敗しました");
    return false;
  }
  ReadVoiceTable(document);
  return true;
}

void CAdvScript::ReadVoiceTable(const TiXmlDocument& document) {
  const TiXmlElement* root = document.FirstChildElement("voice");
  const TiXmlElement* characters = root ? root->FirstChildElement("charactervoice") : nullptr;
  // Without this element all the rules stay as they are, and the load still counts as successful.
  if (!characters) return;
  for (int i = 0; i < kVoiceVolumeRuleCount; ++i) {
    char name[16];
    // The number is padded to two digits, so rule 3 is read from <voice03>; the same name marks
    // the pattern in error lines.
    std::snprintf(name, sizeof name, "voice%02d", i);
    const TiXmlElement* character = characters->FirstChildElement(name);
    const TiXmlElement* voice = character ? character->FirstChildElement("voice") : nullptr;
    // A character the table leaves out keeps its earlier rule.
    if (!voice) continue;
    VoiceVolumeRule& rule = voiceVolumeRules[static_cast<size_t>(i)];
    rule.volume = static_cast<float>(TableInt(voice, "volume"));
    std::string keyword = TableText(voice, "keyword");
    // Since the keyword is lower-cased, a file name has to be lower-cased as well before it is
    // searched.
    StringToLower(keyword);
    rule.keyword.Set(keyword, name);
  }
}
