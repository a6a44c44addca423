// The quick menu's making from its menu file, its show and hide switches and its drawing.
#include "adv/menus/adv_menu.h"

#include <algorithm>

#include "adv/adv_script.h"
#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/input.h"
#include "script/interpreter/script_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

// A file named in the menu file, resolved against its folder, as the loaders take it: relative
// to the data folder. Empty when the attribute is missing or empty.
std::string DataName(const TiXmlElement& element, const char* attribute,
                     const std::string& folder) {
  return ResolveDataName(element.Attribute(attribute), folder);
}

// Passes a null parent through, so a chain of lookups needs just one test at its end.
const TiXmlElement* Child(const TiXmlElement* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

// The generic buttons in the order the menu adds them.
struct GenericButton {
  // The name is looked up twice by AddMenuButton: under "button" for the images and directly under
  // the menu's element for the tips.
  const char* name;
  int32_t index;
};
// Slots such as kAutoMode, kCalendar and the two sliders are not listed because AddSpecialButtons
// makes them.
constexpr GenericButton kGenericButtons[] = {
    {"save", CAdvMenu::kSave},
    {"load", CAdvMenu::kLoad},
    {"bookmarkload", CAdvMenu::kBookmarkLoad},
    {"bookmarksave", CAdvMenu::kBookmarkSave},
    {"quicksave", CAdvMenu::kQuickSave},
    {"quickload", CAdvMenu::kQuickLoad},
    {"config", CAdvMenu::kConfig},
    {"title", CAdvMenu::kTitle},
    {"quit", CAdvMenu::kQuit},
    {"skip", CAdvMenu::kSkip},
    {"backlog", CAdvMenu::kBacklog},
    {"voicekeep", CAdvMenu::kVoiceKeep},
    {"back", CAdvMenu::kBack},
    {"hide", CAdvMenu::kHide},
    {"windowmode", CAdvMenu::kWindowMode},
    {"emergencymode", CAdvMenu::kEmergencyMode},
    {"share", CAdvMenu::kShare},
    {"systemmenu", CAdvMenu::kSystemMenu},
    {"storyselect", CAdvMenu::kStorySelect},
    {"next", CAdvMenu::kNext},
    {"smartphone", CAdvMenu::kSmartPhone},
    {"menu", CAdvMenu::kMenu},
    {"volume", CAdvMenu::kVolume},
    {"volumemute", CAdvMenu::kVolumeMute},
    {"tweet", CAdvMenu::kTweet},
};

}  // namespace

// Leaves the menu in one of three conditions: unusable when the menu file is not read, sliding in
// when the file gives no hidden place, or hidden until Show is called.
CAdvMenu::CAdvMenu(CAdvScript* host, const std::string& settingsName, uint8_t* enabledFlag,
                   bool readFile)
    : Task(kPriority), host_(host) {
  kind = kKind;
  // From here on the menu reads and writes the host's flag instead of its own, so that flag must
  // outlive the menu.
  if (enabledFlag) enabled_ = enabledFlag;
  *enabled_ = 1;
  isBottom = settingsName == "advtopmenu" ? 0 : 1;
  if (CDefaultSettings* settings = g_defaultSettings) {
    // This value lasts only when the constructor stops early as unusable; after a successful read
    // slideY is set from the height below.
    slideY = static_cast<float>(settings->screenHeight / 2);
  }
  buttonSet = new CSpriteButtonCtrl();
  menuButtonSet = new CSpriteButtonCtrl();
  for (CSpriteButtonCtrl* set : {buttonSet, menuButtonSet}) {
    if (!set) continue;
    // The menu reads hotkeys itself and keeps both sets until its destructor, so the sets neither
    // take the keyboard nor close when a button is chosen.
    set->keyboardEnabled = false;
    set->closeOnSelect = false;
  }
  // With readFile false ReadSettings is not called at all, so the failure is not logged a second
  // time.
  if (!readFile || !ReadSettings(settingsName)) {
    unusable = 1;
    ApplySetSwitches();
    return;
  }
  // Starts the bar one full height above its place: with the default height of 32, slideY is -32.
  // This replaces the hiddenY that ReadLayout stored, while slideX keeps hiddenX.
  slideY = -static_cast<float>(height);
  // Only the bar's set is moved; the set holding the "menu" button is not shifted with it.
  if (buttonSet) buttonSet->SetOffset(menuX, menuY + slideY);
  // A hidden place other than (0, 0) leaves the state at its default, kHidden.
  if (hiddenX == 0 && hiddenY == 0) state = kOpening;
}

