#include "io/input.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/input.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "settings/save/smart_phone_chat_mode.h"

namespace {

constexpr uint32_t kDirectionBits = InputDown | InputLeft | InputRight | InputUp;
// The kit's pad bits that take the remapped meanings.
constexpr uint32_t kRemappedPadBits = 0x10 | 0x20 | 0x40 | 0x4000;
// Stick travel (of -1000..1000) past which it counts as a direction.
constexpr int kStickThreshold = 100;
// Movement under this (per axis) still counts as holding still or as a click.
constexpr int64_t kNearDistance = 128;
// A release this far along one axis is a flick.
constexpr int64_t kFlickDistance = 256;
// Holds and repeats fire on every even count above this.
constexpr int32_t kRepeatStart = 50;
// Counters stop growing here (an even number, so the every-second-frame rhythm goes on).
constexpr int32_t kCountCeiling = 1 << 30;
constexpr double kPinchScale = 50.0;

int32_t CountUp(int32_t count) {
  return count < kCountCeiling ? count + 1 : kCountCeiling - 1;
}
bool RepeatFires(int32_t count) {
  return count > kRepeatStart && count % 2 == 0;
}

bool AllZero(const char (&bytes)[256]) {
  uint64_t any = 0;
  for (size_t i = 0; i < sizeof bytes; i += sizeof any) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    any |= word;
  }
  return any == 0;
}

}  // namespace

bool IsPadInputAllowed() {
  return g_defaultSettings && g_defaultSettings->configDesign.enablePadConfig && g_globalConfig &&
         g_globalConfig->enablePad;
}

CInput::CInput() {
  if (g_globalConfig) {
    decideMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[0]);
    cancelMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[1]);
    thirdMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[2]);
    skipMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[3]);
  }
  SetJoypadInputToKeyInput(kInputPad1, kPadButton1, kKeyZ, kKeySpace, kKeyReturn);
  SetJoypadInputToKeyInput(kInputPad1, kPadButton2, kKeyX, kKeyEscape);
}

void CInput::Update() {
  steppedForStatements_ = false;
  ReadDevices();
  Step();
}

void CInput::UpdateOncePerFrame() {
  if (!steppedForStatements_ || statementStepPoll_ != KitInputPollNumber()) StepForStatements();
}

void CInput::StepForStatements() {
  const bool laterPoll = steppedForStatements_;
  const uint32_t mouseButtonsBefore = mouseButtons;
  Update();
  // The frame's ImGui has not seen this read: what it held last stays held.
  ApplyImGuiHolds();
  steppedForStatements_ = true;
  statementStepPoll_ = KitInputPollNumber();
  if (laterPoll) NoteLaterPresses(mouseButtonsBefore);
}

void CInput::NoteLaterPresses(uint32_t mouseButtonsBefore) {
  laterPresses_.buttons |= buttons & ~prevButtons;
  laterPresses_.mouseButtons |= mouseButtons & ~mouseButtonsBefore;
  if (keysAtRest_) return;
  for (size_t k = 0; k < sizeof keyState; ++k) {
    if (keyState[k] && !prevKeyState[k]) laterPresses_.keys.set(k);
  }
}

void CInput::UpdateAfterStatements() {
  const bool blocked = blockFrames > 0;
  Update();
  const Presses later = laterPresses_;
  laterPresses_ = Presses();
  givenAgain_ = Presses();
  if (!later.Any() || blocked || blockFrames > 0 || !read_.active) return;
  givenAgain_ = later;
  buttons |= later.buttons;
  prevButtons &= ~later.buttons;
  mouseButtons |= later.mouseButtons;
  read_.mouseButtons |= later.mouseButtons;
  if (later.keys.none()) return;
  keysAtRest_ = false;
  for (size_t k = 0; k < sizeof keyState; ++k) {
    if (!later.keys[k]) continue;
    keyState[k] = read_.keys[k] = 1;
    prevKeyState[k] = 0;
  }
}

void CInput::SettleLaterPresses() {
  prevButtons |= givenAgain_.buttons & buttons;
  for (size_t k = 0; k < sizeof keyState && givenAgain_.keys.any(); ++k) {
    if (givenAgain_.keys[k] && keyState[k]) prevKeyState[k] = 1;
  }
  givenAgain_ = Presses();
}

