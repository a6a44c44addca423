// Nearest and bilinear sampling of a source rectangle, at positions stepped along a span in 32.32
// fixed point and rounded to 16.16 per pixel.
#include "kit/draw/sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "kit/draw.h"
#include "kit/draw/blend.h"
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

// One pixel sampled at (su, sv), already moved back by half a texel.
inline uint32_t SampleBilinearAt(const SampleSource& src, int64_t su, int64_t sv) {
  const int64_t xi = TexelOf(su);
  const int64_t yi = TexelOf(sv);
  const uint32_t wx = Weight(su), wy = Weight(sv);
  if (xi >= 0 && yi >= 0 && xi + 1 < src.width && yi + 1 < src.height) {
    const uint32_t* r0 = src.Row(static_cast<int>(yi));
    return Bilerp(r0, r0 + src.stride, static_cast<int>(xi), wx, wy);
  }
  const int x0 = ClampIndex(xi, src.width);
  const int x1 = ClampIndex(xi + 1, src.width);
  const uint32_t* r0 = src.Row(ClampIndex(yi, src.height));
  const uint32_t* r1 = src.Row(ClampIndex(yi + 1, src.height));
  return Lerp(Lerp(r0[x0], r1[x0], wy), Lerp(r0[x1], r1[x1], wy), wx);
}

#if defined(__x86_64__)

#define KUV_AVX2 __attribute__((target("avx2")))

// Lerp's rounding on 16-bit lanes, as LerpLanes.
KUV_AVX2 inline __m256i LerpLanesAvx2(__m256i a, __m256i b, __m256i w) {
  const __m256i sum = _mm256_add_epi16(
      _mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)), _mm256_mullo_epi16(b, w));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Texels (x, x + 1) of a row as one 64-bit lane.
inline int64_t TexelPair(const uint32_t* p) {
  int64_t bits;
  std::memcpy(&bits, p, 8);
  return bits;
}

// Indices in the low halves of 64-bit lanes (|x| < 2^31) clamped to 0..last, zero-extended.
KUV_AVX2 inline __m256i ClampLanes(__m256i x, __m256i last, __m256i low32) {
  return _mm256_and_si256(_mm256_max_epi32(_mm256_min_epi32(x, last), _mm256_setzero_si256()),
                          low32);
}

// Texels (x0, x1) of rows (y0, y1) of four pixels, offsets from texel (0, 0): the first two
// texels of each pixel as its 64-bit lane of `top`, the other two of `bottom`.
KUV_AVX2 inline void LoadClampedBlocks(const uint32_t* p, const int64_t (&x0)[4],
                                       const int64_t (&x1)[4], const int64_t (&row0)[4],
                                       const int64_t (&row1)[4], __m256i* top, __m256i* bottom) {
  auto texel = [p](int64_t row, int64_t x) { return static_cast<int>(p[row + x]); };
  *top = _mm256_setr_epi32(texel(row0[0], x0[0]), texel(row0[0], x1[0]), texel(row0[1], x0[1]),
                           texel(row0[1], x1[1]), texel(row0[2], x0[2]), texel(row0[2], x1[2]),
                           texel(row0[3], x0[3]), texel(row0[3], x1[3]));
  *bottom = _mm256_setr_epi32(texel(row1[0], x0[0]), texel(row1[0], x1[0]), texel(row1[1], x0[1]),
                              texel(row1[1], x1[1]), texel(row1[2], x0[2]), texel(row1[2], x1[2]),
                              texel(row1[3], x0[3]), texel(row1[3], x1[3]));
}

