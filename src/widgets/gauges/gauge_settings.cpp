/*
 * Turns one named element of the adventure system file into a GaugeSettings, and wraps the loading
 * and playing of its sounds. ReadGaugeSettings parses the file anew on each call. Its helpers
 * accept a null element, so a missing one gives empty strings and zeros for itself and everything
 * below it, without a check at each step.
 */
#include "widgets/gauges/gauge_settings.h"

#include <tinyxml.h>

#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "io/sound.h"
#include "settings/default_settings.h"

namespace {

const TiXmlElement* Child(const TiXmlNode* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

std::string Text(const TiXmlElement* element, const char* attribute) {
  return element ? XmlTextAttribute(*element, attribute) : std::string();
}

// Every number of these tables is a place on the screen.
int32_t Place(const TiXmlElement* element, const char* attribute) {
  return element ? XmlPlaceAttribute(*element, attribute) : 0;
}

}  // namespace

std::string AdvSystemFilePath() {
  return g_dataFolder + (g_defaultSettings ? g_defaultSettings->systemFile : std::string());
}

GaugeSettings ReadGaugeSettings(const char* elementName) {
  GaugeSettings settings;
  const std::string path = AdvSystemFilePath();
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return settings;
  }
  // The element is looked up directly under the document, so it has to stand at the top level of
  // the file.
  const TiXmlElement* root = Child(&document, elementName);
  settings.baseFile = Text(Child(root, "base"), "file");
  const TiXmlElement* gauge = Child(root, "gauge");
  settings.gaugeFile = Text(gauge, "file");
  settings.gaugeX = Place(gauge, "x");
  settings.gaugeY = Place(gauge, "y");
  const TiXmlElement* sound = Child(root, "sound");
  settings.onSound = Text(sound, "on");
  settings.offSound = Text(sound, "off");
  settings.enableSound = Text(sound, "enable");
  settings.disableSound = Text(sound, "disable");
  settings.overSound = Text(sound, "over");
  settings.clickSound = Text(sound, "click");
  settings.upSound = Text(sound, "up");
  settings.downSound = Text(sound, "down");
  const char* buttons[] = {"button01", "button02"};
  // The name list is indexed up to the size of `choices`, so the two have to grow together;
  // button01 fills choices[0].
  for (size_t n = 0; n < settings.choices.size(); ++n) {
    const TiXmlElement* button = Child(root, buttons[n]);
    settings.choices[n] = {Text(button, "on"), Text(button, "off"), Place(button, "x"),
                           Place(button, "y")};
  }
  return settings;
}

void LoadGaugeSound(CSystemSound& sound, const std::string& name) {
  if (!name.empty()) sound.Load(name);
}

void PlayGaugeSound(CSystemSound& sound) {
  sound.Play(false, 0, 0, 1);
}