void CInput::TakeForImGui(bool mouse, bool keys) {
  // What went down under a hold stays ImGui's until let go; what went down since is the game's.
  heldButtons_ = read_.mouseButtons & (mouse ? ~0u : heldButtons_);
  mouseHeldByImGui_ = mouse || heldButtons_ != 0;
  bool keyHeld = false;
  for (size_t k = 0; k < sizeof heldKeys_; ++k) {
    heldKeys_[k] = read_.keys[k] && (keys || heldKeys_[k]);
    keyHeld = keyHeld || heldKeys_[k];
  }
  keysHeldByImGui_ = keys || keyHeld;
  ApplyImGuiHolds();
}

void CInput::ApplyImGuiHolds() {
  if (mouseHeldByImGui_) {
    // What the pad word does not account for came from the mouse or the touch screen.
    buttons &= padBits;
    mouseButtons = 0;
    wheel = 0.0f;
    flickRight = flickLeft = flickUp = flickDown = false;
    pressing = false;
    holdCount = 0;
    holdRepeat = false;
  }
  if (keysHeldByImGui_) {
    // A blocked or inactive step has no pad word to rebuild.
    const uint32_t padOnly = padBits != 0 ? ReadPadWord(IsPadInputAllowed(), false) : 0;
    buttons = (buttons & ~padBits) | padOnly;
    padBits = padOnly;
    ClearKeysButHome();
  }
}

void CInput::ClearKeysButHome() {
  // Home shows and hides the debug windows, whatever holds or blocks the game's keys.
  const char home = keyState[kKeyHome];
  std::memset(keyState, 0, sizeof keyState);
  keyState[kKeyHome] = home;
}

void CInput::ReadDevices() {
  DeviceRead& read = read_;
  int pointX = 0, pointY = 0;
  GetMousePoint(&pointX, &pointY);
  read.pointX = pointX;
  read.pointY = pointY;
  read.active = GetWindowActiveFlag() != 0;
  read.keyboardPadWord = GetJoypadInputState(kInputKeyboard);
  read.padWord = GetJoypadInputState(kInputPad1);
  int stickX = 0, stickY = 0;
  read.stickPresent = GetJoypadAnalogInput(&stickX, &stickY, kInputPad1) == 0;
  read.stickX = stickX;
  read.stickY = stickY;
  read.mouseButtons = static_cast<uint32_t>(GetMouseInput());
  read.wheel = 0;
  if (read.active) {
    GetHitKeyStateAll(read.keys);
    read.wheel = GetMouseWheelRotVol(true);
  } else {
    std::memset(read.keys, 0, sizeof read.keys);
  }
  read.touchCount = GetTouchInputNum();
  read.touches.clear();
  for (int i = 0; i < read.touchCount; ++i) {
    int touchX = 0, touchY = 0;
    // A point the kit does not give is left out; its index still counts.
    if (GetTouchInput(i, &touchX, &touchY) != 0) touchX = touchY = INT32_MIN;
    read.touches.emplace_back(touchX, touchY);
  }
  const bool padAtRest =
      read.padWord == 0 && (!read.stickPresent || (read.stickX == 0 && read.stickY == 0));
  read.atRest = read.active && padAtRest && read.mouseButtons == 0 && read.touchCount == 0 &&
                AllZero(read.keys);
}

