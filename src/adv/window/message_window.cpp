// The message window's life: construction, the open and close steps, and what the message flow
// puts into it (text, name, name plate, face, font).
#include "adv/window/message_window.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>

#include <algorithm>

#include "base/log.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "io/button_set.h"
#include "io/input.h"
#include "script/interpreter/script_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

namespace {

// The per-language record of an element; language numbers past the table take the first.
const FontSettings& LanguageFont(const ElementSettings& element) {
  const int32_t language = g_globalConfig ? g_globalConfig->languageMode : 0;
  const size_t index =
      language >= 0 && language < kFontLanguageCount ? static_cast<size_t>(language) : 0;
  return element.multiFontInfo[index];
}

// True when the speaker's name matches the pattern somewhere; a broken pattern matches nothing
// and is logged.
bool NameMatches(const std::string& pattern, const std::string& speaker) {
  try {
    Poco::RegularExpression expression(pattern);
    Poco::RegularExpression::Match match;
    // The match count is 0 when nothing fits. The pattern is not anchored: "Ann" also accepts the
    // speaker "Annette" unless it is written with ^ and $.
    return expression.match(speaker, 0, match) > 0;
  } catch (const Poco::Exception& error) {
    LogError("名前の正規表現が不正です: %s (%s)", pattern.c_str(), error.displayText().c_str());
    return false;
  }
}

}  // namespace

// Never negative, so half of it can serve as the distance the window slides: a height of 720 gives
// an offset of 360 when closed and 0 when open.
int32_t MessageWindowScreenHeight() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(0, height);
}

// Leaves the window closed and empty, with its button set already made; Open or Show starts the
// first slide.
CAdvText::CAdvText(const std::string& elementName, MessageWindowLinks windowLinks)
    : Task(kPriority), links(std::move(windowLinks)) {
  kind = kKind;
  messageText.SetFontSize(24);
  // One character of the message costs one unit of charCounter.
  messageText.charWait = 1;
  // Without a configuration the gothic face is taken. SetFontName also stores the choice in the
  // default settings.
  const bool mincho = g_globalConfig && g_globalConfig->GetFontChoice() != 0;
  SetFontName(mincho ? "ＭＳ 明朝" : "ＭＳ ゴシック");

  buttonSet = new CSpriteButtonCtrl();
  if (buttonSet) {
    buttonSet->keyboardEnabled = false;
    buttonSet->closeOnSelect = false;
    buttonSet->externalOverSound = links.hoverSound;
    buttonSet->externalClickSound = links.clickSound;
  }
  state = kClosed;
  slideOffset = static_cast<float>(MessageWindowScreenHeight() / 2);
  ReadSettings(elementName);
}

// The part sprites, button set, face and name plate belong to this window. What the links point to
// is not deleted here.
CAdvText::~CAdvText() {
  for (MessageWindowPart& part : parts) {
    if (!part.inUse) continue;
    delete part.sprite;
    part.sprite = nullptr;
    part.inUse = 0;
  }
  delete buttonSet;
  delete faceSprite;
  delete namePlate;
}

// Without a host no skip is running and, in ScriptActive, the script counts as active, so a window
// on its own behaves as in ordinary play.
bool CAdvText::SceneSkipRunning() const {
  return links.host && links.host->endRequested;
}

bool CAdvText::ScriptActive() const {
  return !links.host || links.host->scriptActive;
}

bool CAdvText::LineWasRead() const {
  return links.lineWasRead && *links.lineWasRead;
}

// A closed window starts to slide in. A call during a slide, in either direction, puts the window
// fully open at once, and an open window stays as it is. Each change of state blanks the name and
// hides the plate; the meter callback runs in every case.
void CAdvText::Open() {
  const float half = static_cast<float>(MessageWindowScreenHeight() / 2);
  switch (state) {
    case kOpening:
      state = kOpen;
      slideOffset = 0.0f;
      SetNamePlate("");
      counter = 0;
      break;
    case kClosing:
      state = kOpen;
      slideOffset = 0.0f;
      SetNamePlate("");
      break;
    case kClosed:
      state = kOpening;
      slideOffset = half;
      SetNamePlate("");
      counter = 0;
      break;
    default:
      break;
  }
  if (links.showOtokogiMeter) links.showOtokogiMeter();
}

