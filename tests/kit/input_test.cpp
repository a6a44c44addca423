/*
 * Checks what the kit reports for keys, pad, wheel, mouse, touch and window focus. The first group
 * of tests runs headless and sets device state directly through the KitTest hooks. The SDL group
 * pushes events into SDL's queue, lets ProcessMessage take them in and then reads the state as a
 * frame would. Those tests pin one rule above the rest: a press stays visible over polls until a
 * reading has seen it, and the next poll then drops it if it was released. A last table test
 * covers the translation of USB key usages to key codes.
 */
#include "kit/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kit/testing.h"
#include "kit/window.h"
#include "support/scoped_env.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before KitInit. It stays set in the process after the test, which is why
    // SdlInputTest sets the variable to 0 for itself.
    setenv("KUV_HEADLESS", "1", 1);
    ASSERT_EQ(KitInit(), 0);
  }
  void TearDown() override { KitEnd(); }
};

TEST_F(InputTest, HeldKeysShowInTheKeyStateUntilReleased) {
  char keys[256];
  GetHitKeyStateAll(keys);
  for (char k : keys) ASSERT_EQ(k, 0);
  EXPECT_EQ(CheckHitKeyAll(), 0);
  KitTestKeyDown(kKeyF12);
  KitTestKeyDown(kKeyRightAlt);
  GetHitKeyStateAll(keys);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(keys[code], code == kKeyF12 || code == kKeyRightAlt ? 1 : 0) << code;
  }
  // 0x58 is the code the table at the end of the file gives F12, so this ties the held constant to
  // its number. An out-of-range code such as -1 reads as not pressed.
  EXPECT_EQ(CheckHitKey(0x58), 1);
  EXPECT_EQ(CheckHitKey(-1), 0);
  EXPECT_EQ(CheckHitKeyAll(kCheckInputKey), 1);
  // The argument selects the kind of device: two held keys count for the key check but not for the
  // mouse check.
  EXPECT_EQ(CheckHitKeyAll(kCheckInputMouse), 0);
  KitTestKeyUp(kKeyF12);
  EXPECT_EQ(CheckHitKey(kKeyF12), 0);
  KitTestReleaseAllInput();
  EXPECT_EQ(CheckHitKeyAll(), 0);
}

TEST_F(InputTest, KeyboardGivesTheDefaultPadBits) {
  struct Case {
    int key;
    uint32_t bits;
  };
  // An arrow key and its keypad twin share a bit, for example 0x1 for Down and keypad 2. Return
  // and P give no bit until a program assigns them.
  const Case cases[] = {
      {kKeyDown, 0x1},      {kKeyNumPad2, 0x1},  {kKeyLeft, 0x2}, {kKeyNumPad4, 0x2},
      {kKeyRight, 0x4},     {kKeyNumPad6, 0x4},  {kKeyUp, 0x8},   {kKeyNumPad8, 0x8},
      {kKeyZ, 0x10},        {kKeyX, 0x20},       {kKeyC, 0x40},   {kKeyA, 0x80},
      {kKeyS, 0x100},       {kKeyD, 0x200},      {kKeyQ, 0x400},  {kKeyW, 0x800},
      {kKeyEscape, 0x1000}, {kKeySpace, 0x2000}, {kKeyReturn, 0}, {kKeyP, 0},
  };
  for (const Case& c : cases) {
    KitTestKeyDown(c.key);
    EXPECT_EQ(GetJoypadInputState(kInputKeyboard), c.bits) << c.key;
    EXPECT_EQ(GetJoypadInputState(kInputKeyboardPad1), c.bits) << c.key;
    EXPECT_EQ(GetJoypadInputState(kInputPad1), 0u) << c.key;
    // Released before the next case, since the comparison is with the exact bits and a key still
    // held would add its own.
    KitTestKeyUp(c.key);
  }
}

