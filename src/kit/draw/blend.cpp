// The per-pixel source pipeline and blend equations of every draw (scalar reference and
// dispatch to the SIMD spans).
#include "kit/draw/blend.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kit/draw/graph_store.h"

namespace {

struct Rgba {
  uint32_t r, g, b, a;
};

Rgba Unpack(uint32_t p) {
  return {PixelR(p), PixelG(p), PixelB(p), PixelA(p)};
}
uint32_t Pack(const Rgba& c) {
  return PackArgb(c.a, c.r, c.g, c.b);
}

uint32_t SatAdd(uint32_t x, uint32_t y) {
  return std::min<uint32_t>(255, x + y);
}
uint32_t SatSub(uint32_t x, uint32_t y) {
  return x > y ? x - y : 0;
}

// Over with a premultiplied source: s + D * (255 - s.a), saturated for malformed sources.
uint32_t OverChannel(uint32_t s, uint32_t d, uint32_t sa) {
  return SatAdd(s, Div255(d * (255 - sa)));
}

}  // namespace

BlendSetup MakeBlendSetup(bool transFlag) {
  const DrawState& state = CurrentDrawState();
  BlendSetup setup;
  setup.mode = state.blendMode;
  setup.param = static_cast<uint32_t>(std::clamp(state.blendParam, 0, 255));
  setup.brightR = static_cast<uint32_t>(std::clamp(state.brightR, 0, 255));
  setup.brightG = static_cast<uint32_t>(std::clamp(state.brightG, 0, 255));
  setup.brightB = static_cast<uint32_t>(std::clamp(state.brightB, 0, 255));
  setup.trans = transFlag;
  const Graph* target = CurrentTarget();
  setup.targetAlpha = target ? target->hasAlpha : true;
  if (target && ActiveMask(&setup.mask)) {
    setup.masked = true;
    setup.target = target;
  }
  return setup;
}

uint32_t BlendPixelReference(uint32_t dst, uint32_t src, const BlendSetup& setup,
                             uint32_t vertexColor, uint32_t coverage) {
  const Rgba t0 = Unpack(src);
  const Rgba v = Unpack(vertexColor);
  const Rgba d = Unpack(dst);
  // 1. Transparency flag off: the texel is opaque, colours as stored.
  const Rgba t = {t0.r, t0.g, t0.b, setup.trans ? t0.a : 255};
  // 2. Brightness.
  Rgba s = {Div255(t.r * setup.brightR), Div255(t.g * setup.brightG), Div255(t.b * setup.brightB),
            t.a};
  // 3. Vertex colour, premultiplied by its own alpha.
  s = {Div255(s.r * Div255(v.r * v.a)), Div255(s.g * Div255(v.g * v.a)),
       Div255(s.b * Div255(v.b * v.a)), Div255(s.a * v.a)};
  const uint32_t outAlphaIfOpaque = 255;

  if (setup.mode == 0) {  // no blend: P and coverage do not apply
    return PackArgb(setup.targetAlpha ? s.a : outAlphaIfOpaque, s.r, s.g, s.b);
  }
  // 4. Parameter and 5. coverage scale every channel.
  const uint32_t p = setup.param;
  s = {Div255(s.r * p), Div255(s.g * p), Div255(s.b * p), Div255(s.a * p)};
  const uint32_t k = coverage;
  s = {Div255(s.r * k), Div255(s.g * k), Div255(s.b * k), Div255(s.a * k)};

  const uint32_t overAlpha = OverChannel(s.a, d.a, s.a);
  Rgba out;
  switch (setup.mode) {
    case 1: {
      // Straight alpha: the texel's straight colour scaled by brightness and the vertex's own
      // (straight) colour; its alpha is already in a.
      const uint32_t a = s.a;
      const uint32_t c[3] = {PremulToStraight(t.r, t.a), PremulToStraight(t.g, t.a),
                             PremulToStraight(t.b, t.a)};
      const uint32_t br[3] = {setup.brightR, setup.brightG, setup.brightB};
      const uint32_t vc[3] = {v.r, v.g, v.b};
      const uint32_t dc[3] = {d.r, d.g, d.b};
      uint32_t o[3];
      for (int i = 0; i < 3; ++i) {
        const uint32_t sc = Div255(Div255(c[i] * br[i]) * vc[i]);
        o[i] = Div255(sc * a) + Div255(dc[i] * (255 - a));
      }
      out = {o[0], o[1], o[2], overAlpha};
      break;
    }
    case 11: {
      auto mul = [&](uint32_t sc, uint32_t dc) {
        return Div255(dc * std::min<uint32_t>(255, sc + 255 - s.a));
      };
      out = {mul(s.r, d.r), mul(s.g, d.g), mul(s.b, d.b), d.a};
      break;
    }
    case 18:
      out = {SatAdd(d.r, s.r), SatAdd(d.g, s.g), SatAdd(d.b, s.b), overAlpha};
      break;
    case 19:
      // As the platform's subtract blend, the alpha is subtracted too: on a picture with alpha
      // what is taken away fades out rather than turning into covering black.
      out = {SatSub(d.r, s.r), SatSub(d.g, s.g), SatSub(d.b, s.b), SatSub(d.a, s.a)};
      break;
    case 20: {
      auto inv = [&](uint32_t sc, uint32_t dc) {
        return SatAdd(SatSub(s.a, sc), Div255(dc * (255 - s.a)));
      };
      out = {inv(s.r, d.r), inv(s.g, d.g), inv(s.b, d.b), overAlpha};
      break;
    }
    case 17:
    default:
      out = {OverChannel(s.r, d.r, s.a), OverChannel(s.g, d.g, s.a), OverChannel(s.b, d.b, s.a),
             overAlpha};
      break;
  }
  if (!setup.targetAlpha) out.a = outAlphaIfOpaque;
  return Pack(out);
}

