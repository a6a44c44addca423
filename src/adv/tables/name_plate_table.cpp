// The name-plate table: per speaker a plate picture, name colours, a face and a backlog name,
// and on its root the message window's name box layout.
#include <tinyxml.h>

#include <cstring>

#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

NamePlateEntry ReadPlate(const TiXmlElement* plate, const std::string& folder,
                         const PlateColours& defaults) {
  NamePlateEntry entry;
  entry.name = TableText(plate, "name");
  entry.plateFile = TablePath(plate, "file", folder);
  // Without a colour of its own a plate shows the default text colour.
  entry.colours.colour = defaults.colour;
  TableKitColour(plate, "color", entry.colours.colour);
  entry.colours.edgeColour = defaults.edgeColour;
  entry.colours.shadowColour = defaults.shadowColour;
  entry.colours.edge = TableKitColour(plate, "edgecolor", entry.colours.edgeColour) ? 1 : 0;
  entry.colours.shadow = TableKitColour(plate, "shadowcolor", entry.colours.shadowColour) ? 1 : 0;
  entry.face = TablePath(plate, "face", folder);
  if (!entry.face.empty()) {
    entry.faceX = TableInt(plate, "facex");
    entry.faceY = TableInt(plate, "facey");
  }
  entry.logName = TableText(plate, "logname", 255);
  return entry;
}

// A name as the sprite loader takes it: relative to the data folder.
std::string DataRelative(std::string name) {
  if (!g_dataFolder.empty() && name.compare(0, g_dataFolder.size(), g_dataFolder) == 0) {
    name.erase(0, g_dataFolder.size());
  }
  return name;
}

// The window's name box as the table lays it out: place, default plate, text offset, font and
// alignment.
void ApplyNameLayout(CAdvText& window, const NameLayout& layout) {
  window.nameBoxX = layout.boxX;
  window.nameBoxY = layout.boxY;
  if (!layout.defaultPlate.empty()) {
    window.nameBoxSprite.Load(false, false, true, false, true, DataRelative(layout.defaultPlate));
  }
  window.nameTextX = layout.textX;
  window.nameTextY = layout.textY;
  if (!layout.fontFile.empty()) window.nameText.fontFile = layout.fontFile;
  if (g_defaultSettings) {
    const int32_t language = g_globalConfig ? g_globalConfig->languageMode : 0;
    const auto& fonts = g_defaultSettings->messageDesign.nameText.multiFontInfo;
    window.nameText.ApplyFontSettings(
        fonts[language >= 0 && language < kFontLanguageCount ? static_cast<size_t>(language) : 0],
        1.0f);
  }
  window.nameText.SetupFont();
  if (layout.align >= 0) window.nameAlign = layout.align;
  if (!layout.fontName.empty()) window.nameText.fontName = layout.fontName;
}

}  // namespace

bool CAdvScript::LoadNamePlateTable(const std::string& path) {
  namePlates.clear();
  TiXmlDocument document;
  bool refused = false;
  if (!LoadXmlDocument(document, path.c_str(), &refused)) {
    LogError("ネームプレート情報の読み込みに失敗しました");
    // A table refused for its size or shape leaves the story going without plates: an empty
    // table stands in.
    if (refused) {
      TiXmlDocument empty;
      empty.LinkEndChild(new TiXmlElement("name"));
      return ReadNamePlateTable(empty);
    }
    scriptsRunning = 0;
    return false;
  }
  return ReadNamePlateTable(document);
}

bool CAdvScript::ReadNamePlateTable(const TiXmlDocument& document) {
  namePlates.clear();
  const std::string folder = g_defaultSettings ? g_defaultSettings->namePlateFolder : std::string();
  defaultPlateColours = windowTextColours;
  defaultPlateColours.edge = 1;
  defaultPlateColours.shadow = 1;

  const TiXmlElement* root = document.FirstChildElement("name");
  const TiXmlElement* plate = root ? root->FirstChildElement("plate") : nullptr;
  for (; plate; plate = plate->NextSiblingElement()) {
    NamePlateEntry entry = ReadPlate(plate, folder, defaultPlateColours);
    // "*" gives every speaker without a plate its colours, and is a plate of its own as well.
    if (entry.name == "*") defaultPlateColours = entry.colours;
    namePlates.push_back(std::move(entry));
  }

  if (!root) {
    LogError("初期化中エラー:ネーム情報の読み込みに失敗");
    scriptsRunning = 0;
    return false;
  }
  nameLayout = NameLayout();
  nameLayout.boxX = TableInt(root, "x");
  nameLayout.boxY = TableInt(root, "y");
  nameMark = TableText(root, "mark");
  nameLayout.defaultPlate = TablePath(root, "default", folder);
  nameLayout.textX = TableInt(root, "textx");
  nameLayout.textY = TableInt(root, "texty");
  const std::string font = TablePath(root, "font", folder);
  if (!font.empty()) nameLayout.fontFile = WithDataFolder(font);
  if (const char* align = root->Attribute("align")) {
    if (std::strcmp(align, "center") == 0) nameLayout.align = 0;
    if (std::strcmp(align, "left") == 0) nameLayout.align = 1;
    if (std::strcmp(align, "right") == 0) nameLayout.align = 2;
  }
  nameLayout.fontName = TableText(root, "fontname");
  if (CAdvText* window = MessageWindow()) ApplyNameLayout(*window, nameLayout);
  return true;
}
