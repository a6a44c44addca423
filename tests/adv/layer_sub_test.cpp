// A layer's sub-image block: its path and frame limits, "once" paths and lists, the voice wait,
// the hit test on image 0 and where its images land.
#include "adv/layers/layer_sub.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/blend_mode.h"
#include "display/curve_table.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// A straight RGBA PNG of w x h in `colour`, with the dots listed in `holes` fully transparent.
void WritePngWithHoles(const std::string& path, int w, int h, KitPixel colour,
                       const std::vector<std::pair<int, int>>& holes) {
  // Dots go in row by row, four bytes each with no padding, which is the tight layout that the row
  // stride of 0 passed to libpng below stands for.
  std::vector<uint8_t> dots;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool hole = false;
      for (const auto& [hx, hy] : holes) hole = hole || (hx == x && hy == y);
      // A hole keeps its red, green and blue and loses only its alpha, so a test that finds it
      // must have read the alpha.
      const uint8_t a = hole ? 0 : colour.a;
      dots.insert(dots.end(), {colour.r, colour.g, colour.b, a});
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // A fatal assertion in a helper returns from the helper alone; the calling SetUp would carry on
  // without the file.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, dots.data(), 0, nullptr));
}

// The callbacks handed to the block take no test object, so their answers live in globals that
// SetUp or the test sets beforehand.
bool g_voice = false;
bool VoiceSpeaking() {
  return g_voice;
}

int32_t g_mouseX = 0;
int32_t g_mouseY = 0;
void Mouse(int32_t* x, int32_t* y) {
  *x = g_mouseX;
  *y = g_mouseY;
}

const CAdvLayerSub* g_linked = nullptr;
// Slot 7 is the one number that finds a block; any other gets null.
const CAdvLayerSub* FindLinked(int32_t slot) {
  return slot == 7 ? g_linked : nullptr;
}

constexpr KitPixel kRed{200, 0, 0, 255};
constexpr KitPixel kGreen{0, 150, 0, 255};
constexpr KitPixel kEmpty{0, 0, 0, 0};

// Each test builds its own block, passes context_ to Update and Draw, and judges the result from
// the block's fields or from dots read back from target_.
class LayerSubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateCurveTable());
    InitGraph();
    target_ = MakeScreen(200, 100, true);
    SetDrawScreen(target_);
    // Nearest sampling and full brightness leave the drawn dots in their file colours, because the
    // tests compare pixels exactly.
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    ForgetBlendCache();
    // The hole at (1,1) serves the hit test; the corner dots stay opaque for the drawing tests.
    WritePngWithHoles(folder_ / "red.png", 4, 4, kRed, {{1, 1}});
    WritePngWithHoles(folder_ / "green.png", 2, 2, kGreen, {});
    g_voice = false;
    g_linked = nullptr;
    context_.voiceSpeaking = VoiceSpeaking;
    context_.mousePosition = Mouse;
    context_.findLayerSub = FindLinked;
  }
  // The curve table and the drawing state outlive the fixture object, so they are put back here
  // for the next test.
  void TearDown() override {
    DestroyCurveTable();
    InitGraph();
    ForgetBlendCache();
  }

  void UpdateTimes(CAdvLayerSub& block, int frames) {
    for (int i = 0; i < frames; ++i) block.Update(context_);
  }

  LogCapture log_;
  TempFolder folder_{"layer_sub"};
  // Takes its path from folder_, so it must stay declared after it: members are built in this
  // order and destroyed in reverse.
  DataFolders data_{folder_.Path().string()};
  LayerSubContext context_;
  int target_ = -1;
};

