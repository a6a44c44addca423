// The title screen the script host shows for the sample game, on the files the sample-asset
// generator writes, drawn onto a screen of the game's 1280 x 720 size.
#include "adv/title_stand_in.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "../../tools/title_assets.h"
#include "../../tools/title_controls.h"
#include "../../tools/title_sounds.h"
#include "adv/adv_script.h"
#include "app/main_fixture.h"
#include "debug/debug_system.h"
#include "display/particle/particle_effect.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "display/transition/transition.h"
#include "io/button_set.h"
#include "io/sound_channels.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

namespace ta = title_assets;

struct Colour {
  int r, g, b;
};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kCream{255, 243, 196};
constexpr Colour kWood{233, 216, 166};
constexpr Colour kPlateRim{0x2A, 0x9D, 0x8F};

class TitleStandInTest : public MainFixture {
 protected:
  void SetUp() override {
    // The game's own size, so the controls sit where the design puts them.
    width_ = 1280;
    height_ = 720;
    MainFixture::SetUp();
    stage_ = MakeScreen(1280, 720, false);
  }
  void TearDown() override {
    delete host_;
    host_ = nullptr;
    MainFixture::TearDown();
  }

  // Writes the generated files into the game's data folder and starts the host.
  // Unless `effects` is set, the appearing wipe and the rain are taken away at once, so pictures
  // can be checked dot by dot.
  CTitleStandIn* Start(bool withFiles = true, bool effects = false) {
    if (withFiles) {
      std::string error;
      EXPECT_TRUE(ta::WriteTitleAssets(game_.Path() / "data", error)) << error;
      EXPECT_TRUE(title_sounds::WriteTitleSounds(game_.Path() / "data", error)) << error;
    }
    host_ = new CAdvScript();
    host_->quitRequested = &main_->quitRequested;
    host_->LoadSystemAndScript("");
    if (!effects) {
      DeleteTasksOfKind(kTransitionKind);
      DeleteTasksOfKind(kParticleKind);
    }
    return host_->titleScreen;
  }
  void DrawAt(int32_t tick) {
    host_->titleScreen->tick = tick;
    SetDrawScreen(stage_);
    ClearDrawScreen();
    DrawAllTasks();
  }
  // Frames of the main object, as the run loop makes them; the picture is on the main screen.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  void Press(int key) {
    KitTestKeyDown(key);
    main_->Frame(true);
    KitTestKeyUp(key);
    main_->Frame(true);
  }
  ::testing::AssertionResult Is(int x, int y, Colour c) { return IsOn(stage_, x, y, c); }
  ::testing::AssertionResult IsOn(int graph, int x, int y, Colour c) {
    const KitPixel p = KitTestReadPixel(graph, x, y);
    if (std::abs(p.r - c.r) <= 2 && std::abs(p.g - c.g) <= 2 && std::abs(p.b - c.b) <= 2) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is (" << int(p.r) << ", "
                                         << int(p.g) << ", " << int(p.b) << ")";
  }
  // What the log said, in the main object's LOG window.
  bool Logged(const std::string& text) const {
    return g_debugSystem->logText.find(text) != std::string::npos;
  }
  int SpritesCached() const {
    int count = 0;
    for (int slot = 0; slot < kSpriteCacheSlots; ++slot)
      count += main_->spriteHandler.Get(slot) != nullptr;
    return count;
  }

  TempFolder game_{"title_stand_in", true};
  DataFolders folders_{"data"};
  int stage_ = -1;
  CAdvScript* host_ = nullptr;
};

// Where a pinwheel's hub lands at a key frame of the motion: its stick leans by `angle`
// (thousandths of a radian) with its foot moved by `footX` (thousandths of a dot), and the wheel
// sits kWheelHeight up the stick, turned with it.
struct Point {
  int x, y;
};
Point Hub(float pinwheelX, int32_t angle, int32_t footX) {
  const double a = angle / 1000.0;
  return {
      static_cast<int>(std::lround(pinwheelX + footX / 1000.0 - ta::kWheelHeight * std::sin(a))),
      static_cast<int>(std::lround(TitleLayout::kPinwheelY - ta::kWheelHeight * std::cos(a)))};
}

TEST_F(TitleStandInTest, WithoutTheFilesShowsNothingAndSaysWhy) {
  EXPECT_EQ(Start(false), nullptr);
  EXPECT_EQ(g_taskTop, nullptr);
  EXPECT_TRUE(Logged("Info : No title screen"));
}

