// Stretched, rotated and free-transform draws: where each texel lands, bilinear weights, the
// top-left rule between the two halves of a quad, clipping and hostile arguments.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Texel i of a labelled graph reads back as label 'a' + i.
KitPixel Label(int i) {
  return {static_cast<uint8_t>(10 + 10 * i), 50, 90, 255};
}

char LabelOf(const KitPixel& p) {
  if (p.a == 0) return '.';
  if (p.r < 10 || (p.r - 10) % 10 != 0 || p.g != 50 || p.b != 90) return '?';
  return static_cast<char>('a' + (p.r - 10) / 10);
}

// Distinct premultiplied colours (c <= a) that make every channel matter.
std::vector<KitPixel> Varied(int w, int h) {
  std::vector<KitPixel> px;
  for (int i = 0; i < w * h; ++i) {
    const int a = 120 + (i * 37) % 136;
    px.push_back({static_cast<uint8_t>((i * 53) % (a + 1)),
                  static_cast<uint8_t>((i * 91 + 7) % (a + 1)),
                  static_cast<uint8_t>((i * 29 + 3) % (a + 1)), static_cast<uint8_t>(a)});
  }
  return px;
}

// The bilinear rule written out: sample at (u - 0.5, v - 0.5), weights rounded to 1/256, edge
// texels repeated; rows blended first, then columns, each (a * (256 - w) + b * w + 128) >> 8.
KitPixel ExpectedBilinear(const std::vector<KitPixel>& tex, int w, int h, double u, double v) {
  const double su = u - 0.5, sv = v - 0.5;
  const int x0 = static_cast<int>(std::floor(su)), y0 = static_cast<int>(std::floor(sv));
  const int wx = static_cast<int>(std::lround((su - x0) * 256));
  const int wy = static_cast<int>(std::lround((sv - y0) * 256));
  auto at = [&](int x, int y) {
    return tex[std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)];
  };
  auto lerp = [](int a, int b, int weight) { return (a * (256 - weight) + b * weight + 128) >> 8; };
  auto channel = [&](uint8_t KitPixel::*c) {
    const int left = lerp(at(x0, y0).*c, at(x0, y0 + 1).*c, wy);
    const int right = lerp(at(x0 + 1, y0).*c, at(x0 + 1, y0 + 1).*c, wy);
    return static_cast<uint8_t>(lerp(left, right, wx));
  };
  return {channel(&KitPixel::r), channel(&KitPixel::g), channel(&KitPixel::b),
          channel(&KitPixel::a)};
}

class TransformTest : public KitFixture {
 protected:
  static constexpr int kW = 12, kH = 8;
  int screen = -1;

  void SetUp() override {
    KitFixture::SetUp();
    screen = MakeScreen(kW, kH, true);
    SetDrawScreen(screen);
  }

  static int MakeLabelled(int w, int h) {
    std::vector<KitPixel> px;
    for (int i = 0; i < w * h; ++i) px.push_back(Label(i));
    return MakeGraphOf(w, h, px);
  }

  // The whole screen as labels, '.' where nothing was drawn.
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    for (int y = 0; y < kH; ++y) {
      std::string row;
      for (int x = 0; x < kW; ++x) row += LabelOf(KitTestReadPixel(screen, x, y));
      rows.push_back(row);
    }
    return rows;
  }
};

struct PictureCase {
  const char* name;
  std::function<int(int graph)> draw;
  std::vector<std::string> expected;
};

