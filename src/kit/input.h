// Input state: keys, pad, mouse, wheel, touch and the window's active flag. Both faces (the
// window's events and the test hooks) write it; the engine reads it.
#pragma once

#include <cstdint>

// Key codes: keyboard scan codes, the index into the 256-entry key state.
enum KitKey : int {
  kKeyEscape = 0x01,
  kKey1 = 0x02,
  kKey2 = 0x03,
  kKey3 = 0x04,
  kKey4 = 0x05,
  kKey5 = 0x06,
  kKey6 = 0x07,
  kKey7 = 0x08,
  kKey8 = 0x09,
  kKey9 = 0x0A,
  kKey0 = 0x0B,
  kKeyMinus = 0x0C,
  kKeyEquals = 0x0D,
  kKeyBack = 0x0E,
  kKeyTab = 0x0F,
  kKeyQ = 0x10,
  kKeyW = 0x11,
  kKeyE = 0x12,
  kKeyR = 0x13,
  kKeyT = 0x14,
  kKeyY = 0x15,
  kKeyU = 0x16,
  kKeyI = 0x17,
  kKeyO = 0x18,
  kKeyP = 0x19,
  kKeyLeftBracket = 0x1A,
  kKeyRightBracket = 0x1B,
  kKeyReturn = 0x1C,
  kKeyLeftControl = 0x1D,
  kKeyA = 0x1E,
  kKeyS = 0x1F,
  kKeyD = 0x20,
  kKeyF = 0x21,
  kKeyG = 0x22,
  kKeyH = 0x23,
  kKeyJ = 0x24,
  kKeyK = 0x25,
  kKeyL = 0x26,
  kKeySemicolon = 0x27,
  kKeyApostrophe = 0x28,
  kKeyGrave = 0x29,
  kKeyLeftShift = 0x2A,
  kKeyBackslash = 0x2B,
  kKeyZ = 0x2C,
  kKeyX = 0x2D,
  kKeyC = 0x2E,
  kKeyV = 0x2F,
  kKeyB = 0x30,
  kKeyN = 0x31,
  kKeyM = 0x32,
  kKeyComma = 0x33,
  kKeyPeriod = 0x34,
  kKeySlash = 0x35,
  kKeyRightShift = 0x36,
  kKeyMultiply = 0x37,
  kKeyLeftAlt = 0x38,
  kKeySpace = 0x39,
  kKeyCapsLock = 0x3A,
  kKeyF1 = 0x3B,
  kKeyF2 = 0x3C,
  kKeyF3 = 0x3D,
  kKeyF4 = 0x3E,
  kKeyF5 = 0x3F,
  kKeyF6 = 0x40,
  kKeyF7 = 0x41,
  kKeyF8 = 0x42,
  kKeyF9 = 0x43,
  kKeyF10 = 0x44,
  kKeyNumLock = 0x45,
  kKeyScrollLock = 0x46,
  kKeyNumPad7 = 0x47,
  kKeyNumPad8 = 0x48,
  kKeyNumPad9 = 0x49,
  kKeySubtract = 0x4A,
  kKeyNumPad4 = 0x4B,
  kKeyNumPad5 = 0x4C,
  kKeyNumPad6 = 0x4D,
  kKeyAdd = 0x4E,
  kKeyNumPad1 = 0x4F,
  kKeyNumPad2 = 0x50,
  kKeyNumPad3 = 0x51,
  kKeyNumPad0 = 0x52,
  kKeyDecimal = 0x53,
  kKeyOem102 = 0x56,
  kKeyF11 = 0x57,
  kKeyF12 = 0x58,
  kKeyKana = 0x70,
  kKeyRo = 0x73,
  kKeyConvert = 0x79,
  kKeyNoConvert = 0x7B,
  kKeyYen = 0x7D,
  kKeyNumPadEquals = 0x8D,
  kKeyNumPadEnter = 0x9C,
  kKeyRightControl = 0x9D,
  kKeyDivide = 0xB5,
  kKeySysRq = 0xB7,
  kKeyRightAlt = 0xB8,
  kKeyPause = 0xC5,
  kKeyHome = 0xC7,
  kKeyUp = 0xC8,
  kKeyPageUp = 0xC9,
  kKeyLeft = 0xCB,
  kKeyRight = 0xCD,
  kKeyEnd = 0xCF,
  kKeyDown = 0xD0,
  kKeyPageDown = 0xD1,
  kKeyInsert = 0xD2,
  kKeyDelete = 0xD3,
  kKeyLeftWin = 0xDB,
  kKeyRightWin = 0xDC,
  kKeyApps = 0xDD,
};

