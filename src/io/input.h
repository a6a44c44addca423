// One frame of keyboard, pad, stick, mouse and touch input as logical button bits, with the
// gestures built on them (click or flick, long-press and direction repeats, pinch to wheel).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Logical button bits of CInput::buttons and prevButtons.
enum InputButton : uint32_t {
  InputDown = 0x1,
  InputLeft = 0x2,
  InputRight = 0x4,
  InputUp = 0x8,
  InputDecide = 0x10,
  InputCancel = 0x20,
  InputThird = 0x40,
  InputAltDecide = 0x1000,
  InputSkip = 0x4000,
};

// mouseButtons bits.
enum InputMouseButton : uint32_t { InputMouseLeft = 1, InputMouseRight = 2, InputMouseMiddle = 4 };

class CInput {
 public:
  // Masks from the user options when they exist; assigns Z, Space, Return to pad button 1 and
  // X, Escape to pad button 2 of the kit's keyboard pad.
  CInput();
  virtual ~CInput() = default;

  // Reads everything for this frame; once per frame.
  virtual void Update();
  // The frame's own update, after its statements: Update, and what the statements' steps of the
  // frame's later polls (see UpdateOncePerFrame) saw go down reads as gone down in it once more,
  // let go since or not, so that the tasks lose no press made while the statements went on. A
  // block (a press taken) and an inactive window give nothing more.
  void UpdateAfterStatements();
  // Once the frame's tasks have read it: what UpdateAfterStatements gave again reads as gone down
  // before, so that the next frame's statements, which had it already, do not take it twice.
  void SettleLaterPresses();
  // The step the script executor takes after each statement that goes on. The first since the
  // last Update is an Update; the frame's later statements find the input stepped already and
  // see the same state, so each of them sees a press that went down this frame (one released
  // within the frame too), and holds, repeats and the input block count frames, not statements.
  // A frame whose statements run on through later polls of the window (a long one) steps again
  // in each, so that what the player does meanwhile reaches its statements.
  void UpdateOncePerFrame();
  // H went down this frame.
  virtual bool IsHideKeyPressed() const;
  virtual bool IsAltDecidePressed() const;

  bool IsDecidePressed() const { return WentDown(InputDecide); }
  // The cancel bit or the Escape key went down this frame; Escape not while the keys are
  // suspended.
  bool IsCancelPressed() const;
  // Decide or down went down, or the wheel turned toward the player (not while the smartphone
  // chat is on screen, where the wheel scrolls the chat); with `held`, also a long press: the
  // left button held still advances the text every second frame from its 52nd.
  bool IsAdvancePressed(bool held = true) const;
  int32_t GetMouseX() const { return mouseX; }
  int32_t GetMouseY() const { return mouseY; }

  // What a screen does once it has consumed a press: input reads as empty (Home, which belongs
  // to the debug windows, aside) for `frames` updates, and this frame's bits are gone.
  void BlockInput(int32_t frames = 30);
  // Empties what came from the devices this frame (pad word, buttons, mouse buttons, keys,
  // flicks, wheel); the position, movement and previous-frame copies stay.
  void ClearDeviceInput();
  // ImGui's hold on the mouse and on the keyboard, as its frame just found it: held input reads
  // as nothing to the game (the pointer's position and Home stay), a press begun under the hold
  // never becomes a click, and a hold lasts until what was held down under it is let go. Steps
  // between frames (the script's) keep to the last holds.
  void TakeForImGui(bool mouse, bool keys);
  // This update's mouse buttons and keys before an input block emptied them: ImGui reads these,
  // so a screen that locks the game's input for a while (a choice shown or taken) never locks
  // the debug windows out with it.
  uint32_t UnblockedMouseButtons() const { return read_.active ? read_.mouseButtons : 0; }
  const char* UnblockedKeys() const { return read_.keys; }