TEST_F(InputTest, KeysAssignedToAPadBitReplaceOnlyThatBit) {
  // The engine's assignment: button 1 from Z, Space, Return; button 2 from X, Escape.
  ASSERT_EQ(SetJoypadInputToKeyInput(kInputPad1, 0x10, kKeyZ, kKeySpace, kKeyReturn), 0);
  ASSERT_EQ(SetJoypadInputToKeyInput(kInputKeyboardPad1, 0x20, kKeyX, kKeyEscape), 0);
  struct Case {
    int key;
    uint32_t bits;
  };
  // An assignment replaces the keys of its own bit and leaves the others alone. Space therefore
  // gives 0x10 from the new list and still gives its default 0x2000, while C and Down, which no
  // list names, keep their defaults.
  const Case cases[] = {
      {kKeyZ, 0x10},   {kKeySpace, 0x10 | 0x2000},  {kKeyReturn, 0x10},
      {kKeyX, 0x20},   {kKeyEscape, 0x20 | 0x1000}, {kKeyC, 0x40},
      {kKeyDown, 0x1},
  };
  for (const Case& c : cases) {
    KitTestKeyDown(c.key);
    EXPECT_EQ(GetJoypadInputState(kInputKeyboardPad1), c.bits) << c.key;
    KitTestKeyUp(c.key);
  }
  EXPECT_EQ(SetJoypadInputToKeyInput(2, 0x10, kKeyZ), -1) << "only pad 1 has keys";
  // 0x30 is 0x10 and 0x20 together, and the call takes exactly one bit, so both this and 0 are
  // refused.
  EXPECT_EQ(SetJoypadInputToKeyInput(kInputPad1, 0x30, kKeyZ), -1) << "one bit at a time";
  EXPECT_EQ(SetJoypadInputToKeyInput(kInputPad1, 0, kKeyZ), -1);
}

TEST_F(InputTest, PadOneJoinsTheKeyboardAndReportsItsStick) {
  // Starting at 7 shows that the failing call still writes zeros to both outputs.
  int x = 7, y = 7;
  EXPECT_EQ(GetJoypadAnalogInput(&x, &y, kInputPad1), -1) << "no pad plugged in";
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // The stick is reported within 1000 of the centre: 1500 reads back as 1000, while -250 is in
  // range and passes unchanged.
  KitTestSetPad(0x10 | 0x400, 1500, -250);
  KitTestKeyDown(kKeyUp);
  // The combined input is the union of pad and keyboard bits, 0x10, 0x400 and 0x8. Asking for
  // either device alone leaves the other's bits out.
  EXPECT_EQ(GetJoypadInputState(kInputKeyboardPad1), 0x10u | 0x400u | 0x8u);
  EXPECT_EQ(GetJoypadInputState(kInputKeyboard), 0x8u);
  EXPECT_EQ(GetJoypadInputState(kInputPad1), 0x10u | 0x400u);
  EXPECT_EQ(CheckHitKeyAll(kCheckInputPad), 1);
  ASSERT_EQ(GetJoypadAnalogInput(&x, &y, kInputKeyboardPad1), 0);
  EXPECT_EQ(x, 1000) << "clamped";
  EXPECT_EQ(y, -250);
  KitTestUnplugPad();
  // Unplugging drops the pad's bits at once, but Up is still held and keeps its 0x8.
  EXPECT_EQ(GetJoypadInputState(kInputKeyboardPad1), 0x8u);
  EXPECT_EQ(GetJoypadAnalogInput(&x, &y, kInputPad1), -1);
}

TEST_F(InputTest, WheelGivesWholeNotchesAndStartsAgainAfterReading) {
  EXPECT_EQ(GetMouseWheelRotVol(), 0);
  KitTestTurnWheel(1);
  KitTestTurnWheel(2);
  EXPECT_EQ(GetMouseWheelRotVol(false), 3) << "reading without clearing keeps the notches";
  EXPECT_EQ(GetMouseWheelRotVol(), 3);
  EXPECT_EQ(GetMouseWheelRotVol(), 0);
  KitTestTurnWheel(-1);
  EXPECT_EQ(GetMouseWheelRotVol(), -1) << "toward the player";
  // A smooth wheel's part notches add up across readings.
  KitTestTurnWheel(0.6);
  EXPECT_EQ(GetMouseWheelRotVol(), 0);
  // The first 0.6 is below a whole notch and reads as 0, but is kept. The second makes 1.2, which
  // reads as 1, and the remaining 0.2 is too little for the next reading.
  KitTestTurnWheel(0.6);
  EXPECT_EQ(GetMouseWheelRotVol(), 1);
  EXPECT_EQ(GetMouseWheelRotVol(), 0);
}