void CInput::Step() {
  const bool idle = UpdateIdle();
  // The kit hands each notch out once.
  const int32_t notches = read_.wheel;
  read_.wheel = 0;
  if (idle) return;
  keysAtRest_ = false;
  prevButtons = buttons;
  holdRepeat = false;
  padBits = ReadPadWord(IsPadInputAllowed());

  int32_t x = mouseX, y = mouseY;
  // (0, 0) is what the kit reports before it knows where the pointer is.
  if (read_.pointX != 0 || read_.pointY != 0) {
    x = read_.pointX;
    y = read_.pointY;
  }

  const bool active = read_.active;
  if (active) {
    std::memcpy(prevKeyState, keyState, sizeof keyState);
    std::memcpy(keyState, read_.keys, sizeof keyState);
    if (!keysSuspended) {
      if (keyState[kKeyLeftControl] || keyState[kKeyRightControl] || keyState[kKeyLeftShift] ||
          keyState[kKeyRightShift] || keyState[kKeyS]) {
        padBits |= InputSkip;
      }
      if (keyState[kKeyP]) padBits |= InputAltDecide;
      if (keyState[kKeyEscape]) padBits |= InputCancel;
    }
    buttons = padBits;
    mouseButtons = read_.mouseButtons;
    if (mouseButtons & InputMouseLeft) SpawnClickEffectAt(x, y);
    if (mouseButtons & InputMouseRight) buttons |= InputCancel;
    if (mouseButtons & InputMouseMiddle) buttons |= InputSkip;
    wheel = static_cast<float>(notches);
  } else {
    // Coming back to the window must not act on whatever was pressed to get there.
    mouseButtons = 0;
    blockFrames = 30;
    wheel = 0.0f;
    padBits = 0;
    buttons = 0;
  }

  ReadTouch(&x, &y);

  mouseDeltaX = mouseX - x;
  mouseDeltaY = mouseY - y;
  mouseX = x;
  mouseY = y;
  flickRight = flickLeft = flickUp = flickDown = false;

  if (pinching) {
    pressing = false;
    holdCount = 0;
  } else {
    TrackPress();
  }

  if (blockFrames > 0) {
    mouseButtons = 0;
    padBits = 0;
    buttons = 0;
    holdRepeat = false;
    ClearKeysButHome();
    --blockFrames;
  }

  if (pendingLeftClick) {
    buttons |= InputDecide;
    mouseButtons |= InputMouseLeft;
  }
  if (pendingRightClick) {
    buttons |= InputCancel;
    mouseButtons |= InputMouseRight;
  }
  pendingLeftClick = pendingRightClick = false;

  if (!active) buttons = 0;
  if (!pinching) RepeatDirections();
}

// Most updates find the devices at rest; this is what the full update comes to then.
bool CInput::UpdateIdle() {
  if (pressing || pinching || blockFrames > 0 || pendingLeftClick || pendingRightClick ||
      !read_.atRest || read_.wheel != 0) {
    return false;
  }
  prevButtons = buttons;
  padBits = 0;
  buttons = 0;
  mouseButtons = 0;
  wheel = 0.0f;
  holdRepeat = false;
  int32_t x = mouseX, y = mouseY;
  if (read_.pointX != 0 || read_.pointY != 0) {
    x = read_.pointX;
    y = read_.pointY;
  }
  // The previous keys become this frame's, and no key is down; arrays that are clear already
  // (nearly always) are only read, and not even that once an update at rest found them so.
  if (!keysAtRest_) {
    if (!AllZero(keyState)) {
      std::memcpy(prevKeyState, keyState, sizeof keyState);
      std::memset(keyState, 0, sizeof keyState);
    } else {
      if (!AllZero(prevKeyState)) std::memset(prevKeyState, 0, sizeof prevKeyState);
      keysAtRest_ = true;
    }
  }
  lastPinchDistance = 0.0;
  mouseDeltaX = mouseX - x;
  mouseDeltaY = mouseY - y;
  mouseX = x;
  mouseY = y;
  flickRight = flickLeft = flickUp = flickDown = false;
  RepeatDirections();
  return true;
}

uint32_t CInput::ReadPadWord(bool padAllowed, bool withKeyboard) const {
  uint32_t word = 0;
  if (!keysSuspended) {
    word = (withKeyboard ? read_.keyboardPadWord : 0) | (padAllowed ? read_.padWord : 0);
  }
  if (padAllowed && read_.stickPresent) {
    if (read_.stickX > kStickThreshold) word |= InputRight;
    if (read_.stickX < -kStickThreshold) word |= InputLeft;
    if (read_.stickY > kStickThreshold) word |= InputDown;
    if (read_.stickY < -kStickThreshold) word |= InputUp;
  }
  uint32_t remapped = word & ~kRemappedPadBits;
  if (word & decideMask) remapped |= InputDecide;
  if (word & cancelMask) remapped |= InputCancel;
  if (word & thirdMask) remapped |= InputThird;
  if (word & skipMask) remapped |= InputSkip;
  return remapped;
}

