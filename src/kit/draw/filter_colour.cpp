// The per-pixel filters: mono, HSB, two-colour, premultiply and the plain copy.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/draw/blend.h"
#include "kit/draw/filter_ops.h"
#include "kit/draw/graph_store.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Calls op on every pixel of the area both graphs cover, row by row from the top. In place
// (the same area) each pixel is read before it is written. A target without alpha keeps 255.
template <typename Op>
void MapPixels(const Graph& src, const Graph& dst, Op op) {
  const int width = std::min(src.width, dst.width);
  const int height = std::min(src.height, dst.height);
  const uint32_t forcedAlpha = dst.hasAlpha ? 0 : 0xFF000000u;
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = src.Row(y);
    uint32_t* out = dst.Row(y);
    for (int x = 0; x < width; ++x) out[x] = op(in[x]) | forcedAlpha;
  }
}

struct Straight {
  uint32_t r, g, b, a;
};

// PremulToStraight for every (a, c), indexed [a * 256 + c]: the filters run on whole screens.
const uint8_t* StraightTable() {
  static const auto* table = [] {
    static uint8_t t[256 * 256];
    for (uint32_t a = 0; a < 256; ++a) {
      for (uint32_t c = 0; c < 256; ++c) {
        t[a * 256 + c] = static_cast<uint8_t>(PremulToStraight(c, a));
      }
    }
    return t;
  }();
  return table;
}

Straight ToStraight(uint32_t p) {
  const uint32_t a = PixelA(p);
  if (a == 255) return {PixelR(p), PixelG(p), PixelB(p), a};
  const uint8_t* straight = StraightTable() + a * 256;
  return {straight[PixelR(p)], straight[PixelG(p)], straight[PixelB(p)], a};
}

uint32_t Premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 255) return PackArgb(a, r, g, b);
  return PackArgb(a, Div255(r * a), Div255(g * a), Div255(b * a));
}

// Written on values (std::clamp works on references), so the loops can run on vectors.
float Clamp01(float v) {
  v = v < 0.0f ? 0.0f : v;
  return v > 1.0f ? 1.0f : v;
}

// A channel 0..1 as 0..255, rounded.
uint32_t ToByte(float c) {
  return static_cast<uint32_t>(static_cast<int32_t>(Clamp01(c) * 255.0f + 0.5f));
}

// The share of the chroma each channel takes at hue h (degrees, 0 <= h < 360): with c = v s,
// channel = v - c + c * share.
void HueShares(float h, float share[3]) {
  const float sector = h / 60.0f;
  const int whole = std::min(static_cast<int>(sector), 5);
  const float f = sector - static_cast<float>(whole);
  const float rising = f, falling = 1.0f - f;
  const float shares[6][3] = {{1, rising, 0},  {falling, 1, 0}, {0, 1, rising},
                              {0, falling, 1}, {rising, 0, 1},  {1, 0, falling}};
  for (int i = 0; i < 3; ++i) share[i] = shares[whole][i];
}

// The hue (degrees, 0 <= h < 360) of a colour that is not grey.
float HueOf(float r, float g, float b, float high, float d) {
  float h;
  if (high == r) {
    h = 60.0f * (g - b) / d;
  } else if (high == g) {
    h = 60.0f * (b - r) / d + 120.0f;
  } else {
    h = 60.0f * (r - g) / d + 240.0f;
  }
  return h < 0.0f ? h + 360.0f : h;
}

#if defined(__SSE2__)
// The absolute-hue change of opaque pixels, four at a time, in the same float steps as the
// scalar code so both give the same bits. Returns how many pixels it did (a multiple of 4).
int HsbAbsoluteOpaqueSse2(const uint32_t* in, uint32_t* out, int n, float addS, float addV,
                          const float share[3]) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i byte = _mm_set1_epi32(0xFF);
  auto clamp01 = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), one); };
  auto channel = [&](__m128i p, int shift) {
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, shift), byte));
  };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128 r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
    const __m128 high = _mm_max_ps(_mm_max_ps(r, g), b);
    const __m128 low = _mm_min_ps(_mm_min_ps(r, g), b);
    const __m128 s = _mm_div_ps(_mm_sub_ps(high, low), _mm_max_ps(high, one));
    const __m128 v = clamp01(_mm_add_ps(_mm_div_ps(high, full), _mm_set1_ps(addV)));
    const __m128 chroma = _mm_mul_ps(v, clamp01(_mm_add_ps(s, _mm_set1_ps(addS))));
    const __m128 base = _mm_sub_ps(v, chroma);
    auto out8 = [&](float c) {
      const __m128 value = clamp01(_mm_add_ps(base, _mm_mul_ps(chroma, _mm_set1_ps(c))));
      return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(value, full), half));
    };
    const __m128i pixel = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(out8(share[0]), 16), _mm_slli_epi32(out8(share[1]), 8)),
        _mm_or_si128(out8(share[2]), _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pixel);
  }
  return x;
}
#endif

