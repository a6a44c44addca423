// Buttons and sliders driven the way their set drives them: injected mouse input read through
// CInput, hit tests that set the state, then the task's Update and Draw, checked in pixels.
#include "io/button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/archive/archive_lz.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/fntf_writer.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Fully transparent black, the value LeftEdge takes to mean that nothing was drawn there.
constexpr KitPixel kEmpty{0, 0, 0, 0};
constexpr KitPixel kRed{255, 0, 0, 255};
constexpr KitPixel kBlue{0, 0, 255, 255};
constexpr KitPixel kGreen{0, 255, 0, 255};

// The cache, cursor and input that buttons reach through g_spriteHost and g_buttonHost are members
// here, and SetUp points those globals at them. Buttons are made with new and deleted by the test
// itself, except where a test lets Update end one.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    SetBackBufferSize(640, 480);
    // Each picture is one flat colour of a known size, so a single pixel shows which picture is on
    // top and an edge shows where it stands.
    WritePng(folder_ / "red.png", 10, 8, kRed);
    WritePng(folder_ / "blue.png", 10, 8, kBlue);
    WritePng(folder_ / "green.png", 10, 8, kGreen);
    WritePng(folder_ / "cells.png", 20, 8, kRed);
    WritePng(folder_ / "track.png", 100, 10, kBlue);
    WritePng(folder_ / "tall.png", 10, 100, kBlue);
    WritePng(folder_ / "narrow.png", 20, 10, kBlue);
    // The off-screen target has an alpha channel, which lets a test tell an untouched pixel from a
    // black one.
    target_ = MakeScreen(200, 100, true);
    SetDrawScreen(target_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    ForgetBlendCache();
    g_spriteHost.cache = cache_.get();
    g_buttonHost.mouseCursor = &cursor_;
    g_buttonHost.input = &input_;
    KitTestReleaseAllInput();
    KitTestSetWindowActive(true);
  }
  // The hosts are cleared first, so no global points at a member that is about to go. Deleted
  // tasks are flushed and the task system shut down while cache_ still exists; the cache then goes
  // before InitGraph resets the graphics.
  void TearDown() override {
    g_buttonHost = ButtonHost();
    g_spriteHost = SpriteHost();
    FlushDeletedTasks();
    ShutdownTaskSystem();
    cache_.reset();
    InitGraph();
    KitTestReleaseAllInput();
  }

  // Clearing appearing skips the entrance, so the button stands in full at its place from its
  // first frame. The calling test owns the returned pointer.
  CButton* Make(const std::string& image, float x, float y) {
    auto* button = new CButton(x, y, &owner_);
    button->appearing = false;
    button->SetImage(image);
    return button;
  }
  // The mouse moved to (px, py) and read for one frame.
  void MoveMouse(int px, int py) {
    // The injected point reaches GetMouseX and GetMouseY through input_.Update(); without that
    // call a hit test would still use the old position.
    KitTestSetMousePoint(px, py);
    input_.Update();
  }
  // One frame of the set: the hit test sets the state, then the button updates and draws.
  void Frame(CButton& button) {
    // The state has to be set before Update, which moves the hover effects along by it.
    button.state = button.HitTest(input_.GetMouseX(), input_.GetMouseY()) ? 1 : 0;
    button.Update();
    SetDrawScreen(target_);
    ClearDrawScreen();
    button.Draw();
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(target_, x, y); }
  // The first drawn column of row y.
  int LeftEdge(int y) const {
    // The bound 200 is the width of target_. A row with nothing in it gives -1, which tells "gone"
    // apart from "standing at x 0".
    for (int x = 0; x < 200; ++x) {
      if (!(At(x, y) == kEmpty)) return x;
    }
    return -1;
  }

  // Members are built in the order they are declared, and data_ takes its path from folder_, so
  // folder_ has to stay above it.
  TempFolder folder_{"button"};
  DataFolders data_{folder_.Path().string()};
  LogCapture log_;
  // Held by pointer so that TearDown can destroy the cache at a chosen moment, before the
  // fixture's own members go.
  std::unique_ptr<CSpriteHandler> cache_ = std::make_unique<CSpriteHandler>();
  ButtonOwner owner_;
  CMouseCursor cursor_;
  CInput input_;
  int target_ = -1;
};

