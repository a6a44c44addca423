// The Gaussian filter: a horizontal pass into a ring of rows, then a vertical pass out of it.
//
// Channels are held as 16-bit values with 8 fraction bits and the kernel's weights as 16-bit
// fractions summing to 65536. Every tap adds (value * weight) >> 16, so a pass never exceeds
// 65280 and the vector paths (pmulhuw, paddw) give the same bits as the scalar one. The
// truncation costs under 1/256 of a unit per tap; the result is rounded once at the end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/draw/filter_ops.h"
#include "kit/draw/graph_store.h"

#if defined(__x86_64__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KUV_GAUSS_X86 1
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kWeightOne = 65536;

struct GaussKernel {
  int radius = 0;
  std::vector<uint16_t> weights;  // 2 * radius + 1 taps, left to right
  bool identity = false;          // the centre takes everything: nothing to blur
};

// Taps at -width / 2 .. width / 2 weighted exp(-k^2 / (2 sigma^2)), rounded to 1/65536 with the
// rounding left over given to the centre.
GaussKernel MakeKernel(int width, int strength) {
  GaussKernel kernel;
  kernel.radius = width / 2;
  const double sigma = strength / 100.0;
  std::vector<double> g(2 * kernel.radius + 1);
  double sum = 0.0;
  for (int k = -kernel.radius; k <= kernel.radius; ++k) {
    g[k + kernel.radius] = std::exp(-(double(k) * k) / (2.0 * sigma * sigma));
    sum += g[k + kernel.radius];
  }
  uint32_t total = 0;
  std::vector<uint32_t> weights(g.size());
  for (size_t i = 0; i < g.size(); ++i) {
    weights[i] = static_cast<uint32_t>(std::lround(g[i] / sum * kWeightOne));
    total += weights[i];
  }
  const uint32_t centre = weights[kernel.radius] + kWeightOne - total;
  kernel.identity = centre >= kWeightOne;
  weights[kernel.radius] = centre;
  kernel.weights.assign(weights.begin(), weights.end());
  return kernel;
}

using HorizontalFn = void (*)(const uint16_t* in, uint16_t* out, int lanes, const uint16_t* w);
using VerticalFn = void (*)(const uint16_t* const* rows, uint32_t* out, int width, int aligned,
                            const uint16_t* w, uint32_t alpha);

// The reference kernels, for any number of taps.
namespace scalar {

template <int kTaps>
void HorizontalRow(const uint16_t* in, uint16_t* out, int lanes, const uint16_t* w) {
  for (int x = 0; x < lanes; ++x) {
    uint32_t acc = 0;
    for (int j = 0; j < kTaps; ++j) acc += (uint32_t(in[x + j * 4]) * w[j]) >> 16;
    out[x] = static_cast<uint16_t>(acc);
  }
}

template <int kTaps>
void VerticalRow(const uint16_t* const* rows, uint32_t* out, int width, int, const uint16_t* w,
                 uint32_t alpha) {
  for (int x = 0; x < width; ++x) {
    uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
      uint32_t acc = 0;
      for (int j = 0; j < kTaps; ++j) acc += (uint32_t(rows[j][x * 4 + c]) * w[j]) >> 16;
      pixel |= ((acc + 128) >> 8) << (8 * c);
    }
    out[x] = pixel | alpha;
  }
}

}  // namespace scalar

#ifdef KUV_GAUSS_X86

namespace sse2 {

#define KFN [[maybe_unused]] static inline __attribute__((always_inline))
using V = __m128i;
constexpr int kLanes = 8;
KFN V Load(const uint16_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}
KFN void Store(uint16_t* p, V v) {
  _mm_storeu_si128(reinterpret_cast<V*>(p), v);
}
KFN V Splat(uint16_t v) {
  return _mm_set1_epi16(static_cast<int16_t>(v));
}
KFN V Add(V a, V b) {
  return _mm_add_epi16(a, b);
}
KFN V MulHi(V a, V b) {
  return _mm_mulhi_epu16(a, b);
}
KFN void PackRounded(V a, V b, uint32_t alpha, uint32_t* out) {
  const V half = _mm_set1_epi16(128);
  a = _mm_srli_epi16(_mm_add_epi16(a, half), 8);
  b = _mm_srli_epi16(_mm_add_epi16(b, half), 8);
  const V bytes = _mm_packus_epi16(a, b);
  _mm_storeu_si128(reinterpret_cast<V*>(out),
                   _mm_or_si128(bytes, _mm_set1_epi32(static_cast<int>(alpha))));
}
#include "kit/draw/filter_gauss_kernel.inc"
#undef KFN

}  // namespace sse2

