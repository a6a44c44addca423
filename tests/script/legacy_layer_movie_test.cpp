// The legacy handler's layer, counter and movie statements over a host with real layers: what
// each line loads, places and releases, and how long the movie holds the thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/layers/adv_layer.h"
#include "adv/window/message_window.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "interpreter_fixture.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/game_globals.h"
#include "support/movie_maker.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// These tests run layer, counter and movie statements against real picture files and check the
// layers and the game record afterwards. The plain layer tests use Run, which executes the script
// thread without a frame, so no layer update disturbs the values being checked. The movie tests
// build on the same fixture but load the script with Start and step it with Frame, because MOVIE
// can hold the thread over many frames. Reaching the line after a statement is the sign that the
// thread went on: it sets N in the first group and DONE in the second.
class LegacyLayerMovie : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/bg");
    std::filesystem::create_directories(game_.Path() / "data/cg/main");
    WritePng(game_ / "data/bg/red.png", 4, 4, KitPixel{255, 0, 0, 255});
    WritePng(game_ / "data/cg/main/tall.png", 4, 480, KitPixel{0, 0, 255, 255});
    CreateCurveTable();
  }
  void TearDown() override {
    // The task system stops first, so the curve table is still there while the remaining tasks are
    // ended.
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Runs the lines on the script thread alone; N is 1 when the line after them ran.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n").Run();
  }
  CAdvLayer* Layer(int n) { return host_->GetLayer(n); }

  // Members are built in this order and destroyed in reverse, so the temporary folder outlasts
  // folders_.
  TempFolder game_{"legacy_layer_movie", true};
  DataFolders folders_{"data"};
};

TEST_F(LegacyLayerMovie, LoadsPlaceOnlyWhatTheLineGives) {
  // After the position come the two scales in percent and the angle, so 50 and 25 become 0.5 and
  // 0.25. The line gives no alpha, which stays at 1.
  Run("LAYERLOAD 2, \"bg\\red.png\", 10, 20, 50, 25, 30");
  CAdvLayer* layer = Layer(2);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->positionX, 10.0f);
  EXPECT_EQ(layer->positionY, 20.0f);
  EXPECT_FLOAT_EQ(layer->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(layer->scaleY, 0.25f);
  EXPECT_EQ(layer->angle, 30.0f);
  EXPECT_EQ(layer->alpha, 1.0f);
  EXPECT_EQ(Var("N"), 1.0);

  // A still picture is loaded anew each time.
  Run("LAYERLOAD 2, \"bg\\red.png\"");
  ASSERT_NE(Layer(2), nullptr);
  EXPECT_EQ(Layer(2)->positionX, 0.0f);
  EXPECT_EQ(Var("N"), 1.0);

  // No file name: nothing happens and nothing is reported; slots out of range are empty slots.
  Run("LAYERLOAD 3, 4\nLAYERLOAD 128, \"bg\\red.png\", 1, 2\nLAYERLOAD -1, \"bg\\red.png\"");
  EXPECT_EQ(Layer(3), nullptr);
  EXPECT_NE(host_->MessageWindow(), nullptr);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");

  // An effect while effects are low empties the slot and loads nothing.
  options_->effectMode = 1;
  Run("LAYERLOAD 2, \"fx\\spark.efk\"");
  EXPECT_EQ(Layer(2), nullptr);
}

