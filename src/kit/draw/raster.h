// Inside the kit: triangle and quad coverage by pixel centres (top-left rule), and the textured
// and vertex-coloured fills that sample and blend each covered row span.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/sampler.h"

struct Graph;

// A point on the target, in pixels (pixel (x, y) has its centre at (x + 0.5, y + 0.5)).
struct RasterPoint {
  double x = 0, y = 0;
};

// Vertices are snapped to 1/256 pixel before coverage is decided, so every edge test is exact;
// vertices beyond this many pixels from the origin (or not finite) make the shape draw nothing.
constexpr double kRasterCoordLimit = 16777216.0;  // 2^24

// The point as the rasteriser sees it; false when it is out of range.
bool SnapRasterPoint(const RasterPoint& p, RasterPoint* snapped);

// f(x, y) = fx * x + fy * y + f0 over target positions.
struct AffineFn {
  double fx = 0, fy = 0, f0 = 0;
  double At(double x, double y) const { return fx * x + fy * y + f0; }
};

// The affine function taking values[i] at p[i]; false when the points are collinear. Equal
// values give that exact constant.
bool SolveAffine(const RasterPoint p[3], const double values[3], AffineFn* out);

// A colour channel stepped along a span in 32.32, as texel positions are; each pixel takes the
// nearest whole value.
struct ChannelStepper {
  int64_t value, step;
  ChannelStepper(const AffineFn& f, double cx, double cy)
      : value(ToSamplePosition(f.At(cx, cy))), step(ToSampleStep(f.fx)) {}
  uint32_t Next() {
    const int64_t c = (value + kStepOne / 2) >> kStepFracBits;
    value += step;
    return static_cast<uint32_t>(std::clamp<int64_t>(c, 0, 255));
  }
};

// Target position -> texel coordinates of the source rectangle.
struct TextureMap {
  AffineFn u, v;
};

// Receives covered pixels [x0, x1) of row y, already clipped.
using RasterSpanSink = std::function<void(int y, int x0, int x1)>;

// A pixel is covered when its centre is inside the triangle; a centre on a left or top edge is
// inside, on a right or bottom edge outside, so triangles sharing an edge cover each pixel once.
void RasterTriangle(const RasterPoint tri[3], const KitRect& clip, const RasterSpanSink& sink);
// The quad as triangles (q0, q1, q2) and (q0, q2, q3); where the two spans of a row meet they
// are handed on as one.
void RasterQuad(const RasterPoint quad[4], const KitRect& clip, const RasterSpanSink& sink);

// Fills covered pixels of the quad (or triangle) with the source sampled through map.
void DrawTexturedQuad(const Graph& target, const KitRect& clip, const RasterPoint quad[4],
                      const TextureMap& map, const SampleSource& src, int drawMode,
                      const BlendSetup& setup);
void DrawTexturedTriangle(const Graph& target, const KitRect& clip, const RasterPoint tri[3],
                          const TextureMap& map, const SampleSource& src, int drawMode,
                          const BlendSetup& setup);

// A primitive's vertex: position in pixels, texel coordinates of the source, straight colour.
struct ShadedVertex {
  double x = 0, y = 0;
  double u = 0, v = 0;
  double r = 255, g = 255, b = 255, a = 255;
};

// A triangle with texture coordinates and colour interpolated linearly from its vertices.
void DrawShadedTriangle(const Graph& target, const KitRect& clip, const ShadedVertex vertices[3],
                        const SampleSource& src, int drawMode, const BlendSetup& setup);

// Two triangles of a list that together tile an axis-aligned rectangle, all six corners in one
// colour (ImGui's boxes, images and glyphs): filled row by row as one shape, each side of the
// diagonal sampled through its own triangle's map, giving exactly the pixels of the two
// triangles drawn with DrawShadedTriangle. False, with nothing drawn, for any other pair.
bool DrawShadedRectangle(const Graph& target, const KitRect& clip, const ShadedVertex first[3],
                         const ShadedVertex second[3], const SampleSource& src, int drawMode,
                         const BlendSetup& setup);

// A triangle fan (vertex 0 with each pair of neighbours) of one convex polygon, every vertex in
// one colour and at one texel position (ImGui's filled shapes): filled row by row between the
// polygon's two edges, giving exactly the pixels the fan's triangles give drawn one by one with
// DrawShadedTriangle. False, with nothing drawn, when the vertices differ in colour or texel,
// a vertex is out of range, or the polygon is not convex.
bool DrawUniformConvexFan(const Graph& target, const KitRect& clip, const ShadedVertex* vertices,
                          int count, const SampleSource& src, int drawMode,
                          const BlendSetup& setup);
