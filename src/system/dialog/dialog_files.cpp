/*
 * Reads the dialogs' sound names and the layout of a single dialog out of XML files. The Load
 * functions find and parse the file, then hand the document to the matching Read function, which
 * works on any parsed document. Failure is reported by returning false, but the outputs differ:
 * the sound names are emptied first and stay empty, while a layout is written only once it has
 * been read, so the caller's old one survives.
 */
#include "system/dialog/dialog_files.h"

#include <tinyxml.h>

#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"

// The order is the index into DialogSoundFiles, and each name is the attribute looked up on the
// sound element, so moving an entry changes which sound lands at which index.
const char* const kDialogSoundNames[kDialogSoundCount] = {"over", "click", "cancel",
                                                          "ok",   "open",  "close"};

namespace {

// A file name of the settings file, relative to the data folder where it lies in it.
std::string DataName(const TiXmlElement& element, const char* attribute,
                     const std::string& folder) {
  return ResolveDataName(element.Attribute(attribute), folder);
}

void ReadButton(const TiXmlElement& parent, const char* name, const std::string& folder,
                DialogButtonLayout* button) {
  const TiXmlElement* element = parent.FirstChildElement(name);
  // A dialog without this button is valid: the layout keeps its default values for it.
  if (!element) return;
  button->x = XmlPlaceAttribute(*element, "x");
  button->y = XmlPlaceAttribute(*element, "y");
  button->normal = DataName(*element, "normal", folder);
  button->over = DataName(*element, "over", folder);
}

}  // namespace

bool ReadDialogSounds(const TiXmlDocument& document, DialogSoundFiles* files) {
  files->fill(std::string());
  const TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != "config") return false;
  const TiXmlElement* sound = root->FirstChildElement("sound");
  if (!sound) return false;
  for (int32_t i = 0; i < kDialogSoundCount; ++i) {
    (*files)[i] = ResolveDataPath(sound->Attribute(kDialogSoundNames[i]), kDialogFolder);
  }
  return true;
}

bool LoadDialogSounds(const char* fileName, DialogSoundFiles* files) {
  // Needed here as well, because a file that does not load returns before ReadDialogSounds would
  // empty the names.
  files->fill(std::string());
  TiXmlDocument document;
  // Sounds are optional: a game without the file has a silent dialog.
  if (!LoadXmlDocument(document, fileName)) return false;
  return ReadDialogSounds(document, files);
}

bool ReadDialogLayout(const TiXmlDocument& document, const char* element, const std::string& folder,
                      DialogLayout* layout) {
  if (!element || !*element) return false;
  const TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != "dialog") return false;
  const TiXmlElement* found = root->FirstChildElement(element);
  if (!found) return false;
  // Collected in a local copy first, so no failed check above can leave the caller with a changed
  // layout.
  DialogLayout read;
  read.x = XmlPlaceAttribute(*found, "x");
  read.y = XmlPlaceAttribute(*found, "y");
  read.file = DataName(*found, "file", folder);
  ReadButton(*found, "yes", folder, &read.yes);
  ReadButton(*found, "no", folder, &read.no);
  ReadButton(*found, "close", folder, &read.close);
  *layout = read;
  return true;
}

bool LoadDialogLayout(const char* element, DialogLayout* layout) {
  if (!g_defaultSettings || g_defaultSettings->dialogFile.empty()) return false;
  // ReadDialogLayout tests this too; doing it here avoids opening the file for nothing.
  if (!element || !*element) return false;
  const std::string path = WithDataFolder(g_defaultSettings->dialogFile);
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return false;
  }
  return ReadDialogLayout(document, element, g_defaultSettings->dialogFolder, layout);
}
