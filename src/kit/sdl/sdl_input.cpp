// SDL events to the kit's input state: keys, mouse, wheel, touch and pad 1.
#include <algorithm>

#include "kit/input.h"
#include "kit/sdl/sdl_face.h"

// SDL's scancodes are the keyboard's USB usage numbers, which the key table is written in.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_F1 == 0x3A &&
              SDL_SCANCODE_KP_1 == 0x59 && SDL_SCANCODE_LCTRL == 0xE0 &&
              SDL_SCANCODE_INTERNATIONAL1 == 0x87);

namespace {

SDL_GameController* g_pad = nullptr;

// Stick deflection (of 1000) past which the stick also gives a direction bit.
constexpr int kStickDirectionThreshold = 500;

struct ButtonBit {
  SDL_GameControllerButton button;
  uint32_t bit;
};
constexpr ButtonBit kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_A, kPadButton1},
    {SDL_CONTROLLER_BUTTON_B, kPadButton2},
    {SDL_CONTROLLER_BUTTON_X, kPadButton3},
    {SDL_CONTROLLER_BUTTON_Y, kPadButton4},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadButton5},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadButton6},
    {SDL_CONTROLLER_BUTTON_BACK, kPadButton7},
    {SDL_CONTROLLER_BUTTON_START, kPadButton8},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadButton9},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadButton10},
};

// The pad bit of a controller button; 0 for a button that gives none.
uint32_t PadBit(int button) {
  for (const ButtonBit& b : kPadButtons) {
    if (b.button == button) return b.bit;
  }
  return 0;
}

// Only pad 1, the controller opened first, feeds the pad bits; with none open, none does.
bool IsPadOne(SDL_JoystickID instance) {
  return g_pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_pad)) == instance;
}

int StickAxis(SDL_GameControllerAxis axis) {
  const int value = SDL_GameControllerGetAxis(g_pad, axis);
  return std::clamp(value * 1000 / 32767, -1000, 1000);
}

int MouseBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
  }
  return 0;
}

void SetMouseFromWindow(double x, double y, const KitPresentRect& rect, int logicalWidth,
                        int logicalHeight) {
  int lx = 0, ly = 0;
  WindowToLogical(rect, logicalWidth, logicalHeight, x, y, &lx, &ly);
  KitInputSetMousePoint(lx, ly);
}

void SetTouch(const SDL_TouchFingerEvent& finger, const KitPresentRect& rect, int logicalWidth,
              int logicalHeight) {
  // Finger positions are fractions of the window.
  int windowWidth = 0, windowHeight = 0;
  if (SDL_Window* window = SdlMainWindow()) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  int lx = 0, ly = 0;
  WindowToLogical(rect, logicalWidth, logicalHeight, finger.x * windowWidth,
                  finger.y * windowHeight, &lx, &ly);
  KitInputSetTouch(finger.fingerId, lx, ly);
}

}  // namespace

void SdlHandleInputEvent(const SDL_Event& event, const KitPresentRect& rect, int logicalWidth,
                         int logicalHeight) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KitInputKeyEvent(KitKeyFromUsbUsage(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
      break;
    // Touches are reported as touch points only, not again as the mouse SDL makes of them.
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      SetMouseFromWindow(event.motion.x, event.motion.y, rect, logicalWidth, logicalHeight);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      SetMouseFromWindow(event.button.x, event.button.y, rect, logicalWidth, logicalHeight);
      KitInputMouseButtonEvent(MouseBit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      double notches = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      KitInputAddWheel(notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      SetTouch(event.tfinger, rect, logicalWidth, logicalHeight);
      break;
    case SDL_FINGERUP:
      KitInputRemoveTouch(event.tfinger.fingerId);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (!g_pad) SdlOpenFirstGameController();
      break;
    // The buttons' levels are read at the end of the poll; the events keep a tap that came and
    // went within it.
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (IsPadOne(event.cbutton.which)) {
        KitInputPadButtonEvent(PadBit(event.cbutton.button),
                               event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (IsPadOne(event.cdevice.which)) {
        SdlCloseGameController();
        SdlOpenFirstGameController();
      }
      break;
  }
}

void SdlOpenFirstGameController() {
  if (g_pad) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    g_pad = SDL_GameControllerOpen(i);
    if (g_pad) return;
  }
}

void SdlCloseGameController() {
  if (g_pad) SDL_GameControllerClose(g_pad);
  g_pad = nullptr;
}

void SdlPublishPad() {
  if (!g_pad) {
    KitInputSetPad(false, 0, 0, 0);
    return;
  }
  uint32_t bits = 0;
  for (const ButtonBit& b : kPadButtons) {
    if (SDL_GameControllerGetButton(g_pad, b.button)) bits |= b.bit;
  }
  const int x = StickAxis(SDL_CONTROLLER_AXIS_LEFTX);
  const int y = StickAxis(SDL_CONTROLLER_AXIS_LEFTY);
  if (y > kStickDirectionThreshold) bits |= kPadDown;
  if (x < -kStickDirectionThreshold) bits |= kPadLeft;
  if (x > kStickDirectionThreshold) bits |= kPadRight;
  if (y < -kStickDirectionThreshold) bits |= kPadUp;
  KitInputSetPad(true, bits, x, y);
}
