// Buttons, sliders and button sets given what screens, scripts and players can hand them at the
// edges: positions and contents beyond the int range, slider limits that are not numbers, zero
// and huge animation lengths, and closes that come between a button's update and its draw.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "base/task.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "io/plain_button.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/system/call_log.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"

namespace {

constexpr KitPixel kEmpty{0, 0, 0, 0};
constexpr KitPixel kRed{255, 0, 0, 255};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ButtonAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    WritePng(folder_ / "red.png", 10, 8, kRed);
    WritePng(folder_ / "track.png", 100, 10, kRed);
    WritePng(folder_ / "tall.png", 10, 100, kRed);
    g_spriteHost.cache = cache_.get();
    g_buttonHost.mouseCursor = &cursor_;
    g_buttonHost.input = &input_;
    KitTestReleaseAllInput();
    KitTestSetWindowActive(true);
    KitTestSetMousePoint(300, 300);
    input_.Update();
    target_ = MakeScreen(200, 100, true);
    SetDrawScreen(target_);
    SetDrawMode(kDrawNearest);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    ForgetBlendCache();
  }
  void TearDown() override {
    DeleteTasksOfKind(CSpriteButtonCtrl::kKind);
    g_buttonHost = ButtonHost();
    g_spriteHost = SpriteHost();
    FlushDeletedTasks();
    ShutdownTaskSystem();
    cache_.reset();
    InitGraph();
    KitTestReleaseAllInput();
  }

  void Frame() {
    input_.Update();
    UpdateAllTasks();
    SetDrawScreen(target_);
    ClearDrawScreen();
    DrawAllTasks();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool ScreenIsEmpty() const {
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (!(KitTestReadPixel(target_, x, y) == kEmpty)) return false;
      }
    }
    return true;
  }

  TempFolder folder_{"button_attack"};
  DataFolders data_{folder_.Path().string()};
  LogCapture log_;
  std::unique_ptr<CSpriteHandler> cache_ = std::make_unique<CSpriteHandler>();
  CMouseCursor cursor_;
  CInput input_;
  ButtonOwner owner_;
  int target_ = -1;
};

