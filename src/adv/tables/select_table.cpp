// The choice layout: panel and bar images, text placement, where the buttons start and step,
// and the choice sounds.
#include <tinyxml.h>

#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "base/files/folders.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"

bool CAdvScript::LoadSelectTable(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogInfo("選択肢情報の読み込みに失敗しました");
    return false;
  }
  ReadSelectTable(document);
  return true;
}

void CAdvScript::ReadSelectTable(const TiXmlDocument& document) {
  const std::string folder = g_defaultSettings ? g_defaultSettings->selectFolder : std::string();
  const TiXmlElement* root = document.FirstChildElement("select");
  if (!root) {
    LogError("選択肢情報の読み込みに失敗しました: no <select> element; the choices keep their layout");
    return;
  }
  ChoiceLayout& layout = choiceLayout;
  if (const TiXmlElement* base = root->FirstChildElement("base")) {
    layout.baseImage = TablePath(base, "file", folder);
    layout.baseX = TableInt(base, "x");
    layout.baseY = TableInt(base, "y");
    layout.topX = TableInt(base, "topx");
    layout.topY = TableInt(base, "topy");
    layout.stepX = TableInt(base, "stepx");
    layout.stepY = TableInt(base, "stepy");
    // The first text choice of a run, and of every game started from the start snapshot that
    // is saved after this, begins here.
    ResetChoicePosition();
  }
  if (const TiXmlElement* text = root->FirstChildElement("text")) {
    layout.textX = TableInt(text, "x");
    layout.textY = TableInt(text, "y");
    layout.textSize = TableInt(text, "size");
    TableColourCode(text, "color", layout.textColour);
  }
  if (const TiXmlElement* bar = root->FirstChildElement("bar")) {
    layout.barImage = TablePath(bar, "file", folder);
    layout.barOverImage = TablePath(bar, "over", folder);
  }
  if (const TiXmlElement* sound = root->FirstChildElement("sound")) {
    struct SoundSlot {
      const char* attribute;
      size_t slot;
    };
    const SoundSlot slots[] = {{"open", 6}, {"close", 7}, {"click", 9}, {"over", 8}, {"cancel", 10}};
    for (const SoundSlot& entry : slots) {
      const std::string file = TablePath(sound, entry.attribute, folder);
      if (!file.empty()) sounds[entry.slot].LoadDirect(WithDataFolder(file));
    }
  }
}
