// Clipping: the clip polygon is cut into triangles (ear clipping), each drawn triangle is clipped
// against each of them (Sutherland-Hodgman) and the pieces are fanned back into triangles, their
// texture coordinates interpolated across the original triangle.
#include <algorithm>
#include <cmath>

#include "kit/spine.h"

namespace {

// Pieces of one clipped attachment beyond this many values are dropped: a mesh of many
// overlapping triangles over a many-cornered polygon must not make a huge buffer.
constexpr size_t kMaxClippedValues = 1u << 20;

struct Point {
  float x, y;
};

float Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InsideTriangle(Point p, Point a, Point b, Point c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple polygon given counter-clockwise; false when no ear is found.
bool Triangulate(std::vector<Point> polygon, std::vector<float>& out) {
  while (polygon.size() > 3) {
    const size_t n = polygon.size();
    bool cut = false;
    for (size_t i = 0; i < n && !cut; ++i) {
      const Point a = polygon[(i + n - 1) % n], b = polygon[i], c = polygon[(i + 1) % n];
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        if (InsideTriangle(polygon[k], a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.insert(out.end(), {a.x, a.y, b.x, b.y, c.x, c.y});
      polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) return false;
  }
  if (polygon.size() == 3 && Cross(polygon[0], polygon[1], polygon[2]) > 0) {
    out.insert(out.end(), {polygon[0].x, polygon[0].y, polygon[1].x, polygon[1].y, polygon[2].x,
                           polygon[2].y});
  }
  return true;
}

}  // namespace

void SpineClipper::Start(const float* polygon, int values, int endSlot) {
  End();
  const int count = values / 2;
  if (count < 3 || count > kMaxClipVertices) return;
  std::vector<Point> points(count);
  float area = 0;
  for (int i = 0; i < count; ++i) points[i] = {polygon[i * 2], polygon[i * 2 + 1]};
  for (int i = 0; i < count; ++i) {
    const Point a = points[i], b = points[(i + 1) % count];
    area += a.x * b.y - b.x * a.y;
  }
  if (!(std::fabs(area) > 1e-6f)) return;
  if (area < 0) std::reverse(points.begin(), points.end());
  if (!Triangulate(std::move(points), pieces_) || pieces_.empty()) {
    pieces_.clear();
    return;
  }
  active_ = true;
  endSlot_ = endSlot;
}

void SpineClipper::End() {
  active_ = false;
  endSlot_ = -1;
  pieces_.clear();
}

void SpineClipper::ClipTriangles(const float* positions, const float* uvs, const uint16_t* indices,
                                 size_t indexCount, std::vector<float>& outPositions,
                                 std::vector<float>& outUVs) const {
  std::vector<Point> polygon, next;
  const size_t limit = outPositions.size() + kMaxClippedValues;
  for (size_t t = 0; t + 3 <= indexCount && outPositions.size() < limit; t += 3) {
    Point p[3];
    Point uv[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = {positions[indices[t + k] * 2], positions[indices[t + k] * 2 + 1]};
      uv[k] = {uvs[indices[t + k] * 2], uvs[indices[t + k] * 2 + 1]};
    }
    const float area = Cross(p[0], p[1], p[2]);
    if (area == 0) continue;
    for (size_t piece = 0; piece + 6 <= pieces_.size(); piece += 6) {
      polygon.assign(p, p + 3);
      for (int e = 0; e < 3 && !polygon.empty(); ++e) {
        const Point a = {pieces_[piece + e * 2], pieces_[piece + e * 2 + 1]};
        const Point b = {pieces_[piece + (e + 1) % 3 * 2], pieces_[piece + (e + 1) % 3 * 2 + 1]};
        next.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
          const Point s = polygon[i], f = polygon[(i + 1) % polygon.size()];
          const float ds = Cross(a, b, s), df = Cross(a, b, f);
          if (ds >= 0) next.push_back(s);
          if ((ds >= 0) != (df >= 0)) {
            const float k = ds / (ds - df);
            next.push_back({s.x + (f.x - s.x) * k, s.y + (f.y - s.y) * k});
          }
        }
        polygon.swap(next);
      }
      // Fan the clipped polygon; texture coordinates by barycentric weights in the original.
      for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        for (const Point q : {polygon[0], polygon[i], polygon[i + 1]}) {
          const float w1 = Cross(p[2], p[0], q) / area, w2 = Cross(p[0], p[1], q) / area;
          const float w0 = 1 - w1 - w2;
          outPositions.insert(outPositions.end(), {q.x, q.y});
          outUVs.insert(outUVs.end(), {uv[0].x * w0 + uv[1].x * w1 + uv[2].x * w2,
                                       uv[0].y * w0 + uv[1].y * w1 + uv[2].y * w2});
        }
      }
    }
  }
}
