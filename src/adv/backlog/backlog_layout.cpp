// The backlog's layout file: images, marks, fonts, separator, sounds, back button and scroll bar,
// every name resolved against the file's folder; then the design settings' fonts over it.
#include <cstdlib>
#include <string>

#include "adv/backlog/backlog_window.h"
#include "adv/tables/table_xml.h"
#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "display/screen_host.h"
#include "io/button.h"
#include "io/button_set.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

// A missing element counts as place 0, so callers can pass the result of FirstChildElement
// straight on.
int32_t Place(const TiXmlElement* element, const char* attribute) {
  return element ? XmlPlaceAttribute(*element, attribute) : 0;
}

// A width of the layout, or `otherwise` (logged when the file gives one that is no width).
int32_t Width(const TiXmlElement& element, int32_t otherwise) {
  // A missing attribute gives the fallback silently; 0 or a negative number gives it too, but with
  // a log entry. With a fallback of 896, "700" yields 700 and "-5" yields 896.
  if (!element.Attribute("width")) return otherwise;
  const int32_t width = XmlPlaceAttribute(element, "width");
  if (width > 0) return width;
  LogXmlValueHeld(element, "width", otherwise);
  return otherwise;
}

// A name of the layout as the loaders take it: relative to the data folder; empty when missing.
std::string DataName(const TiXmlElement* element, const char* attribute,
                     const std::string& folder) {
  // A missing element and a missing attribute both reach ResolveDataName as null, so the callers
  // need no test of their own.
  return ResolveDataName(element ? element->Attribute(attribute) : nullptr, folder);
}

// An empty name leaves the sprite as it was. For the "over" images that is a normal case: Draw
// shows the plain mark when no over image is loaded.
bool LoadSprite(CSprite& sprite, const std::string& name) {
  if (name.empty()) return false;
  return sprite.Load(false, false, true, false, true, name);
}

// size, file and name of a font or name element; colours only for the message font.
void ReadFont(const TiXmlElement* element, const std::string& folder, CText& text) {
  // A size counts from 1 to 255; anything else is logged and the text keeps the size it had. "24"
  // is set, while "300" and "abc" each leave text.size alone and differ in which message is
  // logged.
  if (const char* written = element->Attribute("size")) {
    // Read whole here, so that a size past the int range is logged once, as no size.
    long long size = 0;
    if (!XmlWholeNumber(written, &size)) {
      LogXmlValueNotWhole(*element, "size", text.size);
    } else if (size >= 1 && size <= 255) {
      text.SetFontSize(static_cast<int32_t>(size));
    } else {
      LogXmlValueHeld(*element, "size", text.size);
    }
  }
  const std::string file = DataName(element, "file", folder);
  if (!file.empty()) {
    text.fontFile = WithDataFolder(file);
    // The font made from the earlier file is let go here, after the new path is stored;
    // ApplyDesignFonts calls SetupFont later to make the one now named.
    text.ReleaseFont();
  }
  if (const char* name = element->Attribute("name")) text.fontName = name;
}

// The fonts are kept per language. A missing configuration or a language outside
// 0..kFontLanguageCount - 1 falls back to record 0, so the index stays inside multiFontInfo.
const FontSettings& LanguageRecord(const ElementSettings& element) {
  const int32_t language = g_globalConfig ? g_globalConfig->languageMode : 0;
  const bool known = language >= 0 && language < kFontLanguageCount;
  return element.multiFontInfo[known ? static_cast<size_t>(language) : 0];
}

}  // namespace