CAdvMenu::~CAdvMenu() {
  // The sets delete their buttons with themselves.
  delete buttonSet;
  delete menuButtonSet;
  buttonSet = nullptr;
  menuButtonSet = nullptr;
}

// False means the menu cannot be used, and the constructor then marks it so. A file that loads but
// lacks this menu's element still counts as read.
bool CAdvMenu::ReadSettings(const std::string& settingsName) {
  const std::string file = g_defaultSettings ? g_defaultSettings->menuFile : "";
  const std::string folder = g_defaultSettings ? g_defaultSettings->menuFolder : "";
  const std::string path = WithDataFolder(file);
  // A game whose configuration names no menu file has no quick menus.
  if (file.empty()) return false;
  TiXmlDocument document;
  // A file that is named but does not load is logged; a configuration without a file name returns
  // above without a message.
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s", (path + " 読み込みに失敗しました").c_str());
    return false;
  }
  const TiXmlElement* root = document.FirstChildElement(settingsName.c_str());
  // A file without the element leaves every default and no button.
  if (!root) return true;
  ReadLayout(*root, folder);
  // The "menu" button goes alone into its own set, so it can stay in use while the bar's buttons
  // are suspended.
  for (const GenericButton& button : kGenericButtons) {
    AddMenuButton(*root, folder, button.index, button.name,
                  button.index == kMenu ? menuButtonSet : buttonSet);
  }
  AddSpecialButtons(*root, folder);
  return true;
}

// An absent element leaves its fields at their defaults, but one that is present writes all of its
// fields. A "position" without a height therefore replaces the default 32 with whatever
// XmlIntAttribute gives for a missing attribute.
void CAdvMenu::ReadLayout(const TiXmlElement& root, const std::string& folder) {
  if (const TiXmlElement* mode = root.FirstChildElement("mode")) {
    // Only a value of exactly 1 turns these switches on; 2 counts as off.
    always = XmlIntAttribute(*mode, "always") == 1 ? 1 : 0;
    menuAdaptive = XmlIntAttribute(*mode, "menuadaptive") == 1 ? 1 : 0;
  }
  if (const TiXmlElement* base = root.FirstChildElement("base")) {
    baseX = XmlIntAttribute(*base, "x");
    baseY = XmlIntAttribute(*base, "y");
    const std::string file = DataName(*base, "file", folder);
    if (!file.empty()) {
      baseSprite.Load(false, false, true, false, true, file);
      // Motion 1 is chosen only when the loaded sprite has one.
      if (baseSprite.motions[1]) baseSprite.SetMotion(1);
    }
  }
  if (const TiXmlElement* position = root.FirstChildElement("position")) {
    menuX = static_cast<float>(XmlIntAttribute(*position, "x"));
    menuY = static_cast<float>(XmlIntAttribute(*position, "y"));
    height = XmlIntAttribute(*position, "height");
    // The slide divides by its length: anything shorter than one frame takes one.
    slideTime = std::max(1, XmlIntAttribute(*position, "time"));
    hiddenX = XmlIntAttribute(*position, "hiddenx");
    hiddenY = XmlIntAttribute(*position, "hiddeny");
    // The slide offsets start at the hidden place. The constructor overwrites slideY afterwards,
    // so only the horizontal one lasts.
    slideX = static_cast<float>(hiddenX);
    slideY = static_cast<float>(hiddenY);
  }
  if (const TiXmlElement* area = root.FirstChildElement("area")) {
    areaLeft = XmlIntAttribute(*area, "left");
    areaRight = XmlIntAttribute(*area, "right");
    areaTop = XmlIntAttribute(*area, "top");
    areaBottom = XmlIntAttribute(*area, "bottom");
  }
  if (const TiXmlElement* touch = root.FirstChildElement("toucharea")) {
    touchLeft = XmlIntAttribute(*touch, "left");
    touchRight = XmlIntAttribute(*touch, "right");
    touchTop = XmlIntAttribute(*touch, "top");
    touchBottom = XmlIntAttribute(*touch, "bottom");
  }
  if (const TiXmlElement* information = root.FirstChildElement("information")) {
    infoX = XmlIntAttribute(*information, "x");
    infoY = XmlIntAttribute(*information, "y");
    infoTime = XmlIntAttribute(*information, "time");
    // Only the resolved name is kept here; no picture is loaded yet.
    infoFile = DataName(*information, "file", folder);
  }
}

