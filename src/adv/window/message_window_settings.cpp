// Building the message window from its XML: the window element's image, place and text area, the
// face offset, the font, the prompt and the button sounds, then the design settings' fonts.
#include <string>

#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "io/button_set.h"
#include "kit/draw.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

// A name written in the XML, resolved against its folder, as the loaders take it: relative to
// the data folder.
std::string DataName(const TiXmlElement& element, const char* attribute,
                     const std::string& folder) {
  // A missing attribute is passed on as null. The font and prompt readers take an empty result to
  // mean that no file was named.
  return ResolveDataName(element.Attribute(attribute), folder);
}

// "#RRGGBB" as a kit colour; false when it cannot be read.
bool ReadColour(const std::string& text, uint32_t& colour) {
  // On failure the caller's colour stays untouched, so callers set their fallback beforehand.
  const char* cursor = text.c_str();
  uint32_t bgr = 0;
  if (ParseColorCode(cursor, bgr) != 0) return false;
  // Red sits in the lowest byte: 0x0080FF is red 255, green 128, blue 0.
  colour = GetColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                    static_cast<int>((bgr >> 16) & 0xFF));
  return true;
}

// The match is exact and case-sensitive; an unknown or empty effect gives a still prompt.
int32_t PromptEffectOf(const std::string& effect) {
  if (effect == "blink") return CAdvText::kPromptBlink;
  if (effect == "flipx") return CAdvText::kPromptFlipX;
  if (effect == "flipy") return CAdvText::kPromptFlipY;
  if (effect == "rotate") return CAdvText::kPromptRotate;
  return CAdvText::kPromptNone;
}

// A language outside the table, or no configuration at all, falls back to record 0. The reference
// points into the settings, so it lives no longer than they do.
const FontSettings& LanguageRecord(const ElementSettings& element) {
  const int32_t language = g_globalConfig ? g_globalConfig->languageMode : 0;
  return element
      .multiFontInfo[language >= 0 && language < kFontLanguageCount ? static_cast<size_t>(language)
                                                                    : 0];
}

}  // namespace

bool CAdvText::HasDesign(const std::string& elementName) {
  // Without default settings the name is empty, and the checks below then stop before any file is
  // opened. Otherwise the XML is loaded afresh on each call.
  const std::string file = g_defaultSettings ? g_defaultSettings->messageWindowFile : "";
  TiXmlDocument document;
  return !file.empty() && !elementName.empty() &&
         LoadXmlDocument(document, WithDataFolder(file).c_str()) &&
         document.FirstChildElement(elementName.c_str()) != nullptr;
}

// Steps run from the particular to the general: the element's own values, the shared prompt and
// sounds, then the design fonts and the configured size. If the table cannot be loaded, it returns
// with the members' defaults, the prompt disabled and nothing stored for the save.
void CAdvText::ReadSettings(const std::string& elementName) {
  const std::string file = g_defaultSettings ? g_defaultSettings->messageWindowFile : "";
  const std::string folder = g_defaultSettings ? g_defaultSettings->messageWindowFolder : "";
  const std::string path = WithDataFolder(file);
  TiXmlDocument document;
  if (file.empty() || !LoadXmlDocument(document, path.c_str())) {
    LogError("%s", (path + " 読み込みに失敗しました").c_str());
    return;
  }
  const TiXmlElement* root = document.FirstChildElement(elementName.c_str());
  // A missing element does not end the setup. Place and text area keep their defaults and the font
  // error is logged, but the prompt, sounds and design fonts are still read.
  if (root) {
    if (root->Attribute("file")) LoadParts(DataName(*root, "file", folder));
    windowX = static_cast<float>(XmlIntAttribute(*root, "x"));
    windowY = static_cast<float>(XmlIntAttribute(*root, "y"));
    // This is the resting place; Update sets the offset again with slide and scroll added.
    if (buttonSet) buttonSet->SetOffset(windowX, windowY);
    messageText.areaWidth = XmlIntAttribute(*root, "width");
    messageText.areaHeight = XmlIntAttribute(*root, "height");
  }
  if (const TiXmlElement* face = root ? root->FirstChildElement("facewindow") : nullptr) {
    faceWindowX = XmlIntAttribute(*face, "x");
    faceWindowY = XmlIntAttribute(*face, "y");
  }
  faceFade = 0;
  faceRed = faceGreen = faceBlue = 1.0f;

  const TiXmlElement* font = root ? root->FirstChildElement("font") : nullptr;
  if (font) {
    ReadFontElement(*font, folder);
  } else {
    LogError("初期化中エラー:<messagewindow><font>ファイルの読み込みに失敗");
  }
  // The prompt and the sounds are always those of the "messagewindow" element.
  ReadPromptAndSounds(document.FirstChildElement("messagewindow"), folder);

  promptEnabled = 1;
  // These come after ReadFontElement, so whatever the design records set replaces what the
  // window's own font element gave.
  if (g_defaultSettings) {
    const MessageDesignSettings& design = g_defaultSettings->messageDesign;
    messageText.ApplyFontSettings(LanguageRecord(design.messageText), 1.0f);
    messageText.SetupFont();
    nameText.ApplyFontSettings(LanguageRecord(design.nameText), 1.0f);
    nameText.SetupFont();
  }
  // Gives the save the image and place just read, before a script has changed them.
  StoreToSaveData();
  const float mainFontSize = g_globalConfig ? g_globalConfig->mainFontSize : 1.0f;
  // sizeScale may differ from the configured size after the design settings; the font is set up
  // again only in that case.
  if (messageText.sizeScale != mainFontSize) {
    messageText.sizeScale = mainFontSize;
    messageText.SetupFont();
  }
}

