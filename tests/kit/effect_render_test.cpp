// Effects drawn flat: the blend equations, texture wrap and filter, billboards, ring, ribbon,
// track and model geometry, draw order and what is not drawn, over draw lists made by hand.
#include "kit/effect/render/effect_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "expected_blend.h"
#include "kit/draw.h"
#include "kit/draw/sampler.h"
#include "kit/effect/effect_draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

using expected::Div255;
using expected::Straight;

constexpr float kPi = 3.14159265358979f;

// An instance at pixel (x, y), scaled by (sx, sy) and turned counter-clockwise on screen.
EffectDrawInstance At(float x, float y, float sx = 1, float sy = 1, float turn = 0) {
  EffectDrawInstance i;
  const float c = std::cos(turn), s = std::sin(turn);
  const float m[3][4] = {{c * sx, -s * sy, 0, x}, {s * sx, c * sy, 0, -y}, {0, 0, 1, 0}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 4; ++k) i.global.m[r][k] = m[r][k];
  }
  return i;
}

EffectColor Rgba(int r, int g, int b, int a) {
  return {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

// The byte product the runtime's vector path gives: p = a b, (p >> 8) | (p & 1).
int Mul(int a, int b) {
  return ((a * b) >> 8) | ((a * b) & 1);
}

// One pixel of an effect drawn over d: texel t (premultiplied) in vertex colour v (straight),
// its colour scaled by the emissive scale e (in 1/256) and held to 255.
KitPixel EffectBlend(KitPixel d, KitPixel t, KitPixel v, int blend, bool targetAlpha, int e = 256) {
  const int sa = Div255(t.a * v.a);
  if (sa == 0) return d;
  const int tc[3] = {t.r, t.g, t.b}, vc[3] = {v.r, v.g, v.b}, dc[3] = {d.r, d.g, d.b};
  int out[3];
  int outA = d.a;
  const int A = std::max(sa, int(d.a));
  auto emit = [e](int x) { return std::min(255, (x * e + 128) >> 8); };
  for (int i = 0; i < 3; ++i) {
    const int s = emit(Div255(tc[i] * Div255(vc[i] * v.a)));
    const int c = emit(Div255(Straight(tc[i], t.a) * vc[i]));
    switch (blend) {
      case 0:
        out[i] = Div255(c * A);
        break;
      case 1:
        out[i] = std::min(255, s + Div255(dc[i] * (255 - sa)));
        break;
      case 2:
        out[i] = std::min(255, dc[i] + s);
        break;
      case 3:
        out[i] = std::max(0, dc[i] - s);
        break;
      default:
        out[i] = Div255(dc[i] * c);
        break;
    }
  }
  if (blend == 0) outA = A;
  if (blend == 1 || blend == 2) outA = sa + Div255(d.a * (255 - sa));
  if (!targetAlpha) outA = 255;
  return {uint8_t(out[0]), uint8_t(out[1]), uint8_t(out[2]), uint8_t(outA)};
}

class EffectRenderTest : public KitFixture {
 protected:
  EffectData data;
  EffectResources resources;
  EffectDrawList list;
  int screen = -1;

  void SetUp() override {
    KitFixture::SetUp();
    screen = MakeScreen(64, 64, true);
    SetDrawScreen(screen);
    data.version = 1610;
    data.nodes.resize(2);
    data.nodes[0].kind = kEffectNodeRoot;
    data.nodes[0].children = {1};
    data.nodes[1].parent = 0;
    Shape(kEffectNodeSprite);
  }

  EffectNode& Node() { return data.nodes[1]; }

  // The node draws as `kind` with the colour texture `texture` (-1: none), alpha blended.
  void Shape(int32_t kind, int32_t texture = -1) {
    Node().kind = kind;
    Node().renderer.texture[kEffectSlotColor] = texture;
  }
  int UseTexture(int w, int h, const std::vector<KitPixel>& texels) {
    resources.colorTextures = {MakeGraphOf(w, h, texels)};
    Node().renderer.texture[kEffectSlotColor] = 0;
    return resources.colorTextures[0];
  }

  std::vector<EffectDrawnInstance> Draw(std::vector<EffectDrawInstance> instances,
                                        EffectDrawBudget* budget = nullptr) {
    list.groups = {{1, std::move(instances)}};
    std::vector<EffectDrawnInstance> drawn;
    DrawEffectList(data, resources, list, &drawn, budget);
    return drawn;
  }

  // The batch a builder makes of one group, without drawing it.
  std::vector<EffectMeshVertex> Build(std::vector<EffectDrawInstance> instances) {
    const EffectDrawGroup group{1, std::move(instances)};
    EffectDrawBudget budget;
    EffectRenderContext ctx{data, resources, list, nullptr, budget, {}, {}};
    switch (Node().kind) {
      case kEffectNodeRing:
        BuildRings(ctx, Node(), group);
        break;
      case kEffectNodeRibbon:
        BuildRibbon(ctx, Node(), group);
        break;
      case kEffectNodeTrack:
        BuildTrack(ctx, Node(), group);
        break;
      case kEffectNodeModel:
        BuildModels(ctx, Node(), group);
        break;
      default:
        BuildSprites(ctx, Node(), group);
        break;
    }
    return ctx.batch.vertices;
  }
};

// Quad q of a batch back as its corners 0..3 (added as triangles (3, 1, 0), (3, 0, 2)).
std::vector<EffectMeshVertex> QuadCorners(const std::vector<EffectMeshVertex>& batch, size_t q) {
  const EffectMeshVertex* t = &batch[6 * q];
  return {t[2], t[1], t[5], t[0]};
}

void ExpectAt(const EffectMeshVertex& v, float x, float y, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
}

TEST_F(EffectRenderTest, ShapesBlendByTheirEquations) {
  enum Kind { kSprite, kRing, kRibbon };
  struct Case {
    Kind shape;
    int blend;
    bool allColor;
    bool targetAlpha;
    float callerScale = 1;  // the caller's scale, which reaches the renderer in the matrices
  };
  const Case cases[] = {
      {kSprite, 0, false, true},  {kSprite, 1, false, true}, {kSprite, 2, false, true, 1.5f},
      {kSprite, 3, false, true},  {kSprite, 4, false, true}, {kSprite, 0, true, true, 1.5f},
      {kSprite, 1, true, true},   {kSprite, 3, true, false}, {kSprite, 4, true, false, 1.5f},
      {kSprite, 0, false, false}, {kRing, 2, true, true},    {kRibbon, 1, false, true},
  };
  const KitPixel texel{120, 60, 30, 160}, background{40, 80, 120, 200};
  const EffectColor own = Rgba(200, 100, 50, 180), caller = Rgba(128, 255, 64, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "shape " << c.shape << ", blend " << c.blend
                 << (c.allColor ? ", caller's colour" : "") << (c.targetAlpha ? "" : ", no alpha")
                 << ", caller's scale " << c.callerScale);
    const int target = MakeScreen(64, 64, c.targetAlpha);
    SetDrawScreen(target);
    Fill(target, c.targetAlpha ? background : KitPixel{40, 80, 120, 255});
    const KitPixel under = KitTestReadPixel(target, 32, 32);
    UseTexture(1, 1, {texel});
    Node().renderer.blend = c.blend;
    list.hasAllColor = c.allColor;
    list.allColor = caller;
    EffectDrawInstance a = At(32, 32, 16 * c.callerScale, 16 * c.callerScale), b = a;
    a.color = b.color = own;
    a.ringColor[0] = a.ringColor[1] = a.ringColor[2] = own;
    if (c.shape == kSprite) {
      Shape(kEffectNodeSprite, 0);
      Draw({a});
    } else if (c.shape == kRing) {
      Shape(kEffectNodeRing, 0);
      Node().ring.vertexCount = 16;
      a = At(32, 32);
      a.ringColor[0] = a.ringColor[1] = a.ringColor[2] = own;
      a.ringOuter = {20, 0};
      a.ringInner = {10, 0};
      Draw({a});
    } else {
      // Two sections across the picture, each standing 16 pixels tall.
      Shape(kEffectNodeRibbon, 0);
      a = At(8, 32, 16, 1, kPi / 2);
      b = At(56, 32, 16, 1, kPi / 2);
      a.color = b.color = own;
      Draw({a, b});
    }
    const KitPixel vertex =
        c.allColor ? KitPixel{uint8_t(Mul(own.r, caller.r)), uint8_t(Mul(own.g, caller.g)),
                              uint8_t(Mul(own.b, caller.b)), uint8_t(Mul(own.a, caller.a))}
                   : KitPixel{own.r, own.g, own.b, own.a};
    const int probeX = c.shape == kRing ? 47 : 32;
    EXPECT_EQ(KitTestReadPixel(target, probeX, 32),
              EffectBlend(under, texel, vertex, c.blend, c.targetAlpha));
    EXPECT_EQ(KitTestReadPixel(target, 4, 4), under);  // outside every shape
    if (c.shape == kSprite) {
      // 9 pixels right of the centre: inside only when the sprite is 24 pixels across.
      const KitPixel edge = KitTestReadPixel(target, 41, 32);
      EXPECT_EQ(edge, c.callerScale > 1 ? KitTestReadPixel(target, 32, 32) : under);
    }
  }
}

TEST_F(EffectRenderTest, TheEmissiveScaleBrightensTheColourUpTo255) {
  // A glow scale of 1.5 stays within the bytes for this texel; 4 runs past 255 in every channel
  // and is held there, even where the premultiplied colour then outweighs its alpha.
  const KitPixel texel{120, 60, 30, 160}, background{40, 80, 120, 200};
  const EffectColor own = Rgba(200, 100, 50, 180);
  UseTexture(1, 1, {texel});
  for (int path : {kBlendPathScalar, kBlendPathAvx2}) {
    const int inForce = SetBlendPath(path);
    for (int blend = 0; blend <= 4; ++blend) {
      for (float scale : {1.5f, 4.0f}) {
        SCOPED_TRACE(testing::Message()
                     << "path " << inForce << ", blend " << blend << ", scale " << scale);
        Fill(screen, background);
        Node().renderer.blend = blend;
        Node().renderer.emissiveScale = scale;
        EffectDrawInstance i = At(32, 32, 16, 16);
        i.color = own;
        Draw({i});
        EXPECT_EQ(KitTestReadPixel(screen, 32, 32),
                  EffectBlend(background, texel, {own.r, own.g, own.b, own.a}, blend, true,
                              static_cast<int>(scale * 256)));
      }
    }
  }
  SetBlendPath(kBlendPathAvx2);
}

TEST_F(EffectRenderTest, AFlipbookBlendsIntoItsNextCellByTheShareGone) {
  // Two cells side by side, opaque red and half-transparent blue; the sprite shows the first and
  // the next lies half the texture to the right.
  const KitPixel red{255, 0, 0, 255}, blue{0, 0, 128, 128}, under{0, 0, 0, 255};
  UseTexture(2, 1, {red, blue});
  Node().renderer.filter[kEffectSlotColor] = 0;
  EffectDrawInstance i = At(32, 32, 8, 8);
  i.uv[2] = 0.5f;
  i.cellShift[0] = 0.5f;
  auto mixed = [&](int w) {
    auto mix = [w](int a, int b) { return uint8_t(Div255(a * (255 - w) + b * w)); };
    return KitPixel{mix(red.r, blue.r), mix(red.g, blue.g), mix(red.b, blue.b), mix(red.a, blue.a)};
  };
  struct Case {
    bool blends;  // the node's flipbook blends its cells
    float share;
    int weight;
  };
  const Case cases[] = {
      {true, 0, 0}, {true, 0.25f, 64}, {true, 0.5f, 128}, {true, 0.999f, 255}, {false, 0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.blends ? "blending" : "plain") << ", share " << c.share);
    Node().renderer.uv[0].kind = c.blends ? 2 : 0;
    Node().renderer.uv[0].interpolation = c.blends ? 1 : 0;
    i.cellBlend = c.share;
    Fill(screen, under);
    Draw({i});
    EXPECT_EQ(KitTestReadPixel(screen, 32, 32),
              EffectBlend(under, mixed(c.weight), {255, 255, 255, 255}, 1, true));
  }
}