TEST_F(TransformTest, ExtendedDrawsPlaceEachTexelByPixelCentre) {
  // Source "abc / def".
  const std::vector<PictureCase> cases = {
      {"stretched 2x fills the half-open box",
       [](int g) { return DrawExtendGraph(2, 1, 8, 5, g, 1); },
       {"............", "..aabbcc....", "..aabbcc....", "..ddeeff....", "..ddeeff....",
        "............", "............", "............"}},
      {"x2 < x1 mirrors horizontally",
       [](int g) { return DrawExtendGraph(8, 1, 2, 5, g, 1); },
       {"............", "..ccbbaa....", "..ccbbaa....", "..ffeedd....", "..ffeedd....",
        "............", "............", "............"}},
      {"y2 < y1 mirrors vertically",
       [](int g) { return DrawExtendGraph(2, 3, 5, 1, g, 1); },
       {"............", "..def.......", "..abc.......", "............", "............",
        "............", "............", "............"}},
      {"source rectangle, stretched and mirrored",
       [](int g) { return DrawRectExtendGraph(6, 0, 2, 2, 1, 0, 2, 2, g, 1); },
       {"..ccbb......", "..ffee......", "............", "............", "............",
        "............", "............", "............"}},
      {"shrunk to half keeps the texels under the pixel centres",
       [](int g) { return DrawExtendGraph(0, 0, 2, 1, g, 1); },
       // centres 0.5 and 1.5 map to u = 0.75 and 2.25, v = 1.0
       {"df..........", "............", "............", "............", "............",
        "............", "............", "............"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawScreen();
    const int g = MakeLabelled(3, 2);
    EXPECT_EQ(c.draw(g), 0);
    EXPECT_EQ(Picture(), c.expected);
  }
}

TEST_F(TransformTest, RotatedDrawsTurnClockwiseAboutTheirPivot) {
  // Source "abcd / efgh": its centre (2, 1) goes to (6, 4) for DrawRotaGraph.
  const std::vector<PictureCase> cases = {
      {"90 degrees clockwise sends texel (0, 0) to the top right",
       [](int g) { return DrawRotaGraph(6, 4, 1.0, kPi / 2, g, 1); },
       {"............", "............", ".....ea.....", ".....fb.....", ".....gc.....",
        ".....hd.....", "............", "............"}},
      {"90 degrees counter-clockwise",
       [](int g) { return DrawRotaGraph(6, 4, 1.0, -kPi / 2, g, 1); },
       {"............", "............", ".....dh.....", ".....cg.....", ".....bf.....",
        ".....ae.....", "............", "............"}},
      {"half a turn",
       [](int g) { return DrawRotaGraph(6, 4, 1.0, kPi, g, 1); },
       {"............", "............", "............", "....hgfe....", "....dcba....",
        "............", "............", "............"}},
      {"rate 2 about the centre",
       [](int g) { return DrawRotaGraph(6, 4, 2.0, 0.0, g, 1); },
       {"............", "............", "..aabbccdd..", "..aabbccdd..", "..eeffgghh..",
        "..eeffgghh..", "............", "............"}},
      {"turn flag mirrors about the image centre",
       [](int g) { return DrawRotaGraph(6, 4, 1.0, 0.0, g, 1, 1); },
       {"............", "............", "............", "....dcba....", "....hgfe....",
        "............", "............", "............"}},
      {"turn flag mirrors before rotating",
       [](int g) { return DrawRotaGraph(6, 4, 1.0, kPi / 2, g, 1, 1); },
       {"............", "............", ".....hd.....", ".....gc.....", ".....fb.....",
        ".....ea.....", "............", "............"}},
      {"pivot (0, 0) placed at (6, 2), then turned 90 degrees",
       [](int g) { return DrawRotaGraph3(6, 2, 0, 0, 1.0, 1.0, kPi / 2, g, 1); },
       {"............", "............", "....ea......", "....fb......", "....gc......",
        "....hd......", "............", "............"}},
      {"pivot (1, 0) with separate rates",
       [](int g) { return DrawRotaGraph3(6, 2, 1, 0, 2.0, 1.0, 0.0, g, 1); },
       {"............", "............", "....aabbccdd", "....eeffgghh", "............",
        "............", "............", "............"}},
      {"pivot and turn flag",
       [](int g) { return DrawRotaGraph3(6, 2, 0, 0, 1.0, 1.0, 0.0, g, 1, 1); },
       {"............", "............", "......dcba..", "......hgfe..", "............",
        "............", "............", "............"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawScreen();
    const int g = MakeLabelled(4, 2);
    EXPECT_EQ(c.draw(g), 0);
    EXPECT_EQ(Picture(), c.expected);
  }
}

TEST_F(TransformTest, WholePixelPlacementsCopyTexelsExactlyInBothModes) {
  const int w = 4, h = 2;
  const std::vector<KitPixel> tex = Varied(w, h);
  const int g = MakeGraphOf(w, h, tex);
  struct Case {
    const char* name;
    std::function<int()> draw;
  };
  // Each puts the graph's top-left at (3, 2) at 1:1.
  const std::vector<Case> cases = {
      {"DrawGraph", [&] { return DrawGraph(3, 2, g, 1); }},
      {"DrawExtendGraph", [&] { return DrawExtendGraph(3, 2, 3 + w, 2 + h, g, 1); }},
      {"DrawRectExtendGraph",
       [&] { return DrawRectExtendGraph(3, 2, 3 + w, 2 + h, 0, 0, w, h, g, 1); }},
      {"DrawRotaGraph", [&] { return DrawRotaGraph(3 + w / 2, 2 + h / 2, 1.0, 0.0, g, 1); }},
      {"DrawRotaGraph3", [&] { return DrawRotaGraph3(4, 3, 1, 1, 1.0, 1.0, 0.0, g, 1); }},
      {"DrawModiGraph",
       [&] { return DrawModiGraph(3, 2, 3 + w, 2, 3 + w, 2 + h, 3, 2 + h, g, 1); }},
  };
  for (int mode : {kDrawNearest, kDrawBilinear}) {
    SetDrawMode(mode);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == kDrawBilinear ? " bilinear" : " nearest"));
      ClearDrawScreen();
      ASSERT_EQ(c.draw(), 0);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const bool in = x >= 3 && x < 3 + w && y >= 2 && y < 2 + h;
          const KitPixel want = in ? tex[(y - 2) * w + (x - 3)] : KitPixel{0, 0, 0, 0};
          ASSERT_EQ(KitTestReadPixel(screen, x, y), want) << "at " << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(TransformTest, BilinearWeightsFollowTheSamplePosition) {
  SetDrawMode(kDrawBilinear);
  const int w = 3, h = 3;
  const std::vector<KitPixel> tex = Varied(w, h);
  const int g = MakeGraphOf(w, h, tex);

  // An odd-sized image about (5, 4) starts half a pixel off: every pixel is the rounded mean of
  // its neighbours (the outer ones clamp to the edge).
  ASSERT_EQ(DrawRotaGraph(5, 4, 1.0, 0.0, g, 1), 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= 3 && x < 6 && y >= 2 && y < 5;  // centres in [3.5, 6.5) x [2.5, 5.5)
      const KitPixel want =
          in ? ExpectedBilinear(tex, w, h, x + 0.5 - 3.5, y + 0.5 - 2.5) : KitPixel{0, 0, 0, 0};
      ASSERT_EQ(KitTestReadPixel(screen, x, y), want) << "at " << x << ", " << y;
    }
  }
  // Two of those, spelled out: halfway means round half up, the rows' means first.
  const KitPixel mid = KitTestReadPixel(screen, 4, 3);
  EXPECT_EQ(mid.r, (((tex[0].r + tex[3].r + 1) >> 1) + ((tex[1].r + tex[4].r + 1) >> 1) + 1) >> 1);
  EXPECT_EQ(KitTestReadPixel(screen, 3, 2), tex[0]);

  // Turned a quarter: pixel (x, y) samples at (y - 2, 6 - x), stepping down the columns.
  ClearDrawScreen();
  ASSERT_EQ(DrawRotaGraph(5, 4, 1.0, kPi / 2, g, 1), 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= 3 && x < 6 && y >= 2 && y < 5;
      const KitPixel want =
          in ? ExpectedBilinear(tex, w, h, y - 2.0, 6.0 - x) : KitPixel{0, 0, 0, 0};
      ASSERT_EQ(KitTestReadPixel(screen, x, y), want) << "at " << x << ", " << y;
    }
  }

  // Turned a quarter at twice the size: quarter-texel positions, weights 64 and 192.
  ClearDrawScreen();
  ASSERT_EQ(DrawRotaGraph(5, 4, 2.0, kPi / 2, g, 1), 0);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= 2 && x < 8 && y >= 1 && y < 7;
      const KitPixel want =
          in ? ExpectedBilinear(tex, w, h, (y - 3.5) / 2 + 1.5, (4.5 - x) / 2 + 1.5)
             : KitPixel{0, 0, 0, 0};
      ASSERT_EQ(KitTestReadPixel(screen, x, y), want) << "at " << x << ", " << y;
    }
  }

  // Twice the size: quarter-texel positions, weights 64 and 192.
  ClearDrawScreen();
  ASSERT_EQ(DrawExtendGraph(0, 0, 2 * w, 2 * h, g, 1), 0);
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < 2 * w; ++x) {
      ASSERT_EQ(KitTestReadPixel(screen, x, y),
                ExpectedBilinear(tex, w, h, (x + 0.5) / 2, (y + 0.5) / 2))
          << "at " << x << ", " << y;
    }
  }
}

