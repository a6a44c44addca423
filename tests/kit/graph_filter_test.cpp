#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/filter.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"

namespace {

std::vector<std::string> g_errors;
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

class GraphFilterTest : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    g_errors.clear();
    SetKitLogSink(CaptureLog);
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    KitFixture::TearDown();
  }

  // Premultiplied pixels with every channel at most alpha, varied enough that a wrong block,
  // a missed row or a truncating division shows.
  static std::vector<KitPixel> Noise(int w, int h) {
    std::vector<KitPixel> pixels;
    uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {
      seed = seed * 1103515245u + 12345u;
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
    auto mean = [&](int s) { return static_cast<uint8_t>((s + n / 2) / n); };
    return {mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])};
  }
};

TEST_F(GraphFilterTest, DownScaleTakesTheRoundedMeanOfEachBlock) {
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
    auto premul = [&](int c) { return static_cast<uint8_t>((c * p.a * 2 + 255) / 510); };
    EXPECT_EQ(KitTestReadPixel(graph, i % 2, i / 2),
              (KitPixel{premul(p.r), premul(p.g), premul(p.b), p.a}))
        << "pixel " << i;
  }
}

TEST_F(GraphFilterTest, RefusesBadHandlesDivisorsAndFiltersNotYetBuilt) {
  const std::vector<KitPixel> pixels = Noise(8, 8);
  const int graph = MakeGraphOf(8, 8, pixels);
  struct Case {
    const char* name;
    int result;
  };
  const std::vector<Case> cases = {
      {"divisor 3", GraphFilter(graph, kGraphFilterDownScale, 3)},
      {"divisor 0", GraphFilter(graph, kGraphFilterDownScale, 0)},
      {"divisor 16", GraphFilter(graph, kGraphFilterDownScale, 16)},
      {"no such source", GraphFilterBlt(9999, graph, kGraphFilterDownScale, 2)},
      {"no such target", GraphFilterBlt(graph, -1, kGraphFilterDownScale, 2)},
      {"mono", GraphFilter(graph, kGraphFilterMono, 0, 0)},
      {"gauss", GraphFilter(graph, kGraphFilterGauss, 8, 100)},
      {"unknown type", GraphFilter(graph, 99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, -1);
  }
  EXPECT_EQ(KitTestReadGraph(graph), pixels);
  bool notSupportedLogged = false;
  for (const std::string& e : g_errors)
    notSupportedLogged |= e.find("not supported yet") != std::string::npos;
  EXPECT_TRUE(notSupportedLogged);
}

}  // namespace
