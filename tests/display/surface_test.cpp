#include "display/surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "base/named_notices.h"
#include "display/blend_mode.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/system.h"
#include "kit/movie.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Multiply with alpha: the colour of d times (s.c + 255 - s.a), alpha of d kept.
KitPixel Multiply(KitPixel s, KitPixel d, int p) {
  const int r = Div255(s.r * p), g = Div255(s.g * p), b = Div255(s.b * p), a = Div255(s.a * p);
  auto mul = [a](int src, int dst) { return static_cast<uint8_t>(Div255(dst * (src + 255 - a))); };
  return {mul(r, d.r), mul(g, d.g), mul(b, d.b), d.a};
}

void Fill(int graph, KitPixel p) {
  int w = 0, h = 0;
  GetGraphSize(graph, &w, &h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) KitTestWritePixel(graph, x, y, p);
  }
}

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    SetBackBufferSize(640, 480);
    target_ = MakeScreen(300, 100, true);
    SetDrawScreen(target_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
    KitTestResetCallLog();
  }
  void TearDown() override { InitGraph(); }

  // A drawable surface of w x h, every dot the premultiplied `colour`.
  static void MakeFilled(CSurface& surface, int w, int h, KitPixel colour) {
    surface.CreateScreen(w, h);
    Fill(surface.graph, colour);
  }

  static constexpr KitPixel kEmpty{0, 0, 0, 0};
  int target_ = -1;
};

TEST_F(SurfaceTest, ScaledDrawKeepsTheCentreAndFillsOneDotMore) {
  CSurface image;
  const KitPixel red{200, 0, 0, 255};
  MakeFilled(image, 100, 40, red);
  image.Draw(10, 10, 0, 128, 200.0f, 50.0f);

  // 200 x 20 about the unscaled centre (60, 30): (-40, 20) to (161, 41), one dot past the size.
  const std::vector<double> args = KitTestLastArgs(KitCall::DrawExtendGraph);
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[0], -40);
  EXPECT_EQ(args[1], 20);
  EXPECT_EQ(args[2], 161);
  EXPECT_EQ(args[3], 41);
  EXPECT_EQ(image.lastX, -40);
  EXPECT_EQ(image.lastY, 20);
  EXPECT_EQ(image.lastWidth, 200);
  EXPECT_EQ(image.lastHeight, 20);

  const KitPixel drawn = Over(red, kEmpty, 128);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 20), drawn);
  EXPECT_EQ(KitTestReadPixel(target_, 160, 40), drawn);
  EXPECT_EQ(KitTestReadPixel(target_, 161, 40), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 160, 41), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 19), kEmpty);
}

TEST_F(SurfaceTest, DrawAddsTheDrawOffsetToTheKitOnly) {
  TempFolder folder("surface_offset");
  g_userDataFolder = folder.Path().string() + "/";
  auto options = std::make_unique<CGlobalConfig>();
  options->drawOffsetX = 5;
  options->drawOffsetY = 7;
  g_globalConfig = options.get();
  CSurface image;
  MakeFilled(image, 100, 40, {0, 0, 255, 255});
  image.Draw(10, 10, 0, 255, 200.0f, 50.0f);
  image.Draw(3, 4, 0, 255);
  g_globalConfig = nullptr;
  options.reset();
  g_userDataFolder.clear();

  const std::vector<double> stretched = KitTestLastArgs(KitCall::DrawExtendGraph);
  ASSERT_GE(stretched.size(), 4u);
  EXPECT_EQ(stretched[0], -35);
  EXPECT_EQ(stretched[1], 27);
  EXPECT_EQ(stretched[2], 166);
  EXPECT_EQ(stretched[3], 48);
  const std::vector<double> plain = KitTestLastArgs(KitCall::DrawGraph);
  ASSERT_GE(plain.size(), 2u);
  EXPECT_EQ(plain[0], 8);
  EXPECT_EQ(plain[1], 11);
  EXPECT_EQ(image.lastX, 3);
  EXPECT_EQ(image.lastY, 4);
}

TEST_F(SurfaceTest, DrawWithNoAlphaOrNoScaleDrawsNothingAndKeepsTheBlend) {
  CSurface image;
  MakeFilled(image, 10, 10, {255, 255, 255, 255});
  struct Case {
    int alpha;
    float scaleX, scaleY;
  };
  for (const Case& c :
       {Case{0, 100, 100}, Case{-5, 100, 100}, Case{255, 0, 100}, Case{255, 100, 0}}) {
    image.Draw(0, 0, 1, c.alpha, c.scaleX, c.scaleY);
  }
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), 0);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 0);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawExtendGraph), 0);
  EXPECT_EQ(g_blendKind, 0);
  EXPECT_EQ(g_blendAlpha, 255);
}