// Along a long stretched row every pixel still samples where its own centre maps: stepping the
// position from the row's start must not drift onto the neighbouring texel or weight.
TEST_F(TransformTest, WideStretchSamplesEveryColumnAtItsCentre) {
  constexpr int kSrc = 601, kDst = 1280;
  // Red alternates 0 / 255, so each 1/256 of bilinear weight shows; green and blue number the
  // texels, so a neighbouring texel shows.
  std::vector<KitPixel> tex;
  for (int i = 0; i < kSrc; ++i) {
    tex.push_back({static_cast<uint8_t>(i % 2 ? 255 : 0), static_cast<uint8_t>(i & 255),
                   static_cast<uint8_t>(i >> 8), 255});
  }
  const int g = MakeGraphOf(kSrc, 1, tex);
  const int wide = MakeScreen(kDst, 1, true);
  SetDrawScreen(wide);
  struct Case {
    int x1, x2;
    int drawMode;
  };
  const Case cases[] = {{0, kDst, kDrawNearest},
                        {0, kDst, kDrawBilinear},
                        {kDst, 0, kDrawNearest},
                        {kDst, 0, kDrawBilinear}};
  for (const Case& c : cases) {
    SetDrawMode(c.drawMode);
    ASSERT_EQ(DrawExtendGraph(c.x1, 0, c.x2, 1, g, 1), 0);
    int wrong = 0;
    for (int x = 0; x < kDst && wrong < 5; ++x) {
      // Exact in double wherever the rounding of a weight is at stake (a half 1/256).
      const double from = c.x1 < c.x2 ? x + 0.5 : kDst - (x + 0.5);
      const double u = from * kSrc / kDst;
      const KitPixel want = c.drawMode == kDrawNearest ? tex[static_cast<int>(std::floor(u))]
                                                       : ExpectedBilinear(tex, kSrc, 1, u, 0.5);
      const KitPixel got = KitTestReadPixel(wide, x, 0);
      EXPECT_EQ(got, want) << "column " << x << " mode " << c.drawMode << " from " << c.x1;
      wrong += got == want ? 0 : 1;
    }
  }
}