TEST_F(LayerSubTest, RefusesThe32ndPathPointAndThe33rdFrame) {
  for (LayerSubFamily family : {LayerSubFamily::kMove, LayerSubFamily::kScale}) {
    CAdvLayerSub block;
    for (int i = 1; i <= 31; ++i) block.AddPathPoint(family, 3, 2.0f, 10.0f * i, 5.0f);
    EXPECT_FALSE(log_.Has("移動パスが多すぎます"));
    block.AddPathPoint(family, 3, 2.0f, 999.0f, 999.0f);
    EXPECT_TRUE(log_.Has("移動パスが多すぎます"));
    const LayerSubPath& path = *block.Path(family, 3);
    EXPECT_EQ(path.pointCount, 31);
    // 31 accepted points of 2 frames each make 62; a refused point that still added its time would
    // give 64.
    EXPECT_FLOAT_EQ(path.total, 62.0f);
    // Without this the first family's message would still be found and fail the EXPECT_FALSE of
    // the second round.
    g_pendingLogText.clear();
  }

  CAdvLayerSub block;
  for (int i = 0; i < 32; ++i) block.AddAnimationFrame(3.0f, 5, i % 16);
  EXPECT_FALSE(log_.Has("アニメーションの数が多すぎます"));
  block.AddAnimationFrame(3.0f, 5, 0);
  EXPECT_TRUE(log_.Has("アニメーションの数が多すぎます"));
  EXPECT_EQ(block.Animation(5)->frameCount, 32);
  // A frame's end is the running sum of the lengths so far: 32 x 3 = 96.
  EXPECT_FLOAT_EQ(block.Animation(5)->frames[31].end, 96.0f);

  // Numbers outside the tables touch nothing and say so.
  block.AddPathPoint(LayerSubFamily::kMove, 16, 1.0f, 1.0f, 1.0f);
  block.PushMovePath(-1, 1);
  block.AddAnimationFrame(1.0f, 16, 0);
  block.PushAnimation(99, 1);
  EXPECT_TRUE(log_.Has("[16]") && log_.Has("[-1]") && log_.Has("[99]"));
  // Both queues have 0 at the front from the start, so a refused push must leave that 0 and not -1
  // or 99.
  EXPECT_EQ(block.animationQueue[0], 0);
  EXPECT_EQ(block.families[0].queue[0], 0);
}

TEST_F(LayerSubTest, OncePathsHandOverAndTheLastStopsJustBeforeItsEnd) {
  // One path alone: it stops 0.01 before its end and keeps the value it reached.
  CAdvLayerSub single;
  single.AddPathPoint(LayerSubFamily::kMove, 0, 10.0f, 100.0f, 50.0f);
  single.PushMovePath(0, 1);
  // Nine updates bring the time to 9 of 10, still playing; the tenth reaches the end, and the mode
  // drops to 0.
  UpdateTimes(single, 9);
  EXPECT_EQ(single.Path(LayerSubFamily::kMove, 0)->mode, 1);
  UpdateTimes(single, 1);
  const LayerSubPath& path = *single.Path(LayerSubFamily::kMove, 0);
  EXPECT_EQ(path.mode, 0);
  EXPECT_FLOAT_EQ(path.time, 10.0f - 0.01f);
  const float x = single.PathValue(LayerSubFamily::kMove, 0);
  EXPECT_NEAR(x, 100.0f, 0.5f);
  EXPECT_NEAR(single.PathValue(LayerSubFamily::kMove, 1), 50.0f, 0.5f);
  // Mode 0 freezes the time, so 30 more updates must give the very same value, hence the exact
  // comparison.
  UpdateTimes(single, 30);
  EXPECT_EQ(single.PathValue(LayerSubFamily::kMove, 0), x);

  // Path 0 (10 frames) queued before path 1 (20 frames): path 0 goes idle when it hands over;
  // path 1, which kept time behind it, plays its rest and stays at its end.
  CAdvLayerSub queued;
  queued.AddPathPoint(LayerSubFamily::kScale, 1, 20.0f, 300.0f, 0.0f);
  queued.AddPathPoint(LayerSubFamily::kScale, 0, 10.0f, 100.0f, 0.0f);
  // A push goes to the front of the queue, so the path meant to play first is pushed last.
  queued.PushScalePath(1, 1);
  queued.PushScalePath(0, 1);
  EXPECT_EQ(queued.families[1].queue[0], 0);
  EXPECT_EQ(queued.families[1].queue[1], 1);
  UpdateTimes(queued, 10);
  EXPECT_EQ(queued.families[1].queue[0], 1);
  EXPECT_EQ(queued.Path(LayerSubFamily::kScale, 0)->mode, 0);
  // Path 1's time ran along while path 0 was in front, so only 10 of its 20 frames are left after
  // the handover.
  EXPECT_EQ(queued.Path(LayerSubFamily::kScale, 1)->time, 10.0f);
  UpdateTimes(queued, 9);
  EXPECT_EQ(queued.Path(LayerSubFamily::kScale, 1)->mode, 1);
  UpdateTimes(queued, 1);
  EXPECT_EQ(queued.families[1].queue[0], 1);
  EXPECT_EQ(queued.Path(LayerSubFamily::kScale, 1)->mode, 0);
  // The last argument picks the coordinate, not the path: 0 reads the first coordinate of path 1,
  // now in front, which ends at 300.
  EXPECT_NEAR(queued.PathValue(LayerSubFamily::kScale, 0), 300.0f, 1.0f);
}

