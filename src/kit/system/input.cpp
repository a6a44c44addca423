/*
 * Holds one shared picture of the keyboard, mouse, pad and touches, written by the KitInput
 * functions and queried by the rest. KitInputStartPoll divides time into polls. Presses that
 * arrive as events, and new touches, are remembered apart from the current level, so a tap that
 * has already ended still shows up in a query. Queries of keys, buttons and the touch count
 * therefore also change state: they mark what they have seen, and a later poll drops it. No lock
 * guards the state, so calls must not overlap between threads.
 */
#include "kit/input.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/window.h"

namespace {

constexpr int kPadBitCount = 32;
constexpr int kKeysPerPadBit = 4;
using PadKeyTable = std::array<std::array<int, kKeysPerPadBit>, kPadBitCount>;

PadKeyTable DefaultPadKeyTable() {
  PadKeyTable table;
  // -1 marks an empty place, which KeyboardPadBits skips. Bits 14 and up keep all four places
  // empty until SetJoypadInputToKeyInput fills them.
  for (auto& keys : table) keys.fill(-1);
  table[0] = {kKeyDown, kKeyNumPad2, -1, -1};
  table[1] = {kKeyLeft, kKeyNumPad4, -1, -1};
  table[2] = {kKeyRight, kKeyNumPad6, -1, -1};
  table[3] = {kKeyUp, kKeyNumPad8, -1, -1};
  const int buttons[] = {kKeyZ, kKeyX, kKeyC, kKeyA,      kKeyS,
                         kKeyD, kKeyQ, kKeyW, kKeyEscape, kKeySpace};
  for (int i = 0; i < 10; ++i) table[4 + i][0] = buttons[i];
  return table;
}

struct TouchPoint {
  int64_t id;
  int x, y;
  bool touchedSincePoll = false;  // a quick tap is kept until the next poll
  // The finger is gone, but the entry stays listed until a poll starts after GetTouchInputNum has
  // counted it.
  bool lifted = false;
  bool unread = true;  // no reading has seen it yet
};

// A set of keys or buttons: levels as the latest events left them, plus what went down since
// the last poll. A press released between two polls (a tap-to-click, a scripted key, a quick
// pad tap) still reads as down until the next poll, and one no reading has seen until the poll
// after a reading: polls that nothing reads between (the frames of a long one) lose no press.
template <typename Mask>
struct ButtonSet {
  Mask down{};
  Mask pressedSincePoll{};
  Mask unread{};