TEST_F(TitleStandInTest, DrawsTheLogoThePinwheelsAndTheCounter) {
  const size_t logged = g_debugSystem->logText.size();
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(g_debugSystem->logText.find("Error", logged), std::string::npos)
      << g_debugSystem->logText.substr(logged);
  DrawAt(0);
  EXPECT_TRUE(
      Is(TitleLayout::kLogoX + ta::kLogoStemX, TitleLayout::kLogoY + ta::kLogoStemY, kWhite));
  // Six digits of 48 dots with 2 between them and a gap of 14 after the third from the right,
  // centred on the counter's place: "000000", whose zeros have a top bar and no middle bar.
  const int numberLeft = TitleLayout::kCounterX - (6 * 50 - 2 + 14) / 2;
  const int digitTop = TitleLayout::kCounterY - ta::kDigitHeight / 2;
  for (int x : {numberLeft + 24, numberLeft + 312 - 24}) {
    EXPECT_TRUE(Is(x, digitTop + 12, kWhite));
    EXPECT_FALSE(Is(x, digitTop + 40, kWhite));
  }
  // Tick 0 is the first key frame (turned by -kSwayAngle, the foot moved by -kSwayX) for the left
  // pinwheel; the right one runs half a loop behind, at the middle key frame (turned and moved
  // the other way).
  const Point left = Hub(TitleLayout::kLeftPinwheelX, -ta::kSwayAngle, -ta::kSwayX);
  const Point right = Hub(TitleLayout::kRightPinwheelX, ta::kSwayAngle, ta::kSwayX);
  EXPECT_TRUE(Is(left.x, left.y, kCream));
  EXPECT_TRUE(Is(right.x, right.y, kCream));
  // Half-way up the left stick: its rod.
  const Point rod = {(left.x + static_cast<int>(TitleLayout::kLeftPinwheelX) - 14) / 2,
                     (left.y + static_cast<int>(TitleLayout::kPinwheelY)) / 2};
  EXPECT_TRUE(Is(rod.x, rod.y, kWood));
}

TEST_F(TitleStandInTest, TheWheelRidesTheSwayingStick) {
  ASSERT_NE(Start(), nullptr);
  const Point first = Hub(TitleLayout::kLeftPinwheelX, -ta::kSwayAngle, -ta::kSwayX);
  const Point middle = Hub(TitleLayout::kLeftPinwheelX, ta::kSwayAngle, ta::kSwayX);
  ASSERT_GT(first.x - middle.x, 2 * ta::kHubRadius);
  // Tick 50 is frame 25 at 30 frames per second; tick 150 loops back to it, tick 200 to frame 0.
  for (int32_t tick : {0, 50, 150, 200}) {
    DrawAt(tick);
    const bool atFirst = tick % 100 == 0;
    EXPECT_EQ(Is(first.x, first.y, kCream), atFirst) << tick;
    EXPECT_EQ(Is(middle.x, middle.y, kCream), !atFirst) << tick;
  }
}

TEST_F(TitleStandInTest, CountsUpEveryFewSeconds) {
  CTitleStandIn* title = Start();
  ASSERT_NE(title, nullptr);
  // 150 frames bring the first count (to 2718); the display closes in on it within 110 draws.
  SetDrawScreen(stage_);
  for (int frame = 0; frame < CTitleStandIn::kCountInterval + 110; ++frame) {
    UpdateAllTasks();
    DrawAllTasks();
  }
  const int numberRight = TitleLayout::kCounterX + (6 * 50 - 2 + 14) / 2;
  const int middle = TitleLayout::kCounterY;
  // "002718": the 8 at the right has its middle bar, the 0 at the left has none.
  EXPECT_TRUE(Is(numberRight - 24, middle, kWhite));
  EXPECT_FALSE(Is(numberRight - 312 + 24, middle, kWhite));
}

TEST_F(TitleStandInTest, TheLineTypesOutWithItsRubyEdgeAndPause) {
  CTitleStandIn* title = Start();
  ASSERT_NE(title, nullptr);
  // Dots of the white glyphs and of their edge in the line's band (below the counter, above the
  // buttons, between the pinwheels).
  auto count = [&](int32_t time) {
    title->lineTime = time;
    DrawAt(0);
    int white = 0, edge = 0;
    for (int y = static_cast<int>(TitleLayout::kLineY) - 22; y < TitleLayout::kLineY + 45; ++y) {
      for (int x = 300; x < 980; ++x) {
        const KitPixel p = KitTestReadPixel(stage_, x, y);
        white += p.r > 240 && p.g > 240 && p.b > 240;
        edge += std::abs(p.r - 190) < 12 && std::abs(p.g - 92) < 12 && std::abs(p.b - 60) < 12;
      }
    }
    return std::pair(white, edge);
  };
  // The ruby over the first word is due one character wait (3) in, and the word with it. After
  // the comma (due at 18) come four waits and the pause of 20 waits: the next character is due
  // at 90.
  EXPECT_EQ(count(2).first, 0);
  const auto first = count(3);
  EXPECT_GT(first.first, 0);
  EXPECT_GT(first.second, 0);
  const int beforePause = count(30).first;
  EXPECT_GT(beforePause, first.first);
  EXPECT_EQ(count(89).first, beforePause);
  EXPECT_GT(count(90).first, beforePause);
  EXPECT_GT(count(1000).first, count(90).first);
}