namespace {

void UnmaskedSpan(uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup,
                  const uint32_t* vertexColors, const uint8_t* coverage) {
  if (BlendSpanSimd(dst, src, n, setup, vertexColors, coverage)) {
    return;
  }
  for (int i = 0; i < n; ++i) {
    dst[i] =
        BlendPixelReference(dst[i], src[i], setup, vertexColors ? vertexColors[i] : 0xFFFFFFFFu,
                            coverage ? coverage[i] : 255u);
  }
}

void UnmaskedSolidSpan(uint32_t* dst, uint32_t color, int n, const BlendSetup& setup,
                       const uint8_t* coverage) {
  if (setup.mode != kBlendAlpha) {
    // The colour goes through the per-colour steps once; only coverage varies per pixel.
    const uint32_t t = setup.trans ? color : (color | 0xFF000000u);
    uint32_t s = PackArgb(PixelA(t), Div255(PixelR(t) * setup.brightR),
                          Div255(PixelG(t) * setup.brightG), Div255(PixelB(t) * setup.brightB));
    const uint32_t alphaOr = setup.targetAlpha ? 0u : 0xFF000000u;
    if (setup.mode == kBlendNone) {
      std::fill_n(dst, n, s | alphaOr);
      return;
    }
    const uint32_t p = setup.param;
    s = PackArgb(Div255(PixelA(s) * p), Div255(PixelR(s) * p), Div255(PixelG(s) * p),
                 Div255(PixelB(s) * p));
    if (!coverage && setup.mode == kBlendPremulAlpha && PixelA(s) == 255) {
      std::fill_n(dst, n, s);
      return;
    }
    if (BlendSolidSpanSimd(dst, s, n, setup, coverage)) return;
  }
  for (int i = 0; i < n; ++i) {
    dst[i] = BlendPixelReference(dst[i], color, setup, 0xFFFFFFFFu, coverage ? coverage[i] : 255u);
  }
}

// Runs a span through the mask in chunks: each chunk's coverage (the mask's, times the draw's
// own) is read before the chunk is blended, so a draw onto the mask graph itself stays defined.
// Chunks the mask hides wholly are left alone (coverage 0 changes nothing in any mode but
// copy); chunks it lets through wholly need no coverage.
template <typename Blend>
void MaskedSpan(uint32_t* dst, int n, const BlendSetup& setup, const uint8_t* coverage,
                Blend&& blend) {
  const Graph& target = *setup.target;
  const ptrdiff_t offset = dst - target.store->pixels.data();
  const int stride = target.Stride();
  const int x = static_cast<int>(offset % stride) - target.x;
  const int y = static_cast<int>(offset / stride) - target.y;
  constexpr int kChunk = 256;
  uint8_t k[kChunk];
  for (int at = 0; at < n; at += kChunk) {
    const int m = std::min(kChunk, n - at);
    MaskCoverage(setup.mask, x + at, y, m, coverage ? coverage + at : nullptr, k);
    bool none = true, all = true;
    for (int i = 0; i < m; ++i) {
      none &= k[i] == 0;
      all &= k[i] == 255;
    }
    if (none) continue;
    blend(at, m, all ? nullptr : k);
  }
}

bool MaskApplies(const uint32_t* dst, const BlendSetup& setup) {
  if (!setup.masked || setup.mode == kBlendNone || !setup.target) return false;
  const PixelBuffer& pixels = setup.target->store->pixels;
  return dst >= pixels.data() && dst < pixels.data() + pixels.size();
}

}  // namespace