  // Leaves `unread` alone, so IsInputIdle can look without using up a tap.
  Mask Peek() const { return down | pressedSincePoll; }
  // What a reading gives; it has seen every press so far.
  Mask Read() {
    unread = Mask{};
    return Peek();
  }
  void Event(Mask buttons, bool isDown) {
    if (isDown) {
      down |= buttons;
      pressedSincePoll |= buttons;
      unread |= buttons;
    } else {
      down &= ~buttons;
    }
  }
  // The level as of now: a release also forgets a press not yet polled.
  void Set(Mask buttons, bool isDown) {
    // Event records a press in all three masks, so the two clearings have to follow it; what
    // remains is the level alone.
    Event(buttons, isDown);
    pressedSincePoll &= ~buttons;
    unread &= ~buttons;
  }
  void Forget() { pressedSincePoll = unread = Mask{}; }
  // A tap that goes down and up before any reading leaves `down` clear and the other two masks
  // set. This call keeps it in pressedSincePoll; the next Read reports it and clears `unread`, and
  // the StartPoll after that drops it.
  void StartPoll() { pressedSincePoll = unread; }
};

using KeySet = std::bitset<256>;

KeySet OneKey(int keyCode) {
  // bitset::set throws for a position past 255, so callers check the range first.
  return KeySet().set(static_cast<size_t>(keyCode));
}

struct InputState {
  ButtonSet<KeySet> keys;
  PadKeyTable padKeys = DefaultPadKeyTable();
  int mouseX = 0, mouseY = 0;
  ButtonSet<int> mouseButtons;
  double wheel = 0.0;  // notches not yet read, fraction included
  std::vector<TouchPoint> touches;
  bool padConnected = false;
  ButtonSet<uint32_t> padButtons;  // pad bits; the stick's directions are in the level
  int stickX = 0, stickY = 0;
  bool windowActive = true;
};

InputState& State() {
  static InputState state;
  return state;
}

// Both numbers live outside InputState, so KitInputReset does not set them back.
uint32_t g_changeNumber = 0;
uint32_t g_pollNumber = 0;

// The state, about to change.
InputState& Changing() {
  // One update can raise the number more than once, as KitInputSetMousePoint does, so compare it
  // for a difference and not for how many changes there were.
  ++g_changeNumber;
  return State();
}

bool IsPad1(int inputType) {
  // Only the low 12 bits are compared, so flags above them do not affect the match.
  return (inputType & 0xFFF) == kInputPad1;
}

bool KeyDown(int keyCode) {
  // Asking for one key counts as a reading of the whole keyboard: a tap of any other key then
  // lasts only until the next poll. The index is not checked here; CheckHitKey does that.
  return State().keys.Read()[static_cast<size_t>(keyCode)];
}

int MouseButtonsDown() {
  return State().mouseButtons.Read();
}

uint32_t PadBitsDown() {
  InputState& s = State();
  return s.padConnected ? s.padButtons.Read() : 0;
}

uint32_t KeyboardPadBits() {
  InputState& s = State();
  const auto keys = s.keys.Read();
  if (keys.none()) return 0;
  uint32_t bits = 0;
  for (int bit = 0; bit < kPadBitCount; ++bit) {
    for (int key : s.padKeys[bit]) {
      // The range test covers the -1 places and also codes stored unchecked by
      // SetJoypadInputToKeyInput. With the default table, Down gives bit 0 and Z gives bit 4, so
      // both held give 1 + 16 = 17.
      if (key >= 0 && key < 256 && keys[static_cast<size_t>(key)]) bits |= uint32_t{1} << bit;
    }
  }
  return bits;
}

// Keyboard usages 0x04.. (letters, then digits) in order, as key codes.
constexpr uint8_t kLetterKeys[26] = {kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF, kKeyG, kKeyH, kKeyI,
                                     kKeyJ, kKeyK, kKeyL, kKeyM, kKeyN, kKeyO, kKeyP, kKeyQ, kKeyR,
                                     kKeyS, kKeyT, kKeyU, kKeyV, kKeyW, kKeyX, kKeyY, kKeyZ};

struct UsageKey {
  uint16_t usage;
  uint8_t key;
};
constexpr UsageKey kUsageKeys[] = {
    {0x28, kKeyReturn},       {0x29, kKeyEscape},      {0x2A, kKeyBack},
    {0x2B, kKeyTab},          {0x2C, kKeySpace},       {0x2D, kKeyMinus},
    {0x2E, kKeyEquals},       {0x2F, kKeyLeftBracket}, {0x30, kKeyRightBracket},
    {0x31, kKeyBackslash},    {0x32, kKeyBackslash},   {0x33, kKeySemicolon},
    {0x34, kKeyApostrophe},   {0x35, kKeyGrave},       {0x36, kKeyComma},
    {0x37, kKeyPeriod},       {0x38, kKeySlash},       {0x39, kKeyCapsLock},
    {0x3A, kKeyF1},           {0x3B, kKeyF2},          {0x3C, kKeyF3},
    {0x3D, kKeyF4},           {0x3E, kKeyF5},          {0x3F, kKeyF6},
    {0x40, kKeyF7},           {0x41, kKeyF8},          {0x42, kKeyF9},
    {0x43, kKeyF10},          {0x44, kKeyF11},         {0x45, kKeyF12},
    {0x46, kKeySysRq},        {0x47, kKeyScrollLock},  {0x48, kKeyPause},
    {0x49, kKeyInsert},       {0x4A, kKeyHome},        {0x4B, kKeyPageUp},
    {0x4C, kKeyDelete},       {0x4D, kKeyEnd},         {0x4E, kKeyPageDown},
    {0x4F, kKeyRight},        {0x50, kKeyLeft},        {0x51, kKeyDown},
    {0x52, kKeyUp},           {0x53, kKeyNumLock},     {0x54, kKeyDivide},
    {0x55, kKeyMultiply},     {0x56, kKeySubtract},    {0x57, kKeyAdd},
    {0x58, kKeyNumPadEnter},  {0x59, kKeyNumPad1},     {0x5A, kKeyNumPad2},
    {0x5B, kKeyNumPad3},      {0x5C, kKeyNumPad4},     {0x5D, kKeyNumPad5},
    {0x5E, kKeyNumPad6},      {0x5F, kKeyNumPad7},     {0x60, kKeyNumPad8},
    {0x61, kKeyNumPad9},      {0x62, kKeyNumPad0},     {0x63, kKeyDecimal},
    {0x64, kKeyOem102},       {0x65, kKeyApps},        {0x67, kKeyNumPadEquals},
    {0x87, kKeyRo},           {0x88, kKeyKana},        {0x89, kKeyYen},
    {0x8A, kKeyConvert},      {0x8B, kKeyNoConvert},   {0xE0, kKeyLeftControl},
    {0xE1, kKeyLeftShift},    {0xE2, kKeyLeftAlt},     {0xE3, kKeyLeftWin},
    {0xE4, kKeyRightControl}, {0xE5, kKeyRightShift},  {0xE6, kKeyRightAlt},
    {0xE7, kKeyRightWin},
};

}  // namespace

