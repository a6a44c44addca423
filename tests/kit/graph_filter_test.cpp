/*
 * Checks the graph filters by rendering small pictures and comparing the pixels read back with
 * reference results worked out here, by hand or in plain arithmetic. Most tests build a fixed
 * noise picture, run a filter in place or as a blit, and compare with a reference function:
 * exactly where the rounding is defined, within one unit where it is not. The blend path is global
 * state: tests that compare the scalar and vector paths remember the path in force, switch it, and
 * put it back at the end. Error messages go through a log sink into a shared list, which the tests
 * inspect to tell logged refusals from silent ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/filter.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"

namespace {

// Filled by the log sink while a test runs. SetUp empties it, and the refusal test empties it
// again before each call so that its count belongs to that call alone.
std::vector<std::string> g_errors;
// Keeps messages of error level and drops the others, so warnings or notes cannot upset the
// counts. The text is copied into a string, so it does not depend on how long the message pointer
// stays valid.
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

// Adds error capture to the kit's fixture, along with the noise source and the block mean that the
// downscale tests use as their reference.
class GraphFilterTest : public KitFixture {
 protected:
  void SetUp() override {
    // The base comes first, and the list is emptied before the sink is installed, so a test starts
    // with no errors left from the one before.
    KitFixture::SetUp();
    g_errors.clear();
    SetKitLogSink(CaptureLog);
  }
  void TearDown() override {
    // The sink is removed before the base tears down, so errors logged during teardown no longer
    // reach the list.
    SetKitLogSink(nullptr);
    KitFixture::TearDown();
  }

  // Premultiplied pixels with every channel at most alpha, varied enough that a wrong block,
  // a missed row or a truncating division shows.
  static std::vector<KitPixel> Noise(int w, int h) {
    // A linear congruential generator with a fixed seed, wrapping at 32 bits: equal sizes give
    // equal pictures on each call, so a test can keep its own copy as the reference.
    std::vector<KitPixel> pixels;
    uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Alpha takes the top byte, and the colours are remainders by alpha + 1, which keeps them at
      // most alpha. The first pixel, for example, gets alpha 211, and its red is a remainder by
      // 212, here 63.
      const uint8_t a = static_cast<uint8_t>(seed >> 24);
      auto channel = [&](int shift) {
        return static_cast<uint8_t>(a ? (seed >> shift) % (a + 1) : 0);
      };
      pixels.push_back({channel(3), channel(9), channel(15), a});
    }
    return pixels;
  }

  // The rounded mean of the d x d block whose top-left is (x * d, y * d).
  static KitPixel BlockMean(const std::vector<KitPixel>& pixels, int w, int x, int y, int d) {
    // The block must lie wholly inside the picture: there is no clamping, and a block past the
    // right edge would read into the next row.
    int sum[4] = {0, 0, 0, 0};
    for (int by = 0; by < d; ++by) {
      for (int bx = 0; bx < d; ++bx) {
        const KitPixel& p = pixels[(y * d + by) * w + x * d + bx];
        sum[0] += p.r;
        sum[1] += p.g;
        sum[2] += p.b;
        sum[3] += p.a;
      }
    }
    const int n = d * d;
    // Adding half the count before the integer division rounds halves up: a sum of 10 over 4
    // pixels gives (10 + 2) / 4 = 3 for a mean of 2.5.
    auto mean = [&](int s) { return static_cast<uint8_t>((s + n / 2) / n); };
    return {mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])};
  }
};

TEST_F(GraphFilterTest, DownScaleTakesTheRoundedMeanOfEachBlock) {
  // Both sides are multiples of 8, so blocks of 2, 4 and 8 tile the source with nothing left over.
  const int w = 24, h = 16;
  const std::vector<KitPixel> pixels = Noise(w, h);
  for (int d : {2, 4, 8}) {
    SCOPED_TRACE(d);
    const int src = MakeGraphOf(w, h, pixels);
    const int dst = MakeScreen(w / d, h / d, true);
    ASSERT_EQ(GraphFilterBlt(src, dst, kGraphFilterDownScale, d), 0);
    for (int y = 0; y < h / d; ++y) {
      for (int x = 0; x < w / d; ++x) {
        ASSERT_EQ(KitTestReadPixel(dst, x, y), BlockMean(pixels, w, x, y, d)) << x << "," << y;
      }
    }
  }
}

TEST_F(GraphFilterTest, DownScaleWritesOnlyTheAreaBothGraphsCover) {
  const std::vector<KitPixel> pixels = Noise(16, 8);
  const KitPixel marker{1, 2, 3, 4};
  // Wider than src / 2 on the right, shorter below.
  const int src = MakeGraphOf(16, 8, pixels);
  // Halved, the source is 8x4 and the target is 10x3, so 8x3 pixels are written. Columns 8 and 9
  // must keep the marker, and the fourth row of blocks has nowhere to go.
  const int dst = MakeGraph(10, 3);
  Fill(dst, marker);
  ASSERT_EQ(GraphFilterBlt(src, dst, kGraphFilterDownScale, 2), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      const KitPixel expected = x < 8 ? BlockMean(pixels, 16, x, y, 2) : marker;
      ASSERT_EQ(KitTestReadPixel(dst, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GraphFilterTest, InPlaceDownScaleShrinksIntoTheTopLeftCorner) {
  const std::vector<KitPixel> pixels = Noise(16, 16);
  // The 4x4 result lands on pixels that are themselves source for the first block, so the
  // expectation comes from the copy taken before the call. Outside that corner the old picture
  // must remain.
  const int graph = MakeGraphOf(16, 16, pixels);
  ASSERT_EQ(GraphFilter(graph, kGraphFilterDownScale, 4), 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const KitPixel expected =
          x < 4 && y < 4 ? BlockMean(pixels, 16, x, y, 4) : pixels[y * 16 + x];
      ASSERT_EQ(KitTestReadPixel(graph, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GraphFilterTest, ScreenWithoutAlphaStaysOpaque) {
  // One pixel of 10 among four gives 10 / 4 = 2.5, rounded up to 3. The alpha would come out as 3
  // too, but this screen reports 255, and the colour is not divided by the lost alpha.
  const int src = MakeGraphOf(2, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {10, 10, 10, 10}, {0, 0, 0, 0}});
  const int dst = MakeScreen(1, 1, false);
  ASSERT_EQ(GraphFilterBlt(src, dst, kGraphFilterDownScale, 2), 0);
  EXPECT_EQ(KitTestReadPixel(dst, 0, 0), (KitPixel{3, 3, 3, 255}));
}

TEST_F(GraphFilterTest, PremultiplyScalesColoursByTheirAlpha) {
  // Straight colours as a soft image hands them over; expected c * a / 255, rounded.
  const std::vector<KitPixel> straight = {
      {255, 128, 0, 255}, {255, 128, 1, 128}, {200, 100, 50, 0}, {7, 254, 129, 1}};
  const int graph = MakeGraphOf(2, 2, straight);
  ASSERT_EQ(GraphFilter(graph, kGraphFilterPremulAlpha), 0);
  for (int i = 0; i < 4; ++i) {
    const KitPixel& p = straight[i];
    // Doubling numerator and denominator rounds c * a / 255 to the nearest integer without
    // fractions. Blue 1 at alpha 128 gives (256 + 255) / 510 = 1, where truncation would give 0; 7
    // at alpha 1 gives 0.
    auto premul = [&](int c) { return static_cast<uint8_t>((c * p.a * 2 + 255) / 510); };
    EXPECT_EQ(KitTestReadPixel(graph, i % 2, i / 2),
              (KitPixel{premul(p.r), premul(p.g), premul(p.b), p.a}))
        << "pixel " << i;
  }
}

// The colour filters' expectations are worked out by hand from the formulas: straight colours in,
// rounded straight colours out, premultiplied by the kept alpha.
TEST_F(GraphFilterTest, ColourFiltersFollowTheirFormulas) {
  // One row per filter call on a single pixel. The tolerance applies to the colours only; alpha
  // must match exactly.
  struct Case {
    const char* name;
    KitPixel in;  // premultiplied
    std::function<int(int graph)> filter;
    KitPixel expected;  // premultiplied
    int tolerance;
  };
  // These helpers return a filter call with its parameters bound. They capture by value because
  // the returned lambda outlives the helper's own parameters.
  auto mono = [](int cb, int cr) {
    return [=](int g) { return GraphFilter(g, kGraphFilterMono, cb, cr); };
  };
  // Type 1 sets the hue and type 0 adds to the hue the pixel has; saturation and brightness are
  // added in both.
  auto hsb = [](int type, int hue, int sat, int bright) {
    return [=](int g) { return GraphFilter(g, kGraphFilterHsb, type, hue, sat, bright); };
  };
  // Below the threshold the result is 0x102030 at alpha 255, otherwise white at alpha 128, which
  // reads back premultiplied as 128 in all four channels.
  auto twoColour = [](int threshold) {
    return [=](int g) {
      return GraphFilter(g, kGraphFilterTwoColor, threshold, 0x102030u, 255, 0xFFFFFFu, 128);
    };
  };
  const KitPixel red{255, 0, 0, 255};
  // Hues wrap at 360: blue at 240 plus 120 is red, and 400 counts as 40, giving green 255 * 40 /
  // 60 = 170. In "mono clamps", Y is 255, red and blue overshoot and stop at 255, and green is 255
  // - 43.9 - 91.0, about 120.
  const std::vector<Case> cases = {
      // Y = 0.299 * 255 = 76.2.
      {"mono grey", red, mono(0, 0), {76, 76, 76, 255}, 1},
      // R = Y + 70.1, G = Y - 35.7, B = Y.
      {"mono Cr 100", red, mono(0, 100), {146, 41, 76, 255}, 1},
      // G = Y + 17.2, B = Y - 88.6 (Cb -100); Y = 0.587 * 255 = 149.7 for green.
      {"mono Cb -100 on green", {0, 255, 0, 255}, mono(-100, 0), {150, 167, 61, 255}, 1},
      // Straight (199, 100, 50) at alpha 128: Y = 123.9, premultiplied 62.
      {"mono keeps alpha", {100, 50, 25, 128}, mono(0, 0), {62, 62, 62, 128}, 1},
      {"mono clamps", {255, 255, 255, 255}, mono(255, 255), {255, 120, 255, 255}, 1},
      {"hue set", red, hsb(1, 120, 0, 0), {0, 255, 0, 255}, 1},
      {"hue added", red, hsb(0, 240, 0, 0), {0, 0, 255, 255}, 1},
      {"hue added wraps", {0, 0, 255, 255}, hsb(0, 120, 0, 0), {255, 0, 0, 255}, 1},
      {"hue below 0 wraps", red, hsb(0, -90, 0, 0), {128, 0, 255, 255}, 1},
      {"hue past 360 wraps", red, hsb(1, 400, 0, 0), {255, 170, 0, 255}, 1},
      {"hue 90", red, hsb(1, 90, 0, 0), {128, 255, 0, 255}, 1},
      {"hue 180", red, hsb(1, 180, 0, 0), {0, 255, 255, 255}, 1},
      {"hue 210", red, hsb(1, 210, 0, 0), {0, 128, 255, 255}, 1},
      {"hue 330", red, hsb(1, 330, 0, 0), {255, 0, 128, 255}, 1},
      // Orange's hue 30.1 turned by 180.
      {"hue added to orange", {255, 128, 0, 255}, hsb(0, 180, 0, 0), {0, 127, 255, 255}, 1},
      {"hsb unchanged", {255, 128, 0, 255}, hsb(0, 0, 0, 0), {255, 128, 0, 255}, 1},
      {"saturation colours grey", {128, 128, 128, 255}, hsb(1, 0, 255, 0), {128, 0, 0, 255}, 1},
      {"saturation -255 whitens red", red, hsb(0, 0, -255, 0), {255, 255, 255, 255}, 1},
      {"brightness", {64, 64, 64, 255}, hsb(0, 0, 0, 64), {128, 128, 128, 255}, 1},
      {"brightness -255 is black", red, hsb(0, 0, 0, -255), {0, 0, 0, 255}, 0},
      {"brightness clamps at white",
       {255, 255, 255, 255},
       hsb(0, 0, 0, 255),
       {255, 255, 255, 255},
       0},
      // Straight green (0, 128, 0) at alpha 128 turned red, premultiplied again.
      {"hsb keeps alpha", {0, 64, 0, 128}, hsb(1, 0, 0, 0), {64, 0, 0, 128}, 1},
      // Luminance 128 is not below 128; 127 is; transparent reads as black.
      {"two-colour above", {128, 128, 128, 255}, twoColour(128), {128, 128, 128, 128}, 0},
      {"two-colour below", {127, 127, 127, 255}, twoColour(128), {16, 32, 48, 255}, 0},
      {"two-colour transparent", {0, 0, 0, 0}, twoColour(1), {16, 32, 48, 255}, 0},
      {"two-colour threshold 0", {0, 0, 0, 255}, twoColour(0), {128, 128, 128, 128}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int graph = MakeGraphOf(1, 1, {c.in});
    ASSERT_EQ(c.filter(graph), 0);
    const KitPixel out = KitTestReadPixel(graph, 0, 0);
    EXPECT_NEAR(out.r, c.expected.r, c.tolerance);
    EXPECT_NEAR(out.g, c.expected.g, c.tolerance);
    EXPECT_NEAR(out.b, c.expected.b, c.tolerance);
    EXPECT_EQ(out.a, c.expected.a);
  }
  // The hues -90 and 400 and the extreme offsets of 255 are valid parameters, so none of these
  // calls may have logged an error.
  EXPECT_TRUE(g_errors.empty());
}

// Opaque screens take a vector path for the absolute hue; it gives the scalar path's bits.
TEST_F(GraphFilterTest, AbsoluteHueOnAnOpaqueScreenGivesTheScalarPathsBits) {
  // A width of 23 is no multiple of 4, 8 or 16, so a vector loop has pixels left over at the end
  // of a row.
  std::vector<KitPixel> pixels = Noise(23, 5);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Red steps by 37 and wraps at 256; blue takes the noise's alpha, which spans the whole byte
    // range; alpha becomes 255 to suit an opaque screen.
    pixels[i] = {static_cast<uint8_t>(i * 37), pixels[i].g, pixels[i].a, 255};
  }
  // Black and grey have equal channels and therefore no hue of their own, the case where a hue
  // computation would divide by zero.
  pixels[0] = {0, 0, 0, 255};
  pixels[1] = {200, 200, 200, 255};
  const int widest = BlendPath();
  for (int hue : {0, 77, 200, 359}) {
    for (auto [sat, bright] : {std::pair{0, 0}, {100, -50}, {-200, 120}, {255, 255}}) {
      SCOPED_TRACE(testing::Message() << "hue " << hue << " sat " << sat << " bright " << bright);
      std::vector<KitPixel> results[2];
      for (int scalar = 0; scalar < 2; ++scalar) {
        // The first pass uses the path that was in force at the start, the second the scalar one.
        // Where the starting path is already scalar, both passes run the same code.
        SetBlendPath(scalar ? kBlendPathScalar : widest);
        const int screen = MakeScreen(23, 5, false);
        for (int i = 0; i < 23 * 5; ++i) KitTestWritePixel(screen, i % 23, i / 23, pixels[i]);
        ASSERT_EQ(GraphFilter(screen, kGraphFilterHsb, 1, hue, sat, bright), 0);
        results[scalar] = KitTestReadGraph(screen);
        DeleteGraph(screen);
      }
      // Compared bit for bit, with no tolerance: which path runs must not be visible in the
      // picture.
      EXPECT_EQ(results[0], results[1]);
    }
  }
  SetBlendPath(widest);
}

// Every pixel of wide pictures, opaque and translucent, on every path: below the threshold the
// first colour, else the second; luminance 99.5 rounds up to the threshold 100.
TEST_F(GraphFilterTest, TwoColourSplitsEveryPixelAtItsRoundedLuminance) {
  constexpr int kW = 23, kH = 6;
  std::vector<KitPixel> pixels = Noise(kW, kH);
  // Rows 0..2 opaque; row 3 opaque but for one pixel.
  for (int i = 0; i < 4 * kW; ++i) {
    // Four rows are made opaque, then a single pixel of the last of them gets alpha 254, so one
    // row mixes opaque pixels with a nearly opaque one. Rows 4 and 5 keep the translucent noise.
    pixels[i] = {static_cast<uint8_t>(i * 37), pixels[i].g, pixels[i].a, 255};
  }
  pixels[3 * kW + 9].a = 254;
  // In thousandths, this pixel has 598 + 92746 + 6156 = 99500; adding 500 and dividing gives 100,
  // which is not below the threshold. The next one has 99499, which gives 99 and takes the first
  // colour.
  pixels[0] = {2, 158, 54, 255};  // 99.5
  pixels[1] = {4, 163, 23, 255};  // 99.499
  pixels[2] = {100, 100, 100, 255};
  pixels[3] = {99, 99, 99, 255};
  // Divides the alpha out again, rounded and capped at 255: 50 at alpha 128 becomes 25628 / 256 =
  // 100. Alpha 0 gives black, which avoids the division and falls below the threshold.
  auto straight = [](int c, int a) {
    return a == 0 ? 0 : std::min(255, (2 * c * 255 + a) / (2 * a));
  };
  auto below = [&](const KitPixel& p) {
    const int r = straight(p.r, p.a), g = straight(p.g, p.a), b = straight(p.b, p.a);
    return (299 * r + 587 * g + 114 * b + 500) / 1000 < 100;
  };
  const int widest = BlendPath();
  // The cast gives both list elements the type int, which the braced list needs to deduce its
  // element type.
  for (int path : {static_cast<int>(kBlendPathScalar), widest}) {
    SetBlendPath(path);
    for (bool screen : {false, true}) {
      SCOPED_TRACE(testing::Message() << "path " << path << (screen ? " screen" : " graph"));
      const int graph = screen ? MakeScreen(kW, kH, false) : MakeGraphOf(kW, kH, pixels);
      for (int i = 0; screen && i < kW * kH; ++i) {
        KitTestWritePixel(graph, i % kW, i / kW, pixels[i]);
      }
      ASSERT_EQ(GraphFilter(graph, kGraphFilterTwoColor, 100, 0x102030u, 255, 0xFFFFFFu, 128), 0);
      for (int i = 0; i < kW * kH; ++i) {
        SCOPED_TRACE(testing::Message() << "pixel " << i % kW << "," << i / kW);
        // A screen takes the colours as they are written, opaque.
        const KitPixel in = pixels[i];
        // The same pixel can fall on different sides: grey 40 at alpha 100 is straight 102 in a
        // graph, above the threshold, but on a screen it counts as opaque 40, below it. The second
        // colour keeps its premultiplied 128 on a screen; only its alpha turns 255.
        const KitPixel expected = below(screen ? KitPixel{in.r, in.g, in.b, 255} : in)
                                      ? KitPixel{16, 32, 48, 255}
                                      : KitPixel{128, 128, 128, uint8_t(screen ? 255 : 128)};
        ASSERT_EQ(KitTestReadPixel(graph, i % kW, i / kW), expected);
      }
      DeleteGraph(graph);
    }
  }
  SetBlendPath(widest);
}

// Mono's formula applied to every pixel of a noise picture, within one unit.
KitPixel ExpectedMono(KitPixel p, int cb, int cr) {
  // The reference goes back to straight colours first, because the luminance is defined on those
  // and not on the premultiplied values.
  auto straight = [&](int c) {
    return p.a == 0 ? 0 : std::min(255, (2 * c * 255 + p.a) / (2 * p.a));
  };
  const double y = 0.299 * straight(p.r) + 0.587 * straight(p.g) + 0.114 * straight(p.b);
  auto out = [&](double c) {
    // Clamping comes before rounding and premultiplying, so an overshoot is cut to 255 in straight
    // colour and the result can never exceed its alpha.
    const int v = static_cast<int>(std::lround(std::clamp(c, 0.0, 255.0)));
    return static_cast<uint8_t>((2 * v * p.a + 255) / 510);
  };
  // Cb and Cr count half: Cr 100 adds 1.402 * 50 = 70.1 to red. With alpha 0 the colours come out
  // as 0 whatever the shifts.
  return {out(y + 1.402 * cr / 2), out(y - 0.344136 * cb / 2 - 0.714136 * cr / 2),
          out(y + 1.772 * cb / 2), p.a};
}

// Uses EXPECT so that one call reports each channel that is off. A failure points at these lines,
// so callers name the pixel with SCOPED_TRACE.
void ExpectWithinOne(const KitPixel& actual, const KitPixel& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1);
  EXPECT_NEAR(actual.g, expected.g, 1);
  EXPECT_NEAR(actual.b, expected.b, 1);
  EXPECT_NEAR(actual.a, expected.a, 1);
}

TEST_F(GraphFilterTest, BlitFiltersTheAreaBothCoverEvenBetweenOverlappingViews) {
  const std::vector<KitPixel> pixels = Noise(9, 6);
  // Into a smaller screen without alpha: the colours as filtered, alpha 255, the rest untouched.
  {
    const int src = MakeGraphOf(9, 6, pixels);
    // The target is wider and shorter than the source, so 9x4 pixels are common to both; columns 9
    // to 11 must keep the fill.
    const int dst = MakeScreen(12, 4, false);
    Fill(dst, {1, 2, 3, 255});
    ASSERT_EQ(GraphFilterBlt(src, dst, kGraphFilterMono, 40, -70), 0);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 12; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        if (x >= 9) {
          ASSERT_EQ(KitTestReadPixel(dst, x, y), (KitPixel{1, 2, 3, 255}));
          continue;
        }
        KitPixel expected = ExpectedMono(pixels[y * 9 + x], 40, -70);
        ASSERT_EQ(KitTestReadPixel(dst, x, y).a, 255);
        // Only the alpha is replaced. The colours are still expected premultiplied by the source's
        // alpha, as the filter produced them.
        expected.a = 255;
        ExpectWithinOne(KitTestReadPixel(dst, x, y), expected);
      }
    }
  }
  // From one view into another of the same pixels one dot to the right: the source is read as it
  // was before the blit, not as the blit rewrites it.
  {
    const int store = MakeGraphOf(9, 6, pixels);
    // The views share columns 1 to 7 of the store. Read while being rewritten from left to right,
    // column 0 would spread across the whole row; the expectation therefore uses the untouched
    // copy.
    const int left = DerivationGraph(0, 0, 8, 6, store);
    const int right = DerivationGraph(1, 0, 8, 6, store);
    ASSERT_EQ(GraphFilterBlt(left, right, kGraphFilterMono, 0, 0), 0);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ExpectWithinOne(KitTestReadPixel(right, x, y), ExpectedMono(pixels[y * 9 + x], 0, 0));
      }
    }
  }
}

// The separable Gaussian computed in doubles: taps -width/2 .. width/2, edges clamped to the
// source, rounded once.
std::vector<KitPixel> ExpectedGauss(const std::vector<KitPixel>& pixels, int w, int h, int width,
                                    int strength) {
  // Width 8 gives a radius of 4 and thus 9 taps, and strength 300 a sigma of 3.0. The strength
  // must not be 0, since sigma is a divisor below.
  const int radius = width / 2;
  const double sigma = strength / 100.0;
  std::vector<double> kernel;
  double sum = 0;
  for (int k = -radius; k <= radius; ++k) {
    kernel.push_back(std::exp(-double(k * k) / (2 * sigma * sigma)));
    sum += kernel.back();
  }
  // The kernel is cut off at the radius, so its weights are scaled to sum to 1; otherwise even a
  // flat area would change its brightness.
  for (double& k : kernel) k /= sum;
  auto channel = [](const KitPixel& p, int c) {
    return double(c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a);
  };
  // The horizontal pass is kept in doubles, so the only rounding happens after the vertical pass.
  // Indices are clamped: at x = 0 the taps to the left all read column 0.
  std::vector<double> rows(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        double v = 0;
        for (int k = -radius; k <= radius; ++k)
          v += kernel[k + radius] * channel(pixels[y * w + std::clamp(x + k, 0, w - 1)], c);
        rows[(y * w + x) * 4 + c] = v;
      }
    }
  }
  std::vector<KitPixel> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t v[4];
      for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = -radius; k <= radius; ++k)
          s += kernel[k + radius] * rows[(std::clamp(y + k, 0, h - 1) * w + x) * 4 + c];
        v[c] = static_cast<uint8_t>(std::lround(s));
      }
      out[y * w + x] = {v[0], v[1], v[2], v[3]};
    }
  }
  return out;
}

TEST_F(GraphFilterTest, GaussIsTheSeparableGaussianWithClampedEdges) {
  struct Case {
    int w, h, width, strength;
  };
  // Widths that are no multiple of the vector width, pictures shorter and narrower than the
  // kernel, sigmas from a fraction of a dot to far wider than the kernel.
  const std::vector<Case> cases = {
      {24, 20, 8, 300},  {23, 7, 8, 50},   {37, 19, 16, 700},
      {5, 40, 32, 1200}, {70, 3, 32, 400}, {1, 1, 8, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.w << "x" << c.h << " width " << c.width << " strength " << c.strength);
    const std::vector<KitPixel> pixels = Noise(c.w, c.h);
    const std::vector<KitPixel> expected = ExpectedGauss(pixels, c.w, c.h, c.width, c.strength);
    const int inPlace = MakeGraphOf(c.w, c.h, pixels);
    ASSERT_EQ(GraphFilter(inPlace, kGraphFilterGauss, c.width, c.strength), 0);
    const int src = MakeGraphOf(c.w, c.h, pixels);
    const int dst = MakeGraph(c.w, c.h);
    ASSERT_EQ(GraphFilterBlt(src, dst, kGraphFilterGauss, c.width, c.strength), 0);
    // The blit must leave its source as it was.
    ASSERT_EQ(KitTestReadGraph(src), pixels);
    // Every vector path gives the scalar path's bits.
    const int widest = BlendPath();
    for (int path : {kBlendPathScalar, kBlendPathSse2, kBlendPathAvx2}) {
      // Setting a path returns the path that took effect; when that is not the one asked for, the
      // comparison is skipped.
      if (SetBlendPath(path) != path) continue;
      SCOPED_TRACE(testing::Message() << "path " << path);
      const int other = MakeGraphOf(c.w, c.h, pixels);
      ASSERT_EQ(GraphFilter(other, kGraphFilterGauss, c.width, c.strength), 0);
      EXPECT_EQ(KitTestReadGraph(other), KitTestReadGraph(inPlace));
    }
    SetBlendPath(widest);
    for (int i = 0; i < c.w * c.h; ++i) {
      SCOPED_TRACE(testing::Message() << "pixel " << i % c.w << "," << i / c.w);
      const KitPixel p = KitTestReadPixel(inPlace, i % c.w, i / c.w);
      ExpectWithinOne(p, expected[i]);
      // Blitted and in-place results must agree exactly, while the reference in doubles is allowed
      // one unit of difference.
      ASSERT_EQ(KitTestReadPixel(dst, i % c.w, i / c.w), p);
      // Premultiplied pixels stay valid.
      ASSERT_LE(std::max({p.r, p.g, p.b}), p.a);
    }
  }
}

// A figure on a clear picture blurs the same wherever it lies, whatever block of the rows it
// starts in, on every path, in place or blitted; around it the picture is clear.
TEST_F(GraphFilterTest, GaussOfAFigureOnAClearPictureIsTheSameWhereverItLies) {
  constexpr int kW = 64, kH = 48, kFigureW = 11, kFigureH = 9, kRadius = 8;
  const std::vector<KitPixel> figure = Noise(kFigureW, kFigureH);
  // The blur spreads the figure by 8 dots on each side, to 27x25. The positions below keep that
  // whole area inside the picture, so none of the blur is cut off at an edge.
  constexpr int kReachW = kFigureW + 2 * kRadius, kReachH = kFigureH + 2 * kRadius;
  std::vector<KitPixel> first;
  const int widest = BlendPath();
  for (int path : {static_cast<int>(kBlendPathScalar), widest}) {
    SetBlendPath(path);
    // The four columns leave the remainders 0, 5, 6 and 3 when divided by 8, so the figure starts
    // at different places within a vector block.
    for (auto [fx, fy] : {std::pair{16, 12}, {21, 13}, {30, 25}, {43, 8}}) {
      SCOPED_TRACE(testing::Message() << "path " << path << " figure at " << fx << "," << fy);
      std::vector<KitPixel> pixels(kW * kH, KitPixel{0, 0, 0, 0});
      for (int i = 0; i < kFigureW * kFigureH; ++i) {
        pixels[(fy + i / kFigureW) * kW + fx + i % kFigureW] = figure[i];
      }
      const std::vector<KitPixel> expected = ExpectedGauss(pixels, kW, kH, 16, 1200);
      const int graph = MakeGraphOf(kW, kH, pixels);
      ASSERT_EQ(GraphFilter(graph, kGraphFilterGauss, 16, 1200), 0);
      // Blitted over another picture, the clear dots are written too.
      const int src = MakeGraphOf(kW, kH, pixels);
      // A non-clear background shows up any dot that the blit skips because its source is clear.
      const int blitted = MakeGraphOf(kW, kH, std::vector<KitPixel>(kW * kH, {9, 8, 7, 9}));
      ASSERT_EQ(GraphFilterBlt(src, blitted, kGraphFilterGauss, 16, 1200), 0);
      ASSERT_EQ(KitTestReadGraph(blitted), KitTestReadGraph(graph));
      std::vector<KitPixel> reach;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const KitPixel p = KitTestReadPixel(graph, x, y);
          ExpectWithinOne(p, expected[y * kW + x]);
          // Coordinates relative to the top-left corner of the spread figure: with the figure at x
          // = 21, column 13 is 0. This makes the areas comparable between positions.
          const int rx = x - (fx - kRadius), ry = y - (fy - kRadius);
          if (rx >= 0 && rx < kReachW && ry >= 0 && ry < kReachH) {
            reach.push_back(p);
          } else {
            ASSERT_EQ(p, (KitPixel{0, 0, 0, 0})) << x << "," << y;
          }
        }
      }
      // The first run, scalar with the figure at 16,12, sets the pattern; the other runs must
      // repeat it bit for bit, which the tolerance of one against the reference would not prove.
      if (first.empty()) first = reach;
      ASSERT_EQ(reach, first);
      for (int g : {graph, src, blitted}) DeleteGraph(g);
    }
  }
  SetBlendPath(widest);
}

TEST_F(GraphFilterTest, GaussBlitIntoASmallerGraphBlursWithTheSourceBeyondIt) {
  const std::vector<KitPixel> pixels = Noise(30, 20);
  // Computed over the whole 30x20 source and cropped afterwards. The target's last column, 16, has
  // taps up to source column 24, so clamping at the target's edge would give other values there.
  const std::vector<KitPixel> expected = ExpectedGauss(pixels, 30, 20, 16, 400);
  const int src = MakeGraphOf(30, 20, pixels);
  const int dst = MakeScreen(17, 9, false);
  ASSERT_EQ(GraphFilterBlt(src, dst, kGraphFilterGauss, 16, 400), 0);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 17; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      KitPixel e = expected[y * 30 + x];
      e.a = 255;
      ExpectWithinOne(KitTestReadPixel(dst, x, y), e);
    }
  }
}

TEST_F(GraphFilterTest, GaussOfNoStrengthLeavesThePicture) {
  const std::vector<KitPixel> pixels = Noise(8, 8);
  const int graph = MakeGraphOf(8, 8, pixels);
  const int dst = MakeGraph(8, 8);
  // Zero and negative strengths succeed and act as a plain copy. The target is refilled before
  // each blit, so an equal picture proves that the blit wrote it.
  for (int strength : {0, -300}) {
    ASSERT_EQ(GraphFilter(graph, kGraphFilterGauss, 8, strength), 0);
    EXPECT_EQ(KitTestReadGraph(graph), pixels);
    Fill(dst, {9, 9, 9, 9});
    ASSERT_EQ(GraphFilterBlt(graph, dst, kGraphFilterGauss, 32, strength), 0);
    EXPECT_EQ(KitTestReadGraph(dst), pixels);
  }
  // A sigma so small that the centre takes everything.
  ASSERT_EQ(GraphFilter(graph, kGraphFilterGauss, 16, 1), 0);
  // Strength 1 is a sigma of 0.01, which weights the nearest neighbour with exp(-5000), zero even
  // in a double.
  EXPECT_EQ(KitTestReadGraph(graph), pixels);
}

TEST_F(GraphFilterTest, RefusesBadHandlesAndParametersWithALoggedError) {
  const std::vector<KitPixel> pixels = Noise(8, 8);
  const int graph = MakeGraphOf(8, 8, pixels);
  // A bad parameter returns -1 and logs one error; a bad handle returns -1 silently. The flag
  // tells the two apart.
  struct Case {
    const char* name;
    std::function<int()> call;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"divisor 3", [&] { return GraphFilter(graph, kGraphFilterDownScale, 3); }, true},
      {"divisor 0", [&] { return GraphFilter(graph, kGraphFilterDownScale, 0); }, true},
      {"divisor 16", [&] { return GraphFilter(graph, kGraphFilterDownScale, 16); }, true},
      {"Gauss width 0", [&] { return GraphFilter(graph, kGraphFilterGauss, 0, 100); }, true},
      {"Gauss width 12", [&] { return GraphFilter(graph, kGraphFilterGauss, 12, 100); }, true},
      {"Gauss width 64", [&] { return GraphFilter(graph, kGraphFilterGauss, 64, 100); }, true},
      {"mono Cb 256", [&] { return GraphFilter(graph, kGraphFilterMono, 256, 0); }, true},
      {"mono Cr -256", [&] { return GraphFilter(graph, kGraphFilterMono, 0, -256); }, true},
      {"hue type 2", [&] { return GraphFilter(graph, kGraphFilterHsb, 2, 0, 0, 0); }, true},
      {"saturation 300", [&] { return GraphFilter(graph, kGraphFilterHsb, 1, 0, 300, 0); }, true},
      {"brightness -256", [&] { return GraphFilter(graph, kGraphFilterHsb, 0, 0, 0, -256); }, true},
      {"threshold 256",
       [&] { return GraphFilter(graph, kGraphFilterTwoColor, 256, 0u, 255, 0u, 255); }, true},
      {"alpha -1", [&] { return GraphFilter(graph, kGraphFilterTwoColor, 9, 0u, -1, 0u, 255); },
       true},
      {"unknown type", [&] { return GraphFilter(graph, 99); }, true},
      {"no such source", [&] { return GraphFilterBlt(9999, graph, kGraphFilterGauss, 8, 100); },
       false},
      {"no such target", [&] { return GraphFilterBlt(graph, -1, kGraphFilterMono, 0, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_errors.clear();
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(g_errors.size(), c.logged ? 1u : 0u);
  }
  // All the refused in-place calls aimed at this graph, and a single comparison at the end shows
  // that none of them wrote to it.
  EXPECT_EQ(KitTestReadGraph(graph), pixels);
}

}  // namespace
