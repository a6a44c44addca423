// The screen's settings file, the character voice entries, and the pictures and background it
// loads when it is made.
#include "system/config/system_config_files.h"

#include <tinyxml.h>

#include <cstdio>

#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"
#include "system/config/system_config.h"

namespace {

// Reads one sound attribute and joins its file name with the screen's folder, so the settings hold
// paths that LoadDirect can take as they are.
std::string SoundName(const TiXmlElement& sound, const char* attribute) {
  const std::string name = XmlTextAttribute(sound, attribute);
  return ResolveDataPath(name.c_str(), kSystemConfigFolder);
}

// Falls back only when the element or the attribute is missing. A size that is written is held to
// the range instead, so a width of 5000 gives 2048 and a width of 0 gives 1, not 240.
int32_t ThumbnailSide(const TiXmlElement* thumbnail, const char* attribute, int32_t fallback) {
  if (!thumbnail || !thumbnail->Attribute(attribute)) return fallback;
  return XmlIntAttributeWithin(*thumbnail, attribute, 1, kMaxThumbnailSide);
}

// The normal image of the named button under <root><button><name>, empty when absent.
std::string ButtonImage(const TiXmlDocument& document, const char* root, const std::string& name) {
  // TiXmlHandle takes a non-const pointer, hence the cast; the lookup itself only reads. A missing
  // step in the chain makes the rest of it null, so just the final element needs a test.
  const TiXmlElement* element = TiXmlHandle(const_cast<TiXmlDocument*>(&document))
                                    .FirstChildElement(root)
                                    .FirstChildElement("button")
                                    .FirstChildElement(name.c_str())
                                    .ToElement();
  return element ? XmlTextAttribute(*element, "normal") : std::string();
}

}  // namespace

// The settings are filled only after the document has loaded, so a failed read leaves the caller's
// values as they were. A missing element in a readable file is not a failure.
bool ReadSystemConfigSettings(const char* fileName, SystemConfigSettings& settings) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, fileName)) {
    LogError("%s 読み込みに失敗しました", fileName);
    return false;
  }
  const TiXmlHandle root = TiXmlHandle(&document).FirstChildElement("config");
  if (const TiXmlElement* sound = root.FirstChildElement("sound").ToElement()) {
    settings.over = SoundName(*sound, "over");
    settings.click = SoundName(*sound, "click");
    settings.cancel = SoundName(*sound, "cancel");
    settings.open = SoundName(*sound, "open");
    settings.close = SoundName(*sound, "close");
    settings.setest = SoundName(*sound, "setest");
    settings.hsetest = SoundName(*sound, "hsetest");
    settings.voicetest = SoundName(*sound, "voicetest");
    settings.ok = SoundName(*sound, "ok");
  }
  const TiXmlElement* thumbnail = root.FirstChildElement("thumbnail").ToElement();
  settings.thumbnailWidth = ThumbnailSide(thumbnail, "width", 240);
  settings.thumbnailHeight = ThumbnailSide(thumbnail, "height", 135);
  return true;
}