TEST_F(LayerSubTest, VoiceSyncedListWaitsForAVoice) {
  CAdvLayerSub block;
  ASSERT_TRUE(block.LoadImage(0, "red.png"));
  // List 0 is never pushed here; it plays because it is at the front of a new block's queue, and
  // it repeats.
  block.AddAnimationFrame(2.0f, 0, 0);
  block.AddAnimationFrame(2.0f, 0, 0);
  block.Animation(0)->voiceSync = 1;
  UpdateTimes(block, 5);
  EXPECT_EQ(block.Animation(0)->time, 0.0f);
  g_voice = true;
  UpdateTimes(block, 3);
  EXPECT_EQ(block.Animation(0)->time, 3.0f);
  // Time 4 still counts as inside the list, and the update after it goes back to 0. Starting over
  // at 4 itself would leave 1 here.
  UpdateTimes(block, 2);  // past the last end (4): from the start again
  EXPECT_EQ(block.Animation(0)->time, 0.0f);
  g_voice = false;
  UpdateTimes(block, 3);
  EXPECT_EQ(block.Animation(0)->time, 0.0f);
}

TEST_F(LayerSubTest, ListWithoutFramesNeitherAdvancesNorDraws) {
  for (int state : {1, 2}) {
    CAdvLayerSub block;
    ASSERT_TRUE(block.LoadImage(0, "red.png"));
    block.AddAnimationFrame(2.0f, 0, 0);
    block.AddAnimationFrame(2.0f, 1, 0);
    // Pushed first, list 1 waits behind list 0, so a wrong handover would show up as a 1 at the
    // front of the queue.
    block.PushAnimation(1, 2);
    block.PushAnimation(0, state);
    block.Animation(0)->frameCount = 0;  // the list emptied, its state kept
    block.baseY = 16.0f;                 // would be drawn at y 0
    UpdateTimes(block, 5);
    EXPECT_EQ(block.Animation(0)->time, 0.0f) << state;
    EXPECT_EQ(block.animationQueue[0], 0) << state;
    // Image 0 is loaded and its corner dot is opaque, so an empty dot means that nothing was
    // drawn.
    block.Draw(context_);
    EXPECT_EQ(KitTestReadPixel(target_, 0, 0), kEmpty) << state;
  }
}

TEST_F(LayerSubTest, OnceListHoldsItsLastFrameWhenNothingIsQueued) {
  CAdvLayerSub block;
  ASSERT_TRUE(block.LoadImage(0, "red.png"));
  ASSERT_TRUE(block.LoadImage(1, "green.png"));
  block.AddAnimationFrame(2.0f, 3, 0);
  block.AddAnimationFrame(2.0f, 3, 1);
  block.PushAnimation(3, 1);
  block.baseY = 16.0f;  // drawn at y 0
  UpdateTimes(block, 10);
  EXPECT_EQ(block.animationQueue[0], 3);
  // Unlike a path, which stops 0.01 short, a once list rests exactly on its end, 2 + 2 = 4.
  EXPECT_EQ(block.Animation(3)->time, 4.0f);
  block.Draw(context_);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 0), kGreen);
  // Red is 4 x 4 and green 2 x 2, so this dot would be red if image 0 were still drawn.
  EXPECT_EQ(KitTestReadPixel(target_, 3, 3), kEmpty);
}

