// The quick menu's frame: when it holds still, how it slides in and out, the information hint
// and the pointer and tap areas that call it.
#include <algorithm>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/menus/adv_menu.h"
#include "adv/window/message_window.h"
#include "base/float_to_int.h"
#include "base/task.h"
#include "display/particle/normal_effect.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/input.h"
#include "script/interpreter/script_host.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "system/dialog/dialog_manager.h"

namespace {

// The configuration and save/load screens.
constexpr int32_t kSystemScreenKind = 45;
constexpr float kInformationPriority = 4500.0f;
// Distance the top menu moves down to make room for the debug overlay.
constexpr int32_t kDebugInset = 32;

bool TabletMode() {
  return g_globalConfig && g_globalConfig->enableTabletMode;
}

}  // namespace

// Runs one frame in a fixed order: early exits, button states, slide, pointer, hotkeys, then the
// one pending action and Tail. An early return leaves pendingAction waiting for a later frame.
void CAdvMenu::Update() {
  if (!host_ || host_->IsEndRequested()) return;
  CInput* input = g_scriptMain.input;
  const bool systemScreen = g_scriptMain.systemScreenOpen && *g_scriptMain.systemScreenOpen;
  // While the alternate decide input is held or a system screen is open, the buttons are hidden
  // and the counters stop, so a slide resumes where it was.
  heldStill = (input && (input->buttons & InputAltDecide) != 0) || systemScreen;
  // The "menu" button folds the bar away until it is pressed again.
  buttonsHidden = heldStill || folded;
  ApplySetSwitches();
  if (heldStill) return;
  if (unusable) return;
  if (HasTaskOfKind(kSystemScreenKind) || HasTaskOfKind(CDialogManager::kKind)) {
    buttonsSuspended = menuButtonSuspended = true;
    ApplySetSwitches();
    return;
  }
  const uint8_t tablet = TabletMode() ? 1 : 0;
  // The new mode is noted only while the menu is enabled, so a change made during a disabled spell
  // is still noticed afterwards. Show is needed only if the bar is vertically displaced.
  if (tablet != tabletModeSeen && Enabled()) {
    tabletModeSeen = tablet;
    if (slideY != 0.0f) Show();
  }
  const bool overlay = g_defaultSettings && g_defaultSettings->debugMode &&
                       g_advMain.overlayVisible && *g_advMain.overlayVisible;
  debugInset = overlay && isBottom == 0 ? kDebugInset : 0;
  if (counter == 0) {
    for (CSpriteButtonCtrl* set : {buttonSet, menuButtonSet}) {
      if (!set) continue;
      set->SetPriority(kPriority);
      for (CButton* button : set->buttons) {
        if (button) button->SetPriority(kPriority + 1.0f);
      }
    }
  }
  CountFrame(counter);
  CountFrame(totalFrames);

  UpdateButtonStates();
  Slide();
  if (!host_->scriptActive || !Enabled()) {
    // Returning here also keeps hotkeys from working while no script runs or the menu is disabled.
    Hide();
    return;
  }
  UpdateVoiceRepeat();
  SpawnInformationHint();
  if (!always) FollowPointer();
  // Lifts the suspension left by a dialog, the backlog or the configuration, now that none of the
  // checks above stopped the frame.
  buttonsSuspended = menuButtonSuspended = false;
  ApplySetSwitches();

  ReadHotkeys();
  const int32_t action = pendingAction;
  // Cleared before the action runs because Tail may store the button decided in this frame, which
  // must survive until the next Update.
  pendingAction = 0;
  if (CarryOutAction(action)) Tail();
}

