// Triangle coverage in exact integer arithmetic, and the span fills of the transformed draws.
#include "kit/draw/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/draw/graph_store.h"

namespace {

__extension__ typedef __int128 Int128;

// Positions are held in 1/256 pixel; pixel centres sit at 256 * p + 128.
constexpr int64_t kSub = 256;
constexpr int64_t kHalfSub = kSub / 2;
// Pixels handed to the sampler and blend at once.
constexpr int kChunk = 2048;

struct SnapPoint {
  int64_t x, y;
};

bool Snap(const RasterPoint& p, SnapPoint* out) {
  if (!(std::fabs(p.x) <= kRasterCoordLimit) || !(std::fabs(p.y) <= kRasterCoordLimit)) {
    return false;  // also NaN
  }
  out->x = static_cast<int64_t>(std::floor(p.x * kSub + 0.5));
  out->y = static_cast<int64_t>(std::floor(p.y * kSub + 0.5));
  return true;
}

Int128 FloorDiv(Int128 n, Int128 d) {  // d > 0
  // Pictures of ordinary size keep both in 64 bits, where dividing is many times cheaper.
  if (n >= INT64_MIN && n <= INT64_MAX && d <= INT64_MAX) {
    const auto n64 = static_cast<int64_t>(n), d64 = static_cast<int64_t>(d);
    int64_t q = n64 / d64;
    if ((n64 % d64) != 0 && n64 < 0) --q;
    return q;
  }
  Int128 q = n / d;
  if ((n % d) != 0 && n < 0) --q;
  return q;
}
Int128 CeilDiv(Int128 n, Int128 d) {
  return -FloorDiv(-n, d);
}

int ClampTo(Int128 v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<int>(v);
}

// A non-horizontal edge, upper end first. Where it crosses a row's centre line at xc (in 1/256
// pixel), the first pixel whose centre is at or right of xc is ceil((xc - 128) / 256): on a left
// edge the first covered pixel, on a right edge the first uncovered one. Exact for any row.
struct Edge {
  int64_t x0 = 0, y0 = 0, dx = 0, dy = 1;  // dy > 0

  Edge() = default;
  Edge(const SnapPoint& a, const SnapPoint& b) {
    const SnapPoint& top = a.y <= b.y ? a : b;
    const SnapPoint& bottom = a.y <= b.y ? b : a;
    x0 = top.x;
    y0 = top.y;
    dx = bottom.x - top.x;
    dy = bottom.y - top.y;
  }
  // Rows are mostly asked for one after another: the crossing then moves on by a whole part and
  // a remainder fixed for the edge, so only the first row asked divides.
  Int128 FirstPixelAtOrRight(int row) const {
    if (known_ && row == row_ + 1) {
      row_ = row;
      q_ += stepWhole_;
      rem_ -= stepPart_;
      if (rem_ < 0) {
        rem_ += denom_;
        ++q_;
      }
      return q_;
    }
    if (known_ && row == row_) return q_;
    const Int128 yc = Int128{row} * kSub + kHalfSub;
    const Int128 n = Int128{x0 - kHalfSub} * dy + (yc - y0) * dx;
    denom_ = Int128{dy} * kSub;
    q_ = CeilDiv(n, denom_);
    rem_ = q_ * denom_ - n;  // 0 <= rem_ < denom_: q_ = n / denom_ rounded up
    // The next row's n is n + dx * kSub = n + stepWhole_ * denom_ + stepPart_.
    const Int128 step = Int128{dx} * kSub;
    stepWhole_ = FloorDiv(step, denom_);
    stepPart_ = step - stepWhole_ * denom_;
    row_ = row;
    known_ = true;
    return q_;
  }