TEST_F(TransformTest, ModiGraphSplitsTheQuadIntoTwoAffineTriangles) {
  const int big = MakeScreen(10, 18, true);
  SetDrawScreen(big);
  // Source "ab / cd" on corners TL (0, 0), TR (8, 0), BR (8, 8), BL (0, 16). The upper triangle
  // maps (x, y) to (x / 4, y / 4); the lower one to (x / 4, (x + y) / 8).
  const int g = MakeLabelled(2, 2);
  ASSERT_EQ(DrawModiGraph(0, 0, 8, 0, 8, 8, 0, 16, g, 1), 0);
  struct Case {
    int x, y;
    char label;
  };
  const Case cases[] = {
      {6, 1, 'b'},  {6, 5, 'd'},                 // upper: (x / 4, y / 4)
      {2, 4, 'a'},  {5, 6, 'd'},  {1, 10, 'c'},  // lower: row (x + y) / 8, where the upper map
      {5, 9, 'd'},  {0, 14, 'c'},                // would give other rows or none
      {3, 3, 'a'},  {7, 7, 'd'},                 // on the shared edge both maps agree
      {0, 15, '.'},                              // centre on the bottom-right edge: outside
      {7, 9, '.'},  {8, 4, '.'},  {0, 16, '.'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.x << ", " << c.y);
    EXPECT_EQ(LabelOf(KitTestReadPixel(big, c.x, c.y)), c.label);
  }
}

