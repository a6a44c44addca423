// Screen filters: what each draws back over the main screen, the HSB filter's hue, the motion
// blur's copies and its bound, and the in-place blur.
#include "display/filter/screen_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 24;

ScreenCamera g_testCamera;

class ScreenFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    StartTaskSystem();
    mainScreen_ = MakeScreen(kWidth, kHeight, false);
    SetDrawScreen(mainScreen_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
    g_screenHost.mainScreen = &mainScreen_;
    g_testCamera = ScreenCamera();
    g_screenHost.camera = [] { return g_testCamera; };
    DrawPattern();
    KitTestResetCallLog();
  }
  void TearDown() override {
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
    InitGraph();
  }

  // Opaque colours that differ in every channel from dot to dot.
  void DrawPattern() {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        KitTestWritePixel(mainScreen_, x, y,
                          {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 10),
                           static_cast<uint8_t>((x * 7 + y * 13) & 255), 255});
      }
    }
  }

  // The main screen as the kit's filter turns it out on a separate graph.
  std::vector<KitPixel> Filtered(const std::function<int(int src, int dst)>& filter) {
    const int dst = MakeGraph(kWidth, kHeight);
    EXPECT_EQ(filter(mainScreen_, dst), 0);
    std::vector<KitPixel> out = KitTestReadGraph(dst);
    DeleteGraph(dst);
    return out;
  }

  int mainScreen_ = -1;
};

TEST_F(ScreenFilterTest, EveryFilterIsAKind58TaskAtPriority3175) {
  const std::vector<Task*> filters = {
      new CScreenFilterMono(0.1f, 0.2f, 1.0f), new CScreenFilterHSB(1, 1, 0, 0, 0, 0, 1.0f),
      new CScreenFilterGauss(8, 2, 1.0f), new CScreenFilterGaussFast(8, 2, 1.0f),
      new CScreenFilterMotionBlur(3, 1.0f)};
  for (Task* task : filters) {
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->kind, kScreenFilterKind);
    EXPECT_EQ(task->GetPriority(), 3175.0f);
  }
  EXPECT_EQ(CountTasksOfKind(kScreenFilterKind), 5);
  DeleteTasksOfKind(kScreenFilterKind);
  EXPECT_EQ(CountTasksOfKind(kScreenFilterKind), 0);
}

TEST_F(ScreenFilterTest, HsbHueComesFromTheLargestComponentEarlierOnTies) {
  struct Case {
    float r, g, b;
    int32_t hue;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 0},          {0, 1, 0, 120},      {0, 0, 1, 240}, {1, 0, 1, 300},
      {0.5f, 0.5f, 0.5f, 0}, {1, 1, 0, 60},       {0, 1, 1, 180}, {1, 0, 0.5f, 331},
      {0.2f, 0.4f, 1, 225},  {2.0f, -1.0f, 0, 0},  // out of 0..1: taken as red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
    EXPECT_EQ(CScreenFilterHSB::HueOf(c.r, c.g, c.b), c.hue);
  }
}

// Each capture filter blits the main screen through the kit's filter with its own numbers and
// draws the result back over it at its alpha.
TEST_F(ScreenFilterTest, CaptureFiltersDrawTheFilteredScreenBackAtTheirAlpha) {
  struct Case {
    const char* name;
    std::function<CScreenFilter*(float alpha)> make;
    std::function<int(int src, int dst)> kitFilter;
  };
  const std::vector<Case> cases = {
      {"mono", [](float a) -> CScreenFilter* { return new CScreenFilterMono(0.2f, -0.4f, a); },
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterMono, 51, -102); }},
      {"hsb",
       [](float a) -> CScreenFilter* {
         return new CScreenFilterHSB(1, 0.0f, 1.0f, 0.0f, 0.5f, -0.2f, a);
       },
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 1, 120, 127, -51); }},
      {"gauss", [](float a) -> CScreenFilter* { return new CScreenFilterGauss(8, 3, a); },
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterGauss, 8, 300); }},
  };
  for (const Case& c : cases) {
    for (float alpha : {1.0f, 0.5f, 0.0f}) {
      SCOPED_TRACE(testing::Message() << c.name << " at alpha " << alpha);
      DrawPattern();
      const std::vector<KitPixel> before = KitTestReadGraph(mainScreen_);
      const std::vector<KitPixel> filtered = Filtered(c.kitFilter);
      ASSERT_NE(filtered, before);
      CScreenFilter* filter = c.make(alpha);
      SetBlendMode(1, 200);  // a draw before it left another blend
      filter->Draw();
      const int p = static_cast<int>(alpha * 255);
      const std::vector<KitPixel> after = KitTestReadGraph(mainScreen_);
      for (size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i], Over(filtered[i], before[i], p)) << "dot " << i;
      }
      // Even at alpha 0 the blit has been made.
      EXPECT_EQ(KitTestReadGraph(filter->surface.graph), filtered);
      delete filter;
    }
  }
}

