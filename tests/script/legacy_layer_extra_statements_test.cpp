// The single-word statements for pastes, drawing order, pivot and the camera switches, over a
// host with real layers.
#include <gtest/gtest.h>

#include <string>

#include "adv/window/message_window.h"
#include "legacy_layer_fixture.h"
#include "settings/save/game_save_record.h"

namespace {

using LegacyLayerExtraStatements = LegacyLayerFixture;

TEST_F(LegacyLayerExtraStatements, PastesGoOnlyOntoALayerWithTheirComposeKind) {
  struct Case {
    const char* line;
    int kind;
  };
  const Case cases[] = {
      {"LAYERPASTE 3, \"bg\\blue.png\", 1, 2, 50, 0", 3},
      {"LAYERPASTE 3, \"bg\\blue.png\", 1, 2, 50, 2", 5},
      {"LAYERPASTE 3, \"bg\\blue.png\", 1, 2, 50, 7", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CAdvLayer* layer = LoadSlot(3);
    Run(c.line);
    ASSERT_EQ(layer->pasteCount, 1);
    EXPECT_EQ(layer->pastes[0].kind, c.kind);
    EXPECT_EQ(layer->pastes[0].x, 1);
    EXPECT_FLOAT_EQ(layer->pastes[0].alpha, 0.5f);
    host_->ReleaseLayer(3);
  }
  Run("LAYERHITPASTE 3, \"bg\\blue.png\", 1, 2, 50, 0\nLAYERPASTE 3, \"bg\\blue.png\", 1, 2, 50, 0");
  EXPECT_EQ(LiveLayers(), 0);
  EXPECT_EQ(Var("N"), 1.0);

  // The drawing order: layer 5 at 2999.5 goes below every layer that kept its own.
  LoadSlot(5);
  Run("LAYERPRIORITY 5, 2999.5");
  EXPECT_EQ(Layer(5)->GetPriority(), 2999.5f);
  EXPECT_EQ(Var("N"), 1.0);
  Run("LAYEREFFECT 6, 1, 2, 3");
  ASSERT_NE(Layer(6), nullptr);
  EXPECT_EQ(Layer(6)->GetPriority(), 3006.0f);
  EXPECT_NE(Record().layers[6].inUse, 0);
}

TEST_F(LegacyLayerExtraStatements, SwitchesAndPivotReachTheLayer) {
  struct Case {
    const char* line;
    bool camera, screen, depth;
    float pivotX, pivotY;
  };
  // Layer 3 starts with every switch on and its pivot at (9, 9).
  const Case cases[] = {
      {"LAYERCAMERADISABLE 3, 1, 2", false, true, true, 9, 9},
      {"LAYERSCREENCAMERADISABLE 3", true, false, true, 9, 9},
      {"LAYER3DDISABLE 3", true, true, false, 9, 9},
      {"LAYERCENTER 3, 20, 30, 40", true, true, true, 20, 30},
      {"LAYERCENTER 3, 20", true, true, true, 20, 0},
      {"LAYERCENTER 3", true, true, true, 0, 0},
      {"LAYERCAMERADISABLE 131", true, true, true, 9, 9},
      {"LAYERCENTER 131, 1, 1", true, true, true, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CAdvLayer* layer = LoadSlot(3);
    layer->depthMode = true;
    layer->SetPivot(9, 9);
    Run(c.line);
    EXPECT_EQ(layer->cameraEnabled, c.camera);
    EXPECT_EQ(layer->screenTransform, c.screen);
    EXPECT_EQ(layer->depthMode, c.depth);
    EXPECT_EQ(layer->pivotX, c.pivotX);
    EXPECT_EQ(layer->pivotY, c.pivotY);
    EXPECT_EQ(Var("N"), 1.0);
    host_->ReleaseLayer(3);
  }
  // Ways past the layers: the message window keeps its place in the order.
  const float windowPriority = host_->MessageWindow()->GetPriority();
  Run("LAYERPRIORITY 131, 1\nLAYERPASTE 131, \"bg\\blue.png\", 0, 0, 100, 0");
  EXPECT_EQ(host_->MessageWindow()->GetPriority(), windowPriority);
  EXPECT_EQ(Var("N"), 1.0);
}

}  // namespace
