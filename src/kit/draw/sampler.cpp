// Nearest and bilinear sampling of a source rectangle, at positions stepped along a span in 32.32
// fixed point and rounded to 16.16 per pixel.
#include "kit/draw/sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/draw.h"
#include "kit/draw/blend_vectors.h"
#include "kit/draw/graph_store.h"

namespace {

constexpr int64_t kFracMask = kSampleOne - 1;
constexpr int64_t kHalf = kStepOne / 2;
// Far beyond the largest graph side (16384); 2^58 + 16384 * 2^48 leaves int64 room to spare.
constexpr double kPositionLimit = 288230376151691776.0;  // 2^26 texels in 32.32
constexpr double kStepLimit = 281474976710656.0;         // 2^16 texels in 32.32

// The whole texel a 32.32 position falls in, after rounding to 16.16.
inline int64_t TexelOf(int64_t position) {
  return ToSample16(position) >> kSampleFracBits;
}

inline int ClampIndex(int64_t i, int size) {
  return static_cast<int>(std::clamp<int64_t>(i, 0, size - 1));
}

// The 1/256 weight of the far texel at a 32.32 position: 0..256.
inline uint32_t Weight(int64_t position) {
  return static_cast<uint32_t>(((ToSample16(position) & kFracMask) + 128) >> 8);
}

// (p * (256 - w) + q * w + 128) >> 8 per channel, w in 0..256. Red/blue and alpha/green go
// through as pairs of 16-bit lanes (at most 255 * 256 + 128 each, so no lane spills).
inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((p & 0x00FF00FFu) * iw + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8);
  const uint32_t ag = ((p >> 8) & 0x00FF00FFu) * iw + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u;
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Lerp's rounding on 16-bit lanes: p * iw + q * w + 128 stays below 65536 as iw + w = 256.
inline VecU16 LerpLanes(VecU16 p, VecU16 q, VecU16 iw, VecU16 w) {
  return (p * iw + q * w + SplatU16(128)) >> 8;
}

// (256 - w) in the four lanes of one pixel and w in the four of the next.
inline VecU16 WeightPair(uint32_t w) {
  const uint16_t far = static_cast<uint16_t>(w), near = static_cast<uint16_t>(256 - w);
  return VecU16{near, near, near, near, far, far, far, far};
}

// Texels x0 and x0 + 1 of rows r0 and r1 blended as Lerp does: rows first, then columns.
inline uint32_t Bilerp(const uint32_t* r0, const uint32_t* r1, int x0, uint32_t wx, uint32_t wy) {
  const VecU8 texels = LoadPixelPairs(r0 + x0, r1 + x0);  // top left, right; bottom left, right
  const VecU16 columns =
      LerpLanes(WidenLo(texels), WidenHi(texels), SplatU16(static_cast<uint16_t>(256 - wy)),
                SplatU16(static_cast<uint16_t>(wy)));  // left; right
  const VecU16 parts = columns * WeightPair(wx);
  const VecU16 pixel =
      (parts + __builtin_shufflevector(parts, parts, 4, 5, 6, 7, 0, 1, 2, 3) + SplatU16(128)) >> 8;
  const VecU8 bytes = NarrowU16(pixel, pixel);
  uint32_t out;
  std::memcpy(&out, &bytes, 4);
  return out;
}

// Pixels sampled between column[a] and column[a + 1] with weights wa, and between column[b] and
// column[b + 1] with wb (WeightPair values), written to out[0] and out[1].
inline void LerpColumnPairs(const uint32_t* column, int a, int b, VecU16 wa, VecU16 wb,
                            uint32_t* out, bool both) {
  const VecU32 pairs = (VecU32)LoadPixelPairs(column + a, column + b);
  const VecU8 lefts = (VecU8)__builtin_shufflevector(pairs, pairs, 0, 2, 1, 3);  // a, b; a+1, b+1
  const VecU16 near = __builtin_shufflevector(wa, wb, 0, 1, 2, 3, 8, 9, 10, 11);
  const VecU16 far = __builtin_shufflevector(wa, wb, 4, 5, 6, 7, 12, 13, 14, 15);
  const VecU16 pixels = LerpLanes(WidenLo(lefts), WidenHi(lefts), near, far);
  const VecU8 bytes = NarrowU16(pixels, pixels);
  std::memcpy(out, &bytes, both ? 8 : 4);
}

void SampleNearest(const SampleSource& src, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                   uint32_t* out) {
  if (dv == 0) {
    const uint32_t* row = src.Row(ClampIndex(TexelOf(v), src.height));
    for (int i = 0; i < n; ++i, u += du) {
      out[i] = row[ClampIndex(TexelOf(u), src.width)];
    }
    return;
  }
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    out[i] = src.Row(ClampIndex(TexelOf(v), src.height))[ClampIndex(TexelOf(u), src.width)];
  }
}

