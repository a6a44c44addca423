/*
 * Turns the music room's XML into a BgmModeFile. LoadBgmModeFile takes the file name from the
 * default settings, parses the document and hands it to ReadBgmModeFile, which walks the elements.
 * Both clear the result before anything can fail, so no track of an earlier load survives a failed
 * one.
 */
#include "system/extras/bgm_mode_file.h"

#include <tinyxml.h>

#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"

namespace {

std::string Joined(const TiXmlElement& element, const char* attribute, const std::string& folder) {
  const std::string name = XmlTextAttribute(element, attribute);
  return ResolveDataName(name.c_str(), folder);
}

}  // namespace

bool ReadBgmModeFile(const TiXmlDocument& document, const std::string& folder, BgmModeFile* file) {
  *file = BgmModeFile();
  const TiXmlElement* root = document.FirstChildElement("bgmmode");
  if (!root) return false;
  if (const TiXmlElement* fallback = root->FirstChildElement("default")) {
    file->defaultCover = Joined(*fallback, "cover", folder);
  }
  if (const TiXmlElement* sound = root->FirstChildElement("sound")) {
    file->overSound = Joined(*sound, "over", folder);
    file->clickSound = Joined(*sound, "click", folder);
  }
  // The first <bgm> and every element after it, whatever its name.
  for (const TiXmlElement* row = root->FirstChildElement("bgm"); row;
       row = row->NextSiblingElement()) {
    // Tested before the row is built, so the list stops at exactly 1000 entries; the 1001st row
    // logs the message and ends the loop, which keeps it to one message per read.
    if (file->entries.size() >= kMaxBgmEntries) {
      LogError("BGM list: only the first %d tracks are kept", static_cast<int>(kMaxBgmEntries));
      break;
    }
    BgmEntry entry;
    entry.title = XmlTextAttribute(*row, "title");
    entry.composer = XmlTextAttribute(*row, "composer");
    entry.cover = Joined(*row, "cover", folder);
    entry.file = XmlTextAttribute(*row, "file");
    entry.loopStart = XmlIntAttribute(*row, "in");
    entry.loopEnd = XmlIntAttribute(*row, "out");
    entry.repeat = XmlIntAttribute(*row, "repeat");
    file->entries.push_back(std::move(entry));
  }
  return true;
}

bool LoadBgmModeFile(BgmModeFile* file, std::string* path) {
  *file = BgmModeFile();
  // Without settings the name is empty, which takes the failure path below.
  const std::string name = g_defaultSettings ? g_defaultSettings->bgmFile : std::string();
  *path = WithDataFolder(name);
  TiXmlDocument document;
  // The order of the tests matters. An empty name is caught before the bare data folder is opened
  // as a file, and a name that is not empty proves g_defaultSettings is set, so the last test may
  // dereference it.
  if (name.empty() || !LoadXmlDocument(document, path->c_str()) ||
      !ReadBgmModeFile(document, g_defaultSettings->bgmFolder, file)) {
    LogError("%s 読み込みに失敗しました", path->c_str());
    return false;
  }
  return true;
}