// Every kind of button and every decoration of a set, placed at `at` inside a set whose own
// offset is `setOffset`, then updated, hovered, scrolled and drawn.
TEST_F(ButtonAttackTest, PositionsBeyondTheIntRangeAddAndDrawSafely) {
  struct Case {
    const char* what;
    float at, setOffset;
  };
  const Case cases[] = {
      {"buttons far right and down", 3e9f, 0}, {"buttons far left and up", -3e9f, 0},
      {"buttons at no number", kNaN, 0},       {"set far right and down", 10, 3e9f},
      {"set far left and up", 10, -3e9f},      {"set at the float limit", 10, 3e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* set = new CSpriteButtonCtrl();
    set->scrollable = true;
    CButton* plain = set->AddSimpleButton(0, "red.png", c.at, c.at, true);
    plain->SetLabel(0, 0, 12, 0xFFFFFF, true, false, "label");
    CButton* cells = set->AddButton(1, "track.png", "red.png", c.at, c.at, true);
    cells->cellCount = 2;
    set->AddButtonVariant(2, "red.png", "red.png", "red.png", c.at, c.at, true);
    set->SetButtonMark(2, INT_MAX, INT_MIN, "red.png");
    set->SetButtonOverlay(2, "red.png", INT_MAX, INT_MAX);
    set->AddButtonImage(2, INT_MIN, INT_MAX, "red.png");
    set->AddVolumeButton2(3, c.at, c.at, true, "track.png", "red.png");
    set->SetButtonFill(3, "track.png");
    set->AddVVolumeButton(4, "tall.png", "red.png", "tall.png", c.at, c.at, true);
    set->SetSliderImages(5, true, "red.png", "red.png");
    set->SetSliderTrack(5, INT_MAX, INT_MIN, 100, 10);
    set->AddImage(INT_MAX, INT_MAX, "red.png");
    set->SetScrollBar(INT_MAX, INT_MAX, INT_MAX, 0, "tall.png", "red.png", "red.png");
    set->SetOffset(c.setOffset, c.setOffset);
    set->shiftX = set->shiftY = c.setOffset;
    EXPECT_GE(set->contentHeight, 0);
    for (int i = 0; i < 20; ++i) {
      KitTestSetMousePoint(i * 10, i * 5);
      KitTestSetMouseButtons(i % 3 == 0 ? kMouseLeft : 0);
      Frame();
    }
    set->Destroy();
    Frame();
  }
}

// A content height at either end of the int range scrolls to its limit without overflowing.
TEST_F(ButtonAttackTest, ContentHeightAtTheIntLimitsScrollsAndDraws) {
  for (int32_t height : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(height);
    auto* set = new CSpriteButtonCtrl();
    set->screenHeight = 480;
    set->scrollable = true;
    set->contentHeight = height;
    set->SetScrollBar(0, 0, 0, 0, "tall.png", "red.png", "red.png");
    Frames(20);
    // The knob taken and dragged past the bottom of its track, then the wheel turned on.
    KitTestSetMousePoint(5, 50);
    KitTestSetMouseButtons(kMouseLeft);
    Frame();
    KitTestSetMousePoint(5, 500);
    Frame();
    KitTestSetMouseButtons(0);
    Frame();
    KitTestTurnWheel(-1000);
    Frames(5);
    const float limit = static_cast<float>(int64_t{120} + height - 480);
    EXPECT_EQ(set->scrollY, height > 0 ? limit : 0.0f);
    EXPECT_TRUE(std::isfinite(set->scrollY));
    set->Destroy();
  }
}

// Slider limits that are not numbers, infinite or negative, and margins at the int limits: the
// value read back is always a number within 0 and the maximum, and nothing overflows.
TEST_F(ButtonAttackTest, SliderValuesStayNumbersWhateverTheLimits) {
  struct Case {
    const char* what;
    float maxValue;
    int32_t margin;
  };
  const Case cases[] = {
      {"maximum not a number", kNaN, 0},
      {"maximum infinite", kInf, 0},
      {"maximum minus infinity", -kInf, 0},
      {"maximum negative", -5, 0},
      {"maximum huge", 3e38f, 0},
      {"margin at the int maximum", 100, INT_MAX},
      {"margin at the int minimum", 100, INT_MIN},
  };
  auto* set = new CSpriteButtonCtrl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CButton* sliders[] = {set->AddVolumeButton2(0, 10, 10, true, "track.png", "red.png"),
                          set->AddVVolumeButton(1, "tall.png", "red.png", "tall.png", 10, 10, true),
                          nullptr};
    set->SetSliderImages(2, true, "red.png", "red.png");
    set->SetSliderTrack(2, 0, 0, 100, 10);
    sliders[2] = set->GetButton(2);
    for (CButton* slider : sliders) {
      slider->appearing = false;
      slider->SetMaxValue(c.maxValue);
      slider->SetKnobMargin(c.margin);
      for (int px : {INT_MIN, -5, 0, 40, 60, 5000, INT_MAX}) {
        slider->Drag(px, px);
        slider->StepValue(1.0f);
        const float value = slider->GetValue();
        EXPECT_TRUE(std::isfinite(value)) << px;
        EXPECT_GE(value, 0.0f) << px;
      }
      for (float v : {kNaN, kInf, -kInf, 3e38f}) {
        slider->SetValue(v);
        EXPECT_TRUE(std::isfinite(slider->GetValue())) << v;
      }
      slider->StepValue(kNaN);
      EXPECT_TRUE(std::isfinite(slider->GetValue()));
      slider->state = 1;
    }
    Frame();
  }
}