// Every early return comes before the first member is written, so on false the window keeps the
// values it was built with. The constructor ignores the result and goes on to ApplyDesignFonts
// either way. Elements missing from the file are passed over one by one and do not make the load
// fail.
bool CBacklogWindow::LoadLayout() {
  if (!g_defaultSettings || g_defaultSettings->backlogFile.empty()) return false;
  const std::string& folder = g_defaultSettings->backlogFolder;
  TiXmlDocument document;
  if (!LoadXmlDocument(document, WithDataFolder(g_defaultSettings->backlogFile).c_str())) {
    return false;
  }
  const TiXmlElement* root = document.FirstChildElement("backlogwindow");
  if (!root) return false;
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);

  x = Place(root, "x");
  slideY = Place(root, "y");
  if (root->Attribute("alpha")) {
    double value = 0.0;
    root->QueryDoubleAttribute("alpha", &value);
    // An opacity outside 0..1 (or no number at all) is taken as the nearest that is one.
    alpha = value > 0.0 ? (value < 1.0 ? static_cast<float>(value) : 1.0f) : 0.0f;
  }
  const std::string base = DataName(root, "base", folder);
  if (!base.empty()) {
    LoadSprite(baseSprite, base);
    // Draw goes by this flag: with it set, the base sprite is shown in place of the dimmed screen.
    hasBaseImage = 1;
  }

  if (const TiXmlElement* font = root->FirstChildElement("font")) {
    // Without an x attribute the text keeps its preset left edge, while a missing messagex becomes
    // 0. Draw and Update both add textX to x for the left edge of the whole list, so it moves the
    // names and marks along with the messages.
    if (font->Attribute("x")) textX = Place(font, "x");
    messageX = Place(font, "messagex");
    // The default is seven tenths of the logical screen, multiplied before the division so that
    // whole numbers lose little: 1280 * 7 / 10 = 896. The same default stands when the file has no
    // font element.
    messageText.areaWidth = Width(*font, screenWidth * 7 / 10);
    messageText.areaHeight = screenHeight;
    ReadFont(font, folder, messageText);
    uint32_t colour = 0;
    if (TableKitColour(font, "color", colour)) messageText.SetColor(colour);
    // Naming an edge or shadow colour also switches that effect on. Draw then overwrites both
    // switches from the global configuration whenever there is one.
    if (TableKitColour(font, "edgecolor", colour)) {
      messageText.edgeColor = colour;
      messageText.edge = true;
    }
    if (TableKitColour(font, "shadowcolor", colour)) {
      messageText.shadowColor = colour;
      messageText.shadow = true;
    }
  } else {
    messageText.areaWidth = screenWidth * 7 / 10;
    messageText.areaHeight = screenHeight;
  }
  if (const TiXmlElement* name = root->FirstChildElement("name")) ReadFont(name, folder, nameText);

  // Set before the element is read, because it is also the fallback handed to Width below.
  separatorEndX = screenWidth;
  if (const TiXmlElement* separator = root->FirstChildElement("separator")) {
    separatorX = Place(separator, "x");
    // The width is used as the right end on the screen, not as a length counted from x: with x 100
    // and width 900, Draw starts dashes from 100 up to 900.
    separatorEndX = Width(*separator, separatorEndX);
    TableKitColour(separator, "color", separatorColour);
  }

  if (const TiXmlElement* buttons = root->FirstChildElement("button")) {
    if (const TiXmlElement* voice = buttons->FirstChildElement("voiceswitch")) {
      // AddEntry copies the mark positions into each entry, so the layout has to be read before
      // the first entry is added; a later change would reach new entries only.
      voiceMarkX = Place(voice, "x");
      voiceMarkY = Place(voice, "y");
      LoadSprite(voiceMark, DataName(voice, "normal", folder));
      LoadSprite(voiceMarkOver, DataName(voice, "over", folder));
    }
    if (const TiXmlElement* jump = buttons->FirstChildElement("backlogjump")) {
      jumpMarkX = Place(jump, "x");
      // This height counts from below the name: AddEntry adds the height of the entry's name to
      // it, unlike the voice mark's, which counts from the entry's top.
      jumpMarkY = Place(jump, "y");
      LoadSprite(jumpMark, DataName(jump, "normal", folder));
      LoadSprite(jumpMarkOver, DataName(jump, "over", folder));
    }
  }
  if (const TiXmlElement* sound = root->FirstChildElement("sound")) {
    closeSound.Load(DataName(sound, "close", folder));
    openSound.Load(DataName(sound, "open", folder));
  }
  // The back button and scroll bar live in the button set, so the constructor has to make the set
  // before it calls this method.
  if (buttonSet) {
    if (const TiXmlElement* back = root->FirstChildElement("back")) {
      // The first argument is the button's number and has to stay equal to kBackButton in
      // backlog_window.cpp, which Update compares with the set's result.
      CButton* button = buttonSet->AddButton(
          0, DataName(back, "file", folder), DataName(back, "over", folder),
          static_cast<float>(Place(back, "x")), static_cast<float>(Place(back, "y")), true);
      // The back button stays where it is while the list scrolls.
      if (button) {
        button->fixed = true;
        LogXmlControlOffScreen(
            *back, static_cast<int32_t>(button->x), static_cast<int32_t>(button->y),
            static_cast<int32_t>(button->GetWidth()), static_cast<int32_t>(button->GetHeight()),
            screenWidth, screenHeight);
      }
    }
    if (const TiXmlElement* bar = root->FirstChildElement("scrollbar")) {
      buttonSet->SetScrollBar(Place(bar, "x"), Place(bar, "y"), Place(bar, "buttonx"),
                              Place(bar, "buttony"), DataName(bar, "file", folder),
                              DataName(bar, "bar", folder), DataName(bar, "barover", folder));
      // Checked after SetScrollBar because the place and the track's size are read back from the
      // set.
      LogXmlControlOffScreen(*bar, buttonSet->scrollBarX, buttonSet->scrollBarY,
                             buttonSet->scrollTrack.width, buttonSet->scrollTrack.height,
                             screenWidth, screenHeight);
    }
  }
  // Applied last, so that the design settings for the current language go over what the layout
  // file gave.
  if (g_defaultSettings) {
    messageText.ApplyFontSettings(LanguageRecord(g_defaultSettings->backlogDesign.text), 1.0f);
    nameText.ApplyFontSettings(LanguageRecord(g_defaultSettings->backlogDesign.name), 1.0f);
  }
  return true;
}

// Only the message text takes the scale; names stay at 1.0. SetupFont runs even without default
// settings, so the fonts named by the layout are made in that case too. Entries already in the
// list are not measured again and keep their places.
void CBacklogWindow::ApplyDesignFonts(float messageScale) {
  if (g_defaultSettings) {
    messageText.ApplyFontSettings(LanguageRecord(g_defaultSettings->backlogDesign.text),
                                  messageScale);
    nameText.ApplyFontSettings(LanguageRecord(g_defaultSettings->backlogDesign.name), 1.0f);
  }
  messageText.SetupFont();
  nameText.SetupFont();
}
