// A frame whose picture is the same as the last one is neither drawn again nor shown again; any
// change to what the picture depends on is drawn and shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/draw_record.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/kit_fixture.h"
#include "kit/mask.h"
#include "kit/movie.h"
#include "kit/testing.h"
#include "kit/testing/frame_counts.h"
#include "kit/window.h"
#include "support/movie_maker.h"
#include "support/temp_folder.h"

namespace {

constexpr int kW = 64, kH = 48;
constexpr KitPixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

class StillFrame : public KitFixture {
 protected:
  void SetUp() override {
    setenv("KUV_HEADLESS", "1", 1);
    KitFixture::SetUp();
    SetGraphMode(kW, kH, 32);
    ASSERT_EQ(KitInit(), 0);
    main_ = MakeScreen(kW, kH, false);
    // A 4 x 4 red sprite that can be drawn into.
    sprite_ = MakeScreen(4, 4, true);
    SetDrawScreen(sprite_);
    DrawBox(0, 0, 4, 4, GetColor(255, 0, 0), 1);
  }
  void TearDown() override {
    KitEnd();
    KitFixture::TearDown();
  }

  // One frame as the game draws one: the main screen filled, the scene drawn on it, then the
  // main screen stretched onto the back buffer and flipped.
  void Frame() {
    SetDrawScreen(main_);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, kW, kH, GetColor(0, 0, 0), 1);
    SetDrawArea(0, 0, areaRight_, kH);
    SetDrawBlendMode(kBlendPremulAlpha, param_);
    if (masked_) SetUseMaskScreenFlag(1);
    DrawGraph(x_, 10, sprite_, 1);
    if (masked_) SetUseMaskScreenFlag(0);
    if (extra_) extra_();
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    DrawExtendGraph(0, 0, kW, kH, main_, 0);
    ASSERT_EQ(ScreenFlip(), 0);
  }
  static KitPixel Shown(int x, int y) { return KitTestReadPixel(DX_SCREEN_BACK, x, y); }

  // A background with something different everywhere, so that a place not put back shows.
  static int MakePattern() {
    const int pattern = MakeScreen(kW, kH, false);
    SetDrawScreen(pattern);
    SetDrawBlendMode(kBlendNone, 255);
    for (int i = 0; i < 8; ++i) {
      DrawBox(i * 8, 0, i * 8 + 8, kH, GetColor(30 * i, 255 - 30 * i, (i * 70) % 256), 1);
    }
    DrawBox(0, kH / 2, kW, kH / 2 + 3, GetColor(255, 255, 255), 1);
    return pattern;
  }
  // A half-transparent sprite: what is under it shows through.
  static int MakeGlass() {
    const int glass = MakeScreen(6, 5, true);
    SetDrawScreen(glass);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, 6, 5, GetColor(0, 0, 255), 1);
    GraphFilter(glass, kGraphFilterMono, 0, 0);
    SetDrawBlendMode(kBlendPremulAlpha, 128);
    DrawBox(0, 0, 3, 5, GetColor(255, 0, 0), 1);
    return glass;
  }

  // The scene of the partial-redraw tests: a backdrop, a glass placed early at `early`, the
  // sprite, then the late draws (a turned piece of glass, the sprite, perhaps a box).
  struct Late {
    int x, y, param, turn, early;
    bool box;  // a late draw that may write anywhere
  };
  void DrawLateScene(int screen, int pattern, int glass, const Late& late) const {
    SetDrawScreen(screen);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, kW, kH, GetColor(0, 0, 0), 1);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    DrawGraph(0, 0, pattern, 0);
    DrawGraph(late.early, 3, glass, 1);
    DrawGraph(50, 30, sprite_, 1);
    SetDrawBlendMode(kBlendPremulAlpha, late.param);
    DrawRectGraph(late.x, late.y, 1, 0, 5, 5, glass, 1, late.turn);
    DrawGraph(late.y, late.x, sprite_, 1);
    if (late.box) DrawBox(late.x, late.y + 6, late.x + 3, late.y + 8, GetColor(9, 99, 199), 1);
  }

 public:
  // What the scene depends on; the cases below change it.
  int main_ = -1, sprite_ = -1;
  int x_ = 10, param_ = 255, areaRight_ = kW;
  bool masked_ = false;  // the sprite drawn through the mask
  std::function<void()> extra_;
};