TEST_F(TransformTest, ModiGraphHalvesCoverEachPixelOnce) {
  // In add mode a pixel drawn twice would read 2 * 40. The diagonal (3, 1)-(31, 37) passes
  // through the centres of pixels (6, 5), (13, 14), (20, 23) and (27, 32).
  SetDrawBlendMode(kBlendPremulAdd, 255);
  const int g = MakeGraphOf(1, 1, {{40, 40, 40, 255}});
  const int big = MakeScreen(40, 40, true);
  SetDrawScreen(big);
  ASSERT_EQ(DrawModiGraph(3, 1, 37, 9, 31, 37, 2, 25, g, 1), 0);
  // The same quad's centre test written out: inside all four edges, left/top edges inclusive.
  const double qx[4] = {3, 37, 31, 2}, qy[4] = {1, 9, 37, 25};
  int drawn = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const KitPixel p = KitTestReadPixel(big, x, y);
      ASSERT_TRUE(p.r == 0 || p.r == 40) << "at " << x << ", " << y;
      bool inside = true;
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const double cross =
            (qx[j] - qx[i]) * (y + 0.5 - qy[i]) - (qy[j] - qy[i]) * (x + 0.5 - qx[i]);
        ASSERT_NE(cross, 0) << "a centre on the outline makes this check ambiguous";
        inside = inside && cross > 0;
      }
      ASSERT_EQ(p.r == 40, inside) << "at " << x << ", " << y;
      drawn += p.r == 40;
    }
  }
  EXPECT_GT(drawn, 500);
}

TEST_F(TransformTest, DrawingAScreenOntoItselfReadsTheOldPixels) {
  const int w = 6, h = 4;
  const std::vector<KitPixel> tex = Varied(w, h);
  const int self = MakeScreen(w, h, true);
  for (int i = 0; i < w * h; ++i) KitTestWritePixel(self, i % w, i / w, tex[i]);
  SetDrawScreen(self);
  ASSERT_EQ(DrawExtendGraph(w, 0, 0, h, self, 1), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(KitTestReadPixel(self, x, y), tex[y * w + (w - 1 - x)]) << x << ", " << y;
    }
  }
}

