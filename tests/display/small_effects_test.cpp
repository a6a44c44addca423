// The small effect tasks: a comment line crossing the screen, the graphic mouse cursor and a
// sprite motion played once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/rand.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/motion_writer.h"
#include "display/particle/effect_host.h"
#include "display/particle/graphic_mouse_cursor.h"
#include "display/particle/niko_niko_text.h"
#include "display/particle/normal_effect.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "io/input.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Steps short-lived effect tasks by hand and checks where they appear, what they draw and when
// they leave. A test creates an effect with new, calls Update on it directly and asks Alive
// whether it is still in the task list. Random numbers, screen size, mouse position and the
// system-screen flag reach the effects through pointers in g_effectHost and g_screenHost, so a
// test steers them by changing the variable pointed to.
class SmallEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    // The fixed seed makes the random heights and sizes the same in each run.
    rand_.Seed(99);
    g_effectHost.rand = &rand_;
    g_screenHost.screenWidth = &width_;
    g_screenHost.screenHeight = &height_;
    ForgetBlendCache();
  }
  void TearDown() override {
    // The hosts hold addresses of this fixture's fields, so they are emptied before those fields
    // go away.
    g_effectHost = EffectHost();
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
    KitTestReleaseAllInput();
    ForgetBlendCache();
    InitGraph();
  }
  // Compares addresses without reading through task, so it can be asked about an effect that is
  // already gone.
  static bool Alive(const Task* task) {
    bool found = false;
    WalkTasks([&](Task* t) { found = found || t == task; });
    return found;
  }

  CRand rand_;
  int32_t width_ = 1280;
  int32_t height_ = 720;
  LogCapture log_;
};

TEST_F(SmallEffectsTest, CommentLineStartsOffTheRightEdgeAtARandomHeightAndSize) {
  struct Case {
    int32_t height;
    float highestY;  // y stays below this
  } cases[] = {{720, 464.0f}, {256, 1.0f}, {100, 1.0f}};
  // The bounds equal the screen height less 256, but at least 1: 720 gives 464, while 256 and 100
  // both give 1.
  for (const Case& c : cases) {
    height_ = c.height;
    for (int i = 0; i < 20; ++i) {
      auto* line = new CNikoNikoText("wwww");
      EXPECT_EQ(line->x, 1280.0f);
      EXPECT_GE(line->y, 0.0f);
      EXPECT_LT(line->y, c.highestY) << c.height;
      EXPECT_GE(line->text.size, 32);
      EXPECT_LE(line->text.size, 63);
      EXPECT_TRUE(line->text.edge);
      EXPECT_EQ(line->text.edgeColor, 0u);
      EXPECT_GT(line->textWidth, 0);
      delete line;
    }
  }
}

TEST_F(SmallEffectsTest, CommentLineGoesOnceTwoOfItsWidthsPastTheLeftEdge) {
  auto* line = new CNikoNikoText("wwww");
  // A set width takes the font out of the sum. After 235 updates x is 1280 - 1880 = -600, which is
  // not yet past the limit, so the line lives one update more.
  line->textWidth = 300;
  int updates = 0;
  while (Alive(line) && updates < 1000) {
    line->Update();
    ++updates;
  }
  // 1280 - 8 x 236 = -608 is the first x below -600.
  EXPECT_EQ(updates, 236);
}

TEST_F(SmallEffectsTest, GraphicCursorDrawsItsSpriteWhereTheMousePoints) {
  TempFolder folder("graphic_cursor");
  DataFolders data(folder.Path().string());
  const KitPixel red{255, 0, 0, 255}, clear{0, 0, 0, 0};
  WritePng(folder / "cursor.png", 4, 4, red);
  KitTestSetWindowActive(true);
  CInput input;
  g_effectHost.mouseX = &input.mouseX;
  g_effectHost.mouseY = &input.mouseY;
  const int screen = MakeScreen(320, 240, true);
  SetDrawScreen(screen);
  SetDrawMode(kDrawNearest);

  auto* cursor = new CAdvGraphicMouseCursor("cursor.png", -2.0f, 3.0f);
  ASSERT_TRUE(cursor->sprite.loaded) << g_pendingLogText;
  EXPECT_EQ(cursor->kind, kGraphicMouseCursorKind);
  // The point has to pass from the kit to input and on to the cursor before drawing, hence this
  // order of calls. With offsets -2 and 3, the mouse at (100, 50) puts the 4 x 4 picture on x
  // 98..101 and y 53..56.
  for (auto [mx, my] : {std::pair{100, 50}, std::pair{7, 200}}) {
    KitTestSetMousePoint(mx, my);
    input.Update();
    cursor->Update();
    ClearDrawScreen();
    DrawTasksOfKind(kGraphicMouseCursorKind);
    const int left = mx - 2, top = my + 3;
    EXPECT_EQ(KitTestReadPixel(screen, left, top), red) << mx;
    EXPECT_EQ(KitTestReadPixel(screen, left + 3, top + 3), red) << mx;
    EXPECT_EQ(KitTestReadPixel(screen, left - 1, top), clear) << mx;
    EXPECT_EQ(KitTestReadPixel(screen, left + 4, top + 3), clear) << mx;
    EXPECT_EQ(KitTestReadPixel(screen, left, top - 1), clear) << mx;
  }
}

TEST_F(SmallEffectsTest, NormalEffectPlaysItsMotionOnceAndWaitsForSystemScreens) {
  struct Case {
    // The counts fit 60 ticks a second: at 30 frames a second tick 21 still maps to frame 10 and
    // tick 22 to frame 11, while at 60 tick 11 is already frame 11.
    uint16_t framesPerSecond;
    int updatesToGo;  // the first whose tick maps past frame 10
  } cases[] = {{30, 22}, {60, 11}};
  for (const Case& c : cases) {
    MotionHeader header = ValidHeader();
    header.partCount = 2;
    header.framesPerSecond = c.framesPerSecond;
    MotionWriter writer(header);
    writer.Part(1, -1, -1);
    writer.Part(0, 0, -1).Chunk("AREA", {0, 0, 4, 4});
    auto* sprite = new CSprite();
    sprite->kind = kSpriteProfile;
    sprite->loaded = true;
    sprite->sources[0] = std::make_unique<CSurface>();
    sprite->sources[0]->CreateScreen(4, 4);
    sprite->motions[0] = std::make_unique<CSpriteMotion>();
    ASSERT_TRUE(sprite->motions[0]->Load(true, false, writer.Parse())) << g_pendingLogText;

    auto* effect = new CNormalEffect(5000.0f);
    effect->sprite = sprite;
    // Hands the sprite over, so the test must not delete it.
    effect->ownsSprite = true;
    uint8_t systemScreenOpen = 1;
    g_effectHost.systemScreenOpen = &systemScreenOpen;
    // Fifty updates would outlast either motion, so a tick still at 0 shows that the open system
    // screen holds the effect.
    for (int i = 0; i < 50; ++i) effect->Update();
    EXPECT_EQ(effect->tick, 0);
    systemScreenOpen = 0;
    int updates = 0;
    while (Alive(effect) && updates < 1000) {
      effect->Update();
      ++updates;
    }
    EXPECT_EQ(updates, c.updatesToGo) << c.framesPerSecond;
    // The flag is local to this pass of the loop, so the host must let go of it.
    g_effectHost.systemScreenOpen = nullptr;
  }
}

}  // namespace
