// Nearest and bilinear sampling of a source rectangle, at positions stepped along a span in 32.32
// fixed point and rounded to 16.16 per pixel.
#include "kit/sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "kit/draw.h"
#include "kit/graph_store.h"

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

#if defined(__x86_64__)
// The same two lerps for one pixel with SSE2: rows first, then columns, each rounded as Lerp.
inline __m128i BilerpSse2(const uint32_t* r0, const uint32_t* r1, int x0, uint32_t wx,
                          uint32_t wy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(128);
  const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x0));
  const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x0));
  const __m128i ab = _mm_unpacklo_epi8(a, b);  // top and bottom bytes side by side
  const __m128i wyv = _mm_set1_epi32(static_cast<int>((wy << 16) | (256 - wy)));
  const __m128i left =
      _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(ab, zero), wyv), round), 8);
  const __m128i right =
      _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(ab, zero), wyv), round), 8);
  const __m128i lr = _mm_packs_epi32(left, right);
  const __m128i pairs = _mm_unpacklo_epi16(lr, _mm_srli_si128(lr, 8));
  const __m128i wxv = _mm_set1_epi32(static_cast<int>((wx << 16) | (256 - wx)));
  return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, wxv), round), 8);
}

// Columns only: the pixel between v[0] and v[1] at weight w, as four 32-bit lanes.
inline __m128i LerpPairSse2(const uint32_t* v, uint32_t w) {
  const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
  const __m128i pairs =
      _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, _mm_srli_si128(a, 4)), _mm_setzero_si128());
  const __m128i wv = _mm_set1_epi32(static_cast<int>((w << 16) | (256 - w)));
  return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, wv), _mm_set1_epi32(128)), 8);
}

inline void StorePixels(uint32_t* out, __m128i p0, __m128i p1) {
  const __m128i packed = _mm_packs_epi32(p0, p1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(packed, packed));
}
inline void StorePixel(uint32_t* out, __m128i p) {
  const __m128i packed = _mm_packs_epi32(p, p);
  *out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
}
#endif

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
#if defined(__x86_64__)
    if (xi >= 0 && yi >= 0 && xi + 1 < src.width && yi + 1 < src.height) {
      const uint32_t* r0 = src.Row(static_cast<int>(yi));
      StorePixel(out + i, BilerpSse2(r0, r0 + src.stride, static_cast<int>(xi), wx, wy));
      continue;
    }
#endif
    const int x0 = ClampIndex(xi, src.width);
    const int x1 = ClampIndex(xi + 1, src.width);
    const uint32_t* r0 = src.Row(ClampIndex(yi, src.height));
    const uint32_t* r1 = src.Row(ClampIndex(yi + 1, src.height));
    out[i] = Lerp(Lerp(r0[x0], r1[x0], wy), Lerp(r0[x1], r1[x1], wy), wx);
  }
}

#if defined(__x86_64__)
constexpr int kMaxSpanSteps = 2048;

// Per pixel of a span along a row: the column it starts at and its weights (256 - w, w) in every
// 32-bit lane. A stretched draw steps every row the same way, so the last span's are kept.
struct ColumnSteps {
  int64_t su = 0, du = 0, lo = 0;
  int n = -1;
  int offset[kMaxSpanSteps];
  __m128i weight[kMaxSpanSteps];
};

const ColumnSteps& StepsFor(int64_t su, int64_t du, int64_t lo, int n) {
  thread_local ColumnSteps steps;
  if (steps.n == n && steps.su == su && steps.du == du && steps.lo == lo) return steps;
  steps.su = su;
  steps.du = du;
  steps.lo = lo;
  steps.n = n;
  for (int i = 0; i < n; ++i, su += du) {
    const uint32_t w = Weight(su);
    steps.offset[i] = static_cast<int>(TexelOf(su) - lo);
    steps.weight[i] = _mm_set1_epi32(static_cast<int>((w << 16) | (256 - w)));
  }
  return steps;
}
#endif

