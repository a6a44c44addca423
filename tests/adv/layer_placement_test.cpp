// Where layers land through parents, the camera and the screen transform, and how their tweens
// and paths move them.
#include <gtest/gtest.h>

#include <functional>

#include "adv/layer_fixture.h"
#include "app/main_object.h"

namespace {

// Checks where a layer ends up on the screen and how it gets there. The placement tests set up the
// camera, the screen, a parent or the pivot and compare whole pixels. The motion tests start a
// tween or a path, let frames pass and read a base value with its offset. The base takes the
// target at once and the offset runs towards 0, so what is shown is the sum of the two. The first
// frame shows the start, which puts step n at frame n + 1.
class LayerPlacementTest : public LayerFixture {};

TEST_F(LayerPlacementTest, ScreenPositionThroughParentCameraAndScreen) {
  // The layer sits at (100.25, 50.25), a 4 x 4 image with its pivot at (2, 2); the fractions keep
  // every expectation clear of a truncation edge.
  struct Case {
    const char* name;
    std::function<void(CMain&, CAdvLayer&, CAdvLayer& other)> setup;
    int x, y;
  };
  // The plain case is 640 + 100.25 - 2 = 738.25, cut to 738. At 90 degrees (x, y) turns into (-y,
  // x): 640 - 50.25 - 2 gives 587. Zoom 2 gives 640 + 200.5 - 4, cut to 836. Scroll 10.7 counts as
  // 10 and shake as 3, hence 725; uncut they would give 724. With the camera off the centre of 640
  // drops out too: 100.25 - 2 + 7 is cut to 105.
  const Case cases[] = {
      {"plain, by the pivot", [](CMain&, CAdvLayer&, CAdvLayer&) {}, 738, 408},
      {"axis-centre off: by the corner", [](CMain& m, CAdvLayer&, CAdvLayer&) { m.axisMode = 0; },
       740, 410},
      {"camera angle 90", [](CMain& m, CAdvLayer&, CAdvLayer&) { m.cameraAngle.base = 90.0f; }, 587,
       458},
      {"zoom 2 scales position and pivot",
       [](CMain& m, CAdvLayer&, CAdvLayer&) {
         m.cameraZoomX.base = 2.0f;
         m.cameraZoomY.base = 2.0f;
       },
       836, 456},
      {"scroll and shake, each truncated",
       [](CMain& m, CAdvLayer&, CAdvLayer&) {
         m.cameraX.base = 10.7f;
         m.shakeX = 3.0f;
         m.cameraY.base = -5.2f;
       },
       725, 413},
      {"screen offset", [](CMain& m, CAdvLayer&, CAdvLayer&) { m.screenX.base = 7.9f; }, 745, 408},
      {"camera off keeps the screen offset",
       [](CMain& m, CAdvLayer& l, CAdvLayer&) {
         m.cameraZoomX.base = 2.0f;
         m.screenX.base = 7.9f;
         l.cameraEnabled = false;
       },
       105, 48},
      {"anchor 1 centres on the image width",
       [](CMain&, CAdvLayer& l, CAdvLayer&) { l.anchorMode = 1; }, 736, 408},
      {"under a parent at (200.25, 100.25)",
       [](CMain&, CAdvLayer& l, CAdvLayer& parent) {
         parent.SetPosition(200.25f, 100.25f);
         l.SetPosition(10.0f, 20.0f);
         l.SetParent(&parent);
       },
       848, 478},
      {"relative: previous pivot and scale",
       [](CMain&, CAdvLayer& l, CAdvLayer&) {
         l.previousPivotX = l.previousPivotY = 3.0f;
         l.previousScaleX = l.previousScaleY = 2.0f;
       },
       -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setups change the camera, the screen and the axis mode of the shared main object, so
    // each case starts by putting them back.
    main_->ResetCamera();
    main_->ResetScreen();
    main_->axisMode = 1;
    CAdvLayer* layer = Load(1);
    CAdvLayer* other = Load(2);
    ASSERT_TRUE(layer && other);
    layer->SetPosition(100.25f, 50.25f);
    c.setup(*main_, *layer, *other);
    // -1 marks the case that asks for the relative position. It uses the previous pivot times the
    // previous scale: 740.25 - 3 x 2 = 734.25, cut to 734.
    if (c.x == -1) {
      EXPECT_EQ(layer->GetScreenX(true, false), 734);
      EXPECT_EQ(layer->GetScreenY(true, false), 404);
    } else {
      EXPECT_EQ(layer->GetScreenX(false, false), c.x);
      EXPECT_EQ(layer->GetScreenY(false, false), c.y);
    }
    host_->ReleaseLayer(1);
    host_->ReleaseLayer(2);
  }
}

TEST_F(LayerPlacementTest, SmallImageLandsCentredOnTheCameraCentreOnlyWithAxisCentre) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "axis-centre on" : "axis-centre off");
    main_->axisMode = centred ? 1 : 0;
    Load(0);
    Frames(1);
    const int left = centred ? 638 : 640;
    for (int dy = 0; dy < 4; ++dy) {
      // Without axis-centre the square starts at the centre itself, so its top moves from 358 to
      // 360 just as its left edge moves from 638 to 640.
      for (int dx = 0; dx < 4; ++dx) EXPECT_EQ(At(left + dx, 358 + 2 * !centred + dy), kLayerRed);
    }
    EXPECT_NE(At(left - 1, 360), kLayerRed);
    EXPECT_NE(At(left + 4, 362), kLayerRed);
    host_->ReleaseLayer(0);
  }
}