// A window still opening is closed at once and loses its face, while an open one starts to slide
// out and only loses its name. In the other states just the meter callback runs.
void CAdvText::Close() {
  switch (state) {
    case kOpening:
      state = kClosed;
      slideOffset = static_cast<float>(MessageWindowScreenHeight() / 2);
      SetFace("");
      break;
    case kOpen:
      state = kClosing;
      SetNamePlate("");
      counter = 0;
      break;
    default:
      break;
  }
  if (links.hideOtokogiMeter) links.hideOtokogiMeter();
}

// Takes the same steps as Close but keeps the name, plate, face and meter, so that Show can bring
// the window back with its contents.
void CAdvText::Hide() {
  if (state == kOpening) {
    state = kClosed;
    slideOffset = static_cast<float>(MessageWindowScreenHeight() / 2);
  } else if (state == kOpen) {
    state = kClosing;
    counter = 0;
  }
}

// Undoes Hide: a window sliding out is open again at once, a closed one slides in. No offset is
// set for the closed case, because closing has already left it at half the screen height.
void CAdvText::Show() {
  if (state == kClosing) {
    state = kOpen;
    slideOffset = 0.0f;
  } else if (state == kClosed) {
    state = kOpening;
  }
  counter = 0;
}

// Closes without a slide; the counter is put at its end value, as if the slide had run its course.
void CAdvText::PutClosed() {
  state = kClosed;
  counter = kSlideFrames;
  slideOffset = static_cast<float>(MessageWindowScreenHeight() / 2);
}

// Styles are applied in layers, each overriding the one before: the design's font, the first name
// entry that matches the speaker, the player's bold, edge and shadow options, then the line's own
// colours. All of it happens before SetText lays the text out.
void CAdvText::SetMessage(const std::string& speaker, const std::string& text) {
  promptEnabled = 0;
  // No new text: the line read last stays in the window without its prompt, so that whatever
  // the story waits for next (a widget, a click on the screen) is still asked on screen.
  if (text.empty()) return;
  // Scrolls back to the top from wherever the previous line had been scrolled to.
  scrollStart = scrollCurrent;
  scrollStep = 0;
  scrollTarget = 0;

  if (g_defaultSettings) {
    const MessageDesignSettings& design = g_defaultSettings->messageDesign;
    const FontSettings* font = &LanguageFont(design.messageText);
    if (!speaker.empty()) {
      // The first match ends the search, so the order of the entries matters; a speaker without a
      // match keeps the general message font.
      for (const NameSetting& entry : design.nameData) {
        if (NameMatches(entry.name, speaker)) {
          font = &LanguageFont(entry.messageFont);
          break;
        }
      }
    }
    messageText.ApplyFontSettings(*font, 1.0f);
  }
  if (g_globalConfig) {
    messageText.bold = g_globalConfig->enableFontBold;
    messageText.edge = g_globalConfig->enableFontEdge;
    messageText.shadow = g_globalConfig->enableFontShadow;
  }
  if (lineColours) {
    messageText.color = lineColours->text;
    messageText.edgeColor = lineColours->edge;
    messageText.shadowColor = lineColours->shadow;
  }
  charCounter = 0.0f;
  messageText.SetText(text);
  // Taken from the text object after SetText, not from the argument, so it is the text as that
  // object holds it.
  currentText = messageText.text;
  revealEnd_ = 0;
  // Looks for the latest start time instead of trusting the last segment. Start times of 0, 1, 7
  // and 3 give 7; IsMessageComplete then truncates a charCounter of 6.9 to 6 and still says no,
  // and says yes from 7.0.
  for (const TextSegment& segment : messageText.segments) {
    revealEnd_ = std::max(revealEnd_, segment.startTime);
  }
  promptFade = 0;
  promptEnabled = 1;
}

