// Triangle lists: interpolated vertex colours and texture coordinates, shared edges and
// vertices, index checks and refused arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "expected_blend.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

// Position comes first with the next two fields fixed at 0 and 1. The colour goes in as b, g, r,
// a, the reverse of KitPixel's r, g, b, so the fields can't be copied across in order.
VERTEX2D Vertex(float x, float y, KitPixel c = {255, 255, 255, 255}, float u = 0, float v = 0) {
  return {x, y, 0, 1, c.b, c.g, c.r, c.a, u, v};
}

// Two triangles covering the box [x0, x1) x [y0, y1) with texture coordinates 0..1.
std::vector<VERTEX2D> Box(float x0, float y0, float x1, float y1,
                          KitPixel c = {255, 255, 255, 255}) {
  const VERTEX2D tl = Vertex(x0, y0, c, 0, 0), tr = Vertex(x1, y0, c, 1, 0);
  const VERTEX2D br = Vertex(x1, y1, c, 1, 1), bl = Vertex(x0, y1, c, 0, 1);
  // Both triangles run along the tl-br diagonal, so even a plain box tests that a shared edge
  // leaves no seam.
  return {tl, tr, br, tl, br, bl};
}

class PrimitiveTest : public KitFixture {
 protected:
  int screen = -1;
  int white = -1;  // a 1x1 opaque white texture: the texel of plain coloured triangles
  void SetUp() override {
    KitFixture::SetUp();
    white = MakeScreen(1, 1, true);
    KitTestWritePixel(white, 0, 0, {255, 255, 255, 255});
    screen = MakeScreen(32, 24, true);
    // Tests draw here unless they switch. Those that build a reference on another screen must
    // select this one again before the draw under test.
    SetDrawScreen(screen);
  }
};

TEST_F(PrimitiveTest, VertexColoursInterpolateLinearlyToPixelCentres) {
  // The red ramp needs 255 columns, more than the fixture's 32 x 24 screen has.
  const int wide = MakeScreen(256, 4, true);
  SetDrawScreen(wide);
  // Red runs 0..255 over x = -0.5..254.5, so the centre of pixel x takes x + 1; green runs
  // 0..200 over y = 0..4, so row y takes 25 + 50 y.
  const VERTEX2D tl = Vertex(-0.5f, 0, {0, 0, 60, 255}), tr = Vertex(254.5f, 0, {255, 0, 60, 255});
  const VERTEX2D br = Vertex(254.5f, 4, {255, 200, 60, 255}),
                 bl = Vertex(-0.5f, 4, {0, 200, 60, 255});
  const VERTEX2D quad[6] = {tl, tr, br, tl, br, bl};
  ASSERT_EQ(DrawPrimitive2D(quad, 6, kPrimTriangleList, white, 1), 0);
  for (int y = 0; y < 4; ++y) {
    // Pixel x has its centre at x + 0.5, which is x + 1 from the left edge at -0.5. The ramp rises
    // by 1 per pixel, so columns 0..253 read 1..254. The rows read green 25, 75, 125 and 175.
    for (int x = 0; x < 254; ++x) {
      const KitPixel want{static_cast<uint8_t>(x + 1), static_cast<uint8_t>(25 + 50 * y), 60, 255};
      ASSERT_EQ(KitTestReadPixel(wide, x, y), want) << "at " << x << ", " << y;
    }
    // The centre of pixel 254 is at 254.5, exactly on the right edge. Right edges are exclusive,
    // so the pixel must stay untouched.
    EXPECT_EQ(KitTestReadPixel(wide, 254, y).a, 0);  // centre on the right edge
  }
}

TEST_F(PrimitiveTest, TexturedBoxMatchesTheExtendedDraw) {
  std::vector<KitPixel> tex;
  // Red climbs from 0 to 220 while green falls from 250 to 30, so the twelve texels all differ and
  // a shifted or swapped texel shows up in the comparison.
  for (int i = 0; i < 12; ++i) {
    tex.push_back({static_cast<uint8_t>(20 * i), static_cast<uint8_t>(250 - 20 * i), 77, 255});
  }
  const int g = MakeGraphOf(4, 3, tex);
  const int reference = MakeScreen(32, 24, true);
  // The 4 x 3 texture is stretched to 23 x 17, no whole multiple either way, so the two draws must
  // agree on fractional texture positions too. The mode is set before both draws because each of
  // them has to sample with it.
  for (int mode : {kDrawNearest, kDrawBilinear}) {
    SCOPED_TRACE(mode == kDrawBilinear ? "bilinear" : "nearest");
    SetDrawMode(mode);
    SetDrawScreen(reference);
    ASSERT_EQ(DrawExtendGraph(3, 2, 26, 19, g, 1), 0);
    SetDrawScreen(screen);
    const std::vector<VERTEX2D> box = Box(3, 2, 26, 19);
    ASSERT_EQ(DrawPrimitive2D(box.data(), 6, kPrimTriangleList, g, 1), 0);
    EXPECT_EQ(KitTestReadGraph(screen), KitTestReadGraph(reference));
  }
}

