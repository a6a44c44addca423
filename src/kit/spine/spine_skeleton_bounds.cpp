// Skeleton bounds: the world polygons of the bounding-box attachments, the box around them, and
// point and segment tests against both.
#include <algorithm>
#include <limits>

#include "kit/spine.h"

// The polygons of the last update are written over, so an update each frame does not allocate.
void SpineSkeletonBounds::Update(const SpineSkeleton& skeleton, bool aabb) {
  boundingBoxes.clear();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  minX = minY = kInf;
  maxX = maxY = -kInf;
  for (const SpineSlot& slot : skeleton.slots) {
    const SpineAttachment* box = slot.attachment;
    if (!box || box->type != SpineAttachmentType::kBoundingBox) continue;
    if (!skeleton.bones[slot.data->bone].active) continue;
    if (polygons.size() == boundingBoxes.size()) polygons.emplace_back();
    std::vector<float>& polygon = polygons[boundingBoxes.size()];
    polygon.resize(static_cast<size_t>(box->worldVerticesLength));
    skeleton.ComputeWorldVertices(slot, polygon.data());
    if (aabb) {
      for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
        minX = std::min(minX, polygon[i]);
        minY = std::min(minY, polygon[i + 1]);
        maxX = std::max(maxX, polygon[i]);
        maxY = std::max(maxY, polygon[i + 1]);
      }
    }
    boundingBoxes.push_back(box);
  }
  polygons.resize(boundingBoxes.size());
}

bool SpineSkeletonBounds::AabbContainsPoint(float x, float y) const {
  return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

bool SpineSkeletonBounds::AabbIntersectsSegment(float x1, float y1, float x2, float y2) const {
  if ((x1 <= minX && x2 <= minX) || (y1 <= minY && y2 <= minY) || (x1 >= maxX && x2 >= maxX) ||
      (y1 >= maxY && y2 >= maxY)) {
    return false;
  }
  // The segment's line where it crosses each side of the box, strictly inside that side.
  const float m = (y2 - y1) / (x2 - x1);
  float y = m * (minX - x1) + y1;
  if (y > minY && y < maxY) return true;
  y = m * (maxX - x1) + y1;
  if (y > minY && y < maxY) return true;
  float x = (minY - y1) / m + x1;
  if (x > minX && x < maxX) return true;
  x = (maxY - y1) / m + x1;
  return x > minX && x < maxX;
}

bool SpineSkeletonBounds::AabbIntersectsSkeleton(const SpineSkeletonBounds& other) const {
  return minX < other.maxX && maxX > other.minX && minY < other.maxY && maxY > other.minY;
}

const SpineAttachment* SpineSkeletonBounds::ContainsPoint(float x, float y) const {
  for (size_t i = 0; i < polygons.size(); ++i) {
    if (PolygonContainsPoint(polygons[i], x, y)) return boundingBoxes[i];
  }
  return nullptr;
}

// Even-odd: an edge counts when it crosses the point's row (one end below, the other at or
// above) to the point's left.
bool SpineSkeletonBounds::PolygonContainsPoint(const std::vector<float>& polygon, float x,
                                               float y) const {
  const size_t n = polygon.size() & ~size_t{1};
  if (n < 2) return false;
  size_t previous = n - 2;
  bool inside = false;
  for (size_t i = 0; i < n; i += 2) {
    const float vy = polygon[i + 1], py = polygon[previous + 1];
    if ((vy < y && py >= y) || (py < y && vy >= y)) {
      const float vx = polygon[i];
      if (vx + (y - vy) / (py - vy) * (polygon[previous] - vx) < x) inside = !inside;
    }
    previous = i;
  }
  return inside;
}

const SpineAttachment* SpineSkeletonBounds::IntersectsSegment(float x1, float y1, float x2,
                                                              float y2) const {
  for (size_t i = 0; i < polygons.size(); ++i) {
    if (PolygonIntersectsSegment(polygons[i], x1, y1, x2, y2)) return boundingBoxes[i];
  }
  return nullptr;
}

// Each edge's line against the segment's: the crossing must lie within both in x and y.
bool SpineSkeletonBounds::PolygonIntersectsSegment(const std::vector<float>& polygon, float x1,
                                                   float y1, float x2, float y2) const {
  const size_t n = polygon.size() & ~size_t{1};
  if (n < 2) return false;
  const float width12 = x1 - x2, height12 = y1 - y2, det1 = x1 * y2 - y1 * x2;
  float x3 = polygon[n - 2], y3 = polygon[n - 1];
  for (size_t i = 0; i < n; i += 2) {
    const float x4 = polygon[i], y4 = polygon[i + 1];
    const float det2 = x3 * y4 - y3 * x4, width34 = x3 - x4, height34 = y3 - y4;
    const float det3 = width12 * height34 - height12 * width34;
    if (det3 != 0) {
      const float x = (det1 * width34 - width12 * det2) / det3;
      const float y = (det1 * height34 - height12 * det2) / det3;
      if (((x >= x3 && x <= x4) || (x >= x4 && x <= x3)) &&
          ((x >= x1 && x <= x2) || (x >= x2 && x <= x1)) &&
          ((y >= y3 && y <= y4) || (y >= y4 && y <= y3)) &&
          ((y >= y1 && y <= y2) || (y >= y2 && y <= y1))) {
        return true;
      }
    }
    x3 = x4;
    y3 = y4;
  }
  return false;
}

const std::vector<float>* SpineSkeletonBounds::GetPolygon(const SpineAttachment* box) const {
  for (size_t i = 0; i < boundingBoxes.size(); ++i) {
    if (boundingBoxes[i] == box) return &polygons[i];
  }
  return nullptr;
}
