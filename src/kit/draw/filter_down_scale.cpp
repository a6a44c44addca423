// The down-scale filter: each output pixel is the rounded mean of a divisor x divisor block.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/draw/filter_ops.h"
#include "kit/draw/graph_store.h"

// A mean of premultiplied pixels is again a valid premultiplied pixel, so the blocks are
// averaged as they are stored.
void FilterDownScale(const Graph& src, const Graph& dst, int divisor) {
  const int width = std::min(dst.width, src.width / divisor);
  const int height = std::min(dst.height, src.height / divisor);
  // In place the output overlaps the blocks still to be read, so the source rows are copied
  // before anything is written; from another store the blocks are read where they lie.
  const int sourceWidth = width * divisor;
  std::vector<uint32_t> copy;
  if (src.store == dst.store) {
    copy.resize(static_cast<size_t>(sourceWidth) * height * divisor);
    for (int row = 0; row < height * divisor; ++row) {
      std::copy_n(src.Row(row), sourceWidth,
                  copy.begin() + static_cast<ptrdiff_t>(row) * sourceWidth);
    }
  }
  auto sourceRow = [&](int row) -> const uint32_t* {
    return copy.empty() ? src.Row(row) : copy.data() + static_cast<size_t>(row) * sourceWidth;
  };
  const uint32_t count = static_cast<uint32_t>(divisor * divisor);
  const uint32_t half = count / 2;
  for (int y = 0; y < height; ++y) {
    uint32_t* out = dst.Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
      for (int by = 0; by < divisor; ++by) {
        const uint32_t* in = sourceRow(y * divisor + by) + x * divisor;
        for (int bx = 0; bx < divisor; ++bx) {
          sumA += PixelA(in[bx]);
          sumR += PixelR(in[bx]);
          sumG += PixelG(in[bx]);
          sumB += PixelB(in[bx]);
        }
      }
      const uint32_t a = dst.hasAlpha ? (sumA + half) / count : 255;
      out[x] = PackArgb(a, (sumR + half) / count, (sumG + half) / count, (sumB + half) / count);
    }
  }
}