 private:
  mutable bool known_ = false;
  mutable int row_ = 0;
  mutable Int128 q_ = 0, rem_ = 0, denom_ = 1, stepWhole_ = 0, stepPart_ = 0;
};

// First row whose centre is at or below y (1/256 pixel).
int64_t FirstRowAtOrBelow(int64_t y) {
  return static_cast<int64_t>(CeilDiv(Int128{y} - kHalfSub, kSub));
}

// The covered spans of one triangle row by row.
class TriangleCoverage {
 public:
  // False when the triangle covers nothing (out of range or zero area).
  bool Setup(const RasterPoint tri[3]) {
    SnapPoint p[3];
    for (int i = 0; i < 3; ++i) {
      if (!Snap(tri[i], &p[i])) return false;
    }
    const Int128 area =
        Int128{p[1].x - p[0].x} * (p[2].y - p[0].y) - Int128{p[2].x - p[0].x} * (p[1].y - p[0].y);
    if (area == 0) return false;
    std::sort(p, p + 3, [](const SnapPoint& a, const SnapPoint& b) { return a.y < b.y; });
    long_ = Edge(p[0], p[2]);
    upper_ = Edge(p[0], p[1]);
    lower_ = Edge(p[1], p[2]);
    midY_ = p[1].y;
    firstRow_ = FirstRowAtOrBelow(p[0].y);
    endRow_ = FirstRowAtOrBelow(p[2].y);  // a centre on the bottom is outside
    return true;
  }
  int64_t FirstRow() const { return firstRow_; }
  int64_t EndRow() const { return endRow_; }
  // The covered pixels of row y, clipped to [left, right); false when none.
  bool Span(int y, int left, int right, int* x0, int* x1) const {
    const int64_t yc = int64_t{y} * kSub + kHalfSub;
    const Edge& side = yc < midY_ ? upper_ : lower_;
    const Int128 a = long_.FirstPixelAtOrRight(y);
    const Int128 b = side.FirstPixelAtOrRight(y);
    *x0 = ClampTo(std::min(a, b), left, right);
    *x1 = ClampTo(std::max(a, b), left, right);
    return *x0 < *x1;
  }

