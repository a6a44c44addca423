// Inside the kit: the per-pixel source pipeline and blend of every draw call.
//
// A draw produces spans of sampled texels (premultiplied) for a run of target pixels and hands
// them here. The pipeline, in order: transparency flag off -> alpha 255; brightness; vertex
// colour; blend parameter; coverage (mask and anti-aliasing); then the blend mode's equation.
// Every step rounds with Div255. SIMD and scalar paths give identical results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/draw/mask_screen.h"

inline uint32_t Div255(uint32_t x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// A premultiplied channel made straight: c * 255 / a rounded half up, 0 when a = 0, at most 255
// (a malformed texel may hold c > a).
inline uint32_t PremulToStraight(uint32_t c, uint32_t a) {
  if (a == 0) return 0;
  const uint32_t v = (2 * c * 255 + a) / (2 * a);
  return v < 255 ? v : 255;
}

struct BlendSetup {
  int mode = 0;          // KitBlendMode
  uint32_t param = 255;  // P
  uint32_t brightR = 255, brightG = 255, brightB = 255;
  bool trans = true;        // transparency flag
  bool targetAlpha = true;  // false: the target keeps alpha 255
  // With a mask in use, the spans take each pixel's mask coverage from where dst lies in the
  // target's pixels, so every draw into the target is masked without passing positions along.
  bool masked = false;
  MaskSource mask;
  const Graph* target = nullptr;
};

// Makes the setup from the current draw state, the transparency flag, the current target and
// the mask.
BlendSetup MakeBlendSetup(bool transFlag);

// Blends n texels (premultiplied 0xAARRGGBB) into dst.
// vertexColors: null, or n straight colours 0xAARRGGBB (primitives).
// coverage: null, or n coverages 0..255 (mask, anti-aliasing).
void BlendSpan(uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup,
               const uint32_t* vertexColors = nullptr, const uint8_t* coverage = nullptr);

// Blends one solid premultiplied colour over n pixels (boxes, lines, circles).
void BlendSolidSpan(uint32_t* dst, uint32_t color, int n, const BlendSetup& setup,
                    const uint8_t* coverage = nullptr);

// Blends n pixels of one texel (premultiplied) in one vertex colour (straight 0xAARRGGBB) at
// full coverage, each exactly as BlendPixelReference gives. Plain alpha and premultiplied over
// reduce to one premultiplied colour laid over the span (filled when opaque, skipped when it
// is nothing); false, with nothing drawn, for any other mode and under a mask.
bool BlendUniformSpan(uint32_t* dst, uint32_t texel, uint32_t vertexColor, int n,
                      const BlendSetup& setup);

// Text: blends an opaque colour (0xRRGGBB) through h rows of w coverages, each pixel as
// BlendSpan blends the colour's texel at alpha k (the colour at alpha k, premultiplied). Only the
// premultiplied over with the transparency flag on and no mask is blended here; for any other
// setup, or on the scalar path, it returns false with nothing drawn.
bool BlendCoverageRows(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                       ptrdiff_t coverageStride, int w, int h, uint32_t rgb,
                       const BlendSetup& setup);

// The scalar reference of one pixel; the fast paths must match it bit for bit.
uint32_t BlendPixelReference(uint32_t dst, uint32_t src, const BlendSetup& setup,
                             uint32_t vertexColor = 0xFFFFFFFF, uint32_t coverage = 255);

// Inside the kit: the vector spans behind BlendSpan / BlendSolidSpan. They return false for what
// they do not handle, which then goes through the scalar reference. They assume a
// target without alpha holds alpha 255 everywhere (blocks that change nothing are skipped).
// BlendSolidSpanSimd takes the colour after the per-colour steps (1 to 4; 1 to 3 for mode 0).
bool BlendSpanSimd(uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup,
                   const uint32_t* vertexColors, const uint8_t* coverage);
bool BlendSolidSpanSimd(uint32_t* dst, uint32_t color, int n, const BlendSetup& setup,
                        const uint8_t* coverage);
bool BlendCoverageRowsSimd(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                           ptrdiff_t coverageStride, int w, int h, uint32_t rgb,
                           const BlendSetup& setup);
// The blend paths, narrowest first. Scalar is the reference itself; portable is written in the
// compiler's vector types (NEON on ARM, SSE2 on x86); SSE2 and AVX2 use x86 intrinsics.
enum KitBlendPath { kBlendPathScalar, kBlendPathPortable, kBlendPathSse2, kBlendPathAvx2 };
// Limits draws to `path` and narrower (tests compare the paths, benchmarks time them), capped at
// what the processor has; returns the path in force. Until set, the widest path runs, unless the
// environment variable KUV_BLEND_PATH names another ("scalar", "portable", "sse2", "avx2").
int SetBlendPath(int path);
int BlendPath();