TEST_F(EffectRenderTest, WrapAndFilterDecideTexelsOutsideTheTexture) {
  // Two texels, red then blue, under a sprite 8 pixels wide whose rectangle spans the texture
  // twice: pixel i reads texel position (i + 0.5) / 2.
  const KitPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  const KitPixel mix1{191, 0, 64, 255};  // red weighed 192 of 256, blue 64
  const KitPixel mix2{64, 0, 191, 255};  // red 64, blue 192
  struct Case {
    int filter, wrap;
    KitPixel row[8];
  };
  const Case cases[] = {
      {0, 0, {red, red, blue, blue, red, red, blue, blue}},
      {0, 1, {red, red, blue, blue, blue, blue, blue, blue}},
      {0, 2, {red, red, blue, blue, blue, blue, red, red}},
      // Linear samples half a texel back, so pixel 0 blends with the texel before the first.
      {1, 0, {mix1, mix1, mix2, mix2, mix1, mix1, mix2, mix2}},
      {1, 1, {red, mix1, mix2, blue, blue, blue, blue, blue}},
      {1, 2, {red, mix1, mix2, blue, blue, mix2, mix1, red}},
  };
  UseTexture(2, 1, {red, blue});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << c.filter << ", wrap " << c.wrap);
    Fill(screen, {0, 0, 0, 0});
    Node().renderer.filter[kEffectSlotColor] = c.filter;
    Node().renderer.wrap[kEffectSlotColor] = c.wrap;
    EffectDrawInstance i = At(4, 4, 8, 8);
    i.uv[2] = 2;
    Draw({i});
    for (int x = 0; x < 8; ++x) EXPECT_EQ(KitTestReadPixel(screen, x, 4), c.row[x]) << x;
  }
}

