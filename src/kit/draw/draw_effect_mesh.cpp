// Effect triangles: coverage, interpolation, wrapped sampling and the effect blend, recorded like
// every other draw.
#include "kit/draw/draw_effect_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/draw/raster.h"
#include "kit/draw/texture_levels.h"

namespace {

constexpr int kChunk = 2048;

// How many texels of a texture w x h texels a pixel steps across triangle (a, b, c): the longer
// of its steps along a row and down a column; 0 when the triangle covers no area, not a number
// when its corners are none.
double TexelsPerPixel(const EffectMeshVertex& a, const EffectMeshVertex& b,
                      const EffectMeshVertex& c, double w, double h) {
  const double bx = double(b.x) - a.x, by = double(b.y) - a.y;
  const double cx = double(c.x) - a.x, cy = double(c.y) - a.y;
  const double det = bx * cy - cx * by;
  if (det == 0) return 0;
  const double bu = (double(b.u) - a.u) * w, cu = (double(c.u) - a.u) * w;
  const double bv = (double(b.v) - a.v) * h, cv = (double(c.v) - a.v) * h;
  const double ux = (bu * cy - cu * by) / det, uy = (cu * bx - bu * cx) / det;
  const double vx = (bv * cy - cv * by) / det, vy = (cv * bx - bv * cx) / det;
  return std::max(std::hypot(ux, vx), std::hypot(uy, vy));
}

// What every triangle of one draw shares.
struct MeshContext {
  const Graph* target = nullptr;
  KitRect area{};
  const Graph* texture = nullptr;  // null: white texels
  SampleSource src;
  // The halved copy of a large texture last sampled in this draw (texture_levels.h): its level,
  // 0 for none yet.
  SampleSource levelSrc;
  int level = 0;
  EffectMeshStyle style;
  EffectBlendSetup blend;
  const EffectMeshCellBlend* cells = nullptr;  // per triangle, when the style blends cells

  // The texture itself (level 0) or its copy at `wanted`, or the texture itself when that cannot
  // be made.
  const SampleSource& Level(int wanted) {
    if (wanted == 0) return src;
    if (wanted != level) {
      if (!PrepareTextureLevel(*texture, wanted, &levelSrc)) return src;
      level = wanted;
    }
    return levelSrc;
  }
};

const uint32_t* WhiteTexels() {
  static const std::vector<uint32_t> white(kChunk, 0xFFFFFFFFu);
  return white.data();
}

// The attributes of one shape over target positions: texel coordinates and colour channels.
struct ShapeMaps {
  const SampleSource* src = nullptr;  // what the shape samples: its texture, or a copy of it
  TextureMap texel;
  int64_t du = 0, dv = 0;  // texel steps along a row, in 32.32
  AffineFn channel[4];     // r, g, b, a
  bool flat = false;       // one colour all over
  uint32_t color = 0;      // that colour (straight 0xAARRGGBB)
  // The second cell of a blending shape: how far on it lies, in texels, and its weight.
  double cellU = 0, cellV = 0;
  uint32_t cellWeight = 0;
};

// Texel coordinates over target positions in a source `w` x `h` texels (1 x 1 untextured).
bool SolveTexelMaps(const RasterPoint p[3], const EffectMeshVertex* const v[3],
                    const EffectMeshCellBlend* cell, double w, double h, ShapeMaps* maps) {
  if (cell && cell->weight > 0) {
    maps->cellU = cell->du * w;
    maps->cellV = cell->dv * h;
    maps->cellWeight = static_cast<uint32_t>(std::min(cell->weight, 255));
    if (!std::isfinite(maps->cellU) || !std::isfinite(maps->cellV)) return false;
  }
  const double us[3] = {v[0]->u * w, v[1]->u * w, v[2]->u * w};
  const double vs[3] = {v[0]->v * h, v[1]->v * h, v[2]->v * h};
  return SolveAffine(p, us, &maps->texel.u) && SolveAffine(p, vs, &maps->texel.v);
}

bool SolveMaps(const RasterPoint p[3], const EffectMeshVertex* const v[3], MeshContext& ctx,
               const EffectMeshCellBlend* cell, ShapeMaps* maps) {
  if (!ctx.texture) {
    if (!SolveTexelMaps(p, v, nullptr, 1, 1, maps)) return false;
  } else {
    // A large texture shown at a fraction of its size samples its copy at about a texel a pixel.
    const int level = TextureLevelFor(
        *ctx.texture, TexelsPerPixel(*v[0], *v[1], *v[2], ctx.src.width, ctx.src.height));
    maps->src = &ctx.Level(level);
    if (!SolveTexelMaps(p, v, cell, maps->src->width, maps->src->height, maps)) return false;
  }
  maps->du = ToSampleStep(maps->texel.u.fx);
  maps->dv = ToSampleStep(maps->texel.v.fx);
  maps->flat = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
  maps->color = v[0]->color;
  if (maps->flat) return true;
  for (int c = 0; c < 4; ++c) {
    const int shift = c == 3 ? 24 : 16 - 8 * c;
    const double values[3] = {double((v[0]->color >> shift) & 0xFF),
                              double((v[1]->color >> shift) & 0xFF),
                              double((v[2]->color >> shift) & 0xFF)};
    if (!SolveAffine(p, values, &maps->channel[c])) return false;
  }
  return true;
}

// a weighed into b: div255(a * (255 - w) + b * w) per channel.
void MixTexels(const uint32_t* a, const uint32_t* b, uint32_t w, int n, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    auto mix = [&](int shift) {
      return Div255(((a[i] >> shift) & 0xFF) * (255 - w) + ((b[i] >> shift) & 0xFF) * w) << shift;
    };
    out[i] = mix(24) | mix(16) | mix(8) | mix(0);
  }
}