int KitKeyFromUsbUsage(int usage) {
  // Usage 0x04 gives index 0, the letter A, and 0x1D gives index 25, the letter Z.
  if (usage >= 0x04 && usage <= 0x1D) return kLetterKeys[usage - 0x04];
  // 1..9 then 0, in the same order as their key codes.
  if (usage >= 0x1E && usage <= 0x27) return kKey1 + (usage - 0x1E);
  for (const UsageKey& entry : kUsageKeys) {
    if (entry.usage == usage) return entry.key;
  }
  // 0 stands for no key; KitInputSetKey and KitInputKeyEvent ignore that code, so an unknown usage
  // can be passed straight on.
  return 0;
}

int GetHitKeyStateAll(char keyState[256]) {
  if (!keyState) return -1;
  // Read once, and with no key down clear at once: the script executor polls the input after
  // every statement.
  const auto keys = State().keys.Read();
  if (keys.none()) {
    std::memset(keyState, 0, 256);
    return 0;
  }
  for (int i = 0; i < 256; ++i) keyState[i] = keys[static_cast<size_t>(i)] ? 1 : 0;
  return 0;
}

int CheckHitKey(int keyCode) {
  if (keyCode < 0 || keyCode >= 256) return 0;
  return KeyDown(keyCode) ? 1 : 0;
}

int CheckHitKeyAll(int checkType) {
  // The sources are tried in turn and the first hit returns, so taps on the later ones are not
  // marked as seen by this call.
  if ((checkType & kCheckInputKey) && State().keys.Read().any()) return 1;
  if ((checkType & kCheckInputPad) && PadBitsDown() != 0) return 1;
  if ((checkType & kCheckInputMouse) && MouseButtonsDown() != 0) return 1;
  return 0;
}

bool IsInputIdle() {
  const InputState& s = State();
  const bool padIdle =
      !s.padConnected || (s.padButtons.Peek() == 0 && s.stickX == 0 && s.stickY == 0);
  // A wheel remainder below one notch counts as idle because GetMouseWheelRotVol would report 0
  // for it. An inactive window is never idle.
  return s.windowActive && padIdle && s.keys.Peek().none() && s.mouseButtons.Peek() == 0 &&
         std::abs(s.wheel) < 1.0 && s.touches.empty();
}

uint32_t GetJoypadInputState(int inputType) {
  uint32_t bits = 0;
  if (inputType & kInputKeyboard) bits |= KeyboardPadBits();
  if (IsPad1(inputType)) bits |= PadBitsDown();
  return bits;
}

int SetJoypadInputToKeyInput(int inputType, uint32_t padBit, int key1, int key2, int key3,
                             int key4) {
  // Exactly one bit must be set. 0x10 & 0x0F is 0, so it passes and becomes bit 4; 0x30 & 0x2F is
  // 0x20, so it is refused.
  if (!IsPad1(inputType) || padBit == 0 || (padBit & (padBit - 1)) != 0) return -1;
  const int bit = std::countr_zero(padBit);
  Changing().padKeys[bit] = {key1, key2, key3, key4};
  return 0;
}

int GetJoypadAnalogInput(int* x, int* y, int inputType) {
  const InputState& s = State();
  const bool present = IsPad1(inputType) && s.padConnected;
  // Without a connected first pad the outputs are still written, as 0, along with the -1 result.
  if (x) *x = present ? s.stickX : 0;
  if (y) *y = present ? s.stickY : 0;
  return present ? 0 : -1;
}

int GetMousePoint(int* x, int* y) {
  if (x) *x = State().mouseX;
  if (y) *y = State().mouseY;
  return 0;
}

int SetMousePoint(int x, int y) {
  // The stored position changes here at once, so GetMousePoint agrees without waiting for a mouse
  // event from the window.
  KitInputSetMousePoint(x, y);
  KitWindowWarpMouse(x, y);
  return 0;
}

int GetMouseInput() {
  return MouseButtonsDown();
}

int GetMouseWheelRotVol(bool clear) {
  double& wheel = State().wheel;
  // Truncation goes toward zero in both directions: 2.75 returns 2 and leaves 0.75, while -1.5
  // returns -1 and leaves -0.5.
  const double whole = std::trunc(wheel);
  // A smooth wheel's part notch stays for the next reading.
  if (clear && whole != 0) {
    wheel -= whole;
    ++g_changeNumber;
  }
  return static_cast<int>(whole);
}

