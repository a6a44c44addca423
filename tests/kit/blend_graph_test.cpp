// Blend graphs and the rule draw.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "expected_blend.h"
#include "kit/draw/blend.h"
#include "kit/mask.h"
#include "kit_fixture.h"
#include "support/temp_folder.h"

namespace {

// A straight RGBA PNG of w x h from the given pixels, row by row.
void WritePngOf(const std::string& path, int w, int h, const std::vector<KitPixel>& pixels) {
  // libpng needs the version, size and format set before it writes. The row stride of 0 below
  // means tightly packed rows.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes;
  for (const KitPixel& p : pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
  // An assertion in a helper leaves only the helper, so the test goes on after a failure here and
  // its own checks on the loaded handle matter.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr));
}

// The rule coverage of a value: (v - T) * 255 / r with T = b (255 + r) / 255 - r, rounded to
// nearest and held in 0..255.
int RuleCoverage(int v, int border, int range) {
  const double t = border * (255.0 + range) / 255.0 - range;
  // The small addend keeps exact halves rounding up despite floating point error. With border 100
  // and range 50, v = 95 gives exactly 129.5, which must become 130 and not 129.
  const double k = std::floor((v - t) * 255.0 / range + 0.5 + 1e-9);
  return static_cast<int>(std::fmin(255.0, std::fmax(0.0, k)));
}

class BlendGraphTest : public KitFixture {
 protected:
  void TearDown() override {
    // The blend path is global to the kit, so the one a test leaves selected would carry over into
    // the next test.
    SetBlendPath(kBlendPathAvx2);
    KitFixture::TearDown();
  }
  // A 256 x 2 rule whose value is the column: as grey in row 0, as a colour of that luma in row 1.
  int LoadGradientRule() {
    std::vector<KitPixel> pixels;
    for (int x = 0; x < 256; ++x) {
      const uint8_t v = static_cast<uint8_t>(x);
      pixels.push_back({v, v, v, 255});
    }
    for (int x = 0; x < 256; ++x) {
      const uint8_t v = static_cast<uint8_t>(x);
      // Row 1 repeats the greys of row 0, but two columns in three have alpha 40. Equal results
      // from both rows show that alpha does not enter the rule.
      pixels.push_back({v, v, v, static_cast<uint8_t>(x % 3 == 0 ? 255 : 40)});
    }
    WritePngOf(folder_ / "rule.png", 256, 2, pixels);
    return LoadBlendGraph((folder_ / "rule.png").c_str());
  }

  TempFolder folder_{"blend_graph"};
};

TEST_F(BlendGraphTest, LoadsTheLumaOfStraightColoursAsOpaqueGrey) {
  struct Case {
    KitPixel straight;
    uint8_t v;
  };
  // 0.299 R + 0.587 G + 0.114 B, rounded; alpha plays no part.
  const Case cases[] = {{{255, 255, 255, 255}, 255}, {{0, 0, 0, 0}, 0},
                        {{255, 0, 0, 255}, 76},      {{0, 255, 0, 255}, 150},
                        {{0, 0, 255, 255}, 29},      {{100, 150, 200, 10}, 141},
                        {{10, 20, 30, 128}, 18}};
  std::vector<KitPixel> pixels;
  for (const Case& c : cases) pixels.push_back(c.straight);
  const int n = static_cast<int>(pixels.size());
  WritePngOf(folder_ / "grey.png", n, 1, pixels);
  const int rule = LoadBlendGraph((folder_ / "grey.png").c_str());
  ASSERT_NE(rule, -1);
  const int target = MakeScreen(n, 1, true);
  SetDrawScreen(target);
  // Drawn at full strength onto a transparent screen, the rule shows its stored pixels directly,
  // so an alpha other than 255 would be seen. For (100, 150, 200) the luma is 29.9 + 88.05 + 22.8
  // = 140.75, so 141.
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawGraph(0, 0, rule, 1);
  for (int i = 0; i < n; ++i) {
    const uint8_t v = cases[i].v;
    EXPECT_EQ(KitTestReadPixel(target, i, 0), (KitPixel{v, v, v, 255})) << i;
  }
  EXPECT_EQ(LoadBlendGraph((folder_ / "missing.png").c_str()), -1);
  // The PNG signature is valid and the rest is not, so this load fails while decoding, not while
  // opening or recognising the file.
  folder_.Write("broken.png", "\x89PNG\r\n\x1a\n not really");
  EXPECT_EQ(LoadBlendGraph((folder_ / "broken.png").c_str()), -1);
}

TEST_F(BlendGraphTest, CoverageFollowsTheBorderAndRangeOnEveryPath) {
  const int rule = LoadGradientRule();
  ASSERT_NE(rule, -1);
  const KitPixel picture{180, 60, 120, 200}, background{10, 200, 30, 255};
  const int source = MakeGraphOf(256, 2, std::vector<KitPixel>(512, picture));
  const int target = MakeScreen(260, 3, true);
  struct Case {
    int border, range;
  };
  // Takes in both ends of the border and both ends of the range, from a range of 1, which is a
  // hard edge, to 255, the softest.
  const Case cases[] = {{0, 255}, {255, 255}, {128, 255}, {100, 1}, {64, 64}, {200, 17}, {0, 1}};
  for (int path : {kBlendPathScalar, kBlendPathPortable, kBlendPathSse2, kBlendPathAvx2}) {
    // SetBlendPath returns the path now in effect. One that this machine cannot run comes back as
    // another and is skipped.
    if (SetBlendPath(path) != path) continue;
    for (const Case& c : cases) {
      SetDrawScreen(target);
      // The draw blends over what is there, so each case needs a fresh background.
      Fill(target, background);
      SetDrawBlendMode(kBlendPremulAlpha, 255);
      DrawBlendGraph(2, 1, source, 1, rule, c.border, c.range);
      // The draw starts at column 2, so this pixel touches its left edge and must keep the
      // background.
      EXPECT_EQ(KitTestReadPixel(target, 1, 1), background);
      for (int y = 0; y < 2; ++y) {
        for (int v = 0; v < 256; ++v) {
          // Coverage depends on v alone, so both rows of the rule are held to the same value.
          const int k = RuleCoverage(v, c.border, c.range);
          ASSERT_EQ(KitTestReadPixel(target, v + 2, y + 1),
                    expected::Blend(background, picture, {}, {255, 255, 255, 255}, k))
              << "path " << path << " border " << c.border << " range " << c.range << " v " << v;
        }
      }
    }
  }
}

TEST_F(BlendGraphTest, EndsOfTheBorderShowAndHideTheWholePicture) {
  const int rule = LoadGradientRule();
  const KitPixel picture{180, 60, 120, 200}, background{10, 200, 30, 255};
  const int source = MakeGraphOf(256, 1, std::vector<KitPixel>(256, picture));
  const int target = MakeScreen(256, 1, true);
  SetDrawScreen(target);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  // At border 0 the threshold is -range, so even v = 0 gets full coverage. At border 255 it is
  // 255, so even v = 255 gets none. Both must hold exactly for each range, or a finished
  // transition would leave traces.
  for (int range = 1; range <= 255; ++range) {
    Fill(target, background);
    DrawBlendGraph(0, 0, source, 1, rule, 0, range);
    // Without a coverage argument this is the plain blend: a fully shown rule draw must match it
    // to the bit.
    const KitPixel whole = expected::Blend(background, picture, {});
    for (int v = 0; v < 256; ++v) ASSERT_EQ(KitTestReadPixel(target, v, 0), whole) << range;
    Fill(target, background);
    DrawBlendGraph(0, 0, source, 1, rule, 255, range);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(KitTestReadPixel(target, v, 0), background) << range;
  }
}

TEST_F(BlendGraphTest, TheRuleIsReadFromTheDrawsCornerAndClampedToItsEdge) {
  // A 2 x 2 rule of 0, 255 / 255, 0 under a 4 x 3 picture at (1, 1), border 128, hard edge.
  WritePngOf(folder_ / "small.png", 2, 2,
             {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}});
  const int rule = LoadBlendGraph((folder_ / "small.png").c_str());
  const KitPixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
  const int source = MakeGraphOf(4, 3, std::vector<KitPixel>(12, white));
  const int target = MakeScreen(6, 5, true);
  SetDrawScreen(target);
  Fill(target, black);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  // The threshold is 128 x 256 / 255 - 1, about 127.5. A rule value of 0 is therefore hidden and
  // 255 fully shown, with nothing in between.
  DrawBlendGraph(1, 1, source, 1, rule, 128, 1);
  // Picture pixel (px, py) takes rule (min(px, 1), min(py, 1)): shown where that is 255.
  const char* want[] = {"......", "..###.", ".#....", ".#....", "......"};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(KitTestReadPixel(target, x, y), want[y][x] == '#' ? white : black)
          << x << ", " << y;
    }
  }
}