TEST_F(LegacyLayerMovie, MainCgTallerThanTheScreenFitsItInTheFourThreeMode) {
  // In this mode the fit overrides the line: position 30 becomes 0 and scale 200 becomes 0.5. The
  // same line with the mode off gives the plain 2.0.
  options_->_4x3mode = true;
  Run("LAYERLOAD 1, \"cg\\main\\tall.png\", 30, 40, 200, 200");
  ASSERT_NE(Layer(1), nullptr);
  EXPECT_EQ(Layer(1)->positionX, 0.0f);
  EXPECT_FLOAT_EQ(Layer(1)->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(Layer(1)->scaleY, 0.5f);
  options_->_4x3mode = false;
  Run("LAYERLOAD 1, \"cg\\main\\tall.png\", 30, 40, 200, 200");
  EXPECT_FLOAT_EQ(Layer(1)->scaleX, 2.0f);
}

TEST_F(LegacyLayerMovie, ReleasesForgetTheSavedLayerEvenOfAnEmptySlot) {
  Run("LAYERLOAD 1, \"bg\\red.png\"\nLAYERLOAD 2, \"bg\\red.png\"");
  // Only the record is marked here; slot 5 has no layer. The release must clear the mark all the
  // same.
  Record().layers[5].inUse = 1;
  Run("LAYERRELEASE 1\nLAYERRELEASE 5\nLAYERRELEASE 131");
  EXPECT_EQ(Layer(1), nullptr);
  EXPECT_NE(Layer(2), nullptr);
  EXPECT_EQ(Record().layers[1].inUse, 0);
  EXPECT_EQ(Record().layers[5].inUse, 0);
  EXPECT_NE(host_->MessageWindow(), nullptr) << "slot 131 is not a layer";
  EXPECT_EQ(Var("N"), 1.0);
  Run("LAYERRELEASEALL");
  EXPECT_EQ(Layer(2), nullptr);
  EXPECT_EQ(Record().layers[2].inUse, 0);
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyLayerMovie, ColourAndTheFirstCounter) {
  // Colours are percentages and are not capped at 1, so 150 gives 1.5. Slot 9 is empty and its
  // line does nothing.
  Run("LAYERLOAD 2, \"bg\\red.png\"\nLAYERCOLOR 2, 50, 100, 150\nLAYERCOLOR 9, 1, 1, 1");
  ASSERT_NE(Layer(2), nullptr);
  EXPECT_FLOAT_EQ(Layer(2)->colourR, 0.5f);
  EXPECT_FLOAT_EQ(Layer(2)->colourB, 1.5f);
  // The reference belongs to the layer now in slot 2, so nothing below may load that slot again.
  const CSurfaceFigure& figure = Layer(2)->counters[0].figure;
  struct Case {
    const char* line;
    int64_t value;
  };
  // Fractions are cut towards zero, and 3000000000 is held at the largest 32-bit value. The last
  // case names slot 200, so layer 2 keeps the value from the case before it.
  for (const Case& c : {Case{"LAYERSETCOUNTER 2, 2.9", 2}, Case{"LAYERSETCOUNTER 2, -2.9", -2},
                        Case{"LAYERSETCOUNTER 2, 3000000000", INT32_MAX},
                        Case{"LAYERSETCOUNTER 200, 5", INT32_MAX}}) {
    Run(c.line);
    EXPECT_EQ(figure.value, c.value) << c.line;
    EXPECT_EQ(Var("N"), 1.0) << c.line;
  }
  Run("LAYERRANDOMCOUNTER 2, 10, 20\nLAYERSETCOUNTERPOSITION 2, 5, 6");
  EXPECT_TRUE(figure.rolling);
  EXPECT_EQ(figure.rollMinimum, 10);
  EXPECT_EQ(figure.rollMaximum, 20);
  EXPECT_EQ(figure.offsetX, 5);
  EXPECT_EQ(figure.offsetY, 6);
  Run("LAYERLOADCOUNTER 2, \"bg\\red.png\", 4, 0, 0, 0");
  EXPECT_TRUE(figure.loaded);
  EXPECT_EQ(figure.cellCount, 4);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
  // The comma after the slot number is left out on purpose, and the log must name it.
  Run("LAYERLOADCOUNTER 2 \"bg\\red.png\", 4, 0, 0, 0");
  EXPECT_NE(Log().find("','がありません"), std::string::npos) << Log();
}

// Adds a short generated movie, a clock the test moves by hand and slot 4 as the place where MOVIE
// puts its picture.
class LegacyMovie : public LegacyLayerMovie {
 protected:
  void SetUp() override {
    LegacyLayerMovie::SetUp();
    KitTestStartClock();
    const std::vector<uint8_t> movie = MakeMovie(MovieRecipe{});  // 10 frames at 30 fps
    // A failed assertion here makes GoogleTest skip the test body, while TearDown still runs.
    ASSERT_FALSE(movie.empty());
    std::filesystem::create_directories(game_.Path() / "data/movie");
    game_.Write("data/movie/op.mpg", std::string(movie.begin(), movie.end()));
    Record().cgLayer = 4;
  }
  void TearDown() override {
    KitTestReleaseAllInput();
    KitTestStopClock();
    LegacyLayerMovie::TearDown();
  }
  void Start(const std::string& lines) {
    // DONE is cleared from outside the script, so it stays 0 for as long as MOVIE holds the
    // thread. Nothing runs until the caller steps a frame.
    SetScriptVariable("DONE", 0.0);
    Load(lines + "\nDONE = 1\nEND\n");
  }
  bool Done() { return Var("DONE") == 1.0; }
};

TEST_F(LegacyMovie, AStillGoesOnAtOnceAndAMovieHoldsUntilItEndsOrAClick) {
  Start("MOVIE \"bg\\red.png\"");
  Frame();
  EXPECT_TRUE(Done());
  ASSERT_NE(Layer(4), nullptr);
  EXPECT_FALSE(Layer(4)->cameraEnabled);
  EXPECT_EQ(host_->windowCloses, 1);

  // The pointer is used again after the movie has taken the slot; that works because the old
  // picture lives on as a fading layer of its own.
  CAdvLayer* still = Layer(4);
  const float priority = still->GetPriority();
  Start("MOVIE \"movie\\op.mpg\", 10, 20, 100, 100");
  Frame();
  EXPECT_FALSE(Done());
  ASSERT_NE(Layer(4), nullptr);
  EXPECT_NE(Layer(4), still);
  EXPECT_EQ(Layer(4)->positionX, 10.0f);
  EXPECT_FLOAT_EQ(still->GetPriority(), priority + 0.1f) << "the old picture fades above it";
  Frames(3);
  EXPECT_FALSE(Done());
  // The button is down for one frame and then released; the next two frames give the script time
  // to reach its last line.
  KitTestSetMouseButtons(1);
  Frame();
  KitTestSetMouseButtons(0);
  Frames(2);
  EXPECT_TRUE(Done());

  Start("MOVIE \"movie\\op.mpg\"");
  Frame();
  EXPECT_FALSE(Done());
  // Ten frames at 30 per second last about 333 milliseconds, so 400 lies beyond them.
  KitTestAdvanceClock(400);  // past the movie's end
  Frames(2);
  EXPECT_TRUE(Done());
}

TEST_F(LegacyMovie, AnEmptyOrMissingCgSlotEndsTheWaitAtOnce) {
  // A file that does not exist, a number instead of a name and no value at all must each let the
  // script go on within one frame.
  for (const char* lines : {"MOVIE \"movie\\missing.mpg\"", "MOVIE 5", "MOVIE"}) {
    Start(lines);
    Frame();
    EXPECT_TRUE(Done()) << lines;
  }
  // Slot 400 lies outside the layers, so there is no movie to wait for even though the file
  // exists.
  Record().cgLayer = 400;
  Start("MOVIE \"movie\\op.mpg\"");
  Frame();
  EXPECT_TRUE(Done());
  // Under a black screen the old picture goes at once.
  Record().cgLayer = 4;
  Run("MOVIE \"bg\\red.png\"");
  main_->fadeLevel = main_->fadeSpeedTarget = -1.0f;
  // A still fading out would make the count one higher, so an equal count means the new picture
  // simply replaced the old.
  const int32_t before = CountTasksOfKind(kLayerTaskKind);
  Run("MOVIE \"bg\\red.png\"");
  EXPECT_EQ(CountTasksOfKind(kLayerTaskKind), before);
}

}  // namespace