void CInput::ReadTouch(int32_t* x, int32_t* y) {
  const int count = read_.touchCount;
  int firstX = 0, firstY = 0, secondX = 0, secondY = 0;
  for (int i = 0; i < count; ++i) {
    const auto [touchX, touchY] = read_.touches[static_cast<size_t>(i)];
    if (touchX == INT32_MIN) continue;
    if (i == 0) firstX = touchX, firstY = touchY;
    if (i == 1) secondX = touchX, secondY = touchY;
    SpawnClickEffectAt(touchX, touchY);
  }

  if (count >= 2) {
    // Two fingers turn the wheel by how much their distance changed.
    const double distance =
        std::hypot(static_cast<double>(secondX) - firstX, static_cast<double>(secondY) - firstY) /
        kPinchScale;
    if (lastPinchDistance != 0.0) wheel += static_cast<float>(distance - lastPinchDistance);
    lastPinchDistance = distance;
    pinching = true;
    blockFrames = 15;
    padBits = 0;
    buttons = 0;
    *x = firstX;
    *y = firstY;
  } else if (pinching) {
    pinching = false;
    blockFrames = 30;
    padBits = 0;
    buttons = 0;
  } else {
    lastPinchDistance = 0.0;
    if (count == 1) {
      *x = firstX;
      *y = firstY;
      mouseButtons |= InputMouseLeft;
    }
  }
}

void CInput::TrackPress() {
  // The movement is judged at the last position seen while the button was down.
  const int64_t dx = static_cast<int64_t>(pressX) - heldX;
  const int64_t dy = static_cast<int64_t>(pressY) - heldY;
  const bool nearX = std::llabs(dx) < kNearDistance;
  const bool nearY = std::llabs(dy) < kNearDistance;
  const bool leftDown = (mouseButtons & InputMouseLeft) != 0;

  if (!pressing) {
    if (!leftDown) return;
    pressing = true;
    pressRepeated_ = false;
    pressX = heldX = mouseX;
    pressY = heldY = mouseY;
    mouseDeltaX = mouseDeltaY = 0;
    holdCount = 0;
    return;
  }

  if (leftDown) {
    heldX = mouseX;
    heldY = mouseY;
    if (nearX && nearY) {
      holdCount = CountUp(holdCount);
      holdRepeat = RepeatFires(holdCount);
      pressRepeated_ = pressRepeated_ || holdRepeat;
    } else {
      holdCount = 0;
    }
    return;
  }

  pressing = false;
  if (dx < -kFlickDistance && nearY) {
    flickRight = true;
  } else if (dx > kFlickDistance && nearY) {
    flickLeft = true;
  } else if (dy < -kFlickDistance && nearX) {
    flickDown = true;
  } else if (dy > kFlickDistance && nearX) {
    flickUp = true;
  } else {
    // A long press was its own gesture: letting it go is no click on what it stopped at.
    if (nearX && nearY && !pressRepeated_) buttons |= InputDecide;
    return;
  }
  // A flick is not also a click.
  padBits = 0;
  buttons = 0;
  mouseButtons = 0;
}

void CInput::RepeatDirections() {
  if ((buttons & ~kDirectionBits) == 0 && buttons == prevButtons) {
    repeatCount = CountUp(repeatCount);
    if (RepeatFires(repeatCount)) prevButtons = 0;
  } else {
    repeatCount = 0;
  }
}

void CInput::SpawnClickEffectAt(int32_t x, int32_t y) const {
  if (spawnClickEffect) spawnClickEffect(x, y);
}

bool CInput::IsHideKeyPressed() const {
  return keyState[kKeyH] && !prevKeyState[kKeyH];
}

bool CInput::IsAltDecidePressed() const {
  return WentDown(InputAltDecide);
}

bool CInput::IsCancelPressed() const {
  // Suspended keys belong to whoever took them (a text field): Escape is theirs too.
  const bool escape = !keysSuspended && keyState[kKeyEscape] && !prevKeyState[kKeyEscape];
  return WentDown(InputCancel) || escape;
}

bool CInput::IsAdvancePressed(bool held) const {
  return WentDown(InputDecide) || (held && holdRepeat) || WentDown(InputDown) ||
         (wheel < 0.0f && !IsSmartPhoneChatMode());
}

void CInput::BlockInput(int32_t frames) {
  blockFrames = frames;
  laterPresses_ = givenAgain_ = Presses();
  padBits = 0;
  buttons = 0;
  holdRepeat = false;
}

void CInput::ClearDeviceInput() {
  laterPresses_ = givenAgain_ = Presses();
  padBits = 0;
  buttons = 0;
  mouseButtons = 0;
  std::memset(keyState, 0, sizeof keyState);
  flickRight = flickLeft = flickUp = flickDown = false;
  wheel = 0.0f;
  holdRepeat = false;
}