// Four pixels at a time with Bilerp's integer steps (rows, then columns, each
// (a * (256 - w) + b * w + 128) >> 8 in 16-bit lanes), so the results are Bilerp's and, at the
// edges, those of the clamped lerps of the pixel-by-pixel path.
KUV_AVX2 void SampleBilinearAffineAvx2(const SampleSource& src, int64_t su, int64_t sv, int64_t du,
                                       int64_t dv, int n, uint32_t* out) {
  // Positions are biased by a whole number of texels so that they shift as non-negative numbers:
  // 2^61 stays clear of both the saturated positions (2^58) and the steps of a chunk (2^59).
  constexpr int64_t kBiasTexels = int64_t{1} << 29;
  constexpr int64_t kBias = kBiasTexels << kStepFracBits;
  constexpr int shift = kStepFracBits - kSampleFracBits;
  const int64_t bu = su + kBias + (int64_t{1} << (shift - 1));  // rounded to 16.16 by the shift
  const int64_t bv = sv + kBias + (int64_t{1} << (shift - 1));
  __m256i u = _mm256_setr_epi64x(bu, bu + du, bu + 2 * du, bu + 3 * du);
  __m256i v = _mm256_setr_epi64x(bv, bv + dv, bv + 2 * dv, bv + 3 * dv);
  const __m256i du4 = _mm256_set1_epi64x(4 * du), dv4 = _mm256_set1_epi64x(4 * dv);
  const __m256i bias = _mm256_set1_epi64x(kBiasTexels);
  const __m256i lastX = _mm256_set1_epi64x(int64_t{src.width} - 1);
  const __m256i lastY = _mm256_set1_epi64x(int64_t{src.height} - 1);
  const __m256i one = _mm256_set1_epi64x(1), low32 = _mm256_set1_epi64x(0xFFFFFFFF);
  const __m256i stride = _mm256_set1_epi64x(src.stride);
  const __m256i fracMask = _mm256_set1_epi64x(kFracMask);
  const __m256i half = _mm256_set1_epi64x(128);
  const __m256i zero = _mm256_setzero_si256();
  const uint32_t* above = src.pixels;
  const uint32_t* below = above + src.stride;
  int i = 0;
  for (; i + 4 <= n; i += 4, u = _mm256_add_epi64(u, du4), v = _mm256_add_epi64(v, dv4)) {
    const __m256i u16 = _mm256_srli_epi64(u, shift);
    const __m256i v16 = _mm256_srli_epi64(v, shift);
    // Even far off positions fit 32 bits here: |x| < 2^28.
    const __m256i xi = _mm256_sub_epi64(_mm256_srli_epi64(u16, kSampleFracBits), bias);
    const __m256i yi = _mm256_sub_epi64(_mm256_srli_epi64(v16, kSampleFracBits), bias);
    const __m256i xn = _mm256_add_epi64(xi, one), yn = _mm256_add_epi64(yi, one);
    const __m256i outside = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi64(zero, xi), _mm256_cmpgt_epi64(xn, lastX)),
        _mm256_or_si256(_mm256_cmpgt_epi64(zero, yi), _mm256_cmpgt_epi64(yn, lastY)));
    __m256i top, bottom;
    if (_mm256_testz_si256(outside, outside)) {
      // Every block lies inside: two texel pairs a pixel.
      alignas(32) int64_t offset[4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(offset),
                         _mm256_add_epi64(_mm256_mul_epu32(yi, stride), xi));
      top = _mm256_setr_epi64x(TexelPair(above + offset[0]), TexelPair(above + offset[1]),
                               TexelPair(above + offset[2]), TexelPair(above + offset[3]));
      bottom = _mm256_setr_epi64x(TexelPair(below + offset[0]), TexelPair(below + offset[1]),
                                  TexelPair(below + offset[2]), TexelPair(below + offset[3]));
    } else {
      // Edge texels repeated: each index clamped on its own.
      alignas(32) int64_t x0[4], x1[4], row0[4], row1[4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(x0), ClampLanes(xi, lastX, low32));
      _mm256_store_si256(reinterpret_cast<__m256i*>(x1), ClampLanes(xn, lastX, low32));
      _mm256_store_si256(reinterpret_cast<__m256i*>(row0),
                         _mm256_mul_epu32(ClampLanes(yi, lastY, low32), stride));
      _mm256_store_si256(reinterpret_cast<__m256i*>(row1),
                         _mm256_mul_epu32(ClampLanes(yn, lastY, low32), stride));
      LoadClampedBlocks(above, x0, x1, row0, row1, &top, &bottom);
    }
    // Weights 0..256 in the low word of each pixel's 64-bit lane.
    const __m256i wx =
        _mm256_srli_epi64(_mm256_add_epi64(_mm256_and_si256(u16, fracMask), half), 8);
    const __m256i wy =
        _mm256_srli_epi64(_mm256_add_epi64(_mm256_and_si256(v16, fracMask), half), 8);
    // Rows. Each 128-bit half holds pixels (0, 1) or (2, 3); the low unpacks take pixels 0 and
    // 2, the high ones 1 and 3, as two texels (left, right) of 16-bit channels.
    const __m256i wyEven =
        _mm256_unpacklo_epi64(_mm256_shufflelo_epi16(wy, 0), _mm256_shufflelo_epi16(wy, 0));
    const __m256i wyOdd =
        _mm256_unpackhi_epi64(_mm256_shufflehi_epi16(wy, 0), _mm256_shufflehi_epi16(wy, 0));
    const __m256i even =
        LerpLanesAvx2(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero),
                      wyEven);  // left, right of pixels 0 | 2
    const __m256i odd =
        LerpLanesAvx2(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero),
                      wyOdd);  // of pixels 1 | 3
    // Columns: the lefts of pixels (0, 1 | 2, 3) against their rights.
    const __m256i wxPairs = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wx, 0), 0);
    const __m256i pixels =
        LerpLanesAvx2(_mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd), wxPairs);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(pixels, pixels), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
  }
  for (; i < n; ++i) out[i] = SampleBilinearAt(src, su + i * du, sv + i * dv);
}

#undef KUV_AVX2

#endif  // __x86_64__

