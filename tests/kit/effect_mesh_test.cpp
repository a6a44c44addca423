// The compositor's effect fill: the emissive source made four pixels at a time blends as the
// per-pixel formulas, and a large texture shown at a fraction of its size samples its halved
// copies (small ones, every texture of the sample and the editor's effects, never do).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/blend_effect.h"
#include "kit/draw/draw_effect_mesh.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/draw/texture_levels.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit_fixture.h"

namespace {

class EffectMeshTest : public KitFixture {};

TEST_F(EffectMeshTest, AnEmissiveSpanBlendsEveryPixelAsTheFormulas) {
  // Texels and colours of every kind (malformed premultiplied texels among them), over spans
  // long and short enough to end both inside and after a block of four.
  std::mt19937 random(11);
  std::vector<uint32_t> texels(37), colors(37), under(37);
  for (size_t i = 0; i < texels.size(); ++i) {
    texels[i] = random();
    colors[i] = i % 5 == 0 ? 0xFFFFFFFFu : random();
    under[i] = random();
  }
  texels[3] = 0xFF808080u;  // at 1.5 and more, colours past 255
  texels[4] = 0x10FFFFFFu;  // more colour than alpha
  for (const bool alpha : {true, false}) {
    const int screen = MakeScreen(64, 8, alpha);
    SetDrawScreen(screen);
    for (int blend = kEffectBlendOpaque; blend <= kEffectBlendMultiply; ++blend) {
      for (const int32_t emissive : {0, 1, 200, 257, 384, 1024, kEffectEmissiveMost}) {
        for (const uint32_t cutoff : {0u, 16u, 255u}) {
          for (const bool colored : {true, false}) {
            const EffectBlendSetup setup = MakeEffectBlendSetup(blend, cutoff, emissive);
            for (const int n : {1, 4, 7, 37}) {
              // A target without alpha holds 255 there.
              std::vector<uint32_t> got(under.begin(), under.begin() + n);
              for (uint32_t& d : got) d |= alpha ? 0 : 0xFF000000u;
              BlendEffectSpan(got.data(), 0, 0, texels.data(), colored ? colors.data() : nullptr, n,
                              setup);
              for (int i = 0; i < n; ++i) {
                const uint32_t color = colored ? colors[i] : 0xFFFFFFFFu;
                const uint32_t d = under[i] | (alpha ? 0 : 0xFF000000u);
                ASSERT_EQ(got[i], BlendEffectPixel(d, texels[i], color, setup))
                    << "alpha " << alpha << ", blend " << blend << ", emissive " << emissive
                    << ", cutoff " << cutoff << ", coloured " << colored << ", pixel " << i
                    << " of " << n;
              }
            }
          }
        }
      }
    }
    SetDrawScreen(DX_SCREEN_BACK);
    DeleteGraph(screen);
  }
}

// A texture of width x height texels in 2 x 2 blocks of opaque black and white, like a chessboard:
// halved once it is a chessboard of single texels, halved again every texel is grey 128.
int BlockBoard(int width, int height) {
  const int graph = MakeGraph(width, height);
  Graph* g = FindGraphToWrite(graph);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      g->Row(y)[x] = ((x / 2 + y / 2) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return graph;
}

// The texture drawn upright over (0, 0)-(size, size) of a 64 x 64 screen, nearest, in one colour.
void DrawOver(int graph, float size) {
  EffectMeshStyle style;
  style.graph = graph;
  style.filter = kDrawNearest;
  const EffectMeshVertex a{0, 0, 0, 0}, b{size, 0, 1, 0}, c{size, size, 1, 1}, d{0, size, 0, 1};
  const EffectMeshVertex quad[6] = {a, b, c, a, c, d};
  ASSERT_EQ(DrawEffectMesh(style, quad, 6), 0);
}

TEST_F(EffectMeshTest, ALargeTextureShownSmallSamplesItsHalvedCopies) {
  const int screen = MakeScreen(64, 64, false);
  SetDrawScreen(screen);
  const KitPixel black{0, 0, 0, 255}, white{255, 255, 255, 255}, grey{128, 128, 128, 255};
  struct Case {
    const char* what;
    int width, height;
    float size;      // on the screen
    KitPixel at[4];  // pixels (0, 0), (1, 0), (2, 0), (3, 0)
  };
  const Case cases[] = {
      {"drawn whole: its own texels", 1024, 1024, 1024, {black, black, white, white}},
      {"at half its size: the first copy", 1024, 1024, 512, {black, white, black, white}},
      {"at a quarter: the second copy", 1024, 1024, 256, {grey, grey, grey, grey}},
      {"a quarter of a long one: the second copy", 2048, 512, 256, {grey, grey, grey, grey}},
      // Texels 1, 5, 9 and 13 of row 2, each in a white block.
      {"one column too few for copies", 1023, 1024, 256, {white, white, white, white}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int graph = BlockBoard(c.width, c.height);
    DrawOver(graph, c.size);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(KitTestReadPixel(screen, x, 0), c.at[x]) << x;
    DeleteGraph(graph);
  }

  // Copies are made again once the texture's pixels change.
  const int graph = BlockBoard(1024, 1024);
  DrawOver(graph, 256);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), grey);
  Graph* g = FindGraphToWrite(graph);
  for (int y = 0; y < g->height; ++y) std::fill_n(g->Row(y), g->width, 0xFFFFFFFFu);
  DrawOver(graph, 256);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), white);
}

// A loader thread makes a texture's copies with it; the graph made over its pixels keeps and
// samples those, the same as a draw would have made.
TEST_F(EffectMeshTest, CopiesMadeWithAPictureAreTheOnesADrawMakes) {
  for (const auto& [width, height] : {std::pair{1025, 1031}, std::pair{4096, 256}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    std::mt19937 random(static_cast<uint32_t>(width));
    PixelBuffer pixels(static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels) p = static_cast<uint32_t>(random()) | 0xFF000000u;
    const int drawn = MakeGraph(width, height);
    Graph* d = FindGraphToWrite(drawn);
    for (int y = 0; y < height; ++y)
      std::copy_n(pixels.data() + static_cast<size_t>(y) * width, width, d->Row(y));
    std::unique_ptr<TextureLevels> made = MakeTextureLevels(pixels.data(), width, height);
    ASSERT_TRUE(made);
    const size_t count = made->levels.size();
    std::vector<const uint32_t*> kept;
    for (const TextureLevels::Level& level : made->levels) kept.push_back(level.pixels.data());
    const int loaded = AddPictureGraph(width, height, std::move(pixels), std::move(made));
    for (size_t k = 1; k <= count; ++k) {
      SampleSource mine, theirs;
      ASSERT_TRUE(PrepareTextureLevel(*FindGraph(loaded), static_cast<int>(k), &mine));
      ASSERT_TRUE(PrepareTextureLevel(*FindGraph(drawn), static_cast<int>(k), &theirs));
      EXPECT_EQ(mine.pixels, kept[k - 1]) << "level " << k << " made again";
      ASSERT_EQ(mine.width, theirs.width);
      ASSERT_EQ(mine.height, theirs.height);
      EXPECT_TRUE(std::equal(mine.pixels, mine.pixels + mine.width * mine.height, theirs.pixels))
          << "level " << k;
    }
  }
  EXPECT_EQ(MakeTextureLevels(nullptr, 1023, 1024), nullptr) << "too small for copies";
}

}  // namespace
