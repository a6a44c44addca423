/*
 * Reads the extra menu's XML into an ExtraFile. ReadExtraFile first puts the result at its
 * defaults, then looks up three independent top-level elements, any of which may be missing as
 * long as one is there. Whatever the document leaves out therefore keeps its default.
 */
#include "system/extras/extra_file.h"

#include <tinyxml.h>

#include "base/files/xml_attributes.h"
#include "settings/default_settings.h"

namespace {

constexpr const char* kGalleryIcon = "\uE3B6";
constexpr const char* kSceneIcon = "\uE0BA";

std::string SoundName(const TiXmlElement& sound, const char* attribute, const std::string& folder) {
  const std::string name = XmlTextAttribute(sound, attribute);
  return ResolveDataName(name.c_str(), folder);
}

// The fallback serves only when the element or attribute is absent; a value that is there is held
// to 1..2048, so 0 becomes 1 and 5000 becomes 2048.
int32_t Side(const TiXmlElement* thumbnail, const char* attribute, int32_t fallback) {
  if (!thumbnail || !thumbnail->Attribute(attribute)) return fallback;
  return XmlIntAttributeWithin(*thumbnail, attribute, 1, kMaxExtraThumbnailSide);
}

// <extra><text><id><jpn>…</jpn><eng>…</eng></id></text></extra>, each as the icon, a blank and
// the text.
void ReadText(const TiXmlElement* extra, const char* id, const char* icon,
              std::array<std::string, kExtraLanguages>* labels) {
  const TiXmlElement* text = extra ? extra->FirstChildElement("text") : nullptr;
  const TiXmlElement* entry = text ? text->FirstChildElement(id) : nullptr;
  // The order is the language index of the label arrays and must stay Japanese, then English.
  const char* languages[kExtraLanguages] = {"jpn", "eng"};
  for (int32_t i = 0; i < kExtraLanguages; ++i) {
    const TiXmlElement* language = entry ? entry->FirstChildElement(languages[i]) : nullptr;
    // A missing language leaves its label empty, while an element that is there without text still
    // gives the icon and a blank.
    if (!language) continue;
    // TinyXML returns null for an element without text, which must not be added to a std::string.
    const char* body = language->GetText();
    (*labels)[static_cast<size_t>(i)] = std::string(icon) + " " + (body ? body : "");
  }
}

}  // namespace

bool ReadExtraFile(const TiXmlDocument& document, const std::string& soundFolder, ExtraFile* file) {
  *file = ExtraFile();
  const TiXmlElement* config = document.FirstChildElement("config");
  const TiXmlElement* gallery = document.FirstChildElement("gallery");
  const TiXmlElement* extra = document.FirstChildElement("extra");
  if (!config && !gallery && !extra) return false;
  if (const TiXmlElement* sound = config ? config->FirstChildElement("sound") : nullptr) {
    file->overSound = SoundName(*sound, "over", soundFolder);
    file->clickSound = SoundName(*sound, "click", soundFolder);
    file->cancelSound = SoundName(*sound, "cancel", soundFolder);
    file->okSound = SoundName(*sound, "ok", soundFolder);
  }
  const TiXmlElement* thumbnail = config ? config->FirstChildElement("thumbnail") : nullptr;
  file->thumbnailWidth = Side(thumbnail, "width", file->thumbnailWidth);
  file->thumbnailHeight = Side(thumbnail, "height", file->thumbnailHeight);
  if (gallery) {
    // The same element name serves twice: under <gallery> it carries the folder, under <config>
    // the cell size.
    const TiXmlElement* folder = gallery->FirstChildElement("thumbnail");
    // Without the attribute the default folder stays. The test also keeps a null pointer from
    // being assigned to the string.
    if (folder && folder->Attribute("folder")) file->thumbnailFolder = folder->Attribute("folder");
    const TiXmlElement* event = gallery->FirstChildElement("event");
    if (event && event->Attribute("folder")) file->eventFolder = event->Attribute("folder");
  }
  ReadText(extra, "galleryTitle", kGalleryIcon, &file->galleryTitle);
  ReadText(extra, "sceneTitle", kSceneIcon, &file->sceneTitle);
  return true;
}