// Any direction: every pixel reads its own four texels.
void SampleBilinearAffine(const SampleSource& src, int64_t su, int64_t sv, int64_t du, int64_t dv,
                          int n, uint32_t* out) {
  for (int i = 0; i < n; ++i, su += du, sv += dv) {
    const int64_t xi = TexelOf(su);
    const int64_t yi = TexelOf(sv);
    const uint32_t wx = Weight(su), wy = Weight(sv);
    if (xi >= 0 && yi >= 0 && xi + 1 < src.width && yi + 1 < src.height) {
      const uint32_t* r0 = src.Row(static_cast<int>(yi));
      out[i] = Bilerp(r0, r0 + src.stride, static_cast<int>(xi), wx, wy);
      continue;
    }
    const int x0 = ClampIndex(xi, src.width);
    const int x1 = ClampIndex(xi + 1, src.width);
    const uint32_t* r0 = src.Row(ClampIndex(yi, src.height));
    const uint32_t* r1 = src.Row(ClampIndex(yi + 1, src.height));
    out[i] = Lerp(Lerp(r0[x0], r1[x0], wy), Lerp(r0[x1], r1[x1], wy), wx);
  }
}

// Columns the row-wise path may blend at once, and pixels it may sample at once; wider spans
// (strong shrinking, or longer than a raster chunk) take the per-pixel path.
constexpr int kMaxRowColumns = 2048;
constexpr int kMaxSpanSteps = 2048;

// Per pixel of a span along a row: the column it starts at and its WeightPair. A stretched draw
// steps every row the same way, so the last span's are kept.
struct ColumnSteps {
  int64_t su = 0, du = 0, lo = 0;
  int n = -1;
  int offset[kMaxSpanSteps];
  VecU16 weight[kMaxSpanSteps];
};

const ColumnSteps& StepsFor(int64_t su, int64_t du, int64_t lo, int n) {
  thread_local ColumnSteps steps;
  if (steps.n == n && steps.su == su && steps.du == du && steps.lo == lo) return steps;
  steps.su = su;
  steps.du = du;
  steps.lo = lo;
  steps.n = n;
  for (int i = 0; i < n; ++i, su += du) {
    steps.offset[i] = static_cast<int>(TexelOf(su) - lo);
    steps.weight[i] = WeightPair(Weight(su));
  }
  return steps;
}

// Along a source row (dv = 0) the vertical weight is the same for every pixel, so the two rows
// are blended once per column and each pixel only blends two neighbours of that row. The result
// is the same as the per-pixel path's.
bool SampleBilinearAlongRow(const SampleSource& src, int64_t su, int64_t sv, int64_t du, int n,
                            uint32_t* out) {
  if (n > kMaxSpanSteps) return false;
  const int64_t last = su + du * (n - 1);
  const int64_t lo = TexelOf(std::min(su, last));
  const int64_t hi = TexelOf(std::max(su, last)) + 1;
  if (hi - lo + 1 > kMaxRowColumns) return false;
  const int64_t yi = TexelOf(sv);
  const uint32_t wy = Weight(sv);
  const uint32_t* r0 = src.Row(ClampIndex(yi, src.height));
  const uint32_t* r1 = src.Row(ClampIndex(yi + 1, src.height));
  uint32_t column[kMaxRowColumns];
  const int count = static_cast<int>(hi - lo + 1);
  int k = 0;
  for (; k < count && lo + k < 0; ++k) column[k] = Lerp(r0[0], r1[0], wy);
  // Four whole columns at a time where no clamping is needed.
  const VecU16 iwy = SplatU16(static_cast<uint16_t>(256 - wy));
  const VecU16 fwy = SplatU16(static_cast<uint16_t>(wy));
  for (; k + 3 < count && lo + k + 3 < src.width; k += 4) {
    VecU8 top, bottom;
    std::memcpy(&top, r0 + lo + k, sizeof top);
    std::memcpy(&bottom, r1 + lo + k, sizeof bottom);
    const VecU16 low = LerpLanes(WidenLo(top), WidenLo(bottom), iwy, fwy);
    const VecU16 high = LerpLanes(WidenHi(top), WidenHi(bottom), iwy, fwy);
    const VecU8 blended = NarrowU16(low, high);
    std::memcpy(column + k, &blended, sizeof blended);
  }
  for (; k < count; ++k) {
    const int x = ClampIndex(lo + k, src.width);
    column[k] = Lerp(r0[x], r1[x], wy);
  }
  const ColumnSteps& steps = StepsFor(su, du, lo, n);
  int i = 0;
  for (; i + 1 < n; i += 2) {
    LerpColumnPairs(column, steps.offset[i], steps.offset[i + 1], steps.weight[i],
                    steps.weight[i + 1], out + i, true);
  }
  if (i < n) {
    LerpColumnPairs(column, steps.offset[i], steps.offset[i], steps.weight[i], steps.weight[i],
                    out + i, false);
  }
  return true;
}

