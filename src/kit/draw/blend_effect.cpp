#include "kit/draw/blend_effect.h"

#include <algorithm>
#include <cstring>

#include "kit/draw.h"
#include "kit/draw/blend_vectors.h"
#include "kit/draw/graph_store.h"
#include "kit/draw/mask_screen.h"

namespace {

constexpr int kChunk = 256;

int KitMode(int blend) {
  switch (blend) {
    case kEffectBlendAdd:
      return kBlendPremulAdd;
    case kEffectBlendSubtract:
      return kBlendPremulSub;
    default:
      return kBlendPremulAlpha;
  }
}

bool UsesKitBlend(int blend) {
  return blend == kEffectBlendAlpha || blend == kEffectBlendAdd || blend == kEffectBlendSubtract;
}

uint32_t SourceAlpha(uint32_t texel, uint32_t color) {
  return Div255(PixelA(texel) * PixelA(color));
}

uint32_t Emit(uint32_t c, uint32_t emissive) {
  return std::min<uint32_t>(255, (c * emissive + 128) >> 8);
}

// The source of modes 1 to 3 (texel in vertex colour, premultiplied) with its colour scaled by
// the emissive scale: blended as a texel in opaque white, it gives what the formulas give.
uint32_t EmittedSource(uint32_t t, uint32_t v, uint32_t emissive) {
  const uint32_t va = PixelA(v);
  auto channel = [&](uint32_t tc, uint32_t vc) {
    return Emit(Div255(tc * Div255(vc * va)), emissive);
  };
  return PackArgb(SourceAlpha(t, v), channel(PixelR(t), PixelR(v)), channel(PixelG(t), PixelG(v)),
                  channel(PixelB(t), PixelB(v)));
}

// EmittedSource of n texels in n colours (null: opaque white), each pixel whose alpha is at most
// the cutoff made 0, four at a time in 16-bit lanes. Every step is the scalar one exactly:
// Div255 holds in 16 bits (x + 128 + ((x + 128) >> 8) stays below 65536 for x up to 65025), and
// with E = 256 eh + el, (c * E + 128) >> 8 is c * eh + ((c * el + 128) >> 8), both within 16 bits
// for c up to 255 and E up to kEffectEmissiveMost.
void EmittedSpan(const uint32_t* texels, const uint32_t* colors, int n, uint32_t cutoff,
                 uint32_t emissive, uint32_t* out) {
  auto div255 = [](VecU16 x) {
    const VecU16 r = x + SplatU16(128);
    return (r + (r >> 8)) >> 8;
  };
  // The alpha lanes (3 and 7 of each pair of pixels, where a little-endian word keeps its alpha
  // byte; others take the scalar steps) are multiplied by 255 and scaled by one, which leaves
  // them as they are.
  constexpr bool kAlphaLast = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  const auto eh = static_cast<uint16_t>(emissive >> 8), el = static_cast<uint16_t>(emissive & 255);
  const VecU16 high{eh, eh, eh, 1, eh, eh, eh, 1}, low{el, el, el, 0, el, el, el, 0};
  const VecU16 opaqueLanes{0, 0, 0, 255, 0, 0, 0, 255};
  const VecU16 colourLanes{0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0};
  auto source = [&](VecU16 t, VecU16 v) {
    const VecU16 va = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
    const VecU16 s = div255(t * div255(v * ((va & colourLanes) | opaqueLanes)));
    const VecU16 e = s * high + ((s * low + SplatU16(128)) >> 8);
    const auto below = (VecU16)(e < SplatU16(255));  // all ones where true
    return (e & below) | (SplatU16(255) & ~below);
  };
  const VecU32 keepAbove{cutoff, cutoff, cutoff, cutoff};
  const VecU8 white = (VecU8)VecU32{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  int i = 0;
  for (; kAlphaLast && i + 4 <= n; i += 4) {
    VecU8 t, v = white;
    std::memcpy(&t, texels + i, sizeof t);
    if (colors) std::memcpy(&v, colors + i, sizeof v);
    const VecU16 lo = source(WidenLo(t), WidenLo(v)), hi = source(WidenHi(t), WidenHi(v));
    const VecU32 pixels = (VecU32)NarrowU16(lo, hi);
    const VecU32 kept = pixels & (VecU32)((pixels >> 24) > keepAbove);
    std::memcpy(out + i, &kept, sizeof kept);
  }
  for (; i < n; ++i) {
    const uint32_t color = colors ? colors[i] : 0xFFFFFFFFu;
    out[i] = SourceAlpha(texels[i], color) > cutoff ? EmittedSource(texels[i], color, emissive) : 0;
  }
}

// Modes 0 and 4 at full coverage, for a pixel the cutoff keeps.
uint32_t OpaqueOrMultiply(uint32_t d, uint32_t t, uint32_t v, const EffectBlendSetup& setup) {
  const uint32_t ta = PixelA(t);
  const uint32_t e = setup.emissive;
  const uint32_t c[3] = {Emit(Div255(PremulToStraight(PixelR(t), ta) * PixelR(v)), e),
                         Emit(Div255(PremulToStraight(PixelG(t), ta) * PixelG(v)), e),
                         Emit(Div255(PremulToStraight(PixelB(t), ta) * PixelB(v)), e)};
  if (setup.blend == kEffectBlendOpaque) {
    const uint32_t a = setup.kit.targetAlpha ? std::max(SourceAlpha(t, v), PixelA(d)) : 255;
    return PackArgb(a, Div255(c[0] * a), Div255(c[1] * a), Div255(c[2] * a));
  }
  return PackArgb(PixelA(d), Div255(PixelR(d) * c[0]), Div255(PixelG(d) * c[1]),
                  Div255(PixelB(d) * c[2]));
}

uint32_t Weigh(uint32_t result, uint32_t d, uint32_t k) {
  auto mix = [&](uint32_t r, uint32_t o) { return Div255(r * k + o * (255 - k)); };
  return PackArgb(mix(PixelA(result), PixelA(d)), mix(PixelR(result), PixelR(d)),
                  mix(PixelG(result), PixelG(d)), mix(PixelB(result), PixelB(d)));
}

void OpaqueOrMultiplySpan(uint32_t* dst, int x, int y, const uint32_t* texels,
                          const uint32_t* colors, int n, const EffectBlendSetup& setup) {
  uint8_t k[kChunk];
  for (int at = 0; at < n; at += kChunk) {
    const int m = std::min(kChunk, n - at);
    if (setup.kit.masked) MaskCoverage(setup.kit.mask, x + at, y, m, nullptr, k);
    for (int i = 0; i < m; ++i) {
      const uint32_t t = texels[at + i], v = colors ? colors[at + i] : 0xFFFFFFFFu;
      if (SourceAlpha(t, v) <= setup.cutoff) continue;
      uint32_t& d = dst[at + i];
      const uint32_t result = OpaqueOrMultiply(d, t, v, setup);
      d = setup.kit.masked ? Weigh(result, d, k[i]) : result;
    }
  }
}

// Modes 1 to 3 through the kit's span blend: a pixel the cutoff drops gets a zero texel, which
// leaves the target as it is in all three. An emissive scale makes the sources here, in white.
void KitSpan(uint32_t* dst, const uint32_t* texels, const uint32_t* colors, int n,
             const EffectBlendSetup& setup) {
  const bool keepAlpha = setup.blend == kEffectBlendSubtract && setup.kit.targetAlpha;
  const bool emits = setup.emissive != kEffectEmissiveOne;
  if (setup.cutoff == 0 && !keepAlpha && !emits) {
    BlendSpan(dst, texels, n, setup.kit, colors);
    return;
  }
  uint32_t kept[kChunk];
  uint8_t alpha[kChunk];
  for (int at = 0; at < n; at += kChunk) {
    const int m = std::min(kChunk, n - at);
    const uint32_t* src = texels + at;
    const uint32_t* v = colors ? colors + at : nullptr;
    if (emits) {
      EmittedSpan(src, v, m, setup.cutoff, setup.emissive, kept);
      src = kept;
      v = nullptr;
    } else if (setup.cutoff > 0) {
      for (int i = 0; i < m; ++i) {
        kept[i] = SourceAlpha(src[i], v ? v[i] : 0xFFFFFFFFu) > setup.cutoff ? src[i] : 0;
      }
      src = kept;
    }
    if (keepAlpha) {
      for (int i = 0; i < m; ++i) alpha[i] = static_cast<uint8_t>(PixelA(dst[at + i]));
    }
    BlendSpan(dst + at, src, m, setup.kit, v);
    if (keepAlpha) {
      for (int i = 0; i < m; ++i) {
        dst[at + i] = (dst[at + i] & 0x00FFFFFFu) | (uint32_t{alpha[i]} << 24);
      }
    }
  }
}

}  // namespace

EffectBlendSetup MakeEffectBlendSetup(int blend, uint32_t cutoff, int32_t emissive) {
  EffectBlendSetup setup;
  setup.emissive = static_cast<uint32_t>(std::clamp(emissive, 0, kEffectEmissiveMost));
  // A blend the data does not know draws as alpha blending.
  setup.blend =
      blend >= kEffectBlendOpaque && blend <= kEffectBlendMultiply ? blend : kEffectBlendAlpha;
  setup.cutoff = std::min<uint32_t>(cutoff, 255);
  setup.kit = MakeBlendSetup(true);
  setup.kit.mode = KitMode(setup.blend);
  setup.kit.param = 255;
  setup.kit.brightR = setup.kit.brightG = setup.kit.brightB = 255;
  return setup;
}

void BlendEffectSpan(uint32_t* dst, int x, int y, const uint32_t* texels, const uint32_t* colors,
                     int n, const EffectBlendSetup& setup) {
  if (n <= 0) return;
  if (UsesKitBlend(setup.blend)) {
    KitSpan(dst, texels, colors, n, setup);
  } else {
    OpaqueOrMultiplySpan(dst, x, y, texels, colors, n, setup);
  }
}

uint32_t BlendEffectPixel(uint32_t dst, uint32_t texel, uint32_t color,
                          const EffectBlendSetup& setup) {
  if (SourceAlpha(texel, color) <= setup.cutoff) return dst;
  if (!UsesKitBlend(setup.blend)) return OpaqueOrMultiply(dst, texel, color, setup);
  const uint32_t out =
      setup.emissive == kEffectEmissiveOne
          ? BlendPixelReference(dst, texel, setup.kit, color)
          : BlendPixelReference(dst, EmittedSource(texel, color, setup.emissive), setup.kit);
  if (setup.blend == kEffectBlendSubtract && setup.kit.targetAlpha) {
    return (out & 0x00FFFFFFu) | (dst & 0xFF000000u);
  }
  return out;
}
