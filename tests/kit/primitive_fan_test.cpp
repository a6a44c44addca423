// Indexed triangle fans in one colour (ImGui's filled shapes) are filled as one polygon: every
// fan, convex or not, must give exactly the pixels of its triangles drawn one call each.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

constexpr int kWidth = 48, kHeight = 40;

VERTEX2D Vertex(float x, float y, KitPixel c, float u = 0.5f, float v = 0.5f) {
  return {x, y, 0, 1, c.b, c.g, c.r, c.a, u, v};
}

// A shape as ImGui sends a filled one: corners 0..n-1 fanned out from corner 0, then (when
// `fringe`) a ring of outer corners at alpha 0 joined to it by quads, which continue the fan's
// index pattern for one triangle.
struct Shape {
  std::vector<VERTEX2D> vertices;
  std::vector<uint16_t> indices;
};

Shape FanOf(const std::vector<std::pair<float, float>>& corners, KitPixel colour, bool fringe) {
  Shape s;
  const int n = static_cast<int>(corners.size());
  const int step = fringe ? 2 : 1;
  KitPixel clear = colour;
  clear.a = 0;
  for (int i = 0; i < n; ++i) {
    s.vertices.push_back(Vertex(corners[i].first, corners[i].second, colour));
    if (fringe) {
      // The outer corner half a pixel out from the shape's middle.
      const float cx = corners[0].first, cy = corners[0].second;
      s.vertices.push_back(Vertex(corners[i].first + (corners[i].first - cx) * 0.04f,
                                  corners[i].second + (corners[i].second - cy) * 0.04f, clear));
    }
  }
  for (int i = 2; i < n; ++i) {
    s.indices.insert(s.indices.end(),
                     {0, static_cast<uint16_t>((i - 1) * step), static_cast<uint16_t>(i * step)});
  }
  if (fringe) {
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
      const uint16_t in0 = static_cast<uint16_t>(2 * i0), in1 = static_cast<uint16_t>(2 * i1);
      s.indices.insert(s.indices.end(),
                       {in1, in0, static_cast<uint16_t>(in0 + 1), static_cast<uint16_t>(in0 + 1),
                        static_cast<uint16_t>(in1 + 1), in1});
    }
  }
  return s;
}

// A rounded rectangle's outline, corner arcs of `steps` segments, clockwise on the screen.
std::vector<std::pair<float, float>> RoundedRect(float x0, float y0, float x1, float y1, float r,
                                                 int steps) {
  std::vector<std::pair<float, float>> out;
  const float cx[4] = {x1 - r, x1 - r, x0 + r, x0 + r};
  const float cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= steps; ++k) {
      const double a = (c - 1) * M_PI / 2 + k * (M_PI / 2) / steps;
      out.push_back({static_cast<float>(cx[c] + r * std::cos(a)),
                     static_cast<float>(cy[c] + r * std::sin(a))});
    }
  }
  return out;
}

// A regular polygon (or, with `wobble`, a star-like one that is not convex).
std::vector<std::pair<float, float>> Ring(float cx, float cy, float r, int n, float wobble,
                                          float turn) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < n; ++i) {
    const double a = turn + 2 * M_PI * i / n;
    const double rr = r * (1.0 + ((i % 2) ? -wobble : 0.0));
    out.push_back(
        {static_cast<float>(cx + rr * std::cos(a)), static_cast<float>(cy + rr * std::sin(a))});
  }
  return out;
}

class PrimitiveFanTest : public KitFixture {
 protected:
  int white = -1;
  void SetUp() override {
    KitFixture::SetUp();
    // The texel plain fills read: opaque white in a graph larger than one texel.
    white = MakeScreen(4, 4, true);
    Fill(white, {255, 255, 255, 255});
  }