TEST_F(PrimitiveTest, VertexColourModulatesTheTexelThroughTheBlend) {
  const KitPixel texel{180, 90, 40, 200};
  const KitPixel dst{30, 60, 90, 255};
  const KitPixel vertex{200, 100, 50, 128};
  const int g = MakeGraphOf(1, 1, {texel});
  Fill(screen, dst);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  // All six vertices carry the same colour, so interpolation can't alter it and the expected pixel
  // depends on the blend alone.
  const std::vector<VERTEX2D> box = Box(0, 0, 4, 4, vertex);
  ASSERT_EQ(DrawPrimitive2D(box.data(), 6, kPrimTriangleList, g, 1), 0);
  const KitPixel want = expected::Blend(dst, texel, expected::Setup{}, vertex);
  EXPECT_EQ(KitTestReadPixel(screen, 2, 2), want);
  // Column 4 is the first one past the box's exclusive right edge, so it must still hold the
  // background.
  EXPECT_EQ(KitTestReadPixel(screen, 4, 2), dst);
}

TEST_F(PrimitiveTest, SharedEdgesAndVerticesAreCoveredExactlyOnce) {
  // Add mode: a pixel drawn twice reads 40, a hole reads 0.
  SetDrawBlendMode(kBlendPremulAdd, 255);
  const KitPixel c{20, 20, 20, 255};

  // A fan of eight triangles about the centre of pixel (8, 8), spokes along pixel centres.
  std::vector<VERTEX2D> fan = {Vertex(8.5f, 8.5f, c)};
  // The spokes to (8.5, 0) and (17, 8.5) follow the centres of column 8 and row 8, and the
  // diagonal ones pass through centres such as (3.5, 3.5). Each such centre lies on an edge of two
  // triangles, and only one may claim it.
  const float ring[8][2] = {{0, 0},   {8.5f, 0},  {17, 0}, {17, 8.5f},
                            {17, 17}, {8.5f, 17}, {0, 17}, {0, 8.5f}};
  for (const auto& p : ring) fan.push_back(Vertex(p[0], p[1], c));
  std::vector<uint16_t> fanIndices;
  for (uint16_t i = 0; i < 8; ++i) {
    // The modulo closes the fan: for i = 7 the triangle is 0, 8, 1, back to the first ring vertex.
    fanIndices.insert(fanIndices.end(),
                      {0, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(1 + (i + 1) % 8)});
  }

  // A 4 x 4 grid of cells over [0, 16)^2 whose inner corners are moved off the grid, some onto
  // pixel centres, each cell split along alternating diagonals.
  auto corner = [&](int i, int j) {
    float x = 4.0f * i, y = 4.0f * j;
    // Border corners stay put, so the outline remains exactly [0, 16) squared and the expected
    // area is known.
    if (i > 0 && i < 4 && j > 0 && j < 4) {
      // The offsets run from -0.5 to 0.5 in quarter steps. Corner (1, 1) moves by -0.5 in x and 0
      // in y, from (4, 4) to (3.5, 4).
      x += (i * 7 + j * 3) % 5 * 0.25f - 0.5f;
      y += (i * 2 + j * 5) % 5 * 0.25f - 0.5f;
    }
    return Vertex(x, y, c);
  };
  std::vector<VERTEX2D> grid;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      const VERTEX2D a = corner(i, j), b = corner(i + 1, j), d = corner(i + 1, j + 1),
                     e = corner(i, j + 1);
      // Even cells split along a-d and odd ones along b-e, so edges of differing slopes meet at
      // the inner corners.
      if ((i + j) % 2 == 0) {
        grid.insert(grid.end(), {a, b, d, a, d, e});
      } else {
        grid.insert(grid.end(), {a, b, e, b, d, e});
      }
    }
  }

  struct Case {
    const char* name;
    std::function<int()> draw;
    // Side of the square, from the origin, that the shape must fill.
    int size;
  };
  const std::vector<Case> cases = {
      {"fan",
       [&] {
         return DrawPrimitiveIndexed2D(fan.data(), static_cast<int>(fan.size()), fanIndices.data(),
                                       static_cast<int>(fanIndices.size()), kPrimTriangleList,
                                       white, 1);
       },
       17},
      {"grid",
       [&] {
         return DrawPrimitive2D(grid.data(), static_cast<int>(grid.size()), kPrimTriangleList,
                                white, 1);
       },
       16},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Add mode accumulates, so without a clear the grid would land on top of the fan and read 40.
    ClearDrawScreen();
    ASSERT_EQ(k.draw(), 0);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int want = (x < k.size && y < k.size) ? 20 : 0;
        ASSERT_EQ(KitTestReadPixel(screen, x, y).r, want) << "at " << x << ", " << y;
      }
    }
  }
}

