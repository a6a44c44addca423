// The Gaussian filter: a horizontal pass into a ring of rows, then a vertical pass out of it.
//
// Channels are held as 16-bit values with 8 fraction bits and the kernel's weights as 16-bit
// fractions summing to 65536. Every tap adds (value * weight) >> 16, so a pass never exceeds
// 65280 and the SSE2 path (pmulhuw, paddw) gives the same bits as the scalar one. The truncation
// costs under 1/256 of a unit per tap; the result is rounded once at the end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw/filter_ops.h"
#include "kit/draw/graph_store.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Pixel widths of the row buffers are rounded up to 4 so the vector loops need no tail; the
// dots past the area are computed and never stored.
int AlignedWidth(int width) {
  return (width + 3) & ~3;
}

class GaussPasses {
 public:
  GaussPasses(const Graph& src, const Graph& dst, const GaussKernel& kernel)
      : src_(src),
        dst_(dst),
        kernel_(kernel),
        width_(std::min(src.width, dst.width)),
        height_(std::min(src.height, dst.height)),
        aligned_(AlignedWidth(width_)),
        taps_(2 * kernel.radius + 1),
        padded_(static_cast<size_t>(aligned_ + 2 * kernel.radius) * 4),
        ring_(static_cast<size_t>(taps_) * aligned_ * 4),
        rows_(taps_) {}

  void Run() {
    int nextSourceRow = 0;
    for (int y = 0; y < height_; ++y) {
      // In place, source row y + radius is read before output row y (above it) is written.
      const int last = std::min(y + kernel_.radius, src_.height - 1);
      for (; nextSourceRow <= last; ++nextSourceRow) Horizontal(nextSourceRow);
      for (int j = 0; j < taps_; ++j) {
        const int row = std::clamp(y - kernel_.radius + j, 0, src_.height - 1);
        rows_[j] = RingRow(row);
      }
      Vertical(dst_.Row(y));
    }
  }

 private:
  uint16_t* RingRow(int sourceRow) {
    return ring_.data() + static_cast<size_t>(sourceRow % taps_) * aligned_ * 4;
  }

  // Source row `row` widened to 8.8 values, with clamped dots added on both sides.
  void Expand(int row) {
    const uint32_t* in = src_.Row(row);
    const int count = aligned_ + 2 * kernel_.radius;
    uint16_t* out = padded_.data();
    int i = 0;
    auto expandOne = [&](int i) {
      const uint32_t p = in[std::clamp(i - kernel_.radius, 0, src_.width - 1)];
      for (int c = 0; c < 4; ++c)
        out[i * 4 + c] = static_cast<uint16_t>(((p >> (8 * c)) & 0xFF) << 8);
    };
    for (; i < count && i < kernel_.radius; ++i) expandOne(i);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count && i - kernel_.radius + 4 <= src_.width; i += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i - kernel_.radius));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_unpacklo_epi8(zero, v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4 + 8), _mm_unpackhi_epi8(zero, v));
    }
#endif
    for (; i < count; ++i) expandOne(i);
  }

  void Horizontal(int row) {
    Expand(row);
    uint16_t* out = RingRow(row);
    const uint16_t* in = padded_.data();
    const uint16_t* w = kernel_.weights.data();
    const int lanes = aligned_ * 4;
#if defined(__SSE2__)
    for (int x = 0; x < lanes; x += 16) {
      __m128i acc0 = _mm_setzero_si128(), acc1 = _mm_setzero_si128();
      for (int j = 0; j < taps_; ++j) {
        const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w[j]));
        const uint16_t* p = in + x + j * 4;
        acc0 = _mm_add_epi16(
            acc0, _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), weight));
        acc1 = _mm_add_epi16(
            acc1,
            _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), weight));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), acc0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 8), acc1);
    }
#else
    for (int x = 0; x < lanes; ++x) {
      uint32_t acc = 0;
      for (int j = 0; j < taps_; ++j) acc += (uint32_t(in[x + j * 4]) * w[j]) >> 16;
      out[x] = static_cast<uint16_t>(acc);
    }
#endif
  }

  void Vertical(uint32_t* out) {
    const uint16_t* w = kernel_.weights.data();
    const uint32_t alpha = dst_.hasAlpha ? 0 : 0xFF000000u;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(128);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(alpha));
    for (int x = 0; x < aligned_; x += 4) {
      __m128i acc0 = _mm_setzero_si128(), acc1 = _mm_setzero_si128();
      for (int j = 0; j < taps_; ++j) {
        const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w[j]));
        const uint16_t* p = rows_[j] + x * 4;
        acc0 = _mm_add_epi16(
            acc0, _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), weight));
        acc1 = _mm_add_epi16(
            acc1,
            _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), weight));
      }
      acc0 = _mm_srli_epi16(_mm_add_epi16(acc0, half), 8);
      acc1 = _mm_srli_epi16(_mm_add_epi16(acc1, half), 8);
      const __m128i pixels = _mm_or_si128(_mm_packus_epi16(acc0, acc1), alphaMask);
      if (x + 4 <= width_) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pixels);
      } else {
        uint32_t tail[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tail), pixels);
        std::memcpy(out + x, tail, sizeof(uint32_t) * (width_ - x));
      }
    }
#else
    for (int x = 0; x < width_; ++x) {
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        uint32_t acc = 0;
        for (int j = 0; j < taps_; ++j) acc += (uint32_t(rows_[j][x * 4 + c]) * w[j]) >> 16;
        pixel |= ((acc + 128) >> 8) << (8 * c);
      }
      out[x] = pixel | alpha;
    }
#endif
  }

  const Graph& src_;
  const Graph& dst_;
  const GaussKernel& kernel_;
  const int width_, height_, aligned_, taps_;
  std::vector<uint16_t> padded_;
  std::vector<uint16_t> ring_;
  std::vector<const uint16_t*> rows_;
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
