// The LAYER.COUNTER, LAYER.FILTER and LAYER.MASK statements run by a script thread on a layer
// the host holds in slot 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/layers/adv_layer.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "display/surface.h"
#include "interpreter_fixture.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr KitPixel kBlue{0, 0, 255, 255};

// Gives every test one empty layer in slot 3 and small pictures for digits, gauge and mask. Unlike
// the fixture of the LAYER tests, Run goes through a whole frame of the main object, so the layer
// is updated after the statements.
class LayerExtraStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/fig");
    WritePng(game_ / "data/fig/digits.png", 40, 4, kBlue);
    WritePng(game_ / "data/fig/gauge.png", 8, 2, kBlue);
    WritePng(game_ / "data/mask.png", 4, 4, kBlue);
    CreateCurveTable();
    // Asserted, because Layer() dereferences slot 3 without a check.
    ASSERT_TRUE(host_->CreateEmptyLayer(3));
  }
  void TearDown() override {
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Runs the statements, one frame.
  void Run(const std::string& text) {
    // Load replaces the threads but not the layers, so slot 3 keeps its state from one Run to the
    // next and a test can build on it.
    Load(text + "\nEND\n");
    Frame();
  }
  CAdvLayer& Layer() { return *host_->GetLayer(3); }
  CSurfaceFigure& Figure(int k) { return Layer().counters[static_cast<size_t>(k)].figure; }

  TempFolder game_{"layer-statements", true};
  DataFolders folders_{"data"};
};

TEST_F(LayerExtraStatements, SlotsAndCountersOutOfRangeAreLoggedAndIgnored) {
  struct Case {
    const char* text;
    bool logged;
  };
  // The slot is checked against 0 to 127 and the counter against 0 to 4; a number outside either
  // is logged. An empty slot with a valid number is no error and logs nothing.
  const Case cases[] = {
      {"LAYER.COUNTER.SET(128, 0, 5)", true},  {"LAYER.COUNTER.SET(-1, 0, 5)", true},
      {"LAYER.COUNTER.SET(3, 5, 5)", true},    {"LAYER.COUNTER.SET(3, -1, 5)", true},
      {"LAYER.COUNTER.GAUGE.LOAD(3, 9, \"fig\\gauge.png\")", true},
      {"LAYER.FILTER.GAUSS(128, 50)", true},   {"LAYER.MASK.POSITION(200, 1, 1)", true},
      {"LAYER.MASK.POSITION.MOVE(128, 60, 1, 1)", true},
      // An empty slot is passed over quietly.
      {"LAYER.COUNTER.SET(4, 0, 5)", false},   {"LAYER.FILTER.GAUSS(4, 50)", false},
      {"LAYER.MASK.RELEASE(4)", false},        {"LAYER.MASK.POSITION.MOVE(4, 60, 1, 1)", false},
  };
  for (const Case& c : cases) {
    g_pendingLogText.clear();
    // The assignment stands on the same line, so it can only run if the refused statement has
    // still read all its arguments up to the closing bracket.
    Run(std::string(c.text) + " A = 1");
    EXPECT_EQ(!Log().empty(), c.logged) << c.text << ": " << Log();
    EXPECT_EQ(Var("A"), 1.0) << c.text << ": the script goes on";
  }
  // A refused number must not spill into a counter that exists: 5 and -1 lie just outside the
  // first and the last.
  for (int k = 0; k < kLayerCounterCount; ++k) EXPECT_EQ(Figure(k).value, 0) << k;
  EXPECT_FALSE(Layer().counters[4].gauge);
  EXPECT_EQ(Layer().filterBits, 0);
}

