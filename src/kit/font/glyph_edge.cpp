// Edges of pre-rendered glyphs: the coverage grown by a disc.
#include <algorithm>
#include <cstring>

#include "kit/font/font_data_file.h"

void DilateCoverage(const uint8_t* src, int w, int h, int radius, uint8_t* dst) {
  const int dw = w + 2 * radius;
  const int dh = h + 2 * radius;
  std::memset(dst, 0, static_cast<size_t>(dw) * dh);
  // Each source row spreads into the rows within the radius, as far sideways as the disc
  // reaches at that height.
  for (int sy = 0; sy < h; ++sy) {
    const uint8_t* row = src + static_cast<size_t>(sy) * w;
    for (int dy = -radius; dy <= radius; ++dy) {
      int reach = 0;
      while ((reach + 1) * (reach + 1) + dy * dy <= radius * radius) ++reach;
      uint8_t* out = dst + static_cast<size_t>(sy + radius + dy) * dw + radius;
      for (int x = 0; x < w; ++x) {
        const uint8_t c = row[x];
        if (c == 0) continue;
        for (int dx = -reach; dx <= reach; ++dx) out[x + dx] = std::max(out[x + dx], c);
      }
    }
  }
}