TEST_F(SurfaceTest, BlendCacheCallsTheKitOnlyWhenThePairChanges) {
  struct Step {
    int kind, alpha;
  };
  struct Case {
    std::vector<Step> steps;
    int kitCalls;
  };
  const Case cases[] = {
      {{{0, 300}, {0, 255}}, 0},  // both clamp to the cached 255
      {{{1, 300}, {1, 255}}, 1},  // one change, then the same clamped pair
      {{{4, 128}}, 0},            // compose kinds are only cached
      {{{4, 128}, {0, 128}}, 1},  // ...and do not hide a real change after them
      {{{2, 10}, {2, 10}, {7, 10}, {8, 10}}, 3},
      {{{99, 40}, {6, 40}}, 1},
  };
  for (const Case& c : cases) {
    SetBlendMode(0, 255);
    KitTestResetCallLog();
    for (const Step& s : c.steps) SetBlendMode(s.kind, s.alpha);
    EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), c.kitCalls)
        << "first kind " << c.steps.front().kind;
  }

  // Repeated draws with one blend cost one kit call.
  CSurface image;
  MakeFilled(image, 4, 4, {255, 255, 255, 255});
  KitTestResetCallLog();
  for (int i = 0; i < 5; ++i) image.Draw(i, 0, 1, 90);
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), 1);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 5);
}

TEST_F(SurfaceTest, DrawCellTakesWholeDotCells) {
  CSurface image;
  image.CreateScreen(100, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      KitTestWritePixel(image.graph, x, y, {static_cast<uint8_t>(x), 0, 0, 255});
    }
  }
  SetDrawBlendMode(kBlendNone, 255);
  g_blendAlpha = -1;  // so the draw's own blend reaches the kit

  // 100 / 3 = 33: column 2 starts at 66 and ends at 99.
  image.DrawCell(0.0f, 0.0f, 2, 0, 3, 1, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 0), (KitPixel{66, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(target_, 32, 39), (KitPixel{98, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(target_, 33, 0), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 40), kEmpty);

  // Scaled twice as wide: 66 dots from x = 100.
  image.DrawCell(100.0f, 50.0f, 1, 0, 3, 2, 1.0f, 2.0f, 1.0f);
  EXPECT_EQ(KitTestReadPixel(target_, 100, 50), (KitPixel{33, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(target_, 165, 69), (KitPixel{65, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(target_, 166, 50), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 100, 70), kEmpty);

  KitTestResetCallLog();
  image.DrawCell(0.0f, 0.0f, 0, 0, 0, 1, 1.0f, 1.0f, 1.0f);
  image.DrawCell(0.0f, 0.0f, 0, 0, 1, 0, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawRectGraph), 0);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawRectExtendGraph), 0);
}

TEST_F(SurfaceTest, ComposeDrawsIntoALoadedImageAgainAndAgain) {
  TempFolder folder("surface_compose");
  const KitPixel blue{0, 0, 255, 255};
  WritePng(folder / "base.png", 4, 4, blue);
  CSurface base;
  ASSERT_TRUE(base.Load(false, false, false, folder / "base.png"));
  CSurface stamp;
  const KitPixel red{200, 0, 0, 255};
  MakeFilled(stamp, 2, 2, red);

  // A half blend left set by earlier draws must not fade the picture each time it is converted.
  SetBlendMode(0, 128);
  base.Compose(stamp, 0, 0, 1.0f, 3);
  base.Compose(stamp, 2, 2, 1.0f, 3);

  const KitPixel stamped = Over(red, blue, 128);
  EXPECT_EQ(KitTestReadPixel(base.graph, 0, 0), stamped);
  EXPECT_EQ(KitTestReadPixel(base.graph, 3, 3), stamped);
  EXPECT_EQ(KitTestReadPixel(base.graph, 3, 0), blue);
  EXPECT_EQ(KitTestReadPixel(base.graph, 0, 3), blue);
  EXPECT_EQ(GetDrawScreen(), target_);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 0), kEmpty);
  // The surface is a screen now: it can be drawn into.
  EXPECT_EQ(SetDrawScreen(base.graph), 0);
}