TEST_F(TitleStandInTest, PlaysItsThemeInALoop) {
  KitTestResetCallLog();
  ASSERT_NE(Start(), nullptr);
  // The theme loops from the end of its introduction, on the music channel.
  EXPECT_EQ(KitTestCallCount(KitCall::SetLoopSamplePosSoundMem), 1);
  EXPECT_EQ(KitTestLastArgs(KitCall::SetLoopSamplePosSoundMem).at(0),
            CTitleStandIn::kThemeLoopStart);
  EXPECT_EQ(KitTestLastArgs(KitCall::PlaySoundMem).at(1), DX_PLAYTYPE_LOOP);
  const CBGMObject& music = main_->bgm.objects[main_->bgm.current];
  EXPECT_EQ(CheckSoundMem(music.handle), 1);
}

TEST_F(TitleStandInTest, ItsButtonsFadeInAndLiftWithATickUnderThePointer) {
  CTitleStandIn* title = Start();
  ASSERT_NE(title, nullptr);
  CSpriteButtonCtrl* set = title->buttons;
  ASSERT_NE(set, nullptr);
  // The Start plate's rim runs along its top three rows.
  const int x = static_cast<int>(TitleLayout::kStartX) + title_controls::kButtonWidth / 2;
  const int top = static_cast<int>(TitleLayout::kButtonsY);
  KitTestSetMousePoint(10, 10);
  Frames(1);
  EXPECT_FALSE(IsOn(screen_, x, top, kPlateRim)) << "half faded in";
  Frames(40);
  EXPECT_TRUE(IsOn(screen_, x, top, kPlateRim));
  EXPECT_FALSE(IsOn(screen_, x, top - 3, kPlateRim));
  // The label, white, in the middle of the plate.
  int white = 0;
  for (int y = top; y < top + title_controls::kButtonHeight; ++y) {
    for (int dx = -60; dx < 60; ++dx) white += IsOn(screen_, x + dx, y, kWhite);
  }
  EXPECT_GT(white, 30);

  KitTestResetCallLog();
  KitTestSetMousePoint(x, top + 30);
  Frames(4);
  EXPECT_EQ(set->current, CTitleStandIn::kStartSlot);
  EXPECT_TRUE(IsOn(screen_, x, top - 3, kPlateRim)) << "lifted by three dots";
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  EXPECT_EQ(KitTestLastArgs(KitCall::PlaySoundMem).at(0), set->overSound.handle);
  KitTestSetMousePoint(10, 10);
  Frames(4);
  EXPECT_FALSE(IsOn(screen_, x, top - 3, kPlateRim)) << "back in place";
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
}

TEST_F(TitleStandInTest, KeysWalkTheControlsStartStaysAndQuitEndsTheGameAfterTheFade) {
  CTitleStandIn* title = Start();
  ASSERT_NE(title, nullptr);
  CSpriteButtonCtrl* set = title->buttons;
  ASSERT_NE(set, nullptr);
  KitTestSetMousePoint(10, 10);
  Frames(20);
  Press(kKeyDown);
  EXPECT_EQ(set->current, CTitleStandIn::kStartSlot);
  KitTestResetCallLog();
  Press(kKeyReturn);
  Frames(40);
  EXPECT_EQ(KitTestLastArgs(KitCall::PlaySoundMem).at(0), set->clickSound.handle);
  EXPECT_EQ(title->buttons, set) << "Start leaves the set open";
  EXPECT_EQ(main_->quitRequested, 0);

  Press(kKeyDown);
  EXPECT_EQ(set->current, CTitleStandIn::kQuitSlot);
  Press(kKeyReturn);
  main_->Frame(true);
  EXPECT_EQ(title->buttons, nullptr);
  EXPECT_EQ(main_->quitRequested, 0);
  EXPECT_EQ(CountTasksOfKind(kTransitionKind), 1) << "the screen fades out";
  // The fade began in the frame that read the decision, and its task stepped in that frame too:
  // 13 frames on it is at frame 15 of 30, where the logo's white is half faded to the black.
  Frames(13);
  const KitPixel stem = KitTestReadPixel(screen_, TitleLayout::kLogoX + ta::kLogoStemX,
                                         TitleLayout::kLogoY + ta::kLogoStemY);
  EXPECT_NEAR(stem.r, 127, 1);
  Frames(CTitleStandIn::kQuitFrames - 15);
  EXPECT_EQ(main_->quitRequested, 0);
  Frames(1);
  EXPECT_EQ(main_->quitRequested, 1);
  EXPECT_EQ(CountTasksOfKind(CSpriteButtonCtrl::kKind), 0) << "the set has faded and gone";
  EXPECT_EQ(KitTestReadPixel(screen_, 640, 360), (KitPixel{0, 0, 0, 255}));
}

