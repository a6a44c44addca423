// Anti-aliased lines and circles: coverage counted on 4 x 4 samples per pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "expected_blend.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

class ShapesAaTest : public KitFixture {
 protected:
  int screen = -1;
  void SetUp() override {
    KitFixture::SetUp();
    screen = MakeScreen(40, 32, true);
    SetDrawScreen(screen);
    // The coverage tests rely on this mode, in which partial coverage scales the colour written. A
    // test that needs another mode sets it after this.
    SetDrawBlendMode(kBlendPremulAlpha, 255);
  }
  // White over transparent black reads back as its coverage in every channel.
  int CoverageAt(int x, int y) const {
    const KitPixel p = KitTestReadPixel(screen, x, y);
    // Coverage scales the four channels of opaque white alike, so any difference between them is
    // an error in itself and alpha can stand for the rest.
    EXPECT_TRUE(p.r == p.a && p.g == p.a && p.b == p.a);
    return p.a;
  }
};

struct CoverageCase {
  const char* name;
  std::function<int()> draw;
  int x, y;
  // For example, 8 hits give 127.5 and so 128, 12 give 191, and 3 give 47.8 and so 48.
  int coverage;  // round(hits * 255 / 16)
};

// The pixel reader is passed in because CoverageAt is a protected fixture member, out of reach of
// a free function.
void CheckCoverage(const std::vector<CoverageCase>& cases, const std::function<int(int, int)>& at) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.x << ", " << c.y);
    // Without a clear, coverage left by the previous case would blend into this one.
    ClearDrawScreen();
    ASSERT_EQ(c.draw(), 0);
    EXPECT_EQ(at(c.x, c.y), c.coverage);
  }
}

TEST_F(ShapesAaTest, LineCoverageCountsSamplesInsideTheThickSegment) {
  const unsigned white = GetColor(255, 255, 255);
  // Half the thickness lies on each side of the line, so this one fills y 10..11, exactly row 10.
  auto centred = [&] { return DrawLineAA(2.f, 10.5f, 12.f, 10.5f, white, 1.f); };
  // This covers y 9.5..10.5, half of row 9 and half of row 10.
  auto onGridLine = [&] { return DrawLineAA(2.f, 10.f, 12.f, 10.f, white, 1.f); };
  auto halfEnds = [&] { return DrawLineAA(2.5f, 10.5f, 5.5f, 10.5f, white, 1.f); };
  // The band spans x 9.3..11.3. Samples sit at 0.125, 0.375, 0.625 and 0.875 within a pixel, so
  // pixel 9 loses its first column and pixel 11 keeps only its first.
  auto thick = [&] { return DrawLineAA(10.3f, 2.f, 10.3f, 20.f, white, 2.f); };
  // A sample counts when its x and y differ by at most 0.707. Pixel (10, 10) loses two opposite
  // corner samples, which leaves 14. Pixel (11, 10) keeps the 3 nearest the line.
  auto diagonal = [&] { return DrawLineAA(0.f, 0.f, 20.f, 20.f, white, 1.f); };
  const std::vector<CoverageCase> cases = {
      {"inside", centred, 5, 10, 255},
      {"beside", centred, 5, 9, 0},
      {"past the end", centred, 12, 10, 0},
      {"before the start", centred, 1, 10, 0},
      {"half above a pixel row", onGridLine, 5, 9, 128},
      {"half below", onGridLine, 5, 10, 128},
      {"half of the first pixel", halfEnds, 2, 10, 128},
      {"half of the last pixel", halfEnds, 5, 10, 128},
      {"three sample columns of four", thick, 9, 8, 191},
      {"one sample column of four", thick, 11, 8, 64},
      {"centre on the diagonal: 14 of 16", diagonal, 10, 10, 223},
      {"beside the diagonal: 3 of 16", diagonal, 11, 10, 48},
  };
  CheckCoverage(cases, [&](int x, int y) { return CoverageAt(x, y); });
}

TEST_F(ShapesAaTest, CircleCoverageCountsSamplesInsideTheDiscOrRing) {
  const unsigned white = GetColor(255, 255, 255);
  auto disc = [&] { return DrawCircleAA(20.f, 20.f, 5.f, 32, white, 1); };
  // The final 0 asks for the outline, a band from radius 4.5 to 5.5. In pixel (25, 20) the sample
  // columns at 5.125 and 5.375 fall inside it, giving 8 of 16.
  auto ring = [&] { return DrawCircleAA(20.f, 20.f, 5.f, 32, white, 0); };
  const std::vector<CoverageCase> cases = {
      {"disc centre", disc, 20, 20, 255},
      {"disc, every sample inside", disc, 24, 20, 255},
      {"disc edge: 5 of 16", disc, 24, 22, 80},
      {"outside the disc", disc, 25, 20, 0},
      {"ring hole", ring, 22, 20, 0},
      {"ring centre", ring, 20, 20, 0},
      {"ring r +- 0.5: 8 of 16", ring, 25, 20, 128},
      {"outside the ring", ring, 26, 20, 0},
  };
  CheckCoverage(cases, [&](int x, int y) { return CoverageAt(x, y); });
}