TEST_F(EffectRenderTest, WrappedSpansSampleAsTheirPixelsOneByOne) {
  // Runs inside one copy of the texture go through the plain sampler; pixels across a copy's edge
  // are wrapped one by one. A long span must read what its pixels read on their own.
  std::mt19937 random(11);
  std::vector<uint32_t> texels(7 * 5);
  for (uint32_t& t : texels) t = random();
  SampleSource src;
  src.pixels = texels.data();
  src.stride = 7;
  src.width = 7;
  src.height = 5;
  std::uniform_real_distribution<double> start(-30, 30), step(-1.5, 1.5);
  for (int c = 0; c < 600; ++c) {
    const int filter = c % 2, wrap = (c / 2) % 3;
    const int64_t u = ToSamplePosition(start(random)), v = ToSamplePosition(start(random));
    const int64_t du = ToSampleStep(step(random)), dv = ToSampleStep(c % 5 == 0 ? 0 : step(random));
    const int n = 1 + c % 90;
    std::vector<uint32_t> span(n), one(1);
    SampleSpanWrapped(src, filter, wrap, u, v, du, dv, n, span.data());
    for (int i = 0; i < n; ++i) {
      SampleSpanWrapped(src, filter, wrap, u + i * du, v + i * dv, 0, 0, 1, one.data());
      ASSERT_EQ(span[i], one[0]) << "case " << c << ", pixel " << i;
    }
  }
}

TEST_F(EffectRenderTest, BillboardsPlaceSpriteCorners) {
  // A sprite of scale (20, 10) at pixel (32, 32) whose matrix turns 30 degrees about z and then
  // leans 60 degrees about x, tipping its y axis into the screen; a directional one moves up and
  // to the right.
  const float c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const float cl = std::cos(kPi / 3), sl = std::sin(kPi / 3);
  EffectDrawInstance leaning = At(32, 32);
  const float m[3][3] = {{20 * c, -10 * s, 0}, {20 * s, 10 * c * cl, -sl}, {0, 10 * c * sl, cl}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) leaning.global.m[r][k] = m[r][k];
  }
  leaning.direction = {1, 1, 0};
  // Y-axis fixed: up is the y axis made unit, right lies flat beside it.
  const float upLength = std::hypot(s, c * cl);  // the unit y axis as seen on screen
  const float rx = c * cl / upLength, ry = s / upLength;
  // Rotated billboard: the angle whose sine and cosine are the y parts of the unit x and y axes.
  const float phi = std::atan2(s, c * cl);
  const float r2 = std::sqrt(0.5f);
  struct Case {
    int billboard;
    float dx, dy;  // world offset of corner (0.5, 0.5) from the centre
    float width, height, angle;
  };
  const Case cases[] = {
      {0, 10, 5, 20, 10, 0},
      {1, 10 * rx - 5 * s, 10 * ry + 5 * c * cl, 20, 10 * upLength, std::atan2(ry, rx)},
      {2, 10 * c - 5 * s, 10 * s + 5 * c * cl, 20, 10 * upLength, kPi / 6},
      {3, 10 * std::cos(phi) - 5 * std::sin(phi), 10 * std::sin(phi) + 5 * std::cos(phi), 20, 10,
       phi},
      {4, 10 * r2 + 5 * r2, -10 * r2 + 5 * r2, 20, 10, -kPi / 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "billboard " << k.billboard);
    Node().sprite.billboard = k.billboard;
    const std::vector<EffectMeshVertex> batch = Build({leaning});
    ASSERT_EQ(batch.size(), 6u);
    ExpectAt(QuadCorners(batch, 0)[3], 32 + k.dx, 32 - k.dy, 1e-3f);
    ExpectAt(QuadCorners(batch, 0)[0], 32 - k.dx, 32 + k.dy, 1e-3f);  // the opposite corner
    const std::vector<EffectDrawnInstance> drawn = Draw({leaning});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, 32);
    EXPECT_FLOAT_EQ(drawn[0].y, 32);
    EXPECT_NEAR(drawn[0].width, k.width, 1e-3f);
    EXPECT_NEAR(drawn[0].height, k.height, 1e-3f);
    EXPECT_NEAR(drawn[0].angle, k.angle, 1e-5f);
  }
}

