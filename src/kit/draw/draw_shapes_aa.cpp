// Anti-aliased lines and circles: each pixel's coverage is counted on a 4 x 4 grid of samples.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/system/call_log.h"

namespace {

constexpr int kGrid = 4;
constexpr int kMaxRowPixels = 16384;

// Sample offsets inside a pixel: the centres of a 4 x 4 grid of cells.
constexpr double kSampleOffset[kGrid] = {0.125, 0.375, 0.625, 0.875};

// round(hits * 255 / 16), halves up.
uint8_t CoverageOf(int hits) {
  return static_cast<uint8_t>((hits * 255 + 8) / 16);
}

// Clamps a coordinate to [lo, hi] before it becomes an int (NaN gives lo).
int ClampToInt(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v > hi) return hi;
  return static_cast<int>(v);
}

// Blends the runs of nonzero coverage in coverage[0 .. xb - xa) at row y from column xa; pixels
// with no coverage are left alone (even in the no-blend mode, which ignores coverage).
void BlendCoverageRow(const Graph& target, int y, int xa, int xb, const uint8_t* coverage,
                      uint32_t color, const BlendSetup& setup) {
  uint32_t* row = target.Row(y);
  for (int i = 0; i < xb - xa;) {
    if (coverage[i] == 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < xb - xa && coverage[j] != 0) ++j;
    BlendSolidSpan(row + xa + i, color, j - i, setup, coverage + i);
    i = j;
  }
}

// Covers pixels [xa, xb) of row y; full(x) / empty(x) settle whole pixels early, inside(sx, sy)
// tests one sample.
template <typename Full, typename Empty, typename Inside>
void CoverRow(const Graph& target, int y, int xa, int xb, uint32_t color, const BlendSetup& setup,
              Full full, Empty empty, Inside inside) {
  uint8_t coverage[kMaxRowPixels];
  for (int x = xa; x < xb; ++x) {
    uint8_t& c = coverage[x - xa];
    if (empty(x)) {
      c = 0;
    } else if (full(x)) {
      c = 255;
    } else {
      int hits = 0;
      for (double oy : kSampleOffset) {
        for (double ox : kSampleOffset) hits += inside(x + ox, y + oy) ? 1 : 0;
      }
      c = CoverageOf(hits);
    }
  }
  BlendCoverageRow(target, y, xa, xb, coverage, color, setup);
}

