// UnfilterPngRow: bytes a pixel one at a time; pictures of three and four bytes a pixel a pixel at
// a time in SSE2 (the filters chain from one pixel to the next, so a pixel is the widest step).
#include "kit/image/png_unfilter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Paeth's predictor.
inline uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

void Up(const uint8_t* src, const uint8_t* prev, uint8_t* out, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(src[i] + prev[i]);
}

template <int kBpp>
void UnfilterBytes(uint8_t filter, const uint8_t* src, const uint8_t* prev, uint8_t* out,
                   size_t bytes) {
  switch (filter) {
    case 0:
      std::memcpy(out, src, bytes);
      return;
    case 1:
      for (size_t i = 0; i < kBpp && i < bytes; ++i) out[i] = src[i];
      for (size_t i = kBpp; i < bytes; ++i) out[i] = static_cast<uint8_t>(src[i] + out[i - kBpp]);
      return;
    case 2:
      Up(src, prev, out, bytes);
      return;
    case 3:
      for (size_t i = 0; i < kBpp && i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(src[i] + (prev[i] >> 1));
      }
      for (size_t i = kBpp; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(src[i] + ((out[i - kBpp] + prev[i]) >> 1));
      }
      return;
    default:
      for (size_t i = 0; i < kBpp && i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(src[i] + prev[i]);
      }
      for (size_t i = kBpp; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(src[i] + Paeth(out[i - kBpp], prev[i], prev[i - kBpp]));
      }
      return;
  }
}

#if defined(__SSE2__)

template <int kBpp>
__m128i LoadPixel(const uint8_t* p) {
  int32_t v = 0;
  std::memcpy(&v, p, kBpp);
  return _mm_cvtsi32_si128(v);
}

template <int kBpp>
void StorePixel(uint8_t* p, __m128i v) {
  const int32_t word = _mm_cvtsi128_si32(v);
  std::memcpy(p, &word, kBpp);
}

// The filters that chain along the row, a pixel at a time: the left pixel `a` stays in a register.
template <int kBpp>
void UnfilterPixels(uint8_t filter, const uint8_t* src, const uint8_t* prev, uint8_t* out,
                    size_t bytes) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero;
  switch (filter) {
    case 1:
      for (size_t i = 0; i < bytes; i += kBpp) {
        a = _mm_add_epi8(a, LoadPixel<kBpp>(src + i));
        StorePixel<kBpp>(out + i, a);
      }
      return;
    case 3: {
      const __m128i one = _mm_set1_epi8(1);
      for (size_t i = 0; i < bytes; i += kBpp) {
        const __m128i b = LoadPixel<kBpp>(prev + i);
        // The rounded-up average less the odd bit: (a + b) >> 1.
        const __m128i average =
            _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(LoadPixel<kBpp>(src + i), average);
        StorePixel<kBpp>(out + i, a);
      }
      return;
    }
    default: {
      // Paeth in sixteen-bit lanes, as thresholds on a, the one input that chains from pixel to
      // pixel: with b, c known, a itself is taken when a <= min(b, 3c - 2b) or a >= max(b, 3c -
      // 2b); otherwise b when 2a lies on b's side of 3c - b (or on it), else c.
      __m128i c = zero;
      for (size_t i = 0; i < bytes; i += kBpp) {
        const __m128i b = _mm_unpacklo_epi8(LoadPixel<kBpp>(prev + i), zero);
        const __m128i k = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(c, c), c), b);  // 3c - b
        const __m128i t = _mm_sub_epi16(k, b);                                      // 3c - 2b
        const __m128i low = _mm_min_epi16(b, t);
        const __m128i high = _mm_max_epi16(b, t);
        const __m128i bAtLeastC = _mm_cmpeq_epi16(_mm_cmpgt_epi16(c, b), zero);
        const __m128i kBelow = _mm_sub_epi16(k, _mm_set1_epi16(1));
        const __m128i kAbove = _mm_add_epi16(k, _mm_set1_epi16(1));
        const __m128i x = _mm_unpacklo_epi8(LoadPixel<kBpp>(src + i), zero);
        // From here on the chain through a.
        const __m128i twoA = _mm_add_epi16(a, a);
        const __m128i middle = _mm_and_si128(_mm_cmpgt_epi16(a, low), _mm_cmpgt_epi16(high, a));
        const __m128i takeB =
            _mm_or_si128(_mm_and_si128(bAtLeastC, _mm_cmpgt_epi16(twoA, kBelow)),
                         _mm_andnot_si128(bAtLeastC, _mm_cmpgt_epi16(kAbove, twoA)));
        const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
        const __m128i nearest =
            _mm_or_si128(_mm_andnot_si128(middle, a), _mm_and_si128(middle, bOrC));
        // Byte-wise addition wraps modulo 256; the high bytes stay zero.
        a = _mm_add_epi8(x, nearest);
        StorePixel<kBpp>(out + i, _mm_packus_epi16(a, a));
        c = b;
      }
      return;
    }
  }
}

template <int kBpp>
void UnfilterWide(uint8_t filter, const uint8_t* src, const uint8_t* prev, uint8_t* out,
                  size_t bytes) {
  if (filter == 1 || filter == 3 || filter == 4) {
    UnfilterPixels<kBpp>(filter, src, prev, out, bytes);
  } else {
    UnfilterBytes<kBpp>(filter, src, prev, out, bytes);
  }
}

#endif

}  // namespace

void UnfilterPngRow(uint8_t filter, const uint8_t* src, const uint8_t* prev, uint8_t* out,
                    size_t bytes, int bpp) {
  switch (bpp) {
    case 1:
      return UnfilterBytes<1>(filter, src, prev, out, bytes);
    case 2:
      return UnfilterBytes<2>(filter, src, prev, out, bytes);
#if defined(__SSE2__)
    case 3:
      return UnfilterWide<3>(filter, src, prev, out, bytes);
    default:
      return UnfilterWide<4>(filter, src, prev, out, bytes);
#else
    case 3:
      return UnfilterBytes<3>(filter, src, prev, out, bytes);
    default:
      return UnfilterBytes<4>(filter, src, prev, out, bytes);
#endif
  }
}
