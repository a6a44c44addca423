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
      // Sixteen-bit lanes: p - a = b - c, p - b = a - c, p - c = (b - c) + (a - c).
      __m128i c = zero;
      for (size_t i = 0; i < bytes; i += kBpp) {
        const __m128i b = _mm_unpacklo_epi8(LoadPixel<kBpp>(prev + i), zero);
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pc = _mm_add_epi16(bc, ac);
        const __m128i da = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
        const __m128i db = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
        const __m128i dc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
        const __m128i smallest = _mm_min_epi16(dc, _mm_min_epi16(da, db));
        // Ties go to a, then b.
        const __m128i takeA = _mm_cmpeq_epi16(smallest, da);
        const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(smallest, db));
        const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
        const __m128i nearest = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)), _mm_and_si128(takeC, c));
        const __m128i x = _mm_unpacklo_epi8(LoadPixel<kBpp>(src + i), zero);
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