 private:
  Edge long_{{0, 0}, {0, 1}}, upper_{{0, 0}, {0, 1}}, lower_{{0, 0}, {0, 1}};
  int64_t midY_ = 0;
  int64_t firstRow_ = 0, endRow_ = 0;
};

void RowRange(int64_t first, int64_t end, const KitRect& clip, int* y0, int* y1) {
  *y0 = static_cast<int>(std::clamp<int64_t>(first, clip.top, clip.bottom));
  *y1 = static_cast<int>(std::clamp<int64_t>(end, clip.top, clip.bottom));
}

bool ClipIsEmpty(const KitRect& clip) {
  return clip.left >= clip.right || clip.top >= clip.bottom;
}

// Samples and blends covered pixels [x0, x1) of row y.
void FillTexturedSpan(const Graph& target, int y, int x0, int x1, const TextureMap& map,
                      const SampleSource& src, int drawMode, const BlendSetup& setup) {
  const double cx = x0 + 0.5, cy = y + 0.5;
  int64_t u = ToSamplePosition(map.u.At(cx, cy));
  int64_t v = ToSamplePosition(map.v.At(cx, cy));
  const int64_t du = ToSampleStep(map.u.fx);
  const int64_t dv = ToSampleStep(map.v.fx);
  uint32_t* dst = target.Row(y);
  uint32_t texels[kChunk];
  for (int x = x0; x < x1;) {
    const int n = std::min(kChunk, x1 - x);
    const uint32_t* from = SampleSpanDirect(src, drawMode, u, v, du, dv, n);
    if (!from) {
      SampleSpan(src, drawMode, u, v, du, dv, n, texels);
      from = texels;
    }
    BlendSpan(dst + x, from, n, setup);
    x += n;
    u += du * n;
    v += dv * n;
  }
}

// The texture map DrawShadedTriangle samples a triangle through, solved over its snapped
// corners; false when a coordinate is not finite or the corners are collinear.
bool SolveTextureMap(const RasterPoint p[3], const ShadedVertex vertices[3], TextureMap* map) {
  const double us[3] = {vertices[0].u, vertices[1].u, vertices[2].u};
  const double vs[3] = {vertices[0].v, vertices[1].v, vertices[2].v};
  return SolveAffine(p, us, &map->u) && SolveAffine(p, vs, &map->v);
}

bool SameColour(const ShadedVertex& a, const ShadedVertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Pixels [x0, x1) of row y sampled through map in one colour (null: white, which changes
// nothing), as DrawShadedTriangle fills them: positions taken afresh at each chunk's first
// pixel and stepped from there.
void FillUniformSpan(const Graph& target, int y, int x0, int x1, const TextureMap& map,
                     const SampleSource& src, int drawMode, const BlendSetup& setup,
                     const uint32_t* colors) {
  uint32_t* dst = target.Row(y);
  uint32_t texels[kChunk];
  const double cy = y + 0.5;
  const int64_t du = ToSampleStep(map.u.fx), dv = ToSampleStep(map.v.fx);
  for (int x = x0; x < x1;) {
    const int n = std::min(kChunk, x1 - x);
    const double cx = x + 0.5;
    const int64_t u = ToSamplePosition(map.u.At(cx, cy)), v = ToSamplePosition(map.v.At(cx, cy));
    const uint32_t* from = nullptr;
    if (du == 0 && dv == 0) {
      // One position for the whole chunk (ImGui's plain fills read the atlas' white texel).
      SampleSpan(src, drawMode, u, v, 0, 0, 1, texels);
      if (BlendUniformSpan(dst + x, texels[0], colors ? colors[0] : 0xFFFFFFFFu, n, setup)) {
        x += n;
        continue;
      }
      std::fill(texels + 1, texels + n, texels[0]);
      from = texels;
    } else {
      from = SampleSpanDirect(src, drawMode, u, v, du, dv, n);
      if (!from) {
        SampleSpan(src, drawMode, u, v, du, dv, n, texels);
        from = texels;
      }
    }
    BlendSpan(dst + x, from, n, setup, colors);
    x += n;
  }
}

}  // namespace

bool SnapRasterPoint(const RasterPoint& p, RasterPoint* snapped) {
  SnapPoint s;
  if (!Snap(p, &s)) return false;
  snapped->x = static_cast<double>(s.x) / kSub;
  snapped->y = static_cast<double>(s.y) / kSub;
  return true;
}

bool SolveAffine(const RasterPoint p[3], const double values[3], AffineFn* out) {
  const double ax = p[1].x - p[0].x, ay = p[1].y - p[0].y;
  const double bx = p[2].x - p[0].x, by = p[2].y - p[0].y;
  const double det = ax * by - bx * ay;
  if (det == 0 || !std::isfinite(det)) return false;
  if (values[0] == values[1] && values[1] == values[2]) {
    *out = {0, 0, values[0]};
    return true;
  }
  const double da = values[1] - values[0], db = values[2] - values[0];
  out->fx = (da * by - db * ay) / det;
  out->fy = (db * ax - da * bx) / det;
  out->f0 = values[0] - out->fx * p[0].x - out->fy * p[0].y;
  return std::isfinite(out->fx) && std::isfinite(out->fy) && std::isfinite(out->f0);
}

void RasterTriangle(const RasterPoint tri[3], const KitRect& clip, const RasterSpanSink& sink) {
  if (ClipIsEmpty(clip)) return;
  TriangleCoverage t;
  if (!t.Setup(tri)) return;
  int y0, y1;
  RowRange(t.FirstRow(), t.EndRow(), clip, &y0, &y1);
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    if (t.Span(y, clip.left, clip.right, &x0, &x1)) sink(y, x0, x1);
  }
}

void RasterQuad(const RasterPoint quad[4], const KitRect& clip, const RasterSpanSink& sink) {
  if (ClipIsEmpty(clip)) return;
  const RasterPoint first[3] = {quad[0], quad[1], quad[2]};
  const RasterPoint second[3] = {quad[0], quad[2], quad[3]};
  TriangleCoverage t[2];
  const bool has[2] = {t[0].Setup(first), t[1].Setup(second)};
  if (!has[0] && !has[1]) return;
  if (!has[0] || !has[1]) {
    RasterTriangle(has[0] ? first : second, clip, sink);
    return;
  }
  int y0, y1;
  RowRange(std::min(t[0].FirstRow(), t[1].FirstRow()), std::max(t[0].EndRow(), t[1].EndRow()), clip,
           &y0, &y1);
  for (int y = y0; y < y1; ++y) {
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    const bool inA =
        y >= t[0].FirstRow() && y < t[0].EndRow() && t[0].Span(y, clip.left, clip.right, &a0, &a1);
    const bool inB =
        y >= t[1].FirstRow() && y < t[1].EndRow() && t[1].Span(y, clip.left, clip.right, &b0, &b1);
    if (inA && inB && a1 == b0) {
      sink(y, a0, b1);
    } else if (inA && inB && b1 == a0) {
      sink(y, b0, a1);
    } else {
      if (inA) sink(y, a0, a1);
      if (inB) sink(y, b0, b1);
    }
  }
}

void DrawTexturedQuad(const Graph& target, const KitRect& clip, const RasterPoint quad[4],
                      const TextureMap& map, const SampleSource& src, int drawMode,
                      const BlendSetup& setup) {
  RasterQuad(quad, clip, [&](int y, int x0, int x1) {
    FillTexturedSpan(target, y, x0, x1, map, src, drawMode, setup);
  });
}

void DrawTexturedTriangle(const Graph& target, const KitRect& clip, const RasterPoint tri[3],
                          const TextureMap& map, const SampleSource& src, int drawMode,
                          const BlendSetup& setup) {
  RasterTriangle(tri, clip, [&](int y, int x0, int x1) {
    FillTexturedSpan(target, y, x0, x1, map, src, drawMode, setup);
  });
}

void DrawShadedTriangle(const Graph& target, const KitRect& clip, const ShadedVertex vertices[3],
                        const SampleSource& src, int drawMode, const BlendSetup& setup) {
  // Attributes are solved over the snapped corners, the shape the coverage sees.
  RasterPoint p[3];
  for (int i = 0; i < 3; ++i) {
    if (!SnapRasterPoint({vertices[i].x, vertices[i].y}, &p[i])) return;
  }
  auto solve = [&](double ShadedVertex::*field, AffineFn* f) {
    const double values[3] = {vertices[0].*field, vertices[1].*field, vertices[2].*field};
    return SolveAffine(p, values, f);
  };
  TextureMap map;
  AffineFn r, g, b, a;
  if (!SolveTextureMap(p, vertices, &map) || !solve(&ShadedVertex::r, &r) ||
      !solve(&ShadedVertex::g, &g) || !solve(&ShadedVertex::b, &b) ||
      !solve(&ShadedVertex::a, &a)) {
    return;
  }
  auto flat = [](const AffineFn& f) { return f.fx == 0 && f.fy == 0; };
  if (flat(r) && flat(g) && flat(b) && flat(a)) {
    // One colour all over (all but gradients and anti-aliased fringes): every pixel takes the
    // value a stepper would give, and white, which changes nothing, is left out.
    ChannelStepper cr(r, 0.5, 0.5), cg(g, 0.5, 0.5), cb(b, 0.5, 0.5), ca(a, 0.5, 0.5);
    const uint32_t rr = cr.Next(), gg = cg.Next(), bb = cb.Next(), aa = ca.Next();
    const uint32_t packed = (aa << 24) | (rr << 16) | (gg << 8) | bb;
    uint32_t colors[kChunk];
    const uint32_t* colorSpan = nullptr;
    if (packed != 0xFFFFFFFFu) {
      // As wide as the triangle's widest row can be.
      const double lo = std::min({p[0].x, p[1].x, p[2].x}), hi = std::max({p[0].x, p[1].x, p[2].x});
      const double width = std::min(std::ceil(hi) - std::floor(lo) + 1, double{kChunk});
      std::fill(colors, colors + static_cast<int>(std::max(width, 0.0)), packed);
      colorSpan = colors;
    }
    RasterTriangle(p, clip, [&](int y, int x0, int x1) {
      FillUniformSpan(target, y, x0, x1, map, src, drawMode, setup, colorSpan);
    });
    return;
  }
  RasterTriangle(p, clip, [&](int y, int x0, int x1) {
    uint32_t* dst = target.Row(y);
    uint32_t texels[kChunk];
    uint32_t colors[kChunk];
    const double cy = y + 0.5;
    for (int x = x0; x < x1;) {
      const int n = std::min(kChunk, x1 - x);
      const double cx = x + 0.5;
      SampleSpan(src, drawMode, ToSamplePosition(map.u.At(cx, cy)),
                 ToSamplePosition(map.v.At(cx, cy)), ToSampleStep(map.u.fx), ToSampleStep(map.v.fx),
                 n, texels);
      ChannelStepper cr(r, cx, cy), cg(g, cx, cy), cb(b, cx, cy), ca(a, cx, cy);
      for (int i = 0; i < n; ++i) {
        const uint32_t rr = cr.Next(), gg = cg.Next(), bb = cb.Next(), aa = ca.Next();
        colors[i] = (aa << 24) | (rr << 16) | (gg << 8) | bb;
      }
      BlendSpan(dst + x, texels, n, setup, colors);
      x += n;
    }
  });
}

bool DrawShadedRectangle(const Graph& target, const KitRect& clip, const ShadedVertex first[3],
                         const ShadedVertex second[3], const SampleSource& src, int drawMode,
                         const BlendSetup& setup) {
  // One colour on all six corners.
  for (int i = 0; i < 3; ++i) {
    if (!SameColour(first[i], first[0]) || !SameColour(second[i], first[0])) return false;
  }
  // Corners as the coverage sees them.
  SnapPoint s[6];
  for (int i = 0; i < 6; ++i) {
    const ShadedVertex& v = i < 3 ? first[i] : second[i - 3];
    if (!Snap({v.x, v.y}, &s[i])) return false;
  }
  const int64_t left = std::min({s[0].x, s[1].x, s[2].x}), right = std::max({s[0].x, s[1].x, s[2].x});
  const int64_t top = std::min({s[0].y, s[1].y, s[2].y}), bottom = std::max({s[0].y, s[1].y, s[2].y});
  if (left == right || top == bottom) return false;
  // Corner number of each point: bit 0 right, bit 1 bottom; -1 off the rectangle's corners.
  auto corner = [&](const SnapPoint& p) {
    if ((p.x != left && p.x != right) || (p.y != top && p.y != bottom)) return -1;
    return (p.x == right ? 1 : 0) | (p.y == bottom ? 2 : 0);
  };
  // Each triangle takes three different corners; the one each leaves out are opposite corners,
  // so the two share the diagonal between the other two and tile the rectangle.
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int i = 0; i < 3; ++i) {
      const int c = corner(s[3 * t + i]);
      if (c < 0 || (seen & (1 << c))) return false;
      seen |= 1 << c;
    }
    missing[t] = __builtin_ctz(~seen & 15);
  }
  if ((missing[0] ^ missing[1]) != 3) return false;
  // Each triangle's map, solved as DrawShadedTriangle solves it.
  RasterPoint p[6];
  for (int i = 0; i < 6; ++i) {
    p[i] = {static_cast<double>(s[i].x) / kSub, static_cast<double>(s[i].y) / kSub};
  }
  TextureMap maps[2];
  if (!SolveTextureMap(p, first, &maps[0]) || !SolveTextureMap(p + 3, second, &maps[1])) {
    return false;
  }
  if (ClipIsEmpty(clip)) return true;
  // The triangle that leaves out a right-hand corner lies left of the diagonal.
  const TextureMap& leftMap = (missing[0] & 1) ? maps[0] : maps[1];
  const TextureMap& rightMap = (missing[0] & 1) ? maps[1] : maps[0];
  // The diagonal joins the two corners both triangles hold.
  const int d0 = missing[0] ^ 1, d1 = missing[0] ^ 2;
  auto cornerPoint = [&](int c) {
    return SnapPoint{(c & 1) ? right : left, (c & 2) ? bottom : top};
  };
  const Edge diagonal(cornerPoint(d0), cornerPoint(d1));
  // Left and right edges: the first pixel whose centre is at or right of each.
  const int x0 = ClampTo(CeilDiv(Int128{left} - kHalfSub, kSub), clip.left, clip.right);
  const int x1 = ClampTo(CeilDiv(Int128{right} - kHalfSub, kSub), clip.left, clip.right);
  if (x0 >= x1) return true;
  int y0, y1;
  RowRange(FirstRowAtOrBelow(top), FirstRowAtOrBelow(bottom), clip, &y0, &y1);
  uint32_t colors[kChunk];
  const uint32_t* colorSpan = nullptr;
  const ShadedVertex& c = first[0];
  if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) {
    const uint32_t packed = (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                            (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
    std::fill(colors, colors + std::min(kChunk, x1 - x0), packed);
    colorSpan = colors;
  }
  for (int y = y0; y < y1; ++y) {
    const int split = ClampTo(diagonal.FirstPixelAtOrRight(y), x0, x1);
    if (x0 < split) FillUniformSpan(target, y, x0, split, leftMap, src, drawMode, setup, colorSpan);
    if (split < x1) FillUniformSpan(target, y, split, x1, rightMap, src, drawMode, setup, colorSpan);
  }
  return true;
}

namespace {

int SignOf(Int128 v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Whether the closed polygon is convex and winds once: every turn the same way (a straight
// continuation allowed, a reversal not) and the edges' horizontal direction changing sign
// exactly twice round the loop. Zero area counts as not convex.
bool IsConvexLoop(const SnapPoint* p, int count) {
  int turn = 0, changes = 0, firstDx = 0, lastDx = 0;
  for (int i = 0; i < count; ++i) {
    const SnapPoint& a = p[i];
    const SnapPoint& b = p[(i + 1) % count];
    const SnapPoint& c = p[(i + 2) % count];
    const Int128 ex = b.x - a.x, ey = b.y - a.y, fx = c.x - b.x, fy = c.y - b.y;
    const int s = SignOf(ex * fy - ey * fx);
    if (s == 0 && ex * fx + ey * fy < 0) return false;  // doubles back on itself
    if (s != 0) {
      if (turn != 0 && s != turn) return false;
      turn = s;
    }
    const int dx = SignOf(ex);
    if (dx != 0) {
      if (lastDx != 0 && dx != lastDx) ++changes;
      if (firstDx == 0) firstDx = dx;
      lastDx = dx;
    }
  }
  if (firstDx != 0 && lastDx != firstDx) ++changes;
  return turn != 0 && changes == 2;
}

}  // namespace

bool DrawUniformConvexFan(const Graph& target, const KitRect& clip, const ShadedVertex* vertices,
                          int count, const SampleSource& src, int drawMode,
                          const BlendSetup& setup) {
  constexpr int kMaxCorners = 1024;
  if (count < 3 || count > kMaxCorners) return false;
  for (int i = 1; i < count; ++i) {
    if (!SameColour(vertices[i], vertices[0]) || vertices[i].u != vertices[0].u ||
        vertices[i].v != vertices[0].v) {
      return false;
    }
  }
  SnapPoint p[kMaxCorners];
  for (int i = 0; i < count; ++i) {
    if (!Snap({vertices[i].x, vertices[i].y}, &p[i])) return false;
  }
  if (!IsConvexLoop(p, count)) return false;
  // The texel and colour every triangle of the fan takes: their maps and colours are the
  // constants of the shared values, as DrawShadedTriangle solves them.
  const ShadedVertex& v0 = vertices[0];
  if (!std::isfinite(v0.u) || !std::isfinite(v0.v)) return false;
  const TextureMap map{{0, 0, v0.u}, {0, 0, v0.v}};
  ChannelStepper cr({0, 0, v0.r}, 0.5, 0.5), cg({0, 0, v0.g}, 0.5, 0.5), cb({0, 0, v0.b}, 0.5, 0.5),
      ca({0, 0, v0.a}, 0.5, 0.5);
  const uint32_t rr = cr.Next(), gg = cg.Next(), bb = cb.Next(), aa = ca.Next();
  const uint32_t packed = (aa << 24) | (rr << 16) | (gg << 8) | bb;
  if (ClipIsEmpty(clip)) return true;
  // Rows between the highest and lowest corner; in each, the two edges that cross its centre
  // line (an edge holds its upper end, not its lower), as a triangle's rows are found.
  int64_t top = p[0].y, bottom = p[0].y;
  int64_t left = p[0].x, right = p[0].x;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
    left = std::min(left, p[i].x);
    right = std::max(right, p[i].x);
  }
  int y0, y1;
  RowRange(FirstRowAtOrBelow(top), FirstRowAtOrBelow(bottom), clip, &y0, &y1);
  if (y0 >= y1) return true;
  static thread_local std::vector<Edge> edges;
  edges.resize(static_cast<size_t>(count));
  int edgeCount = 0;
  for (int i = 0; i < count; ++i) {
    const SnapPoint& a = p[i];
    const SnapPoint& b = p[(i + 1) % count];
    if (a.y != b.y) edges[edgeCount++] = Edge(a, b);
  }
  uint32_t colors[kChunk];
  const uint32_t* colorSpan = nullptr;
  if (packed != 0xFFFFFFFFu) {
    const int64_t widest = (right - left) / kSub + 2;
    std::fill(colors, colors + static_cast<int>(std::min<int64_t>(widest, kChunk)), packed);
    colorSpan = colors;
  }
  for (int y = y0; y < y1; ++y) {
    const int64_t yc = int64_t{y} * kSub + kHalfSub;
    Int128 ends[2] = {0, 0};
    int found = 0;
    for (int e = 0; e < edgeCount && found < 2; ++e) {
      const Edge& edge = edges[e];
      if (yc >= edge.y0 && yc < edge.y0 + edge.dy) ends[found++] = edge.FirstPixelAtOrRight(y);
    }
    if (found < 2) continue;
    const int x0 = ClampTo(std::min(ends[0], ends[1]), clip.left, clip.right);
    const int x1 = ClampTo(std::max(ends[0], ends[1]), clip.left, clip.right);
    if (x0 < x1) FillUniformSpan(target, y, x0, x1, map, src, drawMode, setup, colorSpan);
  }
  return true;
}