// Kind 1 fades in over 15 frames without moving. Kind 2 takes 30 frames and also slides in from
// 128 dots to the left. Its steps shrink from 30 to 1 and add up to 30 * 31 / 2 = 465, so after 29
// frames s = 464, slideX is about -0.28 and the button still counts as appearing.
TEST_F(ButtonTest, AppearKindsArriveOnTheirFrame) {
  struct Case {
    int kind, frames;
    float alpha, slideX;
    bool appearing;
  };
  // Kind 2 eases in: after one frame s = 30, so slideX = 30 * 128 / 465 - 128.
  const Case cases[] = {{1, 1, 1 / 15.0f, 0.0f, true},
                        {1, 14, 14 / 15.0f, 0.0f, true},
                        {1, 15, 1.0f, 0.0f, false},
                        {2, 1, 1 / 30.0f, 30 * 128 / 465.0f - 128, true},
                        {2, 29, 29 / 30.0f, 464 * 128 / 465.0f - 128, true},
                        {2, 30, 1.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " frame " << c.frames);
    // Made without Make, which would switch off the entrance measured here.
    auto* button = new CButton(0, 0, &owner_);
    button->appearKind = c.kind;
    for (int i = 0; i < c.frames; ++i) button->Update();
    EXPECT_FLOAT_EQ(button->alpha, c.alpha);
    EXPECT_FLOAT_EQ(button->slideX, c.slideX);
    // EXPECT_FLOAT_EQ admits a few units in the last place; once the entrance is over the offset
    // has to be exactly 0.
    if (!c.appearing) {
      EXPECT_EQ(button->slideX, 0.0f);
    }
    EXPECT_EQ(button->appearing, c.appearing);
    delete button;
  }
}