TEST_F(LayerExtraStatements, CounterValuesStayWithinTheirRanges) {
  Run("LAYER.COUNTER.SET(3, 0, 3000000000)");
  EXPECT_EQ(Figure(0).value, 2147483647) << "a value saturates at the 32-bit range";
  Run("LAYER.COUNTER.SET(3, 1, -3000000000)");
  // The limits are symmetric: the lowest value is -2147483647, not the -2147483648 that 32 bits
  // could hold.
  EXPECT_EQ(Figure(1).value, -2147483647);

  // Set directly, because SET stops at 2147483647 and couldn't bring the counter this close to its
  // cap of ten nines. Adding 20 would give 10000000010, which is cut to 9999999999.
  Figure(2).value = 9'999'999'990;
  Run("LAYER.COUNTER.ADD(3, 2, 20)");
  EXPECT_EQ(Figure(2).value, 9'999'999'999) << "the cap is shown at once";
  EXPECT_EQ(Figure(2).countDown, 0.0f);
  EXPECT_EQ(Figure(2).digitString, "9999999999");

  Run("LAYER.COUNTER.SET(3, 3, 10)\nLAYER.COUNTER.FONT.ZEROFILL(3, 3, 4)\n"
      "LAYER.COUNTER.ADD(3, 3, -15)");
  EXPECT_EQ(Figure(3).value, -5) << "no lower bound";
  // The count lasts as long as the change is large: from 10 to -5 is 15.
  EXPECT_EQ(Figure(3).countDown, 15.0f) << "the display counts from the value shown before";
  // The minus sign takes one of the four places of the zero fill, which leaves three digits.
  EXPECT_EQ(Figure(3).digitString, "-005");
}

TEST_F(LayerExtraStatements, CounterFontAndLayoutStatementsSetTheFigure) {
  // The order matters: loading a font clears the zero fill set before it, so a script has to load
  // first and then set the fill. The settings after the load all stay.
  Run("LAYER.COUNTER.FONT.ZEROFILL(3, 1, 6)\n"
      "LAYER.COUNTER.FONT.LOAD(3, 1, \"fig\\digits.png\", 10)\n"
      "LAYER.COUNTER.FONT.INTERVAL(3, 1, 4, 2)\nLAYER.COUNTER.FONT.WIDTH(3, 1, 5)\n"
      "LAYER.COUNTER.FONT.MINUS(3, 1, 10)\nLAYER.COUNTER.FONT.PLUS(3, 1, 11)\n"
      "LAYER.COUNTER.POSITION(3, 1, -7, 9)\nLAYER.COUNTER.CHANGE(3, 1, 50)");
  const CSurfaceFigure& f = Figure(1);
  EXPECT_TRUE(f.loaded);
  EXPECT_EQ(f.zeroWidth, 0) << "a load resets the zero fill";
  EXPECT_EQ(f.groupSize, 4);
  EXPECT_EQ(f.groupGap, 2);
  EXPECT_EQ(f.cellWidth, 5);
  EXPECT_EQ(f.minusCell, 10);
  EXPECT_EQ(f.plusCell, 11);
  EXPECT_EQ(f.offsetX, -7);
  EXPECT_EQ(f.offsetY, 9);
  EXPECT_EQ(f.value, 50);
  // SET puts a value in place, while CHANGE lets the display run towards it, so some of the count
  // is still left after one frame.
  EXPECT_NE(f.countDown, 0.0f) << "CHANGE counts";

  // The last argument is the number of cells the picture is divided into; with 0 there is no cell
  // width to work out, so the font isn't loaded.
  Run("LAYER.COUNTER.FONT.LOAD(3, 2, \"fig\\digits.png\", 0)");
  EXPECT_FALSE(Figure(2).loaded) << "a cell count below 1 is refused";
  EXPECT_NE(Log().find("not positive"), std::string::npos);
}

TEST_F(LayerExtraStatements, AGaugeLoadReplacesAndFreesTheOldGauge) {
  // Loads the same gauge twice into one counter, so the second load meets an image that is already
  // there.
  Run("LAYER.COUNTER.GAUGE.LOAD(3, 2, \"fig\\gauge.png\")\n"
      "LAYER.COUNTER.GAUGE.LOAD(3, 2, \"fig\\gauge.png\")");
  const LayerCounter& counter = Layer().counters[2];
  EXPECT_TRUE(counter.gauge);
  ASSERT_NE(counter.gaugeImage, nullptr);
  EXPECT_EQ(counter.gaugeImage->width, 8);
  // The first image is freed: the leak check of the sanitised run catches it otherwise.
}

TEST_F(LayerExtraStatements, FiltersSwitchOnAndOffWithTheirFactors) {
  // The reference holds for the whole test, as none of the statements here replaces the layer.
  CAdvLayer& layer = Layer();
  Run("LAYER.FILTER.GAUSS(3, 50)\nLAYER.FILTER.MOTIONBLUR(3, 30)\n"
      "LAYER.FILTER.MONOTONE(3, 50, 99, 20)\nLAYER.FILTER.COLOR(3, 50, 100, 250)");
  EXPECT_NE(layer.workSurface, nullptr);
  // Three bits for four statements: gauss, motion blur and monotone each have one, while the
  // colour filter only sets its factors.
  EXPECT_EQ(layer.filterBits, 0x111);
  EXPECT_FLOAT_EQ(layer.gaussStrength, 0.5f);
  // The trail keeps what the given strength leaves over: 1 - 0.30 = 0.7.
  EXPECT_FLOAT_EQ(layer.trailKeep, 0.7f);
  // Percentages of 255: 50 gives 127.5 and 20 gives 51. The 99 between them shows in neither
  // value.
  EXPECT_FLOAT_EQ(layer.monoCr, 127.5f);
  EXPECT_FLOAT_EQ(layer.monoCb, 51.0f);
  EXPECT_FLOAT_EQ(layer.colourR, 0.5f);
  EXPECT_FLOAT_EQ(layer.colourG, 1.0f);
  // Colour factors aren't held at 1, so 250 percent brightens by 2.5.
  EXPECT_FLOAT_EQ(layer.colourB, 2.5f);

  Run("LAYER.FILTER.GAUSS(3, 0.5)\nLAYER.FILTER.MOTIONBLUR(3, 0)");
  EXPECT_EQ(layer.filterBits, 0x100) << "0 in whole percent switches off; monotone stays";
  // This is still the strength from the 50 percent above. The argument 0.5 is cut to 0 percent,
  // which only switches the filter off and leaves the old factor alone.
  EXPECT_FLOAT_EQ(layer.gaussStrength, 0.5f);
}

TEST_F(LayerExtraStatements, MaskLoadsMovesAlongItsPathAndReleases) {
  CAdvLayer& layer = Layer();
  Run("LAYER.MASK.RELEASE(3)");
  EXPECT_EQ(Log(), "") << "releasing no mask does nothing";

  Run("LAYER.MASK.LOAD(3, \"mask.png\", 10, 20)\nLAYER.MASK.COLOR(3, 1)\n"
      "LAYER.MASK.COLOR.BACKGROUND(3, 0)\nLAYER.MASK.POSITION.MOVE.TYPE(3, 5)");
  ASSERT_TRUE(layer.mask.loaded);
  EXPECT_NE(layer.workSurface, nullptr);
  EXPECT_EQ(layer.maskFileName, "mask.png");
  EXPECT_EQ(layer.mask.positionX, 10.0f);
  EXPECT_EQ(layer.mask.positionY, 20.0f);
  EXPECT_EQ(layer.mask.invert, 1);
  EXPECT_EQ(layer.mask.fillBorder, 0);
  EXPECT_EQ(layer.mask.moveKind, 5);

  // After the slot come groups of duration, x and y: (60, 100, 0) and (60, 200, 50). The place
  // where the mask stands is put in front as the start, which makes three points.
  Run("LAYER.MASK.POSITION.MOVE(3, 60, 100, 0, 60, 200, 50) A = 1");
  EXPECT_EQ(Var("A"), 1.0);
  ASSERT_EQ(layer.mask.xTrack.points.size(), 3u);
  ASSERT_EQ(layer.mask.yTrack.points.size(), 3u);
  EXPECT_EQ(layer.mask.xTrack.points[1].duration, 60.0f);
  EXPECT_EQ(layer.mask.xTrack.points[2].value, 200.0f);
  EXPECT_EQ(layer.mask.yTrack.points[2].value, 50.0f);
  EXPECT_NE(layer.mask.xTrack.slot, -1);
  // The path sets a move kind of its own over the 5 chosen by the TYPE statement.
  EXPECT_EQ(layer.mask.moveKind, 2);
  EXPECT_EQ(layer.mask.positionX, 200.0f) << "the path ends where its last point is";
  // As with a layer's move, the base jumps to the end and the offset makes up the rest: 200 - 190
  // = 10, the place given at loading.
  EXPECT_NEAR(layer.mask.positionX + layer.mask.offsetX, 10.0f, 0.01f)
      << "and starts where the mask was";

  // A plain position ends the path: it empties the tracks and gives up their slot, so that no
  // offset goes on pulling the mask away.
  Run("LAYER.MASK.POSITION(3, 1, 2)");
  EXPECT_TRUE(layer.mask.xTrack.points.empty());
  EXPECT_EQ(layer.mask.xTrack.slot, -1);
  EXPECT_EQ(layer.mask.positionX, 1.0f);

  Run("LAYER.MASK.RELEASE(3)");
  EXPECT_FALSE(layer.mask.loaded);
  EXPECT_EQ(layer.mask.graph, -1);
  // Releasing clears the loaded flag and the graph handle but keeps the file name, so code that
  // asks whether there is a mask must look at loaded, not at the name.
  EXPECT_EQ(layer.maskFileName, "mask.png");
}

TEST_F(LayerExtraStatements, MaskMoveWithoutBracketStopsTheScript) {
  // LAYER.MASK.POSITION.MOVE can't do without its bracket, unlike LAYERANIMATION. A missing one is
  // logged and ends the script, where a bad slot number lets it go on.
  Run("LAYER.MASK.POSITION.MOVE 3, 60, 1, 1");
  EXPECT_NE(Log().find("(がありません"), std::string::npos);
  EXPECT_EQ(host_->scriptsRunning, 0);
}

}  // namespace