// Columns the row-wise path may blend at once; wider spans (strong shrinking) take the
// per-pixel path.
constexpr int kMaxRowColumns = 2048;

// Along a source row (dv = 0) the vertical weight is the same for every pixel, so the two rows
// are blended once per column and each pixel only blends two neighbours of that row. The result
// is the same as the per-pixel path's.
bool SampleBilinearAlongRow(const SampleSource& src, int64_t su, int64_t sv, int64_t du, int n,
                            uint32_t* out) {
  const int64_t last = su + du * (n - 1);
  const int64_t lo = TexelOf(std::min(su, last));
  const int64_t hi = TexelOf(std::max(su, last)) + 1;
  if (hi - lo + 1 > kMaxRowColumns) return false;
  const int64_t yi = TexelOf(sv);
  const uint32_t wy = Weight(sv);
  const uint32_t* r0 = src.Row(ClampIndex(yi, src.height));
  const uint32_t* r1 = src.Row(ClampIndex(yi + 1, src.height));
  // Spare columns so the SIMD paths may read past the last one.
  uint32_t column[kMaxRowColumns + 4];
  const int count = static_cast<int>(hi - lo + 1);
  int k = 0;
#if defined(__x86_64__)
  // Four whole columns at a time where no clamping is needed.
  const __m128i zero = _mm_setzero_si128();
  const __m128i iyv = _mm_set1_epi16(static_cast<int16_t>(256 - wy));
  const __m128i wyv = _mm_set1_epi16(static_cast<int16_t>(wy));
  const __m128i round = _mm_set1_epi16(128);
  for (; k < count && lo + k < 0; ++k) column[k] = Lerp(r0[0], r1[0], wy);
  for (; k + 3 < count && lo + k + 3 < src.width; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + lo + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + lo + k));
    auto blend = [&](__m128i top, __m128i bottom) {
      const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, iyv), _mm_mullo_epi16(bottom, wyv));
      return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
    };
    const __m128i low = blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(column + k), _mm_packus_epi16(low, high));
  }
#endif
  for (; k < count; ++k) {
    const int x = ClampIndex(lo + k, src.width);
    column[k] = Lerp(r0[x], r1[x], wy);
  }
  for (int spare = count; spare < count + 4; ++spare) column[spare] = column[count - 1];
  int i = 0;
#if defined(__x86_64__)
  if (n <= kMaxSpanSteps) {
    // Each column beside its right neighbour, byte by byte, ready for one multiply-add.
    alignas(16) uint64_t pairs[kMaxRowColumns + 4];
    for (int c = 0; c < count; c += 4) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + c));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + c + 1));
      _mm_store_si128(reinterpret_cast<__m128i*>(pairs + c), _mm_unpacklo_epi8(here, next));
      _mm_store_si128(reinterpret_cast<__m128i*>(pairs + c + 2), _mm_unpackhi_epi8(here, next));
    }
    const ColumnSteps& steps = StepsFor(su, du, lo, n);
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(128);
    auto pixel = [&](int j) {
      const __m128i pair =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + steps.offset[j]));
      const __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi8(pair, zero), steps.weight[j]);
      return _mm_srli_epi32(_mm_add_epi32(sum, round), 8);
    };
    for (; i + 1 < n; i += 2) StorePixels(out + i, pixel(i), pixel(i + 1));
    if (i < n) StorePixel(out + i, pixel(i));
    return true;
  }
  for (; i + 1 < n; i += 2, su += 2 * du) {
    const int64_t s1 = su + du;
    const __m128i p0 = LerpPairSse2(column + (TexelOf(su) - lo), Weight(su));
    const __m128i p1 = LerpPairSse2(column + (TexelOf(s1) - lo), Weight(s1));
    StorePixels(out + i, p0, p1);
  }
#endif
  for (; i < n; ++i, su += du) {
    const int64_t k = TexelOf(su) - lo;
    out[i] = Lerp(column[k], column[k + 1], Weight(su));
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