  // A screen with a pattern of opaque and translucent pixels for the blend to show.
  int Backdrop(bool alpha) {
    const int screen = MakeScreen(kWidth, kHeight, alpha);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t a = static_cast<uint8_t>(((x + y) % 3 == 0) ? 255 : 90 + x);
        const auto c = [&](int v) { return static_cast<uint8_t>(v * a / 255); };
        KitTestWritePixel(screen, x, y, {c(x * 5), c(y * 6), c(200), alpha ? a : uint8_t{255}});
      }
    }
    return screen;
  }

  // The shape drawn as one indexed list, against its triangles drawn one call each.
  void ExpectSameAsTriangleByTriangle(const Shape& shape, int mode, bool alpha, KitRect clip) {
    const int fast = Backdrop(alpha), plain = Backdrop(alpha);
    SetDrawBlendMode(mode, 255);
    SetDrawScreen(fast);
    SetDrawArea(clip.left, clip.top, clip.right, clip.bottom);
    ASSERT_EQ(DrawPrimitiveIndexed2D(shape.vertices.data(), static_cast<int>(shape.vertices.size()),
                                     shape.indices.data(), static_cast<int>(shape.indices.size()),
                                     kPrimTriangleList, white, 1),
              0);
    SetDrawScreen(plain);
    SetDrawArea(clip.left, clip.top, clip.right, clip.bottom);
    for (size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
      const VERTEX2D tri[3] = {shape.vertices[shape.indices[t]],
                               shape.vertices[shape.indices[t + 1]],
                               shape.vertices[shape.indices[t + 2]]};
      ASSERT_EQ(DrawPrimitive2D(tri, 3, kPrimTriangleList, white, 1), 0);
    }
    const std::vector<KitPixel> got = KitTestReadGraph(fast), want = KitTestReadGraph(plain);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i], want[i]) << "at " << i % kWidth << ", " << i / kWidth;
    }
  }
};

TEST_F(PrimitiveFanTest, FilledShapesMatchTheirTrianglesDrawnOneByOne) {
  const KitRect whole{0, 0, kWidth, kHeight};
  const KitRect clipped{7, 5, 31, 23};
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> corners;
    KitPixel colour;
    bool fringe;
  };
  const std::vector<Case> cases = {
      {"rounded box on whole pixels", RoundedRect(4, 3, 40, 30, 8, 3), {90, 140, 200, 255}, false},
      {"rounded box at fractions, translucent",
       RoundedRect(3.3f, 2.7f, 41.6f, 33.2f, 8, 4),
       {240, 30, 60, 110},
       true},
      {"tinted octagon", Ring(22.5f, 19.5f, 15.0f, 8, 0.0f, 0.2f), {255, 200, 0, 200}, false},
      {"white thin sliver",
       {{2.2f, 10.0f}, {45.0f, 10.4f}, {45.1f, 11.3f}, {2.0f, 11.1f}},
       {255, 255, 255, 255},
       false},
      {"corners on pixel centres",
       {{10.5f, 4.5f}, {30.5f, 4.5f}, {38.5f, 20.5f}, {20.5f, 36.5f}, {6.5f, 20.5f}},
       {10, 220, 90, 180},
       true},
      {"star (not convex)", Ring(24.0f, 20.0f, 17.0f, 10, 0.6f, 0.1f), {60, 60, 250, 160}, false},
      {"past the screen", Ring(24.0f, 20.0f, 40.0f, 12, 0.0f, 0.0f), {0, 0, 0, 77}, false},
  };
  for (const Case& c : cases) {
    for (int mode : {kBlendAlpha, kBlendPremulAlpha, kBlendPremulAdd}) {
      for (bool alpha : {true, false}) {
        for (const KitRect& clip : {whole, clipped}) {
          SCOPED_TRACE(::testing::Message() << c.name << ", mode " << mode << ", alpha " << alpha
                                            << ", clip " << clip.left);
          ExpectSameAsTriangleByTriangle(FanOf(c.corners, c.colour, c.fringe), mode, alpha, clip);
        }
      }
    }
  }
}

// Random fans, convex or not, clockwise or not, at random fractions of a pixel.
TEST_F(PrimitiveFanTest, RandomFansMatchTheirTrianglesDrawnOneByOne) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 150; ++i) {
    const int n = 3 + static_cast<int>(unit(rng) * 14);
    const float wobble = (i % 3 == 0) ? unit(rng) * 0.8f : 0.0f;
    auto corners = Ring(8 + unit(rng) * 32, 8 + unit(rng) * 24, 3 + unit(rng) * 20, n, wobble,
                        unit(rng) * 6.3f);
    if (i % 2) std::reverse(corners.begin(), corners.end());
    if (i % 5 == 0) corners.push_back(corners[1]);  // a loop that doubles back
    const KitPixel colour{static_cast<uint8_t>(unit(rng) * 255), 100, 30,
                          static_cast<uint8_t>(40 + unit(rng) * 215)};
    SCOPED_TRACE(::testing::Message() << "fan " << i);
    ExpectSameAsTriangleByTriangle(FanOf(corners, colour, i % 4 == 0), kBlendAlpha, true,
                                   {0, 0, kWidth, kHeight});
  }
}

}  // namespace
