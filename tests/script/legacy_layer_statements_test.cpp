// The single-word layer statements the executor runs itself, over a host with real layers: what
// each does to the layer of its slot, that slots past the layers (the message window, menus)
// are never taken for one, that a parent chain cannot close a cycle, and that a statement short
// of values leaves the next line's statement to run.
#include <gtest/gtest.h>

#include <string>

#include "adv/window/message_window.h"
#include "legacy_layer_fixture.h"
#include "settings/save/game_save_record.h"

namespace {

using LegacyLayerStatements = LegacyLayerFixture;

TEST_F(LegacyLayerStatements, FadeOutFreesTheSlotAtOnceAndDeletesTheLayerBelowTwoFrames) {
  struct Case {
    const char* line;
    bool fastSkip;
    int living;  // layers left, the fading one among them
  };
  const Case cases[] = {
      {"LAYERFADEOUT 3, 60", false, 1},
      {"LAYERFADEOUT 3, 1", false, 0},
      {"LAYERFADEOUT 3, 60", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const int before = LiveLayers();
    LoadSlot(3);
    const float priority = Layer(3)->GetPriority();
    host_->endRequested = c.fastSkip;
    Run(c.line);
    host_->endRequested = false;
    EXPECT_EQ(Layer(3), nullptr);
    EXPECT_EQ(Record().layers[3].inUse, 0);
    EXPECT_EQ(LiveLayers() - before, c.living);
    EXPECT_EQ(Var("N"), 1.0);
    if (c.living == 1) {
      // The fading layer shows above a new picture the next line puts into the slot.
      Run("LAYERCHANGE 3, \"bg\\blue.png\"");
      ASSERT_NE(Layer(3), nullptr);
      EXPECT_EQ(LiveLayers() - before, 2);
      EXPECT_EQ(Layer(3)->fadeLength, 30.0f);
      EXPECT_EQ(Layer(3)->fadeFrom, 0.0f);
      EXPECT_FLOAT_EQ(Layer(3)->GetPriority(), priority);
      host_->ReleaseLayer(3);
    }
  }
}

TEST_F(LegacyLayerStatements, SettingsReachTheLayer) {
  struct Case {
    const char* line;
    int drawMode, anchor, motion;
    bool loop;
  };
  // Layer 3 starts at draw mode 6, anchor 1, motion 4, looping.
  const Case cases[] = {
      {"LAYERMODE 3, 3", 7, 1, 4, true},
      {"LAYERMODE 3, 4", 8, 1, 4, true},
      {"LAYERMODE 3, 1", 1, 1, 4, true},
      {"LAYERMODE 3, 5", 6, 1, 4, true},
      {"LAYERTYPE 3, 2, 99", 6, 2, 4, true},
      {"LAYERTYPE 3, 3", 6, 1, 4, true},
      {"LAYERMOTION 3, 2", 6, 1, 2, true},
      {"LAYERSETLOOP 3, 1", 6, 1, 4, false},
      // Short of a value: nothing changes, and the next line still runs.
      {"LAYERTYPE 3", 6, 1, 4, true},
      {"LAYERSETLOOP 3", 6, 1, 4, true},
      {"LAYERMODE 3", 6, 1, 4, true},
      {"LAYERMOTION 3,", 6, 1, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CAdvLayer* layer = LoadSlot(3);
    layer->drawMode = 6;
    layer->anchorMode = 1;
    layer->SetMotionIndex(4);
    layer->loop = true;
    Run(c.line);
    EXPECT_EQ(layer->drawMode, c.drawMode);
    EXPECT_EQ(layer->anchorMode, c.anchor);
    EXPECT_EQ(layer->motionIndex, c.motion);
    EXPECT_EQ(layer->loop, c.loop);
    EXPECT_EQ(Var("N"), 1.0);
    host_->ReleaseLayer(3);
  }
  // Looping on turns a movie that loops nowhere into one that returns to its start.
  CAdvLayer* layer = LoadSlot(3);
  Run("LAYERSETLOOP 3, 0");
  EXPECT_TRUE(layer->loop);
  EXPECT_EQ(layer->loopFrame, 1);
  layer->loop = false;
  layer->loopFrame = -1;
  Run("LAYERSETLOOP 3, 0");
  EXPECT_FALSE(layer->loop);
}

TEST_F(LegacyLayerStatements, TimedMoveStartsWhereTheLayerIsAndEndsOnFrame99) {
  CAdvLayer* layer = LoadSlot(3);
  layer->SetPosition(100.0f, 100.0f);
  Run("LAYER_MOVE 3, 1500, 0, 0, 300, 100, 1");
  EXPECT_EQ(layer->positionTween.kind, 9);
  EXPECT_EQ(layer->positionTween.length, 99);
  main_->Frame(true);
  EXPECT_FLOAT_EQ(layer->positionX + layer->moveOffsetX, 100.0f);
  for (int i = 0; i < 100; ++i) main_->Frame(true);
  EXPECT_FLOAT_EQ(layer->positionX + layer->moveOffsetX, 300.0f);
  EXPECT_FLOAT_EQ(layer->positionY + layer->moveOffsetY, 100.0f);
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyLayerStatements, PathsTweensAndPositionsDriveTheLayer) {
  CAdvLayer* layer = LoadSlot(3);
  // Keys reaching frame 120 make a path whose last frame is 119.
  Run("LAYERMOVEPASS 3, 1, 60, 10, 10, 60, 20, 20");
  EXPECT_EQ(layer->positionTween.length, 119);
  EXPECT_FLOAT_EQ(layer->positionX, 20.0f);
  // A position stops the move: the layer stands where it is put, its depth kept with two values.
  const float depth = layer->depthZ;
  Run("LAYERPOSITION 3, 5, 6");
  EXPECT_FLOAT_EQ(layer->positionX + layer->moveOffsetX, 5.0f);
  EXPECT_FLOAT_EQ(layer->positionY + layer->moveOffsetY, 6.0f);
  EXPECT_EQ(layer->depthZ, depth);
  EXPECT_GT(layer->positionTween.frame, layer->positionTween.length) << "the move is over";
  Run("LAYERMOVE 3, 30, 100, 100\nLAYERPOSITION 3, 7, 8, 500");
  EXPECT_FLOAT_EQ(layer->positionX + layer->moveOffsetX, 7.0f);
  EXPECT_EQ(layer->depthZ, 500.0f);
  Run("LAYERPOSITION 3, 1, 2, 3, 4");
  EXPECT_EQ(layer->depthZ, 500.0f) << "four values keep the depth";

  Run("LAYERZOOM 3, 1, 150, 50\nLAYERANGLE 3, 1, 45\nLAYERALPHA 3, 25\nLAYERPLAYSPEED 3, 200");
  EXPECT_FLOAT_EQ(layer->scaleX, 1.5f);
  EXPECT_FLOAT_EQ(layer->scaleY, 0.5f);
  EXPECT_FLOAT_EQ(layer->angle, 45.0f);
  EXPECT_FLOAT_EQ(layer->alpha, 0.25f);
  EXPECT_FLOAT_EQ(layer->playSpeed, 2.0f);
  Run("LAYER_SCALE 3, 20, 10, 10, 200, 300, 9");
  EXPECT_FLOAT_EQ(layer->scaleX, 2.0f);
  EXPECT_FLOAT_EQ(layer->scaleX + layer->scaleOffsetX, 0.1f) << "from the first scale";
  Run("LAYERZOOMPASS 3, 1, 30, 50, 60");
  EXPECT_FLOAT_EQ(layer->scaleY, 0.6f);
  EXPECT_EQ(layer->scaleTween.length, 29);
  Run("LAYERANGLEPASS 3, 1, 30, 90");
  EXPECT_FLOAT_EQ(layer->angle, 90.0f);
  Run("LAYERALPHAPASS 3, 1, 20, 50, 20, 80");
  EXPECT_FLOAT_EQ(layer->alpha, 0.8f);
  Run("LAYERFADEIN 3, 45");
  EXPECT_FLOAT_EQ(layer->GetPriority(), 3003.1f);
  EXPECT_EQ(layer->fadeFrom, 0.0f);
  EXPECT_EQ(layer->fadeLength, 45.0f);
  Run("LAYERSHAKE 3, 10, 4");
  EXPECT_EQ(layer->shakeFrames, 10);
  EXPECT_EQ(layer->shakePower, 4);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyLayerStatements, SlotsPastTheLayersAreEmptySlots) {
  CAdvText* window = host_->MessageWindow();
  ASSERT_NE(window, nullptr);
  const float windowPriority = window->GetPriority();
  const char* lines[] = {
      "LAYERFADEOUT 131, 1",
      "LAYERFADEIN 131, 10",
      "LAYERMOVE 131, 10, 5, 5",
      "LAYERPOSITION 131, 5, 5, 5",
      "LAYERSETMOTHER 131, 0",
      "LAYERSETMOTHER 0, 131",
      "LAYERSHAKE 131, 5, 5",
      "LAYERMODE 131, 3",
      "LAYEREFFECT 131, 0",
      "LAYERCHANGE 131, \"bg\\red.png\"",
      "LAYERMOVEPASS 131, 1, 10, 5, 5",
      "LAYERALPHAPASS -1, 1, 10, 50",
  };
  CAdvLayer* first = LoadSlot(0);
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Run(line);
    EXPECT_EQ(host_->MessageWindow(), window);
    EXPECT_EQ(window->GetPriority(), windowPriority);
    EXPECT_EQ(LiveLayers(), 1);
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(Var("N"), 1.0);
  }
}

TEST_F(LegacyLayerStatements, AParentThatWouldCloseACycleIsRefused) {
  CAdvLayer* one = LoadSlot(1);
  CAdvLayer* two = LoadSlot(2);
  CAdvLayer* three = LoadSlot(3);
  Run("LAYERSETMOTHER 2, 1\nLAYERSETMOTHER 3, 2\nLAYERSETMOTHER 1, 3\nLAYERSETMOTHER 4, 4");
  EXPECT_EQ(two->GetParent(), one);
  EXPECT_EQ(three->GetParent(), two);
  EXPECT_EQ(one->GetParent(), nullptr);
  EXPECT_NE(Log().find("refused"), std::string::npos) << Log();
  EXPECT_EQ(Var("N"), 1.0);
  // A layer may not hang under itself either; placing the chain still ends.
  LoadSlot(4);
  Run("LAYERSETMOTHER 4, 4");
  EXPECT_EQ(Layer(4)->GetParent(), nullptr);
  // The frame places every layer through its parents: it ends.
  main_->Frame(true);
  // An empty slot takes the parent away.
  Run("LAYERSETMOTHER 3, 9");
  EXPECT_EQ(three->GetParent(), nullptr);
}

}  // namespace