// The lift grows by 1 dot a frame, stops at 3 and goes back the same way. Both lists trail the
// mouse by one frame: the first hovered frame still shows 0, and the first frame after the mouse
// has left still shows 3.
TEST_F(ButtonTest, HoverLiftsAButtonWithoutOverImageAndItSinksBack) {
  CButton* button = Make("red.png", 20, 20);
  MoveMouse(25, 24);
  std::vector<int> lifted;
  for (int i = 0; i < 5; ++i) {
    Frame(*button);
    // Row 22 stays inside the picture even if it is raised by 3 dots, when its eight rows would be
    // 17 to 24.
    lifted.push_back(20 - LeftEdge(22));
  }
  EXPECT_EQ(lifted, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_EQ(cursor_.requestedKind, CMouseCursor::kHand);
  MoveMouse(100, 90);
  std::vector<int> sinking;
  for (int i = 0; i < 4; ++i) {
    Frame(*button);
    sinking.push_back(20 - LeftEdge(22));
  }
  EXPECT_EQ(sinking, (std::vector<int>{3, 2, 1, 0}));
  delete button;
}

TEST_F(ButtonTest, OverImageShowsAtOnceAndFadesOverTwentyFrames) {
  CButton* button = Make("blue.png", 20, 20);
  button->SetImages("", "red.png", "", "");
  MoveMouse(25, 24);
  Frame(*button);
  EXPECT_EQ(At(25, 24), kRed);
  EXPECT_EQ(LeftEdge(24), 20);  // an over image replaces the lift
  MoveMouse(100, 90);
  // One above the largest channel value, so the first comparison holds for whatever red the first
  // fading frame has.
  int previousRed = 256;
  for (int frame = 1; frame <= 20; ++frame) {
    SCOPED_TRACE(frame);
    Frame(*button);
    const KitPixel dot = At(25, 24);
    // Red has to fall strictly on every frame, so the fade may neither pause nor reach pure blue
    // before frame 20.
    EXPECT_LT(dot.r, previousRed);
    previousRed = dot.r;
    if (frame < 19) {
      EXPECT_GT(dot.r, 0);
    }
  }
  EXPECT_EQ(At(25, 24), kBlue);
  delete button;
}

// Two buttons at one place share a flag, and the one whose boundValue equals the flag is shown and
// can be hit. Pressing the shown one flips the flag, which starts a 15-frame turn from one picture
// to the other.
TEST_F(ButtonTest, ToggledPairFlipsWithinFifteenFramesAndOnlyTheShownOneIsHit) {
  bool flag = true;
  CButton* on = Make("red.png", 20, 20);
  CButton* off = Make("green.png", 20, 20);
  for (auto [button, value] : {std::pair{on, true}, std::pair{off, false}}) {
    button->pairMode = true;
    button->boundFlag = &flag;
    button->boundValue = value;
    // With lastBound equal to the flag, the first frame sees no change and starts no flip.
    button->lastBound = flag;
  }
  // Unlike Frame, this runs no hit test, so the states stay as the test sets them. Both buttons
  // update before either one draws.
  auto frame = [&] {
    on->Update();
    off->Update();
    SetDrawScreen(target_);
    ClearDrawScreen();
    on->Draw();
    off->Draw();
  };
  frame();
  EXPECT_EQ(At(20, 24), kRed);
  EXPECT_TRUE(on->HitTest(25, 24));
  EXPECT_FALSE(off->HitTest(25, 24));

  on->Press();
  EXPECT_FALSE(flag);
  // The press is over; frame() does not reset the state, so it is done by hand.
  on->state = 0;
  for (int i = 1; i <= 14; ++i) frame();
  // Mid-flip on the last frame: the new button is squeezed, its edges not yet drawn.
  EXPECT_EQ(At(29, 24), kEmpty);
  // The squeezed picture is centred on its place: x 25 in the middle is already green while x 29,
  // the last column, is still empty.
  EXPECT_EQ(At(25, 24), kGreen);
  frame();
  for (int x = 20; x < 30; ++x) EXPECT_EQ(At(x, 24), kGreen) << x;
  EXPECT_FALSE(on->HitTest(25, 24));
  EXPECT_TRUE(off->HitTest(25, 24));
  delete on;
  delete off;
}

// At (20, 30) the 10 by 8 picture has its borders at x 20 and 30 and y 30 and 38, and a point on a
// border misses. A hitInset of 2 moves the left border to 22, so 23 hits. Centred on (50, 50), the
// borders are 45, 55, 46 and 54. A cellCount of 2 cuts the 20-dot picture to a box 10 wide, so x
// 35 misses.
TEST_F(ButtonTest, HitsCountOnlyStrictlyInsideTheBox) {
  struct Case {
    const char* what;
    const char* image;
    float x, y;
    bool centered;
    int hitInset, cellCount, px, py;
    bool hit;
  };
  const Case cases[] = {
      {"left edge", "red.png", 20, 30, false, 0, 0, 20, 34, false},
      {"just inside left", "red.png", 20, 30, false, 0, 0, 21, 34, true},
      {"just inside right", "red.png", 20, 30, false, 0, 0, 29, 34, true},
      {"right edge", "red.png", 20, 30, false, 0, 0, 30, 34, false},
      {"top edge", "red.png", 20, 30, false, 0, 0, 25, 30, false},
      {"bottom edge", "red.png", 20, 30, false, 0, 0, 25, 38, false},
      {"inset edge", "red.png", 20, 30, false, 2, 0, 22, 34, false},
      {"inside inset", "red.png", 20, 30, false, 2, 0, 23, 34, true},
      {"centred left edge", "red.png", 50, 50, true, 0, 0, 45, 50, false},
      {"centred inside", "red.png", 50, 50, true, 0, 0, 54, 53, true},
      {"centred bottom edge", "red.png", 50, 50, true, 0, 0, 50, 54, false},
      {"second cell is outside", "cells.png", 20, 30, false, 0, 2, 35, 34, false},
      {"first cell", "cells.png", 20, 30, false, 0, 2, 29, 34, true},
  };
  // The offset is added and the scroll subtracted, so these two cancel and the cases keep plain
  // coordinates. Ignoring either would shift the box by 3 and fail a case: x 21 with the offset
  // alone, x 29 with the scroll alone.
  owner_.offsetX = 3;
  owner_.scrollX = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CButton* button = Make(c.image, c.x, c.y);
    button->centered = c.centered;
    button->hitInset = c.hitInset;
    button->cellCount = c.cellCount;
    MoveMouse(c.px, c.py);
    EXPECT_EQ(button->HitTest(input_.GetMouseX(), input_.GetMouseY()), c.hit);
    EXPECT_EQ(button->hovered, c.hit);
    delete button;
  }
}

// The mouse is inside the picture, yet the state stays 0 for both values of dimWhenInactive. That
// flag decides only the drawing: alpha 127, which is 255 / 2 rounded down, or the full 255.
TEST_F(ButtonTest, NotClickableIsDrawnAtHalfAlphaAndNeverHit) {
  for (bool dim : {true, false}) {
    SCOPED_TRACE(dim);
    CButton* button = Make("red.png", 20, 20);
    button->clickable = false;
    button->dimWhenInactive = dim;
    MoveMouse(25, 24);
    Frame(*button);
    EXPECT_EQ(button->state, 0);
    EXPECT_EQ(At(25, 24), Over(kRed, kEmpty, dim ? 127 : 255));
    delete button;
  }
}