TEST_F(ScreenFilterTest, FastGaussBlursTheMainScreenInPlaceAndDrawsNothing) {
  const std::vector<KitPixel> expected =
      Filtered([](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterGauss, 8, 1200); });
  // Strength and alpha given to it change nothing.
  auto* filter = new CScreenFilterGaussFast(8, 1, 0.0f);
  SetBlendMode(2, 100);
  KitTestResetCallLog();
  filter->Draw();
  EXPECT_EQ(KitTestReadGraph(mainScreen_), expected);
  EXPECT_FALSE(filter->surface.loaded);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 0);
  EXPECT_EQ(KitTestCallCount(KitCall::GetDrawScreenGraph), 0);
  // The blend is back at premultiplied alpha 255, in the kit and in the cache.
  int mode = 0, param = 0;
  GetDrawBlendMode(&mode, &param);
  EXPECT_EQ(mode, kBlendPremulAlpha);
  EXPECT_EQ(param, 255);
  EXPECT_EQ(g_blendKind, 0);
  EXPECT_EQ(g_blendAlpha, 255);
  delete filter;
}

TEST_F(ScreenFilterTest, MotionBlurCopiesLieBackAlongTheCameraStepAndFade) {
  struct Case {
    int32_t i;
    float offsetX, offsetY;
    int32_t alpha;
  };
  // Three copies, factor 1, the camera 30 dots to the right (and 6 down) since the last update.
  const std::vector<Case> cases = {{0, 0, 0, 127}, {1, -15, -3, 76}, {2, -25, -5, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    const CScreenFilterMotionBlur::Copy copy = CScreenFilterMotionBlur::CopyAt(c.i, 3, -30, -6);
    EXPECT_FLOAT_EQ(copy.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(copy.offsetY, c.offsetY);
    EXPECT_EQ(copy.alpha, c.alpha);
  }
}

// On black, a one-dot white column at x = 40 of a 64-dot screen: the copy at -15 puts it at 25
// at 76 and darkens the column by as much; the copy at -25 puts it at 15 at 42 and darkens 25
// (it ends before reaching 40).
TEST_F(ScreenFilterTest, MotionBlurDrawsItsCopiesOverTheScreen) {
  g_testCamera.x = 105.0f;
  auto* blur = new CScreenFilterMotionBlur(3, 2.0f);
  g_testCamera.x = 120.0f;  // the camera moves 15 dots; factor 2 makes it 30
  blur->Update();
  EXPECT_EQ(blur->cameraBeforeX, 105.0f);
  EXPECT_EQ(blur->cameraX, 120.0f);

  SetDrawBlendMode(kBlendNone, 255);
  ForgetBlendCache();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t v = x == 40 ? 255 : 0;
      KitTestWritePixel(mainScreen_, x, y, {v, v, v, 255});
    }
  }
  KitTestResetCallLog();
  blur->Draw();
  EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 3);
  auto grey = [](int v) { return KitPixel{uint8_t(v), uint8_t(v), uint8_t(v), 255}; };
  for (int x = 0; x < kWidth; ++x) {
    SCOPED_TRACE(x);
    KitPixel expected = grey(0);
    if (x == 40) expected = grey(Div255(255 * (255 - 76)));
    if (x == 25) expected = grey(Div255(76 * (255 - 42)));
    if (x == 15) expected = grey(42);
    EXPECT_EQ(KitTestReadPixel(mainScreen_, x, 10), expected);
  }
  delete blur;
}

TEST_F(ScreenFilterTest, MotionBlurDrawsAtMost64CopiesAndLogsALargerRequest) {
  LogCapture log;
  auto* blur = new CScreenFilterMotionBlur(100000, 1.0f);
  EXPECT_EQ(blur->copies, kMotionBlurMaxCopies);
  EXPECT_TRUE(log.Has("Motion blur: 100000 copies asked, 64 drawn"));
  blur->Draw();
  EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 64);
  delete blur;

  // None or fewer: nothing drawn.
  for (int copies : {0, -5}) {
    auto* none = new CScreenFilterMotionBlur(copies, 1.0f);
    KitTestResetCallLog();
    none->Draw();
    EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 0);
    delete none;
  }
}

TEST_F(ScreenFilterTest, ScriptValuesBeyondTheKitsRangeAreKeptToIt) {
  LogCapture log;
  auto* mono = new CScreenFilterMono(3.0f, -1e30f, 1.0f);
  EXPECT_EQ(mono->cb, 255);
  EXPECT_EQ(mono->cr, -255);
  auto* hsb = new CScreenFilterHSB(1, 0, 0, 1, 2.0f, -2.0f, 1.0f);
  EXPECT_EQ(hsb->saturation, 255);
  EXPECT_EQ(hsb->brightness, -255);
  EXPECT_TRUE(log.Has("out of -255..255"));
  // The kit takes the kept values: the screen comes out filtered.
  const std::vector<KitPixel> expected =
      Filtered([](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterMono, 255, -255); });
  mono->Draw();
  EXPECT_EQ(KitTestReadGraph(mainScreen_), expected);
  delete mono;
  delete hsb;
}

}  // namespace
