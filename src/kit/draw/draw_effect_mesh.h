// Inside the kit: effect triangles drawn onto the current draw screen within the draw area, with
// their own texture wrap, filter, blend and alpha cutoff (blend_effect.h); the draw state's blend
// mode, parameter, brightness and draw mode play no part. Recorded and run later like every draw.
#pragma once

#include <cstdint>

#include "kit/draw.h"
#include "kit/draw/blend_effect.h"
#include "kit/draw/sampler.h"

struct EffectMeshVertex {
  float x = 0, y = 0;            // pixels on the target
  float u = 0, v = 0;            // 0..1 across the texture; beyond it the wrap decides
  uint32_t color = 0xFFFFFFFFu;  // straight 0xAARRGGBB
};

// Everything a run of triangles shares. Plain ints, so a recorded draw's bytes name it whole.
struct EffectMeshStyle {
  int32_t graph = -1;              // -1, or a graph that is gone: opaque white
  int32_t filter = kDrawBilinear;  // kDrawNearest or kDrawBilinear
  int32_t wrap = kWrapRepeat;      // SampleWrap
  int32_t blend = kEffectBlendAlpha;
  int32_t cutoff = 0;  // 0..255: pixels whose alpha is at most this are not drawn
  // The source colour's scale (brightness above white for glows), in 1/256: 256 leaves it.
  int32_t emissive = kEffectEmissiveOne;
  // 1: every triangle also samples a second place of the texture and mixes the two
  // (EffectMeshCellBlend), as a flipbook blends one cell into the next.
  int32_t cellBlend = 0;
  int32_t unused = 0;
};

// Per triangle of a cell-blending draw: the texture is also sampled (du, dv) further on (in the
// texture's 0..1 units) and the two texels mixed, `weight` (0..255) of the second:
// t = div255(t0 * (255 - weight) + t1 * weight) per channel, premultiplied as sampled.
struct EffectMeshCellBlend {
  float du = 0, dv = 0;
  int32_t weight = 0;
};

// Fills triangles (vertices 3t, 3t + 1, 3t + 2) with their texture coordinates and colours
// interpolated linearly, each pixel covered by the top-left rule as every triangle of the kit.
// Two triangles in a row (a, b, c), (a, c, d) whose corners make a parallelogram carrying one
// affine map (a + c = b + d to 1/1024 of a pixel and of a texel, colours exactly) are filled as
// one quad through the first one's map. A trailing vertex or two that make no triangle are
// ignored. A cell-blending style takes `cells`, one per triangle (without them it draws as one
// that does not blend). -1 without a target.
int DrawEffectMesh(const EffectMeshStyle& style, const EffectMeshVertex* vertices, int count,
                   const EffectMeshCellBlend* cells = nullptr);

// What filling triangles costs, told before they are drawn, in nanoseconds of the Release build
// (processor time on the machine the figures were taken on: bench_effects, BM_EffectFillLook,
// BM_EffectFillSprites, BM_EffectFillLarge, BM_EffectFillRows, BM_EffectFillTriangles). A
// triangle takes kEffectTriangleWork to build, hand over and set up (311 measured on sprites of
// half a pixel); then kEffectRowWork for every row of the draw area its height spans, since the
// fill walks each one, covered or not (22 measured on turned slivers a twentieth of a pixel wide
// and longer than the screen), so a sliver costs its rows; then kEffectSpanWork for each row it
// covers pixels of (as many as its rows, at most as many as its pixels), for the sampling and
// blending set up again for every span (some 50 more a row of a quad on sprites of 32 to 128
// pixels, whose two triangles each span it); then each pixel of it inside the draw area as its
// look costs (EffectPixelWork).
constexpr int64_t kEffectTriangleWork = 320;
constexpr int64_t kEffectRowWork = 24;
constexpr int64_t kEffectSpanWork = 32;
// What a pixel of a triangle costs in `style`, its texture coordinates running over [u0, u1] x
// [v0, v1] and its corners in one colour or not; `largeStep`, when what it samples is a large
// texture (texture_levels.h: 1024 x 1024 texels or more, itself or the halved copy taken), the
// texels a pixel steps across it. Measured: 2 nearest upright, 3 bilinear and turned in one
// colour, 6 with colours shading across, 7 in repeat or clamp over many copies of the texture,
// 28 in mirror (15 nearest), 11 to 58 blending cells over those, and 16 more in the opaque and
// multiply blends (69 the dearest: cells, mirror, multiply); 1 more with an emissive scale, and
// kEffectLargeTexelWork more for each texel a pixel steps across a large texture (5 to 8 in all
// for one bilinear and turned at 1.3 to 2 texels a pixel, up to some 50 where each pixel reads
// lines of its own).
int64_t EffectPixelWork(const EffectMeshStyle& style, float u0, float u1, float v0, float v1,
                        bool shaded, double largeStep = 0);
constexpr double kEffectLargeTexelWork = 3;
// The rows and pixels of one triangle drawn in `style` as above (its set-up not included): a
// triangle with a corner out of the rasteriser's range, or not a number, fills nothing and costs
// nothing here. A large texture shown at a fraction of its size is sampled from a halved copy
// (texture_levels.h) and priced as that copy.
int64_t EffectTriangleFillWork(const EffectMeshStyle& style, const EffectMeshVertex& a,
                               const EffectMeshVertex& b, const EffectMeshVertex& c,
                               const KitRect& area);
// The draw area effect triangles are filled in now: the current draw screen's; empty without one.
KitRect EffectMeshArea();