// The button reaches to x 30 but the clip ends at 25, and that right edge is exclusive: 24 hits
// and 25 does not.
TEST_F(ButtonTest, TheSetsClipAndLockStopHits) {
  CButton* button = Make("red.png", 20, 20);
  owner_.clip = true;
  owner_.clipLeft = 0;
  owner_.clipTop = 0;
  owner_.clipRight = 25;
  owner_.clipBottom = 100;
  EXPECT_TRUE(button->HitTest(24, 24));
  EXPECT_FALSE(button->HitTest(25, 24));
  // A fixed button ignores the set's clip, so x 26 hits although it lies beyond clipRight.
  button->fixed = true;
  EXPECT_TRUE(button->HitTest(26, 24));
  // The lock outranks both: the button is still fixed and (24, 24) is inside the clip, yet it
  // misses.
  owner_.locked = true;
  EXPECT_FALSE(button->HitTest(24, 24));
  delete button;
}

TEST_F(ButtonTest, BounceEasesBackToItsPlace) {
  CButton* button = Make("red.png", 20, 20);
  // Over 3 frames the steps are 3, 2, 1 of 6: a start of 30 leaves 15, 5, then 0.
  button->bounceLength = 3;
  button->bounceRemaining = 3;
  button->bounceStartX = 30;
  // The mouse is kept off the button so that no hover lift is mixed into the left edges.
  MoveMouse(150, 90);
  std::vector<int> lefts;
  for (int i = 0; i < 4; ++i) {
    Frame(*button);
    lefts.push_back(LeftEdge(22));
  }
  EXPECT_EQ(lefts, (std::vector<int>{35, 25, 20, 20}));
  // A bounce without a length has nothing to ease over and stays put.
  button->bounceLength = 0;
  button->bounceRemaining = 5;
  Frame(*button);
  EXPECT_EQ(LeftEdge(22), 20);
  delete button;
}

TEST_F(ButtonTest, CaptionPanelSlidesInWhileHoveredAndOutAfter) {
  const int32_t screenWidth = 120;
  // The host keeps a pointer to this local, so it has to live through every Frame call below.
  // TearDown clears the host afterwards.
  g_buttonHost.screenWidth = &screenWidth;
  CButton* button = Make("blue.png", 20, 20);
  // Acquire gives a cache handle and Get turns it into the sprite. The reference is given back by
  // ReleasePanel at the end of the test.
  button->panelSprite = cache_->Get(cache_->Acquire(true, false, true, "red.png"));
  button->panelY = 60;
  MoveMouse(25, 24);
  std::vector<int> in;
  for (int i = 0; i < 17; ++i) {
    Frame(*button);
    in.push_back(LeftEdge(62));
  }
  // Decelerating in over 15 frames from the screen's width, then standing at its place.
  EXPECT_EQ(in,
            (std::vector<int>{120, 105, 91, 78, 66, 55, 45, 36, 28, 21, 15, 10, 6, 3, 1, 0, 0}));
  // Going out runs the same steps in reverse, 1 up to 15, which again add up to 120. The frame
  // after the panel has reached 120 no longer draws it, so LeftEdge returns -1.
  MoveMouse(150, 90);
  std::vector<int> out;
  for (int i = 0; i < 17; ++i) {
    Frame(*button);
    out.push_back(LeftEdge(62));
  }
  EXPECT_EQ(out,
            (std::vector<int>{0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 105, 120, -1}));
  button->ReleasePanel();
  EXPECT_EQ(button->panelSprite, nullptr);
  delete button;
}

TEST_F(ButtonTest, DeleteMeEndsTheButtonInItsNextUpdate) {
  CButton* button = Make("red.png", 20, 20);
  EXPECT_EQ(CountTasksOfKind(CButton::kKind), 1);
  button->deleteMe = true;
  button->state = 3;
  // Update ends the button itself, so the pointer must not be used or deleted after this call.
  button->Update();
  EXPECT_EQ(CountTasksOfKind(CButton::kKind), 0);
  // The cache is new for each test and red.png is the first image acquired, so it sits in slot 0.
  // No reference left means the button gave its image back.
  EXPECT_EQ(cache_->References(0), 0);
}

