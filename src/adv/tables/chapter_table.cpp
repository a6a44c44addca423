// The chapter display: its picture, where it and its text go, and whether it names the scene.
#include <tinyxml.h>

#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"

// The chapter settings are touched only once the document has loaded, so a failed load leaves the
// earlier ones in force.
bool CAdvScript::LoadChapterTable(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogInfo("チャプター情報の読み込みに失敗しました");
    return false;
  }
  ReadChapterTable(document);
  return true;
}

void CAdvScript::ReadChapterTable(const TiXmlDocument& document) {
  const std::string folder = g_defaultSettings ? g_defaultSettings->chapterFolder : std::string();
  const TiXmlElement* root = document.FirstChildElement("chapter");
  const TiXmlElement* base = root ? root->FirstChildElement("base") : nullptr;
  // A table without <chapter> or its <base> changes nothing, yet LoadChapterTable still returns
  // true for it.
  if (!base) return;
  chapter.image = TablePath(base, "file", folder);
  chapter.x = XmlPlaceAttribute(*base, "x");
  chapter.y = XmlPlaceAttribute(*base, "y");
  chapter.textX = XmlPlaceAttribute(*base, "textx");
  chapter.textY = XmlPlaceAttribute(*base, "texty");
  chapter.textSize = XmlPlaceAttribute(*base, "textsize");
  // Only 1 is ever written here: with another value, or none, the flag stays as it was.
  if (TableInt(base, "scenedisplay") == 1) chapter.sceneDisplay = 1;
  // A missing or unreadable colour likewise leaves the present text colour.
  TableKitColour(base, "textcolor", chapter.textColour);
}
