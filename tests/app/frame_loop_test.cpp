#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "adv/adv_script.h"
#include "app/main_object.h"
#include "base/task.h"
#include "debug/debug_system.h"
#include "display/blend_mode.h"
#include "io/imgui_backend.h"
#include "io/imgui_screen_hold.h"
#include "kit/draw.h"
#include "kit/frame_governor.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "main_fixture.h"
#include "settings/save/game_data.h"
#include "support/script_fixture.h"

namespace {

// Pixels of a graph equal to `p` in [x1, x2) x [y1, y2).
int CountPixels(int graph, int x1, int y1, int x2, int y2, KitPixel p) {
  int count = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) count += KitTestReadPixel(graph, x, y) == p;
  return count;
}

// A thread that counts its frames in the variable A: one step of A a frame.
constexpr char kCountingScript[] = "A = A + 1\nEND\nA = A + 1\nEND\nA = A + 1\nEND\n";

double ScriptVariable(const char* name) {
  return g_gameData->scriptSaveData.script.Variable.LookUp(name).value;
}

class CountingTask : public Task {
 public:
  explicit CountingTask(int* updates) : updates(updates) {}
  void Update() override { ++*updates; }
  void Draw() override {}
  int* updates;
};

class FrameLoop : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    // A running host, so the skip rules and the threads can be driven.
    main_->script = new CAdvScript();
    RegisterCoreKeywords();
  }
  void StartScript(const char* text) {
    main_->script->scriptText = JoinScripts({{"a.txt", text}});
    // The resume pass: the same labels without the start-up progress screen.
    PreprocessScript(*main_->script, 1);
    main_->script->CreateThread(0);
  }
  int Presented() { return KitTestPresentedFrames(); }
  // Runs frames and returns how many of them presented.
  int DrawnOf(int frames, bool update = true) {
    const int before = Presented();
    for (int i = 0; i < frames; ++i) main_->Frame(update);
    return Presented() - before;
  }
};

TEST_F(FrameLoop, TimedFadeReachesExactlyItsTargetOnItsLastFrameAndStays) {
  main_->StartTimedFade(-1.0f, 30);
  for (int frame = 1; frame <= 29; ++frame) {
    main_->Frame(true);
    EXPECT_GT(main_->fadeLevel, -1.0f) << frame;
  }
  main_->Frame(true);
  EXPECT_EQ(main_->fadeLevel, -1.0f);
  EXPECT_EQ(main_->fadeSpeedTarget, -1.0f);
  DrawnOf(5);
  EXPECT_EQ(main_->fadeLevel, -1.0f);
}

TEST_F(FrameLoop, SpeedFadeMovesBySpeedAndClampsAtItsTarget) {
  main_->StartSpeedFade(1.0f, 0.4f);
  main_->Frame(true);
  EXPECT_FLOAT_EQ(main_->fadeLevel, 0.4f);
  DrawnOf(2);
  EXPECT_EQ(main_->fadeLevel, 1.0f);
}

TEST_F(FrameLoop, FadeOverlayCoversTheScreenInBlackOrWhite) {
  main_->backgroundColour = GetColor(0, 0, 255);
  main_->fadeLevel = main_->fadeSpeedTarget = -1.0f;
  main_->Frame(true);
  EXPECT_EQ(KitTestReadPixel(screen_, 10, 10), (KitPixel{0, 0, 0, 255}));
  main_->fadeLevel = main_->fadeSpeedTarget = 1.0f;
  main_->Frame(true);
  EXPECT_EQ(KitTestReadPixel(screen_, 10, 10), (KitPixel{255, 255, 255, 255}));
  main_->fadeLevel = main_->fadeSpeedTarget = 0.0f;
  main_->Frame(true);
  EXPECT_EQ(KitTestReadPixel(screen_, 10, 10), (KitPixel{0, 0, 255, 255}));
}

