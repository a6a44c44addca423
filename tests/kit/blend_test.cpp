// The blend pipeline: every mode against the formulas, on screens with and without alpha, and
// the fast spans against the scalar reference.
#include "kit/draw/blend.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "expected_blend.h"
#include "kit/draw/graph_store.h"
#include "kit_fixture.h"

namespace {

// Every colour here is at most its alpha, so the rows are valid premultiplied pixels. They cover
// nothing at all, full white and black, alpha 1 and 254 beside the two ends, and partial alphas
// where rounding shows.
const std::vector<KitPixel> kSources = {
    {0, 0, 0, 0},         {255, 255, 255, 255}, {0, 0, 0, 255},      {128, 64, 0, 128},
    {10, 250, 128, 250},  {1, 1, 1, 1},         {200, 100, 50, 200}, {3, 2, 1, 7},
    {254, 254, 254, 254}, {255, 0, 128, 255},   {0, 0, 0, 1},        {127, 127, 127, 127},
};
// On a screen without alpha these are still written as they stand, but CheckMode counts their
// alpha as 255 when it works out the result.
const std::vector<KitPixel> kDestinations = {
    {0, 0, 0, 0},     {255, 255, 255, 255}, {100, 150, 200, 255},
    {50, 60, 70, 80}, {1, 254, 128, 255},   {128, 128, 128, 128},
};
const int kModes[] = {kBlendNone,      kBlendAlpha,     kBlendMultiplyAlpha, kBlendPremulAlpha,
                      kBlendPremulAdd, kBlendPremulSub, kBlendPremulInvSrc};

// One state of the draw calls: the blend parameter, the three brightness factors and the
// transparency flag. CheckMode passes the same values to the kit and to the expected formulas, so
// both sides see one state.
struct DrawCase {
  int param;
  int brightR, brightG, brightB;
  bool trans;
};
// The first case changes nothing by itself. The next ones take the parameter through its middle,
// zero and one, then add brightness, where a blue of 0 removes that channel. The last two turn
// transparency off, once at full strength and once with a partial parameter and brightness.
const DrawCase kDrawCases[] = {
    {255, 255, 255, 255, true},  {128, 255, 255, 255, true}, {0, 255, 255, 255, true},
    {1, 255, 255, 255, true},    {255, 128, 200, 0, true},   {77, 128, 200, 0, true},
    {255, 255, 255, 255, false}, {200, 10, 255, 90, false},
};

using BlendPixels = KitFixture;

class BlendModes : public KitFixture {
 protected:
  // Draws every source over every destination (one pixel each) and checks the formulas.
  void CheckMode(int mode, bool targetAlpha) {
    // 12 sources times 6 destinations make a row of 72 pixels. Pixel x holds source x / 6 over
    // destination x % 6, so x = 15 is source 2 over destination 3.
    const int n = static_cast<int>(kSources.size() * kDestinations.size());
    const int screen = MakeScreen(n, 1, targetAlpha);
    std::vector<KitPixel> src(n), dst(n);
    for (size_t i = 0; i < kSources.size(); ++i) {
      for (size_t j = 0; j < kDestinations.size(); ++j) {
        src[i * kDestinations.size() + j] = kSources[i];
        dst[i * kDestinations.size() + j] = kDestinations[j];
      }
    }
    const int source = MakeGraphOf(n, 1, src);
    for (const DrawCase& c : kDrawCases) {
      // The draw of the previous case has changed the row, so the destinations are written afresh
      // before each case.
      for (int x = 0; x < n; ++x) KitTestWritePixel(screen, x, 0, dst[x]);
      // A failed ASSERT returns from CheckMode only. The loop in the calling test still goes on to
      // its next mode.
      ASSERT_EQ(SetDrawScreen(screen), 0);
      SetDrawBlendMode(mode, c.param);
      SetDrawBright(c.brightR, c.brightG, c.brightB);
      ASSERT_EQ(DrawGraph(0, 0, source, c.trans), 0);
      expected::Setup setup{mode, c.param, c.brightR, c.brightG, c.brightB, c.trans, targetAlpha};
      for (int x = 0; x < n; ++x) {
        KitPixel d = dst[x];
        // A target without alpha counts as opaque whatever alpha was written to it, so {0, 0, 0,
        // 0} enters the formula as opaque black.
        if (!targetAlpha) d.a = 255;
        EXPECT_EQ(KitTestReadPixel(screen, x, 0), expected::Blend(d, src[x], setup))
            << "mode " << mode << " alpha target " << targetAlpha << " param " << c.param
            << " bright " << c.brightR << "," << c.brightG << "," << c.brightB << " trans "
            << c.trans << " src " << testing::PrintToString(src[x]) << " dst "
            << testing::PrintToString(d);
      }
    }
  }
};

TEST_F(BlendModes, EveryModeFollowsTheFormulasOnAnAlphaScreen) {
  for (int mode : kModes) CheckMode(mode, true);
}

TEST_F(BlendModes, EveryModeFollowsTheFormulasOnAScreenWithoutAlpha) {
  for (int mode : kModes) CheckMode(mode, false);
}

TEST_F(BlendPixels, PremultipliedOverOfKnownPixels) {
  const int screen = MakeScreen(4, 1, true);
  SetDrawScreen(screen);
  for (int x = 0; x < 4; ++x) KitTestWritePixel(screen, x, 0, {100, 50, 200, 255});
  // The four texels are the two shortcuts of premultiplied over, nothing and opaque, then two
  // partial ones. The target keeps 255 - a of itself: 127 parts of 255 under alpha 128 and 215
  // under alpha 40. Its alpha stays 255, since 128 + 127 and 40 + 215 both give 255.
  const int source =
      MakeGraphOf(4, 1, {{0, 0, 0, 0}, {255, 255, 255, 255}, {64, 0, 0, 128}, {10, 20, 30, 40}});
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawGraph(0, 0, source, true);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), (KitPixel{100, 50, 200, 255}));
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0), (KitPixel{255, 255, 255, 255}));
  // 64 + 100 * 127 / 255 = 64 + 49.8; 50 * 127 / 255 = 24.9; 200 * 127 / 255 = 99.6.
  EXPECT_EQ(KitTestReadPixel(screen, 2, 0), (KitPixel{114, 25, 100, 255}));
  // 10 + 100 * 215 / 255 = 10 + 84.3; 20 + 42.2; 30 + 168.6.
  EXPECT_EQ(KitTestReadPixel(screen, 3, 0), (KitPixel{94, 62, 199, 255}));
}