void CAdvText::ReadFontElement(const TiXmlElement& font, const std::string& folder) {
  textX = XmlIntAttribute(font, "x");
  textY = XmlIntAttribute(font, "y");
  // "width" and "height" are part of the format but place nothing.
  const int32_t size = XmlIntAttribute(font, "size");
  if (size != 0) {
    const float factor = g_globalConfig ? g_globalConfig->mainFontSize : 1.0f;
    // A size of 24 with a factor of 1.25 becomes 30. Results below 1 or from 256 up are ignored
    // and the earlier size stays; anything under 1 would be cut to 0.
    const float scaled = static_cast<float>(size) * factor;
    if (scaled >= 1.0f && scaled < 256.0f) messageText.SetFontSize(static_cast<int32_t>(scaled));
    messageText.SetupFont();
  }
  messageText.thickness = XmlIntAttribute(font, "weight");
  const int32_t type = XmlIntAttribute(font, "fontno");
  // Zero or a negative number keeps the font type already set.
  if (type > 0) messageText.fontType = type;
  const std::string fontFile = DataName(font, "file", folder);
  // DataName's result is relative to the data folder. The image loaders take it like that, but the
  // font file is stored with the folder in front.
  if (!fontFile.empty()) messageText.fontFile = WithDataFolder(fontFile);
  if (font.Attribute("name")) SetFontName(XmlTextAttribute(font, "name"));
  // An unreadable colour leaves this 0 in place. The value is only remembered here, while edge and
  // shadow colours also go straight into messageText.
  defaultTextColor = 0;
  ReadColour(XmlTextAttribute(font, "color"), defaultTextColor);
  uint32_t colour = 0;
  const std::string edge = XmlTextAttribute(font, "edgecolor");
  // Naming a colour is what switches the edge on, even if the colour cannot be read and stays 0.
  // Without the attribute the edge setting is left alone.
  if (!edge.empty()) {
    ReadColour(edge, colour);
    defaultEdgeColor = messageText.edgeColor = colour;
    messageText.edge = true;
  }
  const std::string shadow = XmlTextAttribute(font, "shadowcolor");
  if (!shadow.empty()) {
    // Cleared again because colour may still hold the edge's value, which an unreadable shadow
    // colour would otherwise inherit.
    colour = 0;
    ReadColour(shadow, colour);
    defaultShadowColor = messageText.shadowColor = colour;
    messageText.shadow = true;
  }
  // Needed once more because weight, type, file, edge and shadow were set after the size.
  messageText.SetupFont();
}

void CAdvText::ReadPromptAndSounds(const TiXmlElement* root, const std::string& folder) {
  // Reset first, so a table without a prompt element ends with no effect and a position relative
  // to the window.
  promptEffect = kPromptNone;
  promptPositionType = 0;
  const TiXmlElement* prompt = root ? root->FirstChildElement("prompt") : nullptr;
  if (prompt) {
    const std::string file = DataName(*prompt, "file", folder);
    if (!file.empty()) promptSprite.Load(false, false, true, false, true, file);
    promptX = XmlIntAttribute(*prompt, "x");
    promptY = XmlIntAttribute(*prompt, "y");
    promptEffect = PromptEffectOf(XmlTextAttribute(*prompt, "effect"));
    promptPositionType = XmlIntAttribute(*prompt, "positiontype");
  }
  const TiXmlElement* button = root ? root->FirstChildElement("button") : nullptr;
  const TiXmlElement* sound = button ? button->FirstChildElement("sound") : nullptr;
  // Without a sound element the button set keeps the sounds it already has.
  if (!sound) return;
  clickSound.Load(DataName(*sound, "click", folder));
  overSound.Load(DataName(*sound, "over", folder));
  cancelSound.Load(DataName(*sound, "cancel", folder));
  if (buttonSet) {
    // The set receives the addresses of this window's members, so they must stay alive for as long
    // as it may play them. The cancel sound is handed over by file name instead.
    buttonSet->externalClickSound = &clickSound;
    buttonSet->externalOverSound = &overSound;
    buttonSet->LoadCancelSound(DataName(*sound, "cancel", folder));
  }
}
