// Triangle pairs that tile an axis-aligned rectangle in one colour (ImGui's boxes, images and
// glyphs) are filled as one rectangle: the pixels must be those of the two triangles drawn one
// call each, and pairs that are no such rectangle must draw as triangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "expected_blend.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

struct Corner {
  float x, y, u, v;
};

struct PairCase {
  const char* name;
  Corner c[4];  // the quad's corners; the pair is (c0, c1, c2), (c0, c2, c3) unless `order` says
  KitPixel colour[4];
  int order[6];
  int drawMode;
  KitRect clip;  // right 0: the whole target
  int blendMode;
};

constexpr KitPixel kWhite{255, 255, 255, 255};
constexpr KitPixel kTint{200, 90, 30, 160};

class PrimitiveRectangleTest : public KitFixture {
 protected:
  static constexpr int kW = 40, kH = 30;
  int texture = -1;
  void SetUp() override {
    KitFixture::SetUp();
    // 8 x 6 texels of varied colour and alpha (premultiplied), so any shift in sampling shows.
    std::vector<KitPixel> tex;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const uint8_t a = static_cast<uint8_t>(255 - 20 * ((x + y) % 5));
        tex.push_back({static_cast<uint8_t>((37 * x + 11 * y) % a), static_cast<uint8_t>((53 * y) % a),
                       static_cast<uint8_t>((29 * (x ^ y)) % a), a});
      }
    }
    texture = MakeGraphOf(8, 6, tex);
  }

  // A target with a pattern under the draw, so blending shows.
  int Target() {
    const int s = MakeScreen(kW, kH, true);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        KitTestWritePixel(s, x, y,
                          {static_cast<uint8_t>(7 * x), static_cast<uint8_t>(9 * y), 60, 255});
      }
    }
    return s;
  }

  std::vector<VERTEX2D> Vertices(const PairCase& c) const {
    std::vector<VERTEX2D> out;
    for (int i = 0; i < 4; ++i) {
      const KitPixel& k = c.colour[i];
      out.push_back({c.c[i].x, c.c[i].y, 0, 1, k.b, k.g, k.r, k.a, c.c[i].u, c.c[i].v});
    }
    return out;
  }

  // Draws the case onto a fresh target, as one indexed list of both triangles or as one call a
  // triangle, and returns the target's pixels.
  std::vector<KitPixel> Draw(const PairCase& c, bool together) {
    const int target = Target();
    SetDrawScreen(target);
    SetDrawMode(c.drawMode);
    SetDrawBlendMode(c.blendMode, 255);
    if (c.clip.right > 0) SetDrawArea(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    const std::vector<VERTEX2D> v = Vertices(c);
    uint16_t indices[6];
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<uint16_t>(c.order[i]);
    if (together) {
      EXPECT_EQ(DrawPrimitiveIndexed2D(v.data(), 4, indices, 6, kPrimTriangleList, texture, 1), 0);
    } else {
      for (int t = 0; t < 2; ++t) {
        const VERTEX2D tri[3] = {v[indices[3 * t]], v[indices[3 * t + 1]], v[indices[3 * t + 2]]};
        EXPECT_EQ(DrawPrimitive2D(tri, 3, kPrimTriangleList, texture, 1), 0);
      }
    }
    return KitTestReadGraph(target);
  }
};

// A box from (x0, y0) to (x1, y1), texture coordinates (u0, v0) to (u1, v1) of the 8 x 6
// texture.
#define RECT(x0, y0, x1, y1, u0, v0, u1, v1) \
  {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}}