TEST_F(BlendPixels, AddSaturatesAndSubtractStopsAtZero) {
  const int screen = MakeScreen(2, 1, true);
  SetDrawScreen(screen);
  KitTestWritePixel(screen, 0, 0, {200, 10, 250, 255});
  KitTestWritePixel(screen, 1, 0, {200, 10, 250, 255});
  // A single texel serves both draws. The first lands on pixel 0 and the second on pixel 1, so
  // each mode acts on its own copy of {200, 10, 250, 255}.
  const int source = MakeGraphOf(1, 1, {{100, 100, 100, 100}});
  SetDrawBlendMode(kBlendPremulAdd, 255);
  DrawGraph(0, 0, source, true);
  SetDrawBlendMode(kBlendPremulSub, 255);
  DrawGraph(1, 0, source, true);
  // 200 + 100 and 250 + 100 stop at 255 and do not wrap to 44 and 94, while 10 + 100 stays in
  // range at 110. The alpha, 255 + 100, stops at 255 as well.
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), (KitPixel{255, 110, 255, 255}));
  // Subtraction takes the alpha away too.
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0), (KitPixel{100, 0, 150, 155}));
}

TEST_F(BlendPixels, NoBlendCopiesAndIgnoresTheParameter) {
  const int screen = MakeScreen(1, 1, true);
  SetDrawScreen(screen);
  KitTestWritePixel(screen, 0, 0, {9, 9, 9, 9});
  const int source = MakeGraphOf(1, 1, {{20, 40, 60, 80}});
  // A parameter of 10 would show in the result if this mode used it. The texel must arrive
  // unscaled, and its alpha of 80 must replace the target's 9.
  SetDrawBlendMode(kBlendNone, 10);
  DrawGraph(0, 0, source, true);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), (KitPixel{20, 40, 60, 80}));
  DrawGraph(0, 0, source, false);  // transparency off: opaque, colours as stored
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), (KitPixel{20, 40, 60, 255}));
}

