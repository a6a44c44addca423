// The legacy handler's sub-image statements over a host with real layers: what each line sets in
// a layer's sub-image block, and that a layer without a block, or no layer, is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_sub.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "interpreter_fixture.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Drives the sub-image statements from script text and reads the results straight out of the
// layer's sub-image block. The fixture writes one small red picture into a temporary data folder
// and creates the curve table before a script runs. Each test passes lines to Run, then looks the
// block up through Block and compares its fields. Block and path pointers taken early are read
// again after later runs, so the tests count on the statements changing the block in place.
class LegacyLayerSub : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/bg");
    WritePng(game_ / "data/bg/red.png", 4, 4, KitPixel{255, 0, 0, 255});
    CreateCurveTable();
  }
  // The task system goes down while the curve table still exists, and the base fixture is torn
  // down last, the reverse of SetUp.
  void TearDown() override {
    ShutdownTaskSystem();
    DestroyCurveTable();
    Interpreter::TearDown();
  }
  // Runs the lines on the script thread alone; N is 1 when the line after them ran.
  void Run(const std::string& lines) {
    // N starts at 0 so that a 1 left by an earlier call cannot pass for this one.
    Load("N = 0\n" + lines + "\nN = 1\nEND\n").Run();
  }
  // Null both for a missing layer and for a layer without a block; a test that must tell them
  // apart asks the host for the layer itself.
  CAdvLayerSub* Block(int n) {
    CAdvLayer* layer = host_->GetLayer(n);
    return layer ? layer->GetLayerSub() : nullptr;
  }

  // Members are built in declaration order and destroyed in reverse, so the temporary folder
  // exists before folders_ and outlives it.
  TempFolder game_{"legacy_layer_sub", true};
  DataFolders folders_{"data"};
};

TEST_F(LegacyLayerSub, LoadMakesALayerOrRenewsTheBlockOfOne) {
  Run("LAYER_LOAD 2, \"bg\\red.png\"");
  ASSERT_NE(Block(2), nullptr);
  EXPECT_NE(Block(2)->Image(0), nullptr);
  EXPECT_EQ(host_->GetLayer(2)->alpha, 1.0f);
  EXPECT_EQ(Var("N"), 1.0);

  host_->LoadLayer(3, false, false, "bg\\red.png");
  CAdvLayer* plain = host_->GetLayer(3);
  ASSERT_EQ(plain->GetLayerSub(), nullptr);
  Run("LAYER_POSITION_SET 3, 100, 50");
  EXPECT_EQ(plain->GetLayerSub(), nullptr) << "a layer without a block is left alone";
  // The same layer pointer before and after shows that the block is attached to the existing layer
  // and the layer is not replaced.
  Run("LAYER_LOAD_OVERLAP 3, \"bg\\red.png\"");
  EXPECT_EQ(host_->GetLayer(3), plain) << "the layer stays";
  ASSERT_NE(Block(3), nullptr);

  Run("LAYER_LOAD_PARTS 3, 5, \"bg\\red.png\"\nLAYER_LOAD_PARTS 3, 16, \"bg\\red.png\"");
  EXPECT_NE(Block(3)->Image(5), nullptr);
  // Only image 0 is dropped; the part loaded into slot 5 stays in the block.
  Run("LAYER_FADEOUT 3");
  EXPECT_EQ(Block(3)->Image(0), nullptr);
  EXPECT_NE(Block(3)->Image(5), nullptr);
  // Slots outside the layers are empty slots.
  Run("LAYER_LOAD 128, \"bg\\red.png\"\nLAYER_POSITION_SET -1, 1, 1");
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyLayerSub, SettingsOfTheBlock) {
  Run("LAYER_LOAD 1, \"bg\\red.png\"");
  // Positions come out multiplied by 1.6, so 100, 50 becomes 160, 80. The speed loses its fraction
  // before it is divided by 100: 150.9 gives 150, then 1.5 and not 1.509.
  Run("LAYER_POSITION_SET 1, 100, 50\nLAYER_ALLPASS_SPEED 1, 150.9\n"
      "LAYER_REFERENCE_SET 1, 7\nLAYER_LOCKMOUSE_SET 1, 2");
  const CAdvLayerSub* block = Block(1);
  ASSERT_NE(block, nullptr);
  EXPECT_FLOAT_EQ(block->baseX, 160.0f);
  EXPECT_FLOAT_EQ(block->baseY, 80.0f);
  EXPECT_DOUBLE_EQ(block->pathSpeed, 1.5);
  EXPECT_EQ(block->linkLayer, 7);
  EXPECT_TRUE(block->followMouse);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
  // Every separator is tested; the statement still acts on what it read.
  Run("LAYER_POSITION 1 10, 20");
  EXPECT_NE(Log().find("','がありません"), std::string::npos) << Log();
}