// Any direction: every pixel reads its own four texels.
void SampleBilinearAffine(const SampleSource& src, int64_t su, int64_t sv, int64_t du, int64_t dv,
                          int n, uint32_t* out) {
#if defined(__x86_64__)
  if (BlendPath() == kBlendPathAvx2) {
    SampleBilinearAffineAvx2(src, su, sv, du, dv, n, out);
    return;
  }
#endif
  for (int i = 0; i < n; ++i, su += du, sv += dv) out[i] = SampleBilinearAt(src, su, sv);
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

namespace {

int64_t WrapIndex(int64_t i, int size, int wrap) {
  if (i >= 0 && i < size) return i;
  // Most indices outside lie just beside the rectangle.
  if (i >= -size && i < 2 * int64_t{size} && (wrap == kWrapRepeat || wrap == kWrapMirror)) {
    if (wrap == kWrapRepeat) return i < 0 ? i + size : i - size;
    return i < 0 ? -1 - i : 2 * int64_t{size} - 1 - i;
  }
  if (wrap == kWrapRepeat) {
    const int64_t m = i % size;
    return m < 0 ? m + size : m;
  }
  if (wrap == kWrapMirror) {
    const int64_t period = 2 * int64_t{size};
    int64_t m = i % period;
    if (m < 0) m += period;
    return m < size ? m : period - 1 - m;
  }
  return ClampIndex(i, size);
}

uint32_t SampleWrappedAt(const SampleSource& src, int drawMode, int wrap, int64_t u, int64_t v) {
  if (drawMode != kDrawBilinear) {
    return src.Row(static_cast<int>(
        WrapIndex(TexelOf(v), src.height, wrap)))[WrapIndex(TexelOf(u), src.width, wrap)];
  }
  const int64_t su = u - kHalf, sv = v - kHalf;
  const int64_t xi = TexelOf(su), yi = TexelOf(sv);
  const int64_t x0 = WrapIndex(xi, src.width, wrap), x1 = WrapIndex(xi + 1, src.width, wrap);
  const uint32_t* r0 = src.Row(static_cast<int>(WrapIndex(yi, src.height, wrap)));
  const uint32_t* r1 = src.Row(static_cast<int>(WrapIndex(yi + 1, src.height, wrap)));
  const uint32_t wy = Weight(sv);
  return Lerp(Lerp(r0[x0], r1[x0], wy), Lerp(r0[x1], r1[x1], wy), Weight(su));
}

// How many pixels from position p on, stepping by d, keep every tap inside [0, size) along one
// axis (at most `limit`): there clamping, repeating and mirroring read the same texels. A tap
// index is (q + 2^15) >> 32 of q = p (nearest) or p - half a texel (bilinear, whose second tap is
// one further), so the taps lie inside while lo <= q < hi below. An axis of one texel reads
// texel 0 whatever the wrap.
int RunInside(int64_t p, int64_t d, int size, int drawMode, int limit) {
  if (size == 1) return limit;
  const bool bilinear = drawMode == kDrawBilinear;
  const int64_t q = bilinear ? p - kHalf : p;
  const int64_t last = bilinear ? size - 2 : size - 1;
  const int64_t lo = -(int64_t{1} << 15);
  const int64_t hi = (last + 1) * kStepOne - (int64_t{1} << 15);
  if (q < lo || q >= hi) return 0;
  if (d == 0) return limit;
  const int64_t count = d > 0 ? (hi - q + d - 1) / d : (q - lo) / -d + 1;
  return count < limit ? static_cast<int>(count) : limit;
}

// The whole copies of the rectangle (in 32.32) to take off p so that its texel falls in the
// first copy: multiples of the size (repeat) or of twice the size (mirror, whose odd copies are
// reflected and never sampled by moving).
int64_t CopyOffset(int64_t p, int size, int wrap) {
  const int64_t period = wrap == kWrapMirror ? 2 * int64_t{size} : size;
  const int64_t i = TexelOf(p);
  if (i >= 0 && i < period) return 0;
  if (i >= -period && i < 0) return -period * kStepOne;
  int64_t copies = i / period;
  if (i % period != 0 && i < 0) --copies;
  return copies * period * kStepOne;
}

}  // namespace

void SampleSpanWrapped(const SampleSource& src, int drawMode, int wrap, int64_t u, int64_t v,
                       int64_t du, int64_t dv, int n, uint32_t* out) {
  if (wrap == kWrapClamp) {
    SampleSpan(src, drawMode, u, v, du, dv, n, out);
    return;
  }
  for (int i = 0; i < n;) {
    const int64_t ui = u + i * du, vi = v + i * dv;
    const int64_t mu = ui - CopyOffset(ui, src.width, wrap);
    const int64_t mv = vi - CopyOffset(vi, src.height, wrap);
    const int run = std::min(RunInside(mu, du, src.width, drawMode, n - i),
                             RunInside(mv, dv, src.height, drawMode, n - i));
    if (run == 0) {
      out[i++] = SampleWrappedAt(src, drawMode, wrap, ui, vi);
      continue;
    }
    SampleSpan(src, drawMode, mu, mv, du, dv, run, out + i);
    i += run;
  }
}