bool ReadConfigVoiceEntries(const std::string& fileName, const std::string& folder,
                            ConfigVoiceEntries& entries) {
  // Every entry is cleared before the file is opened, so a failed read leaves none present and
  // nothing stays from an earlier read. Clearing also frees a face picture the entry held.
  for (ConfigVoiceEntry& entry : entries) entry = ConfigVoiceEntry();
  TiXmlDocument document;
  if (!LoadXmlDocument(document, fileName.c_str())) {
    LogError("%s 読み込みに失敗しました", fileName.c_str());
    return false;
  }
  // If either of these elements is missing the handle is null, each lookup in the loop finds
  // nothing, and the function still returns true with every entry absent.
  const TiXmlHandle characters =
      TiXmlHandle(&document).FirstChildElement("voice").FirstChildElement("charactervoice");
  for (int32_t i = 0; i < kConfigVoiceCount; ++i) {
    char name[16];
    // The number has two digits, so i = 7 looks for "voice07"; the longest name takes 8 of the 16
    // bytes, terminator included.
    std::snprintf(name, sizeof name, "voice%02d", i);
    const TiXmlElement* character = characters.FirstChildElement(name).ToElement();
    // A gap in the numbering doesn't end the loop: the entry stays absent and later numbers keep
    // their own index, which the sound page also uses for the volume and mute options.
    if (!character) continue;
    ConfigVoiceEntry& entry = entries[static_cast<size_t>(i)];
    if (const TiXmlElement* voice = character->FirstChildElement("voice")) {
      const std::string test = XmlTextAttribute(*voice, "testfile");
      entry.testFile = ResolveDataPath(test.c_str(), folder);
    }
    if (const TiXmlElement* base = character->FirstChildElement("base")) {
      const std::string face = XmlTextAttribute(*base, "file");
      entry.faceFile = ResolveDataPath(face.c_str(), folder);
    }
    const TiXmlElement* jpn = character->FirstChildElement("jpn");
    const TiXmlElement* eng = character->FirstChildElement("eng");
    if (jpn) {
      entry.nameJpn = XmlTextAttribute(*jpn, "name");
      entry.descJpn = XmlTextAttribute(*jpn, "desc");
    }
    if (eng) {
      entry.nameEng = XmlTextAttribute(*eng, "name");
      entry.descEng = XmlTextAttribute(*eng, "desc");
    }
    // A name element in either language makes the character present. An entry with just a test
    // voice or a face stays absent and gets no row.
    entry.present = jpn || eng;
  }
  return true;
}

// ---- The screen's files ----

void CSystemConfig::ReadFiles() {
  sheet.Load(kSystemConfigStyleFile);
  texts.Load(kSystemConfigLanguageFile);

  // Without its settings the screen still opens: silent, with the default thumbnail size.
  SystemConfigSettings settings;
  if (ReadSystemConfigSettings(kSystemConfigFile, settings)) {
    overSound.LoadDirect(settings.over);
    clickSound.LoadDirect(settings.click);
    cancelSound.LoadDirect(settings.cancel);
    openSound.LoadDirect(settings.open);
    closeSound.LoadDirect(settings.close);
    seTest.LoadDirect(settings.setest);
    hseTest.LoadDirect(settings.hsetest);
    voiceTest.LoadDirect(settings.voicetest);
    okSound.LoadDirect(settings.ok);
    // The same file is loaded twice, into a CSE above and a CSystemSound here, so that the sound
    // page can test the effect volume and the system sound volume with separate objects.
    systemSeTest.LoadDirect(settings.setest);
    // Played here because the sound has only just been loaded; when the settings cannot be read,
    // nothing is played.
    PlaySound(openSound);
  }
  thumbnailWidth = static_cast<float>(settings.thumbnailWidth);
  thumbnailHeight = static_cast<float>(settings.thumbnailHeight);

  // The result can be ignored: after a failed read, or without default settings, no entry is
  // present and the loop below skips them all.
  if (g_defaultSettings) {
    ReadConfigVoiceEntries(WithDataFolder(g_defaultSettings->voiceFile),
                           g_defaultSettings->voiceFolder, voices);
  }
  for (ConfigVoiceEntry& entry : voices) {
    if (!entry.present || entry.faceFile.empty()) continue;
    entry.face = std::make_unique<CSurface>();
    // A picture that fails to load is dropped, so the sound page can take a null face as "no
    // picture" and use the lower row.
    if (!entry.face->Load(false, false, true, entry.faceFile)) entry.face.reset();
  }
}

