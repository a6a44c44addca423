// Halved copies of large pictures, made on first need and kept with their pixels.
#include "kit/draw/texture_levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "kit/draw/blend_vectors.h"
#include "kit/draw/graph_store.h"

namespace {

// How many times a picture's sides can be halved before both are one texel.
int MostLevels(int width, int height) {
  int levels = 0;
  for (int side = std::max(width, height); side > 1; side = (side + 1) / 2) ++levels;
  return levels;
}

bool LargePicture(int width, int height) {
  return int64_t{width} * height >= kLargeTexture;
}

bool HasLevels(const Graph& graph) {
  return !graph.isScreen && !graph.isBlendGraph && !graph.store->source &&
         LargePicture(graph.width, graph.height);
}

// The mean of four texels per channel, rounded half up.
inline uint32_t Mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t m = 0x00FF00FFu;
  const uint32_t rb = (a & m) + (b & m) + (c & m) + (d & m) + 0x00020002u;
  const uint32_t ag =
      ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m) + 0x00020002u;
  return ((rb >> 2) & m) | (((ag >> 2) & m) << 8);
}

// One row of the half-size copy from rows `above` and `below` (the same row at an odd bottom) of
// `width` texels: whole pairs four output texels at a time in 16-bit lanes, as Mean4.
void HalveRow(const uint32_t* above, const uint32_t* below, int width, uint32_t* out) {
  const int pairs = width / 2;
  int i = 0;
  for (; i + 4 <= pairs; i += 4) {
    VecU8 a0, a1, b0, b1;
    std::memcpy(&a0, above + 2 * i, 16);
    std::memcpy(&a1, above + 2 * i + 4, 16);
    std::memcpy(&b0, below + 2 * i, 16);
    std::memcpy(&b1, below + 2 * i + 4, 16);
    const VecU16 s0 = WidenLo(a0) + WidenLo(b0), s1 = WidenHi(a0) + WidenHi(b0);
    const VecU16 s2 = WidenLo(a1) + WidenLo(b1), s3 = WidenHi(a1) + WidenHi(b1);
    // Each holds two texels side by side: their sum is the output texel.
    auto pair = [](VecU16 p, VecU16 q) {
      return __builtin_shufflevector(p, q, 0, 1, 2, 3, 8, 9, 10, 11) +
             __builtin_shufflevector(p, q, 4, 5, 6, 7, 12, 13, 14, 15);
    };
    const VecU16 lo = (pair(s0, s1) + SplatU16(2)) >> 2, hi = (pair(s2, s3) + SplatU16(2)) >> 2;
    const VecU8 texels = NarrowU16(lo, hi);
    std::memcpy(out + i, &texels, 16);
  }
  for (; i < pairs; ++i)
    out[i] = Mean4(above[2 * i], above[2 * i + 1], below[2 * i], below[2 * i + 1]);
  if (width % 2)
    out[pairs] = Mean4(above[width - 1], above[width - 1], below[width - 1], below[width - 1]);
}

// The copy half the size of `width` x `height` texels at `from`, rows `stride` apart.
TextureLevels::Level Halve(const uint32_t* from, int stride, int width, int height) {
  TextureLevels::Level level;
  level.width = (width + 1) / 2;
  level.height = (height + 1) / 2;
  level.pixels.resize(static_cast<size_t>(level.width) * level.height);
  for (int y = 0; y < level.height; ++y) {
    const uint32_t* above = from + static_cast<int64_t>(2 * y) * stride;
    const uint32_t* below = 2 * y + 1 < height ? above + stride : above;
    HalveRow(above, below, width, level.pixels.data() + static_cast<size_t>(y) * level.width);
  }
  return level;
}

// Halves the picture, then each copy in turn, until `kept` holds `count` copies.
void AddHalvedCopies(TextureLevels& kept, const uint32_t* pixels, int stride, int width, int height,
                     int count) {
  while (static_cast<int>(kept.levels.size()) < count) {
    if (kept.levels.empty()) {
      kept.levels.push_back(Halve(pixels, stride, width, height));
    } else {
      const TextureLevels::Level& last = kept.levels.back();
      kept.levels.push_back(Halve(last.pixels.data(), last.width, last.width, last.height));
    }
  }
}

}  // namespace

void TextureLevelSize(int width, int height, int level, int* levelWidth, int* levelHeight) {
  for (int k = 0; k < level; ++k) {
    width = (width + 1) / 2;
    height = (height + 1) / 2;
  }
  *levelWidth = width;
  *levelHeight = height;
}

int64_t TextureLevelsBytes(int width, int height) {
  if (!LargePicture(width, height)) return 0;
  int64_t bytes = 0;
  for (int level = 1; level <= MostLevels(width, height); ++level) {
    int w = 0, h = 0;
    TextureLevelSize(width, height, level, &w, &h);
    bytes += int64_t{w} * h * 4;
  }
  return bytes;
}

std::unique_ptr<TextureLevels> MakeTextureLevels(const uint32_t* pixels, int width, int height) {
  if (!LargePicture(width, height)) return nullptr;
  auto made = std::make_unique<TextureLevels>();
  made->width = width;
  made->height = height;
  const int count = MostLevels(width, height);
  made->levels.reserve(static_cast<size_t>(count));
  AddHalvedCopies(*made, pixels, width, width, height, count);
  return made;
}

int TextureLevelFor(const Graph& graph, double texels) {
  if (!(texels >= 2) || !HasLevels(graph)) return 0;
  const int wanted = static_cast<int>(std::min(std::floor(std::log2(texels)), 30.0));
  return std::min(wanted, MostLevels(graph.width, graph.height));
}

bool PrepareTextureLevel(const Graph& graph, int level, SampleSource* out) {
  if (level < 1 || level > MostLevels(graph.width, graph.height)) return false;
  PixelStore& store = *graph.store;
  if (!store.levels) store.levels = std::make_unique<TextureLevels>();
  TextureLevels& kept = *store.levels;
  if (kept.version != store.version || kept.x != graph.x || kept.y != graph.y ||
      kept.width != graph.width || kept.height != graph.height) {
    kept = TextureLevels{store.version, graph.x, graph.y, graph.width, graph.height, {}};
  }
  AddHalvedCopies(kept, graph.Row(0), graph.Stride(), graph.width, graph.height, level);
  const TextureLevels::Level& chosen = kept.levels[static_cast<size_t>(level - 1)];
  out->pixels = chosen.pixels.data();
  out->stride = chosen.width;
  out->width = chosen.width;
  out->height = chosen.height;
  out->owned.clear();
  return true;
}
