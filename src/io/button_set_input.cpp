// How a button set reads the frame's input: keyboard focus, the hit scan, decisions, slider
// drags and the drag on empty space.
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/mouse_cursor.h"

namespace {

// True only in the frame where the bit goes down, so a held button doesn't repeat.
bool Edge(const CInput& input, uint32_t bit) {
  return (input.buttons & bit) != 0 && (input.prevButtons & bit) == 0;
}

// The range check keeps the table index within 1 to 255, and a hotkey of 0 or less never fires.
bool HotkeyEdge(const CInput& input, int32_t hotkey) {
  if (hotkey <= 0 || hotkey >= 256) return false;
  return input.keyState[hotkey] != 0 && input.prevKeyState[hotkey] == 0;
}

}  // namespace

bool CSpriteButtonCtrl::DecideHeld(const CInput& input) {
  return (input.buttons & InputDecide) != 0 || (input.mouseButtons & InputMouseLeft) != 0;
}

// Up and down move the focus first. Left and right then depend on the button that was current at
// the last scan: for a slider they step the focused button's value on each call while held,
// otherwise they move the focus once per press.
void CSpriteButtonCtrl::MoveFocus(const CInput& input) {
  // A step onto an empty slot falls back one place; a step past the last slot is refused.
  auto fallBack = [this] {
    // Goes back one slot only. Down from 3 onto an empty 4 returns to 3, and up from 5 onto it
    // lands on 3. An empty slot 0 gives -1, meaning no focus.
    if (focus >= 0 && focus < kSlotCount && buttons[focus] == nullptr) --focus;
  };
  auto stepForward = [this] {
    if (focus < kSlotCount - 1) ++focus;
  };
  if (Edge(input, InputDown)) stepForward();
  if (Edge(input, InputUp) && focus > 0) --focus;
  fallBack();
  CButton* focused = GetButton(current);
  if (focused != nullptr && focused->isSlider) {
    CButton* target = GetButton(focus);
    if (target != nullptr) {
      if ((input.buttons & InputRight) != 0) target->StepValue(1.0f);
      if ((input.buttons & InputLeft) != 0) target->StepValue(-1.0f);
    }
    return;
  }
  if (Edge(input, InputRight)) stepForward();
  if (Edge(input, InputLeft) && focus > 0) --focus;
  fallBack();
}

// When several buttons are hit, all of them get state 1, but the highest slot becomes current.
void CSpriteButtonCtrl::ScanHits(const CInput& input, int32_t mx, int32_t my) {
  current = -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    CButton* button = buttons[i];
    if (button == nullptr) continue;
    const float top = button->GetY();
    // Buttons wholly above or below the screen are skipped: their state stays as it was and their
    // hotkeys don't answer. A top of -30 with height 30 is out, with height 31 it is in.
    if (!(top + button->GetHeight() > 0.0f && top < static_cast<float>(screenHeight))) continue;
    const bool hit = button->HitTest(mx, my) || HotkeyEdge(input, button->hotkey);
    if (hit) {
      // The time restarts only on entering the state, so it keeps running while the pointer rests
      // on the button.
      if (button->state != 1) button->stateTime = 0;
      button->state = 1;
      current = i;
    } else {
      button->state = 0;
    }
  }
}

// The keyboard counterpart of ScanHits: the focus alone picks the current button, with no pointer,
// hotkey or screen check. An empty focused slot leaves current at -1.
void CSpriteButtonCtrl::FocusButtons() {
  current = -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    CButton* button = buttons[i];
    if (button == nullptr) continue;
    if (i == focus) {
      if (button->state != 1) button->stateTime = 0;
      button->state = 1;
      current = i;
    } else {
      button->state = 0;
    }
  }
}

void CSpriteButtonCtrl::HandleDecision(CInput& input, int32_t mx, int32_t my) {
  CButton* button = GetButton(current);
  // A drag begun on empty space keeps control even when the pointer passes over a button, so it
  // can't decide one on the way.
  if (button == nullptr || backgroundDrag) {
    HandleBackgroundDrag(input);
    return;
  }
  if (!button->clickable) return;
  const bool decideHeld = DecideHeld(input);
  if (button->isSlider) {
    if (!decideHeld) {
      button->dragging = false;
    } else if (button->dragging) {
      // Once begun, a drag needs no hit test, so it follows a pointer that slips off the slider.
      // The click sounds play only at its start.
      button->Drag(mx, my);
    } else if (button->HitTest(mx, my)) {
      button->Drag(mx, my);
      PlayClickSounds();
      button->dragging = true;
    }
    return;
  }
  const bool decide =
      Edge(input, InputDecide) || Edge(input, InputAltDecide) || HotkeyEdge(input, button->hotkey);
  if (!decide) return;
  // The press is consumed: nothing else reads it, and input stays empty for a while.
  input.blockFrames = 15;
  input.padBits = 0;
  input.buttons = 0;
  Decide(current);
}

// Reports whether the decision was taken. Empty slots, sliders and unclickable buttons are refused
// before anything changes.
bool CSpriteButtonCtrl::Decide(int32_t index) {
  CButton* button = GetButton(index);
  if (button == nullptr || !button->clickable || button->isSlider) return false;
  // The button's place and size are recorded before Press and StartClosing run.
  decidedX = button->GetX();
  decidedY = button->GetY();
  decidedWidth = button->GetWidth();
  decidedHeight = button->GetHeight();
  button->Press();
  PlayClickSounds();
  result = index;
  if (closeOnSelect && !resetResultEachFrame) StartClosing();
  return true;
}

void CSpriteButtonCtrl::HandleBackgroundDrag(const CInput& input) {
  if (!scrollable) return;
  CMouseCursor* cursor = g_buttonHost.mouseCursor;
  auto request = [cursor](int32_t kind) {
    if (cursor != nullptr && cursor->requestedKind != 2) cursor->Request(kind);
  };
  if ((input.mouseButtons & InputMouseLeft) != 0) {
    request(4);
    if (backgroundDrag) {
      // Scroll adds this speed to scrollY and then divides it by 1.2, so a delta of 12 leaves 10
      // to glide on after release. The first frame of a press only starts the drag.
      scrollSpeedY = static_cast<float>(input.mouseDeltaY);
    } else {
      backgroundDrag = true;
    }
  } else {
    backgroundDrag = false;
    request(3);
  }
}