TEST_F(FrameLoop, BlockingFadePresentsThirtyOneFramesThenLeavesAFadeBack) {
  main_->StartTimedFade(0.5f, 10);  // finished at once by the blocking fade
  const int drawn = Presented();
  main_->FadeOutBlocking();
  EXPECT_EQ(Presented() - drawn, 31);
  EXPECT_EQ(main_->fadeLevel, -1.0f);
  EXPECT_EQ(main_->fadeFramesLeft, 30);
  EXPECT_EQ(main_->fadeStart, -1.0f);
  EXPECT_EQ(main_->fadeTarget, 0.0f);
  EXPECT_EQ(KitTestReadPixel(screen_, 5, 5), (KitPixel{0, 0, 0, 255}));
}

TEST_F(FrameLoop, BlockingFadeStopsOnAQuitMessageButStillStartsTheFadeBack) {
  KitTestCloseWindow();
  const int drawn = Presented();
  main_->FadeOutBlocking();
  EXPECT_EQ(Presented() - drawn, 0);
  EXPECT_EQ(main_->fadeFramesLeft, 30);
}

TEST_F(FrameLoop, ProgressScreenIsThrottledByPhase) {
  struct Case {
    int phase;
    int expectedScreens;  // in 100 ms of calls, one every millisecond
  };
  for (const Case& c : {Case{0, 7}, Case{1, 2}, Case{2, 7}}) {
    SCOPED_TRACE(c.phase);
    main_->progressPhase = c.phase;
    main_->progressSteps = 0;
    main_->progressLastTime = GetNowCount() - 1000;
    const int before = Presented();
    for (int ms = 0; ms < 100; ++ms) {
      main_->DrawProgressScreen(0.5f, 3);
      KitTestAdvanceClock(1);
    }
    EXPECT_EQ(Presented() - before, c.expectedScreens);
  }
}

TEST_F(FrameLoop, ProgressScreenAppearsOverAHundredStepsAndDisappearsOverAHundredMore) {
  main_->progressPhase = 0;
  for (int i = 0; i < 100; ++i) {
    KitTestAdvanceClock(15);
    main_->DrawProgressScreen(0.0f, 4);
  }
  EXPECT_EQ(main_->progressPhase, 1);
  // The download screen writes its count in white under the bar; the others write a blank.
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_GT(CountPixels(screen_, cx - 24, cy + 78, cx + 40, cy + 100, KitPixel{255, 255, 255, 255}),
            0);
  KitTestAdvanceClock(50);
  main_->DrawProgressScreen(0.0f, 3);
  EXPECT_EQ(CountPixels(screen_, cx - 24, cy + 78, cx + 40, cy + 100, KitPixel{255, 255, 255, 255}),
            0);
  main_->progressSteps = 0;
  main_->progressPhase = 2;
  int screens = 0;
  for (int i = 0; i < 150; ++i) {
    KitTestAdvanceClock(15);
    const int before = Presented();
    main_->DrawProgressScreen(1.0f, 3);
    screens += Presented() - before;
  }
  EXPECT_EQ(screens, 101);
}

TEST_F(FrameLoop, FastForwardSkipsDrawsAndARequestFromTheScriptDrawsAnyway) {
  KitTestKeyDown(kKeyLeftControl);
  main_->Frame(true);  // the skip key is read
  main_->drawSkipCount = 0;
  EXPECT_EQ(DrawnOf(8), 2) << "skipSpeed 50: three skipped, the fourth drawn";
  g_globalConfig->skipSpeed = 100;
  main_->drawSkipCount = 0;
  EXPECT_EQ(DrawnOf(7), 1);
  EXPECT_EQ(main_->drawSkipCount, 0);

  // Each skipped message asks for the frame to be drawn.
  StartScript("あ\n\nい\n\nう\n\nえ\n\n");
  EXPECT_EQ(DrawnOf(3), 3);
  EXPECT_EQ(main_->script->currentText, "う");
}

TEST_F(FrameLoop, ThreeLateFramesSkipTwoDrawsAndDrawTheThird) {
  DrawnOf(3);
  std::vector<int> drawn;
  for (int i = 0; i < 3; ++i) {
    KitTestAdvanceClock(80);
    drawn.push_back(DrawnOf(1));
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 0, 1}));
}