TEST_F(PrimitiveTest, IndexedDrawSkipsOnlyTrianglesWithIndicesPastTheList) {
  const VERTEX2D v[4] = {Vertex(2, 2, {200, 0, 0, 255}), Vertex(20, 2, {0, 200, 0, 255}),
                         Vertex(20, 20, {0, 0, 200, 255}), Vertex(2, 20, {90, 90, 90, 255})};
  const uint16_t good[6] = {0, 1, 2, 2, 3, 0};
  const int reference = MakeScreen(32, 24, true);
  SetDrawScreen(reference);
  // The reference holds just the two valid triangles, 0 1 2 and 2 3 0, which is what the damaged
  // list must reduce to.
  ASSERT_EQ(DrawPrimitiveIndexed2D(v, 4, good, 6, kPrimTriangleList, white, 1), 0);

  // The middle triangle names vertex 4 of 4; the trailing pair of indices makes no triangle.
  const uint16_t withBad[11] = {0, 1, 2, 0, 4, 3, 2, 3, 0, 1, 3};
  SetDrawScreen(screen);
  // The eleven indices split into 0 1 2, the bad 0 4 3, then 2 3 0, with 1 3 left over. The call
  // still returns 0, so a bad index costs its own triangle and not the whole draw.
  ASSERT_EQ(DrawPrimitiveIndexed2D(v, 4, withBad, 11, kPrimTriangleList, white, 1), 0);
  EXPECT_EQ(KitTestReadGraph(screen), KitTestReadGraph(reference));
}

TEST_F(PrimitiveTest, RefusesWhatItCannotDrawAndLogsEveryCall) {
  const int deleted = MakeGraph(2, 2);
  DeleteGraph(deleted);
  const std::vector<VERTEX2D> box = Box(0, 0, 8, 8);
  const uint16_t idx[3] = {0, 1, 2};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first triangle has a NaN corner and the second reaches 3e30 from the origin. Both are
  // expected to be dropped while the call itself succeeds.
  const VERTEX2D wild[6] = {Vertex(nan, 0),    Vertex(8, 0),     Vertex(8, 8),
                            Vertex(-3e30f, 0), Vertex(3e30f, 0), Vertex(0, 3e30f)};
  struct Case {
    const char* name;
    std::function<int()> draw;
    int result;
  };
  const std::vector<Case> cases = {
      {"line list", [&] { return DrawPrimitive2D(box.data(), 6, 2, white, 1); }, -1},
      {"deleted graph",
       [&] { return DrawPrimitive2D(box.data(), 6, kPrimTriangleList, deleted, 1); }, -1},
      // ImGui hands over graph -1 until its font texture exists: nothing is drawn.
      {"graph -1", [&] { return DrawPrimitive2D(box.data(), 6, kPrimTriangleList, -1, 1); }, -1},
      {"no vertices", [&] { return DrawPrimitive2D(nullptr, 3, kPrimTriangleList, white, 1); }, -1},
      {"negative count",
       [&] { return DrawPrimitive2D(box.data(), -3, kPrimTriangleList, white, 1); }, -1},
      {"no indices",
       [&] {
         return DrawPrimitiveIndexed2D(box.data(), 6, nullptr, 3, kPrimTriangleList, white, 1);
       },
       -1},
      {"indexed deleted graph",
       [&] { return DrawPrimitiveIndexed2D(box.data(), 6, idx, 3, kPrimTriangleList, deleted, 1); },
       -1},
      {"empty list", [&] { return DrawPrimitive2D(box.data(), 0, kPrimTriangleList, white, 1); },
       0},
      {"NaN and far-away vertices",
       [&] { return DrawPrimitive2D(wild, 6, kPrimTriangleList, white, 1); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KitTestResetCallLog();
    EXPECT_EQ(c.draw(), c.result);
    // Refused calls must be logged as well. Adding both counters lets one check serve the plain
    // and the indexed draws, and also catches a call logged under both names.
    EXPECT_EQ(KitTestCallCount(KitCall::DrawPrimitive2D) +
                  KitTestCallCount(KitCall::DrawPrimitiveIndexed2D),
              1);
  }
  // The screen isn't cleared between cases, so this one pass covers them all.
  for (const KitPixel& p : KitTestReadGraph(screen)) ASSERT_EQ(p.a, 0);
}

}  // namespace