// For "save" the images come from "button" then "save", while the tips come from "save", "button",
// "tips". The two lookups are independent, so an entry without tips still gets its button.
void CAdvMenu::AddMenuButton(const TiXmlElement& root, const std::string& folder, int32_t index,
                             const char* name, CSpriteButtonCtrl* set) {
  if (!set) return;
  if (const TiXmlElement* element = Child(Child(&root, "button"), name)) {
    set->AddButton(index, DataName(*element, "normal", folder), DataName(*element, "over", folder),
                   static_cast<float>(XmlIntAttribute(*element, "x")),
                   static_cast<float>(XmlIntAttribute(*element, "y")), true);
  }
  // The tips sit under the button's own element, not under "button".
  const TiXmlElement* tips = Child(Child(Child(&root, name), "button"), "tips");
  // Tips can be present for a button the file never defines, so the button is looked up before the
  // overlay is attached.
  if (tips && set->GetButton(index)) {
    set->SetButtonOverlay(index, DataName(*tips, "file", folder), XmlIntAttribute(*tips, "x"),
                          XmlIntAttribute(*tips, "y"));
  }
}

// Makes the buttons that need more than the generic loop gives: a third image, a slider, or
// settings read from the same element. Here the tips sit directly inside the button's own element,
// unlike in AddMenuButton.
void CAdvMenu::AddSpecialButtons(const TiXmlElement& root, const std::string& folder) {
  if (!buttonSet) return;
  CSpriteButtonCtrl& set = *buttonSet;
  const TiXmlElement* buttons = Child(&root, "button");
  auto x = [](const TiXmlElement& e) { return static_cast<float>(XmlIntAttribute(e, "x")); };
  auto y = [](const TiXmlElement& e) { return static_cast<float>(XmlIntAttribute(e, "y")); };
  auto name = [&folder](const TiXmlElement& e, const char* attribute) {
    return DataName(e, attribute, folder);
  };
  // Must run after the button is added, since the overlay is attached to an existing button.
  auto tips = [&](const TiXmlElement& element, int32_t index) {
    const TiXmlElement* tip = element.FirstChildElement("tips");
    if (tip && set.GetButton(index)) {
      set.SetButtonOverlay(index, name(*tip, "file"), XmlIntAttribute(*tip, "x"),
                           XmlIntAttribute(*tip, "y"));
    }
  };
  // The "info" sprites of the two toggles are never shown; they are not loaded.
  auto toggle = [&](const char* element, int32_t index) {
    // A toggle carries a third image, "on", besides the normal and over ones.
    if (const TiXmlElement* e = Child(buttons, element)) {
      set.AddButtonVariant(index, name(*e, "normal"), name(*e, "over"), name(*e, "on"), x(*e),
                           y(*e), true);
      tips(*e, index);
    }
  };
  // Returns the element so that the caller can read further attributes from it, as "voicerepeat"
  // does; null means the file has no such button.
  auto plain = [&](const char* element, int32_t index) -> const TiXmlElement* {
    const TiXmlElement* e = Child(buttons, element);
    if (!e) return nullptr;
    set.AddButton(index, name(*e, "normal"), name(*e, "over"), x(*e), y(*e), true);
    tips(*e, index);
    return e;
  };
  // The slider's element lies inside that of the button it belongs to, so "soundvolume" describes
  // both. Each has its own slot, and the slider is made only if its own element is there.
  auto slider = [&](const char* element, int32_t index, int32_t value) {
    const TiXmlElement* e = Child(Child(buttons, element), "slider");
    if (!e) return;
    CButton* button = set.AddVVolumeButton(index, name(*e, "normal"), name(*e, "cursor"),
                                           name(*e, "bar"), x(*e), y(*e), true);
    if (!button) return;
    tips(*e, index);
    button->SetValue(static_cast<float>(value));
    // A new slider starts disabled, though it already holds its value.
    button->Disable();
    button->SetKnobMargin(XmlIntAttribute(*e, "margin"));
  };

  toggle("automode", kAutoMode);
  plain("soundvolume", kSoundVolume);
  plain("alphavolume", kAlphaVolume);
  plain("color", kColor);
  plain("calendar", kCalendar);
  if (const TiXmlElement* voice = plain("voicerepeat", kVoiceRepeat)) {
    // Stored as read and narrowed to a byte, not compared with 1 as the "mode" switches are.
    hideInactive = static_cast<uint8_t>(XmlIntAttribute(*voice, "hideinactive"));
  }
  if (const TiXmlElement* sound = Child(buttons, "sound")) {
    const std::string over = name(*sound, "over"), click = name(*sound, "click");
    const std::string open = name(*sound, "open"), close = name(*sound, "close");
    // Each sound is optional: an attribute that is missing or empty leaves that sound unloaded.
    if (!over.empty()) set.LoadOverSound(over);
    if (!click.empty()) set.LoadClickSound(click);
    if (!open.empty()) openSound.Load(open);
    if (!close.empty()) closeSound.Load(close);
  }
  toggle("dramaticmode", kDramaticMode);
  const CGlobalConfig* options = g_globalConfig;
  // Without a global configuration the sliders start at 100 for the volume and 50 for the window's
  // alpha.
  slider("soundvolume", kSoundVolumeSlider, options ? options->masterVolume : 100);
  slider("alphavolume", kAlphaVolumeSlider, options ? options->windowAlpha : 50);
  // Read back from the button rather than copied from the option, so the remembered number is
  // exactly what the slider reports and its starting value is not taken for a move by the player.
  // Without a slider the member stays at -1.
  if (CButton* volume = set.GetButton(kSoundVolumeSlider)) volumeSliderValue = volume->GetValue();
  if (CButton* alphaSlider = set.GetButton(kAlphaVolumeSlider)) {
    alphaSliderValue = alphaSlider->GetValue();
  }
}