TEST_F(EffectRenderTest, RingSegmentsRunFromTheStartAngleWithTheirBands) {
  // Four segments at pixel (32, 32): outer radius 10, inner 4, the centre row a quarter out.
  Shape(kEffectNodeRing);
  Node().ring.vertexCount = 4;
  EffectDrawInstance i = At(32, 32);
  i.ringStartAngle = 0;
  i.ringEndAngle = 360;
  i.ringOuter = {10, 0};
  i.ringInner = {4, 0};
  i.ringCenterRatio = 0.25f;
  i.ringColor[0] = Rgba(255, 0, 0, 255);
  i.ringColor[1] = Rgba(0, 255, 0, 255);
  i.ringColor[2] = Rgba(0, 0, 255, 255);
  std::vector<EffectMeshVertex> batch = Build({i});
  ASSERT_EQ(batch.size(), 6u * 8);  // two bands of each segment
  // The first edge stands at start + 90 degrees (straight up), the next a quarter turn on.
  const std::vector<EffectMeshVertex> outerBand = QuadCorners(batch, 0);
  ExpectAt(outerBand[0], 32, 22);
  ExpectAt(outerBand[1], 32, 26.5f);
  ExpectAt(outerBand[2], 22, 32);
  ExpectAt(outerBand[3], 26.5f, 32);
  const std::vector<EffectMeshVertex> innerBand = QuadCorners(batch, 1);
  ExpectAt(innerBand[1], 32, 28);
  ExpectAt(innerBand[3], 28, 32);
  // u along the ring; v 0 outside, 0.5 at the centre row, 1 inside; a colour per row.
  EXPECT_FLOAT_EQ(outerBand[2].u, 0.25f);
  EXPECT_FLOAT_EQ(outerBand[0].v, 0);
  EXPECT_FLOAT_EQ(outerBand[1].v, 0.5f);
  EXPECT_FLOAT_EQ(innerBand[1].v, 1);
  EXPECT_EQ(outerBand[0].color, 0xFFFF0000u);
  EXPECT_EQ(outerBand[1].color, 0xFF00FF00u);
  EXPECT_EQ(innerBand[1].color, 0xFF0000FFu);

  // A crescent fading in over its first half turn and out over its last quarter.
  Node().ring.shape = 1;
  Node().ring.startingFade = 180;
  Node().ring.endingFade = 90;
  batch = Build({i});
  auto alphaAt = [&](size_t segment, int corner) {
    return QuadCorners(batch, 2 * segment)[corner].color >> 24;
  };
  EXPECT_EQ(alphaAt(0, 0), 0u);    // no angle travelled yet
  EXPECT_EQ(alphaAt(0, 2), 127u);  // 90 of 180 degrees
  EXPECT_EQ(alphaAt(2, 2), 255u);  // 90 degrees before the end: the fade-out starts here
  EXPECT_EQ(alphaAt(3, 2), 0u);    // the end
}

TEST_F(EffectRenderTest, RibbonSectionsComeFromEachInstancesMatrix) {
  // Three instances turned a quarter turn, so each cross-section stands upright on screen; the
  // edges at -0.5 and +0.5 scaled by 8 and by a magnification of 2.
  Shape(kEffectNodeRibbon);
  list.magnification = list.nodeScale = 2;
  Node().ribbon.edgeColors = true;
  Node().ribbon.edgeColor[0] = Rgba(255, 255, 255, 255);
  Node().ribbon.edgeColor[1] = Rgba(0, 255, 255, 101);
  std::vector<EffectDrawInstance> strip = {At(10, 30, 8, 1, kPi / 2), At(20, 40, 8, 1, kPi / 2),
                                           At(40, 30, 8, 1, kPi / 2)};
  for (EffectDrawInstance& i : strip) i.color = Rgba(200, 100, 50, 255);
  std::vector<EffectMeshVertex> batch = Build(strip);
  ASSERT_EQ(batch.size(), 6u * 4);  // two quads between each pair of sections
  const std::vector<EffectMeshVertex> leftHalf = QuadCorners(batch, 0);
  ExpectAt(leftHalf[0], 10, 38);  // left edge: local -1 along x, which points down the screen
  ExpectAt(leftHalf[1], 10, 30);  // centre
  ExpectAt(leftHalf[2], 20, 48);
  const std::vector<EffectMeshVertex> rightHalf = QuadCorners(batch, 3);
  ExpectAt(rightHalf[3], 40, 22);  // the newest section's right edge
  // Colours: the left edge white, the right halved in alpha and without red; the centre their
  // byte mean, truncated.
  const uint32_t g = Mul(100, 255), b = Mul(50, 255);
  EXPECT_EQ(leftHalf[0].color, PackColor(Rgba(Mul(200, 255), g, b, 255)));
  EXPECT_EQ(rightHalf[1].color, PackColor(Rgba(0, g, b, Mul(255, 101))));
  EXPECT_EQ(leftHalf[1].color, PackColor(Rgba(Mul(200, 255) / 2, g, b, (255 + Mul(255, 101)) / 2)));
  // Stretched: u across (0, 0.5, 1), v along the strip by section.
  EXPECT_FLOAT_EQ(leftHalf[1].u, 0.5f);
  EXPECT_FLOAT_EQ(leftHalf[0].v, 0);
  EXPECT_FLOAT_EQ(leftHalf[2].v, 0.5f);
  EXPECT_FLOAT_EQ(rightHalf[3].v, 1);

  // Tiled every 10 units (5 times the magnification): v counts tiles back from the newest end.
  Node().ribbon.uv.mode = 2;
  Node().ribbon.uv.tileLength = 5;
  batch = Build(strip);
  const float first = std::hypot(10.0f, 10.0f), second = std::hypot(20.0f, 10.0f);
  EXPECT_FLOAT_EQ(QuadCorners(batch, 2)[2].v, 1);
  EXPECT_FLOAT_EQ(QuadCorners(batch, 2)[0].v, 1 - second / 10);
  EXPECT_NEAR(QuadCorners(batch, 0)[0].v, 1 - (first + second) / 10, 1e-5f);

  // Split twice between instances: the knots stay and the steps between follow the natural
  // cubic spline, whose second derivative at the middle knot is 6 (k0 - 2 k1 + k2) / 4.
  Node().ribbon.uv.mode = 0;
  Node().ribbon.splineDivision = 2;
  batch = Build(strip);
  ASSERT_EQ(batch.size(), 6u * 8);
  const float k[3] = {10, 20, 40};  // the centres' x; their y is 30, 40, 30
  const float ky[3] = {30, 40, 30};
  const float mx = 6 * (k[0] - 2 * k[1] + k[2]) / 4, my = 6 * (ky[0] - 2 * ky[1] + ky[2]) / 4;
  ExpectAt(QuadCorners(batch, 2)[1], (k[0] + k[1]) / 2 - mx / 16, (ky[0] + ky[1]) / 2 - my / 16);
  ExpectAt(QuadCorners(batch, 4)[1], k[1], ky[1]);
  // One instance makes no strip.
  EXPECT_TRUE(Build({strip[0]}).empty());
}