TEST_F(ShapesAaTest, CoverageScalesTheColourThroughTheBlend) {
  const KitPixel dst{30, 60, 90, 255};
  Fill(screen, dst);
  ASSERT_EQ(DrawLineAA(2.f, 10.f, 12.f, 10.f, GetColor(200, 100, 50), 1.f), 0);
  // The line covers y 9.5..10.5, so row 10 is half covered and the blend gets a coverage of 128.
  EXPECT_EQ(
      KitTestReadPixel(screen, 5, 10),
      expected::Blend(dst, {200, 100, 50, 255}, expected::Setup{}, {255, 255, 255, 255}, 128));
  EXPECT_EQ(KitTestReadPixel(screen, 5, 12), dst);
}

TEST_F(ShapesAaTest, NoBlendModeLeavesUncoveredPixelsAlone) {
  // The no-blend mode ignores coverage, so only pixels with some coverage may change.
  const int reference = MakeScreen(40, 32, true);
  SetDrawScreen(reference);
  // The reference is drawn while the fixture's alpha blend is still set, so its alpha records
  // coverage. Both passes must use the same geometry for it to serve as a mask.
  ASSERT_EQ(DrawLineAA(1.3f, 2.7f, 35.1f, 29.2f, GetColor(255, 255, 255), 1.5f), 0);
  ASSERT_EQ(DrawCircleAA(20.f, 12.f, 6.3f, 32, GetColor(255, 255, 255), 0), 0);
  SetDrawScreen(screen);
  Fill(screen, {0, 0, 255, 255});
  SetDrawBlendMode(kBlendNone, 255);
  ASSERT_EQ(DrawLineAA(1.3f, 2.7f, 35.1f, 29.2f, GetColor(255, 0, 0), 1.5f), 0);
  ASSERT_EQ(DrawCircleAA(20.f, 12.f, 6.3f, 32, GetColor(255, 0, 0), 0), 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool covered = KitTestReadPixel(reference, x, y).a != 0;
      // One covered sample is enough to turn the pixel fully red, as coverage doesn't weaken the
      // colour in this mode.
      const KitPixel want = covered ? KitPixel{255, 0, 0, 255} : KitPixel{0, 0, 255, 255};
      ASSERT_EQ(KitTestReadPixel(screen, x, y), want) << "at " << x << ", " << y;
    }
  }
}

TEST_F(ShapesAaTest, WildArgumentsAreHarmless) {
  const unsigned white = GetColor(255, 255, 255);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<int()> draw;
    int result;
    int drawn;  // pixels touched on the 40 x 32 screen
  };
  // NaN and infinite arguments return -1. Shapes with no area return 0 and draw nothing. The line
  // along y = 16.5 fills row 16, hence 40 pixels, and the huge disc holds the whole screen. The
  // far ring passes nowhere near it, since the origin is about 1.41e30 from its centre and the
  // radius is 1e30.
  const std::vector<Case> cases = {
      {"line NaN", [&] { return DrawLineAA(nan, 0.f, 5.f, 5.f, white, 1.f); }, -1, 0},
      {"line infinite thickness", [&] { return DrawLineAA(0.f, 0.f, 5.f, 5.f, white, inf); }, -1,
       0},
      {"line zero thickness", [&] { return DrawLineAA(0.f, 0.f, 5.f, 5.f, white, 0.f); }, 0, 0},
      {"line of no length", [&] { return DrawLineAA(5.f, 5.f, 5.f, 5.f, white, 3.f); }, 0, 0},
      {"line across the float range",
       [&] { return DrawLineAA(-3e38f, 16.5f, 3e38f, 16.5f, white, 1.f); }, 0, 40},
      {"line thicker than the screen",
       [&] { return DrawLineAA(-1e30f, -1e30f, 1e30f, 1e30f, white, 1e20f); }, 0, 40 * 32},
      {"circle NaN", [&] { return DrawCircleAA(10.f, nan, 5.f, 32, white, 1); }, -1, 0},
      {"circle negative radius", [&] { return DrawCircleAA(10.f, 10.f, -5.f, 32, white, 1); }, 0,
       0},
      {"circle huge", [&] { return DrawCircleAA(10.f, 10.f, 1e30f, 32, white, 1); }, 0, 40 * 32},
      {"ring huge, far away", [&] { return DrawCircleAA(1e30f, 1e30f, 1e30f, 32, white, 0); }, 0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawScreen();
    KitTestResetCallLog();
    EXPECT_EQ(c.draw(), c.result);
    EXPECT_EQ(KitTestCallCount(KitCall::DrawLineAA) + KitTestCallCount(KitCall::DrawCircleAA), 1);
    int drawn = 0;
    // Partly covered pixels count the same as full ones.
    for (const KitPixel& p : KitTestReadGraph(screen)) drawn += p.a != 0;
    EXPECT_EQ(drawn, c.drawn);
  }
}

}  // namespace