TEST_F(SurfaceTest, ComposeBlendsNormallyOrMultiplies) {
  const KitPixel under{100, 200, 50, 255};
  const KitPixel over{200, 100, 0, 255};
  struct Case {
    int kind;
    KitPixel expected;
  };
  // Ratio 0.5 is a blend parameter of 127.
  for (const Case& c :
       {Case{4, Over(over, under, 127)}, Case{5, Multiply(over, under, 127)}, Case{6, under}}) {
    CSurface base;
    MakeFilled(base, 4, 1, under);
    CSurface source;
    MakeFilled(source, 2, 1, over);
    base.Compose(source, 1, 0, 0.5f, c.kind);
    EXPECT_EQ(KitTestReadPixel(base.graph, 0, 0), under) << "kind " << c.kind;
    EXPECT_EQ(KitTestReadPixel(base.graph, 1, 0), c.expected) << "kind " << c.kind;
    EXPECT_EQ(KitTestReadPixel(base.graph, 2, 0), c.expected) << "kind " << c.kind;
    EXPECT_EQ(KitTestReadPixel(base.graph, 3, 0), under) << "kind " << c.kind;
  }
}

TEST_F(SurfaceTest, ComposeIntoAnEmptySurfaceLeavesTheScreenAlone) {
  CSurface empty;
  CSurface stamp;
  MakeFilled(stamp, 2, 2, {255, 0, 0, 255});
  empty.Compose(stamp, 0, 0, 1.0f, 3);
  EXPECT_EQ(KitTestReadPixel(target_, 0, 0), kEmpty);
  EXPECT_EQ(GetDrawScreen(), target_);
}

TEST_F(SurfaceTest, LoadTakesMoviesAndRightHalfAlphaFromAnywhereInThePath) {
  TempFolder folder("surface_load");
  const KitPixel green{0, 255, 0, 255};
  struct Case {
    std::string file;
    bool rightHalfAlpha;
    bool movie;
    bool alphaFlag;
  };
  const Case cases[] = {
      {"x.ogv.png", false, true, false},  // an image graph: the movie calls fail quietly
      {"clip.mpg.png", false, true, false}, {"pic(a).png", false, false, true},
      {"plain.png", true, false, true},     {"plain2.png", false, false, false},
  };
  for (const Case& c : cases) {
    WritePng(folder / c.file, 3, 2, green);
    CSurface surface;
    ASSERT_TRUE(surface.Load(c.rightHalfAlpha, true, false, folder / c.file)) << c.file;
    EXPECT_TRUE(surface.loaded);
    EXPECT_EQ(surface.movie, c.movie) << c.file;
    EXPECT_EQ(surface.movieFrames, 0) << c.file;
    EXPECT_EQ(GetMovieRightImageAlphaFlag() != 0, c.alphaFlag) << c.file;
    EXPECT_EQ(surface.width, 3);
    EXPECT_EQ(surface.height, 2);
    EXPECT_EQ(surface.centerX, 1);
    EXPECT_EQ(surface.centerY, 1);
    EXPECT_EQ(surface.name, folder / c.file);
    surface.SetMovieSpeed(2.0f);
    surface.Draw(0, 0, 0, 255);
    EXPECT_EQ(KitTestReadPixel(target_, 2, 1), green) << c.file;
    surface.Release();
    EXPECT_FALSE(surface.movie);
    EXPECT_EQ(surface.graph, -1);
    EXPECT_EQ(surface.width, 3);
  }
}

// A name resolved against the data folder already (a "/" name from a settings file) is not
// given the folder a second time.
TEST_F(SurfaceTest, TheDataFolderIsPutInFrontOnce) {
  TempFolder folder("surface_prefix");
  WritePng(folder / "pic.png", 2, 2, {1, 2, 3, 255});
  const std::string previous = g_dataFolder;
  g_dataFolder = folder / "";
  CSurface surface;
  EXPECT_TRUE(surface.Load(false, false, true, "pic.png"));
  EXPECT_TRUE(surface.Load(false, false, true, g_dataFolder + "pic.png"));
  g_dataFolder = previous;
}