void BlendSpan(uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup,
               const uint32_t* vertexColors, const uint8_t* coverage) {
  if (n <= 0) return;
  if (!MaskApplies(dst, setup)) {
    UnmaskedSpan(dst, src, n, setup, vertexColors, coverage);
    return;
  }
  MaskedSpan(dst, n, setup, coverage, [&](int at, int m, const uint8_t* k) {
    UnmaskedSpan(dst + at, src + at, m, setup, vertexColors ? vertexColors + at : nullptr, k);
  });
}

void BlendSolidSpan(uint32_t* dst, uint32_t color, int n, const BlendSetup& setup,
                    const uint8_t* coverage) {
  if (n <= 0) return;
  if (!MaskApplies(dst, setup)) {
    UnmaskedSolidSpan(dst, color, n, setup, coverage);
    return;
  }
  MaskedSpan(dst, n, setup, coverage, [&](int at, int m, const uint8_t* k) {
    UnmaskedSolidSpan(dst + at, color, m, setup, k);
  });
}

namespace {

// The premultiplied colour that, laid over a pixel as premultiplied over at full strength,
// gives what `texel` in `vertexColor` gives in the setup's mode (1 or 17) at full coverage.
uint32_t UniformOverColour(uint32_t texel, uint32_t vertexColor, const BlendSetup& setup) {
  const Rgba t0 = Unpack(texel);
  const Rgba v = Unpack(vertexColor);
  const Rgba t = {t0.r, t0.g, t0.b, setup.trans ? t0.a : 255};
  const uint32_t p = setup.param;
  const uint32_t br[3] = {setup.brightR, setup.brightG, setup.brightB};
  const uint32_t tc[3] = {t.r, t.g, t.b};
  const uint32_t vc[3] = {v.r, v.g, v.b};
  const uint32_t a = Div255(Div255(t.a * v.a) * p);
  uint32_t c[3];
  for (int i = 0; i < 3; ++i) {
    if (setup.mode == kBlendAlpha) {
      // Plain alpha: the straight colour scaled, then weighed by the alpha. It never passes
      // the alpha, so the over below needs no saturation either way.
      c[i] = Div255(Div255(Div255(PremulToStraight(tc[i], t.a) * br[i]) * vc[i]) * a);
    } else {
      c[i] = Div255(Div255(Div255(tc[i] * br[i]) * Div255(vc[i] * v.a)) * p);
    }
  }
  return PackArgb(a, c[0], c[1], c[2]);
}

}  // namespace

bool BlendUniformSpan(uint32_t* dst, uint32_t texel, uint32_t vertexColor, int n,
                      const BlendSetup& setup) {
  if (setup.mode != kBlendAlpha && setup.mode != kBlendPremulAlpha) return false;
  if (n <= 0) return true;
  if (MaskApplies(dst, setup)) return false;
  const uint32_t colour = UniformOverColour(texel, vertexColor, setup);
  if (colour == 0) return true;  // nothing laid over anything leaves it as it is
  BlendSetup over;
  over.mode = kBlendPremulAlpha;
  over.targetAlpha = setup.targetAlpha;
  if (PixelA(colour) == 255) {
    std::fill_n(dst, n, colour);
    return true;
  }
  if (BlendSolidSpanSimd(dst, colour, n, over, nullptr)) return true;
  for (int i = 0; i < n; ++i) dst[i] = BlendPixelReference(dst[i], colour, over);
  return true;
}

bool BlendCoverageRows(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                       ptrdiff_t coverageStride, int w, int h, uint32_t rgb,
                       const BlendSetup& setup) {
  if (setup.mode != kBlendPremulAlpha || !setup.trans || setup.masked) return false;
  if (w <= 0 || h <= 0) return true;
  return BlendCoverageRowsSimd(dst, dstStride, coverage, coverageStride, w, h, rgb & 0xFFFFFFu,
                               setup);
}
