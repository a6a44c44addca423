// Blend graphs: grey rule pictures, and the rule draw that wipes a picture away through one.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/image/image_decode.h"
#include "kit/mask.h"
#include "kit/system.h"

namespace {

// round(0.299 R + 0.587 G + 0.114 B) in exact integers (the weights sum to 1000, so no tie
// can round the wrong way).
uint32_t Luma(uint32_t r, uint32_t g, uint32_t b) {
  return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// The coverage of every rule value for a border and range: (255 (v + r) - b (255 + r)) / r,
// which is (v - T) * 255 / r with T = b (255 + r) / 255 - r, rounded to nearest, in 0..255.
void MakeCoverageTable(int border, int range, uint8_t table[256]) {
  for (int v = 0; v < 256; ++v) {
    const int numerator = 255 * (v + range) - border * (255 + range);
    const int k = numerator <= 0 ? 0 : (2 * numerator + range) / (2 * range);
    table[v] = static_cast<uint8_t>(std::min(k, 255));
  }
}

}  // namespace

int LoadBlendGraph(const char* path) {
  if (!path) return -1;
  DecodedImage image;
  if (!LoadImageFile("LoadBlendGraph", path, image)) return -1;
  for (uint32_t& pixel : image.pixels) {
    uint8_t rgba[4];
    std::memcpy(rgba, &pixel, 4);
    const uint32_t v = Luma(rgba[0], rgba[1], rgba[2]);
    pixel = PackArgb(255, v, v, v);
  }
  return AddPictureGraph(image.width, image.height, std::move(image.pixels), true);
}

namespace {

struct BlendGraphArgs {
  int32_t x, y, graph, trans, blendGraph, border, range, unused;
};

int DrawBlendGraphNow(const BlendGraphArgs& a) {
  const int x = a.x, y = a.y, graphHandle = a.graph, transFlag = a.trans;
  const int blendGraphHandle = a.blendGraph, borderParam = a.border, borderRange = a.range;
  const Graph* graph = FindGraph(graphHandle);
  const Graph* rule = FindGraph(blendGraphHandle);
  const Graph* target = CurrentTarget();
  if (!graph || !rule || !target) return -1;
  const KitRect& area = CurrentDrawState().area;
  // In 64 bits, so a position near the int limits cannot overflow.
  const int left = std::max(x, area.left);
  const int right = static_cast<int>(std::min<int64_t>(int64_t{x} + graph->width, area.right));
  const int top = std::max(y, area.top);
  const int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + graph->height, area.bottom));
  if (left >= right || top >= bottom) return 0;

  uint8_t table[256];
  MakeCoverageTable(std::clamp(borderParam, 0, 255), std::clamp(borderRange, 1, 255), table);
  const BlendSetup setup = MakeBlendSetup(transFlag != 0);
  const int n = right - left;
  const int srcLeft = left - x;

  // Rule columns from the draw's corner: inside the rule for the first `inside` pixels, the
  // rule's last column after them.
  const int inside = std::clamp(rule->width - srcLeft, 0, n);

  // A source sharing pixels with the target is read whole first; a grey source is expanded.
  const bool sameStore = graph->store == target->store;
  const bool stage = sameStore || graph->isBlendGraph;
  std::vector<uint32_t> staged;
  if (stage) {
    staged.resize(static_cast<size_t>(n) * (bottom - top));
    for (int ty = top; ty < bottom; ++ty) {
      uint32_t* out = staged.data() + static_cast<size_t>(ty - top) * n;
      std::memcpy(out, graph->Row(ty - y) + srcLeft, sizeof(uint32_t) * n);
      if (graph->isBlendGraph) {
        for (int i = 0; i < n; ++i)
          out[i] = PackArgb(255, PixelR(out[i]), PixelR(out[i]), PixelR(out[i]));
      }
    }
  }
  // Rows go in chunks whose coverage stays in the first-level cache; a chunk the rule hides
  // wholly is left as it is (coverage 0 changes nothing but in copy), one it shows wholly needs
  // no coverage.
  constexpr int kChunk = 512;
  uint8_t coverage[kChunk];
  for (int ty = top; ty < bottom; ++ty) {
    const uint32_t* ruleRow = rule->Row(std::clamp(ty - y, 0, rule->height - 1));
    const uint8_t beyond = table[PixelR(ruleRow[rule->width - 1])];
    const uint32_t* src =
        stage ? staged.data() + static_cast<size_t>(ty - top) * n : graph->Row(ty - y) + srcLeft;
    uint32_t* dst = target->Row(ty) + left;
    for (int at = 0; at < n; at += kChunk) {
      const int m = std::min(kChunk, n - at);
      const int in = std::clamp(inside - at, 0, m);
      const uint32_t* from = ruleRow + srcLeft + at;
      uint32_t any = 0, every = 255;
      for (int i = 0; i < in; ++i) {
        const uint8_t k = table[PixelR(from[i])];
        coverage[i] = k;
        any |= k;
        every &= k;
      }
      if (in < m) {
        std::fill(coverage + in, coverage + m, beyond);
        any |= beyond;
        every &= beyond;
      }
      if (any == 0 && setup.mode != kBlendNone) continue;
      BlendSpan(dst + at, src + at, m, setup, nullptr, every == 255 ? nullptr : coverage);
    }
  }
  return 0;
}

}  // namespace

int DrawBlendGraph(int x, int y, int graphHandle, int transFlag, int blendGraphHandle,
                   int borderParam, int borderRange) {
  if (!FindGraph(graphHandle) || !FindGraph(blendGraphHandle) || !CurrentTarget()) return -1;
  return DrawNowOrLater<BlendGraphArgs, DrawBlendGraphNow>(
      {x, y, graphHandle, transFlag, blendGraphHandle, borderParam, borderRange, 0},
      {graphHandle, blendGraphHandle});
}