// A window without text counts as complete, so nothing waits for a line that was never set.
bool CAdvText::IsMessageComplete() const {
  if (currentText.empty() || messageText.segments.empty()) return true;
  return messageText.allShown || static_cast<int64_t>(charCounter) >= revealEnd_;
}

// Moves the reveal past the last character without touching the text; the input is updated once
// more within the same call.
void CAdvText::CompleteMessage() {
  counter = static_cast<int32_t>(kAllCharacters);
  charCounter = kAllCharacters;
  if (g_scriptMain.input) g_scriptMain.input->Update();
}

// Acts only if the saved window was opening or open, and shows it open without a slide.
void CAdvText::RedisplayMessage() {
  if (!g_gameData) return;
  const int32_t savedState = g_gameData->scriptSaveData.messageWindowMode;
  if (savedState != kOpening && savedState != kOpen) return;
  state = kOpen;
  slideOffset = 0.0f;
  counter = 0;
  if (links.redisplaySavedLine) links.redisplaySavedLine();
  // Set after the callback, because a line put in through SetMessage starts again with charCounter
  // at 0 and would be typed out anew.
  counter = static_cast<int32_t>(kAllCharacters);
  charCounter = kAllCharacters;
  if (g_scriptMain.input) g_scriptMain.input->Update();
}

// A name as text and a name plate exclude each other: setting a name deletes the plate. An empty
// name only hides what is shown, and a loaded plate stays in memory until it is replaced or the
// window goes.
void CAdvText::SetName(const std::string& speaker) {
  const ElementSettings* design =
      g_defaultSettings ? &g_defaultSettings->messageDesign.nameText : nullptr;
  if (speaker.empty()) {
    if (design) nameText.ApplyFontSettings(LanguageFont(*design), 1.0f);
    name.clear();
    nameText.SetText("");
    nameShown = 0;
    return;
  }
  delete namePlate;
  namePlate = nullptr;
  name = speaker;
  if (design) {
    nameText.ApplyFontSettings(LanguageFont(*design), 1.0f);
    // With this option on, the player's font options replace the design's for the name too, as
    // SetMessage does for the message.
    if (g_defaultSettings->messageDesign.enableNameLinkageMessageSettings && g_globalConfig) {
      nameText.shadow = g_globalConfig->enableFontShadow;
      nameText.edge = g_globalConfig->enableFontEdge;
      nameText.bold = g_globalConfig->enableFontBold;
    }
  }
  nameText.SetText(speaker);
  nameAlpha = 1.0f;
  nameShown = 1;
}

// Clears the text name first, which also sets nameShown to 0; it therefore has to be set to 1
// again after the picture is loaded. An empty file name just hides the name.
void CAdvText::SetNamePlate(const std::string& file) {
  SetName("");
  if (file.empty()) {
    nameShown = 0;
    return;
  }
  delete namePlate;
  namePlate = new CSurface();
  namePlate->Load(false, true, true, file);
  nameAlpha = 1.0f;
  nameShown = 1;
}

// Replaces the face and resets its scale and pastes. During a scene skip the picture is not
// loaded, but faceRecord still notes the file name, so the record always tells which face the
// script asked for last.
void CAdvText::SetFace(const std::string& file) {
  delete faceSprite;
  faceSprite = nullptr;
  faceScaleX = faceScaleY = 1.0f;
  if (!file.empty()) {
    if (!SceneSkipRunning()) {
      faceSprite = new CSprite();
      faceSprite->Load(false, false, true, false, true, file);
    }
    faceFade = 15;
    faceRecord.enable = 1;
    faceRecord.filename = file;
  } else {
    faceRecord.enable = 0;
    faceRecord.filename.clear();
  }
  facePastes.clear();
}

// Also written to the shared default settings, so the choice outlasts this window.
void CAdvText::SetFontName(const std::string& fontName) {
  messageText.fontName = fontName;
  if (g_defaultSettings) g_defaultSettings->messageFontName = fontName;
}