const PairCase kCases[] = {
    // Plain fills read one texel: ImGui's boxes take the atlas' white texel this way.
    {"solid", RECT(3, 4, 30, 20, 0.5f / 8, 0.5f / 6, 0.5f / 8, 0.5f / 6),
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawNearest, {}, kBlendAlpha},
    {"solid tinted with alpha", RECT(3, 4, 30, 20, 1.5f / 8, 2.5f / 6, 1.5f / 8, 2.5f / 6),
     {kTint, kTint, kTint, kTint}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"textured 1:1", RECT(5, 6, 13, 12, 0, 0, 1, 1), {kWhite, kWhite, kWhite, kWhite},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"textured 1:1 nearest, tinted", RECT(5, 6, 13, 12, 0, 0, 1, 1), {kTint, kTint, kTint, kTint},
     {0, 1, 2, 0, 2, 3}, kDrawNearest, {}, kBlendAlpha},
    {"textured scaled up", RECT(2, 1, 37, 28, 0, 0, 1, 1), {kWhite, kWhite, kWhite, kWhite},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"textured scaled down, part of the texture", RECT(4, 3, 9, 7, 0.25f, 0.125f, 0.875f, 1),
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"fractional edges", RECT(2.3f, 1.5f, 31.7f, 22.49f, 0, 0, 1, 1),
     {kTint, kTint, kTint, kTint}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"edges on pixel centres", RECT(2.5f, 1.5f, 20.5f, 13.5f, 0.1f, 0.2f, 0.9f, 0.7f),
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawNearest, {}, kBlendAlpha},
    {"clipped", RECT(-6.5f, 2.25f, 33.75f, 40, 0, 0, 1, 1), {kWhite, kWhite, kWhite, kWhite},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {7, 5, 26, 19}, kBlendAlpha},
    {"clip cutting off the left triangle", RECT(4, 4, 24, 24, 0, 0, 1, 1),
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {18, 0, 40, 9},
     kBlendAlpha},
    {"premultiplied over", RECT(3.5f, 2, 28, 17.75f, 0, 1, 1, 0), {kTint, kTint, kTint, kTint},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendPremulAlpha},
    // Other corner orders and diagonals, and a mirrored placement.
    {"other diagonal", RECT(3, 4, 30, 20.5f, 0, 0, 1, 1), {kWhite, kWhite, kWhite, kWhite},
     {1, 2, 3, 1, 3, 0}, kDrawBilinear, {}, kBlendAlpha},
    {"corners listed backwards", RECT(3, 4, 30, 20.5f, 0, 0, 1, 1),
     {kTint, kTint, kTint, kTint}, {3, 2, 0, 2, 1, 0}, kDrawBilinear, {}, kBlendAlpha},
    {"mirrored", RECT(33.2f, 25, 4.6f, 3, 0, 0, 1, 1), {kWhite, kWhite, kWhite, kWhite},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    // Texture coordinates that are not linear along the axes: each triangle keeps its own map.
    {"uv sheared", {{3, 4, 0, 0}, {30, 4, 1, 0.25f}, {30, 20, 0.75f, 1}, {3, 20, 0.1f, 0.9f}},
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    // No rectangle of one colour: drawn as triangles.
    {"rotated", {{20, 2, 0, 0}, {36, 14, 1, 0}, {22, 28, 1, 1}, {6, 16, 0, 1}},
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"trapezoid", {{8, 4, 0, 0}, {26, 4, 1, 0}, {34, 22, 1, 1}, {2, 22, 0, 1}},
     {kWhite, kWhite, kWhite, kWhite}, {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"vertex colours differ", RECT(3, 4, 30, 20, 0, 0, 1, 1), {kWhite, kTint, kWhite, kTint},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"overlapping triangles", RECT(3, 4, 30, 20, 0, 0, 1, 1), {kTint, kTint, kTint, kTint},
     {0, 1, 2, 0, 1, 3}, kDrawBilinear, {}, kBlendAlpha},
    {"one triangle twice", RECT(3, 4, 30, 20, 0, 0, 1, 1), {kTint, kTint, kTint, kTint},
     {0, 1, 2, 2, 1, 0}, kDrawBilinear, {}, kBlendAlpha},
    {"zero height", RECT(3, 4, 30, 4, 0, 0, 1, 1), {kWhite, kWhite, kWhite, kWhite},
     {0, 1, 2, 0, 2, 3}, kDrawBilinear, {}, kBlendAlpha},
};

#undef RECT

TEST_F(PrimitiveRectangleTest, PairsGiveThePixelsOfTheirTwoTriangles) {
  for (const PairCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<KitPixel> apart = Draw(c, false);
    const std::vector<KitPixel> together = Draw(c, true);
    ASSERT_EQ(together.size(), apart.size());
    for (size_t i = 0; i < apart.size(); ++i) {
      ASSERT_EQ(together[i], apart[i]) << "at " << i % kW << ", " << i / kW;
    }
  }
}

TEST_F(PrimitiveRectangleTest, FractionalEdgesCoverByPixelCentresAndBlendByTheFormula) {
  // [2.5, 6.5) x [1.25, 3.5) covers the centres 2.5..5.5 across (x 2..5) and 1.5..2.5 down
  // (y 1..2), a centre on the left edge inside and on the right edge outside. The map is 1:1 from
  // texel (0, 0) at (2.5, 1.25), drawn nearest. Unblended white copies the texel; tinted with
  // alpha it goes through the plain alpha blend. Both as a pair and one triangle a call.
  struct Look {
    KitPixel colour;
    int blendMode;
  };
  for (const Look look : {Look{kWhite, kBlendNone}, Look{kTint, kBlendAlpha}}) {
    const KitPixel k = look.colour;
    const PairCase c = {"", {{2.5f, 1.25f, 0, 0}, {6.5f, 1.25f, 4.0f / 8, 0},
                             {6.5f, 3.5f, 4.0f / 8, 2.25f / 6}, {2.5f, 3.5f, 0, 2.25f / 6}},
                        {k, k, k, k}, {0, 1, 2, 0, 2, 3}, kDrawNearest, {}, look.blendMode};
    expected::Setup setup;
    setup.mode = look.blendMode;
    for (const bool together : {true, false}) {
      SCOPED_TRACE(together ? "pair" : "apart");
      const std::vector<KitPixel> got = Draw(c, together);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const bool covered = x >= 2 && x < 6 && y >= 1 && y < 3;
          const KitPixel under{static_cast<uint8_t>(7 * x), static_cast<uint8_t>(9 * y), 60, 255};
          // Pixel centre (x + 0.5, y + 0.5) maps to texel (x + 0.5 - 2.5, y + 0.5 - 1.25).
          const KitPixel want =
              covered ? expected::Blend(under, KitTestReadPixel(texture, x - 2, y - 1), setup, k)
                      : under;
          ASSERT_EQ(got[y * kW + x], want) << "at " << x << ", " << y;
        }
      }
    }
  }
}

}  // namespace