// Lengths of 0, below 0 or at the int maximum for the scroll animation, the bounce and the
// toggle-pair flip keep every position a number.
TEST_F(ButtonAttackTest, AnimationLengthsAtTheEdgesKeepPositionsNumbers) {
  auto* set = new CSpriteButtonCtrl();
  set->screenHeight = 50;
  set->scrollable = true;
  set->contentHeight = 500;
  bool flag = false;
  CButton* pair = set->AddSimpleButton(0, "red.png", 10, 10, true);
  pair->pairMode = true;
  pair->boundFlag = &flag;
  CButton* bouncing = set->AddSimpleButton(1, "red.png", 30, 10, true);
  for (int32_t length : {0, -3, INT_MAX}) {
    SCOPED_TRACE(length);
    set->scrollAnimLength = length;
    set->scrollAnimRemaining = 3;
    set->scrollAnimStart = 0;
    set->scrollAnimTarget = 200;
    bouncing->bounceLength = length;
    bouncing->bounceRemaining = 5;
    bouncing->bounceStartX = bouncing->bounceStartY = 40;
    pair->wipeLength = length;
    flag = !flag;
    Frames(4);
    EXPECT_TRUE(std::isfinite(set->scrollY));
    EXPECT_TRUE(std::isfinite(bouncing->bounceX));
    EXPECT_TRUE(std::isfinite(bouncing->bounceY));
  }
  // An animation without length jumps straight to its target.
  set->scrollAnimLength = 0;
  set->scrollAnimRemaining = 1;
  set->scrollAnimTarget = 300;
  Frame();
  EXPECT_EQ(set->scrollY, 300.0f);
}

// Buttons leave their set at once when it closes: a close that comes after their update in a
// frame (a screen behind them in the list, or one acting in its draw) must not show them again,
// nor let them read a set destroyed right after.
TEST_F(ButtonAttackTest, ClosedButtonsAreNotDrawnBeforeTheyGo) {
  for (bool destroyToo : {false, true}) {
    SCOPED_TRACE(destroyToo);
    auto* set = new CSpriteButtonCtrl();
    set->AddSimpleButton(0, "red.png", 10, 10, true)->appearing = false;
    set->fadingIn = false;
    Frame();
    ASSERT_EQ(KitTestReadPixel(target_, 12, 12), kRed);
    input_.Update();
    UpdateAllTasks();
    set->Close();
    if (destroyToo) set->Destroy();
    ClearDrawScreen();
    DrawAllTasks();
    EXPECT_TRUE(ScreenIsEmpty());
    Frame();
    if (!destroyToo) set->Destroy();
    EXPECT_EQ(g_taskCount, 0);
  }
}

// A button a screen had already put in the closing state still goes when its set closes: left
// behind, it would outlive the set it reads.
TEST_F(ButtonAttackTest, AButtonAlreadyClosingGoesWithItsSet) {
  auto* set = new CSpriteButtonCtrl();
  set->AddSimpleButton(0, "red.png", 10, 10, true)->state = 3;
  set->Close();
  Frames(CSpriteButtonCtrl::kFadeFrames + 3);
  EXPECT_EQ(g_taskCount, 0);
}

// A screen may hand one sound to a set as both its over and its click sound. When the pointer
// arrives on a button in the frame that decides it, that sound starts once: the second start of
// the frame is held back by the sound's cooldown, not let through to restart it.
TEST_F(ButtonAttackTest, OneSoundStartsOnceInAFrameThatHoversAndDecides) {
  folder_.Write("click.wav", MakeToneWav(480));
  KitTestSetManualMixer(true);
  auto shared = std::make_unique<CSystemSound>();
  ASSERT_TRUE(shared->LoadDirect((folder_.Path() / "click.wav").string()));
  auto* set = new CSpriteButtonCtrl();
  set->AddSimpleButton(0, "red.png", 10, 10, true)->appearing = false;
  set->externalOverSound = shared.get();
  set->externalClickSound = shared.get();
  Frames(20);
  // Pressed away from the button, let go over it.
  KitTestSetMouseButtons(kMouseLeft);
  Frame();
  KitTestResetCallLog();
  KitTestSetMousePoint(15, 14);
  KitTestSetMouseButtons(0);
  Frame();
  ASSERT_EQ(set->result, 0);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  set->Destroy();
  shared.reset();
  InitSoundMem();
  KitTestSetManualMixer(false);
}

