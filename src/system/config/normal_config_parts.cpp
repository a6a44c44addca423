/*
 * Turns one page element of the configuration XML into buttons, sliders, mutes and texts on the
 * main, character and credits button sets. BuildNormalConfigPage first copies the window and
 * effect modes into flags of the parts, then runs PageBuilder, then lets SyncDontAskFlags settle
 * the don't-ask flags. Tables pair element names with button indices and options, and an element
 * the page lacks is skipped, so the XML decides what is on the screen. Buttons keep pointers into
 * the global options and into the parts, so both must stay in place for as long as the sets use
 * them.
 */
#include "system/config/normal_config_parts.h"

#include <algorithm>
#include <cstdio>

#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "io/button.h"
#include "io/button_set.h"
#include "settings/default_settings.h"
#include "system/config/normal_config_rules.h"
#include "system/system_host.h"

namespace normal_config {

namespace {

// A null parent gives null, so lookups can be chained without a test between them, as in
// Child(Child(page_, "network"), "id").
const TiXmlElement* Child(const TiXmlElement* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

int32_t X(const TiXmlElement& e) {
  return XmlPlaceAttribute(e, "x");
}
int32_t Y(const TiXmlElement& e) {
  return XmlPlaceAttribute(e, "y");
}

// A kit colour (0xRRGGBB) written as hexadecimal digits, with or without "#" or "0x" in front;
// white when the attribute is missing or holds no digit.
uint32_t ColourAttribute(const TiXmlElement& e, const char* attribute) {
  const char* text = e.Attribute(attribute);
  if (!text) return 0xFFFFFF;
  if (*text == '#') ++text;
  // The second character is read only after a '0', so a short string is never read past its end. A
  // bare "0x" leaves no digit and comes out white.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  uint32_t colour = 0;
  int digits = 0;
  // Stops at the sixth digit or at the first character that is no hexadecimal digit, the closing
  // zero included, which keeps the result within 24 bits. "#FF8000" gives 0xFF8000, while the
  // short form "#F80" is not widened and gives 0x000F80.
  for (; digits < 6; ++digits) {
    const char c = text[digits];
    uint32_t value;
    if (c >= '0' && c <= '9') {
      value = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    colour = colour * 16 + value;
  }
  // The digit count, not the colour, tells a missing value from black: "000000" has six digits and
  // stays 0.
  return digits == 0 ? 0xFFFFFF : colour;
}

// A text's place, size and colour from its element.
void PlaceText(const TiXmlElement& e, const std::string& fontName, PlacedText& placed) {
  // Font name, size and colour are set before SetupFont. The string itself is left to the caller,
  // which sets it afterwards.
  placed.shown = true;
  placed.x = X(e);
  placed.y = Y(e);
  placed.text.fontName = fontName;
  placed.text.SetFontSize(XmlPlaceAttribute(e, "size"));
  placed.text.SetColor(ColourAttribute(e, "color"));
  placed.text.SetupFont();
}

std::string MessageFontName() {
  return g_defaultSettings ? g_defaultSettings->GetFontName() : std::string();
}

// What a toggle's buttons are bound to.
enum class Target { kOption, kWindowed, kEffect3, kNone, kVoiceAuto };
// Which design switch a toggle needs to be clickable.
enum class Needs { kNothing, kBacklogJumpSystem, kAutoSaveSystem };

// One row of the toggle table. `option` is read only when the target is kOption; rows with another
// target carry null there, so a row changed to kOption needs a real member.
struct TogglePart {
  const char* element;
  int32_t on, off;
  Target target;
  bool UserOptions::*option;
  Needs needs;
};

// Rows are built in this order. The "autosave" row also marks where the don't-ask toggles are
// built: Toggles recognises it by its `on` index 0x52, so changing that index there or here alone
// would drop them from the page.
constexpr TogglePart kToggles[] = {
    {"backlogjump", 5, 6, Target::kOption, &UserOptions::enableBacklogJump,
     Needs::kBacklogJumpSystem},
    {"longpressskip", 7, 8, Target::kOption, &UserOptions::enableLongPressSkip, Needs::kNothing},
    {"clickeffect", 9, 10, Target::kOption, &UserOptions::enableClickEffect, Needs::kNothing},
    {"effectmode2", 0x60, 0x61, Target::kEffect3, nullptr, Needs::kNothing},
    {"windowmode2", 0x5E, 0x5F, Target::kWindowed, nullptr, Needs::kNothing},
    {"dramaticmode", 0x59, 0x5A, Target::kOption, &UserOptions::enableDramaticMode,
     Needs::kNothing},
    {"dialogcheck", 0x57, 0x58, Target::kOption, &UserOptions::enableDialogCheck, Needs::kNothing},
    {"network", 0x6C, 0x6D, Target::kOption, &UserOptions::enableNetwork, Needs::kNothing},
    {"gamepad", 0x6E, 0x6F, Target::kOption, &UserOptions::enablePad, Needs::kNothing},
    {"windowmode", kWindowed, kFullScreen, Target::kNone, nullptr, Needs::kNothing},
    {"autosave", 0x52, 0x53, Target::kOption, &UserOptions::enableAutoSave, Needs::kAutoSaveSystem},
    // The don't-ask toggles ("savecheck" ... "exitgamecheck") come here; see kDontAskParts.
    {"voiceboost", 0x66, 0x67, Target::kOption, &UserOptions::enableVoiceBoost, Needs::kNothing},
    {"voicekeep", 0x68, 0x69, Target::kOption, &UserOptions::enableVoiceKeep, Needs::kNothing},
    {"voiceauto", 0x6A, 0x6B, Target::kVoiceAuto, nullptr, Needs::kNothing},
    {"storyskip", 0x74, 0x75, Target::kOption, &UserOptions::enableStorySkip, Needs::kNothing},
    {"skipmode", 0x20, 0x21, Target::kOption, &UserOptions::enableSkipMode, Needs::kNothing},
    {"skipmodealpha", 0x22, 0x23, Target::kOption, &UserOptions::enableSkipModeAlpha,
     Needs::kNothing},
    {"skipmodefast", 0x24, 0x25, Target::kOption, &UserOptions::enableSkipModeFast,
     Needs::kNothing},
    {"fontbold", 0x27, 0x28, Target::kOption, &UserOptions::enableFontBold, Needs::kNothing},
    {"fontedge", 0x29, 0x2A, Target::kOption, &UserOptions::enableFontEdge, Needs::kNothing},
    {"fontshadow", 0x2B, 0x2C, Target::kOption, &UserOptions::enableFontShadow, Needs::kNothing},
    {"dataupload", 0x70, 0x71, Target::kOption, &UserOptions::enableDataUpload, Needs::kNothing},
    {"userflag01", kUserConfigOn, kUserConfigOff, Target::kOption, &UserOptions::userFlag1,
     Needs::kNothing},
    {"continueskipmode", 0x2D, 0x2E, Target::kOption, &UserOptions::ContinueSkipmodeAfterChoice,
     Needs::kNothing},
    {"continueautomode", 0x2F, 0x30, Target::kOption, &UserOptions::ContinueAutomodeAfterChoice,
     Needs::kNothing},
    {"stanbyvoiceautomode", 0x31, 0x32, Target::kOption,
     &UserOptions::StandbyForSoundReproductionInAutomode, Needs::kNothing},
    {"automaticwindowswitch", kWindowSwitchOn, kWindowSwitchOff, Target::kOption,
     &UserOptions::AutomaticWindowSwitching, Needs::kNothing},
};

// One row of the slider table. `muted` may be null only where `mute` is -1, because Volumes
// follows the pointer for each row that has a mute index.
struct VolumePart {
  const char* element;
  int32_t slider, mute;  // mute -1: none
  int32_t UserOptions::*value;
  bool UserOptions::*muted;
  SliderReplay replay;
};

constexpr VolumePart kVolumes[] = {
    {"mastervolume", 0x40, 0x41, &UserOptions::masterVolume, &UserOptions::masterMute,
     SliderReplay::kNone},
    {"bgmvolume", 0x43, 0x44, &UserOptions::bgmVolume, &UserOptions::bgmMute, SliderReplay::kNone},
    {"sevolume", 0x46, 0x47, &UserOptions::soundEffectVolume, &UserOptions::soundEffectMute,
     SliderReplay::kNone},
    {"systemsevolume", 0x49, 0x4A, &UserOptions::systemSoundVolume, &UserOptions::systemSoundMute,
     SliderReplay::kFirstSound},
    {"hsevolume", 0x4C, 0x4D, &UserOptions::eroSoundEffectVolume, &UserOptions::eroSoundEffectMute,
     SliderReplay::kNone},
    {"voicevolume", 0x63, 0x64, &UserOptions::voiceVolume, &UserOptions::voiceMute,
     SliderReplay::kVoice},
    {"bgvvolume", 0x4F, 0x50, &UserOptions::backgroundVoiceVolume,
     &UserOptions::backgroundVoiceMute, SliderReplay::kNone},
    {"autospeed", 0x3D, -1, &UserOptions::automodeSpeed, nullptr, SliderReplay::kNone},
    {"messagespeed", kMessageSpeedSlider, -1, &UserOptions::messageSpeed, nullptr,
     SliderReplay::kNone},
    {"windowalpha", 0x26, -1, &UserOptions::windowAlpha, nullptr, SliderReplay::kNone},
};

// The action elements of the key assignment, in pad-map order.
constexpr const char* kKeyActions[] = {"shotbutton", "bombbutton", "rapidshotbutton", "skipbutton"};

// Builds a single page and is then thrown away: it holds references to the caller's folder, sets
// and parts and owns none of them. The page, each set and the options may be null, so a new step
// has to test what it uses.
class PageBuilder {
 public:
  PageBuilder(const TiXmlElement* page, const std::string& folder, const NormalConfigSets& sets,
              NormalConfigParts& parts)
      : page_(page), folder_(folder), sets_(sets), parts_(parts), options_(g_globalConfig) {}

  void Build();

 private:
  std::string Name(const TiXmlElement& e, const char* attribute) const {
    return NormalConfigName(e, attribute, folder_);
  }
  // The "base" of a part: its image, the set's content height and the origin of the part's
  // buttons.
  void Base(CSpriteButtonCtrl& set, const TiXmlElement& part, int32_t& originX,
            int32_t& originY) const;
  CButton* Variant(CSpriteButtonCtrl& set, int32_t index, const TiXmlElement& e, int32_t originX,
                   int32_t originY, bool clickable) const;
  void Toggle(const TiXmlElement& part, int32_t on, int32_t off, bool* bound, bool onValue,
              bool clickable);
  void Toggles();
  void Radio(const char* element, const char* const* names, const int32_t* indices, int count);
  void Buttons();
  void Volumes();
  void SampleText();
  void AlphaSample();
  void ScrollBar(CSpriteButtonCtrl& set, const TiXmlElement& e) const;
  void KeyAssignment();
  void NetworkId();
  void Font();
  void Characters();
  void Credits();

  const TiXmlElement* page_;
  const std::string& folder_;
  const NormalConfigSets& sets_;
  NormalConfigParts& parts_;
  CGlobalConfig* options_;
};

// A null page leaves the sets and parts as they are. Volumes runs before SampleText, which
// attaches its text to the message speed slider's index.
void PageBuilder::Build() {
  if (!page_) return;
  Toggles();
  static constexpr const char* kEffectNames[] = {"on", "on2", "off"};
  // Read in parallel with the names above, so the two arrays and the count passed to Radio must
  // agree. Here "on" is kEffect3, "on2" is kEffect2 and "off" is kEffect1.
  static constexpr int32_t kEffectIndices[] = {kEffect3, kEffect2, kEffect1};
  Radio("effect", kEffectNames, kEffectIndices, 3);
  Buttons();
  Volumes();
  SampleText();
  AlphaSample();
  if (const TiXmlElement* bar = Child(page_, "scrollbar"); bar && sets_.main) {
    ScrollBar(*sets_.main, *bar);
  }
  CSystemHost* story = SystemStory();
  // Without a story, or without DLC 3, the "hvision" buttons are not built even if the page
  // describes them.
  if (story && story->IsDlcPresent(3)) {
    static constexpr const char* kSkinNames[] = {"on", "ona", "onb", "off"};
    static constexpr int32_t kSkinIndices[] = {kSkin1, kSkin2, kSkin3, kSkin0};
    Radio("hvision", kSkinNames, kSkinIndices, 4);
  }
  KeyAssignment();
  NetworkId();
  Font();
  Characters();
  Credits();
}

void PageBuilder::Base(CSpriteButtonCtrl& set, const TiXmlElement& part, int32_t& originX,
                       int32_t& originY) const {
  // Without a "base" element the origin stays at 0,0, so the places of the part's buttons count
  // from the set's own origin.
  originX = 0;
  originY = 0;
  const TiXmlElement* base = part.FirstChildElement("base");
  if (!base) return;
  originX = X(*base);
  originY = Y(*base);
  set.AddImage(originX, originY, Name(*base, "file"));
  // Keeps the lowest base seen so far: bases at y 100, 400 and 250 leave 400. Only the base's y
  // counts, not the height of its image.
  set.contentHeight = std::max(set.contentHeight, originY);
}

CButton* PageBuilder::Variant(CSpriteButtonCtrl& set, int32_t index, const TiXmlElement& e,
                              int32_t originX, int32_t originY, bool clickable) const {
  // The sum is made in double because two large int32 values from the XML could overflow as
  // integers. An origin of 100 and an x of 20 place the button at 120.
  const double x = static_cast<double>(originX) + X(e);
  const double y = static_cast<double>(originY) + Y(e);
  return set.AddButtonVariant(index, Name(e, "file"), Name(e, "over"), Name(e, "on"),
                              static_cast<float>(x), static_cast<float>(y), clickable);
}

// `onValue` is the flag value the "on" button stands for, and the "off" button gets the opposite.
// With a null `bound` the buttons are still made, but are told apart by index alone.
void PageBuilder::Toggle(const TiXmlElement& part, int32_t on, int32_t off, bool* bound,
                         bool onValue, bool clickable) {
  CSpriteButtonCtrl* set = sets_.main;
  if (!set) return;
  int32_t ox = 0, oy = 0;
  Base(*set, part, ox, oy);
  auto add = [&](const TiXmlElement* e, int32_t index, bool value, bool pair) {
    if (!e) return;
    CButton* button = Variant(*set, index, *e, ox, oy, clickable);
    if (!button) return;
    button->pairMode = pair;
    if (bound) {
      button->boundFlag = bound;
      button->boundValue = value;
      // Starts equal to the flag, so the two agree until something changes the flag. The flag
      // therefore needs its value before the toggle is built.
      button->lastBound = *bound;
    }
  };
  add(part.FirstChildElement("on"), on, onValue, false);
  add(part.FirstChildElement("off"), off, !onValue, false);
  // The "toggle" element holds a second pair that uses the same two indices and the same flag as
  // the pair above, and differs by pairMode. A page may give either form or both.
  if (const TiXmlElement* pair = part.FirstChildElement("toggle")) {
    add(pair->FirstChildElement("on"), on, onValue, true);
    add(pair->FirstChildElement("off"), off, !onValue, true);
  }
}

void PageBuilder::Toggles() {
  const SaveLoadDesignSettings* design =
      g_defaultSettings ? &g_defaultSettings->configDesign.gameData : nullptr;
  auto build = [&](const TogglePart& toggle) {
    const TiXmlElement* part = Child(page_, toggle.element);
    if (!part) return;
    bool* bound = nullptr;
    switch (toggle.target) {
      case Target::kOption:
        // Without global options there is nothing to point at, so the toggle is built unbound.
        if (options_) bound = &(options_->*toggle.option);
        break;
      case Target::kWindowed:
        // Window mode and effect mode are numbers in the options, while a button binds to a bool.
        // The toggle works on a flag in the parts, and the "has" mark records that this page built
        // it.
        bound = &parts_.windowed;
        parts_.hasWindowMode2 = true;
        break;
      case Target::kEffect3:
        bound = &parts_.effect3;
        parts_.hasEffectMode2 = true;
        break;
      case Target::kVoiceAuto:
        if (options_) bound = &options_->voiceAutoSwitch;
        break;
      case Target::kNone:
        break;
    }
    // A toggle that needs a design switch is shown but not clickable when the switch is off or the
    // default settings are absent.
    bool clickable = true;
    if (toggle.needs == Needs::kBacklogJumpSystem) {
      clickable = design && design->enableBacklogJumpSystem;
    } else if (toggle.needs == Needs::kAutoSaveSystem) {
      clickable = design && design->enableAutoSaveSystem;
    }
    Toggle(*part, toggle.on, toggle.off, bound, true, clickable);
  };
  for (const TogglePart& toggle : kToggles) {
    build(toggle);
    // This tests the table row, not the page, so the don't-ask toggles are built even when the
    // page has no "autosave" element.
    if (toggle.on != 0x52) continue;
    // The don't-ask toggles follow the automatic save's; their flags belong to the screen.
    for (int32_t i = 0; i < kDontAskCount; ++i) {
      const TiXmlElement* part = Child(page_, kDontAskParts[i].element);
      if (!part) continue;
      parts_.dontAskBuilt[i] = true;
      // These flags mean that the dialog is disabled, so `onValue` is false: "on" stands for a
      // dialog that still asks, "off" for one that no longer does.
      Toggle(*part, kDontAskParts[i].on, kDontAskParts[i].off, &parts_.dontAsk[i], false, true);
    }
  }
}

// Binds no flag: the choices of a group differ only by index. A name missing from the page is
// skipped and the others keep their indices.
void PageBuilder::Radio(const char* element, const char* const* names, const int32_t* indices,
                        int count) {
  const TiXmlElement* part = Child(page_, element);
  if (!part || !sets_.main) return;
  int32_t ox = 0, oy = 0;
  Base(*sets_.main, *part, ox, oy);
  for (int i = 0; i < count; ++i) {
    if (const TiXmlElement* e = part->FirstChildElement(names[i])) {
      Variant(*sets_.main, indices[i], *e, ox, oy, true);
    }
  }
}

void PageBuilder::Buttons() {
  if (!sets_.main) return;
  CSystemHost* story = SystemStory();
  auto add = [&](const char* element, int32_t index, bool clickable) {
    const TiXmlElement* e = Child(page_, element);
    if (!e) return;
    if (CButton* button = Variant(*sets_.main, index, *e, 0, 0, clickable)) button->fixed = true;
  };
  add("back", kBack, true);
  add("initialize", kInitialize, true);
  add("exit", kExit, true);
  add("title", kTitle, true);
  for (const TabPart& tab : kTabs) {
    // The tab with index 0x8C is clickable only while a story exists and its menu is enabled; the
    // other tabs are clickable at once.
    const bool clickable = tab.index != 0x8C || (story && story->IsMenuEnabled());
    add(tab.element, tab.index, clickable);
  }
}

// A slider comes in two forms: a "volume" or "slider" track with its images, or a loose knob with
// an area as its track. A part with neither gets no slider, but can still get its mute button.
void PageBuilder::Volumes() {
  CSpriteButtonCtrl* set = sets_.main;
  if (!set) return;
  for (const VolumePart& volume : kVolumes) {
    const TiXmlElement* part = Child(page_, volume.element);
    if (!part) continue;
    int32_t ox = 0, oy = 0;
    Base(*set, *part, ox, oy);
    const TiXmlElement* track = part->FirstChildElement("volume");
    if (!track) track = part->FirstChildElement("slider");
    const TiXmlElement* knob = part->FirstChildElement("button");
    const TiXmlElement* area = part->FirstChildElement("area");
    CButton* slider = nullptr;
    if (track) {
      // Widened to 64 bits before adding, so an extreme origin plus an extreme offset cannot
      // overflow before the conversion to float.
      slider = set->AddVolumeButton2(volume.slider, static_cast<float>(int64_t{ox} + X(*track)),
                                     static_cast<float>(int64_t{oy} + Y(*track)), true,
                                     Name(*track, "file"), Name(*track, "button"));
      set->SetButtonFill(volume.slider, Name(*track, "over"));
    } else if (knob || area) {
      // A knob on a track of its own: the area gives the track; without one the knob stands
      // still at the origin.
      if (knob) set->SetSliderImages(volume.slider, true, Name(*knob, "file"), Name(*knob, "over"));
      const int32_t ax = area ? X(*area) : 0, ay = area ? Y(*area) : 0;
      const int32_t width = area ? XmlPlaceAttribute(*area, "width") : 0;
      const int32_t height = area ? XmlPlaceAttribute(*area, "height") : 0;
      // The sum is made in 64 bits and held to half the int32 range, so adding another value of
      // that size still fits. An origin of 2000000000 plus 500000000 is cut to 1073741823.
      set->SetSliderTrack(
          volume.slider,
          static_cast<int32_t>(std::clamp<int64_t>(int64_t{ox} + ax, INT32_MIN / 2, INT32_MAX / 2)),
          static_cast<int32_t>(std::clamp<int64_t>(int64_t{oy} + ay, INT32_MIN / 2, INT32_MAX / 2)),
          width, height);
      slider = set->GetButton(volume.slider);
      // Without a knob image the area's height makes the knob's hit box.
      if (slider && !knob) {
        // The box is square, taken from the height alone: an area 300 wide and 24 high gives 24 by
        // 24. The minimum of 1 keeps a missing or zero height from leaving an empty box.
        slider->hitWidth = std::max(height, 1);
        slider->hitHeight = std::max(height, 1);
      }
    }
    if (slider) {
      const int32_t value = options_ ? options_->*volume.value : 0;
      // The value goes in before GetValue is read below; the other way round, the recorded start
      // would not match the option and could pass for a move by the player.
      slider->SetValue(static_cast<float>(value));
      // The value as the slider reports it (snapped at its ends): what a move is told from.
      parts_.sliders.push_back(
          {volume.slider, volume.value, volume.replay, TruncateToInt(slider->GetValue())});
      if (const TiXmlElement* number = part->FirstChildElement("value")) {
        // Only a CVolumeButton3 has a number beside it; for another kind of slider the "value"
        // element is ignored.
        if (auto* knobSlider = dynamic_cast<CVolumeButton3*>(slider)) {
          knobSlider->showValue = true;
          knobSlider->valueX = X(*number);
          knobSlider->valueY = Y(*number);
          knobSlider->valueText.SetFontSize(XmlPlaceAttribute(*number, "size"));
          knobSlider->valueText.SetColor(ColourAttribute(*number, "color"));
          knobSlider->valueText.SetupFont();
          knobSlider->valueText.SetNumber(value, 3);
        }
      }
    }
    const TiXmlElement* mute = part->FirstChildElement("mutebutton");
    // The index test also guards the null `muted` pointer of the rows without a mute, even if the
    // page gives them a "mutebutton".
    if (mute && volume.mute >= 0) {
      CButton* button =
          set->AddButtonVariant(volume.mute, Name(*mute, "off"), "", Name(*mute, "on"),
                                static_cast<float>(int64_t{ox} + X(*mute)),
                                static_cast<float>(int64_t{oy} + Y(*mute)), true);
      if (button && options_) {
        button->boundFlag = &(options_->*volume.muted);
        // One button serves both states, unlike the on and off buttons of a toggle: it stands for
        // the muted value, and `toggles` is set so that it can switch back.
        button->boundValue = true;
        button->toggles = true;
      }
    }
  }
}

void PageBuilder::SampleText() {
  const TiXmlElement* sample = Child(Child(page_, "messagespeed"), "sampletext");
  if (!sample || !sets_.main) return;
  sets_.main->SetButtonTypingText(kMessageSpeedSlider, X(*sample), Y(*sample),
                                  XmlPlaceAttribute(*sample, "size"),
                                  ColourAttribute(*sample, "color"), false, false,
                                  MessageFontName(), XmlTextAttribute(*sample, "text"));
}

void PageBuilder::AlphaSample() {
  const TiXmlElement* sample = Child(Child(page_, "windowalpha"), "sample");
  if (!sample) return;
  const std::string file = Name(*sample, "file");
  if (file.empty()) return;
  parts_.alphaSampleX = X(*sample);
  parts_.alphaSampleY = Y(*sample);
  // The position is stored whether or not the image loads, so this flag is what tells if there is
  // a sample to draw.
  parts_.hasAlphaSample = parts_.alphaSample.Load(false, false, true, file);
}

void PageBuilder::ScrollBar(CSpriteButtonCtrl& set, const TiXmlElement& e) const {
  set.SetScrollBar(X(e), Y(e), XmlPlaceAttribute(e, "buttonx"), XmlPlaceAttribute(e, "buttony"),
                   Name(e, "file"), Name(e, "bar"), Name(e, "barover"));
}

void PageBuilder::KeyAssignment() {
  if (!sets_.main) return;
  static constexpr const char* kKeys[] = {"b1", "b2", "b3", "b4"};
  for (int32_t action = 0; action < 4; ++action) {
    const TiXmlElement* part = Child(page_, kKeyActions[action]);
    if (!part) continue;
    for (int32_t key = 0; key < 4; ++key) {
      const TiXmlElement* e = part->FirstChildElement(kKeys[key]);
      if (!e) continue;
      // Sixteen indices in a row, four to an action. "rapidshotbutton" is action 2 and "b4" is key
      // 3, so that button is kKeyAssignFirst + 11; dividing the offset by 4 gives back the action,
      // and the remainder the key.
      Variant(*sets_.main, kKeyAssignFirst + action * 4 + key, *e, 0, 0, true);
    }
  }
}

void PageBuilder::NetworkId() {
  const TiXmlElement* id = Child(Child(page_, "network"), "id");
  if (!id) return;
  PlaceText(*id, MessageFontName(), parts_.userId);
  parts_.userId.text.SetText(options_ ? options_->GetNetworkIdText() : std::string());
}

void PageBuilder::Font() {
  const TiXmlElement* font = Child(page_, "font");
  if (!font || !sets_.main) return;
  if (const TiXmlElement* e = font->FirstChildElement("down")) {
    Variant(*sets_.main, kFontDown, *e, 0, 0, true);
  }
  if (const TiXmlElement* e = font->FirstChildElement("up")) {
    Variant(*sets_.main, kFontUp, *e, 0, 0, true);
  }
  if (const TiXmlElement* text = font->FirstChildElement("text")) {
    PlaceText(*text, MessageFontName(), parts_.fontName);
    // Without global options the name of choice 0 is shown.
    parts_.fontName.text.SetText(FontChoiceName(options_ ? options_->messageFontChoice : 0));
  }
}

void PageBuilder::Characters() {
  const TiXmlElement* voices = Child(page_, "charactervoice");
  CSpriteButtonCtrl* set = sets_.character;
  if (!voices || !set) return;
  for (int32_t i = 0; i < kCharacterRows; ++i) {
    char name[16];
    // Row 3 looks for "voice03". Sixteen bytes hold "voice", the ten digits of the largest int and
    // the closing zero, so the name is never cut.
    std::snprintf(name, sizeof name, "voice%02d", static_cast<int>(i));
    const TiXmlElement* row = voices->FirstChildElement(name);
    if (!row) continue;
    int32_t ox = 0, oy = 0;
    Base(*set, *row, ox, oy);
    // Each row takes a block of four indices: slider, mute, test button and one not used here. Row
    // 3 has its slider at kCharacterFirst + 12, its mute at 13 and its test button at 14.
    const int32_t sliderIndex = kCharacterFirst + 4 * i;
    const TiXmlElement* track = row->FirstChildElement("volume");
    if (!track) track = row->FirstChildElement("slider");
    CButton* slider = nullptr;
    if (track) {
      slider = set->AddVolumeButton2(sliderIndex, static_cast<float>(int64_t{ox} + X(*track)),
                                     static_cast<float>(int64_t{oy} + Y(*track)), true,
                                     Name(*track, "file"), Name(*track, "button"));
      set->SetButtonFill(sliderIndex, Name(*track, "over"));
    } else if (const TiXmlElement* knob = row->FirstChildElement("button")) {
      set->SetSliderImages(sliderIndex, true, Name(*knob, "file"), Name(*knob, "over"));
      slider = set->GetButton(sliderIndex);
    }
    if (slider) {
      const int32_t value = options_ ? options_->characterVoiceVolume[i] : 0;
      slider->SetValue(static_cast<float>(value));
      parts_.characters[i].slider = true;
      // Read back from the slider rather than copied from the option, since the slider may snap
      // the value; a later comparison then starts from what the slider itself reports.
      parts_.characters[i].last = TruncateToInt(slider->GetValue());
    }
    auto plain = [&](const char* element, int32_t index) -> CButton* {
      const TiXmlElement* e = row->FirstChildElement(element);
      if (!e) return nullptr;
      return set->AddButtonVariant(index, Name(*e, "off"), "", Name(*e, "on"),
                                   static_cast<float>(int64_t{ox} + X(*e)),
                                   static_cast<float>(int64_t{oy} + Y(*e)), true);
    };
    if (CButton* mute = plain("mutebutton", sliderIndex + 1); mute && options_) {
      mute->boundFlag = &options_->characterVoiceMute[i];
      mute->boundValue = true;
      mute->toggles = true;
    }
    if (plain("testbutton", sliderIndex + 2)) parts_.characters[i].testButton = true;
  }
  if (const TiXmlElement* area = voices->FirstChildElement("area")) {
    // The area is given by two corners, x1,y1 and x2,y2, not by a width and height as for the
    // volume sliders.
    set->clip = true;
    set->clipLeft = XmlPlaceAttribute(*area, "x1");
    set->clipTop = XmlPlaceAttribute(*area, "y1");
    set->clipRight = XmlPlaceAttribute(*area, "x2");
    set->clipBottom = XmlPlaceAttribute(*area, "y2");
  }
  if (const TiXmlElement* bar = voices->FirstChildElement("scrollbar")) ScrollBar(*set, *bar);
}

void PageBuilder::Credits() {
  const TiXmlElement* license = Child(page_, "license");
  CSpriteButtonCtrl* set = sets_.credits;
  if (!license || !set) return;
  if (const TiXmlElement* area = license->FirstChildElement("area")) {
    set->clip = true;
    set->clipLeft = XmlPlaceAttribute(*area, "x1");
    set->clipTop = XmlPlaceAttribute(*area, "y1");
    set->clipRight = XmlPlaceAttribute(*area, "x2");
    set->clipBottom = XmlPlaceAttribute(*area, "y2");
  }
  if (const TiXmlElement* text = license->FirstChildElement("text")) {
    // The page chooses only where the credits stand; their wording is fixed in the program.
    set->SetTitle(X(*text), Y(*text), kEngineCreditsText);
  }
}

}  // namespace

const char* const kEngineCreditsText =
    "kuv\n"
    "This software uses Dear ImGui, TinyXML, cereal, RapidJSON, the POCO C++ Libraries, "
    "SDL, libpng, libogg, libvorbis and Opus; each under the terms of its own license.";

// Gives null for an index that is not a tab, so the result must be tested before it is made into a
// string.
const char* TabPage(int32_t index) {
  for (const TabPart& tab : kTabs) {
    if (tab.index == index) return tab.page;
  }
  return nullptr;
}

std::string NormalConfigFolder() {
  return g_defaultSettings ? g_defaultSettings->configFolder : std::string();
}

std::string NormalConfigPath() {
  return WithDataFolder(g_defaultSettings ? g_defaultSettings->configFile : std::string());
}

bool LoadNormalConfigFile(TiXmlDocument& document) {
  const std::string path = NormalConfigPath();
  const bool named = g_defaultSettings && !g_defaultSettings->configFile.empty();
  // An empty file name is refused before loading, because the path built from it would name no
  // configuration file. Both failures are logged with the path and return false.
  if (!named || !LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return false;
  }
  return true;
}

std::string NormalConfigName(const TiXmlElement& element, const char* attribute,
                             const std::string& folder) {
  // A missing attribute arrives here as null and is passed on as it is, so ResolveDataName decides
  // what a missing name becomes.
  return ResolveDataName(element.Attribute(attribute), folder);
}

void BuildNormalConfigPage(const TiXmlElement& root, const std::string& page,
                           const std::string& folder, const NormalConfigSets& sets,
                           NormalConfigParts& parts) {
  // Both flags are set before the page is built, because Toggle copies the flag's current value
  // into the button. Without global options both are false.
  parts.windowed = g_globalConfig && g_globalConfig->windowMode == 0;
  parts.effect3 = g_globalConfig && g_globalConfig->effectMode == 3;
  PageBuilder(page.empty() ? nullptr : root.FirstChildElement(page.c_str()), folder, sets, parts)
      .Build();
  // Comes after the build, since only rows marked as built are synchronised.
  SyncDontAskFlags(parts);
}

// Works in both directions and can be called repeatedly. `dontAskRead` holds the value from the
// last call, which shows whether the screen's flag has been changed since; if not, a change made
// to the option elsewhere is taken over.
void SyncDontAskFlags(NormalConfigParts& parts) {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  for (int32_t i = 0; i < kDontAskCount; ++i) {
    if (!parts.dontAskBuilt[i]) continue;
    const int32_t kind = kDontAskParts[i].dialogKind;
    // The write comes before the read below, or the player's change would be overwritten by the
    // old option. With dontAsk true and dontAskRead false, the option becomes true and all three
    // end up true. If both sides changed, the screen's value wins.
    if (parts.dontAsk[i] != parts.dontAskRead[i]) options->disableDialog[kind] = parts.dontAsk[i];
    // Uses find rather than [], which would add an entry merely by looking. A kind with no entry
    // counts as not disabled.
    const auto found = options->disableDialog.find(kind);
    parts.dontAsk[i] = found != options->disableDialog.end() && found->second;
    parts.dontAskRead[i] = parts.dontAsk[i];
  }
}

}  // namespace normal_config
