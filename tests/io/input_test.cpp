// CInput: logical bits from every device, and the gestures read over frames (click or flick,
// long press, direction repeat, the input lock, window reactivation, pinch to wheel).
#include "io/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"

namespace {

constexpr uint32_t kLogicalBits = InputDown | InputLeft | InputRight | InputUp | InputDecide |
                                  InputCancel | InputThird | InputAltDecide | InputSkip;

// What the devices show during one update, built as Frame().Keys({...}).Mouse(...) and so on.
// Keys, buttons and touches not listed are up.
struct Frame {
  std::vector<int> keys;
  int mouse = 0;
  int x = 0, y = 0;  // pointer; (0, 0) leaves it where it was
  std::vector<KitTestTouch> touches;
  bool active = true;

  Frame Keys(std::vector<int> k) const {
    return With([&](Frame& f) { f.keys = k; });
  }
  Frame Mouse(int buttons) const {
    return With([&](Frame& f) { f.mouse = buttons; });
  }
  Frame At(int px, int py) const {
    return With([&](Frame& f) { f.x = px, f.y = py; });
  }
  Frame Touches(std::vector<KitTestTouch> t) const {
    return With([&](Frame& f) { f.touches = t; });
  }
  Frame Inactive() const {
    return With([](Frame& f) { f.active = false; });
  }