TEST_F(TransformTest, DrawAreaClipsEveryDrawKind) {
  const int g =
      MakeGraphOf(2, 2, {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {90, 90, 90, 255}});
  const VERTEX2D tri[3] = {{-50, -50, 0, 1, 255, 255, 255, 255, 0, 0},
                           {100, -50, 0, 1, 255, 255, 255, 255, 1, 0},
                           {-50, 100, 0, 1, 255, 255, 255, 255, 0, 1}};
  const uint16_t indices[3] = {0, 1, 2};
  struct Case {
    const char* name;
    std::function<int()> draw;
  };
  const std::vector<Case> cases = {
      {"extend", [&] { return DrawExtendGraph(-5, -5, 30, 30, g, 1); }},
      {"rect extend", [&] { return DrawRectExtendGraph(30, -5, -5, 30, 1, 0, 1, 2, g, 1); }},
      {"rota", [&] { return DrawRotaGraph(6, 4, 20.0, 0.4, g, 1); }},
      {"rota3", [&] { return DrawRotaGraph3(0, 0, 1, 1, 15.0, 12.0, -0.7, g, 1); }},
      {"modi", [&] { return DrawModiGraph(-9, -3, 20, -8, 25, 14, -4, 20, g, 1); }},
      {"rect modi",
       [&] { return DrawRectModiGraph(-9, -3, 20, -8, 25, 14, -4, 20, 0, 1, 2, 1, g, 1); }},
      {"primitive", [&] { return DrawPrimitive2D(tri, 3, kPrimTriangleList, g, 1); }},
      {"indexed",
       [&] { return DrawPrimitiveIndexed2D(tri, 3, indices, 3, kPrimTriangleList, g, 1); }},
      {"line", [&] { return DrawLineAA(-10.f, 4.f, 30.f, 4.f, GetColor(255, 255, 255), 30.f); }},
      {"circle", [&] { return DrawCircleAA(6.f, 4.f, 40.f, 32, GetColor(255, 0, 255), 1); }},
      {"ring", [&] { return DrawCircleAA(6.f, 4.f, 3.0f, 32, GetColor(255, 0, 255), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetDrawScreen(screen);  // resets the area
    ClearDrawScreen();
    SetDrawArea(3, 2, 9, 6);
    ASSERT_EQ(c.draw(), 0);
    int inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool in = x >= 3 && x < 9 && y >= 2 && y < 6;
        const KitPixel p = KitTestReadPixel(screen, x, y);
        if (!in) {
          ASSERT_EQ(p, (KitPixel{0, 0, 0, 0})) << "at " << x << ", " << y;
        }
        inside += in && p.a != 0;
      }
    }
    EXPECT_GT(inside, 0);
  }
}

TEST_F(TransformTest, WildArgumentsDrawNothingOrAClippedResult) {
  const int g = MakeLabelled(3, 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<int()> draw;
    bool fillsScreen;
  };
  const std::vector<Case> cases = {
      {"rate NaN", [&] { return DrawRotaGraph(5, 5, nan, 0.0, g, 1); }, false},
      {"angle infinite", [&] { return DrawRotaGraph(5, 5, 1.0, inf, g, 1); }, false},
      {"rate tiny", [&] { return DrawRotaGraph(5, 5, 1e-300, 1.0, g, 1); }, false},
      {"rate huge", [&] { return DrawRotaGraph3(5, 5, 1, 1, 1e300, 1e300, 0.3, g, 1); }, false},
      {"rate zero", [&] { return DrawRotaGraph3(5, 5, 1, 1, 0.0, 2.0, 0.3, g, 1); }, false},
      {"extend over the whole int range",
       [&] { return DrawExtendGraph(INT_MIN, INT_MIN, INT_MAX, INT_MAX, g, 1); }, false},
      {"extend a million pixels wide",
       [&] { return DrawExtendGraph(-1000000, -1000000, 1000000, 1000000, g, 1); }, true},
      {"extend flat", [&] { return DrawExtendGraph(2, 2, 2, 9, g, 1); }, false},
      {"modi corners at the int limits",
       [&] {
         return DrawModiGraph(INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN,
                              INT_MAX, g, 1);
       },
       false},
      {"modi all corners on one line",
       [&] { return DrawModiGraph(0, 0, 4, 4, 8, 8, 12, 12, g, 1); }, false},
      {"rotated to a huge size", [&] { return DrawRotaGraph(6, 4, 400000.0, 0.7, g, 1); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawScreen();
    const int result = c.draw();
    EXPECT_TRUE(result == 0 || result == -1);
    int drawn = 0;
    for (const KitPixel& p : KitTestReadGraph(screen)) drawn += p.a != 0;
    EXPECT_EQ(drawn, c.fillsScreen ? kW * kH : 0);
  }
}

TEST_F(TransformTest, CallsAreLoggedAndFailQuietlyOnBadGraphsAndRectangles) {
  const int g = MakeLabelled(3, 2);
  const int deleted = MakeLabelled(1, 1);
  DeleteGraph(deleted);
  struct Case {
    const char* name;
    KitCall call;
    std::function<int()> draw;
  };
  const std::vector<Case> cases = {
      {"extend deleted", KitCall::DrawExtendGraph,
       [&] { return DrawExtendGraph(0, 0, 4, 4, deleted, 1); }},
      {"rect extend outside the graph", KitCall::DrawRectExtendGraph,
       [&] { return DrawRectExtendGraph(0, 0, 4, 4, 2, 0, 2, 2, g, 1); }},
      {"rect extend empty", KitCall::DrawRectExtendGraph,
       [&] { return DrawRectExtendGraph(0, 0, 4, 4, 0, 0, 0, 2, g, 1); }},
      {"rota -1", KitCall::DrawRotaGraph, [&] { return DrawRotaGraph(3, 3, 1.0, 0.0, -1, 1); }},
      {"rota3 deleted", KitCall::DrawRotaGraph3,
       [&] { return DrawRotaGraph3(3, 3, 0, 0, 1.0, 1.0, 0.0, deleted, 1); }},
      {"modi -1", KitCall::DrawModiGraph,
       [&] { return DrawModiGraph(0, 0, 4, 0, 4, 4, 0, 4, -1, 1); }},
      {"rect modi negative source", KitCall::DrawRectModiGraph,
       [&] { return DrawRectModiGraph(0, 0, 4, 0, 4, 4, 0, 4, -1, 0, 2, 2, g, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KitTestResetCallLog();
    EXPECT_EQ(c.draw(), -1);
    EXPECT_EQ(KitTestCallCount(c.call), 1);
  }
  for (const KitPixel& p : KitTestReadGraph(screen)) ASSERT_EQ(p.a, 0);

  KitTestResetCallLog();
  EXPECT_EQ(DrawRotaGraph(5, 4, 1.5, 0.25, g, 1, 1), 0);
  EXPECT_EQ(KitTestLastArgs(KitCall::DrawRotaGraph),
            (std::vector<double>{5, 4, 1.5, 0.25, double(g), 1, 1}));
}

}  // namespace
