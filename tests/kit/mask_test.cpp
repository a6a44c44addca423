// The mask screen: every draw's coverage comes from the mask graph's red channel.
#include "kit/mask.h"

#include <gtest/gtest.h>

#include <vector>

#include "expected_blend.h"
#include "kit/draw/blend.h"
#include "kit_fixture.h"

namespace {

class MaskTest : public KitFixture {
 protected:
  void TearDown() override {
    SetBlendPath(kBlendPathAvx2);
    KitFixture::TearDown();
  }

  // A w x h source, destination and mask with every value varied, so each pixel meets a
  // different texel, background and mask value.
  static KitPixel Source(int x, int y) {
    const int a = (x * 37 + y * 11) % 256;
    return {static_cast<uint8_t>(a * ((x * 7) % 5) / 4), static_cast<uint8_t>(a / 2),
            static_cast<uint8_t>(a), static_cast<uint8_t>(a)};
  }
  static KitPixel Background(int x, int y) {
    return {static_cast<uint8_t>((x * 13 + y * 3) % 256), static_cast<uint8_t>(90 + y),
            static_cast<uint8_t>((x * 29) % 200), static_cast<uint8_t>((x * 5 + y * 50) % 256)};
  }
  static uint8_t MaskValue(int x, int y) { return static_cast<uint8_t>((x * 19 + y * 71) % 256); }

  // The mask screen with a mask graph of w x h holding MaskValue in red (green and blue
  // different, so a wrong channel shows).
  static int MakeMask(int w, int h) {
    CreateMaskScreen();
    const int graph = MakeScreen(w, h, true);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        KitTestWritePixel(graph, x, y, {MaskValue(x, y), static_cast<uint8_t>(x), 7, 255});
      }
    }
    SetMaskScreenGraph(graph);
    return graph;
  }
};

// Each blend path in turn, narrowest first; those the processor lacks are skipped.
std::vector<int> AvailablePaths() {
  std::vector<int> paths;
  for (int path : {kBlendPathScalar, kBlendPathPortable, kBlendPathSse2, kBlendPathAvx2}) {
    if (SetBlendPath(path) == path) paths.push_back(path);
  }
  return paths;
}

TEST_F(MaskTest, MaskValueScalesEveryChannelOnEveryPath) {
  constexpr int kW = 37, kH = 3;  // odd widths reach every vector path's tail
  int source = MakeGraph(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) KitTestWritePixel(source, x, y, Source(x, y));
  }
  const int target = MakeScreen(kW + 4, kH + 2, true);
  MakeMask(kW + 4, kH + 2);
  struct Case {
    int mode;
    int param;
    bool reverse;
  };
  const Case cases[] = {{kBlendPremulAlpha, 255, false},
                        {kBlendPremulAlpha, 200, true},
                        {kBlendAlpha, 255, true},
                        {kBlendPremulAdd, 128, false},
                        {kBlendMultiplyAlpha, 255, false},
                        {kBlendPremulInvSrc, 90, true},
                        {kBlendNone, 255, true}};
  for (int path : AvailablePaths()) {
    for (const Case& c : cases) {
      SetBlendPath(path);
      SetDrawScreen(target);
      for (int y = 0; y < kH + 2; ++y) {
        for (int x = 0; x < kW + 4; ++x) KitTestWritePixel(target, x, y, Background(x, y));
      }
      SetMaskReverseEffectFlag(c.reverse);
      SetUseMaskScreenFlag(true);
      SetDrawBlendMode(c.mode, c.param);
      DrawGraph(2, 1, source, 1);
      SetUseMaskScreenFlag(false);
      expected::Setup setup;
      setup.mode = c.mode;
      setup.param = c.param;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const int m = MaskValue(x + 2, y + 1);
          const int k = c.reverse ? m : 255 - m;
          ASSERT_EQ(KitTestReadPixel(target, x + 2, y + 1),
                    expected::Blend(Background(x + 2, y + 1), Source(x, y), setup,
                                    {255, 255, 255, 255}, k))
              << "path " << path << " mode " << c.mode << " reverse " << c.reverse << " at " << x
              << ", " << y;
        }
      }
    }
  }
}

TEST_F(MaskTest, SolidAndTransformedDrawsAreMaskedWhereTheyLand) {
  const int target = MakeScreen(40, 20, true);
  MakeMask(40, 20);
  SetDrawScreen(target);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  SetMaskReverseEffectFlag(1);
  SetUseMaskScreenFlag(1);
  const KitPixel black{0, 0, 0, 255};
  Fill(target, black);
  DrawBox(0, 0, 40, 10, GetColor(200, 100, 50), 1);
  // A stretched draw goes through the rasteriser; a 1 x 1 white graph stretched over the rest.
  const int white = MakeGraphOf(1, 1, {{255, 255, 255, 255}});
  DrawExtendGraph(0, 10, 40, 20, white, 1);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const KitPixel colour = y < 10 ? KitPixel{200, 100, 50, 255} : KitPixel{255, 255, 255, 255};
      ASSERT_EQ(KitTestReadPixel(target, x, y),
                expected::Blend(black, colour, {}, {255, 255, 255, 255}, MaskValue(x, y)))
          << x << ", " << y;
    }
  }
}