TEST_F(BlendGraphTest, WideDrawsTakeTheRuleAlongTheWholeRow) {
  // A 700 x 1 rule under a 1100 x 2 picture at (3, 0): beyond the rule the last column and row
  // hold, across the spans a long row is blended in.
  std::vector<KitPixel> ruleDots;
  for (int x = 0; x < 700; ++x) {
    // Neighbouring columns differ by 7, modulo 256, so reading the rule even one column off
    // changes the expected coverage where the ramp is in range.
    const uint8_t v = static_cast<uint8_t>((x * 7) % 256);
    ruleDots.push_back({v, v, v, 255});
  }
  WritePngOf(folder_ / "wide.png", 700, 1, ruleDots);
  const int rule = LoadBlendGraph((folder_ / "wide.png").c_str());
  const KitPixel picture{90, 200, 10, 255}, background{0, 0, 0, 255};
  const int source = MakeGraphOf(1100, 2, std::vector<KitPixel>(2200, picture));
  const int target = MakeScreen(1110, 2, true);
  SetDrawScreen(target);
  Fill(target, background);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawBlendGraph(3, 0, source, 0, rule, 100, 50);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 1100; ++x) {
      // Both picture rows read the rule's only row. Its last column holds 699 x 7 % 256 = 29,
      // below the threshold of about 69.6, so the picture stays hidden from there to the right.
      const int k = RuleCoverage(ruleDots[std::min(x, 699)].r, 100, 50);
      ASSERT_EQ(KitTestReadPixel(target, x + 3, y),
                expected::Blend(background, picture, {.trans = false}, {255, 255, 255, 255}, k))
          << x << ", " << y;
    }
  }
}