TEST_F(LayerPlacementTest, PositionTweensEaseFromStartToTarget) {
  // From 0 to 100 over 10 frames: the offset runs from -100 to 0 around the target.
  struct Case {
    int kind;
    float atStart, atHalf, atEnd;
  };
  // Kinds 2 and 3 share the way out in weights that add up to 1 + 2 + ... + 10 = 55. Kind 2 takes
  // the large ones first, 10 + 9 + 8 + 7 + 6 = 40 by the half, and kind 3 the small ones, 1 to 5 =
  // 15. For kind 4, S is -100 and the control point 50: a quarter of -100 plus half of 50 is 0.
  const Case cases[] = {
      {1, -100.0f, -50.0f, 0.0f},
      {2, -100.0f, -100.0f + 100.0f * 40 / 55, 0.0f},  // (5 x 16) / 2 of 55
      {3, -100.0f, -100.0f + 100.0f * 15 / 55, 0.0f},  // (5 x 6) / 2 of 55
      {4, -100.0f, 0.0f, 0.0f},                        // the control point -S / 2 pulls it home
      {5, -100.0f, 50.0f, 0.0f},                       // through the control point at the half
      {7, -100.0f, -100.0f + 100.0f * 40 / 55, 0.0f},  // eases the position as 2 does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CAdvLayer* layer = Load(1);
    layer->MoveTo(100.0f, 0.0f, 10, c.kind);
    // One frame for the start, five more to the half and five more to the end: a move of 10 frames
    // needs 11 updates to arrive.
    Frames(1);
    EXPECT_FLOAT_EQ(layer->moveOffsetX, c.atStart);
    Frames(5);
    EXPECT_NEAR(layer->moveOffsetX, c.atHalf, 1e-4);
    Frames(5);
    EXPECT_NEAR(layer->moveOffsetX, c.atEnd, 1e-4);
    EXPECT_EQ(layer->positionX, 100.0f);
    host_->ReleaseLayer(1);
  }
}

TEST_F(LayerPlacementTest, KindsSixToEightLeaveScaleAndRotationAtTheirStart) {
  for (const int kind : {6, 7, 8}) {
    SCOPED_TRACE(kind);
    CAdvLayer* layer = Load(1);
    layer->ScaleTo(2.0f, 3.0f, 10, kind);
    layer->RotateTo(90.0f, 10, kind);
    // Longer than the 10 frames asked for, so the start value is not just a tween still on its
    // way. The offsets stay at -1, -2 and -90 against the new bases.
    Frames(12);
    EXPECT_EQ(layer->scaleX + layer->scaleOffsetX, 1.0f);
    EXPECT_EQ(layer->scaleY + layer->scaleOffsetY, 1.0f);
    EXPECT_EQ(layer->angle + layer->rotationOffset, 0.0f);
    EXPECT_EQ(layer->scaleX, 2.0f) << "the base already holds the target";
    host_->ReleaseLayer(1);
  }
}

TEST_F(LayerPlacementTest, ShortMovesJumpAndSecondMovesRestart) {
  CAdvLayer* layer = Load(1);
  // Moves of 0 and 1 frames show their targets, 50 and 100, at once, and the next update must not
  // shift them.
  for (const int frames : {0, 1}) {
    layer->MoveTo(50.0f * (frames + 1), 0.0f, frames, 1);
    EXPECT_EQ(layer->positionX + layer->moveOffsetX, 50.0f * (frames + 1));
    Frames(1);
    EXPECT_EQ(layer->positionX + layer->moveOffsetX, 50.0f * (frames + 1));
  }

  layer->MoveTo(0.0f, 0.0f, 1, 0);
  layer->MoveTo(100.0f, 0.0f, 10, 1);
  Frames(4);  // shown at 30
  // The layer is shown at 30 but the new move sets out from 100, so it jumps there.
  layer->MoveTo(200.0f, 0.0f, 10, 1);
  EXPECT_EQ(layer->moveOffsetX, -100.0f) << "the new move starts from the old target";

  layer->RotateTo(90.0f, 10, 1);
  Frames(6);  // shown at 45
  // Unlike a move, a turn starts again from the angle shown: the base becomes 0 and the offset 45.
  layer->RotateTo(0.0f, 10, 1);
  EXPECT_FLOAT_EQ(layer->angle + layer->rotationOffset, 45.0f) << "the turn goes on from 45";
}

TEST_F(LayerPlacementTest, LoopingScalePathRestartsFromTheScaleShown) {
  CAdvLayer* layer = Load(1);
  layer->SetScale(1.5f, 1.5f);
  // The 1.0 of point 0 gives way to the scale shown when the path starts, so the first lap runs
  // from 1.5 to 2.0 and frame 9 shows 1.5 + 0.5 x 0.9 = 1.95.
  layer->scalePoints = {{0, 1.0f, 1.0f}, {10, 2.0f, 2.0f}};
  layer->scalePathKind = 1;
  layer->SetScalePath(true);
  Frames(1);
  EXPECT_FLOAT_EQ(layer->scaleX + layer->scaleOffsetX, 1.5f) << "point 0 is the scale shown";
  Frames(9);  // frame 9, the path's last
  EXPECT_NEAR(layer->scaleX + layer->scaleOffsetX, 1.95f, 1e-5);
  Frames(1);
  // The new lap runs from 1.95 to 2.0 and is already one step in: 1.95 + 0.05 x 0.1 = 1.955.
  EXPECT_NEAR(layer->scaleX + layer->scaleOffsetX, 1.955f, 1e-5) << "no jump back to 1.5";
}

}  // namespace