namespace avx2 {

#define KFN [[maybe_unused]] static inline __attribute__((always_inline, target("avx2")))
using V = __m256i;
constexpr int kLanes = 16;
KFN V Load(const uint16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
KFN void Store(uint16_t* p, V v) {
  _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
}
KFN V Splat(uint16_t v) {
  return _mm256_set1_epi16(static_cast<int16_t>(v));
}
KFN V Add(V a, V b) {
  return _mm256_add_epi16(a, b);
}
KFN V MulHi(V a, V b) {
  return _mm256_mulhi_epu16(a, b);
}
KFN void PackRounded(V a, V b, uint32_t alpha, uint32_t* out) {
  const V half = _mm256_set1_epi16(128);
  a = _mm256_srli_epi16(_mm256_add_epi16(a, half), 8);
  b = _mm256_srli_epi16(_mm256_add_epi16(b, half), 8);
  // The pack works within 128-bit halves: put the quarters back in order.
  const V bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
  _mm256_storeu_si256(reinterpret_cast<V*>(out),
                      _mm256_or_si256(bytes, _mm256_set1_epi32(static_cast<int>(alpha))));
}
#include "kit/draw/filter_gauss_kernel.inc"
#undef KFN

// Entry points with the instruction set enabled, so the inlined kernel may use it.
template <int kTaps>
__attribute__((target("avx2"))) void Horizontal(const uint16_t* in, uint16_t* out, int lanes,
                                                const uint16_t* w) {
  HorizontalRow<kTaps>(in, out, lanes, w);
}
template <int kTaps>
__attribute__((target("avx2"))) void Vertical(const uint16_t* const* rows, uint32_t* out, int width,
                                              int aligned, const uint16_t* w, uint32_t alpha) {
  VerticalRow<kTaps>(rows, out, width, aligned, w, alpha);
}

}  // namespace avx2

#endif  // KUV_GAUSS_X86

struct RowKernels {
  HorizontalFn horizontal;
  VerticalFn vertical;
};

// The widest path the blend paths allow (the portable one has no Gaussian of its own and takes
// SSE2's), so tests can hold every path to the scalar one.
template <int kTaps>
RowKernels KernelsFor() {
#ifdef KUV_GAUSS_X86
  switch (BlendPath()) {
    case kBlendPathAvx2:
      return {avx2::Horizontal<kTaps>, avx2::Vertical<kTaps>};
    case kBlendPathScalar:
      break;
    default:
      return {sse2::HorizontalRow<kTaps>, sse2::VerticalRow<kTaps>};
  }
#endif
  return {scalar::HorizontalRow<kTaps>, scalar::VerticalRow<kTaps>};
}

RowKernels KernelsFor(int taps) {
  switch (taps) {
    case 9:
      return KernelsFor<9>();
    case 17:
      return KernelsFor<17>();
    default:
      return KernelsFor<33>();
  }
}

// Pixel widths of the row buffers are rounded up to 8 so the vector loops need no tail; the
// dots past the area are computed and never stored.
constexpr int kBlock = 8;
int AlignedWidth(int width) {
  return (width + kBlock - 1) & ~(kBlock - 1);
}

// A range of dots [begin, end); empty when begin >= end.
struct Span {
  int begin = 0, end = 0;
  bool Empty() const { return begin >= end; }
};

// The dots of a row that are not 0 (transparent black), from the first to the last.
Span NonZero(const uint32_t* row, int width) {
  int first = 0;
  int last = width;
#ifdef KUV_GAUSS_X86
  const __m128i zero = _mm_setzero_si128();
  auto allZero = [&](const uint32_t* p) {
    const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) == 0xFFFF;
  };
  while (first + 8 <= width && allZero(row + first)) first += 8;
#endif
  while (first < width && row[first] == 0) ++first;
  if (first == width) return {};
#ifdef KUV_GAUSS_X86
  while (last - 8 >= first && allZero(row + last - 8)) last -= 8;
#endif
  while (row[last - 1] == 0) --last;
  return {first, last};
}

// A transparent black dot blurs to nothing, so each output dot is worked out only where some
// source dot within the kernel's reach is not 0; elsewhere the result, 0, is written as it is.
// This keeps the passes to the picture on a mostly clear work screen.
class GaussPasses {
 public:
  GaussPasses(const Graph& src, const Graph& dst, const GaussKernel& kernel)
      : src_(src),
        dst_(dst),
        kernel_(kernel),
        kernels_(KernelsFor(2 * kernel.radius + 1)),
        width_(std::min(src.width, dst.width)),
        height_(std::min(src.height, dst.height)),
        aligned_(AlignedWidth(width_)),
        taps_(2 * kernel.radius + 1),
        padded_(static_cast<size_t>(aligned_ + 2 * kernel.radius) * 4),
        ring_(static_cast<size_t>(taps_) * aligned_ * 4),
        ringSpans_(taps_),
        rows_(taps_),
        clearInPlace_(dst.hasAlpha && src.store == dst.store && src.x == dst.x &&
                      src.y == dst.y) {}