// Turns counter into position and opacity, then moves both button sets together. slideX and slideY
// are distances from the resting place: with hiddenY -80 and eased at 0.25, an opening menu stands
// at -60.
void CAdvMenu::Slide() {
  // At least 1, so a slide time of 0 does not lead to a division by zero.
  const int64_t t = std::max(1, slideTime);
  const int64_t c = std::min<int64_t>(counter, t);
  const float eased = static_cast<float>(EasedSteps(t, c)) / static_cast<float>(EasedTotal(t));
  // In tablet mode an enabled menu stays in place and only fades.
  const bool still = TabletMode() && Enabled();
  if (state == kOpening) {
    slideX = still ? 0.0f : static_cast<float>(hiddenX) - static_cast<float>(hiddenX) * eased;
    slideY = still ? 0.0f : static_cast<float>(hiddenY) - static_cast<float>(hiddenY) * eased;
    alpha = 0.3f + 0.7f * eased;
    if (counter >= t) state = kShown;
  } else if (state == kClosing) {
    // The numerator grows 1, 3, 6, 10, so the bar leaves slowly and gathers speed.
    const float easedIn = static_cast<float>(c * (c + 1) / 2) / static_cast<float>(EasedTotal(t));
    slideX = still ? 0.0f : static_cast<float>(hiddenX) * easedIn;
    slideY = still ? 0.0f : static_cast<float>(hiddenY) * easedIn;
    alpha = 1.0f - 0.7f * eased;
    if (counter >= t) state = kHidden;
  }
  // A permanent menu overrides whatever the slide worked out for state and opacity.
  if (always) {
    alpha = 1.0f;
    state = kShown;
  }
  if (menuAdaptive) {
    if (const CAdvText* window = host_->MessageWindow()) {
      // Replaces the slide's own vertical offset so the bar moves with the message window: an
      // offset of 40.7 gives -40 for the top menu and 40 for the bottom one.
      const float offset = static_cast<float>(TruncateToInt(window->slideOffset));
      slideY = isBottom == 0 ? -offset : offset;
    }
  }
  const float x = menuX + slideX;
  const float y = menuY + slideY + static_cast<float>(debugInset);
  for (CSpriteButtonCtrl* set : {buttonSet, menuButtonSet}) {
    if (!set) continue;
    set->SetOffset(x, y);
    set->SetButtonsAlpha(alpha);
  }
}

// With infoTime 300 the hint appears at count 300 and the count restarts once it passes 600, so
// the hint repeats until infoShown is set.
void CAdvMenu::SpawnInformationHint() {
  CountFrame(infoCounter);
  if (infoShown) return;
  if (infoCounter == infoTime && !infoFile.empty()) {
    auto* effect = new CNormalEffect(kInformationPriority);
    if (effect) {
      effect->kind = kNormalEffectKind;
      effect->sprite = new CSprite();
      effect->ownsSprite = true;
      effect->sprite->Load(false, false, false, false, true, infoFile);
      effect->x = static_cast<float>(infoX);
      effect->y = static_cast<float>(infoY);
      effect->motion = 0;
    }
  }
  if (infoCounter > 2 * static_cast<int64_t>(infoTime)) infoCounter = 0;
}

// Not called for a permanent menu. The borders of both areas are exclusive: a pointer exactly on
// areaLeft is outside.
void CAdvMenu::FollowPointer() {
  CInput* input = g_scriptMain.input;
  if (!input) return;
  const int32_t x = input->mouseX, y = input->mouseY;
  if (areaLeft < x && x < areaRight && areaTop < y && y < areaBottom && Enabled()) {
    lingerFrames = kLingerFrames;
    Show();
    // A click here goes to the menu, not to the script's buttons beneath it; a choice open
    // under the pointer's corner stays in sight.
    host_->HoldScriptButtons(true);
  } else {
    bool overButton = false;
    if (buttonSet) {
      for (CButton* button : buttonSet->buttons) {
        if (button && button->HitTest(x, y)) overButton = true;
      }
    }
    if (!overButton) {
      // The linger time runs down only off the area and off the buttons; from 2 it passes two
      // frames and hides the menu in the third.
      if (lingerFrames < 1) {
        Hide();
      } else {
        --lingerFrames;
      }
    }
    host_->UnlockButtons();
  }
  const bool decideWentDown =
      (input->buttons & InputDecide) != 0 && (input->prevButtons & InputDecide) == 0;
  // The tap area needs a fresh press, so moving over it or holding a press into it does not call
  // the menu.
  if (touchLeft < x && x < touchRight && touchTop < y && y < touchBottom && Enabled() &&
      decideWentDown) {
    lingerFrames = kLingerFrames;
    // The tap only calls the menu: nothing beneath it sees it.
    input->ClearDeviceInput();
    input->BlockInput(30);
    Show();
  }
}