  bool keysSuspended = false;
  // This frame's keys and the previous frame's: written by Update alone (ClearDeviceInput only
  // clears), which counts on that to skip them while everything is at rest.
  char keyState[256] = {};
  char prevKeyState[256] = {};
  float wheel = 0.0f;
  uint32_t mouseButtons = 0;
  int32_t blockFrames = 0;
  bool pressing = false;
  int32_t pressX = 0;
  int32_t pressY = 0;
  double lastPinchDistance = 0.0;
  bool pinching = false;
  uint32_t padBits = 0;
  uint32_t buttons = 0;
  uint32_t prevButtons = 0;
  int32_t repeatCount = 0;
  uint32_t decideMask = 16;
  uint32_t cancelMask = 32;
  uint32_t thirdMask = 64;
  uint32_t skipMask = 128;
  bool pendingLeftClick = false;
  bool pendingRightClick = false;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t heldX = 0;
  int32_t heldY = 0;
  int32_t mouseDeltaX = 0;
  int32_t mouseDeltaY = 0;
  bool flickRight = false;
  bool flickLeft = false;
  bool flickUp = false;
  bool flickDown = false;
  int32_t holdCount = 0;
  // This update is one of the long press's repeats. They go through lines and nothing else (no
  // decide bit): a hold stops where anything but a line waits for the player, and a press that
  // repeated clicks nothing when it is let go.
  bool holdRepeat = false;

  // Where a held left button and each touch point leave the click effect; the main object
  // points it at its SpawnClickEffect. Empty: no effect.
  std::function<void(int32_t x, int32_t y)> spawnClickEffect;

 private:
  // What the devices reported at one read.
  struct DeviceRead {
    // Nothing down, no stick off centre, no touch, the window active; and, with `wheel` 0 too,
    // what the kit calls idle.
    bool atRest = false;
    int32_t pointX = 0;
    int32_t pointY = 0;
    bool active = false;
    // The keys and the wheel are read only while the window is active.
    char keys[256] = {};
    uint32_t keyboardPadWord = 0;
    uint32_t padWord = 0;
    bool stickPresent = false;
    int32_t stickX = 0;
    int32_t stickY = 0;
    uint32_t mouseButtons = 0;
    int32_t wheel = 0;
    std::vector<std::pair<int32_t, int32_t>> touches;  // the points the kit gave
    int32_t touchCount = 0;
  };

  bool WentDown(uint32_t bit) const { return (buttons & bit) && !(prevButtons & bit); }
  void ReadDevices();
  // One update from the last read; takes its wheel notches.
  void Step();
  // Update when the kit has nothing to report and no press, pinch, block or pending click is
  // under way; true when it applied.
  bool UpdateIdle();
  uint32_t ReadPadWord(bool padAllowed, bool withKeyboard = true) const;
  // Takes from this step's input what ImGui holds.
  void ApplyImGuiHolds();
  // This frame's keys read as up, all but Home.
  void ClearKeysButHome();
  void ReadTouch(int32_t* x, int32_t* y);
  void TrackPress();
  void RepeatDirections();
  void SpawnClickEffectAt(int32_t x, int32_t y) const;
  // UpdateOncePerFrame's step.
  void StepForStatements();
  // Keeps what this step, a statements' step in a later poll of the frame, saw go down; the
  // mouse buttons of the step before.
  void NoteLaterPresses(uint32_t mouseButtonsBefore);

  // Both key arrays are clear, as the last update at rest found them, and no full update has
  // run since.
  bool keysAtRest_ = false;
  // The press held now has repeated.
  bool pressRepeated_ = false;
  // UpdateOncePerFrame has stepped the input since the last Update, in the kit's poll of that
  // number.
  bool steppedForStatements_ = false;
  uint32_t statementStepPoll_ = 0;
  // What the statements' steps of the frame's later polls saw go down, for the frame's update.
  struct Presses {
    uint32_t buttons = 0;
    uint32_t mouseButtons = 0;
    std::bitset<256> keys;
    bool Any() const { return buttons != 0 || mouseButtons != 0 || keys.any(); }
  };
  Presses laterPresses_;
  // What UpdateAfterStatements gave again, until SettleLaterPresses.
  Presses givenAgain_;
  // ImGui holds the mouse, the keys; and the buttons and keys that went down under its holds
  // and are still down.
  bool mouseHeldByImGui_ = false;
  bool keysHeldByImGui_ = false;
  uint32_t heldButtons_ = 0;
  bool heldKeys_[256] = {};
  DeviceRead read_;
};

// The pad counts only when the design settings offer it and the player switched it on.
bool IsPadInputAllowed();
