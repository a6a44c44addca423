// The replace table: fixed wordings put into every shown text, in file order.
#include <tinyxml.h>

#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "base/files/xml_load.h"
#include "base/log.h"

bool CAdvScript::LoadReplaceTable(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogInfo("置き換え情報の読み込みに失敗しました");
    return false;
  }
  ReadReplaceTable(document, path.c_str());
  return true;
}

void CAdvScript::ReadReplaceTable(const TiXmlDocument& document, const char* what) {
  const TiXmlElement* root = document.FirstChildElement("replace");
  const TiXmlElement* rule = root ? root->FirstChildElement("target") : nullptr;
  // From the first "target" on, every element of that level is a rule, whatever its name.
  for (; rule; rule = rule->NextSiblingElement()) {
    ReplaceRule entry{TableText(rule, "text"), TableText(rule, "replace")};
    // A rule without a text to find would match nowhere; it is kept out of the list.
    if (entry.target.empty()) {
      LogError("%s: a replace rule without a text is skipped", what);
      continue;
    }
    replaceRules.push_back(std::move(entry));
  }
}
