// Inside the kit: reading a source rectangle of a graph into spans of premultiplied texels,
// nearest or bilinear, for the transformed draws.
#pragma once

#include <cstdint>
#include <vector>

struct Graph;

// Texel coordinates, in texels of the source rectangle, reach the sampler in 32.32 fixed point
// and are stepped along a span at that precision: across the widest target row (16384 pixels)
// the steps drift by less than 2^-18 texel, so each pixel's position rounded to 1/65536 texel
// (16.16, the precision the sampling rules work in) is the one its own centre maps to.
constexpr int kStepFracBits = 32;
constexpr int64_t kStepOne = int64_t{1} << kStepFracBits;
constexpr int kSampleFracBits = 16;
constexpr int64_t kSampleOne = int64_t{1} << kSampleFracBits;

// A 32.32 position rounded (halves up) to 16.16.
inline int64_t ToSample16(int64_t position) {
  return (position + (int64_t{1} << (kStepFracBits - kSampleFracBits - 1))) >>
         (kStepFracBits - kSampleFracBits);
}

// A source rectangle ready to sample: rows of premultiplied texels.
struct SampleSource {
  const uint32_t* pixels = nullptr;  // texel (0, 0) of the rectangle
  int stride = 0;                    // texels from one row to the next
  int width = 0, height = 0;
  std::vector<uint32_t> owned;  // backing when the texels had to be copied

  const uint32_t* Row(int y) const { return pixels + static_cast<int64_t>(y) * stride; }
};

// Prepares [srcX, srcX + width) x [srcY, srcY + height) of graph for sampling. The texels are
// copied when the graph shares pixels with the target (a screen drawn onto itself) or when it is a
// blend graph (one grey channel, sampled as opaque grey). False when the rectangle is empty or not
// inside the graph.
bool PrepareSampleSource(const Graph& graph, int srcX, int srcY, int width, int height,
                         const Graph* target, SampleSource* out);

// A texel coordinate and a per-pixel step in 32.32, rounded to nearest. Both saturate far beyond
// any graph (2^26 texels, and 2^16 texels a pixel), so a wild mapping stays harmless (texels are
// clamped to the rectangle anyway) and stepping the widest row from any position cannot overflow.
int64_t ToSamplePosition(double value);
int64_t ToSampleStep(double value);

// Writes n texels to out: pixel i samples at (u + i * du, v + i * dv), 32.32 texel coordinates of
// the target pixel centres, each rounded to 16.16 first. drawMode is kDrawNearest or
// kDrawBilinear.
//
// Nearest takes texel (floor(u), floor(v)), clamped to the rectangle.
// Bilinear samples at (u - 0.5, v - 0.5): with s = u - 0.5 in 16.16, x0 = floor(s) and
// wx = (frac(s) * 65536 + 128) >> 8, a weight in 0..256 (1/256 steps, halves rounded up); the
// same for y. Texels x0 and x0 + 1 (rows y0 and y0 + 1) are clamped to the rectangle's edges.
// Rows are blended first, then columns, each step per channel as (a * (256 - w) + b * w + 128)
// >> 8: integers only, so a texel-aligned position copies the texel exactly and a position
// halfway between two texels gives their mean rounded half up.
// On the AVX2 blend path turned and sheared spans are sampled four pixels at a time, with the same
// results; a narrower path (SetBlendPath) samples them pixel by pixel.
void SampleSpan(const SampleSource& src, int drawMode, int64_t u, int64_t v, int64_t du, int64_t dv,
                int n, uint32_t* out);

// How an effect draw brings texel indices outside the rectangle back into it, both axes alike:
// repeat takes them modulo the size; clamp holds them to the edge texel (as every other draw
// does); mirror reflects them at each edge, so texel -1 reads texel 0 and texel w reads w - 1.
enum SampleWrap : int { kWrapRepeat = 0, kWrapClamp = 1, kWrapMirror = 2 };

// SampleSpan with every tap wrapped: each pixel finds its texel (nearest) or its four texels and
// weights (bilinear) exactly as SampleSpan does, and each texel index is then wrapped on its own,
// so bilinear blends across a repeated or mirrored edge. Runs of pixels whose taps all lie in one
// copy of the rectangle are sampled by SampleSpan itself, moved by whole copies.
void SampleSpanWrapped(const SampleSource& src, int drawMode, int wrap, int64_t u, int64_t v,
                       int64_t du, int64_t dv, int n, uint32_t* out);

// When the whole span reads one source row texel for texel (a 1:1 placement on whole pixels),
// returns its first texel so the caller can blend straight from the graph; else null. The result
// is the same as SampleSpan's.
const uint32_t* SampleSpanDirect(const SampleSource& src, int drawMode, int64_t u, int64_t v,
                                 int64_t du, int64_t dv, int n);