TEST_F(FrameLoop, UpdateOffRunsNoTasksOrThreadsLeavesInputEmptyAndStillDraws) {
  int updates = 0;
  new CountingTask(&updates);
  StartScript(kCountingScript);
  KitTestKeyDown(kKeyA);
  EXPECT_EQ(DrawnOf(2, false), 2);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(ScriptVariable("A"), 0.0);
  EXPECT_EQ(main_->input.keyState[kKeyA], 0);
  EXPECT_EQ(main_->input.buttons, 0u);
  main_->Frame(true);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(ScriptVariable("A"), 1.0);
}

// A task whose update takes the kit clock's time it is told.
class SlowTask : public Task {
 public:
  void Update() override { KitTestAdvanceClock(milliseconds); }
  void Draw() override {}
  int64_t milliseconds = 0;
};

TEST_F(FrameLoop, EachWholeFrameTellsTheGovernorHowLongItTook) {
  auto* task = new SlowTask();
  const FrameShares full;
  for (int frame = 0; frame < 3; ++frame) main_->Frame(true);
  EXPECT_EQ(KitFrameGovernor().Shares().effectDraws, full.effectDraws);
  // A frame of 200 ms, its pace included: the effects' shares of the next frames shrink with it.
  task->milliseconds = 200;
  main_->Frame(true);
  EXPECT_LE(KitFrameGovernor().Shares().effectDraws, full.effectDraws / 4);
  EXPECT_EQ(KitFrameGovernor().Shares().statements, full.statements);
  // Frames at the game's pace give them back.
  task->milliseconds = 0;
  for (int frame = 0; frame < 20; ++frame) main_->Frame(true);
  EXPECT_EQ(KitFrameGovernor().Shares().effectDraws, full.effectDraws);
}

// Regression: the governor was told the whole frame, its pacing's sleep included, so that a game
// paced at 15 frames a second (67 ms a frame) kept the effects at a sixteenth of their shares.
// It is told the frame's work.
TEST_F(FrameLoop, TheGovernorIsToldTheFramesWorkNotItsPacingsSleep) {
  auto* task = new SlowTask();
  const FrameShares full;
  main_->frameRate.Start(15);
  task->milliseconds = 200;
  main_->Frame(true);
  EXPECT_LE(KitFrameGovernor().Shares().effectDraws, full.effectDraws / 4);
  task->milliseconds = 10;
  const int start = GetNowCount();
  for (int frame = 0; frame < 20; ++frame) main_->Frame(true);
  EXPECT_GT(GetNowCount() - start, 20 * 50) << "the frames slept most of their time";
  EXPECT_EQ(KitFrameGovernor().Shares().effectDraws, full.effectDraws);
}

TEST_F(FrameLoop, StoppedScriptsRunNoThreads) {
  StartScript(kCountingScript);
  main_->script->scriptsRunning = 0;
  main_->Frame(true);
  main_->script->scriptsRunning = 1;
  main_->script->scriptActive = 0;
  main_->Frame(true);
  EXPECT_EQ(ScriptVariable("A"), 0.0);
  main_->script->scriptActive = 1;
  main_->Frame(true);
  EXPECT_EQ(ScriptVariable("A"), 1.0);
}

// The screen as the script has built it so far: the left half red once A is set, the right half
// blue once B is.
class BuiltScreen : public Task {
 public:
  explicit BuiltScreen(int* updates) : updates(updates) {}
  void Update() override { ++*updates; }
  void Draw() override {
    SetBlendMode(0, 255);
    if (ScriptVariable("A") != 0.0) DrawBox(0, 0, kHalf, 240, GetColor(255, 0, 0), 1);
    if (ScriptVariable("B") != 0.0) DrawBox(kHalf, 0, 320, 240, GetColor(0, 0, 255), 1);
  }
  static constexpr int kHalf = 160;
  int* updates;
};

