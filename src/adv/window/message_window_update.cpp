// The message window's frame: the slide, the hide key, the name fade, the content scroll, the
// reveal of the text and cancel opening the close-text window.
#include <algorithm>
#include <cstdint>

#include "adv/window/message_window.h"
#include "io/button_set.h"
#include "io/input.h"
#include "script/interpreter/script_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

namespace {

// Dialogs hold the window still while they live, as the configuration and save/load screens do.
constexpr int32_t kDialogKind = 38;

// 1 + 2 + ... + n.
constexpr int64_t Triangle(int64_t n) {
  return n * (n + 1) / 2;
}

bool InputHeld(uint32_t bit) {
  return g_scriptMain.input && (g_scriptMain.input->buttons & bit) != 0;
}

}  // namespace

void CAdvText::Update() {
  if (SceneSkipRunning() || HasTaskOfKind(kConfigScreenKind) || HasTaskOfKind(kDialogKind)) return;
  ++totalFrames;
  if (counter < INT32_MAX) ++counter;
  if (faceSprite) {
    // The face's place (script or name plate) and the window's face offset are summed wide.
    faceSprite->Update(windowX + static_cast<float>(int64_t{faceX} + faceWindowX),
                       windowY + static_cast<float>(int64_t{faceY} + faceWindowY) + slideOffset,
                       counter, 1.0f, faceScaleX, faceScaleY, 0.0f);
  }
  Slide();
  if (buttonSet) {
    buttonSet->SetOffset(windowX, windowY + slideOffset + static_cast<float>(scrollCurrent));
  }
  if (InputHeld(InputAltDecide)) {
    if (buttonSet) buttonSet->suspended = true;
    return;
  }
  if (buttonSet) buttonSet->suspended = false;
  if (!nameShown && nameAlpha > 0.0f) nameAlpha -= 0.05f;
  if (!ScriptActive()) return;

  Scroll();
  Reveal();

  const bool systemScreen = g_scriptMain.systemScreenOpen && *g_scriptMain.systemScreenOpen;
  if (state == kOpen && !systemScreen && g_scriptMain.input &&
      g_scriptMain.input->IsCancelPressed()) {
    g_scriptMain.input->BlockInput(30);
    if (links.openCloseTextWindow) links.openCloseTextWindow();
  }
}

void CAdvText::Slide() {
  const int32_t half = MessageWindowScreenHeight() / 2;
  const int64_t c = std::clamp<int64_t>(counter, 0, kSlideFrames);
  const int64_t whole = Triangle(kSlideFrames);  // 465
  if (state == kOpening) {
    // Decide held, a long press going through lines, or a skip: the window is open at once.
    const bool longPress = g_scriptMain.input && g_scriptMain.input->holdRepeat;
    if (InputHeld(InputDecide) || longPress ||
        (links.isSkippingIgnoringRead && links.isSkippingIgnoringRead())) {
      counter = kSlideFrames;
    }
    if (counter >= kSlideFrames) {
      counter = kSlideFrames;
      state = kOpen;
    }
    const int64_t eased = std::clamp<int64_t>(counter, 0, kSlideFrames);
    // An ease-out: c (61 - c) / 2 runs from 0 to 465 in shrinking steps.
    slideOffset = static_cast<float>(half) - static_cast<float>(eased * (61 - eased) / 2) *
                                                 static_cast<float>(half) /
                                                 static_cast<float>(whole);
  } else if (state == kClosing) {
    slideOffset =
        static_cast<float>(Triangle(c)) * static_cast<float>(half) / static_cast<float>(whole);
    if (counter >= kSlideFrames) state = kClosed;
  }
}

void CAdvText::Scroll() {
  const MessageDesignSettings* design =
      g_defaultSettings ? &g_defaultSettings->messageDesign : nullptr;
  const bool enabled = design ? design->enableWindowScroll : true;
  const int32_t margin = design ? design->windowScrollMargin : 0;
  if (enabled) {
    const float line = static_cast<float>(static_cast<int32_t>(
                           static_cast<float>(messageText.size) * messageText.sizeScale)) *
                       1.2f;
    const float bottom = static_cast<float>(textY) + windowY +
                         static_cast<float>(messageText.largestShownY) +
                         static_cast<float>(scrollTarget) + line;
    if (bottom > static_cast<float>(int64_t{MessageWindowScreenHeight()} + margin)) {
      scrollStep = 0;
      scrollTarget -= static_cast<int32_t>(line);
      scrollStart = scrollCurrent;
    }
  }
  if (scrollCurrent != scrollTarget) {
    // An ease-out over 15 frames: n (31 - n) / 2 reaches 120 at n = 15.
    scrollStep = std::min(scrollStep + 1, kScrollFrames);
    const int64_t n = scrollStep;
    const int64_t distance = int64_t{scrollTarget} - scrollStart;
    scrollCurrent =
        static_cast<int32_t>(n * (31 - n) / 2 * distance / Triangle(kScrollFrames) + scrollStart);
  }
}

void CAdvText::Reveal() {
  const int32_t speed = g_globalConfig ? g_globalConfig->messageSpeed : 50;
  // Speeds below 50 reveal a fraction of a character per frame, so the division is in floats.
  charCounter += static_cast<float>(speed) / 50.0f;
  if (charCounter >= kAllCharacters || speed > 97) charCounter = kAllCharacters;
  if (LineWasRead() && g_globalConfig && g_globalConfig->enableSkipModeFast) {
    charCounter = kAllCharacters;
  }
}