// n texels from (u, v) on, stepping (du, dv): straight from the graph when they lie in one row
// of it, else into `room`.
const uint32_t* SampleRun(const MeshContext& ctx, const SampleSource& src, int64_t u, int64_t v,
                          int64_t du, int64_t dv, int n, uint32_t* room) {
  const uint32_t* direct = SampleSpanDirect(src, ctx.style.filter, u, v, du, dv, n);
  if (direct) return direct;
  SampleSpanWrapped(src, ctx.style.filter, ctx.style.wrap, u, v, du, dv, n, room);
  return room;
}

// Covered pixels [x0, x1) of row y: positions and colours taken at each chunk's first pixel and
// stepped from there.
void FillSpan(const MeshContext& ctx, const ShapeMaps& maps, int y, int x0, int x1) {
  uint32_t* dst = ctx.target->Row(y);
  uint32_t texels[kChunk];
  uint32_t colors[kChunk];
  const double cy = y + 0.5;
  for (int x = x0; x < x1;) {
    const int n = std::min(kChunk, x1 - x);
    const double cx = x + 0.5;
    const uint32_t* from = WhiteTexels();
    if (maps.src) {
      const double u = maps.texel.u.At(cx, cy), v = maps.texel.v.At(cx, cy);
      from = SampleRun(ctx, *maps.src, ToSamplePosition(u), ToSamplePosition(v), maps.du, maps.dv,
                       n, texels);
      if (maps.cellWeight > 0) {
        uint32_t room[kChunk];
        const uint32_t* next =
            SampleRun(ctx, *maps.src, ToSamplePosition(u + maps.cellU),
                      ToSamplePosition(v + maps.cellV), maps.du, maps.dv, n, room);
        MixTexels(from, next, maps.cellWeight, n, texels);
        from = texels;
      }
    }
    const uint32_t* shade = nullptr;
    if (!maps.flat) {
      ChannelStepper r(maps.channel[0], cx, cy), g(maps.channel[1], cx, cy),
          b(maps.channel[2], cx, cy), a(maps.channel[3], cx, cy);
      for (int i = 0; i < n; ++i) {
        const uint32_t rr = r.Next(), gg = g.Next(), bb = b.Next(), aa = a.Next();
        colors[i] = (aa << 24) | (rr << 16) | (gg << 8) | bb;
      }
      shade = colors;
    } else if (maps.color != 0xFFFFFFFFu) {
      std::fill_n(colors, n, maps.color);
      shade = colors;
    }
    BlendEffectSpan(dst + x, x, y, from, shade, n, ctx.blend);
    x += n;
  }
}

bool SnapAll(const EffectMeshVertex* const* v, int count, RasterPoint* p) {
  for (int i = 0; i < count; ++i) {
    if (!SnapRasterPoint({v[i]->x, v[i]->y}, &p[i])) return false;
  }
  return true;
}