TEST_F(LayerSubTest, HitTestReadsTheAlphaOfImageZeroAtItsPlace) {
  CAdvLayerSub block;
  EXPECT_EQ(block.HitTest(0, 0), 0);
  ASSERT_TRUE(block.LoadImage(0, "red.png"));
  block.baseX = 10.0f;
  block.baseY = 20.0f;
  // The image covers x 10 to 13 and y 20 to 23, without the 16 dots that drawing moves it up.
  // (11,21) is the hole; x 9 and x 14 lie just outside.
  struct Case {
    int32_t x, y, alpha;
  } cases[] = {{10, 20, 255}, {13, 23, 255}, {11, 21, 0}, {9, 20, 0}, {14, 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(block.HitTest(c.x, c.y), c.alpha) << c.x << "," << c.y;

  // A later failed load stops the block answering.
  EXPECT_FALSE(block.LoadImage(2, "missing.png"));
  // This dot answered 255 above, and image 0 itself did not fail to load: one failed image
  // silences the whole block.
  EXPECT_EQ(block.HitTest(10, 20), 0);
}

TEST_F(LayerSubTest, ImagesLandSixteenAboveTheirPlaceLeaningTowardTheMouse) {
  // A link adds the two places and takes the 16 off once: 20 + 100 = 120 and 40 + 6 - 16 = 30.
  CAdvLayerSub linked;
  linked.baseX = 100.0f;
  linked.baseY = 6.0f;  // links 10 dots up
  // Image 0 lands at (20,24) with its middle at (22,26). The last two mouse cases keep one
  // coordinate on that middle, so only the other axis leans, by 2 dots.
  struct Case {
    const char* what;
    bool follow;
    int32_t mouseX, mouseY;
    bool link;
    int32_t x, y;  // where image 0's top-left lands
  } cases[] = {
      {"placed", false, 0, 0, false, 20, 24},
      {"mouse over image 0", true, 21, 25, false, 20, 24},
      {"mouse to the right", true, 150, 26, false, 22, 24},
      {"mouse below", true, 22, 90, false, 20, 26},
      {"linked", false, 0, 0, true, 120, 30},
  };
  for (const Case& c : cases) {
    SetDrawScreen(target_);
    // The cases share one screen, and dots left by the case before could pass for this one's or
    // spoil the empty check.
    ClearDrawScreen();
    CAdvLayerSub block;
    ASSERT_TRUE(block.LoadImage(0, "red.png"));
    ASSERT_TRUE(block.LoadImage(1, "green.png"));
    block.baseX = 20.0f;
    block.baseY = 40.0f;
    block.followMouse = c.follow;
    g_mouseX = c.mouseX;
    g_mouseY = c.mouseY;
    g_linked = &linked;
    block.linkLayer = c.link ? 7 : -1;
    // The block was given no animation frames, so both loaded images are drawn instead of one
    // picked by a list.
    block.Draw(context_);
    // Both images stacked at one place, the green one over the red one.
    EXPECT_EQ(KitTestReadPixel(target_, c.x, c.y), kGreen) << c.what;
    // Red shows at +3, beyond green's 2 x 2 dots, while +1 is red's hole under green. The empty
    // dot on the left fixes the column, so a shift by one fails.
    EXPECT_EQ(KitTestReadPixel(target_, c.x + 3, c.y + 3), kRed) << c.what;
    EXPECT_EQ(KitTestReadPixel(target_, c.x + 1, c.y + 1), kGreen) << c.what;
    EXPECT_EQ(KitTestReadPixel(target_, c.x - 1, c.y), kEmpty) << c.what;
  }
}

}  // namespace