// The array holds the file pictures first and the menu buttons after them, both in the order of
// their name tables. Image and MenuImage find a picture by the same index, so the tables, this
// loading and those lookups must change together.
void CSystemConfig::LoadImages() {
  for (int32_t i = 0; i < kSystemConfigFileImageCount; ++i) {
    images[static_cast<size_t>(i)].Load(
        false, false, false,
        std::string(kSystemConfigImageFolder) + kSystemConfigFileImages[i] + ".png");
  }
  if (!g_defaultSettings) return;
  TiXmlDocument menu;
  // Both documents are parsed once, before the loop, and a file name left empty is not tried at
  // all.
  const bool menuRead = !g_defaultSettings->menuFile.empty() &&
                        LoadXmlDocument(menu, WithDataFolder(g_defaultSettings->menuFile).c_str());
  TiXmlDocument backlog;
  const bool backlogRead =
      !g_defaultSettings->backlogFile.empty() &&
      LoadXmlDocument(backlog, WithDataFolder(g_defaultSettings->backlogFile).c_str());
  for (size_t i = 0; i < std::size(kSystemConfigMenuImages); ++i) {
    const std::string button = kSystemConfigMenuImages[i];
    std::string file;
    std::string folder = g_defaultSettings->menuFolder;
    // This button belongs to the backlog window, so its picture comes from another file, under
    // another root element, and is joined with another folder than the menu buttons.
    if (button == "backlogjump") {
      if (backlogRead) {
        const TiXmlElement* element = TiXmlHandle(&backlog)
                                          .FirstChildElement("backlogwindow")
                                          .FirstChildElement("button")
                                          .FirstChildElement("backlogjump")
                                          .ToElement();
        if (element) file = XmlTextAttribute(*element, "normal");
      }
      folder = g_defaultSettings->backlogFolder;
    } else if (menuRead) {
      file = ButtonImage(menu, "advtopmenu", button);
      // The top menu is asked first; the bottom menu counts only when the top one gives no picture
      // for the button.
      if (file.empty()) file = ButtonImage(menu, "advbottommenu", button);
    }
    // The slot is left as an empty surface, not closed up, so the buttons after it keep their
    // index.
    if (file.empty()) continue;
    images[static_cast<size_t>(kSystemConfigFileImageCount) + i].Load(
        false, false, true, ResolveDataPath(file.c_str(), folder));
  }
}

// The page member decides which of the two designs is read, so it must be set before this call.
void CSystemConfig::LoadBackground() {
  if (!g_defaultSettings) return;
  const ConfigDesignSettings& design = g_defaultSettings->configDesign;
  const bool savePages = page == kPageSave || page == kPageLoad;
  const ElementSettings& element =
      savePages ? design.gameData.systemGameDataBG : design.systemConfigBG;
  const SettingsColor& colour =
      savePages ? design.gameData.systemGameDataBGColor : design.systemConfigBGColor;
  // A disabled picture also leaves the tint, the position and the backdrop colour at their
  // defaults, so the backdrop stays fully transparent.
  if (!element.enable) return;
  background.Load(false, false, true, ResolveDataPath(element.file.c_str(), element.folder));
  backgroundTint = ImVec4(element.color.x, element.color.y, element.color.z, element.color.w);
  backgroundX = element.position[0];
  backgroundY = element.position[1];
  backdrop = ImVec4(colour.x, colour.y, colour.z, colour.w);
}

const CSurface& CSystemConfig::Image(const std::string& name) const {
  // The functions return a reference, so the empty result must be an object that outlives the
  // call.
  static const CSurface none;
  std::string bare = name;
  // "screen.png" is cut to "screen". The extension and the names are compared with their case, so
  // "K_right" doesn't find "K_Right".
  if (bare.size() > 4 && bare.compare(bare.size() - 4, 4, ".png") == 0)
    bare.resize(bare.size() - 4);
  for (int32_t i = 0; i < kSystemConfigFileImageCount; ++i) {
    if (bare == kSystemConfigFileImages[i]) return images[static_cast<size_t>(i)];
  }
  return none;
}

// Unlike Image, this takes the name as it is, without removing ".png". A known button whose
// picture was not loaded gives its own empty slot.
const CSurface& CSystemConfig::MenuImage(const std::string& button) const {
  static const CSurface none;
  for (size_t i = 0; i < std::size(kSystemConfigMenuImages); ++i) {
    if (button == kSystemConfigMenuImages[i])
      return images[static_cast<size_t>(kSystemConfigFileImageCount) + i];
  }
  return none;
}