TEST_F(StillFrame, IsNeitherDrawnNorShownAgain) {
  Frame();
  const int runs = KitTestRecordRuns(), shown = KitTestShownFrames();
  const int presented = KitTestPresentedFrames();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(KitTestRecordRuns(), runs) << "no draw of a still frame ran";
  EXPECT_EQ(KitTestShownFrames(), shown) << "a still frame is not shown again";
  EXPECT_EQ(KitTestPresentedFrames(), presented + 3) << "every flip still counts";
  EXPECT_EQ(Shown(11, 11), kRed);
  EXPECT_EQ(Shown(20, 11), kBlack);
  // The picture of the skipped frames is the one drawn.
  EXPECT_EQ(KitTestReadGraph(DX_SCREEN_BACK), KitTestReadGraph(main_));
}

TEST_F(StillFrame, AScreenNeverCoveredWholeKeepsItsRecordBoundedAndItsPixelsRight) {
  // A canvas drawn onto again and again and never cleared: 100,000 draws of about 170 bytes.
  const int canvas = MakeScreen(kW, kH, true);
  SetDrawScreen(canvas);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  size_t most = 0;
  for (int i = 0; i < 100000; ++i) {
    DrawGraph(i % 2 == 0 ? 0 : kW - 4, i % 2 == 0 ? 0 : kH - 4, sprite_, 1);
    most = std::max(most, KitTestRecordBytes(canvas));
  }
  EXPECT_LE(most, size_t{9} << 20);
  EXPECT_EQ(KitTestReadPixel(canvas, 1, 1), kRed);
  EXPECT_EQ(KitTestReadPixel(canvas, kW - 1, kH - 1), kRed);
  EXPECT_EQ(KitTestReadPixel(canvas, kW / 2, kH / 2).a, 0) << "nothing drawn in between";
}

