// Screen filters under hostile sequences and values: a main screen that changes under them, a
// main screen that is gone, hue types the kit refuses, camera steps that are no numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/blend_mode.h"
#include "display/filter/screen_filter.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"

namespace {

class ScreenFilterAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    StartTaskSystem();
    mainScreen_ = -1;
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
    g_screenHost.mainScreen = &mainScreen_;
  }
  void TearDown() override {
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
    InitGraph();
  }

  // A new main screen of w x h, made the draw screen, holding colours that differ from dot to dot
  // in every channel (shifted by `seed`, so two pictures differ).
  void NewMainScreen(int w, int h, int seed) {
    mainScreen_ = MakeScreen(w, h, false);
    SetDrawScreen(mainScreen_);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        KitTestWritePixel(mainScreen_, x, y,
                          {static_cast<uint8_t>(x * 4 + seed), static_cast<uint8_t>(y * 10 + seed),
                           static_cast<uint8_t>((x * 7 + y * 13 + seed) & 255), 255});
      }
    }
  }

  // The main screen as a kit filter turns it out on a separate graph.
  std::vector<KitPixel> Filtered(const std::function<int(int src, int dst)>& filter) {
    int w = 0, h = 0;
    GetGraphSize(mainScreen_, &w, &h);
    const int dst = MakeGraph(w, h);
    EXPECT_EQ(filter(mainScreen_, dst), 0);
    std::vector<KitPixel> out = KitTestReadGraph(dst);
    DeleteGraph(dst);
    return out;
  }

  int mainScreen_ = -1;
};

struct CaptureCase {
  const char* name;
  std::function<CScreenFilter*()> make;
  std::function<int(int src, int dst)> kitFilter;  // what the filter at alpha 1 shows
};

const std::vector<CaptureCase>& CaptureCases() {
  static const std::vector<CaptureCase> cases = {
      {"mono", [] { return new CScreenFilterMono(0.2f, -0.4f, 1.0f); },
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterMono, 51, -102); }},
      {"hsb", [] { return new CScreenFilterHSB(1, 0, 1, 0, 0.5f, -0.2f, 1.0f); },
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 1, 120, 127, -51); }},
      {"gauss", [] { return new CScreenFilterGauss(8, 3, 1.0f); },
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterGauss, 8, 300); }},
  };
  return cases;
}

// A filter made while a smaller screen was drawn to (before the main screen, or before the main
// screen was made again larger) still filters the whole main screen.
TEST_F(ScreenFilterAttackTest, CaptureFiltersCoverAMainScreenLargerThanTheirFirstCapture) {
  for (const CaptureCase& c : CaptureCases()) {
    SCOPED_TRACE(c.name);
    // Before a main screen: the draw screen is a small screen of its own.
    mainScreen_ = -1;
    const int early = MakeScreen(5, 3, false);
    SetDrawScreen(early);
    std::unique_ptr<CScreenFilter> filter(c.make());
    NewMainScreen(48, 20, 0);
    std::vector<KitPixel> expected = Filtered(c.kitFilter);
    filter->Draw();
    EXPECT_EQ(KitTestReadGraph(mainScreen_), expected);
    // The main screen made again, larger.
    NewMainScreen(70, 33, 9);
    expected = Filtered(c.kitFilter);
    filter->Draw();
    EXPECT_EQ(KitTestReadGraph(mainScreen_), expected);
  }
}

// With no main screen to read (its handle deleted), a filter draws nothing, rather than the last
// picture it captured.
TEST_F(ScreenFilterAttackTest, CaptureFiltersDrawNothingWhenTheMainScreenIsGone) {
  for (const CaptureCase& c : CaptureCases()) {
    SCOPED_TRACE(c.name);
    NewMainScreen(32, 12, 0);
    std::unique_ptr<CScreenFilter> filter(c.make());
    DeleteGraph(mainScreen_);
    const int other = MakeScreen(32, 12, false);
    SetDrawScreen(other);
    const std::vector<KitPixel> before = KitTestReadGraph(other);
    filter->Draw();
    EXPECT_EQ(KitTestReadGraph(other), before);
  }
}

// Only hue types 0 and 1 exist; any other is taken as the absolute hue the script asks for, so
// the kit does not refuse the filter in every frame.
TEST_F(ScreenFilterAttackTest, HsbHueTypeOtherThanZeroOrOneIsTheAbsoluteHue) {
  for (int32_t hueType : {2, -1, INT32_MIN}) {
    SCOPED_TRACE(hueType);
    LogCapture log;
    NewMainScreen(32, 12, 0);
    std::unique_ptr<CScreenFilterHSB> hsb(new CScreenFilterHSB(hueType, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(hsb->hueType, 1);
    EXPECT_TRUE(log.Has("hue type"));
    NewMainScreen(32, 12, 50);
    const std::vector<KitPixel> expected =
        Filtered([](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 1, 0, 0, 0); });
    hsb->Draw();
    EXPECT_EQ(KitTestReadGraph(mainScreen_), expected);
  }
}

// Copy 0 lies unshifted whatever the camera did; a step that is no number smears nothing; a step
// beyond the float range puts the later copies far away; any number of copies is counted without
// overflow.
TEST_F(ScreenFilterAttackTest, MotionBlurCopiesOfStepsThatAreNoNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t i, n;
    float moveX, moveY;
    float offsetX, offsetY;
    int32_t alpha;
  };
  const std::vector<Case> cases = {
      {0, 3, inf, -inf, 0, 0, 127},
      {1, 3, inf, -inf, inf, -inf, 76},
      {0, 3, nan, nan, 0, 0, 127},
      {2, 3, nan, 6, 0, 5, 42},
      // n (n + 1) / 2 and i (2n - i + 1) / 2 past the int range.
      {65535, 65536, -65537, 0, -65537, 0, 25},
      {0, INT32_MAX, 1, 1, 0, 0, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "copy " << c.i << " of " << c.n << " move " << c.moveX << "," << c.moveY);
    const CScreenFilterMotionBlur::Copy copy =
        CScreenFilterMotionBlur::CopyAt(c.i, c.n, c.moveX, c.moveY);
    EXPECT_EQ(copy.offsetX, c.offsetX);
    EXPECT_EQ(copy.offsetY, c.offsetY);
    EXPECT_EQ(copy.alpha, c.alpha);
  }
}

// A task among the filters that deletes every filter in its update: the walk goes on past the
// deleted filters, the draw pass finds none, and their pictures are released.
TEST_F(ScreenFilterAttackTest, DeletingEveryFilterDuringTheUpdatePass) {
  struct Clearer : Task {
    Clearer() : Task(kScreenFilterPriority) {}
    void Update() override { DeleteTasksOfKind(kScreenFilterKind); }
    void Draw() override {}
  };
  NewMainScreen(16, 8, 0);
  new CScreenFilterMono(0.1f, 0.1f, 1.0f);
  new CScreenFilterMotionBlur(3, 1.0f);
  new Clearer;
  new CScreenFilterGauss(8, 2, 1.0f);
  new CScreenFilterHSB(1, 1, 0, 0, 0, 0, 0.5f);
  new CScreenFilterGaussFast(8, 0, 1.0f);
  const std::vector<KitPixel> before = KitTestReadGraph(mainScreen_);
  UpdateAllTasks();
  EXPECT_EQ(CountTasksOfKind(kScreenFilterKind), 0);
  DrawAllTasks();
  EXPECT_EQ(KitTestReadGraph(mainScreen_), before);
  for (int frame = 0; frame < 3; ++frame) FlushDeletedTasks();
}

}  // namespace