void FillTriangle(MeshContext& ctx, const EffectMeshVertex* const v[3],
                  const EffectMeshCellBlend* cell) {
  RasterPoint p[3];
  ShapeMaps maps;
  if (!SnapAll(v, 3, p) || !SolveMaps(p, v, ctx, cell, &maps)) return;  // off range, flat or NaN
  RasterTriangle(p, ctx.area, [&](int y, int x0, int x1) { FillSpan(ctx, maps, y, x0, x1); });
}

bool SameVertex(const EffectMeshVertex& a, const EffectMeshVertex& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether a + c and b + d agree, to `tolerance` for the places and texture coordinates (in
// pixels and in the texture's units) and exactly for the colours: the corners a, b, c, d of a
// parallelogram carrying attributes that are one affine function over it.
bool Parallelogram(const EffectMeshVertex& a, const EffectMeshVertex& b, const EffectMeshVertex& c,
                   const EffectMeshVertex& d, double texelsWide, double texelsHigh) {
  constexpr double kPlace = 1.0 / 1024, kTexel = 1.0 / 1024;
  auto near = [](double ac, double bd, double tolerance) {
    return std::fabs(ac - bd) <= tolerance;
  };
  if (!near(double(a.x) + c.x, double(b.x) + d.x, kPlace) ||
      !near(double(a.y) + c.y, double(b.y) + d.y, kPlace) ||
      !near((double(a.u) + c.u) * texelsWide, (double(b.u) + d.u) * texelsWide, kTexel) ||
      !near((double(a.v) + c.v) * texelsHigh, (double(b.v) + d.v) * texelsHigh, kTexel)) {
    return false;
  }
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ac = ((a.color >> shift) & 0xFF) + ((c.color >> shift) & 0xFF);
    const uint32_t bd = ((b.color >> shift) & 0xFF) + ((d.color >> shift) & 0xFF);
    if (ac != bd) return false;
  }
  return true;
}

// Triangles (a, b, c) and (a, c, d) making a parallelogram as Parallelogram tells (a quad as
// effects give them): covered exactly as the two triangles are, row by row as one shape, through
// the first triangle's maps; false, with nothing drawn, for any other pair.
bool FillQuadPair(MeshContext& ctx, const EffectMeshVertex* first, const EffectMeshVertex* second,
                  const EffectMeshCellBlend* cell) {
  if (!SameVertex(first[0], second[0]) || !SameVertex(first[2], second[1])) return false;
  if (cell && std::memcmp(&cell[0], &cell[1], sizeof *cell) != 0) return false;
  const double w = ctx.texture ? ctx.src.width : 1, h = ctx.texture ? ctx.src.height : 1;
  if (!Parallelogram(first[0], first[1], first[2], second[2], w, h)) return false;
  const EffectMeshVertex* const v[4] = {&first[0], &first[1], &first[2], &second[2]};
  RasterPoint p[4];
  ShapeMaps maps;
  if (!SnapAll(v, 4, p) || !SolveMaps(p, v, ctx, cell, &maps)) return false;
  RasterQuad(p, ctx.area, [&](int y, int x0, int x1) { FillSpan(ctx, maps, y, x0, x1); });
  return true;
}

// Recorded: these, then the vertices from an 8-byte boundary.
struct MeshArgs {
  EffectMeshStyle style;
  int32_t count;
  KitRect bounds;  // the pixels the triangles may touch
  int32_t unused;
};

int DrawMeshNow(const MeshArgs& a, const EffectMeshVertex* vertices,
                const EffectMeshCellBlend* cells) {
  MeshContext ctx;
  ctx.target = CurrentTarget();
  if (!ctx.target) return -1;
  ctx.area = CurrentDrawState().area;
  ctx.style = a.style;
  const Graph* g = a.style.graph >= 0 ? FindGraph(a.style.graph) : nullptr;
  if (g && PrepareSampleSource(*g, 0, 0, g->width, g->height, ctx.target, &ctx.src))
    ctx.texture = g;
  ctx.blend =
      MakeEffectBlendSetup(a.style.blend, static_cast<uint32_t>(a.style.cutoff), a.style.emissive);
  ctx.cells = a.style.cellBlend ? cells : nullptr;
  for (int t = 0; t + 2 < a.count;) {
    const EffectMeshCellBlend* cell = ctx.cells ? &ctx.cells[t / 3] : nullptr;
    if (t + 5 < a.count && FillQuadPair(ctx, &vertices[t], &vertices[t + 3], cell)) {
      t += 6;
      continue;
    }
    const EffectMeshVertex* const v[3] = {&vertices[t], &vertices[t + 1], &vertices[t + 2]};
    FillTriangle(ctx, v, cell);
    t += 3;
  }
  return 0;
}

int ReplayMesh(const uint8_t* bytes) {
  MeshArgs a;
  std::memcpy(&a, bytes, sizeof a);
  auto rounded = [](size_t n) { return (n + 7) & ~size_t{7}; };
  const uint8_t* at = bytes + rounded(sizeof a);
  const auto* vertices = reinterpret_cast<const EffectMeshVertex*>(at);
  at += rounded(sizeof(EffectMeshVertex) * static_cast<size_t>(a.count));
  return DrawMeshNow(a, vertices, reinterpret_cast<const EffectMeshCellBlend*>(at));
}

KitRect MeshBounds(const uint8_t* bytes) {
  MeshArgs a;
  std::memcpy(&a, bytes, sizeof a);
  return a.bounds;
}

// The whole pixels a triangle list can cover, held within the rasteriser's range.
KitRect BoundsOf(const EffectMeshVertex* vertices, int count) {
  double left = kRasterCoordLimit, top = kRasterCoordLimit;
  double right = -kRasterCoordLimit, bottom = -kRasterCoordLimit;
  for (int i = 0; i < count; ++i) {
    const double x = vertices[i].x, y = vertices[i].y;
    if (!(std::fabs(x) <= kRasterCoordLimit) || !(std::fabs(y) <= kRasterCoordLimit)) continue;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  if (left > right || top > bottom) return {0, 0, 0, 0};
  return {static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
          static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1};
}

}  // namespace

int DrawEffectMesh(const EffectMeshStyle& style, const EffectMeshVertex* vertices, int count,
                   const EffectMeshCellBlend* cells) {
  if (!CurrentTarget()) return -1;
  if (count < 3 || !vertices) return 0;
  MeshArgs a{};
  a.style = style;
  if (a.style.graph >= 0 && !FindGraph(a.style.graph)) a.style.graph = -1;
  // Without a texture both cells read white: nothing to blend.
  a.style.cellBlend = a.style.cellBlend && cells && a.style.graph >= 0 ? 1 : 0;
  a.count = count - count % 3;
  a.bounds = BoundsOf(vertices, a.count);
  const size_t cellBytes =
      a.style.cellBlend ? sizeof(EffectMeshCellBlend) * static_cast<size_t>(a.count / 3) : 0;
  const DrawArgsPart parts[3] = {
      {&a, sizeof a},
      {vertices, sizeof(EffectMeshVertex) * static_cast<size_t>(a.count)},
      {cells, cellBytes}};
  const bool recorded = a.style.graph >= 0 ? DeferDraw(&ReplayMesh, {parts[0], parts[1], parts[2]},
                                                       {a.style.graph}, 0, false, &MeshBounds)
                                           : DeferDraw(&ReplayMesh, {parts[0], parts[1], parts[2]},
                                                       {}, 0, false, &MeshBounds);
  if (recorded) return 0;
  return DrawMeshNow(a, vertices, a.style.cellBlend ? cells : nullptr);
}

namespace {

struct ClipPoint {
  double x, y;
};

// The part of a convex polygon where coordinate `axis` (0 x, 1 y) is at least `at` (`above`) or
// at most `at`.
int ClipPolygon(const ClipPoint* in, int n, int axis, double at, bool above, ClipPoint* out) {
  auto along = [axis](const ClipPoint& p) { return axis == 0 ? p.x : p.y; };
  auto inside = [&](const ClipPoint& p) { return above ? along(p) >= at : along(p) <= at; };
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& a = in[i];
    const ClipPoint& b = in[(i + 1) % n];
    if (inside(a)) out[m++] = a;
    if (inside(a) != inside(b)) {
      const double t = (at - along(a)) / (along(b) - along(a));
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
  }
  return m;
}

// The area of the triangle inside the rectangle: clipped by each of its four edges in turn.
double AreaInside(const ClipPoint (&tri)[3], const KitRect& r) {
  ClipPoint a[8], b[8];
  int n = ClipPolygon(tri, 3, 0, r.left, true, a);
  n = ClipPolygon(a, n, 0, r.right, false, b);
  n = ClipPolygon(b, n, 1, r.top, true, a);
  n = ClipPolygon(a, n, 1, r.bottom, false, b);
  double twice = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& p = b[i];
    const ClipPoint& q = b[(i + 1) % n];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2;
}

}  // namespace

int64_t EffectPixelWork(const EffectMeshStyle& style, float u0, float u1, float v0, float v1,
                        bool shaded, double largeStep) {
  const bool textured = style.graph >= 0;
  // Sampling: runs inside one copy of the texture are cheap; a mirrored copy is read texel by
  // texel, and every edge of a copy breaks a run.
  int64_t sample = 3;  // without a texture, white texels go through the same blend
  if (textured) {
    auto copy = [](float t) { return std::floor(t); };
    const bool inside = u0 >= 0 && u1 <= 1 && v0 >= 0 && v1 <= 1;
    const bool oneCopy = copy(u0) == copy(u1) && copy(v0) == copy(v1);
    if (style.wrap == kWrapMirror && !inside) {
      sample = style.filter == kDrawNearest ? 15 : 25;
    } else if (!inside && !(style.wrap == kWrapRepeat && oneCopy)) {
      sample = 4;
    } else {
      sample = style.filter == kDrawNearest ? 2 : 3;
    }
  }
  int64_t work = style.cellBlend && textured ? 2 * sample + 5 : sample;
  if (shaded) work += 3;
  if (style.blend == kEffectBlendOpaque || style.blend == kEffectBlendMultiply) work += 16;
  if (style.emissive != kEffectEmissiveOne) work += 1;
  if (textured && largeStep > 0) {
    // Every texel a pixel steps past the caches costs a little more, up to where each pixel
    // reads lines of its own.
    work += static_cast<int64_t>(std::ceil(kEffectLargeTexelWork * std::min(largeStep, 16.0)));
  }
  return work;
}

int64_t EffectTriangleFillWork(const EffectMeshStyle& style, const EffectMeshVertex& a,
                               const EffectMeshVertex& b, const EffectMeshVertex& c,
                               const KitRect& area) {
  const ClipPoint tri[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
  for (const ClipPoint& p : tri) {
    if (!(std::fabs(p.x) <= kRasterCoordLimit) || !(std::fabs(p.y) <= kRasterCoordLimit)) return 0;
  }
  if (area.left >= area.right || area.top >= area.bottom) return 0;
  // Rows are walked across the whole draw area whether the triangle lies beside it or not.
  const double top = std::min({tri[0].y, tri[1].y, tri[2].y});
  const double bottom = std::max({tri[0].y, tri[1].y, tri[2].y});
  const double firstRow = std::max(std::floor(top), double(area.top));
  const double endRow = std::min(std::ceil(bottom), double(area.bottom));
  if (endRow <= firstRow) return 0;
  const int64_t rows = static_cast<int64_t>(endRow - firstRow);
  const double pixels = std::ceil(AreaInside(tri, area));
  if (pixels <= 0) return rows * kEffectRowWork;
  const int64_t spans = std::min(rows, static_cast<int64_t>(pixels));
  // Texture coordinates that are not numbers sample as the dearest look would.
  auto range = [](float p, float q, float r, float* lo, float* hi) {
    *lo = std::min({p, q, r});
    *hi = std::max({p, q, r});
    if (!std::isfinite(*lo) || !std::isfinite(*hi)) *lo = -1;
  };
  float u0, u1, v0, v1;
  range(a.u, b.u, c.u, &u0, &u1);
  range(a.v, b.v, c.v, &v0, &v1);
  const bool shaded = a.color != b.color || b.color != c.color;
  // What the fill samples: a large texture, or the copy of it it takes, may lie past the caches.
  double largeStep = 0;
  if (const Graph* g = style.graph >= 0 ? FindGraph(style.graph) : nullptr) {
    const double step = TexelsPerPixel(a, b, c, g->width, g->height);
    const int level = TextureLevelFor(*g, step);
    int w, h;
    TextureLevelSize(g->width, g->height, level, &w, &h);
    if (int64_t{w} * h >= kLargeTexture && std::isfinite(step))
      largeStep = std::ldexp(step, -level);
  }
  return rows * kEffectRowWork + spans * kEffectSpanWork +
         static_cast<int64_t>(pixels) * EffectPixelWork(style, u0, u1, v0, v1, shaded, largeStep);
}

KitRect EffectMeshArea() {
  if (!CurrentTarget()) return {0, 0, 0, 0};
  return CurrentDrawState().area;
}