TEST_F(BlendPixels, VertexColourAndCoverageFollowTheFormulas) {
  // The fixed seed repeats the same pixels on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int mode : {0, 1, 11, 17, 18, 19, 20}) {
    for (bool targetAlpha : {true, false}) {
      BlendSetup setup;
      setup.mode = mode;
      setup.param = 180;
      setup.brightR = 250;
      setup.brightG = 100;
      setup.brightB = 255;
      setup.targetAlpha = targetAlpha;
      for (int i = 0; i < 500; ++i) {
        // The alpha is drawn first because the three colours are scaled by it. With a = 128 a
        // random 200 becomes 200 * 128 / 255 = 100, which keeps the source premultiplied.
        const int a = byte(rng);
        const KitPixel src{uint8_t(byte(rng) * a / 255), uint8_t(byte(rng) * a / 255),
                           uint8_t(byte(rng) * a / 255), uint8_t(a)};
        // The target's colours are not scaled by its alpha, so on an alpha target they may exceed
        // it. Results that pass 255 or fall below 0 are therefore covered too.
        KitPixel dst{uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)),
                     uint8_t(byte(rng))};
        if (!targetAlpha) dst.a = 255;
        const KitPixel vertex{uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)),
                              uint8_t(byte(rng))};
        const int coverage = byte(rng);
        // Pixels are packed as 0xAARRGGBB. The alpha is widened to unsigned before its shift
        // because 255 << 24 does not fit a signed int; the other three shifts do fit.
        uint32_t d = (uint32_t(dst.a) << 24) | (dst.r << 16) | (dst.g << 8) | dst.b;
        const uint32_t s = (uint32_t(src.a) << 24) | (src.r << 16) | (src.g << 8) | src.b;
        const uint32_t v =
            (uint32_t(vertex.a) << 24) | (vertex.r << 16) | (vertex.g << 8) | vertex.b;
        const uint8_t k = static_cast<uint8_t>(coverage);
        // The span is one pixel long, so the addresses of single variables serve as the arrays of
        // vertex colours and coverage.
        BlendSpan(&d, &s, 1, setup, &v, &k);
        const KitPixel got{uint8_t(d >> 16), uint8_t(d >> 8), uint8_t(d), uint8_t(d >> 24)};
        // The numbers repeat those put into setup above and must change together with them. The
        // transparency flag is true here while setup keeps its default.
        expected::Setup e{mode, 180, 250, 100, 255, true, targetAlpha};
        ASSERT_EQ(got, expected::Blend(dst, src, e, vertex, coverage)) << "mode " << mode;
      }
    }
  }
}