// A set and its buttons left open for as long as a game can run: their frame counts stop at the
// int maximum instead of overflowing.
TEST_F(ButtonAttackTest, FrameCountsOfASetLeftOpenForeverStopAtTheirEnd) {
  auto* set = new CSpriteButtonCtrl();
  CButton* button = set->AddSimpleButton(0, "red.png", 10, 10, true);
  set->frameCounter = INT_MAX - 1;
  button->stateTime = button->appearTime = button->panelTimer = INT_MAX - 1;
  Frames(3);
  EXPECT_EQ(set->frameCounter, INT_MAX);
  EXPECT_EQ(button->stateTime, INT_MAX);
  EXPECT_EQ(button->appearTime, INT_MAX);
}

// The scroll bar's sums with margins, offsets and a pointer at the int limits.
TEST_F(ButtonAttackTest, ScrollBarSumsAtTheIntLimitsStayDefined) {
  struct Case {
    const char* what;
    int32_t x, y, margin;
    float offset;
    int32_t mx, my;
  };
  const Case cases[] = {
      {"margin at the int maximum", 0, 0, INT_MAX, 0, 5, 5},
      {"margin at the int minimum", 0, 0, INT_MIN, 0, 5, 5},
      {"bar at the int maximum", INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX},
      {"bar at the int minimum", INT_MIN, INT_MIN, 0, 0, INT_MIN, INT_MIN},
      {"set beyond the int range", 0, 0, 0, 3e9f, INT_MAX, INT_MAX},
      {"set beyond the int range the other way", 0, 0, 0, -3e9f, INT_MIN, INT_MIN},
  };
  auto* set = new CSpriteButtonCtrl();
  set->contentHeight = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set->SetScrollBar(c.x, c.y, c.x, c.margin, "tall.png", "red.png", "red.png");
    set->SetOffset(c.offset, c.offset);
    for (bool held : {false, true}) {
      set->scrollKnobDrag = held;
      const int32_t value = set->ScrollBarValue(c.mx, c.my);
      EXPECT_GE(value, -1);
      EXPECT_LE(value, 5000 + 120 - set->screenHeight);
    }
    set->scrollKnobDrag = false;
    set->Draw();
  }
}

// Label and hit-box sums with arguments at the int limits: a label of any size on a button of
// any inset is laid out and hit-tested without overflowing.
TEST_F(ButtonAttackTest, LabelAndHitBoxSumsAtTheIntLimitsStayDefined) {
  owner_.offsetX = owner_.offsetY = 0;
  for (int32_t extreme : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(extreme);
    CButton button(10, 10, &owner_);
    button.SetImage("red.png");
    // Wider than its 10-dot image, so the label shrinks and moves down by a quarter of its size.
    button.SetLabel(extreme, extreme, extreme, 0xFFFFFF, true, false, "a label wider than that");
    button.SetLabel(0, 0, extreme, 0xFFFFFF, true, true, "three\\nlines\\nhere");
    button.hitInset = extreme;
    for (bool centred : {false, true}) {
      button.centered = centred;
      button.HitTest(15, 14);
      button.HitTest(extreme, extreme);
    }
  }
}

// A plain button placed by its widget at the edge of the int range, with a glow or a wait the
// owner left out of range: no sum overflows and a wait below 0 does not stop the button for good.
TEST_F(ButtonAttackTest, PlainButtonFieldsOutOfRangeNeitherOverflowNorStick) {
  CPlainButton button;
  button.image.CreateScreen(10, 10);
  button.Setup(INT_MAX - 5, INT_MIN + 5, CPlainButton::kFadingImage, "", "", "edge");
  button.offsetX = 100;
  button.offsetY = -100;
  button.held = true;
  button.glow = INT_MAX;
  for (int effect : {0, 1, 2, 3, 4}) {
    button.effect = effect;
    button.Update(INT_MAX, INT_MIN);
    button.Draw(INT_MAX, INT_MIN);
  }
  button.Setup(10, 10, CPlainButton::kGlow, "", "", "waiting");
  button.waitFrames = -1;
  KitTestSetMousePoint(15, 15);
  input_.Update();
  EXPECT_FALSE(button.Update(0, 0));
  EXPECT_TRUE(button.hovered);
}

}  // namespace