// Input types of the pad calls.
constexpr int kInputPad1 = 0x0001;
constexpr int kInputKeyboard = 0x1000;
constexpr int kInputKeyboardPad1 = 0x1001;

// Pad bits.
enum KitPadBit : uint32_t {
  kPadDown = 0x1,
  kPadLeft = 0x2,
  kPadRight = 0x4,
  kPadUp = 0x8,
  kPadButton1 = 0x10,
  kPadButton2 = 0x20,
  kPadButton3 = 0x40,
  kPadButton4 = 0x80,
  kPadButton5 = 0x100,
  kPadButton6 = 0x200,
  kPadButton7 = 0x400,
  kPadButton8 = 0x800,
  kPadButton9 = 0x1000,
  kPadButton10 = 0x2000,
};

enum KitMouseButton : int { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4 };

// Fills 256 entries, 1 for each key held down, 0 otherwise. 0.
int GetHitKeyStateAll(char keyState[256]);
// 1 when the key is down, else 0.
int CheckHitKey(int keyCode);
// What CheckHitKeyAll looks at.
constexpr int kCheckInputKey = 1, kCheckInputPad = 2, kCheckInputMouse = 4, kCheckInputAll = 7;
// 1 when any key, pad button or mouse button (as the mask selects) is down, else 0.
int CheckHitKeyAll(int checkType = kCheckInputAll);
// True when a poll now would find nothing at all: the window active, no key, mouse button or pad
// button down or pressed since the last poll, the stick centred, less than a notch of wheel and
// no touch. Cheap, for callers that poll far more often than anything can change.
bool IsInputIdle();

// The pad word of pad 1 (kInputPad1), the keyboard (kInputKeyboard) or both.
uint32_t GetJoypadInputState(int inputType);
// Makes up to four keys (-1 = none) give one pad bit of pad 1, replacing that bit's keys.
// 0, or -1 for another pad or a value that is not one bit.
int SetJoypadInputToKeyInput(int inputType, uint32_t padBit, int key1, int key2 = -1, int key3 = -1,
                             int key4 = -1);
// The left stick of pad 1 in -1000..1000 (right and down positive). -1 with 0, 0 when no pad.
int GetJoypadAnalogInput(int* x, int* y, int inputType);

// The mouse position in logical screen coordinates. 0.
int GetMousePoint(int* x, int* y);
int SetMousePoint(int x, int y);
// kMouseLeft | kMouseRight | kMouseMiddle.
int GetMouseInput();
// Whole wheel notches since the last clearing call, positive away from the player.
int GetMouseWheelRotVol(bool clear = true);

// Touch points, in logical screen coordinates.
int GetTouchInputNum();
// 0, or -1 for an index out of range.
int GetTouchInput(int index, int* x, int* y, int* id = nullptr, int* device = nullptr);

// 1 while the window has the input focus.
int GetWindowActiveFlag();
// Counts the changes to the input state (events, polls, settings, a wheel reading that takes
// notches): while it stays the same, every reading above gives the same answer.
uint32_t KitInputChangeNumber();
// Counts the polls (ProcessMessage calls): a reading in a later poll may find presses made since.
uint32_t KitInputPollNumber();

// Inside the kit: the faces and the test hooks feed the state through these.
// The key code for a keyboard usage number (USB HID usage page 7); 0 for none.
int KitKeyFromUsbUsage(int usage);
void KitInputReset();
// A poll is one ProcessMessage: keys, mouse buttons, pad buttons and touch points that went down
// since the last poll read as down until this call, even when they were let go before it; and
// those that no reading has seen yet (of the keys, the mouse buttons, the pad or the touch
// points) until the first poll after one has.
void KitInputStartPoll();
// A key or button event from the window: a press is kept until the next poll.
void KitInputKeyEvent(int keyCode, bool down);
void KitInputMouseButtonEvent(int button, bool down);
// Sets the level as of now (test hooks): a release also forgets a press not yet polled.
void KitInputSetKey(int keyCode, bool down);
void KitInputSetMouseButton(int button, bool down);
void KitInputReleaseAll();
void KitInputSetMousePoint(int x, int y);
void KitInputAddWheel(double notches);
void KitInputSetTouch(int64_t id, int x, int y);
// A finger that touched since the last poll stays until the next one.
void KitInputRemoveTouch(int64_t id);
void KitInputClearTouches();
// A button event of pad 1, as pad bits: a press is kept until the next poll.
void KitInputPadButtonEvent(uint32_t padBits, bool down);
// Pad 1: present, its buttons as pad bits held now (directions included), the left stick
// -1000..1000. Unplugging it also forgets its presses not yet polled.
void KitInputSetPad(bool connected, uint32_t bits, int stickX, int stickY);
void KitInputSetWindowActive(bool active);