// Statements cut for the frame's share before they reach a wait leave their frame under way: the
// window is given the last whole picture again, and nothing of the game moves (no task update, no
// fade step) until they wait; that frame shows the whole of what they built.
TEST_F(FrameLoop, AFrameWhoseStatementsWereCutShowsTheLastWholePictureAndTheGameStandsStill) {
  const KitPixel black{0, 0, 0, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  int updates = 0;
  new BuiltScreen(&updates);
  main_->Frame(true);
  ASSERT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 80, 120), black);
  StartScript("A = 1\nB = 1\nEND\n");
  // Two statements a frame: the first line and its line break.
  main_->script->maxStatementsPerFrame = 2;
  main_->FadeTo(-1.0f, 30);
  const int fadeFramesLeft = main_->fadeFramesLeft;
  const int presented = Presented();
  main_->Frame(true);
  ASSERT_TRUE(main_->script->StatementsCut());
  EXPECT_EQ(ScriptVariable("A"), 1.0);
  EXPECT_EQ(ScriptVariable("B"), 0.0);
  EXPECT_EQ(Presented(), presented + 1) << "the window is answered";
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 80, 120), black) << "no half-built screen";
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(main_->fadeFramesLeft, fadeFramesLeft);

  main_->script->maxStatementsPerFrame = 1000000;
  main_->FadeTo(0.0f, 0);
  main_->Frame(true);
  EXPECT_FALSE(main_->script->StatementsCut());
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 80, 120), red);
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 240, 120), blue);
}

TEST_F(FrameLoop, HoldingF1TogglesTheWindowModeOnceEveryThirtyOneFrames) {
  KitTestKeyDown(0x3B);
  std::vector<int> toggles;
  int mode = g_globalConfig->windowMode;
  for (int frame = 1; frame <= 62; ++frame) {
    main_->Frame(true);
    if (g_globalConfig->windowMode != mode) toggles.push_back(frame);
    mode = g_globalConfig->windowMode;
  }
  EXPECT_EQ(toggles, (std::vector<int>{1, 32}));
}

TEST_F(FrameLoop, PositionReadoutIsDrawnOutlinedAtTheMouse) {
  const int mx = kWidth / 2, my = kHeight / 2;
  KitTestSetMousePoint(mx, my);
  main_->backgroundColour = GetColor(128, 128, 128);
  KitTestKeyDown(0x58);
  main_->Frame(true);  // reads F12
  main_->Frame(true);  // toggles, then draws the readout
  EXPECT_EQ(main_->positionReadout, 1);

  // "(0,0)" in the default font, on the picture shown: white on top of black copies one dot
  // away, starting at the mouse; nothing left of or above the outline. The main screen keeps the
  // game's picture.
  const KitPixel grey{128, 128, 128, 255};
  EXPECT_EQ(CountPixels(screen_, 0, 0, kWidth, kHeight, grey), kWidth * kHeight);
  int changed = 0, outsideOutline = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (KitTestReadPixel(DX_SCREEN_BACK, x, y) == grey) continue;
      ++changed;
      if (x < mx - 1 || y < my - 1 || x > mx + 60 || y > my + 22) ++outsideOutline;
    }
  }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(outsideOutline, 0);
  // Strokes in white, their outline in black (anti-aliased, so near the two).
  int white = 0, black = 0;
  for (int y = my - 1; y < my + 23; ++y) {
    for (int x = mx - 1; x < mx + 61; ++x) {
      const KitPixel p = KitTestReadPixel(DX_SCREEN_BACK, x, y);
      white += p.r > 230 && p.g > 230 && p.b > 230;
      black += p.r < 25 && p.g < 25 && p.b < 25;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 10);
}

TEST_F(FrameLoop, AClickSpawnsFourParticlesThatFadeAway) {
  KitTestSetMousePoint(100, 100);
  KitTestSetMouseButtons(kMouseLeft);
  main_->Frame(true);
  KitTestSetMouseButtons(0);
  main_->Frame(true);
  EXPECT_GE(CountTasksOfKind(kCursorEffectKind), 4);
  DrawnOf(40);
  EXPECT_EQ(CountTasksOfKind(kCursorEffectKind), 0);

  g_globalConfig->enableClickEffect = false;
  main_->SpawnClickEffect(10, 10);
  EXPECT_EQ(CountTasksOfKind(kCursorEffectKind), 0);
}

// A box over the whole screen, drawn at its priority.
class BoxTask : public Task {
 public:
  BoxTask(float priority, unsigned int colour) : Task(priority), colour(colour) {}
  void Update() override {}
  void Draw() override {
    SetBlendMode(0, 255);
    DrawBox(0, 0, 320, 240, colour, 1);
  }
  unsigned int colour;
};

