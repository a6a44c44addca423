// The LAYER statements run by a script thread over a host with real layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/layers/adv_layer.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "kit/draw.h"
#include "kit/testing.h"
#include "interpreter_fixture.h"
#include "settings/global_config.h"
#include "settings/save/game_save_record.h"
#include "display/effect_runtime.h"
#include "support/effect_files.h"
#include "support/game_globals.h"
#include "support/movie_maker.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Adds a picture on disk and the curve table to the interpreter fixture. Run here works the script
// thread directly, without a frame of the main object, so a test sees the values a statement has
// just set; tests that need time to pass call Frames.
class LayerStatements : public Interpreter {
 protected:
  void SetUp() override {
    // Must come first: the base creates host_ and main_, which the tests use.
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/bg");
    WritePng(game_ / "data/bg/red.png", 4, 4, KitPixel{255, 0, 0, 255});
    CreateCurveTable();
  }
  void TearDown() override {
    // Goes down in the reverse order of SetUp: the task system before the curve table, and the
    // base fixture last.
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Runs the statements on the script thread alone, so that no layer update follows.
  void Run(const std::string& text) { Load(text + "\nEND\n").Run(); }
  // Slots 0..7 each hold the red picture.
  void FillSlots() {
    // Called before each case to bring back the pictures that the case before released.
    for (int n = 0; n < 8; ++n) host_->LoadLayer(n, false, false, "bg\\red.png");
  }
  // One character for each slot, slot 0 on the left: "##....##" means that 2 to 5 are empty.
  std::string Occupied() {
    std::string slots;
    for (int n = 0; n < 8; ++n) slots += host_->GetLayer(n) ? '#' : '.';
    return slots;
  }
  CAdvLayer* Layer(int n) { return host_->GetLayer(n); }

  TempFolder game_{"layer_statements", true};
  DataFolders folders_{"data"};
};

// A range includes both ends and may be given in either order; without an argument, slot 0 is
// released. A number outside 0 to 127 is logged and releases nothing, even if the other end is
// valid, as in (1, 999).
TEST_F(LayerStatements, ReleaseEmptiesOneSlotOrARangeEitherWayRound) {
  struct Case {
    const char* text;
    const char* left;
    bool logged;
  };
  const Case cases[] = {
      {"LAYER.RELEASE(5, 2)", "##....##", false},
      {"LAYER.RELEASE(2, 5)", "##....##", false},
      {"LAYER.RELEASE()", ".#######", false},
      {"LAYER.RELEASE(3)", "###.####", false},
      {"LAYER.RELEASE.ALL()", "........", false},
      {"LAYER.RELEASE(128)", "########", true},
      {"LAYER.RELEASE(-1)", "########", true},
      {"LAYER.RELEASE(1, 999)", "########", true},
  };
  for (const Case& c : cases) {
    FillSlots();
    g_pendingLogText.clear();
    Run(c.text);
    EXPECT_EQ(Occupied(), c.left) << c.text;
    // The message for a bad slot names the allowed range, so finding "0..127" in the log is enough
    // to recognise it.
    EXPECT_EQ(Log().find("0..127") != std::string::npos, c.logged) << c.text << Log();
    for (int n = 0; n < 8; ++n) {
      // The save record has to follow the live slots, or a resumed game would bring back layers
      // that the script had released.
      EXPECT_EQ(Record().layers[n].inUse != 0, c.left[n] == '#') << c.text << " record " << n;
    }
  }
}

TEST_F(LayerStatements, LoadPlacesTheLayerAndScalesOnlyFromFiveArguments) {
  struct Case {
    const char* text;
    float scaleX, scaleY, angle;
    bool camera;
  };
  // Scales are percentages, so 50 gives 0.5. Four arguments leave both at 1. From five on both are
  // set, and a vertical scale that isn't given reads as 0: that is why the second case expects 0.5
  // and 0, not 0.5 and 1.
  const Case cases[] = {
      {"LAYER.LOAD(4, \"BG\\RED.PNG\", 10, 20)", 1.0f, 1.0f, 0.0f, true},
      {"LAYER.LOAD(4, \"bg\\red.png\", 10, 20, 50)", 0.5f, 0.0f, 0.0f, true},
      {"LAYER.LOAD(4, \"bg\\red.png\", 10, 20, 50, 150, 30)", 0.5f, 1.5f, 30.0f, true},
      {"LAYER.LOAD.LEGACY(4, \"bg\\red.png\", 10, 20)", 1.0f, 1.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    // Empties the slot first, so that a layer found afterwards can only come from this case's
    // statement.
    host_->ReleaseLayer(4);
    Run(c.text);
    CAdvLayer* layer = Layer(4);
    ASSERT_NE(layer, nullptr) << c.text;
    // The first case writes the name in capitals; the layer keeps it in lower case.
    EXPECT_EQ(layer->GetFileName(), "bg\\red.png") << c.text;
    EXPECT_EQ(layer->positionX, 10.0f) << c.text;
    EXPECT_EQ(layer->positionY, 20.0f) << c.text;
    EXPECT_FLOAT_EQ(layer->scaleX, c.scaleX) << c.text;
    EXPECT_FLOAT_EQ(layer->scaleY, c.scaleY) << c.text;
    EXPECT_FLOAT_EQ(layer->angle, c.angle) << c.text;
    EXPECT_EQ(layer->cameraEnabled, c.camera) << c.text;
    if (!c.camera) {
      EXPECT_EQ(layer->pivotX, 0.0f) << "placed by its corner";
    }
    EXPECT_NE(Record().layers[4].inUse, 0) << c.text;
  }
  // A slot past 127 is refused with the same range message as in RELEASE.
  Run("LAYER.LOAD(200, \"bg\\red.png\", 0, 0)");
  EXPECT_NE(Log().find("0..127"), std::string::npos);
  // A place computed as 0 / 0 (reported, and the script stopped) puts the layer at 0.
  Run("Z = 0\nLAYER.LOAD(4, \"bg\\red.png\", 0 / Z, 7)");
  ASSERT_NE(Layer(4), nullptr);
  EXPECT_EQ(Layer(4)->positionX, 0.0f);
  EXPECT_EQ(Layer(4)->positionY, 7.0f);
}

TEST_F(LayerStatements, AnEffectFileWithEffectsBelowFullEmptiesTheSlot) {
  for (const int mode : {0, 1, 2}) {
    // Puts a picture in the slot first, so that an empty slot afterwards shows that the statement
    // released it, even though no effect layer takes its place.
    host_->LoadLayer(4, false, false, "bg\\red.png");
    g_globalConfig->effectMode = mode;
    Run("LAYER.LOAD(4, \"effect\\spark.efk\", 0, 0)");
    EXPECT_EQ(Layer(4), nullptr) << mode;
    EXPECT_EQ(Record().layers[4].inUse, 0) << mode;
  }
}

TEST_F(LayerStatements, FadeOutLeavesTheSlotAndIsAtOnceWhileBlackOrEffectsAreLow) {
  struct Case {
    const char* name;
    float fadeLevel;
    int effectMode;
    const char* text;
    bool slotHeld;  // slot 2 afterwards, and its record
    int living;
  };
  // The living count tells a fade from a removal. In "fades" the slot is free at once, while the
  // layer lives on as a task until its 30 frames are over; in the next three cases it is gone
  // straight away. In "other slot" the statement meets the empty slot 3, so the layer in 2 stays.
  const Case cases[] = {
      {"fades", 0.0f, 3, "LAYER.FADE.OUT(2, 30, 0)", false, 1},
      {"black", -1.0f, 3, "LAYER.FADE.OUT(2, 30, 0)", false, 0},
      {"effects low", 0.0f, 1, "LAYER.FADE.OUT(2, 30, 0)", false, 0},
      {"under a frame", 0.0f, 3, "LAYER.FADE.OUT(2, 0.5, 0)", false, 0},
      {"other slot", 0.0f, 3, "LAYER.FADE.OUT(3, 30, 0)", true, 1},
  };
  for (const Case& c : cases) {
    host_->ReleaseLayer(2);
    // A fading layer belongs to no slot, so ReleaseLayer can't reach it; one left from an earlier
    // case would spoil the count.
    DeleteTasksOfKind(kLayerTaskKind);
    host_->LoadLayer(2, false, false, "bg\\red.png");
    main_->fadeLevel = c.fadeLevel;
    g_globalConfig->effectMode = c.effectMode;
    Run(c.text);
    EXPECT_EQ(Layer(2) != nullptr, c.slotHeld) << c.name;
    EXPECT_EQ(Record().layers[2].inUse != 0, c.slotHeld) << c.name;
    EXPECT_EQ(CountTasksOfKind(kLayerTaskKind), c.living) << c.name;
    // Only true for a layer that left its slot but still fades, which is the first case.
    if (c.living == 1 && !c.slotHeld) {
      // One frame more than the fade's length of 30.
      Frames(31);
      EXPECT_EQ(CountTasksOfKind(kLayerTaskKind), 0) << "the faded layer deletes itself";
    }
  }
  main_->fadeLevel = 0.0f;
}

TEST_F(LayerStatements, FadeInAlphaAndDrawModeChangeALoadedLayer) {
  host_->LoadLayer(6, false, false, "bg\\red.png");
  // Fractions are cut, not rounded: a delay of 5.7 gives 5 and draw mode 2.9 gives 2. Alpha is a
  // percentage, 40 giving 0.4. The last statement names slot 7, which is empty.
  Run("LAYER.FADE.IN(6, 30, 5.7)\nLAYER.ALPHA(6, 40)\nLAYER.MODE.DRAW(6, 2.9)\n"
      "LAYER.ALPHA(7, 40)");
  CAdvLayer* layer = Layer(6);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->fadeFrom, 0.0f);
  EXPECT_EQ(layer->fadeTo, 1.0f);
  EXPECT_EQ(layer->fadeLength, 30.0f);
  // Still the full length, because Run lets no frame pass after the statement.
  EXPECT_EQ(layer->fadeRemaining, 30.0f);
  EXPECT_EQ(layer->fadeDelay, 5.0f);
  // The fade has its own fields, so the alpha set here and the fade from 0 to 1 don't overwrite
  // each other.
  EXPECT_FLOAT_EQ(layer->alpha, 0.4f);
  EXPECT_EQ(layer->drawMode, 2);
  EXPECT_EQ(Layer(7), nullptr) << "a statement on an empty slot makes no layer";
  EXPECT_EQ(Log(), "");
}

TEST_F(LayerStatements, AMotionBlurTrailFadesOverWhatLiesBeneath) {
  // Pure blue has no red in it, so any red read from the screen must come from the picture or its
  // trail.
  main_->backgroundColour = GetColor(0, 0, 255);
  // Uses Load and Frames instead of Run, since the trail needs frames that are really drawn.
  Load("LAYER.LOAD.LEGACY(1, \"bg\\red.png\", 0, 0)\nLAYER.FILTER.MOTIONBLUR(1, 30)\nEND\n");
  Frames(5);
  // Away from the picture the trail surface is clear: the background shows as it is.
  EXPECT_EQ(KitTestReadPixel(screen_, 200, 150), (KitPixel{0, 0, 255, 255}));
  EXPECT_GT(KitTestReadPixel(screen_, 1, 1).r, 0) << "the picture and its trail are drawn";
}

TEST_F(LayerStatements, PasteModesZeroToTwoAreKindsThreeToFiveOthersTheirOwn) {
  struct Case {
    int mode;
    int kind;
  };
  // Modes 0, 1 and 2 have 3 added; any other number, even a negative one, is stored as it is.
  const Case cases[] = {{0, 3}, {1, 4}, {2, 5}, {7, 7}, {-1, -1}};
  for (const Case& c : cases) {
    // Loads the layer anew, so that this case's paste is the first one and lies in pastes[0].
    host_->ReleaseLayer(1);
    host_->LoadLayer(1, false, false, "bg\\red.png");
    Run("LAYER.PASTE(1, \"BG\\RED.PNG\", 1, 2, 50, " + std::to_string(c.mode) + ")");
    const LayerPaste& paste = Layer(1)->pastes[0];
    EXPECT_TRUE(paste.used) << c.mode;
    EXPECT_EQ(paste.kind, c.kind) << c.mode;
    EXPECT_EQ(paste.fileName, "bg\\red.png") << c.mode;
    EXPECT_FLOAT_EQ(paste.alpha, 0.5f) << c.mode;
  }
}

TEST_F(LayerStatements, LayerAnimationSetsTheAnimationAndReadsOnlyItsArguments) {
  FillSlots();
  // The statement takes its arguments without brackets, so it must stop by itself where they end.
  // If it read too far it would swallow the assignment on the next line; A gets a new value in
  // each run to show that it didn't.
  Run("LAYERANIMATION 1, \"walk\"\nA = 1");
  EXPECT_EQ(host_->GetLayer(1)->baseAnimation, "walk");
  EXPECT_EQ(Var("A"), 1.0);
  // Played once, the animation does not become the one the layer comes back to.
  Run("LAYERANIMATION 1, \"jump\", 1\nA = 2");
  EXPECT_EQ(host_->GetLayer(1)->baseAnimation, "walk");
  EXPECT_EQ(Var("A"), 2.0);
  // No name, or a slot without a layer: nothing changes and the next statement runs.
  Run("LAYERANIMATION 1, 5\nA = 3");
  // Slot 200 is out of range and slot 9 is merely empty, as FillSlots goes up to 7; neither stops
  // the script.
  Run("LAYERANIMATION 200, \"run\"\nLAYERANIMATION 9, \"run\"\nA = 4");
  EXPECT_EQ(host_->GetLayer(1)->baseAnimation, "walk");
  EXPECT_EQ(Var("A"), 4.0);
}

TEST_F(LayerStatements, MoveEasesFromWhereTheLayerIsToTheTarget) {
  host_->LoadLayer(2, false, false, "bg\\red.png");
  Layer(2)->SetPosition(100.0f, 50.0f);
  Run("LAYER.MOVE(2, 30, 400, 20)\nLAYER.MOVE(5, 30, 400, 20)");
  CAdvLayer* layer = Layer(2);
  EXPECT_EQ(Layer(5), nullptr);
  // The move sets the base position to the target straight away and eases an offset back to 0.
  // From 100 to 400 the offset starts near -300, and base plus offset is where the layer is seen.
  EXPECT_EQ(layer->positionX, 400.0f) << "the target is the base at once";
  EXPECT_EQ(layer->positionY, 20.0f);
  EXPECT_EQ(layer->positionTween.kind, 9);
  // What the player sees; positionX alone is already 400 during the whole move.
  auto shownX = [&] { return layer->positionX + layer->moveOffsetX; };
  Frames(1);
  EXPECT_NEAR(shownX(), 100.0f, 15.0f) << "it starts where it was";
  Frames(14);
  const float half = shownX();
  // The way is 300 long, so half of it ends at 250; after 15 of 30 frames an easing out must be
  // further than that.
  EXPECT_GT(half, 250.0f) << "easing out, half the time covers more than half the way";
  EXPECT_LT(half, 400.0f);
  // Makes 35 frames in all, past the length of 30, so the offset has to be gone.
  Frames(20);
  EXPECT_FLOAT_EQ(shownX(), 400.0f);
  EXPECT_FLOAT_EQ(layer->positionY + layer->moveOffsetY, 20.0f);
  // A second move starts from where the first left the layer.
  Run("LAYER.MOVE(2, 10, 0, 20)");
  Frames(1);
  // The new base is 0, so a value near 400 shows that the second move took its start from where
  // the layer stood. The tolerance leaves room for the first step of a move of 400 in 10 frames.
  EXPECT_NEAR(shownX(), 400.0f, 60.0f);
}

// Adds a short movie file, a clock moved by hand and a counter in place of the sound stop, so that
// the tests decide when the movie ends.
class LayerMovies : public LayerStatements {
 protected:
  void SetUp() override {
    LayerStatements::SetUp();
    KitTestStartClock();
    const std::vector<uint8_t> movie = MakeMovie(MovieRecipe{});  // 10 frames at 30 fps
    ASSERT_FALSE(movie.empty());
    std::filesystem::create_directories(game_.Path() / "data/movie");
    game_.Write("data/movie/op.mpg", std::string(movie.begin(), movie.end()));
    // The hook is global and has to be cleared in TearDown, or it would stay set for later tests.
    // The counter is static so that the lambda needs no capture, and must therefore be reset for
    // each test.
    g_scriptMain.stopSoundsForMovie = [] { ++soundStops; };
    soundStops = 0;
  }
  void TearDown() override {
    g_scriptMain.stopSoundsForMovie = nullptr;
    KitTestReleaseAllInput();
    KitTestStopClock();
    LayerStatements::TearDown();
  }
  // Holds the button for one frame and lets go; the two frames after that give the script time to
  // leave the wait and run the next statement.
  void Click() {
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  static inline int soundStops = 0;
};

TEST_F(LayerMovies, TheWaitHoldsWhileTheMoviePlaysAndAClickEndsOnlyTheCancellable) {
  struct Case {
    const char* statement;
    bool clickEnds;
  };
  for (const Case c : {Case{"LAYER.MOVIE.PLAY", true}, Case{"LAYER.MOVIE.PLAY.NOCANCEL", false}}) {
    SCOPED_TRACE(c.statement);
    host_->LoadLayer(3, false, false, "bg\\red.png");
    Frames(1);  // on screen
    // The pointer stays usable after the movie takes the slot, because the old layer lives on as a
    // task while it fades.
    CAdvLayer* old = Layer(3);
    const float oldPriority = old->GetPriority();
    Load("DONE = 0\n" + std::string(c.statement) +
         "(3, \"movie\\op.mpg\", 10, 20)\nDONE = 1\nEND\n");
    // One frame runs the script up to the movie statement, where it waits: DONE is 0 and the line
    // after hasn't run.
    Frames(1);
    EXPECT_EQ(soundStops, 1);
    EXPECT_EQ(host_->windowCloses, 1);
    // Both counters are cleared here, so that the second statement is again checked against
    // exactly 1.
    host_->windowCloses = 0;
    soundStops = 0;
    ASSERT_NE(Layer(3), nullptr);
    EXPECT_NE(Layer(3), old) << "the movie takes the slot";
    EXPECT_EQ(Layer(3)->positionX, 10.0f);
    EXPECT_FLOAT_EQ(old->GetPriority(), oldPriority + 0.1f) << "the old picture fades above it";
    EXPECT_EQ(old->fadeTo, 0.0f);
    EXPECT_EQ(host_->movieWait, 1);
    EXPECT_EQ(Var("DONE"), 0.0);
    Click();
    EXPECT_EQ(Var("DONE") == 1.0, c.clickEnds);
    // 10 frames at 30 a second last about 333 ms, so 400 ms is past the end. This finishes the
    // wait that a click can't cancel.
    KitTestAdvanceClock(400);  // past the movie's end
    Frames(2);
    EXPECT_EQ(Var("DONE"), 1.0);
    EXPECT_EQ(host_->movieWait, 0);
    EXPECT_NE(Layer(3), nullptr) << "the movie layer stays after the wait";
    host_->ReleaseLayer(3);
    Frames(61);
  }
}

TEST_F(LayerMovies, AWaitOnAnEffectLayerLastsAsLongAsTheEffect) {
  ASSERT_TRUE(StartEffectRuntime(640, 480));
  // Effects must be at full: in modes 0 to 2 the statement leaves the slot empty and there would
  // be no layer to wait for.
  g_globalConfig->effectMode = 3;
  int waited[2] = {0, 0};
  const int lives[2] = {10, 30};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(lives[i]);
    // Writes the same file again with another lifetime, so the second round differs in nothing but
    // the effect's length.
    WriteSmallEffect(game_.Path() / "data/effect/spark.efk", lives[i]);
    Load("DONE = 0\nLAYER.MOVIE.PLAY.NOCANCEL(4, \"effect\\spark.efk\", 0, 0)\nDONE = 1\nEND\n");
    Frames(1);
    ASSERT_NE(Layer(4), nullptr);
    EXPECT_EQ(host_->movieWait, 1);
    // The limit of 100 frames makes a wait that never ends fail the checks below instead of
    // hanging the test.
    while (Var("DONE") == 0 && waited[i] < 100) {
      Frames(1);
      ++waited[i];
    }
    EXPECT_EQ(host_->movieWait, 0);
    host_->ReleaseLayer(4);
  }
  EXPECT_GE(waited[0], 10);
  // Taking the difference cancels any frames spent on starting and ending: 30 - 10 = 20, whatever
  // that extra is.
  EXPECT_EQ(waited[1] - waited[0], 20) << "the wait follows the effect's length";
  ShutDownEffectRuntime();
}

TEST_F(LayerMovies, AMovieThatCannotPlayEndsTheWaitAtOnce) {
  // One file doesn't exist and the other is a picture, not a movie. Neither may leave the script
  // waiting, so DONE is 1 within the same frame that starts the statement.
  for (const char* file : {"movie\\missing.mpg", "bg\\red.png"}) {
    SCOPED_TRACE(file);
    Load(std::string("DONE = 0\nLAYER.MOVIE.PLAY(4, \"") + file + "\", 0, 0)\nDONE = 1\nEND\n");
    Frames(1);
    EXPECT_EQ(Var("DONE"), 1.0);
    EXPECT_EQ(host_->movieWait, 0);
  }
}

}  // namespace
