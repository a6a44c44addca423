// Reading kuv.xml.
#include "settings/default_settings.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/files/xml_attributes.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/xml_load.h"
#include "base/log.h"

CDefaultSettings* g_defaultSettings = nullptr;

namespace {

// The text of an element whose first content is text; null when the element is absent, empty,
// or starts with a child element (such an element counts as absent).
const char* ElementText(const TiXmlElement* element) {
  return element ? element->GetText() : nullptr;
}

const TiXmlElement* Child(const TiXmlElement* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

int32_t ClampToInt32(long long value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// An optional "-" and the digits that follow, up to the first non-digit; anything else gives 0.
// Long digit runs saturate rather than wrap.
int32_t LeadingInteger(const char* text) {
  if (!text) return 0;
  const bool negative = *text == '-';
  if (negative) ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (value <= INT32_MAX) value = value * 10 + (*text - '0');
  }
  return ClampToInt32(negative ? -value : value);
}

}  // namespace

CDefaultSettings::CDefaultSettings(const std::string& fileName) : configFileName(fileName) {
  if (!ReadConfigFile()) loaded = false;
}

bool CDefaultSettings::ReadConfigFile() {
  title = windowTitle = description = "TEST";
  dataFolderName = "data";
  saveFolder = "\\Marblecrest\\Game\\";
  saveExtension = "tss";
  screenWidth = 800;
  screenHeight = 600;
  screenBpp = 32;
  frameRate = 60;
  fontFiles.clear();

  TiXmlDocument document;
  if (!LoadXmlDocument(document, configFileName.c_str())) {
    LogError("%s 読み込みに失敗しました", configFileName.c_str());
    return false;
  }
  const TiXmlElement* game = document.FirstChildElement("game");

  struct RequiredText {
    const char* element;
    std::string* field;
    const char* failure;
  };
  const RequiredText required[] = {
      {"title", &title, "初期化中:ゲームタイトルの読み込みに失敗しました"},
      {"windowtitle", &windowTitle, "初期化中:ゲームタイトルの読み込みに失敗しました"},
      {"description", &description, "初期化中:ゲームの説明の読み込みに失敗しました"},
  };
  for (const RequiredText& item : required) {
    const char* text = ElementText(Child(game, item.element));
    if (!text) {
      LogError("%s", item.failure);
      return false;
    }
    *item.field = text;
  }

  if (const char* text = ElementText(Child(game, "datafolder"))) {
    dataFolderName = text;
  } else {
    LogError("初期化中:データフォルダの取得に失敗しました");
  }

  if (const TiXmlElement* save = Child(game, "save")) {
    if (const char* folder = save->Attribute("folder")) saveFolder = folder;
    if (const char* extension = save->Attribute("extension")) saveExtension = extension;
  } else {
    LogError("初期化中:セーブ名の取得に失敗しました");
  }

  const TiXmlElement* setting = Child(game, "setting");
  // Default first, then the attribute when present, then the folder of whatever resulted.
  auto readSetting = [&](const char* name, std::string& file, std::string* folder,
                         const char* defaultFile) {
    file = defaultFile;
    const TiXmlElement* element = Child(setting, name);
    const char* attribute = element ? element->Attribute("file") : nullptr;
    if (attribute) file = attribute;
    if (folder) *folder = GetFolderName(file);
    return attribute != nullptr;
  };
  readSetting("system", systemFile, nullptr, "");
  readSetting("config", configFile, &configFolder, "");
  readSetting("dialog", dialogFile, &dialogFolder, "");
  readSetting("menu", menuFile, &menuFolder, "");
  if (!readSetting("backlog", backlogFile, &backlogFolder, "")) {
    LogError("初期化中:設定ファイル名の取得に失敗しました");
  }
  if (!readSetting("script", scriptFile, &scriptFolder, "scripts\\scripts.xml")) {
    LogError("初期化中:スクリプト設定ファイル名の取得に失敗しました");
    ShowErrorBox("初期化中:スクリプト設定ファイル名の取得に失敗しました");
  }
  readSetting("messagewindow", messageWindowFile, &messageWindowFolder,
              "kuv\\messagewindow\\jp\\messagewindow.xml");
  readSetting("select", selectFile, &selectFolder, "kuv\\select\\jp\\select.xml");
  readSetting("nameplate", namePlateFile, &namePlateFolder, "kuv\\nameplate\\jp\\nameplate.xml");
  readSetting("chapter", chapterFile, &chapterFolder, "kuv\\chapter\\jp\\chapter.xml");
  readSetting("gaiji", gaijiFile, &gaijiFolder, "kuv\\gaiji\\jp\\gaiji.xml");
  readSetting("replace", replaceFile, nullptr, "kuv\\system\\jp\\replace.xml");
  readSetting("voice", voiceFile, &voiceFolder, "kuv\\system\\voice.xml");
  readSetting("gallery", galleryFile, &galleryFolder, "system\\gallery\\gallery.xml");
  readSetting("scene", sceneFile, &sceneFolder, "system\\scene\\scene.xml");
  readSetting("extra", extraFile, &extraFolder, "kuv\\extra\\extra.xml");
  readSetting("bgm", bgmFile, &bgmFolder, "");

  // The font run: the first "font" child and every element after it, whatever its name.
  for (const TiXmlElement* font = Child(setting, "font"); font; font = font->NextSiblingElement()) {
    if (const char* text = ElementText(font)) fontFiles.push_back(text);
  }

  if (const TiXmlElement* screen = Child(game, "screen")) {
    screenWidth = XmlIntAttribute(*screen, "width");
    screenHeight = XmlIntAttribute(*screen, "height");
    screenBpp = XmlIntAttribute(*screen, "bpp");
    frameRate = XmlIntAttribute(*screen, "fps");
  } else {
    LogError("初期化中:画面解像度の取得に失敗しました");
    ShowErrorBox("初期化中:画面解像度の取得に失敗しました");
  }

  const TiXmlElement* network = Child(game, "network");
  if (const char* text = ElementText(Child(network, "updateinformation"))) {
    updateInformationUrl = text;
  }
  if (const char* text = ElementText(Child(network, "updatefile"))) updateFileUrl = text;

  if (const char* text = ElementText(Child(game, "version"))) {
    version = LeadingInteger(text);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, " version %.2f", version / 100.0);
    windowTitle += suffix;
  }
  debugMode = LeadingInteger(ElementText(Child(game, "debug"))) == 1;
  return true;
}

std::string ResolveDataPath(const char* name, const std::string& folder) {
  if (!name || !*name) return std::string();
  if (*name == '/' || *name == '\\') return g_dataFolder + (name + 1);
  return folder + name;
}

std::string ResolveDataName(const char* name, const std::string& folder) {
  std::string resolved = ResolveDataPath(name, folder);
  if (!g_dataFolder.empty() && resolved.compare(0, g_dataFolder.size(), g_dataFolder) == 0) {
    resolved.erase(0, g_dataFolder.size());
  }
  return resolved;
}