TEST_F(EffectRenderTest, TilesPerParticleGiveTheEndsTheirOwnRowsAndLoopTheRest) {
  // Five instances make four spans, oldest first; v of each span's first and last section.
  Shape(kEffectNodeRibbon);
  std::vector<EffectDrawInstance> strip;
  for (int k = 0; k < 5; ++k) strip.push_back(At(10.0f + 10 * k, 32, 8, 1, kPi / 2));
  struct Case {
    int tail, head;
    float begin, end;
    int division;
    float rows[4][2];  // per span: v at its start and at its end
  };
  const Case cases[] = {
      {1, 1, 0.25f, 0.75f, 1, {{0, 0.25f}, {0.25f, 0.75f}, {0.25f, 0.75f}, {0.75f, 1}}},
      {2, 0, 0.5f, 1, 2, {{0, 0.25f}, {0.25f, 0.5f}, {0.5f, 1}, {0.5f, 1}}},
      {0, 3, 0, 0.4f, 1, {{0, 0.4f}, {0.4f, 0.6f}, {0.6f, 0.8f}, {0.8f, 1}}},
      // More end tiles than spans: the tail's come first; a loop range outside 0..1 is held.
      {3, 3, 0.6f, 2, 1, {{0, 0.2f}, {0.2f, 0.4f}, {0.4f, 0.6f}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tail " << c.tail << ", head " << c.head << ", loop "
                                    << c.begin << ".." << c.end << ", division " << c.division);
    EffectStripUV& uv = Node().ribbon.uv;
    uv.mode = 1;
    uv.tailTiles = c.tail;
    uv.headTiles = c.head;
    uv.loopBegin = c.begin;
    uv.loopEnd = c.end;
    Node().ribbon.splineDivision = c.division;
    const std::vector<EffectMeshVertex> batch = Build(strip);
    ASSERT_EQ(batch.size(), 6u * 2 * 4 * c.division);
    for (size_t span = 0; span < 4; ++span) {
      const size_t first = 2 * span * c.division, last = first + 2 * (c.division - 1);
      EXPECT_NEAR(QuadCorners(batch, first)[0].v, c.rows[span][0], 1e-6f) << span;
      EXPECT_NEAR(QuadCorners(batch, last)[2].v, c.rows[span][1], 1e-6f) << span;
    }
  }
}

TEST_F(EffectRenderTest, SmoothedTracksTurnTheirSidesEvenlyBetweenInstances) {
  // Right along the screen, then down: the sides at the instances point down, down-left and
  // left; with smoothing the section half way from the first instance to the second points
  // 22.5 degrees from down towards the left.
  Shape(kEffectNodeTrack);
  Node().track.sizeFront = Node().track.sizeMiddle = Node().track.sizeBack = 2;
  Node().track.splineDivision = 2;
  const std::vector<EffectDrawInstance> strip = {At(10, 10), At(30, 10), At(30, 30)};
  auto sideAt = [&](size_t section) {
    const std::vector<EffectMeshVertex> batch = Build(strip);
    const std::vector<EffectMeshVertex> q = QuadCorners(batch, 2 * section);
    return std::atan2(q[0].y - q[1].y, q[0].x - q[1].x);  // centre to left, on screen
  };
  const float down = kPi / 2, downLeft = 3 * kPi / 4;
  Node().track.smoothing = true;
  EXPECT_NEAR(sideAt(0), down, 1e-5f);
  EXPECT_NEAR(sideAt(1), (down + downLeft) / 2, 1e-5f);
  EXPECT_NEAR(sideAt(2), downLeft, 1e-5f);
  Node().track.smoothing = false;  // the spline's own bend there
  EXPECT_GT(std::fabs(sideAt(1) - (down + downLeft) / 2), 0.05f);
}

TEST_F(EffectRenderTest, TrackWidthsGoFromFrontThroughMiddleToBack) {
  Shape(kEffectNodeTrack);
  Node().track.sizeFront = 2;
  Node().track.sizeMiddle = 6;
  Node().track.sizeBack = 10;
  // Oldest at the top, moving down the screen; the middle one scaled by 2 along x.
  std::vector<EffectDrawInstance> strip = {At(32, 10), At(32, 20, 2, 1), At(32, 30)};
  for (EffectDrawInstance& i : strip) {
    for (int k = 0; k < 6; ++k) i.trackColor[k] = Rgba(10 * k, 0, 0, 255);
  }
  const std::vector<EffectMeshVertex> batch = Build(strip);
  ASSERT_EQ(batch.size(), 6u * 4);
  // Going down the screen, right of the way is the screen's left: the left vertex sits there.
  const std::vector<EffectMeshVertex> top = QuadCorners(batch, 0);
  ExpectAt(top[0], 31, 10);  // front width 2
  ExpectAt(top[1], 32, 10);
  ExpectAt(top[2], 26, 20);  // middle width 6 times the scale of 2
  const std::vector<EffectMeshVertex> bottom = QuadCorners(batch, 3);
  ExpectAt(bottom[3], 37, 30);  // back width 10
  // The ends take the edge colours, the middle the middle ones.
  EXPECT_EQ(top[0].color >> 16 & 0xFF, 0u);      // left
  EXPECT_EQ(top[1].color >> 16 & 0xFF, 20u);     // centre
  EXPECT_EQ(top[2].color >> 16 & 0xFF, 10u);     // left-middle
  EXPECT_EQ(top[3].color >> 16 & 0xFF, 30u);     // centre-middle
  EXPECT_EQ(bottom[3].color >> 16 & 0xFF, 40u);  // right
}

TEST_F(EffectRenderTest, ModelFacesAreCulledByTheirWindingAndDrawnFarFirst) {
  // Two faces: a near one whose corners run clockwise on screen, as a model's outside does, and
  // a far one (z -5 in the file, +5 once mirrored) running the other way. A second frame is
  // shown from age 1.
  auto mesh = std::make_unique<EffectModelMesh>();
  EffectModelMesh::Frame frame;
  auto vertex = [](float x, float y, float z) {
    EffectModelMesh::Vertex v;
    v.position = {x, y, z};
    v.uv = {1, 0.5f};
    v.color = Rgba(255, 128, 255, 255);
    return v;
  };
  frame.vertices = {vertex(0, 0, 0),  vertex(0, 1, 0),  vertex(1, 0, 0),
                    vertex(0, 0, -5), vertex(1, 0, -5), vertex(0, 1, -5)};
  frame.indices = {0, 1, 2, 3, 4, 5};
  mesh->frames = {frame, frame};
  mesh->frames[1].indices = {0, 1, 2};
  resources.models.push_back(std::move(mesh));
  Shape(kEffectNodeModel);
  Node().model.modelIndex = 0;
  EffectDrawInstance i = At(32, 32, 10, 10);
  i.color = Rgba(255, 255, 128, 255);
  i.uv[0] = 0.5f;
  i.uv[1] = 0.25f;
  i.uv[2] = 0.5f;
  i.uv[3] = 0.5f;
  struct Case {
    int culling;
    std::vector<float> firstCornerZ;  // per face drawn, in order: which face by its first corner
  };
  const Case cases[] = {{0, {0}}, {1, {5}}, {2, {5, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "culling " << c.culling);
    Node().model.culling = c.culling;
    const std::vector<EffectMeshVertex> batch = Build({i});
    ASSERT_EQ(batch.size(), 3 * c.firstCornerZ.size());
    for (size_t f = 0; f < c.firstCornerZ.size(); ++f) {
      // Both faces start at the instance's centre; the near one's second corner is (0, 1).
      ExpectAt(batch[3 * f], 32, 32);
      const bool far = c.firstCornerZ[f] > 0;
      ExpectAt(batch[3 * f + 1], far ? 42 : 32, far ? 32 : 22);
    }
  }
  // Texture rectangle and colour: (u w + x, v h + y), vertex colour times the model's.
  Node().model.culling = 0;
  std::vector<EffectMeshVertex> batch = Build({i});
  EXPECT_FLOAT_EQ(batch[0].u, 1.0f);
  EXPECT_FLOAT_EQ(batch[0].v, 0.5f);
  EXPECT_EQ(batch[0].color, PackColor(Rgba(255, Mul(128, 255), Mul(255, 128), 255)));
  // The frame by age: the second frame keeps only the near face whatever the culling.
  i.livingTime = 1.5f;
  Node().model.culling = 2;
  EXPECT_EQ(Build({i}).size(), 3u);
}

TEST_F(EffectRenderTest, InstancesDrawOldestFirstUnlessTheNodeSaysNewest) {
  Node().renderer.blend = 0;
  EffectDrawInstance older = At(32, 32, 8, 8), newer = older;
  older.color = Rgba(255, 0, 0, 255);
  newer.color = Rgba(0, 0, 255, 255);
  struct Case {
    int order;
    KitPixel on;
  };
  for (const Case& c : {Case{0, {0, 0, 255, 255}}, Case{1, {255, 0, 0, 255}}}) {
    SCOPED_TRACE(c.order);
    Node().sprite.drawOrder = c.order;
    Draw({older, newer});
    EXPECT_EQ(KitTestReadPixel(screen, 32, 32), c.on);
  }
}

TEST_F(EffectRenderTest, WhatIsNotDrawnLeavesThePicture) {
  // The picture is drawn first as a covering box, so the effect's draw is recorded and run when
  // the pixels are read.
  const KitPixel under{10, 20, 30, 255};
  const EffectColor grey = Rgba(100, 100, 100, 255);
  const int black = MakeGraphOf(1, 1, {{0, 0, 0, 255}});
  const int gone = MakeGraphOf(1, 1, {{0, 0, 0, 255}});
  DeleteGraph(gone);
  resources.colorTextures = {black, gone};
  struct Case {
    const char* what;
    int blend;
    int texture;
    int colourAlpha;
    float cutoff;
    bool drawnFlag;
    int material;
    KitPixel expect;  // none: the picture as it was
  };
  const KitPixel asWhite{100, 100, 100, 255};
  const Case cases[] = {
      {"no texture draws white", 1, -1, 255, 0, true, 0, asWhite},
      {"a texture past the table draws white", 1, 5, 255, 0, true, 0, asWhite},
      {"a graph that is gone draws white", 1, 1, 255, 0, true, 0, asWhite},
      {"the texture", 1, 0, 255, 0, true, 0, {0, 0, 0, 255}},
      {"alpha 0 is dropped even when copying", 0, -1, 0, 0, true, 0, under},
      {"alpha 1 is copied", 0, -1, 1, 0, true, 0, asWhite},
      {"alpha at the cutoff is dropped", 0, -1, 127, 0.5f, true, 0, under},
      {"alpha above the cutoff is copied", 0, -1, 128, 0.5f, true, 0, asWhite},
      {"a hidden node", 1, -1, 255, 0, false, 0, under},
      {"a distortion node", 1, -1, 255, 0, true, 6, under},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, 64, 64, GetColor(under.r, under.g, under.b), 1);
    Node().renderer.blend = c.blend;
    Node().renderer.texture[kEffectSlotColor] = c.texture;
    Node().renderer.material = c.material;
    Node().drawn = c.drawnFlag;
    EffectDrawInstance i = At(32, 32, 8, 8);
    i.color = grey;
    i.color.a = static_cast<uint8_t>(c.colourAlpha);
    i.alphaCutoff = c.cutoff;
    Draw({i});
    EXPECT_EQ(KitTestReadPixel(screen, 32, 32), c.expect);
  }
}

TEST_F(EffectRenderTest, ATrianglesWorkIsTheRowsItSpansAndThePixelsItCoversInTheDrawArea) {
  // Untextured, in one colour: 3 ns a pixel, 24 a row walked and 32 more a row with pixels.
  const EffectMeshStyle look;
  const int64_t pixel = 3;
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    KitRect area;
    float x[3], y[3];
    int64_t rows, pixels;
  };
  const KitRect whole{0, 0, 64, 64}, middle{16, 16, 48, 48};
  const Case cases[] = {
      {"inside", whole, {8, 40, 8}, {8, 8, 40}, 32, 512},
      {"half beside the area: every row is walked", whole, {-32, 32, -32}, {0, 0, 64}, 64, 512},
      {"beside the area", whole, {-40, -8, -40}, {0, 0, 64}, 64, 0},
      {"above the area", whole, {0, 64, 0}, {-40, -40, -8}, 0, 0},
      {"a sliver far higher than the area", whole, {10, 10.01f, 10}, {-1000, 2000, 2000}, 64, 1},
      {"clipped by a smaller draw area", middle, {8, 40, 8}, {8, 8, 40}, 24, 128},
      {"a corner that is not a number", whole, {8, 40, nan}, {8, 8, 40}, 0, 0},
      {"a corner out of the rasteriser's range", whole, {8, 40, 8}, {8, 8, 3e7f}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectMeshVertex v[3];
    for (int i = 0; i < 3; ++i) v[i] = {c.x[i], c.y[i], 0.5f, 0.5f, 0xFFFFFFFFu};
    EXPECT_EQ(EffectTriangleFillWork(look, v[0], v[1], v[2], c.area),
              c.rows * 24 + std::min(c.rows, c.pixels) * 32 + c.pixels * pixel);
  }
  SetDrawArea(16, 16, 48, 48);
  const KitRect area = EffectMeshArea();
  EXPECT_EQ(std::vector<int>({area.left, area.top, area.right, area.bottom}),
            std::vector<int>({16, 16, 48, 48}));
}

// The prices bench_effects holds the fill to (BM_EffectFillLook, BM_EffectFillLarge: every look
// within its band of its price on the machine they were taken on), so that a price changed here
// is one measured there.
TEST_F(EffectRenderTest, EachLookCostsThePriceTheBenchHoldsItTo) {
  auto style = [](int graph, int filter, int wrap, int blend, int cells, int emissive) {
    EffectMeshStyle s;
    s.graph = graph;
    s.filter = filter;
    s.wrap = wrap;
    s.blend = blend;
    s.cellBlend = cells;
    s.emissive = emissive;
    return s;
  };
  constexpr int kOne = kEffectEmissiveOne, kGlow = 384;
  constexpr int kNear = kDrawNearest, kLinear = kDrawBilinear, kMirror = kWrapMirror;
  constexpr int kAlpha = kEffectBlendAlpha, kMultiply = kEffectBlendMultiply;
  struct Case {
    const char* what;
    EffectMeshStyle style;
    float copies;  // of the texture across each side
    bool shaded;
    int64_t pixel;
  };
  const Case cases[] = {
      {"untextured", style(-1, kLinear, kWrapRepeat, kAlpha, 0, kOne), 1, false, 3},
      {"nearest", style(0, kNear, kWrapRepeat, kAlpha, 0, kOne), 1, false, 2},
      {"bilinear", style(0, kLinear, kWrapRepeat, kAlpha, 0, kOne), 1, false, 3},
      {"shaded", style(0, kLinear, kWrapRepeat, kAlpha, 0, kOne), 1, true, 6},
      {"repeat x8", style(0, kLinear, kWrapRepeat, kAlpha, 0, kOne), 8, true, 7},
      {"mirror x8", style(0, kLinear, kMirror, kAlpha, 0, kOne), 8, true, 28},
      {"mirror x8 nearest", style(0, kNear, kMirror, kAlpha, 0, kOne), 8, true, 18},
      {"cells", style(0, kLinear, kWrapRepeat, kAlpha, 1, kOne), 1, true, 14},
      {"cells mirror x8 multiply", style(0, kLinear, kMirror, kMultiply, 1, kOne), 8, true, 74},
      {"emissive alpha", style(0, kLinear, kWrapRepeat, kAlpha, 0, kGlow), 1, true, 7},
      {"emissive add", style(0, kLinear, kWrapRepeat, kEffectBlendAdd, 0, kGlow), 1, true, 7},
      {"emissive subtract", style(0, kLinear, kWrapRepeat, kEffectBlendSubtract, 0, kGlow), 1, true,
       7},
      {"emissive multiply", style(0, kLinear, kWrapRepeat, kMultiply, 0, kGlow), 1, true, 23},
      {"emissive opaque", style(0, kLinear, kWrapRepeat, kEffectBlendOpaque, 0, kGlow), 1, true,
       23},
      {"emissive untextured", style(-1, kLinear, kWrapRepeat, kEffectBlendAdd, 0, kGlow), 1, true,
       7},
  };
  const int texture = UseTexture(1, 1, {{255, 255, 255, 255}});
  // A triangle of 2,048 pixels over 64 rows.
  const float x[3] = {0, 64, 0}, y[3] = {0, 0, 64}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  const uint32_t colours[3] = {0xFFFFFFFFu, 0xFF808080u, 0x80FFFFFFu};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectMeshStyle look = c.style;
    if (look.graph == 0) look.graph = texture;
    EffectMeshVertex corner[3];
    for (int i = 0; i < 3; ++i) {
      corner[i] = {x[i], y[i], u[i] * c.copies, v[i] * c.copies,
                   c.shaded ? colours[i] : 0xFFFFFFFFu};
    }
    EXPECT_EQ(EffectTriangleFillWork(look, corner[0], corner[1], corner[2], {0, 0, 64, 64}),
              64 * (24 + 32) + 2048 * c.pixel);
  }

  // A large texture (1024 x 1024 texels or more) costs 3 more a pixel for each texel a pixel
  // steps across what is sampled: the texture, or the halved copy it is shown from at two texels
  // a pixel or more. Screens have no copies.
  struct Large {
    const char* what;
    int width, height;
    bool screen;
    float step;  // texels a pixel across the texture
    int64_t pixel;
  };
  const Large large[] = {
      {"at one texel a pixel", 1024, 1024, false, 1, 3 + 3},
      {"at 1.7 texels a pixel", 1024, 1024, false, 1.7f, 3 + 6},
      {"at two texels a pixel: a copy too small to cost more", 1024, 1024, false, 2, 3},
      {"at two texels a pixel: a large copy", 2048, 2048, false, 2, 3 + 3},
      {"at four texels a pixel: the second copy", 4096, 4096, false, 4, 3 + 3},
      {"a texel too small", 1023, 1024, false, 1.7f, 3},
      {"a screen at 16 texels a pixel", 1024, 1024, true, 16, 3 + 48},
      {"a screen at 100 texels a pixel, as at 16 (and over copies of it)", 1024, 1024, true, 100,
       4 + 48},
  };
  for (const Large& c : large) {
    SCOPED_TRACE(c.what);
    EffectMeshStyle look;
    look.graph = c.screen ? MakeScreen(c.width, c.height, true) : MakeGraph(c.width, c.height);
    EffectMeshVertex corner[3];
    for (int i = 0; i < 3; ++i) {
      corner[i] = {x[i], y[i], u[i] * 64 * c.step / c.width, v[i] * 64 * c.step / c.height};
    }
    EXPECT_EQ(EffectTriangleFillWork(look, corner[0], corner[1], corner[2], {0, 0, 64, 64}),
              64 * (24 + 32) + 2048 * c.pixel);
    DeleteGraph(look.graph);
  }
  SetDrawScreen(screen);
}