TEST_F(SurfaceTest, LoadFailuresAndAlphaQueries) {
  TempFolder folder("surface_alpha");
  LogCapture log;
  CSurface surface;
  EXPECT_FALSE(surface.Load(false, false, false, ""));
  EXPECT_FALSE(surface.Load(false, false, false, folder / "missing.png"));
  EXPECT_TRUE(log.Has("missing.pngが見つかりません"));
  EXPECT_FALSE(surface.loaded);
  EXPECT_EQ(surface.GetPixelAlpha(0, 0), 0);

  folder.Write("broken.png", "not a png");
  EXPECT_FALSE(surface.Load(false, false, false, folder / "broken.png"));
  EXPECT_TRUE(log.Has("broken.png\" File not found ")) << "the text keeps its trailing blank";

  WritePng(folder / "half.png", 2, 2, {10, 20, 30, 77});
  ASSERT_TRUE(surface.Load(false, false, false, folder / "half.png"));
  EXPECT_EQ(surface.GetPixelAlpha(1, 1), 77);
  EXPECT_EQ(surface.GetPixelAlpha(2, 0), 0);
  EXPECT_EQ(surface.GetPixelAlpha(-1, 0), 0);

  // A screen has no file to read: every query answers 0.
  CSurface screen;
  screen.CreateScreen(4, 4);
  EXPECT_EQ(screen.GetPixelAlpha(0, 0), 0);
  EXPECT_EQ(screen.GetPixelAlpha(1, 1), 0);
}

// A script that loads a missing or broken picture every frame says so once; the name is still
// looked up at every load, so the picture loads once it is there.
TEST_F(SurfaceTest, AMissingOrBrokenPictureIsLoggedOnceAndLoadsOnceItAppears) {
  TempFolder folder("surface_missing");
  MissingPictureNotices().Forget();
  BrokenPictureNotices().Forget();
  ForgetImageLoadFailures();
  LogCapture log;
  InstallKitLogSink();
  const auto times = [](const std::string& text) {
    size_t count = 0;
    for (size_t at = g_pendingLogText.find(text); at != std::string::npos;
         at = g_pendingLogText.find(text, at + 1)) {
      ++count;
    }
    return count;
  };
  CSurface surface;
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_FALSE(surface.Load(false, false, false, folder / "late.png"));
    EXPECT_FALSE(surface.Load(false, false, false, folder / "other.png"));
  }
  EXPECT_EQ(times("late.pngが見つかりません"), 1u);
  EXPECT_EQ(times("other.pngが見つかりません"), 1u);

  // A picture there that does not load is said once too, by the kit and here.
  folder.Write("broken.png", "not a png");
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_FALSE(surface.Load(false, false, false, folder / "broken.png"));
  }
  EXPECT_EQ(times("broken.png\" File not found"), 1u);
  EXPECT_EQ(times("LoadGraph: "), 1u);

  WritePng(folder / "late.png", 2, 2, {1, 2, 3, 255});
  EXPECT_TRUE(surface.Load(false, false, false, folder / "late.png"));
  MissingPictureNotices().Forget();
  BrokenPictureNotices().Forget();

  // Once the game is ending nothing loads, and nothing is said of it.
  g_pendingLogText.clear();
  StopAllDecodes();
  EXPECT_FALSE(surface.Load(false, false, false, folder / "late.png"));
  EXPECT_FALSE(surface.Load(false, false, false, folder / "gone.png"));
  ResumeDecodes();
  EXPECT_EQ(g_pendingLogText, "");
  SetKitLogSink(nullptr);
}

// The frame's picture reaches the back buffer whole, in the program's bilinear draw mode, after
// a change of a late draw only, and moved by a quake with the uncovered strip cleared.
TEST_F(SurfaceTest, PresentedScreenIsTheMainScreensPicture) {
  SetDrawMode(kDrawBilinear);
  const int main = MakeScreen(640, 480, false);
  const int sprite = MakeScreen(8, 8, true);
  Fill(sprite, {0, 100, 50, 128});
  const auto frame = [&](int spriteX) {
    SetDrawScreen(main);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, 640, 480, GetColor(20, 40, 60), 1);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    DrawBox(100, 100, 300, 200, GetColor(200, 10, 10), 1);
    DrawBox(150, 120, 160, 400, GetColor(10, 200, 10), 1);
    DrawGraph(spriteX, 150, sprite, 1);
  };
  for (const int spriteX : {140, 141, 290, 290, 0}) {
    SCOPED_TRACE(spriteX);
    frame(spriteX);
    PresentScreen(main, 640, 480);
    EXPECT_EQ(KitTestReadGraph(DX_SCREEN_BACK), KitTestReadGraph(main));
  }
  frame(141);
  PresentScreen(main, 640, 480, 5, -3);
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 145 + 5, 155 - 3), KitTestReadPixel(main, 145, 155));
  // The strips the shift uncovers are cleared, not left from the frame before.
  const KitPixel cleared{0, 0, 0, 255};
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 2, 100), cleared);
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 100, 478), cleared);
  DeleteGraph(sprite);
  DeleteGraph(main);
}

}  // namespace
