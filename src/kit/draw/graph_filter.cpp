// GraphFilter and GraphFilterBlt. The down-scale and premultiply filters are in place so far.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/draw/graph_store.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/system.h"

namespace {

// Each output pixel is the rounded mean of a divisor x divisor block of premultiplied values
// (a mean of premultiplied pixels is again a valid premultiplied pixel).
int DownScale(const Graph& src, const Graph& dst, int divisor) {
  if (divisor != 2 && divisor != 4 && divisor != 8) {
    KitLog(kKitLogError, "GraphFilter: down-scale divisor %d (2, 4 or 8 expected)", divisor);
    return -1;
  }
  const int width = std::min(dst.width, src.width / divisor);
  const int height = std::min(dst.height, src.height / divisor);
  // src and dst may share pixels, so the source rows are read before anything is written.
  std::vector<uint32_t> source(static_cast<size_t>(width) * divisor * height * divisor);
  const int sourceWidth = width * divisor;
  for (int row = 0; row < height * divisor; ++row) {
    std::copy_n(src.Row(row), sourceWidth,
                source.begin() + static_cast<ptrdiff_t>(row) * sourceWidth);
  }
  const uint32_t count = static_cast<uint32_t>(divisor * divisor);
  for (int y = 0; y < height; ++y) {
    uint32_t* out = dst.Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
      for (int by = 0; by < divisor; ++by) {
        const uint32_t* in =
            source.data() + static_cast<size_t>(y * divisor + by) * sourceWidth + x * divisor;
        for (int bx = 0; bx < divisor; ++bx) {
          sumA += PixelA(in[bx]);
          sumR += PixelR(in[bx]);
          sumG += PixelG(in[bx]);
          sumB += PixelB(in[bx]);
        }
      }
      const uint32_t half = count / 2;
      const uint32_t a = dst.hasAlpha ? (sumA + half) / count : 255;
      out[x] = PackArgb(a, (sumR + half) / count, (sumG + half) / count, (sumB + half) / count);
    }
  }
  return 0;
}

// Turns straight colours into premultiplied ones over the area both graphs cover.
int Premultiply(const Graph& src, const Graph& dst) {
  const int width = std::min(src.width, dst.width);
  const int height = std::min(src.height, dst.height);
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = src.Row(y);
    uint32_t* out = dst.Row(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = in[x];
      const uint32_t a = PixelA(p);
      out[x] = PackArgb(dst.hasAlpha ? a : 255, Div255(PixelR(p) * a), Div255(PixelG(p) * a),
                        Div255(PixelB(p) * a));
    }
  }
  return 0;
}

int ApplyFilter(int srcGraph, int dstGraph, int filterType, va_list args) {
  const Graph* src = FindGraph(srcGraph);
  const Graph* dst = FindGraph(dstGraph);
  if (!src || !dst) return -1;
  switch (filterType) {
    case kGraphFilterDownScale:
      return DownScale(*src, *dst, va_arg(args, int));
    case kGraphFilterPremulAlpha:
      return Premultiply(*src, *dst);
    default:
      KitLog(kKitLogError, "GraphFilter: filter type %d is not supported yet", filterType);
      return -1;
  }
}

}  // namespace

int GraphFilter(int graph, int filterType, ...) {
  va_list args;
  va_start(args, filterType);
  const int result = ApplyFilter(graph, graph, filterType, args);
  va_end(args);
  return result;
}

int GraphFilterBlt(int srcGraph, int dstGraph, int filterType, ...) {
  va_list args;
  va_start(args, filterType);
  const int result = ApplyFilter(srcGraph, dstGraph, filterType, args);
  va_end(args);
  return result;
}