// Calls op on the straight colour of every pixel and writes what it returns, premultiplied.
// A source without alpha is opaque throughout: nothing to un-premultiply.
template <typename Op>
void MapColours(const Graph& src, const Graph& dst, Op op) {
  auto write = [](const Straight& c) { return Premultiplied(c.r, c.g, c.b, c.a); };
  if (!src.hasAlpha) {
    MapPixels(src, dst, [&](uint32_t p) {
      return write(op(Straight{PixelR(p), PixelG(p), PixelB(p), 255}));
    });
    return;
  }
  MapPixels(src, dst, [&](uint32_t p) { return write(op(ToStraight(p))); });
}

}  // namespace

void FilterCopy(const Graph& src, const Graph& dst) {
  MapPixels(src, dst, [](uint32_t p) { return p; });
}

void FilterPremultiply(const Graph& src, const Graph& dst) {
  MapPixels(src, dst,
            [](uint32_t p) { return Premultiplied(PixelR(p), PixelG(p), PixelB(p), PixelA(p)); });
}

// Fixed point in 1/65536: the luminance weights sum to exactly 65536, so a grey stays itself.
void FilterMono(const Graph& src, const Graph& dst, int cb, int cr) {
  constexpr int32_t kRed = 19595, kGreen = 38470, kBlue = 7471;
  auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
  const int32_t red = fixed(1.402 * cr / 2.0) + 32768;
  const int32_t green = fixed(-0.344136 * cb / 2.0 - 0.714136 * cr / 2.0) + 32768;
  const int32_t blue = fixed(1.772 * cb / 2.0) + 32768;
  auto channel = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v >> 16, 0, 255)); };
  MapColours(src, dst, [&](const Straight& c) {
    const int32_t y = kRed * static_cast<int32_t>(c.r) + kGreen * static_cast<int32_t>(c.g) +
                      kBlue * static_cast<int32_t>(c.b);
    return Straight{channel(y + red), channel(y + green), channel(y + blue), c.a};
  });
}

void FilterHsb(const Graph& src, const Graph& dst, int hueType, int hue, int saturation,
               int brightness) {
  const float addS = static_cast<float>(saturation) / 255.0f;
  const float addV = static_cast<float>(brightness) / 255.0f;
  // The changed value v and chroma v s of a colour whose largest and smallest channels are
  // high and low.
  auto change = [&](float high, float low, float* v, float* chroma) {
    // Black (high 0) has saturation 0; no branch, so the loop can run on vectors.
    const float s = (high - low) / std::max(high, 1.0f);
    *v = Clamp01(high / 255.0f + addV);
    *chroma = *v * Clamp01(s + addS);
  };
  if (hueType == 1) {
    // One hue for every pixel: its shares are worked out once.
    float share[3];
    HueShares(static_cast<float>(hue), share);
    auto changed = [&](const Straight& c) {
      const float high = static_cast<float>(std::max({c.r, c.g, c.b}));
      const float low = static_cast<float>(std::min({c.r, c.g, c.b}));
      float v, chroma;
      change(high, low, &v, &chroma);
      const float base = v - chroma;
      return Straight{ToByte(base + chroma * share[0]), ToByte(base + chroma * share[1]),
                      ToByte(base + chroma * share[2]), c.a};
    };
#if defined(__SSE2__)
    // The screen filters' case: an opaque screen, four pixels at a time.
    if (!src.hasAlpha && BlendPath() != kBlendPathScalar) {
      const int width = std::min(src.width, dst.width);
      const int height = std::min(src.height, dst.height);
      for (int y = 0; y < height; ++y) {
        const uint32_t* in = src.Row(y);
        uint32_t* out = dst.Row(y);
        int x = HsbAbsoluteOpaqueSse2(in, out, width, addS, addV, share);
        for (; x < width; ++x) {
          const Straight c = changed({PixelR(in[x]), PixelG(in[x]), PixelB(in[x]), 255});
          out[x] = PackArgb(255, c.r, c.g, c.b);
        }
      }
      return;
    }
#endif
    MapColours(src, dst, changed);
    return;
  }
  MapColours(src, dst, [&](const Straight& c) {
    const float r = static_cast<float>(c.r), g = static_cast<float>(c.g),
                b = static_cast<float>(c.b);
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    // A grey has hue 0.
    float h = (high > low ? HueOf(r, g, b, high, high - low) : 0.0f) + static_cast<float>(hue);
    if (h >= 360.0f) h -= 360.0f;
    float v, chroma;
    change(high, low, &v, &chroma);
    float share[3];
    HueShares(h, share);
    const float base = v - chroma;
    return Straight{ToByte(base + chroma * share[0]), ToByte(base + chroma * share[1]),
                    ToByte(base + chroma * share[2]), c.a};
  });
}