// The click effect is drawn over the game's picture as it is shown, but the main screen, which a
// save's thumbnail and the backdrops of opening screens are taken from, keeps the game's picture;
// something of the game's drawn over the effect, or the fade, still covers it.
TEST_F(FrameLoop, TheClickEffectIsShownOverTheGameWhileTheMainScreenKeepsTheGamesPicture) {
  UseWhiteClickEffect(16);
  const KitPixel blue{0, 0, 255, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255},
      black{0, 0, 0, 255};
  struct Case {
    const char* what;
    float fade;
    bool redAbove;  // a red box at a priority above the effect's
    KitPixel shown, kept;
  };
  const Case cases[] = {
      {"over the game", 0.0f, false, white, blue},
      {"under a task drawn above it", 0.0f, true, red, red},
      {"under the black fade", -1.0f, false, black, black},
  };
  main_->backgroundColour = GetColor(0, 0, 255);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteTasksOfKind(kCursorEffectKind);
    Task* above =
        c.redAbove ? new BoxTask(kCursorEffectPriority + 1.0f, GetColor(255, 0, 0)) : nullptr;
    main_->fadeLevel = main_->fadeSpeedTarget = c.fade;
    KitTestSetMousePoint(100, 100);
    KitTestSetMouseButtons(kMouseLeft);
    main_->Frame(true);
    KitTestSetMouseButtons(0);
    ASSERT_GE(CountTasksOfKind(kCursorEffectKind), 4);
    EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 100, 100), c.shown);
    EXPECT_EQ(KitTestReadPixel(screen_, 100, 100), c.kept);
    // The thumbnail is the main screen shrunk by 8 in each direction.
    g_gameData->CaptureThumbnail();
    EXPECT_EQ(KitTestReadPixel(g_gameData->thumbnailScreen.graph, 100 / 8, 100 / 8), c.kept);
    delete above;
  }
}

TEST_F(FrameLoop, AHeldButtonMakesOneClickEffectAFrameHoweverManyStatementsRun) {
  std::string busy;
  for (int i = 0; i < 50; ++i) busy += "A = A + 1\n";
  StartScript((busy + "END\n").c_str());
  KitTestSetMousePoint(100, 100);
  KitTestSetMouseButtons(kMouseLeft);
  main_->Frame(true);
  KitTestSetMouseButtons(0);
  EXPECT_EQ(ScriptVariable("A"), 50.0);
  EXPECT_EQ(CountTasksOfKind(kCursorEffectKind), 4);
}

TEST_F(FrameLoop, OneDecidePressAdvancesOneMessage) {
  StartScript("\nあ\n\nい\n\nう\n\nEND\n");
  main_->Frame(true);
  EXPECT_EQ(main_->script->currentText, "あ");
  KitTestKeyDown(kKeyReturn);
  DrawnOf(4);
  EXPECT_EQ(main_->script->currentText, "い");
  KitTestKeyUp(kKeyReturn);
  DrawnOf(2);
  KitTestKeyDown(kKeyReturn);
  DrawnOf(3);
  EXPECT_EQ(main_->script->currentText, "う");
}

// Subroutines, loops, macros, a branch and a random draw come to rest in a pause loop.
constexpr char kControlFlowScript[] = R"(S = 0
FOR I = 1 TO 3
GOSUB ADDI
NEXT I
MACRO DOUBLE
S = S * 2
ENDMACRO
@DOUBLE
RAND D, 1, 6
IF S = 12 { GOTO DONE }
TEXT("wrong")
LABEL DONE
END
GOTO DONE
LABEL ADDI
S = S + I
RETURN
)";