// The x extent of a convex polygon within the strip y0 <= y <= y1; false when it misses it.
bool StripExtent(const double (*pts)[2], int n, double y0, double y1, double* xmin, double* xmax) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  auto add = [&](double x) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  };
  for (int i = 0; i < n; ++i) {
    const double* a = pts[i];
    const double* b = pts[(i + 1) % n];
    if (a[1] >= y0 && a[1] <= y1) add(a[0]);
    for (double yy : {y0, y1}) {
      if ((a[1] - yy) * (b[1] - yy) < 0) add(a[0] + (yy - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
    }
  }
  *xmin = lo;
  *xmax = hi;
  return lo <= hi;
}

uint32_t SolidColor(unsigned int color) {
  return 0xFF000000u | (color & 0x00FFFFFFu);
}

struct LineArgs {
  float x1, y1, x2, y2;
  uint32_t color;
  float thickness;
};

int DrawLineNow(const LineArgs& a) {
  const float x1 = a.x1, y1 = a.y1, x2 = a.x2, y2 = a.y2, thickness = a.thickness;
  const unsigned int color = a.color;
  const Graph* target = CurrentTarget();
  if (!target) return -1;
  for (float v : {x1, y1, x2, y2, thickness}) {
    if (!std::isfinite(v)) return -1;
  }
  // The shape is the rectangle of the given thickness along the segment: a sample at distance s
  // along it and d across it is inside when 0 <= s < length and -t/2 <= d < t/2.
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  const double length = std::hypot(dx, dy);
  const double half = thickness / 2.0;
  if (!(length > 0) || !(half > 0)) return 0;
  const double ux = dx / length, uy = dy / length;
  const double nx = -uy, ny = ux;
  const double corners[4][2] = {{x1 + nx * half, y1 + ny * half},
                                {x2 + nx * half, y2 + ny * half},
                                {x2 - nx * half, y2 - ny * half},
                                {x1 - nx * half, y1 - ny * half}};
  double minY = corners[0][1], maxY = corners[0][1];
  for (const auto& c : corners) {
    minY = std::min(minY, c[1]);
    maxY = std::max(maxY, c[1]);
  }
  const KitRect& area = CurrentDrawState().area;
  const BlendSetup setup = MakeBlendSetup(true);
  const uint32_t solid = SolidColor(color);
  const int rowBegin = ClampToInt(std::floor(minY), area.top, area.bottom);
  const int rowEnd = ClampToInt(std::floor(maxY) + 1, area.top, area.bottom);
  auto inside = [&](double sx, double sy) {
    const double px = sx - x1, py = sy - y1;
    const double s = px * ux + py * uy;
    const double d = px * nx + py * ny;
    return s >= 0 && s < length && d >= -half && d < half;
  };
  auto never = [](int) { return false; };
  for (int y = rowBegin; y < rowEnd; ++y) {
    double xmin, xmax;
    if (!StripExtent(corners, 4, y, y + 1.0, &xmin, &xmax)) continue;
    const int xa = ClampToInt(std::floor(xmin), area.left, area.right);
    const int xb = ClampToInt(std::floor(xmax) + 1, area.left, area.right);
    CoverRow(*target, y, xa, xb, solid, setup, never, never, inside);
  }
  return 0;
}

struct CircleArgs {
  float x, y, radius;
  uint32_t color;
  int32_t fill, unused;
};

int DrawCircleNow(const CircleArgs& a) {
  const float x = a.x, y = a.y, radius = a.radius;
  const unsigned int color = a.color;
  const int fillFlag = a.fill;
  const Graph* target = CurrentTarget();
  if (!target) return -1;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return -1;
  if (!(radius > 0)) return 0;
  // Filled: the disc, a sample inside when its distance d from the centre is below the radius.
  // Unfilled: a ring one pixel wide centred on the radius, r - 0.5 <= d < r + 0.5.
  const double outer = fillFlag ? radius : radius + 0.5;
  const double inner = fillFlag ? 0.0 : std::max(0.0, radius - 0.5);
  const double outer2 = outer * outer, inner2 = inner * inner;
  const KitRect& area = CurrentDrawState().area;
  const BlendSetup setup = MakeBlendSetup(true);
  const uint32_t solid = SolidColor(color);
  const int rowBegin = ClampToInt(std::floor(y - outer), area.top, area.bottom);
  const int rowEnd = ClampToInt(std::floor(y + outer) + 1, area.top, area.bottom);
  auto inside = [&](double sx, double sy) {
    const double d2 = (sx - x) * (sx - x) + (sy - y) * (sy - y);
    return d2 < outer2 && d2 >= inner2;
  };
  for (int row = rowBegin; row < rowEnd; ++row) {
    // Nearest and farthest offsets of the pixel square from the centre, per axis.
    const double ry0 = row - double(y), ry1 = ry0 + 1;
    const double nearY = (ry0 <= 0 && ry1 >= 0) ? 0 : std::min(std::fabs(ry0), std::fabs(ry1));
    const double farY = std::max(std::fabs(ry0), std::fabs(ry1));
    if (nearY * nearY >= outer2) continue;
    const double halfWidth = std::sqrt(outer2 - nearY * nearY);
    const int xa = ClampToInt(std::floor(x - halfWidth), area.left, area.right);
    const int xb = ClampToInt(std::floor(x + halfWidth) + 1, area.left, area.right);
    auto extent = [&](int col, double* near2, double* far2) {
      const double rx0 = col - double(x), rx1 = rx0 + 1;
      const double nearX = (rx0 <= 0 && rx1 >= 0) ? 0 : std::min(std::fabs(rx0), std::fabs(rx1));
      const double farX = std::max(std::fabs(rx0), std::fabs(rx1));
      *near2 = nearX * nearX + nearY * nearY;
      *far2 = farX * farX + farY * farY;
    };
    auto full = [&](int col) {
      double near2, far2;
      extent(col, &near2, &far2);
      return far2 < outer2 && near2 >= inner2;
    };
    auto empty = [&](int col) {
      double near2, far2;
      extent(col, &near2, &far2);
      return near2 >= outer2 || far2 < inner2;
    };
    CoverRow(*target, row, xa, xb, solid, setup, full, empty, inside);
  }
  return 0;
}

}  // namespace

int DrawLineAA(float x1, float y1, float x2, float y2, unsigned int color, float thickness) {
  KitLogCall(KitCall::DrawLineAA, {x1, y1, x2, y2, double(color), thickness});
  if (!CurrentTarget()) return -1;
  for (float v : {x1, y1, x2, y2, thickness}) {
    if (!std::isfinite(v)) return -1;
  }
  return DrawNowOrLater<LineArgs, DrawLineNow>({x1, y1, x2, y2, color, thickness}, {});
}

// posnum (the segment count of a polygon approximation) is not needed: the disc itself is sampled.
int DrawCircleAA(float x, float y, float radius, int posnum, unsigned int color, int fillFlag) {
  KitLogCall(KitCall::DrawCircleAA,
             {x, y, radius, double(posnum), double(color), double(fillFlag)});
  if (!CurrentTarget()) return -1;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return -1;
  return DrawNowOrLater<CircleArgs, DrawCircleNow>({x, y, radius, color, fillFlag != 0, 0}, {});
}