  void Run() {
    const uint32_t alpha = dst_.hasAlpha ? 0 : 0xFF000000u;
    int nextSourceRow = 0;
    for (int y = 0; y < height_; ++y) {
      // In place, source row y + radius is read before output row y (above it) is written.
      const int last = std::min(y + kernel_.radius, src_.height - 1);
      for (; nextSourceRow <= last; ++nextSourceRow) Horizontal(nextSourceRow);
      Span reach{aligned_, 0};
      for (int j = 0; j < taps_; ++j) {
        const int row = std::clamp(y - kernel_.radius + j, 0, src_.height - 1);
        rows_[j] = RingRow(row);
        const Span& span = ringSpans_[row % taps_];
        if (span.Empty()) continue;
        reach.begin = std::min(reach.begin, span.begin);
        reach.end = std::max(reach.end, span.end);
      }
      uint32_t* out = dst_.Row(y);
      // In place on a graph with alpha the dots out of reach are already 0: row y is in reach.
      if (!clearInPlace_) {
        if (reach.Empty()) {
          std::fill_n(out, width_, alpha);
        } else {
          std::fill_n(out, std::min(reach.begin, width_), alpha);
          if (reach.end < width_) std::fill_n(out + reach.end, width_ - reach.end, alpha);
        }
      }
      if (reach.Empty() || reach.begin >= width_) continue;
      for (int j = 0; j < taps_; ++j) rows_[j] += static_cast<size_t>(reach.begin) * 4;
      kernels_.vertical(rows_.data(), out + reach.begin, std::min(reach.end, width_) - reach.begin,
                        reach.end - reach.begin, kernel_.weights.data(), alpha);
    }
  }

 private:
  uint16_t* RingRow(int sourceRow) {
    return ring_.data() + static_cast<size_t>(sourceRow % taps_) * aligned_ * 4;
  }

  // The horizontal pass of source row `row` into its ring row, over the dots it can reach (in
  // whole blocks); what the row held before outside them is cleared.
  void Horizontal(int row) {
    const int radius = kernel_.radius;
    Span reach = NonZero(src_.Row(row), src_.width);
    if (!reach.Empty()) {
      reach.begin = std::max(0, reach.begin - radius) & ~(kBlock - 1);
      reach.end = std::min(aligned_, AlignedWidth(reach.end + radius));
    }
    uint16_t* out = RingRow(row);
    Span& held = ringSpans_[row % taps_];
    auto clear = [&](int begin, int end) {
      if (begin < end) std::fill(out + size_t(begin) * 4, out + size_t(end) * 4, uint16_t{0});
    };
    if (reach.Empty()) {
      clear(held.begin, held.end);
    } else {
      clear(held.begin, std::min(held.end, reach.begin));
      clear(std::max(held.begin, reach.end), held.end);
      Expand(row, reach.begin, reach.end + 2 * radius);
      kernels_.horizontal(padded_.data() + size_t(reach.begin) * 4, out + size_t(reach.begin) * 4,
                          (reach.end - reach.begin) * 4, kernel_.weights.data());
    }
    held = reach;
  }

  // Dots [begin, end) of source row `row` widened to 8.8 values, where dot i of the padded row
  // is source dot i - radius clamped to the row.
  void Expand(int row, int begin, int end) {
    const uint32_t* in = src_.Row(row);
    const int radius = kernel_.radius;
    uint16_t* out = padded_.data();
    auto expandOne = [&](int i) {
      const uint32_t p = in[std::clamp(i - radius, 0, src_.width - 1)];
      for (int c = 0; c < 4; ++c) {
        out[i * 4 + c] = static_cast<uint16_t>(((p >> (8 * c)) & 0xFF) << 8);
      }
    };
    int i = begin;
    for (; i < end && i < radius; ++i) expandOne(i);
#ifdef KUV_GAUSS_X86
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= end && i - radius + 4 <= src_.width; i += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i - radius));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_unpacklo_epi8(zero, v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4 + 8), _mm_unpackhi_epi8(zero, v));
    }
#endif
    for (; i < end; ++i) expandOne(i);
  }

  const Graph& src_;
  const Graph& dst_;
  const GaussKernel& kernel_;
  const RowKernels kernels_;
  const int width_, height_, aligned_, taps_;
  std::vector<uint16_t> padded_;
  std::vector<uint16_t> ring_;
  std::vector<Span> ringSpans_;  // per ring row, the dots that may not be 0
  std::vector<const uint16_t*> rows_;
  const bool clearInPlace_;
};

}  // namespace

void FilterGauss(const Graph& src, const Graph& dst, int width, int strength) {
  const GaussKernel kernel = MakeKernel(width, strength);
  if (kernel.identity) {
    FilterCopy(src, dst);
    return;
  }
  GaussPasses(src, dst, kernel).Run();
}