void FilterTwoColor(const Graph& src, const Graph& dst, int threshold, uint32_t colorBelow,
                    int alphaBelow, uint32_t colorAbove, int alphaAbove) {
  auto premultiplied = [](uint32_t color, int alpha) {
    return Premultiplied((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF,
                         static_cast<uint32_t>(alpha));
  };
  const uint32_t forcedAlpha = dst.hasAlpha ? 0 : 0xFF000000u;
  const uint32_t below = premultiplied(colorBelow, alphaBelow) | forcedAlpha;
  const uint32_t above = premultiplied(colorAbove, alphaAbove) | forcedAlpha;
  // Rounded luminance below the threshold: (L + 500) / 1000 < t, that is L < 1000 t - 500 with
  // L = 299 R + 587 G + 114 B, no division.
  const int32_t limit = 1000 * threshold - 500;
  auto pick = [&](uint32_t p) {
    const Straight c =
        src.hasAlpha ? ToStraight(p) : Straight{PixelR(p), PixelG(p), PixelB(p), 255};
    const int32_t l = static_cast<int32_t>(299 * c.r + 587 * c.g + 114 * c.b);
    return l < limit ? below : above;
  };
  const int width = std::min(src.width, dst.width);
  const int height = std::min(src.height, dst.height);
#if defined(__SSE2__)
  const bool vectors = BlendPath() != kBlendPathScalar;
  const __m128i weightsBg = _mm_set1_epi32((587 << 16) | 114);
  const __m128i weightR = _mm_set1_epi32(299);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i greenAtHigh = _mm_set1_epi32(0xFF0000);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i limits = _mm_set1_epi32(limit);
  const __m128i belows = _mm_set1_epi32(static_cast<int>(below));
  const __m128i aboves = _mm_set1_epi32(static_cast<int>(above));
#endif
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = src.Row(y);
    uint32_t* out = dst.Row(y);
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time while they are opaque (their colours are straight as stored); a
    // group with a translucent pixel goes through the table.
    for (; vectors && x + 4 <= width; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      if (src.hasAlpha &&
          _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) != 0xFFFF) {
        for (int i = 0; i < 4; ++i) out[x + i] = pick(in[x + i]);
        continue;
      }
      // (B, G) as two 16-bit halves and R alone, each pair multiplied and added in 32 bits.
      const __m128i bg = _mm_or_si128(_mm_and_si128(p, byte),
                                      _mm_and_si128(_mm_slli_epi32(p, 8), greenAtHigh));
      const __m128i r = _mm_and_si128(_mm_srli_epi32(p, 16), byte);
      const __m128i l = _mm_add_epi32(_mm_madd_epi16(bg, weightsBg), _mm_madd_epi16(r, weightR));
      const __m128i isBelow = _mm_cmplt_epi32(l, limits);
      const __m128i pixel =
          _mm_or_si128(_mm_and_si128(isBelow, belows), _mm_andnot_si128(isBelow, aboves));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pixel);
    }
#endif
    for (; x < width; ++x) out[x] = pick(in[x]);
  }
}
