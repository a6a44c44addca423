#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/filter.h"
#include "kit/kit_fixture.h"

namespace {

using GraphBlendTest = KitFixture;

// The blend image over the base as a premultiplied-alpha draw with parameter q.
KitPixel Over(KitPixel d, KitPixel s, uint32_t q) {
  const uint32_t sr = Div255(s.r * q), sg = Div255(s.g * q), sb = Div255(s.b * q);
  const uint32_t sa = Div255(s.a * q);
  auto channel = [&](uint32_t sc, uint32_t dc) { return uint8_t(sc + Div255(dc * (255 - sa))); };
  return {channel(sr, d.r), channel(sg, d.g), channel(sb, d.b), channel(sa, d.a)};
}

// The base times the blend image with parameter q; the base keeps its alpha.
KitPixel Multiply(KitPixel d, KitPixel s, uint32_t q) {
  const uint32_t sa = Div255(s.a * q);
  auto channel = [&](uint32_t sc, uint32_t dc) {
    return uint8_t(Div255(dc * (Div255(sc * q) + 255 - sa)));
  };
  return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), d.a};
}

TEST_F(GraphBlendTest, BothTypesFollowTheirBlendAtEveryRatio) {
  const std::vector<KitPixel> base = {{200, 100, 50, 255}, {40, 80, 20, 128}, {0, 0, 0, 0}};
  const std::vector<KitPixel> over = {{128, 64, 0, 128}, {255, 255, 255, 255}, {10, 90, 30, 90}};
  struct Case {
    int type;
    KitPixel (*expected)(KitPixel, KitPixel, uint32_t);
  };
  for (const Case& c :
       {Case{kGraphBlendPremulNormalAlpha, Over}, Case{kGraphBlendPremulMultiply, Multiply}}) {
    for (int ratio : {0, 77, 255}) {
      const int dst = MakeScreen(3, 1, true);
      const int baseGraph = MakeGraphOf(3, 1, base);
      const int overGraph = MakeGraphOf(3, 1, over);
      ASSERT_EQ(GraphBlendRectBlt(baseGraph, overGraph, dst, 0, 0, 3, 1, 0, 0, 0, 0, ratio, c.type),
                0);
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(KitTestReadPixel(dst, x, 0), c.expected(base[x], over[x], ratio))
            << "type " << c.type << ", ratio " << ratio << ", x " << x;
      }
    }
  }
}

// The way a surface composes into itself: base and destination are one graph, here shifted one
// pixel right, so each result must come from the base as it was before the call; the column
// that would land outside the graph is dropped.
TEST_F(GraphBlendTest, ReadsTheBaseBeforeWritingTheSameGraph) {
  const std::vector<KitPixel> base = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
  const KitPixel half = {0, 0, 100, 128};
  const int graph = MakeGraphOf(3, 1, base);
  const int overGraph = MakeGraphOf(3, 1, {half, half, half});
  ASSERT_EQ(GraphBlendRectBlt(graph, overGraph, graph, 0, 0, 3, 1, 0, 0, 1, 0, 255,
                              kGraphBlendPremulNormalAlpha),
            0);
  EXPECT_EQ(KitTestReadPixel(graph, 0, 0), base[0]);
  EXPECT_EQ(KitTestReadPixel(graph, 1, 0), Over(base[0], half, 255));
  EXPECT_EQ(KitTestReadPixel(graph, 2, 0), Over(base[1], half, 255));
}

TEST_F(GraphBlendTest, BadHandlesAndTypesChangeNothing) {
  const KitPixel p = {10, 20, 30, 255};
  const int graph = MakeGraphOf(1, 1, {p});
  const int deleted = MakeGraph(1, 1);
  DeleteGraph(deleted);
  EXPECT_EQ(GraphBlendRectBlt(graph, -1, graph, 0, 0, 1, 1, 0, 0, 0, 0, 255, 31), -1);
  EXPECT_EQ(GraphBlendRectBlt(graph, deleted, graph, 0, 0, 1, 1, 0, 0, 0, 0, 255, 31), -1);
  EXPECT_EQ(GraphBlendRectBlt(graph, graph, graph, 0, 0, 1, 1, 0, 0, 0, 0, 255, 5), -1);
  EXPECT_EQ(KitTestReadPixel(graph, 0, 0), p);
}

}  // namespace