TEST_F(InputTest, MouseAndTouchReadBackInLogicalCoordinates) {
  EXPECT_EQ(SetMousePoint(12, 34), 0);
  int x = 0, y = 0;
  GetMousePoint(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  KitTestSetMouseButtons(kMouseLeft | kMouseMiddle);
  EXPECT_EQ(GetMouseInput(), kMouseLeft | kMouseMiddle);
  EXPECT_EQ(CheckHitKeyAll(kCheckInputMouse), 1);
  // The call sets the whole button state, so left and middle are no longer down.
  KitTestSetMouseButtons(kMouseRight);
  EXPECT_EQ(GetMouseInput(), kMouseRight);

  EXPECT_EQ(GetTouchInputNum(), 0);
  // Each point is id, x, y. GetTouchInput goes by position in the list, not by id: index 1 gives
  // the point with id 9, and with two points index 2 is already out of range.
  KitTestSetTouchPoints({{5, 10, 20}, {9, 300, 200}});
  ASSERT_EQ(GetTouchInputNum(), 2);
  int id = 0;
  ASSERT_EQ(GetTouchInput(1, &x, &y, &id), 0);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(id, 9);
  EXPECT_EQ(GetTouchInput(2, &x, &y), -1);
  EXPECT_EQ(GetTouchInput(-1, &x, &y), -1);
  KitTestReleaseAllInput();
  EXPECT_EQ(GetTouchInputNum(), 0);
  EXPECT_EQ(GetMouseInput(), 0);
}

TEST_F(InputTest, WindowActiveFlagFollowsTheFocusAndStartsActive) {
  EXPECT_EQ(GetWindowActiveFlag(), 1);
  KitTestSetWindowActive(false);
  EXPECT_EQ(GetWindowActiveFlag(), 0);
  EXPECT_EQ(ProcessMessage(), 0) << "headless never waits for the focus";
  KitTestSetWindowActive(true);
  EXPECT_EQ(GetWindowActiveFlag(), 1);
}

// The SDL front end on SDL's dummy video driver, fed real SDL events.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGraphMode(640, 480, 32);
    ASSERT_EQ(KitInit(), 0);
    ASSERT_FALSE(KitIsHeadless());
    ProcessMessage();  // whatever SDL says of the new window
  }
  void TearDown() override { KitEnd(); }

  static void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // value on error, so only 1 will do.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  static void Key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the scancode is filled in and the keycode stays 0, so the key must be recognised by its
    // scancode.
    e.key.keysym.scancode = scancode;
    Push(e);
  }
  static void Button(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // No motion event is pushed, so the pointer position the tests read back comes from the button
    // event itself.
    e.button.x = 100;
    e.button.y = 50;
    Push(e);
  }
  // Tap-to-click, a quick key tap and a touch tap: each down and up between two polls.
  static void TapEach() {
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_LEFT, false);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    Finger(true);
    Finger(false);
  }
  static void Finger(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = 7;
    // SDL gives touch positions as fractions of the window from 0 to 1, so this is its middle. The
    // release carries the same finger id, which pairs it with the touch.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    Push(e);
  }

  // What the engine reads in one frame.
  struct Reading {
    int mouse, space, padBits, touches;
  };
  // Calling this is itself part of the test: it is the reading that allows the next poll to drop a
  // press already released.
  static Reading Read() {
    char keys[256];
    GetHitKeyStateAll(keys);
    return {GetMouseInput(), keys[kKeySpace], static_cast<int>(GetJoypadInputState(kInputKeyboard)),
            GetTouchInputNum()};
  }

  // As members these are constructed before SetUp runs and destroyed after TearDown, so both
  // variables are in place when KitInit chooses its front end and SDL its video driver.
  ScopedEnv window_{"KUV_HEADLESS", "0"};
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(SdlInputTest, APressLetGoBeforeThePollReadsAsDownForThatOnePoll) {
  TapEach();
  // This one poll takes in each press together with its release, yet the reading after it must
  // still show them down.
  ASSERT_EQ(ProcessMessage(), 0);
  Reading r = Read();
  EXPECT_EQ(r.mouse, kMouseLeft);
  EXPECT_EQ(r.space, 1);
  EXPECT_EQ(r.padBits, static_cast<int>(kPadButton10)) << "Space's pad bit";
  EXPECT_EQ(r.touches, 1);
  EXPECT_EQ(CheckHitKeyAll(), 1);
  int x = 0, y = 0;
  GetMousePoint(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);

  // The presses have now been read and their releases are in, so this poll clears them.
  ASSERT_EQ(ProcessMessage(), 0);
  r = Read();
  EXPECT_EQ(r.mouse, 0);
  EXPECT_EQ(r.space, 0);
  EXPECT_EQ(r.padBits, 0);
  EXPECT_EQ(r.touches, 0);
  EXPECT_EQ(CheckHitKeyAll(), 0);
}