TEST_F(FrameLoop, TheControlFlowScriptComesToRestWithItsValues) {
  double drawn[2] = {};
  for (double& d : drawn) {
    g_gameData->scriptSaveData.script.Variable.Clear();
    RegisterCoreKeywords();
    main_->script->DeleteThreads();
    main_->GetRand().Seed(77);
    StartScript(kControlFlowScript);
    DrawnOf(5);
    EXPECT_EQ(ScriptVariable("S"), 12.0);
    EXPECT_EQ(ScriptVariable("I"), 4.0);
    const GameSaveRecord& record = *g_gameData->gameSaveRecord;
    EXPECT_EQ(record.gosubDepth, 0);
    EXPECT_EQ(record.forDepth, 0);
    EXPECT_EQ(record.macroDepth, 0);
    for (const char* kept : {"GS:1", "FS:1", "MS:1"}) {
      EXPECT_NE(g_gameData->scriptSaveData.script.Variable.Find(kept), nullptr) << kept;
    }
    EXPECT_EQ(main_->script->currentText, "");
    EXPECT_TRUE(main_->script->scriptsRunning);
    d = ScriptVariable("D");
    EXPECT_GE(d, 1.0);
    EXPECT_LE(d, 6.0);
  }
  EXPECT_EQ(drawn[0], drawn[1]);
}

// Paints 8 x 8 cells of colours that differ from cell to cell, so any shift of the picture shows.
class CheckerTask : public Task {
 public:
  void Update() override {}
  void Draw() override {
    SetBlendMode(0, 255);
    for (int y = 0; y < 240; y += 8) {
      for (int x = 0; x < 320; x += 8) DrawBox(x, y, x + 8, y + 8, GetColor(x * 3 % 256, y, 90), 1);
    }
  }
};

