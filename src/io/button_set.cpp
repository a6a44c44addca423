// Slots, adding buttons, fading, closing and the frame's update of a button set.
#include "io/button_set.h"

#include "base/float_to_int.h"
#include "base/log.h"
#include "io/button_host.h"
#include "io/imgui_backend.h"
#include "io/input.h"

// Keeps a table of buttons, owns them while they sit in their slots, and drives the whole set once
// a frame. Adding a button checks the index, places it, loads its images and extends the
// scrollable content. Update steps the fade first, then lets a dragged slider take the frame, and
// otherwise finds the current button by mouse or keyboard before sounds, decisions and scrolling.
// Buttons hold a pointer back to the set, so closing detaches them with deleteMe while the set
// fades out alone. One frame counter serves both the fades and the initial input delay.
CSpriteButtonCtrl::CSpriteButtonCtrl() : Task(kPriority) {
  kind = kKind;
  if (g_buttonHost.screenHeight != nullptr) screenHeight = *g_buttonHost.screenHeight;
}

// Only buttons still in slots are deleted here; detached ones have left the table and delete
// themselves.
CSpriteButtonCtrl::~CSpriteButtonCtrl() {
  for (CButton*& button : buttons) {
    delete button;
    button = nullptr;
  }
  ReleaseImages();
  ReleaseRectImages();
  DeleteTexts();
}

bool CSpriteButtonCtrl::ValidIndex(int32_t index, const char* operation) {
  if (index >= 0 && index < kSlotCount) return true;
  LogError("%s: button index %d is outside 0-%d", operation, index, kSlotCount - 1);
  return false;
}

CButton* CSpriteButtonCtrl::GetButton(int32_t index) const {
  // Quiet on a bad index, because Update asks with `current`, which is -1 when no button is
  // current.
  if (index < 0 || index >= kSlotCount) return nullptr;
  return buttons[index];
}

// The index is used unchecked, so callers run ValidIndex first.
CButton* CSpriteButtonCtrl::PlaceButton(int32_t index, CButton* button) {
  // The old button goes first so that the new one is created after it in the task list.
  delete buttons[index];
  buttons[index] = button;
  return button;
}

void CSpriteButtonCtrl::GrowContent(double bottom) {
  // The height only grows here, and a comparison with NaN is false. A bottom of 764 on a 720-dot
  // screen gives a scroll range of 120 + 764 - 720 = 164.
  if (bottom > contentHeight) contentHeight = TruncateToInt(bottom);
}

CButton* CSpriteButtonCtrl::AddSimpleButton(int32_t index, const std::string& image, float x,
                                            float y, bool clickable) {
  if (!ValidIndex(index, "AddSimpleButton")) return nullptr;
  CButton* button = PlaceButton(index, new CButton(x, y, this));
  if (button == nullptr) return nullptr;
  button->SetImage(image);
  button->clickable = clickable;
  // The height comes from the normal image, so this has to follow SetImage.
  GrowContent(static_cast<double>(y) + button->GetHeight());
  return button;
}

CButton* CSpriteButtonCtrl::AddButton(int32_t index, const std::string& normal,
                                      const std::string& over, float x, float y, bool clickable) {
  if (!ValidIndex(index, "AddButton")) return nullptr;
  CButton* button = PlaceButton(index, new CButton(x, y, this));
  if (button == nullptr) return nullptr;
  button->SetImages(normal, over, "", "");
  button->clickable = clickable;
  GrowContent(static_cast<double>(y) + button->GetHeight());
  return button;
}

CButton* CSpriteButtonCtrl::AddButtonVariant(int32_t index, const std::string& normal,
                                             const std::string& over, const std::string& pressed,
                                             float x, float y, bool clickable) {
  if (!ValidIndex(index, "AddButtonVariant")) return nullptr;
  // Only the top of the button counts here, not its height.
  GrowContent(y);
  CButton* button = PlaceButton(index, new CButton(x, y, this));
  if (button == nullptr) return nullptr;
  button->SetImages(normal, over, pressed, "");
  button->clickable = clickable;
  return button;
}

void CSpriteButtonCtrl::InsetHitAreas() {
  for (CButton* button : buttons) {
    if (button != nullptr) button->hitInset = 8;
  }
}

void CSpriteButtonCtrl::SetButtonsAlpha(float a) {
  for (CButton* button : buttons) {
    // Reaches only the buttons present now; one added later starts at a scale of 1.
    if (button != nullptr) button->alphaScale = a;
  }
}