// Adds a font file to the fixture, so that label widths come from known glyphs and not from a font
// installed on the machine.
class ButtonLabelTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    // The decoder has to be in place before a label loads the font file.
    SetFontDataDecoder(ArchiveLzDecode);
    const std::vector<uint8_t> bytes = WriteTestFont(StandardTestFont());
    fontPath_ = folder_.Write("test.fntf", std::string(bytes.begin(), bytes.end()));
  }
  // The cached fonts and font handles go first, then the base takes down the graphics and the
  // temporary folder's users.
  void TearDown() override {
    ClearFontCache();
    InitFontToHandle();
    ButtonTest::TearDown();
  }
  std::string fontPath_;
};

TEST_F(ButtonLabelTest, LabelWiderThanTheImageShrinks) {
  // The test font's glyphs advance 10 dots, so "ABCDEF" is 60 wide over a 20-dot image.
  struct Case {
    const char* what;
    const char* image;
    bool centred;
    const char* text;
    int size, labelX, labelY;
  };
  const Case cases[] = {
      {"fits", "track.png", false, "AB", 30, 4, 6},
      {"too wide: smaller and 30 / 4 lower", "narrow.png", false, "ABCDEF", 30, 4, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CButton* button = Make(c.image, 0, 0);
    button->label.fontFile = fontPath_;
    // In the second case 60 dots do not fit on 20, so size 30 becomes 25 and labelY becomes 6 + 30
    // / 4 = 6 + 7 = 13, in whole numbers. labelX stays 4 in both cases.
    button->SetLabel(4, 6, c.size, 0xFFFFFF, false, c.centred, c.text);
    EXPECT_EQ(button->labelX, c.labelX);
    EXPECT_EQ(button->labelY, c.labelY);
    EXPECT_EQ(button->label.fontName, "源暎ラテミン");
    // labelY tells the cases apart: it is still 6 only where the text fitted and the size was
    // kept.
    EXPECT_EQ(button->label.size, c.labelY == 6 ? 30 : 25);
    delete button;
  }
  CButton* button = Make("track.png", 0, 0);
  button->label.fontFile = fontPath_;
  // The text holds a backslash and an n as two characters, and the label counts them as a line
  // break. Centred, the given 4 and 6 are replaced: half the track's 100 by 10 is (50, 5), and two
  // lines of 20 put labelY at 5 - 20 - 2 = -17.
  button->SetLabel(4, 6, 20, 0xFFFFFF, false, true, "AB\\nC");
  EXPECT_EQ(button->labelX, 50 - button->label.GetWidth() / 2);
  EXPECT_EQ(button->labelY, 5 - 2 * 20 / 2 - 2);
  delete button;
}

// A drag maps the mouse to the share of the track between its margins and clamps it at both ends.
// For the horizontal slider x 65 gives (65 - 25) / 80 = 50 of 100, and x 300 gives 100. The
// vertical one counts upwards from y 110, so y 90 gives 20 / 80 = 25.
TEST_F(ButtonTest, SlidersDraggedByTheMouseTakeTheValueUnderIt) {
  owner_.offsetX = 5;
  owner_.scrollY = 10;
  // A track of 100 at x 10 + 5 with margins of 10: 80 dots from x 25 to 105.
  auto* horizontal = new CVolumeButton2(10, 20, &owner_);
  horizontal->SetImage("track.png");
  horizontal->SetKnobMargin(10);
  // A knob on a 200-dot track of its own: margins of 20 leave 160 dots from x 25.
  auto* knob = new CVolumeButton3(0, 0, &owner_);
  knob->SetImage("red.png");
  knob->trackWidth = 200;
  knob->SetKnobMargin(20);
  // A column of 100 at y 30 - 10 with margins of 10: the top 80 dots from y 30 down to 110.
  auto* vertical = new CVVolumeButton(40, 30, &owner_);
  vertical->SetImage("tall.png");
  vertical->SetKnobMargin(10);
  struct Case {
    CButton* slider;
    int px, py;
    float value, snapped;
  };
  const Case cases[] = {
      {horizontal, 65, 0, 50, 50},      {horizontal, 26, 0, 1.25f, 0},  {horizontal, 5, 1, 0, 0},
      {horizontal, 103, 0, 97.5f, 100}, {horizontal, 300, 0, 100, 100}, {knob, 65, 0, 25, 25},
      {knob, 185, 0, 100, 100},         {vertical, 0, 30, 100, 100},    {vertical, 0, 70, 50, 50},
      {vertical, 0, 90, 25, 25},        {vertical, 0, 200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
    MoveMouse(c.px, c.py);
    c.slider->Drag(input_.GetMouseX(), input_.GetMouseY());
    // GetValue snaps close to the ends while the value field keeps the exact result: x 26 stores
    // 1.25 but reads as 0, and x 103 stores 97.5 but reads as 100.
    EXPECT_FLOAT_EQ(c.slider->GetValue(), c.snapped);
    EXPECT_FLOAT_EQ(c.slider->GetMaxValue(), 100);
    // The raw value is read through the concrete slider types, so the base pointer is matched
    // against the three sliders first.
    const float raw = c.slider == vertical     ? vertical->value
                      : horizontal == c.slider ? horizontal->value
                                               : knob->value;
    EXPECT_FLOAT_EQ(raw, c.value);
  }
  // The knob sits on its track at the value; its text shows the value.
  knob->Update();
  // The knob's last drag left it at 100, so it stands a full trackWidth of 200 from its start at
  // 0.
  EXPECT_EQ(knob->x, 200.0f);
  EXPECT_EQ(knob->valueText.text, "100");
  horizontal->SetValue(40);
  // 40 - 50 would be -10; the step stops at 0 instead.
  horizontal->StepValue(-50);
  EXPECT_EQ(horizontal->value, 0.0f);
  delete horizontal;
  delete knob;
  delete vertical;
}

TEST_F(ButtonTest, HorizontalSliderFillsToTheValue) {
  auto* slider = new CVolumeButton2(10, 20, &owner_);
  slider->appearing = false;
  slider->SetImage("track.png");
  slider->fillImage = cache_->Get(cache_->Acquire(true, false, true, "red.png"));
  slider->SetValue(5);  // 5 of 100 over a 100-dot track: 5 dots; the fill image is 10 wide
  slider->Update();
  ClearDrawScreen();
  slider->Draw();
  EXPECT_EQ(At(14, 22), kRed);
  // The track starts at x 10, so five filled dots end at x 14. The fill picture is 10 wide and
  // would reach x 19 if it were not cut.
  EXPECT_EQ(At(15, 22), kBlue);
  delete slider;
}

// Each case leaves nothing to divide by: the margins use up the track, as with 20 - 2 * 10 = 0,
// the track is missing, or the maximum is 0. A drag then has to keep the old value, and Update and
// Draw have to cope with the same state.
TEST_F(ButtonTest, EmptyRangesLeaveTheValueAlone) {
  struct Case {
    const char* what;
    int kind;  // 2, 3 or the vertical slider (4)
    const char* image;
    int margin, track;
    float maxValue;
  };
  const Case cases[] = {
      {"no image, margin 1", 2, "", 1, 0, 100},
      {"margins fill the track", 2, "narrow.png", 10, 0, 100},
      {"maximum 0", 2, "track.png", 0, 0, 0},
      {"knob track as wide as its margins", 3, "red.png", 10, 20, 100},
      {"knob with maximum 0", 3, "red.png", 0, 200, 0},
      {"vertical with no image", 4, "", 1, 0, 100},
      {"vertical maximum 0", 4, "tall.png", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cast to the base class lets the vertical slider share one conditional expression with
    // the other two kinds.
    CButton* slider = c.kind == 4   ? static_cast<CButton*>(new CVVolumeButton(10, 10, &owner_))
                      : c.kind == 3 ? new CVolumeButton3(10, 10, &owner_)
                                    : new CVolumeButton2(10, 10, &owner_);
    slider->SetImage(c.image);
    slider->SetKnobMargin(c.margin);
    slider->trackWidth = c.track;
    slider->SetMaxValue(c.maxValue);
    // The maximum is set first because the start value is half of it: 50 of 100, or 0 where the
    // maximum is 0.
    slider->SetValue(c.maxValue / 2);
    const float before = slider->GetValue();
    slider->Drag(60, 60);
    slider->Update();
    slider->Draw();
    // An exact comparison also catches a division by zero, since NaN is unequal to everything.
    EXPECT_EQ(slider->GetValue(), before);
    delete slider;
  }
}

}  // namespace