// The back buffer holds the main screen moved by (dx, dy), black where it no longer covers it.
void ExpectPresentedMovedBy(int mainScreen, int dx, int dy, int width, int height) {
  const std::vector<KitPixel> screen = KitTestReadGraph(mainScreen);
  const std::vector<KitPixel> presented = KitTestReadGraph(DX_SCREEN_BACK);
  ASSERT_EQ(presented.size(), screen.size());
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = x - dx;
      const int sy = y - dy;
      const bool covered = sx >= 0 && sx < width && sy >= 0 && sy < height;
      const KitPixel expected = covered ? screen[sy * width + sx] : KitPixel{0, 0, 0, 255};
      if (presented[y * width + x] != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "moved by (" << dx << ", " << dy << ")";
}

TEST_F(FrameLoop, TheStartUpLabelPassPresentsTheProgressScreenAndDebugModeFeedsTheDebugViews) {
  main_->script->scriptText = JoinScripts({{"a.txt", "LABEL A\nMACRO M\nENDMACRO\nSCENE ONE\n"}});
  // One screen while the clock stands, then the closing animation's 100 steps.
  const int before = Presented();
  ASSERT_TRUE(PreprocessScript(*main_->script, 2));
  EXPECT_EQ(Presented() - before, 101);
  EXPECT_EQ(main_->progressPhase, 2);
  EXPECT_TRUE(main_->scriptViewNames.empty());

  settings_->debugMode = true;
  ASSERT_TRUE(PreprocessScript(*main_->script, 1));
  ASSERT_TRUE(PreprocessScript(*main_->script, 1));
  EXPECT_EQ(Presented() - before, 101);
  const std::vector<std::pair<std::string, uint32_t>> names = {{"A", 0x2040FFu}, {"M", 0x80FFu}};
  EXPECT_EQ(main_->scriptViewNames, names);
  ASSERT_EQ(g_debugSystem->sceneMarkers.size(), 1u);
  EXPECT_EQ(g_debugSystem->sceneMarkers[0].name, "ONE");
  EXPECT_EQ(g_debugSystem->sceneMarkers[0].line, 6);
}

TEST_F(FrameLoop, QuakeMovesThePresentedScreenByTheOffsetsTheFrameBeforeDrewThenStops) {
  new CheckerTask();
  main_->quakeFrames = 3;
  main_->quakeAmplitude = 8;
  // The offsets drawn at the end of a frame are presented by the next one: a quake of three
  // frames moves frames 2 to 4, and frame 5 is still again.
  int presentX = 0, presentY = 0;
  bool moved = false;
  for (int frame = 1; frame <= 5; ++frame) {
    ASSERT_EQ(DrawnOf(1), 1);
    ExpectPresentedMovedBy(screen_, presentX, presentY, kWidth, kHeight);
    EXPECT_EQ(main_->cameraX.curve, 0.0f) << "the camera is not the quake's";
    EXPECT_EQ(main_->cameraY.curve, 0.0f);
    presentX = main_->quakeOffsetX;
    presentY = main_->quakeOffsetY;
    moved = moved || presentX != 0 || presentY != 0;
    if (frame >= 4) {
      EXPECT_EQ(presentX, 0) << frame;
      EXPECT_EQ(presentY, 0) << frame;
    }
  }
  EXPECT_TRUE(moved) << "no offset drawn: nothing was shown";
  EXPECT_EQ(main_->quakeFrames, 0);
}

TEST_F(FrameLoop, QuakeOffsetsStayWithinTheAmplitudeWhateverItsSign) {
  for (int amplitude : {8, 1, 0, -8}) {
    main_->quakeFrames = 40;
    main_->quakeAmplitude = amplitude;
    const int reach = std::abs(amplitude);
    for (int frame = 0; frame < 40; ++frame) {
      main_->Frame(true);
      for (int offset : {main_->quakeOffsetX, main_->quakeOffsetY}) {
        EXPECT_GE(offset, -reach) << amplitude;
        EXPECT_LE(offset, reach == 0 ? 0 : reach - 1) << amplitude;
      }
    }
  }
}

TEST_F(FrameLoop, AfterTheImGuiPassTheKitBlendModeMatchesTheBlendCache) {
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().Fonts->AddFontDefault();
  ImGui::GetIO().Fonts->Build();
  main_->Frame(false);  // starts no ImGui frame, so renders and ends none
  main_->Frame(true);
  main_->Frame(true);
  int mode = -1, param = -1;
  GetDrawBlendMode(&mode, &param);
  ASSERT_EQ(g_blendKind, 0);
  ASSERT_EQ(g_blendAlpha, 255);
  EXPECT_EQ(mode, kBlendPremulAlpha);
  EXPECT_EQ(param, 255);
  ImGuiBackendRelease();
  ImGui::DestroyContext();
}

TEST_F(FrameLoop, WhileAnImGuiScreenHoldsTheFrameImGuiIsNotRenderedAndTheGameGetsNoKeys) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().Fonts->AddFontDefault();
  ImGui::GetIO().Fonts->Build();
  KitTestKeyDown(kKeySpace);
  // Whether the frame rendered ImGui, and whether the game saw the held key.
  auto frame = [&] {
    main_->Frame(true);
    return std::pair(context->FrameCountRendered == context->FrameCount,
                     main_->input.keyState[kKeySpace] != 0);
  };
  EXPECT_EQ(frame(), std::pair(true, true));
  {
    auto first = std::make_unique<ImGuiScreenHold>();
    ImGuiScreenHold second;
    EXPECT_EQ(frame(), std::pair(false, false));
    first.reset();
    EXPECT_EQ(frame(), std::pair(false, false));
  }
  // A key held through the screen stays ImGui's until it is let go; pressed again, it is the
  // game's.
  EXPECT_EQ(frame(), std::pair(true, false));
  KitTestKeyUp(kKeySpace);
  frame();
  KitTestKeyDown(kKeySpace);
  EXPECT_EQ(frame(), std::pair(true, true));
  KitTestKeyUp(kKeySpace);
  ImGuiBackendRelease();
  ImGui::DestroyContext();
}

TEST(BlendCache, CallsTheKitOnlyWhenThePairChangesAndAfterBeingForgotten) {
  KitTestResetCallLog();
  SetBlendMode(0, 255);
  const int base = KitTestCallCount(KitCall::SetDrawBlendMode);
  SetBlendMode(1, 300);
  SetBlendMode(1, 255);  // both clamp to 255
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), base + 1);
  SetBlendMode(4, 128);  // a compose kind: cached only
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), base + 1);
  SetBlendMode(0, 128);
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), base + 2);
  ForgetBlendCache();
  SetBlendMode(0, 128);
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), base + 3);
  EXPECT_EQ(KitTestLastArgs(KitCall::SetDrawBlendMode), (std::vector<double>{17, 128}));
}

}  // namespace