TEST_F(TitleStandInTest, AppearsThroughTheRuleWipeWithRainFalling) {
  // What the screen showed before the title: plain grey.
  const KitPixel grey{90, 90, 90, 255};
  SetDrawScreen(screen_);
  SetDrawBlendMode(kBlendNone, 255);
  DrawBox(0, 0, 1280, 720, GetColor(90, 90, 90), 1);
  ASSERT_NE(Start(true, true), nullptr);
  EXPECT_EQ(CountTasksOfKind(kTransitionKind), 1);
  EXPECT_GT(CountTasksOfKind(kParticleKind), CTitleStandIn::kRainBurst) << "the first shower";
  // Half-way, the border has passed the dark top-left of the rule but not its light bottom-right.
  ASSERT_LT(ta::RuleLevel(20, 20), 40);
  ASSERT_GT(ta::RuleLevel(1270, 715), 230);
  Frames(CTitleStandIn::kAppearFrames / 2);
  EXPECT_NE(KitTestReadPixel(screen_, 20, 20), grey);
  EXPECT_EQ(KitTestReadPixel(screen_, 1270, 715), grey);
  Frames(CTitleStandIn::kAppearFrames / 2);
  EXPECT_EQ(CountTasksOfKind(kTransitionKind), 0);
  EXPECT_NE(KitTestReadPixel(screen_, 1270, 715), grey);
  // The rain goes on falling.
  Frames(100);
  EXPECT_GT(CountTasksOfKind(kParticleKind), 50);
}

TEST_F(TitleStandInTest, DraggingTheSliderSetsTheMusicVolumeAsItMoves) {
  CTitleStandIn* title = Start();
  ASSERT_NE(title, nullptr);
  const CBGMObject& music = main_->bgm.objects[main_->bgm.current];
  const int left = static_cast<int>(TitleLayout::kVolumeX);
  const int y = static_cast<int>(TitleLayout::kVolumeY) + title_controls::kRailHeight / 2;
  ASSERT_EQ(g_globalConfig->bgmVolume, 70);
  KitTestSetMousePoint(left + 280, y);  // the knob at 70 of 100 along the 400-dot rail
  Frames(20);
  KitTestSetMouseButtons(kMouseLeft);
  struct Step {
    int x;
    int volume;
  };
  float heard = music.volumeCache;
  EXPECT_GT(heard, 0.0f);
  for (const Step step : {Step{left + 100, 25}, Step{left + 2, 0}}) {
    KitTestSetMousePoint(step.x, y);
    Frames(2);
    EXPECT_EQ(g_globalConfig->bgmVolume, step.volume) << step.x;
    EXPECT_LT(music.volumeCache, heard) << "the music follows at once";
    heard = music.volumeCache;
  }
  EXPECT_EQ(heard, 0.0f);
  KitTestSetMouseButtons(0);
  Frames(1);
  KitTestSetMousePoint(left + 390, y);
  Frames(3);
  EXPECT_EQ(g_globalConfig->bgmVolume, 0) << "a released slider does not follow the pointer";
}

TEST_F(TitleStandInTest, GoesWithTheHostOrBeforeIt) {
  for (bool tasksFirst : {false, true}) {
    ASSERT_NE(Start(), nullptr) << tasksFirst;
    // The pinwheel, the plate (shared by both buttons), the rail, the lit rail, the knob and the
    // note.
    EXPECT_EQ(SpritesCached(), 7);
    if (tasksFirst) {
      // The main object's run ends the task list before it deletes the host.
      ShutdownTaskSystem();
      EXPECT_EQ(host_->titleScreen, nullptr);
      StartTaskSystem();
    }
    delete host_;
    host_ = nullptr;
    EXPECT_EQ(g_taskTop, nullptr) << tasksFirst;
    EXPECT_EQ(SpritesCached(), 0) << tasksFirst;
  }
}

}  // namespace