TEST_F(StillFrame, EveryChangeIsDrawnAndShown) {
  struct Case {
    const char* change;
    std::function<void(StillFrame&)> apply;
    int x, y;
    KitPixel expected;  // at (x, y) of the frame after the change
  };
  const std::vector<Case> cases = {
      {"a moved sprite", [](StillFrame& t) { t.x_ = 20; }, 21, 11, kRed},
      {"the sprite moved away", [](StillFrame& t) { t.x_ = 20; }, 11, 11, kBlack},
      // Mode 17 at P 128: s = div255(255 x 128) = 128 over black.
      {"a blend parameter", [](StillFrame& t) { t.param_ = 128; }, 11, 11, {128, 0, 0, 255}},
      {"the draw area", [](StillFrame& t) { t.areaRight_ = 11; }, 11, 11, kBlack},
      {"a graph drawn into",
       [](StillFrame& t) {
         SetDrawScreen(t.sprite_);
         SetDrawBlendMode(kBlendNone, 255);
         DrawBox(1, 1, 2, 2, GetColor(0, 255, 0), 1);
       },
       11, 11, kGreen},
      {"a pixel written", [](StillFrame& t) { KitTestWritePixel(t.sprite_, 1, 1, kBlue); }, 11,
       11, kBlue},
      {"a filter on a drawn graph",
       [](StillFrame& t) { GraphFilter(t.sprite_, kGraphFilterMono, 0, 0); }, 11, 11,
       KitPixel{}},
      {"a graph copied from a screen",
       [](StillFrame& t) {
         const int other = MakeScreen(4, 4, true);
         SetDrawScreen(other);
         DrawBox(0, 0, 4, 4, GetColor(0, 0, 255), 1);
         GetDrawScreenGraph(0, 0, 4, 4, t.sprite_);
       },
       11, 11, kBlue},
      {"a mask that hides the sprite",
       [](StillFrame& t) {
         const int white = MakeScreen(kW, kH, false);
         SetDrawScreen(white);
         DrawBox(0, 0, kW, kH, GetColor(255, 255, 255), 1);
         CreateMaskScreen();
         SetMaskScreenGraph(white);
         SetMaskReverseEffectFlag(0);
         t.masked_ = true;
       },
       11, 11, kBlack},
      {"a draw added", [](StillFrame& t) {
         t.extra_ = [] { DrawBox(30, 30, 31, 31, GetColor(0, 255, 0), 1); };
       },
       30, 30, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TearDown();
    SetUp();
    x_ = 10;
    param_ = 255;
    areaRight_ = kW;
    extra_ = nullptr;
    masked_ = false;
    Frame();
    Frame();
    const int runs = KitTestRecordRuns(), shown = KitTestShownFrames();
    c.apply(*this);
    Frame();
    EXPECT_GT(KitTestRecordRuns(), runs);
    EXPECT_EQ(KitTestShownFrames(), shown + 1);
    // The filter's own result is the expectation: whatever it made is what must show.
    const KitPixel expected =
        c.expected.a == 0 ? KitTestReadPixel(sprite_, c.x - x_, c.y - 10) : c.expected;
    EXPECT_EQ(Shown(c.x, c.y), expected);
    // The frame after it is still again, with the same picture.
    const int runsAfter = KitTestRecordRuns();
    Frame();
    EXPECT_EQ(KitTestRecordRuns(), runsAfter);
    EXPECT_EQ(Shown(c.x, c.y), expected);
  }
}

// A frame whose late draws alone change starts from the pixels kept after the draws it shares
// with the frame before, and puts back only where the late draws of that frame wrote: its
// picture must be the one the whole scene gives drawn on a screen of its own.
TEST_F(StillFrame, AFrameChangedLateIsThePictureTheWholeSceneGives) {
  const int pattern = MakePattern();
  const int glass = MakeGlass();

  const std::vector<Late> frames = {
      {5, 5, 255, 0, 12, false},   {9, 7, 255, 0, 12, false},  {9, 7, 128, 0, 12, false},
      {30, 20, 200, 1, 12, false}, {-3, -2, 255, 0, 12, false}, {60, 44, 255, 1, 12, false},
      {20, 20, 255, 0, 12, true},  {22, 21, 90, 0, 12, true},  {40, 10, 255, 0, 12, false},
      {41, 10, 255, 0, 12, false}, {41, 10, 255, 0, 12, false},
  };
  const auto scene = [&](int screen, const Late& late) {
    DrawLateScene(screen, pattern, glass, late);
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    scene(main_, frames[i]);
    const int fresh = MakeScreen(kW, kH, false);
    scene(fresh, frames[i]);
    EXPECT_EQ(KitTestReadGraph(main_), KitTestReadGraph(fresh));
    DeleteGraph(fresh);
  }
}

// A screen copied onto another (the main screen onto the back buffer) whose late draws alone
// changed is copied again only where the copied part changed, from the pixels the copy held: the
// copy must be the picture a whole copy of the whole scene gives, mirrored and offset copies and
// boxes over them included.
TEST_F(StillFrame, ACopyRedrawnOnlyWhereItsSourceChangedIsTheWholeCopy) {
  const int pattern = MakePattern();
  const int glass = MakeGlass();
  // An early draw at 14 instead of 12 changes the frame where it is not known to be small.
  const std::vector<Late> steps = {
      {5, 5, 255, 0, 12, false},   {9, 7, 255, 0, 12, false},  {9, 7, 128, 0, 12, false},
      {30, 20, 200, 0, 12, false}, {-3, -2, 255, 0, 12, true}, {60, 44, 255, 0, 12, false},
      {60, 44, 255, 0, 14, false}, {20, 20, 255, 0, 14, true}, {22, 21, 90, 0, 14, true},
      {41, 10, 255, 0, 14, false}, {41, 10, 255, 0, 14, false}, {2, 30, 255, 0, 14, false},
  };
  const auto scene = [&](int screen, const Late& step) {
    DrawLateScene(screen, pattern, glass, step);
  };
  const auto copy = [&](int target, int source) {
    SetDrawScreen(target);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    DrawGraph(0, 0, source, 0);
    // Part of the source mirrored, part offset and half transparent, and a box over both.
    DrawRectGraph(kW - 24, 2, 0, 0, 24, 18, source, 0, 1);
    SetDrawBlendMode(kBlendPremulAlpha, 150);
    DrawRectGraph(3, 26, 16, 18, 30, 20, source, 0, 0);
    DrawBox(kW - 10, kH - 10, kW - 2, kH - 2, GetColor(250, 200, 0), 1);
  };
  const int partial = DrawRecordPartialRuns();
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    scene(main_, steps[i]);
    copy(DX_SCREEN_BACK, main_);
    ASSERT_EQ(ScreenFlip(), 0);
    const int fresh = MakeScreen(kW, kH, false), freshCopy = MakeScreen(kW, kH, false);
    scene(fresh, steps[i]);
    copy(freshCopy, fresh);
    EXPECT_EQ(KitTestReadGraph(DX_SCREEN_BACK), KitTestReadGraph(freshCopy));
    DeleteGraph(fresh);
    DeleteGraph(freshCopy);
  }
  // Most steps changed late draws only: their copies were partial.
  EXPECT_GE(DrawRecordPartialRuns() - partial, 6);
}