TEST_F(EffectRenderTest, WhatTheFramesBudgetCannotPayForIsLeftOutInDrawOrder) {
  const KitPixel under{10, 20, 30, 255};
  SetDrawBlendMode(kBlendNone, 255);
  DrawBox(0, 0, 64, 64, GetColor(under.r, under.g, under.b), 1);
  const std::vector<EffectDrawInstance> three = {At(16, 16, 8, 8), At(48, 16, 8, 8),
                                                 At(32, 48, 8, 8)};
  // A budget that pays for the first two sprites exactly: their set-up and their fill.
  const std::vector<EffectMeshVertex> built = Build(three);
  ASSERT_EQ(built.size(), 18u);
  EffectMeshStyle look;
  look.blend = Node().renderer.blend;
  EffectDrawBudget budget{4 * kEffectTriangleWork};
  for (size_t t = 0; t < 12; t += 3) {
    budget.left +=
        EffectTriangleFillWork(look, built[t], built[t + 1], built[t + 2], EffectMeshArea());
  }
  EXPECT_EQ(Draw(three, &budget).size(), 2u);
  EXPECT_EQ(budget.left, 0);
  EXPECT_EQ(Draw({At(32, 32, 8, 8)}, &budget).size(), 0u) << "the next draw of the frame";
  const KitPixel white{255, 255, 255, 255};
  EXPECT_EQ(KitTestReadPixel(screen, 16, 16), white);
  EXPECT_EQ(KitTestReadPixel(screen, 48, 16), white);
  EXPECT_EQ(KitTestReadPixel(screen, 32, 48), under);
  EXPECT_EQ(KitTestReadPixel(screen, 32, 32), under);

  // A model's vertices are all placed before its faces are drawn: a mesh of a thousand vertices
  // and one face, off the screen, costs the face's set-up and the placing.
  auto mesh = std::make_unique<EffectModelMesh>();
  EffectModelMesh::Frame frame;
  frame.vertices.resize(1000);
  frame.indices = {0, 1, 2};
  mesh->frames = {frame};
  resources.models.push_back(std::move(mesh));
  Shape(kEffectNodeModel);
  Node().model.modelIndex = 0;
  const int64_t placing = kEffectTriangleWork + 1000 * kEffectVertexWork;
  for (const int64_t left : {placing - 1, placing}) {
    EffectDrawBudget enough{left};
    EXPECT_EQ(Draw({At(-100, -100)}, &enough).size(), left == placing ? 1u : 0u) << left;
  }
}

}  // namespace