// Folds the menu's several switches into the single flag each set has. Changing a switch does not
// reach its set until this runs again.
void CAdvMenu::ApplySetSwitches() {
  if (buttonSet) buttonSet->suspended = buttonsHidden || buttonsSuspended;
  if (menuButtonSet) menuButtonSet->suspended = menuButtonSuspended || heldStill;
}

// Callers need not know which set holds a slot: kMenu is looked up in its own set and every other
// index in the bar's.
CButton* CAdvMenu::Button(int32_t index) const {
  if (index == kMenu) return menuButtonSet ? menuButtonSet->GetButton(index) : nullptr;
  return buttonSet ? buttonSet->GetButton(index) : nullptr;
}

// Acts only on a menu that is hidden or closing, so repeated calls neither restart the slide nor
// replay the sound.
void CAdvMenu::Show() {
  if (state == kHidden) {
    state = kOpening;
    openSound.Play(false, 0, 0, 1);
    // The counter restarts only from fully hidden; turning back in mid-close keeps it.
    counter = 0;
  } else if (state == kClosing) {
    openSound.Play(false, 0, 0, 1);
    state = kOpening;
  } else {
    return;
  }
  // Reached only when the menu really began to open, as the other states have returned above.
  infoShown = 1;
}

// The reverse of Show: it acts only when shown or opening, resets the counter only from fully
// shown, and leaves infoShown alone.
void CAdvMenu::Hide() {
  if (state == kShown) {
    closeSound.Play(false, 0, 0, 1);
    counter = 0;
    state = kClosing;
  } else if (state == kOpening) {
    closeSound.Play(false, 0, 0, 1);
    state = kClosing;
  }
}

// Draws just the base picture, and only for a readable menu whose host has an active script.
void CAdvMenu::Draw() {
  if (unusable || !host_ || !host_->scriptActive) return;
  const CInput* input = g_scriptMain.input;
  // Holding the InputAltDecide button hides the picture for as long as it is down. Without an
  // input object only buttonsHidden decides.
  if ((input && (input->buttons & InputAltDecide) != 0) || buttonsHidden) return;
  // The menu's place, the slide and the picture's own offset are summed, so the picture travels
  // with the slide. With menuY 0, slideY -32 and baseY 4 it is drawn at -28, and at 4 once slideY
  // reaches 0.
  baseSprite.Draw(counter, DrawPlace(static_cast<double>(menuX) + slideX + baseX),
                  DrawPlace(static_cast<double>(menuY) + slideY + baseY), alpha, 1.0f, 1.0f, 0.0f,
                  0);
}