void SampleBilinear(const SampleSource& src, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                    uint32_t* out) {
  const int64_t su = u - kHalf, sv = v - kHalf;
  if (dv == 0 && SampleBilinearAlongRow(src, su, sv, du, n, out)) return;
  SampleBilinearAffine(src, su, sv, du, dv, n, out);
}

}  // namespace

bool PrepareSampleSource(const Graph& graph, int srcX, int srcY, int width, int height,
                         const Graph* target, SampleSource* out) {
  if (width <= 0 || height <= 0 || srcX < 0 || srcY < 0 || srcX > graph.width - width ||
      srcY > graph.height - height) {
    return false;
  }
  out->width = width;
  out->height = height;
  const bool sameStore = target && target->store == graph.store;
  if (!sameStore && !graph.isBlendGraph) {
    out->pixels = graph.Row(srcY) + srcX;
    out->stride = graph.Stride();
    out->owned.clear();
    return true;
  }
  out->owned.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = out->owned.data() + static_cast<size_t>(y) * width;
    std::memcpy(row, graph.Row(srcY + y) + srcX, sizeof(uint32_t) * width);
    if (graph.isBlendGraph) {
      for (int x = 0; x < width; ++x) {
        const uint32_t g = PixelR(row[x]);
        row[x] = PackArgb(255, g, g, g);
      }
    }
  }
  out->pixels = out->owned.data();
  out->stride = width;
  return true;
}

namespace {

int64_t ToStepFixed(double value, double limit) {
  const double scaled = std::floor(value * static_cast<double>(kStepOne) + 0.5);
  if (!(scaled > -limit)) return static_cast<int64_t>(-limit);  // also NaN
  if (scaled > limit) return static_cast<int64_t>(limit);
  return static_cast<int64_t>(scaled);
}

}  // namespace

int64_t ToSamplePosition(double value) {
  return ToStepFixed(value, kPositionLimit);
}
int64_t ToSampleStep(double value) {
  return ToStepFixed(value, kStepLimit);
}

const uint32_t* SampleSpanDirect(const SampleSource& src, int drawMode, int64_t u, int64_t v,
                                 int64_t du, int64_t dv, int n) {
  if (du != kStepOne || dv != 0) return nullptr;
  int64_t x, y;
  if (drawMode == kDrawBilinear) {
    // Only whole-texel positions: both weights 0, so each pixel is its texel exactly.
    const int64_t su = u - kHalf, sv = v - kHalf;
    if (Weight(su) != 0 || Weight(sv) != 0) return nullptr;
    x = TexelOf(su);
    y = TexelOf(sv);
  } else {
    x = TexelOf(u);
    y = TexelOf(v);
  }
  if (x < 0 || y < 0 || y >= src.height || x + n > src.width) return nullptr;
  return src.Row(static_cast<int>(y)) + x;
}

void SampleSpan(const SampleSource& src, int drawMode, int64_t u, int64_t v, int64_t du, int64_t dv,
                int n, uint32_t* out) {
  if (n <= 0) return;
  if (drawMode == kDrawBilinear) {
    SampleBilinear(src, u, v, du, dv, n, out);
  } else {
    SampleNearest(src, u, v, du, dv, n, out);
  }
}
