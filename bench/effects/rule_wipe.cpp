// One frame of a rule wipe on 1280x720: an opaque captured picture drawn over the screen through
// a 1280x720 grey rule at a mid border, with the soft edge as wide as it goes (range 255, the
// transitions' default), so every dot takes a partial coverage.
//
// BM_RuleWipeKit: the kit's DrawBlendGraph onto a screen without alpha.
// BM_RuleWipePixman: pixman OVER of the same picture through an a8 mask of the same coverage,
// the mask made each frame from the rule by a 256-entry table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/graph_store.h"
#include "kit/graph.h"
#include "kit/mask.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBorder = 128;
constexpr int kRange = 255;

// An opaque picture, as a captured screen is.
std::vector<uint32_t> MakePicture() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t r = x * 255 / kWidth, g = y * 255 / kHeight, b = (x ^ y) & 255;
      pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return pixels;
}

// A diagonal sweep with a little grain, as rule pictures often are.
std::vector<uint8_t> MakeRule() {
  std::vector<uint8_t> rule(static_cast<size_t>(kWidth) * kHeight);
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) & 15) - 8;
      const int v = (x + 2 * y) * 255 / (kWidth + 2 * kHeight) + grain;
      rule[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
  return rule;
}

void CountFrame(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void BM_RuleWipeKit(benchmark::State& state) {
  InitGraph();
  const std::vector<uint32_t> pixels = MakePicture();
  const std::vector<uint8_t> rule = MakeRule();
  const int picture = MakeGraph(kWidth, kHeight);
  const int ruleGraph = MakeGraph(kWidth, kHeight);
  Graph* p = FindGraph(picture);
  Graph* r = FindGraph(ruleGraph);
  r->isBlendGraph = true;
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(p->Row(y), pixels.data() + static_cast<size_t>(y) * kWidth,
                sizeof(uint32_t) * kWidth);
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t v = rule[static_cast<size_t>(y) * kWidth + x];
      r->Row(y)[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
  }
  const int screen = MakeScreen(kWidth, kHeight, false);
  SetDrawScreen(screen);
  Graph* s = FindGraph(screen);
  for (int y = 0; y < kHeight; ++y) std::fill_n(s->Row(y), kWidth, 0xFF304050u);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  SetDrawBright(255, 255, 255);
  for (auto _ : state) {
    DrawBlendGraph(0, 0, picture, 0, ruleGraph, kBorder, kRange);
    benchmark::ClobberMemory();
  }
  InitGraph();
  CountFrame(state);
}
BENCHMARK(BM_RuleWipeKit)->Unit(benchmark::kMillisecond);

#ifdef KUV_HAVE_PIXMAN
void BM_RuleWipePixman(benchmark::State& state) {
  std::vector<uint32_t> pixels = MakePicture();
  const std::vector<uint8_t> rule = MakeRule();
  std::vector<uint32_t> screen(pixels.size(), 0xFF304050u);
  // a8 rows padded to a multiple of 4 bytes (1280 already is).
  std::vector<uint8_t> mask(rule.size());
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screen.data(), kWidth * 4);
  pixman_image_t* maskImage = pixman_image_create_bits(
      PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(mask.data()), kWidth);
  for (auto _ : state) {
    // The same coverage as the kit's: (255 (v + r) - b (255 + r)) / r, rounded, in 0..255.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
      const int numerator = 255 * (v + kRange) - kBorder * (255 + kRange);
      const int k = numerator <= 0 ? 0 : (2 * numerator + kRange) / (2 * kRange);
      table[v] = static_cast<uint8_t>(std::min(k, 255));
    }
    for (size_t i = 0; i < rule.size(); ++i) mask[i] = table[rule[i]];
    pixman_image_composite32(PIXMAN_OP_OVER, src, maskImage, dst, 0, 0, 0, 0, 0, 0, kWidth,
                             kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(maskImage);
  pixman_image_unref(dst);
  pixman_image_unref(src);
  CountFrame(state);
}
BENCHMARK(BM_RuleWipePixman)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