// The fast spans must agree bit for bit with the scalar reference, on every path the processor
// has. The setups include the ones drawn as plain copies (no blend; an opaque source over at full
// strength with brightness unchanged) beside their near misses (P < 255, brightness, coverage,
// vertex colours, the other modes).
TEST(BlendSpans, FastPathsMatchTheReference) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> runLength(1, 40);
  // Pixels come in runs of transparent, opaque, premultiplied, malformed and random words, so
  // the block-wise shortcuts are exercised as well as the general arithmetic.
  auto makePixels = [&](int n, bool premultiplied) {
    std::vector<uint32_t> p;
    while (static_cast<int>(p.size()) < n) {
      const int k = kind(rng);
      const int run = runLength(rng);
      for (int i = 0; i < run; ++i) {
        uint32_t a, r, g, b;
        if (k <= 2) {
          a = r = g = b = 0;
        } else if (k <= 5) {
          a = 255;
          r = byte(rng);
          g = byte(rng);
          b = byte(rng);
        } else if (k <= 8 || premultiplied) {
          a = byte(rng);
          r = byte(rng) * a / 255;
          g = byte(rng) * a / 255;
          b = byte(rng) * a / 255;
        } else {
          a = byte(rng);
          r = byte(rng);
          g = byte(rng);
          b = byte(rng);
        }
        p.push_back((a << 24) | (r << 16) | (g << 8) | b);
      }
    }
    // The last run can go past n and is cut here. For n = 0 the loop never runs and the result is
    // empty.
    p.resize(n);
    return p;
  };
  // The lengths sit just below, at and just above 4, 8, 16, 32 and 64, so a span can end exactly
  // on a block or leave a remainder. Zero checks that an empty span is accepted.
  const int lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 257};
  int checked = 0;
  for (int level : {kBlendPathPortable, kBlendPathSse2, kBlendPathAvx2}) {
    // SetBlendPath returns the path now in force. If that is another one, a comparison would test
    // the wrong code under this level's name.
    if (SetBlendPath(level) != level) continue;  // the processor lacks it
    for (int mode : {0, 1, 11, 17, 18, 19, 20}) {
      for (uint32_t param : {255u, 128u, 0u, 1u}) {
        for (int bright = 0; bright < 2; ++bright) {
          for (bool trans : {true, false}) {
            for (bool targetAlpha : {true, false}) {
              // The two bits switch the optional arrays on separately: 0 passes neither, 1 the
              // vertex colours, 2 the coverage and 3 both.
              for (int extras = 0; extras < 4;
                   ++extras) {  // bit 0: vertex colours, bit 1: coverage
                BlendSetup setup;
                setup.mode = mode;
                setup.param = param;
                if (bright) {
                  setup.brightR = 200;
                  setup.brightG = 255;
                  setup.brightB = 17;
                }
                setup.trans = trans;
                setup.targetAlpha = targetAlpha;
                for (int n : lengths) {
                  // Starting 3 pixels in moves the pixel pointers by 12 bytes, which is no
                  // multiple of 16, so the same span is also run at another alignment. The
                  // coverage moves by 3 bytes.
                  for (int offset : {0, 3}) {
                    const auto src = makePixels(n + offset, false);
                    auto dst = makePixels(n + offset, true);
                    if (!targetAlpha) {
                      // A target without alpha is expected to hold opaque words already, so the
                      // random alphas are forced to 255 before the draw.
                      for (uint32_t& p : dst) p |= 0xFF000000u;
                    }
                    const auto vertex = makePixels(n + offset, false);
                    std::vector<uint8_t> coverage(n + offset);
                    // About three entries in ten are full coverage by choice, far more than random
                    // bytes alone would give, so full and partial coverage mix within a span.
                    for (auto& c : coverage)
                      c = static_cast<uint8_t>(kind(rng) < 3 ? 255 : byte(rng));
                    const uint32_t* v = (extras & 1) ? vertex.data() + offset : nullptr;
                    const uint8_t* k = (extras & 2) ? coverage.data() + offset : nullptr;

                    // The draw works on a copy. The untouched dst supplies the reference's input
                    // here and the start of the solid span further down.
                    auto fast = dst;
                    BlendSpan(fast.data() + offset, src.data() + offset, n, setup, v, k);
                    for (int i = 0; i < n; ++i) {
                      // Where an array is absent the reference gets its neutral value: opaque
                      // white for the vertex colour and 255 for the coverage.
                      const uint32_t want =
                          BlendPixelReference(dst[offset + i], src[offset + i], setup,
                                              v ? v[i] : 0xFFFFFFFFu, k ? k[i] : 255u);
                      ASSERT_EQ(fast[offset + i], want)
                          << "level " << level << " span mode " << mode << " param " << param
                          << " bright " << bright << " trans " << trans << " alpha " << targetAlpha
                          << " extras " << extras << " n " << n << " i " << i;
                    }
                    // BlendSolidSpan takes no vertex colours, so it runs only for the setups
                    // without them and is not repeated for the others.
                    if (!(extras & 1)) {
                      // The source is empty only when both n and offset are 0. The constant then
                      // stands in, because src[0] would read past an empty vector.
                      const uint32_t color = src.empty() ? 0xFF204080u : src[0];
                      auto solid = dst;
                      BlendSolidSpan(solid.data() + offset, color, n, setup, k);
                      for (int i = 0; i < n; ++i) {
                        const uint32_t want = BlendPixelReference(dst[offset + i], color, setup,
                                                                  0xFFFFFFFFu, k ? k[i] : 255u);
                        ASSERT_EQ(solid[offset + i], want)
                            << "level " << level << " solid mode " << mode << " param " << param
                            << " n " << n;
                      }
                    }
                    // Each path adds 7 modes * 4 parameters * 2 * 2 * 2 flags * 4 extras * 20
                    // lengths * 2 offsets = 35840.
                    ++checked;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  // The chosen path outlives the loop, so the widest one is asked for again before other tests
  // draw.
  SetBlendPath(kBlendPathAvx2);
  // If every level had been skipped, no pixel would have been compared and the test would pass
  // without having tested anything.
  EXPECT_GT(checked, 0);
}

// One texel in one vertex colour over a span (ImGui's plain fills) is laid over as one colour in
// plain alpha and premultiplied over: on every path the pixels of the reference, filled where the
// result is opaque and left where it is nothing. Other modes are refused untouched.
TEST(BlendSpans, UniformSpanMatchesTheReference) {
  const uint32_t texels[] = {0xFFFFFFFFu, 0x00000000u, 0xFF204080u, 0x80402010u,
                             0x01010101u, 0x7F7F7F7Fu, 0x10FF00FFu /* malformed */};
  // These colours are not scaled by their alpha: 0x80FF8000 has a red of 255 at alpha 128. The
  // alphas include 0 and 1 and, with 254, a near miss of opaque.
  const uint32_t vertexColours[] = {0xFFFFFFFFu, 0x00FFFFFFu, 0xFF10C080u,
                                    0x80FF8000u, 0x01FFFFFFu, 0xFE000000u};
  std::vector<uint32_t> backdrop;
  for (uint32_t i = 0; i < 37; ++i) {
    // Every fourth pixel is opaque and the rest have alpha i * 7, with the colours scaled to
    // match. For i = 5 the alpha is 35, red 65 * 35 / 255 = 8, green 145 * 35 / 255 = 19 and blue
    // 205 * 35 / 255 = 28, giving 0x2308131C.
    const uint32_t a = (i % 4 == 0) ? 255 : (i * 7) % 256;
    backdrop.push_back((a << 24) | ((i * 13 % 256) * a / 255 << 16) |
                       ((i * 29 % 256) * a / 255 << 8) | (i * 41 % 256) * a / 255);
  }
  int checked = 0;
  for (int level : {kBlendPathScalar, kBlendPathPortable, kBlendPathSse2, kBlendPathAvx2}) {
    if (SetBlendPath(level) != level) continue;
    for (int mode : {1, 17, 0, 11, 18}) {
      for (uint32_t param : {255u, 100u, 0u}) {
        for (bool bright : {false, true}) {
          for (bool trans : {true, false}) {
            for (bool targetAlpha : {true, false}) {
              BlendSetup setup;
              setup.mode = mode;
              setup.param = param;
              if (bright) {
                setup.brightR = 40;
                setup.brightB = 200;
              }
              setup.trans = trans;
              setup.targetAlpha = targetAlpha;
              for (uint32_t texel : texels) {
                for (uint32_t vertex : vertexColours) {
                  auto dst = backdrop;
                  if (!targetAlpha) {
                    for (uint32_t& p : dst) p |= 0xFF000000u;
                  }
                  auto got = dst;
                  // Only the inner 35 of the 37 pixels are drawn. The first and the last are
                  // guards that show a write outside the span.
                  const bool drawn = BlendUniformSpan(got.data() + 1, texel, vertex,
                                                      static_cast<int>(got.size()) - 2, setup);
                  ASSERT_EQ(drawn, mode == 1 || mode == 17) << "mode " << mode;
                  if (!drawn) {
                    // A refusal must come before the first write: the caller still has to draw the
                    // span another way, over an unchanged target.
                    ASSERT_EQ(got, dst);
                    continue;
                  }
                  ASSERT_EQ(got.front(), dst.front());
                  ASSERT_EQ(got.back(), dst.back());
                  for (size_t i = 1; i + 1 < got.size(); ++i) {
                    // The whole span shares one texel and one vertex colour, so only the backdrop
                    // pixel changes from one comparison to the next.
                    ASSERT_EQ(got[i], BlendPixelReference(dst[i], texel, setup, vertex))
                        << "level " << level << " mode " << mode << " param " << param << " bright "
                        << bright << " trans " << trans << " alpha " << targetAlpha << std::hex
                        << " texel " << texel << " vertex " << vertex << " dst " << dst[i];
                  }
                  // Refused modes leave the loop body before this point, so only drawn spans
                  // count: 2 modes * 3 parameters * 2 * 2 * 2 flags * 7 texels * 6 vertex colours
                  // = 2016 for each path.
                  ++checked;
                }
              }
            }
          }
        }
      }
    }
  }
  SetBlendPath(kBlendPathAvx2);
  EXPECT_GT(checked, 0);
}

// Text's coverage rows stand for the colour's texel at each coverage: every vector path gives
// the reference's pixels, at widths about a block, where blocks of no and of full coverage are
// taken short, and leaves the pixels beside the rows alone. Other blends are refused untouched.
TEST(BlendCoverageRows, MatchTheReferenceOnTheColoursTexels) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<uint32_t> byte(0, 255), kind(0, 9), run(1, 12);
  const uint32_t rgb = 0xC87F13;
  // Gives the premultiplied pixel that a coverage of k stands for, with k itself as the alpha. The
  // red of rgb is 200, so k = 128 gives 200 * 128 / 255 = 100; k = 0 gives a pixel of nothing.
  auto texel = [&](uint32_t k) {
    return PackArgb(k, Div255(((rgb >> 16) & 255) * k), Div255(((rgb >> 8) & 255) * k),
                    Div255((rgb & 255) * k));
  };
  int checked = 0;
  // The scalar path is left out because it refuses coverage rows, which the end of this test
  // checks.
  for (int level : {kBlendPathPortable, kBlendPathSse2, kBlendPathAvx2}) {
    if (SetBlendPath(level) != level) continue;
    for (uint32_t param : {255u, 128u, 1u, 0u}) {
      for (bool bright : {false, true}) {
        for (bool targetAlpha : {true, false}) {
          BlendSetup setup;
          setup.mode = kBlendPremulAlpha;
          setup.param = param;
          // The comma makes both assignments one statement, so both depend on the condition. Green
          // keeps its default.
          if (bright) setup.brightR = 200, setup.brightB = 17;
          setup.targetAlpha = targetAlpha;
          for (int w : {1, 3, 7, 8, 9, 15, 16, 17, 31, 33}) {
            // Each target row has 2 pixels before the drawn columns and 3 after them. For w = 8
            // the stride is 13 and columns 2 to 9 are drawn.
            const int h = 3, stride = w + 5, at = 2;
            // Coverage in runs of none, full and any.
            std::vector<uint8_t> coverage;
            // The last run may go past w * h. The surplus bytes do no harm, since the rows use
            // only the first w * h.
            while (coverage.size() < static_cast<size_t>(w * h)) {
              const uint32_t k = kind(rng), n = run(rng);
              // Kinds 0 to 3 give no coverage, 4 to 6 full coverage and 7 to 9 a random value that
              // holds for the whole run. Runs of up to 12 can span a block of 8.
              const uint32_t v = k < 4 ? 0 : k < 7 ? 255 : byte(rng);
              for (uint32_t i = 0; i < n; ++i) coverage.push_back(static_cast<uint8_t>(v));
            }
            std::vector<uint32_t> dst(static_cast<size_t>(stride) * h);
            for (uint32_t& p : dst) {
              const uint32_t a = targetAlpha ? byte(rng) : 255;
              p = PackArgb(a, byte(rng) * a / 255, byte(rng) * a / 255, byte(rng) * a / 255);
            }
            auto fast = dst;
            // The coverage is packed, w bytes to a row with no gap, while the target's rows lie
            // stride pixels apart. The draw starts at column 2 of the first row.
            ASSERT_TRUE(BlendCoverageRows(fast.data() + at, stride, coverage.data(), w, w, h,
                                          rgb, setup));
            for (int y = 0; y < h; ++y) {
              for (int x = 0; x < stride; ++x) {
                const size_t i = static_cast<size_t>(y) * stride + x;
                const bool inside = x >= at && x < at + w;
                // The two buffers are indexed differently. With w = 8, the pixel at x = 2 of row 1
                // is target index 13 + 2 = 15 and coverage index 8 + 2 - 2 = 8. Columns beside the
                // row must keep their old value.
                const uint32_t want =
                    inside ? BlendPixelReference(dst[i], texel(coverage[y * w + x - at]), setup)
                           : dst[i];
                ASSERT_EQ(fast[i], want) << "level " << level << " param " << param << " bright "
                                         << bright << " alpha " << targetAlpha << " w " << w
                                         << " at " << x << "," << y;
              }
            }
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 0);

  std::vector<uint32_t> pixels(8, 0xFF102030u);
  const std::vector<uint8_t> coverage(8, 200);
  // Each of the setups below departs in one point from what the rows accept: the mode, the
  // transparency flag or the mask. The plain one is acceptable as a setup and is refused only for
  // the scalar path it is paired with.
  BlendSetup straight;
  straight.mode = kBlendAlpha;
  BlendSetup opaque;
  opaque.mode = kBlendPremulAlpha;
  opaque.trans = false;
  BlendSetup masked;
  masked.mode = kBlendPremulAlpha;
  masked.masked = true;
  BlendSetup plain;
  plain.mode = kBlendPremulAlpha;
  for (const auto& [setup, path] :
       {std::pair{straight, kBlendPathAvx2}, std::pair{opaque, kBlendPathAvx2},
        std::pair{masked, kBlendPathAvx2}, std::pair{plain, kBlendPathScalar}}) {
    SetBlendPath(path);
    EXPECT_FALSE(BlendCoverageRows(pixels.data(), 8, coverage.data(), 8, 8, 1, rgb, setup));
    EXPECT_EQ(pixels, std::vector<uint32_t>(8, 0xFF102030u));
  }
  // The last pair left the scalar path selected, which would stay in force for the tests that
  // follow.
  SetBlendPath(kBlendPathAvx2);
}

// Under the address sanitizer a span, a solid span or rows of coverage that run one pixel past
// their memory stop the program with the sanitizer's report on the widest path too, which
// checks the memory of a call whole as it is entered rather than at every access.
TEST(BlendSpansDeathTest, MemoryPastABufferIsReportedOnTheWidestPath) {
#ifndef __SANITIZE_ADDRESS__
  // Without the sanitizer the draws below would be plain undefined behaviour, with no report to
  // match, so they are not even compiled.
  GTEST_SKIP() << "only the address sanitizer reports it";
#else
  if (SetBlendPath(kBlendPathAvx2) != kBlendPathAvx2) GTEST_SKIP() << "the processor lacks AVX2";
  BlendSetup setup;
  setup.mode = kBlendPremulAlpha;
  // Each case allocates its buffers inside the lambda, so both the allocation and the overrun
  // happen in the process that is meant to die.
  const struct {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"a source short of its span",
       [&setup] {
         // 40 pixels need 160 bytes and the source has 156, so only the last pixel lies outside.
         std::vector<uint32_t> dst(40, 0x80402010u), src(39, 0x80102030u);
         BlendSpan(dst.data(), src.data(), 40, setup);
       }},
      {"a target short of its span",
       [&setup] {
         std::vector<uint32_t> dst(39, 0x80402010u), src(40, 0x80102030u);
         BlendSpan(dst.data(), src.data(), 40, setup);
       }},
      {"a target short of its solid span",
       [&setup] {
         std::vector<uint32_t> dst(39, 0x80402010u);
         BlendSolidSpan(dst.data(), 0x80102030u, 40, setup);
       }},
      {"a target short of its last row of coverage",
       [&setup] {
         // Three rows of 20 at a stride of 20 need 60 pixels. One is missing, so the first two
         // rows fit and just the end of the third runs over.
         std::vector<uint32_t> dst(3 * 20 - 1, 0x80402010u);
         const std::vector<uint8_t> coverage(3 * 20, 128);
         BlendCoverageRows(dst.data(), 20, coverage.data(), 20, 20, 3, 0x102030, setup);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT_DEATH runs the draw in a child process and looks for the text in its error output, so
    // the test itself survives and goes on to the next case.
    EXPECT_DEATH(c.draw(), "heap-buffer-overflow");
  }
#endif
}

}  // namespace