 private:
  template <typename F>
  Frame With(F change) const {
    Frame f = *this;
    change(f);
    return f;
  }
};

void Inject(const Frame& f) {
  KitTestReleaseAllInput();
  for (int key : f.keys) KitTestKeyDown(key);
  KitTestSetMouseButtons(f.mouse);
  if (f.x != 0 || f.y != 0) KitTestSetMousePoint(f.x, f.y);
  KitTestSetTouchPoints(f.touches);
  KitTestSetWindowActive(f.active);
}

void Step(CInput& input, const Frame& f) {
  Inject(f);
  input.Update();
}

// Updates with the same frame `count` times; returns the (1-based) updates in which `bit`
// went down.
std::vector<int> FramesPressed(CInput& input, const Frame& f, int count, uint32_t bit) {
  std::vector<int> pressed;
  for (int i = 1; i <= count; ++i) {
    Step(input, f);
    if ((input.buttons & bit) && !(input.prevButtons & bit)) pressed.push_back(i);
  }
  return pressed;
}

using InputTest = InputFixture;

TEST_F(InputTest, DevicesGiveTheLogicalBitsOfOneFrame) {
  AllowPad();
  enum : int { kNoPad = 1, kSuspended = 2, kSwapped = 4 };
  struct Case {
    const char* name;
    Frame frame;
    uint32_t pad;
    int stickX, stickY;
    int flags;
    uint32_t want;
  };
  const Frame none;
  const Case cases[] = {
      {"Z decides", none.Keys({kKeyZ}), 0, 0, 0, 0, InputDecide},
      {"Space decides", none.Keys({kKeySpace}), 0, 0, 0, 0, InputDecide},
      {"Return decides", none.Keys({kKeyReturn}), 0, 0, 0, 0, InputDecide},
      {"X cancels", none.Keys({kKeyX}), 0, 0, 0, 0, InputCancel},
      {"Escape cancels and is pad button 9", none.Keys({kKeyEscape}), 0, 0, 0, 0,
       InputCancel | InputAltDecide},
      {"P is the alternate decide", none.Keys({kKeyP}), 0, 0, 0, 0, InputAltDecide},
      {"right Ctrl skips", none.Keys({kKeyRightControl}), 0, 0, 0, 0, InputSkip},
      {"left Shift skips", none.Keys({kKeyLeftShift}), 0, 0, 0, 0, InputSkip},
      {"cursor down", none.Keys({kKeyDown}), 0, 0, 0, 0, InputDown},
      {"right button cancels", none.Mouse(kMouseRight), 0, 0, 0, 0, InputCancel},
      {"middle button skips", none.Mouse(kMouseMiddle), 0, 0, 0, 0, InputSkip},
      {"pad button 1 decides", none, kPadButton1, 0, 0, 0, InputDecide},
      {"pad button 4 skips by its mask", none, kPadButton4, 0, 0, 0, InputSkip},
      {"pad button 9", none, kPadButton9, 0, 0, 0, InputAltDecide},
      {"stick left past 100", none, 0, -150, 0, 0, InputLeft},
      {"stick right past 100", none, 0, 101, 0, 0, InputRight},
      {"stick down past 100", none, 0, 0, 101, 0, InputDown},
      {"stick up past 100", none, 0, 0, -101, 0, InputUp},
      {"stick at 100 is still", none, 0, -100, 100, 0, 0},
      {"stick ignored without the pad option", none, 0, -150, 0, kNoPad, 0},
      {"pad ignored without the pad option", none, kPadButton1, 0, 0, kNoPad, 0},
      {"suspended keys give nothing", none.Keys({kKeyEscape, kKeyZ}), 0, 0, 0, kSuspended, 0},
      {"suspended keys leave the mouse", none.Mouse(kMouseRight), 0, 0, 0, kSuspended, InputCancel},
      {"suspended keys leave the stick", none, 0, -150, 0, kSuspended, InputLeft},
      {"swapped masks: Z cancels", none.Keys({kKeyZ}), 0, 0, 0, kSwapped, InputCancel},
      {"swapped masks: X decides", none.Keys({kKeyX}), 0, 0, 0, kSwapped, InputDecide},
      {"swapped masks: Escape decides and cancels", none.Keys({kKeyEscape}), 0, 0, 0, kSwapped,
       InputDecide | InputCancel | InputAltDecide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_globalConfig->enablePad = !(c.flags & kNoPad);
    KitTestSetPad(c.pad, c.stickX, c.stickY);
    CInput input;
    input.keysSuspended = c.flags & kSuspended;
    if (c.flags & kSwapped) {
      input.decideMask = 32;
      input.cancelMask = 16;
    }
    Step(input, c.frame);
    EXPECT_EQ(input.buttons & kLogicalBits, c.want);
    EXPECT_EQ(input.buttons & InputDecide, input.padBits & InputDecide);
  }
}

TEST_F(InputTest, ReleaseOfALeftDragIsAClickAFlickOrNothing) {
  struct Case {
    int dx, dy;  // where the pointer was last seen while held, from the press
    bool decide;
    bool right, left, down, up;
  };
  const Case cases[] = {
      {100, 0, true, false, false, false, false},    {-127, 127, true, false, false, false, false},
      {200, 0, false, false, false, false, false},   {300, 0, false, true, false, false, false},
      {-300, 100, false, false, true, false, false}, {0, 300, false, false, false, true, false},
      {50, -300, false, false, false, false, true},  {300, 200, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << c.dx << ", " << c.dy);
    CInput input;
    Step(input, Frame().Mouse(kMouseLeft).At(400, 400));
    Step(input, Frame().Mouse(kMouseLeft).At(400 + c.dx, 400 + c.dy));
    // Where the button comes up does not matter: the last held position counts.
    Step(input, Frame().At(5, 5));
    EXPECT_EQ((input.buttons & InputDecide) != 0, c.decide);
    EXPECT_EQ(input.flickRight, c.right);
    EXPECT_EQ(input.flickLeft, c.left);
    EXPECT_EQ(input.flickDown, c.down);
    EXPECT_EQ(input.flickUp, c.up);
    if (c.right || c.left || c.down || c.up) {
      EXPECT_EQ(input.buttons, 0u);
      EXPECT_EQ(input.mouseButtons, 0u);
      Step(input, Frame());
      EXPECT_FALSE(input.flickRight || input.flickLeft || input.flickDown || input.flickUp);
    }
  }
}

// A long press goes through lines: it advances every second frame from the 52nd it held still,
// but it is no click, neither while held nor when it is let go; a shorter press still clicks.
TEST_F(InputTest, HoldingStillAdvancesEverySecondFrameFromThe52ndHoldAndClicksNothing) {
  CInput input;
  const Frame held = Frame().Mouse(kMouseLeft).At(300, 200);
  std::vector<int> advanced;
  // Update 1 is the press; update n has held still n - 1 times.
  for (int update = 1; update <= 59; ++update) {
    Step(input, held);
    if (input.IsAdvancePressed()) advanced.push_back(update);
    EXPECT_FALSE(input.IsAdvancePressed(false)) << update;
    EXPECT_EQ(input.buttons & InputDecide, 0u) << update;
  }
  EXPECT_EQ(advanced, (std::vector<int>{53, 55, 57, 59}));
  EXPECT_EQ(input.holdCount, 58);
  Step(input, Frame());
  EXPECT_EQ(input.buttons & InputDecide, 0u) << "letting a long press go";
  EXPECT_FALSE(input.IsAdvancePressed());

  CInput shorter;
  FramesPressed(shorter, held, 51, InputDecide);
  Step(shorter, Frame());
  EXPECT_NE(shorter.buttons & InputDecide, 0u) << "letting go before the first repeat";

  CInput moved;
  FramesPressed(moved, held, 40, InputDecide);
  for (int update = 1; update <= 40; ++update) {
    Step(moved, held.At(300 + 128, 200));
    EXPECT_FALSE(moved.IsAdvancePressed()) << update;
  }
  EXPECT_EQ(moved.holdCount, 0);
}

TEST_F(InputTest, HeldDirectionRepeatsEverySecondFrameAfter50) {
  CInput input;
  EXPECT_EQ(FramesPressed(input, Frame().Keys({kKeyDown}), 57, InputDown),
            (std::vector<int>{1, 53, 55, 57}));

  // A held decide next to the direction stops the repeat.
  CInput withDecide;
  EXPECT_EQ(FramesPressed(withDecide, Frame().Keys({kKeyDown, kKeyZ}), 60, InputDown),
            std::vector<int>{1});
}

TEST_F(InputTest, LockSwallowsUpdatesButNotPendingClicks) {
  const Frame decide = Frame().Keys({kKeyZ});
  struct Case {
    const char* name;
    void (*start)(CInput&);
    int emptyUpdates;
  };
  const Case cases[] = {
      {"a screen blocks for 30", [](CInput& in) { in.BlockInput(30); }, 30},
      {"a screen blocks for 15", [](CInput& in) { in.BlockInput(15); }, 15},
      {"window becomes active again", [](CInput& in) { Step(in, Frame().Inactive()); }, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInput input;
    Step(input, decide);
    c.start(input);
    EXPECT_EQ(input.buttons, 0u);
    for (int i = 1; i <= c.emptyUpdates; ++i) {
      Step(input, decide);
      ASSERT_EQ(input.buttons, 0u) << "update " << i;
      ASSERT_EQ(input.keyState[kKeyZ], 0) << "update " << i;
    }
    Step(input, decide);
    EXPECT_EQ(input.buttons, static_cast<uint32_t>(InputDecide));
  }

  CInput input;
  input.BlockInput(30);
  input.pendingLeftClick = true;
  Step(input, Frame());
  EXPECT_EQ(input.buttons, static_cast<uint32_t>(InputDecide));
  EXPECT_EQ(input.mouseButtons, static_cast<uint32_t>(InputMouseLeft));
  EXPECT_FALSE(input.pendingLeftClick);

  // Not while the window is in the background.
  input.pendingRightClick = true;
  Step(input, Frame().Inactive());
  EXPECT_EQ(input.buttons, 0u);
  EXPECT_FALSE(input.pendingRightClick);
}

// Most updates find the devices at rest (the script executor polls after every statement); they
// must leave what any update leaves.
TEST_F(InputTest, UpdatesAtRestMoveThePreviousFrameOnAndCountTheRepeat) {
  CInput input;
  Step(input, Frame().Keys({kKeyZ}).At(100, 50));
  Step(input, Frame().At(120, 40));
  EXPECT_EQ(input.buttons, 0u);
  EXPECT_EQ(input.prevButtons, static_cast<uint32_t>(InputDecide));
  EXPECT_EQ(input.keyState[kKeyZ], 0);
  EXPECT_EQ(input.prevKeyState[kKeyZ], 1);
  EXPECT_EQ(input.mouseDeltaX, -20);
  EXPECT_EQ(input.mouseDeltaY, 10);
  EXPECT_EQ(input.repeatCount, 0);
  Step(input, Frame());
  EXPECT_EQ(input.prevKeyState[kKeyZ], 0);
  EXPECT_EQ(input.mouseX, 120);
  EXPECT_EQ(input.mouseDeltaX, 0);
  EXPECT_EQ(input.repeatCount, 1);
  Step(input, Frame());
  EXPECT_EQ(input.repeatCount, 2);

  // A key pressed and released between two polls still counts, once.
  KitInputKeyEvent(kKeyZ, true);
  KitInputKeyEvent(kKeyZ, false);
  input.Update();
  EXPECT_TRUE(input.IsDecidePressed());
  KitInputStartPoll();
  input.Update();
  EXPECT_EQ(input.buttons, 0u);
  EXPECT_EQ(input.prevKeyState[kKeyZ], 1);
  // Rest again after a press: the previous frame's key goes as before.
  KitInputStartPoll();
  input.Update();
  EXPECT_EQ(input.prevKeyState[kKeyZ], 0);
  EXPECT_EQ(input.keyState[kKeyZ], 0);
}

TEST_F(InputTest, PinchTurnsTheWheelAndSwallowsEverythingElse) {
  CInput input;
  // Point 0 moves the pointer; the distance / 50 changes the wheel from the second frame on.
  const struct {
    std::vector<KitTestTouch> touches;
    float wheel;
  } pinch[] = {
      {{{1, 100, 100}, {2, 200, 100}}, 0.0f},
      {{{1, 100, 100}, {2, 300, 100}}, 2.0f},
      {{{1, 150, 100}, {2, 300, 100}}, -1.0f},
      {{{1, 150, 100}, {2, 150, 130}}, -2.4f},
  };
  for (const auto& f : pinch) {
    Step(input, Frame().Keys({kKeyZ}).Touches(f.touches));
    EXPECT_TRUE(input.pinching);
    EXPECT_FLOAT_EQ(input.wheel, f.wheel);
    EXPECT_EQ(input.buttons, 0u);
    EXPECT_EQ(input.mouseX, f.touches[0].x);
    EXPECT_EQ(input.mouseY, f.touches[0].y);
  }
  // The update that ends the pinch and the 29 after it read as nothing.
  for (int i = 0; i < 30; ++i) {
    Step(input, Frame().Keys({kKeyZ}));
    ASSERT_EQ(input.buttons, 0u) << "update " << i;
  }
  EXPECT_FALSE(input.pinching);
  Step(input, Frame().Keys({kKeyZ}));
  EXPECT_EQ(input.buttons, static_cast<uint32_t>(InputDecide));
}

TEST_F(InputTest, OneTouchIsTheLeftButtonAtThePoint) {
  CInput input;
  Step(input, Frame().At(10, 10));
  Step(input, Frame().Touches({{7, 40, 60}}));
  EXPECT_EQ(input.mouseButtons, static_cast<uint32_t>(InputMouseLeft));
  EXPECT_EQ(input.mouseX, 40);
  EXPECT_EQ(input.mouseY, 60);
  // A press starts with no movement; then movement is the old position minus the new.
  EXPECT_EQ(input.mouseDeltaX, 0);
  Step(input, Frame().Touches({{7, 45, 70}}));
  EXPECT_EQ(input.mouseDeltaX, -5);
  EXPECT_EQ(input.mouseDeltaY, -10);
  Step(input, Frame().At(10, 10));
  EXPECT_TRUE(input.buttons & InputDecide);  // a tap is a click
}

TEST_F(InputTest, PointerAtZeroZeroIsUnknownAndKeepsThePosition) {
  CInput input;
  Step(input, Frame().At(30, 40));
  KitTestSetMousePoint(0, 0);
  input.Update();
  EXPECT_EQ(input.mouseX, 30);
  EXPECT_EQ(input.mouseY, 40);
  EXPECT_EQ(input.mouseDeltaX, 0);
}

TEST_F(InputTest, ClickEffectFollowsTheHeldButtonAndEveryTouch) {
  CInput input;
  std::vector<std::pair<int, int>> spawned;
  input.spawnClickEffect = [&](int x, int y) { spawned.emplace_back(x, y); };
  Step(input, Frame().Mouse(kMouseLeft).At(5, 6));
  Step(input, Frame().Mouse(kMouseLeft).At(7, 8));
  Step(input, Frame().At(9, 9));
  Step(input, Frame().Touches({{1, 20, 30}, {2, 40, 50}}));
  EXPECT_EQ(spawned, (std::vector<std::pair<int, int>>{{5, 6}, {7, 8}, {20, 30}, {40, 50}}));
}

TEST_F(InputTest, PressTestsCompareWithThePreviousFrame) {
  CInput input;
  Step(input, Frame().Keys({kKeyEscape, kKeyH}));
  EXPECT_TRUE(input.IsCancelPressed());
  EXPECT_TRUE(input.IsHideKeyPressed());
  EXPECT_TRUE(input.IsAltDecidePressed());
  Step(input, Frame().Keys({kKeyEscape, kKeyH}));
  EXPECT_FALSE(input.IsCancelPressed());
  EXPECT_FALSE(input.IsHideKeyPressed());

  // Suspended keys cancel by no path, not even Escape's own key test; the mouse still does.
  CInput suspended;
  suspended.keysSuspended = true;
  Step(suspended, Frame().Keys({kKeyEscape}));
  EXPECT_EQ(suspended.buttons, 0u);
  EXPECT_EQ(suspended.keyState[kKeyEscape], 1);
  EXPECT_FALSE(suspended.IsCancelPressed());
  Step(suspended, Frame().Mouse(kMouseRight));
  EXPECT_TRUE(suspended.IsCancelPressed());
}

TEST_F(InputTest, AdvanceIsDecideDownOrTheWheelTowardThePlayerOutsideTheChat) {
  CInput input;
  Step(input, Frame().Keys({kKeyDown}));
  EXPECT_TRUE(input.IsAdvancePressed());
  Step(input, Frame().Keys({kKeyDown}));
  EXPECT_FALSE(input.IsAdvancePressed());
  KitTestTurnWheel(1);
  Step(input, Frame());
  EXPECT_FALSE(input.IsAdvancePressed());
  KitTestTurnWheel(-1);
  Step(input, Frame());
  EXPECT_FLOAT_EQ(input.wheel, -1.0f);
  EXPECT_TRUE(input.IsAdvancePressed());

  CGameData gameData;
  g_gameData = &gameData;
  gameData.gameSaveRecord->smartPhoneChatMode = 1;
  EXPECT_FALSE(input.IsAdvancePressed());
  g_gameData = nullptr;
}

// Everything an update leaves that a reader of the input can see.
std::vector<double> Observable(const CInput& input) {
  std::vector<double> seen = {
      static_cast<double>(input.buttons),     static_cast<double>(input.prevButtons),
      static_cast<double>(input.padBits),     static_cast<double>(input.mouseButtons),
      input.wheel,                            static_cast<double>(input.mouseX),
      static_cast<double>(input.mouseY),      static_cast<double>(input.mouseDeltaX),
      static_cast<double>(input.mouseDeltaY), static_cast<double>(input.pressing),
      static_cast<double>(input.holdCount),   static_cast<double>(input.repeatCount),
      static_cast<double>(input.blockFrames), static_cast<double>(input.pinching),
      input.lastPinchDistance,                static_cast<double>(input.flickLeft),
      static_cast<double>(input.flickRight),  static_cast<double>(input.flickUp),
      static_cast<double>(input.flickDown)};
  for (int i = 0; i < 256; ++i) {
    seen.push_back(input.keyState[i]);
    seen.push_back(input.prevKeyState[i]);
  }
  return seen;
}

// The script executor's step after each statement: one per frame, between two updates.
TEST_F(InputTest, OneStepForTheStatementsOfAFrame) {
  CInput input;
  Inject(Frame().Keys({kKeyZ}));
  for (int statement = 0; statement < 3; ++statement) {
    input.UpdateOncePerFrame();
    EXPECT_TRUE(input.IsDecidePressed()) << statement;
  }
  const std::vector<double> shared = Observable(input);
  input.UpdateOncePerFrame();
  EXPECT_EQ(Observable(input), shared);
  // The frame's own update steps again; the next frame's statements step once more.
  input.Update();
  EXPECT_FALSE(input.IsDecidePressed());
  Inject(Frame());
  input.UpdateOncePerFrame();
  EXPECT_EQ(input.buttons, 0u);

  // A press let go before the frame read it counts for every statement of the frame, once.
  input.Update();
  KitInputStartPoll();
  KitInputKeyEvent(kKeyZ, true);
  KitInputKeyEvent(kKeyZ, false);
  input.UpdateOncePerFrame();
  input.UpdateOncePerFrame();
  EXPECT_TRUE(input.IsDecidePressed());
  input.Update();
  EXPECT_FALSE(input.IsDecidePressed());
  KitInputStartPoll();
  input.Update();
  EXPECT_EQ(input.buttons, 0u);

  // The input block counts frames, however many statements run in one.
  input.BlockInput(2);
  Inject(Frame().Keys({kKeyZ}));
  for (int statement = 0; statement < 5; ++statement) input.UpdateOncePerFrame();
  EXPECT_EQ(input.blockFrames, 1);
  EXPECT_EQ(input.buttons, 0u);
  input.Update();
  EXPECT_EQ(input.blockFrames, 0);
  input.UpdateOncePerFrame();
  EXPECT_EQ(input.buttons, static_cast<uint32_t>(InputDecide));
}

TEST_F(InputTest, MasksComeFromTheUserOptions) {
  AllowPad();
  g_globalConfig->padButtonMap = {32, 16, 256, 512};
  CInput input;
  EXPECT_EQ(input.decideMask, 32u);
  EXPECT_EQ(input.cancelMask, 16u);
  EXPECT_EQ(input.thirdMask, 256u);
  EXPECT_EQ(input.skipMask, 512u);
}

}  // namespace