TEST_F(LegacyLayerSub, PathsFillStartAndStop) {
  Run("LAYER_LOAD 1, \"bg\\red.png\"");
  CAdvLayerSub* block = Block(1);
  ASSERT_NE(block, nullptr);
  // Times are divided by 15, so 1500 becomes 100 and 30 becomes 2. Move points take the 1.6 factor
  // as well, 10, 20 becoming 16, 32, while scale values are kept as written.
  Run("LAYER_MOVEPASS_ADD 1, 2, 1500, 10, 20\nLAYER_MOVEPASS_TYPE 1, 2, 3\n"
      "LAYER_MOVEPASS_PLAY 1, 2, 2\nLAYER_SCALEPASS_ADD 1, 4, 30, 1.5, 2\n"
      "LAYER_SCALEPASS_PLAY 1, 4, 2");
  const LayerSubPath* move = block->Path(LayerSubFamily::kMove, 2);
  // The first point added lands at index 1, so a pointCount of 1 goes with points[1] and not
  // points[0].
  ASSERT_EQ(move->pointCount, 1);
  EXPECT_FLOAT_EQ(move->points[1].duration, 100.0f);
  EXPECT_FLOAT_EQ(move->points[1].x, 16.0f);
  EXPECT_FLOAT_EQ(move->points[1].y, 32.0f);
  EXPECT_EQ(move->kind, 3);
  EXPECT_EQ(move->mode, 2);
  const LayerSubPath* scale = block->Path(LayerSubFamily::kScale, 4);
  ASSERT_EQ(scale->pointCount, 1);
  EXPECT_FLOAT_EQ(scale->points[1].duration, 2.0f);
  EXPECT_FLOAT_EQ(scale->points[1].x, 1.5f) << "scale points are not scaled";

  // A push enters the path number at the head of the move queue and stores its last argument as
  // the path's mode, even though path 5 has no points.
  Run("LAYER_MOVEPASS_PUSH 1, 5, 1");
  EXPECT_EQ(block->families[0].queue[0], 5);
  EXPECT_EQ(block->families[0].queue[1], 0);
  EXPECT_EQ(block->Path(LayerSubFamily::kMove, 5)->mode, 1);

  // INIT stops a move path but only empties a scale path.
  Run("LAYER_MOVEPASS_INIT 1, 2\nLAYER_SCALEPASS_INIT 1, 4");
  EXPECT_EQ(move->mode, 0);
  EXPECT_EQ(move->pointCount, 0);
  EXPECT_EQ(scale->mode, 2);
  EXPECT_EQ(scale->pointCount, 0);
  // CLEAR differs from INIT on a move path: both remove the points, but CLEAR leaves the mode at
  // the 2 that PLAY set.
  Run("LAYER_MOVEPASS_ADD 1, 2, 15, 1, 1\nLAYER_MOVEPASS_PLAY 1, 2, 2\nLAYER_MOVEPASS_CLEAR 1, 2");
  EXPECT_EQ(move->mode, 2);
  EXPECT_EQ(move->pointCount, 0);

  // The 32nd point is refused and logged; the script goes on.
  std::string lines;
  for (int i = 0; i < 32; ++i) lines += "LAYER_MOVEPASS_ADD 1, 6, 15, 1, 1\n";
  // Paths 16 and -1 do not stop the script, as N still reaches 1.
  Run(lines + "LAYER_MOVEPASS_ADD 1, 16, 15, 1, 1\nLAYER_MOVEPASS_PLAY 1, -1, 1");
  EXPECT_EQ(block->Path(LayerSubFamily::kMove, 6)->pointCount, 31);
  EXPECT_NE(Log().find("移動パスが多すぎます"), std::string::npos) << Log();
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyLayerSub, AnimationListsLoopOnceFilledAndKeepTheirStateWhenEmptied) {
  Run("LAYER_LOAD 1, \"bg\\red.png\"");
  CAdvLayerSub* block = Block(1);
  ASSERT_NE(block, nullptr);
  // The list is played with 0 while empty, yet its state reads 2 once a frame has been added. The
  // frame time is divided by 15 as for paths, 150 giving 10.
  Run("LAYER_ANIME_PLAY 1, 3, 0\nLAYER_ANIME_ADD 1, 3, 150, 2\nLAYER_ANIME_LIPSYNC 1, 3, 1");
  const LayerSubAnimation* list = block->Animation(3);
  EXPECT_EQ(list->state, 2);
  ASSERT_EQ(list->frameCount, 1);
  EXPECT_FLOAT_EQ(list->frames[0].duration, 10.0f);
  EXPECT_EQ(list->frames[0].image, 2);
  EXPECT_EQ(list->voiceSync, 1);
  Run("LAYER_ANIME_INIT 1, 3");
  EXPECT_EQ(list->frameCount, 0);
  EXPECT_EQ(list->state, 2);
  Run("LAYER_ANIME_PUSH 1, 7, 1\nLAYER_ANIME_CLEAR 1, 7\nLAYER_ANIME_PLAY 1, 16, 1");
  EXPECT_EQ(block->animationQueue[0], 7);
  EXPECT_EQ(block->Animation(7)->state, 1);
  EXPECT_EQ(Var("N"), 1.0);
}

}  // namespace