// Polls that nothing reads between (the rounds of a frame whose statements go on, the waits of a
// picture's load) lose no press: one no reading has seen stays until the poll after one has.
TEST_F(SdlInputTest, APressNoReadingHasSeenStaysOverThePollsUntilOneHas) {
  TapEach();
  // The first poll empties the queue of the taps. The other two find nothing new and must not
  // clear presses that no reading has seen.
  for (int poll = 0; poll < 3; ++poll) ASSERT_EQ(ProcessMessage(), 0);
  Reading r = Read();
  EXPECT_EQ(r.mouse, kMouseLeft);
  EXPECT_EQ(r.space, 1);
  EXPECT_EQ(r.padBits, static_cast<int>(kPadButton10));
  EXPECT_EQ(r.touches, 1);

  ASSERT_EQ(ProcessMessage(), 0);
  r = Read();
  EXPECT_EQ(r.mouse, 0);
  EXPECT_EQ(r.space, 0);
  EXPECT_EQ(r.padBits, 0);
  EXPECT_EQ(r.touches, 0);
}

TEST_F(SdlInputTest, AHeldPressReadsDownUntilThePollAfterItsRelease) {
  Button(SDL_BUTTON_RIGHT, true);
  Key(SDL_SCANCODE_SPACE, true);
  Finger(true);
  // Being read does not end a press that is still held: without a release event it stays down in
  // each round.
  for (int poll = 0; poll < 3; ++poll) {
    ASSERT_EQ(ProcessMessage(), 0);
    const Reading r = Read();
    EXPECT_EQ(r.mouse, kMouseRight) << poll;
    EXPECT_EQ(r.space, 1) << poll;
    EXPECT_EQ(r.touches, 1) << poll;
  }
  Button(SDL_BUTTON_RIGHT, false);
  Key(SDL_SCANCODE_SPACE, false);
  Finger(false);
  // The presses were read long before, so their releases take effect in this very poll, with no
  // extra frame of being down.
  ASSERT_EQ(ProcessMessage(), 0);
  const Reading r = Read();
  EXPECT_EQ(r.mouse, 0);
  EXPECT_EQ(r.space, 0);
  EXPECT_EQ(r.touches, 0);
}

// A game controller of SDL's own (a virtual one), opened by the window as pad 1.
class SdlPadTest : public SdlInputTest {
 protected:
  void SetUp() override {
    SdlInputTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // pad would be attached to a kit that did not start.
    if (HasFatalFailure()) return;
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    attached_ = index;
    // SDL's button events name a controller by its instance id, not by the device index that
    // attaching returns. The index is kept for detaching.
    padId_ = SDL_JoystickGetDeviceInstanceID(index);
    ASSERT_EQ(ProcessMessage(), 0);  // the window opens it on SDL's "added"
    ASSERT_EQ(GetJoypadAnalogInput(nullptr, nullptr, kInputPad1), 0) << "pad 1 is there";
  }
  void TearDown() override {
    // Still -1 if attaching failed, and set back to -1 by a test that detaches the pad itself, so
    // the pad is not detached twice. This comes before the base TearDown ends the kit.
    if (attached_ >= 0) SDL_JoystickDetachVirtual(attached_);
    SdlInputTest::TearDown();
  }

  static void PadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }

  int attached_ = -1;
  SDL_JoystickID padId_ = -1;
};