int GetTouchInputNum() {
  auto& touches = State().touches;
  // Counting is what marks touches as seen; GetTouchInput does not. A caller that never asks for
  // the count keeps lifted taps in the list.
  for (TouchPoint& t : touches) t.unread = false;
  return static_cast<int>(touches.size());
}

int GetTouchInput(int index, int* x, int* y, int* id, int* device) {
  const auto& touches = State().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return -1;
  const TouchPoint& t = touches[index];
  if (x) *x = t.x;
  if (y) *y = t.y;
  // Keeping the low 31 bits makes the reported id non-negative.
  if (id) *id = static_cast<int>(t.id & 0x7FFFFFFF);
  if (device) *device = 0;
  return 0;
}

uint32_t KitInputChangeNumber() {
  return g_changeNumber;
}

int GetWindowActiveFlag() {
  return State().windowActive ? 1 : 0;
}

void KitInputReset() {
  // The pad key table returns to its defaults too, the pad counts as disconnected and the window
  // as active.
  Changing() = InputState{};
}

uint32_t KitInputPollNumber() {
  return g_pollNumber;
}

void KitInputStartPoll() {
  InputState& s = Changing();
  ++g_pollNumber;
  s.keys.StartPoll();
  s.mouseButtons.StartPoll();
  s.padButtons.StartPoll();
  // A lifted touch leaves only once it has been counted; one not yet seen stays for another poll,
  // as unread presses do in ButtonSet.
  std::erase_if(s.touches, [](const TouchPoint& t) { return t.lifted && !t.unread; });
  for (TouchPoint& t : s.touches) t.touchedSincePoll = t.unread;
}

void KitInputSetKey(int keyCode, bool down) {
  if (keyCode <= 0 || keyCode >= 256) return;
  Changing().keys.Set(OneKey(keyCode), down);
}

void KitInputKeyEvent(int keyCode, bool down) {
  if (keyCode <= 0 || keyCode >= 256) return;
  Changing().keys.Event(OneKey(keyCode), down);
}

// The pad's held level stays, since KitInputSetPad supplies it; only its remembered presses go.
// Mouse position, wheel and the pad key table are untouched.
void KitInputReleaseAll() {
  InputState& s = Changing();
  s.keys = {};
  s.mouseButtons = {};
  s.padButtons.Forget();
  s.touches.clear();
}

void KitInputSetMousePoint(int x, int y) {
  Changing().mouseX = x;
  Changing().mouseY = y;
}

void KitInputSetMouseButton(int button, bool down) {
  // `button` is used directly as a bit mask, not as a button index.
  Changing().mouseButtons.Set(button, down);
}

void KitInputMouseButtonEvent(int button, bool down) {
  Changing().mouseButtons.Event(button, down);
}

void KitInputAddWheel(double notches) {
  // An infinity or NaN would stay in the running sum, and no later reading could bring it back to
  // a number.
  if (std::isfinite(notches)) Changing().wheel += notches;
}

void KitInputSetTouch(int64_t id, int x, int y) {
  auto& touches = Changing().touches;
  for (TouchPoint& t : touches) {
    // A lifted entry is passed over, so a new touch that reuses its id gets an entry of its own
    // while the old tap waits to be read.
    if (t.id == id && !t.lifted) {
      t.x = x;
      t.y = y;
      return;
    }
  }
  touches.push_back({id, x, y, true, false});
}

void KitInputRemoveTouch(int64_t id) {
  auto& touches = Changing().touches;
  for (TouchPoint& t : touches) {
    // A touch that is new in this poll or not yet counted is only marked, so the tap can still be
    // read. One held since an earlier poll and already counted is erased below.
    if (t.id == id && (t.touchedSincePoll || t.unread)) t.lifted = true;
  }
  std::erase_if(touches, [id](const TouchPoint& t) { return t.id == id && !t.lifted; });
}

void KitInputClearTouches() {
  Changing().touches.clear();
}

void KitInputPadButtonEvent(uint32_t padBits, bool down) {
  // The level set here lasts until the next KitInputSetPad overwrites it; the remembered press
  // outlives that while the pad stays connected.
  Changing().padButtons.Event(padBits, down);
}

void KitInputSetPad(bool connected, uint32_t bits, int stickX, int stickY) {
  InputState& s = Changing();
  s.padConnected = connected;
  // The level only: presses seen as events since the last poll stay while the pad does.
  s.padButtons.down = connected ? bits : 0;
  // Without this, a press from before the disconnection could show up after the pad is connected
  // again.
  if (!connected) s.padButtons.Forget();
  s.stickX = connected ? std::clamp(stickX, -1000, 1000) : 0;
  s.stickY = connected ? std::clamp(stickY, -1000, 1000) : 0;
}

void KitInputSetWindowActive(bool active) {
  Changing().windowActive = active;
}