TEST_F(StillFrame, ReadbackInTheMiddleOfAFrameSeesTheDrawsBeforeIt) {
  std::vector<KitPixel> seen;
  extra_ = [&] {
    seen.push_back(KitTestReadPixel(main_, 11, 11));
    // Covers the sprite after the read.
    DrawBox(10, 10, 14, 14, GetColor(0, 0, 255), 1);
  };
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(seen.size(), 3u);
  for (const KitPixel& p : seen) EXPECT_EQ(p, kRed);
  EXPECT_EQ(Shown(11, 11), kBlue);
}

TEST_F(StillFrame, ADrawOfTheTargetOntoItselfKeepsItsOrder) {
  // The main screen drawn onto itself one pixel to the right, after the sprite.
  extra_ = [&] {
    SetDrawBlendMode(kBlendNone, 255);
    DrawGraph(1, 0, main_, 0);
  };
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Shown(14, 11), kRed);
  EXPECT_EQ(Shown(15, 11), kBlack);
}

TEST_F(StillFrame, FollowsAPlayingMovieAndStopsWithIt) {
  KitTestStartClock();
  TempFolder folder("still_movie");
  MovieRecipe recipe;
  recipe.frames = 6;
  recipe.paint = PaintFlatGrey;
  const std::vector<uint8_t> bytes = MakeMovie(recipe);
  ASSERT_FALSE(bytes.empty());
  const int movie = LoadGraph(folder.Write("grey.mpg", std::string(bytes.begin(), bytes.end())).c_str());
  ASSERT_NE(movie, -1);
  extra_ = [&] {
    SetDrawBlendMode(kBlendNone, 255);
    DrawExtendGraph(30, 0, 40, 10, movie, 0);
  };
  ASSERT_EQ(PlayMovieToGraph(movie), 0);
  std::vector<int> levels;
  for (int i = 0; i < 20; ++i) {
    Frame();
    const KitPixel shown = Shown(35, 5);
    EXPECT_EQ(shown, KitTestReadPixel(movie, 4, 4)) << "frame " << i;
    if (levels.empty() || levels.back() != shown.g) levels.push_back(shown.g);
    KitTestAdvanceClock(1000 / 30);
  }
  EXPECT_GE(levels.size(), 5u) << "every movie frame was shown";
  // Ended: the last frame stays, and so does the picture.
  KitTestAdvanceClock(1000);
  Frame();
  const int runs = KitTestRecordRuns(), shown = KitTestShownFrames();
  Frame();
  EXPECT_EQ(KitTestRecordRuns(), runs);
  EXPECT_EQ(KitTestShownFrames(), shown);
  KitTestStopClock();
}

}  // namespace