TEST_F(SdlPadTest, APadTapLetGoBeforeThePollReadsAsDownForThatOnePoll) {
  struct Case {
    SDL_GameControllerButton button;
    uint32_t bit;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, kPadButton1},
      {SDL_CONTROLLER_BUTTON_START, kPadButton8},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0},  // gives no pad bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    PadButton(padId_, c.button, true);
    PadButton(padId_, c.button, false);
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetJoypadInputState(kInputPad1), c.bit);
    EXPECT_EQ(GetJoypadInputState(kInputKeyboardPad1), c.bit);
    EXPECT_EQ(GetJoypadInputState(kInputKeyboard), 0u) << "a pad button is no key";
    // The guide button maps to no pad bit, so even while its tap is held over for the reading, the
    // pad counts as untouched.
    EXPECT_EQ(CheckHitKeyAll(kCheckInputPad), c.bit != 0 ? 1 : 0);
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetJoypadInputState(kInputPad1), 0u);
    EXPECT_EQ(CheckHitKeyAll(kCheckInputPad), 0);
  }
}

TEST_F(SdlPadTest, OnlyPadOnesButtonsCount) {
  // Another controller's tap, and a tap on pad 1 unplugged before the poll, read as nothing.
  PadButton(padId_ + 1, SDL_CONTROLLER_BUTTON_A, true);
  PadButton(padId_ + 1, SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(GetJoypadInputState(kInputPad1), 0u);

  PadButton(padId_, SDL_CONTROLLER_BUTTON_B, true);
  // The press is already queued when the pad goes away, so one poll meets both. The unread press
  // must go with its pad rather than be kept for a reading.
  ASSERT_EQ(SDL_JoystickDetachVirtual(attached_), 0) << SDL_GetError();
  attached_ = -1;
  ASSERT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(GetJoypadAnalogInput(nullptr, nullptr, kInputPad1), -1);
  EXPECT_EQ(GetJoypadInputState(kInputPad1), 0u);
  EXPECT_EQ(CheckHitKeyAll(), 0);
}

TEST(KeyCodes, KeyboardUsagesMapToScanCodeNumbering) {
  struct Case {
    int usage;
    int key;
  };
  // Keys in the extended group have the high bit set on the code of their plain twin: left Ctrl is
  // 0x1D and right Ctrl 0x9D, keypad 2 is 0x50 and Down 0xD0. Usage 0 and numbers past the table
  // give 0, the value for no key.
  const Case cases[] = {
      {0x04, 0x1E},  // A
      {0x16, 0x1F},  // S
      {0x1D, 0x2C},  // Z
      {0x1E, 0x02},  // 1
      {0x27, 0x0B},  // 0
      {0x28, 0x1C},  // Return
      {0x29, 0x01},  // Escape
      {0x2A, 0x0E},  // Backspace
      {0x2B, 0x0F},  // Tab
      {0x2C, 0x39},  // Space
      {0x3A, 0x3B},  // F1
      {0x43, 0x44},  // F10
      {0x44, 0x57},  // F11
      {0x45, 0x58},  // F12
      {0x49, 0xD2},  // Insert
      {0x4A, 0xC7},  // Home
      {0x4B, 0xC9},  // Page Up
      {0x4C, 0xD3},  // Delete
      {0x4D, 0xCF},  // End
      {0x4E, 0xD1},  // Page Down
      {0x4F, 0xCD},  // Right
      {0x50, 0xCB},  // Left
      {0x51, 0xD0},  // Down
      {0x52, 0xC8},  // Up
      {0x58, 0x9C},  // keypad Enter
      {0x5A, 0x50},  // keypad 2
      {0x62, 0x52},  // keypad 0
      {0xE0, 0x1D},  // left Ctrl
      {0xE1, 0x2A},  // left Shift
      {0xE2, 0x38},  // left Alt
      {0xE4, 0x9D},  // right Ctrl
      {0xE5, 0x36},  // right Shift
      {0xE6, 0xB8},  // right Alt
      {0x00, 0},     // no key
      {0x200, 0},    // out of the table
  };
  for (const Case& c : cases) EXPECT_EQ(KitKeyFromUsbUsage(c.usage), c.key) << c.usage;
}

}  // namespace
