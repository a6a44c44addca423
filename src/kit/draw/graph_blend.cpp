// GraphBlendRectBlt: one graph blended over a rectangle of another, written to a third.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/filter.h"
#include "kit/system.h"

namespace {

// The range of offsets i with start + i inside [0, size) for every (start, size) pair.
struct Span {
  int first, last;  // half-open
};
Span Intersect(Span span, int start, int size) {
  return {std::max(span.first, -start), std::min(span.last, size - start)};
}

// Copies the w x h block at (x, y) of a graph; the block lies inside it.
std::vector<uint32_t> CopyBlock(const Graph& graph, int x, int y, int w, int h) {
  std::vector<uint32_t> block(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    std::copy_n(graph.Row(y + row) + x, w, block.begin() + static_cast<ptrdiff_t>(row) * w);
  }
  return block;
}

}  // namespace

int GraphBlendRectBlt(int baseGraph, int blendGraph, int dstGraph, int baseX1, int baseY1,
                      int baseX2, int baseY2, int blendX, int blendY, int dstX, int dstY, int ratio,
                      int blendType) {
  const Graph* base = FindGraphToRead(baseGraph);
  const Graph* blend = FindGraphToRead(blendGraph);
  const Graph* dst = FindGraphToWrite(dstGraph);
  if (!base || !blend || !dst) return -1;
  int mode = 0;
  switch (blendType) {
    case kGraphBlendPremulNormalAlpha:
      mode = kBlendPremulAlpha;
      break;
    case kGraphBlendPremulMultiply:
      mode = kBlendMultiplyAlpha;
      break;
    default:
      KitLog(kKitLogError, "GraphBlendRectBlt: blend type %d is not supported", blendType);
      return -1;
  }
  Span cols{0, baseX2 - baseX1};
  cols = Intersect(Intersect(Intersect(cols, baseX1, base->width), blendX, blend->width), dstX,
                   dst->width);
  Span rows{0, baseY2 - baseY1};
  rows = Intersect(Intersect(Intersect(rows, baseY1, base->height), blendY, blend->height), dstY,
                   dst->height);
  const int w = cols.last - cols.first;
  const int h = rows.last - rows.first;
  if (w <= 0 || h <= 0) return 0;

  // The graphs may share pixels, so both inputs are read before anything is written.
  std::vector<uint32_t> out = CopyBlock(*base, baseX1 + cols.first, baseY1 + rows.first, w, h);
  const std::vector<uint32_t> over =
      CopyBlock(*blend, blendX + cols.first, blendY + rows.first, w, h);
  BlendSetup setup;
  setup.mode = mode;
  setup.param = static_cast<uint32_t>(std::clamp(ratio, 0, 255));
  setup.targetAlpha = dst->hasAlpha;
  for (int row = 0; row < h; ++row) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(row) * w;
    BlendSpan(out.data() + at, over.data() + at, w, setup);
    // A screen without alpha keeps 255 even when the base came from a graph with alpha.
    if (!dst->hasAlpha) {
      for (int i = 0; i < w; ++i) out[at + i] |= 0xFF000000u;
    }
    std::copy_n(out.begin() + at, w, dst->Row(dstY + rows.first + row) + dstX + cols.first);
  }
  return 0;
}