TEST_F(BlendGraphTest, BadHandlesAndFarPositionsDrawNothing) {
  const int rule = LoadGradientRule();
  const int source = MakeGraphOf(4, 1, std::vector<KitPixel>(4, {255, 255, 255, 255}));
  const int target = MakeScreen(4, 1, true);
  SetDrawScreen(target);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  EXPECT_EQ(DrawBlendGraph(0, 0, source, 1, -1, 0, 255), -1);
  EXPECT_EQ(DrawBlendGraph(0, 0, -1, 1, rule, 0, 255), -1);
  // Adding the picture's size to this corner would overflow an int. A position off the screen is
  // no error: the call returns 0, while a bad handle returns -1.
  EXPECT_EQ(DrawBlendGraph(INT_MAX - 1, INT_MAX - 1, source, 1, rule, 0, 255), 0);
  EXPECT_EQ(DrawBlendGraph(INT_MIN, INT_MIN, source, 1, rule, 0, 255), 0);
  // A single read at the end covers all four calls; the screen must still be as transparent as it
  // was created.
  EXPECT_EQ(KitTestReadPixel(target, 0, 0), (KitPixel{0, 0, 0, 0}));
}

TEST_F(BlendGraphTest, TheRuleAndTheMaskMultiply) {
  const int rule = LoadGradientRule();
  const KitPixel picture{255, 255, 255, 255}, background{0, 0, 0, 255};
  const int source = MakeGraphOf(256, 1, std::vector<KitPixel>(256, picture));
  const int target = MakeScreen(256, 1, true);
  const int maskGraph = MakeScreen(256, 1, true);
  for (int x = 0; x < 256; ++x) KitTestWritePixel(maskGraph, x, 0, {uint8_t(255 - x), 0, 0, 255});
  // The mask screen is created before the graph is put into it, and the flag then makes the draw
  // below use it.
  CreateMaskScreen();
  SetMaskScreenGraph(maskGraph);
  SetUseMaskScreenFlag(1);
  SetDrawScreen(target);
  Fill(target, background);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawBlendGraph(0, 0, source, 1, rule, 100, 100);
  for (int v = 0; v < 256; ++v) {
    // Two examples: v = 150 gives a rule coverage of 282.5, held at 255, so the mask alone decides
    // and k is 150. For v = 39 the rule gives 0, and the product is 0 whatever the mask holds.
    const int k = expected::Div255(RuleCoverage(v, 100, 100) * v);  // mask k = 255 - m = v
    ASSERT_EQ(KitTestReadPixel(target, v, 0),
              expected::Blend(background, picture, {}, {255, 255, 255, 255}, k))
        << v;
  }
}

}  // namespace