TEST_F(MaskTest, AntiAliasedCoverageIsMultipliedByTheMask) {
  const int target = MakeScreen(24, 24, true);
  SetDrawScreen(target);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  // Unmasked, white over black shows the circle's own coverage in every channel.
  const KitPixel black{0, 0, 0, 255};
  Fill(target, black);
  DrawCircleAA(12.0f, 12.0f, 9.3f, 32, GetColor(255, 255, 255), 1);
  const std::vector<KitPixel> plain = KitTestReadGraph(target);
  Fill(target, black);
  MakeMask(24, 24);
  SetUseMaskScreenFlag(1);
  DrawCircleAA(12.0f, 12.0f, 9.3f, 32, GetColor(255, 255, 255), 1);
  int partial = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const int aa = plain[y * 24 + x].r;
      if (aa > 0 && aa < 255) ++partial;
      const int k = expected::Div255(aa * (255 - MaskValue(x, y)));
      ASSERT_EQ(KitTestReadPixel(target, x, y),
                expected::Blend(black, {255, 255, 255, 255}, {}, {255, 255, 255, 255}, k))
          << x << ", " << y;
    }
  }
  EXPECT_GT(partial, 0);
}

TEST_F(MaskTest, OutsideTheMaskGraphAndWithoutOneTheMaskValueIsZero) {
  const int target = MakeScreen(8, 2, true);
  SetDrawScreen(target);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  const int white = MakeGraphOf(1, 1, {{255, 255, 255, 255}});
  const KitPixel clear{0, 0, 0, 0}, full{255, 255, 255, 255};
  CreateMaskScreen();
  const int half = MakeScreen(4, 1, true);
  Fill(half, {255, 0, 0, 255});  // hides where it lies, reverse off
  struct Case {
    int maskGraph;  // -1: none set
    bool reverse;
    KitPixel inside, outside;  // at (0, 0) and (6, 1)
  };
  const Case cases[] = {{-1, false, full, full},
                        {-1, true, clear, clear},
                        {half, false, clear, full},
                        {half, true, full, clear}};
  for (const Case& c : cases) {
    DeleteMaskScreen();
    CreateMaskScreen();
    if (c.maskGraph != -1) SetMaskScreenGraph(c.maskGraph);
    SetMaskReverseEffectFlag(c.reverse);
    SetUseMaskScreenFlag(1);
    Fill(target, clear);
    DrawExtendGraph(0, 0, 8, 2, white, 1);
    EXPECT_EQ(KitTestReadPixel(target, 0, 0), c.inside) << c.maskGraph << " " << c.reverse;
    EXPECT_EQ(KitTestReadPixel(target, 6, 1), c.outside) << c.maskGraph << " " << c.reverse;
  }
}

TEST_F(MaskTest, TheMaskActsOnlyWhileInUseAndWhileItExists) {
  const int target = MakeScreen(4, 1, true);
  SetDrawScreen(target);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  const int white = MakeGraphOf(4, 1, std::vector<KitPixel>(4, {255, 255, 255, 255}));
  const int hiding = MakeScreen(4, 1, true);
  Fill(hiding, {255, 255, 255, 255});
  auto drawn = [&] {
    Fill(target, {0, 0, 0, 0});
    DrawGraph(0, 0, white, 1);
    return KitTestReadPixel(target, 1, 0).a;
  };
  EXPECT_EQ(SetUseMaskScreenFlag(1), -1);  // no mask screen yet
  EXPECT_EQ(SetMaskScreenGraph(hiding), -1);
  EXPECT_EQ(drawn(), 255);
  CreateMaskScreen();
  SetMaskScreenGraph(hiding);
  EXPECT_EQ(drawn(), 255);  // made, not in use
  SetUseMaskScreenFlag(1);
  EXPECT_EQ(drawn(), 0);
  // The mask graph is read as it is at each draw.
  Fill(hiding, {0, 0, 0, 0});
  EXPECT_EQ(drawn(), 255);
  Fill(hiding, {255, 255, 255, 255});
  DeleteMaskScreen();
  EXPECT_EQ(drawn(), 255);
  CreateMaskScreen();  // made anew: blank and not in use
  EXPECT_EQ(drawn(), 255);
}

}  // namespace