void CSpriteButtonCtrl::DetachButtons() {
  for (CButton*& button : buttons) {
    if (button == nullptr) continue;
    // Every button leaves, one a screen had already put in state 3 too: left without deleteMe it
    // would outlive the set it reads.
    button->deleteMe = true;
    button->state = 3;
    button->stateTime = 0;
    button->appearTime = 0;
    // The emptied slot keeps the set's destructor from deleting a button that will delete itself.
    button = nullptr;
  }
}

void CSpriteButtonCtrl::StartClosing() {
  closeState = 1;
  DetachButtons();
  // The fade ends after 30 frames and normally deletes the set first; this count ends it if the
  // fade is stopped.
  closeCountdown = 120;
  fadingOut = true;
  // The fade-out counts from here; an older count of 30 or more would end it at the first step.
  frameCounter = 0;
  decided = true;
}

void CSpriteButtonCtrl::Close() {
  result = -1;
  StartClosing();
}

void CSpriteButtonCtrl::Destroy() {
  result = -1;
  closeState = 1;
  decided = true;
  for (CButton*& button : buttons) {
    delete button;
    button = nullptr;
  }
  // The set must be on the heap, and the caller may not touch it afterwards.
  delete this;
}

void CSpriteButtonCtrl::PlayInline(CSound& sound) {
  // A start from the top with its one update: the cooldown it leaves holds back a second start
  // of the same sound in this frame (a screen may give one sound for over and click).
  sound.Play(false, 0, 0, 1);
}

void CSpriteButtonCtrl::PlayOverSounds() {
  if (externalOverSound != nullptr) PlayInline(*externalOverSound);
  PlayInline(overSound);
}

void CSpriteButtonCtrl::PlayClickSounds() {
  if (externalClickSound != nullptr) PlayInline(*externalClickSound);
  PlayInline(clickSound);
}

bool CSpriteButtonCtrl::StepFade() {
  CountFrame(frameCounter);
  const float n = static_cast<float>(frameCounter);
  if (fadingIn) {
    alpha = n / kFadeFrames;
    if (frameCounter >= kFadeFrames) {
      alpha = 1.0f;
      fadingIn = false;
    }
  }
  if (fadingOut) {
    // Runs after the fade-in and so overrides it when a set is closed early; frame 15 gives 0.5.
    alpha = 1.0f - n / kFadeFrames;
    if (frameCounter >= kFadeFrames) {
      fadingOut = false;
      delete this;
      return false;
    }
  }
  return true;
}

void CSpriteButtonCtrl::Update() {
  // This holds back everything, including the fades and the closing countdown.
  if (suspended || locked || ImGuiBackendHoldsMouse()) return;
  CInput* input = g_buttonHost.input;
  if (resetResultEachFrame) result = -1;
  // On false the set no longer exists, so no member may be read.
  if (!StepFade()) return;
  const int32_t mx = input != nullptr ? input->mouseX : 0;
  const int32_t my = input != nullptr ? input->mouseY : 0;
  if (closeState == 1) {
    if (--closeCountdown <= 0) {
      delete this;
      return;
    }
    if (input != nullptr) Scroll(*input, mx, my);
    return;
  }
  if (input == nullptr) return;
  prevFocus = focus;
  prevCurrent = current;

  const bool decideHeld = DecideHeld(*input);
  CButton* held = GetButton(current);
  if (held != nullptr) {
    // While a drag lasts, the rest of the frame is skipped: the slider keeps the pointer even
    // outside its hit box, and no other button is hovered or decided.
    if (decideHeld && held->dragging) {
      held->Drag(mx, my);
      return;
    }
    if (!decideHeld) held->dragging = false;
  }

  if (keyboardEnabled) MoveFocus(*input);
  if (focus != prevFocus) inputMode = 1;
  // Checked after the keyboard, so a moving mouse wins when both act in one frame.
  if (mx != lastMouseX || my != lastMouseY) {
    focus = -1;
    lastMouseX = mx;
    lastMouseY = my;
    inputMode = 0;
  }
  if (inputMode == 0) {
    ScanHits(*input, mx, my);
  } else {
    FocusButtons();
  }
  // Sounds on reaching a new button, not on leaving one for empty space.
  if (current != prevCurrent && current != -1) PlayOverSounds();
  if (frameCounter > kInputIgnoreFrames) {
    // Scroll still uses the set after this call, so a decision may start closing but must not
    // delete the set.
    HandleDecision(*input, mx, my);
  }
  Scroll(*input, mx, my);
}
