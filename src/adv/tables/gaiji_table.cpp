// The gaiji table: the pictures drawn for the text's extra characters 0..19.
#include <tinyxml.h>

#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "base/files/folders.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "display/surface.h"
#include "settings/default_settings.h"

// The old pictures are freed only in ReadGaijiTable, so they survive a file that fails to load.
bool CAdvScript::LoadGaijiTable(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogInfo("外字情報の読み込みに失敗しました");
    return false;
  }
  ReadGaijiTable(document, path.c_str());
  return true;
}

void CAdvScript::ReadGaijiTable(const TiXmlDocument& document, const char* what) {
  // Every slot is emptied first, so a number the new table leaves out ends up null instead of
  // showing the previous table's picture.
  for (CSurface*& surface : gaiji) {
    delete surface;
    surface = nullptr;
  }
  const std::string folder = g_defaultSettings ? g_defaultSettings->gaijiFolder : std::string();
  const TiXmlElement* root = document.FirstChildElement("gaiji");
  const TiXmlElement* file = root ? root->FirstChildElement("file") : nullptr;
  for (; file; file = file->NextSiblingElement()) {
    // TableInt gives 0 for a missing or non-numeric "no", so such an entry lands in slot 0.
    const int32_t number = TableInt(file, "no");
    if (number < 0 || number >= kGaijiCount) {
      LogError("外字番号[%d]は0から%dまでです: %s", number, kGaijiCount - 1, what);
      continue;
    }
    const std::string image = TablePath(file, "filename", folder);
    CSurface*& slot = gaiji[static_cast<size_t>(number)];
    // A number given twice keeps the later picture.
    delete slot;
    slot = new CSurface();
    // On failure the slot keeps the surface object without its picture, so a non-null slot does
    // not prove that a picture was loaded.
    if (!slot->Load(false, false, false, WithDataFolder(image))) {
      LogError("外字[%s]が読み込めませんでした", image.c_str());
    }
  }
}
