// The effect renderer's shared pieces: byte colours, vectors, billboard frames and instance order.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "kit/effect/render/effect_render.h"

EffectColor LerpColor(EffectColor a, EffectColor b, float f) {
  auto lerp = [f](uint8_t x, uint8_t y) {
    const float v = float(x) + (float(y) - float(x)) * f;
    return static_cast<uint8_t>(v > 0 ? std::min(v, 255.0f) : 0.0f);  // NaN too: 0
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

EffectVec3 RightOf(const EffectVec3& up) {
  return EffectNormalizeOr({up.y, -up.x, 0}, {1, 0, 0});
}

EffectVec3 EffectFrame::At(float x, float y, float z) const {
  return {origin.x + x * axis[0].x + y * axis[1].x + z * axis[2].x,
          origin.y + x * axis[0].y + y * axis[1].y + z * axis[2].y,
          origin.z + x * axis[0].z + y * axis[1].z + z * axis[2].z};
}

namespace {

// The frame of a billboard facing the screen: right and up in the world, scaled by s.
EffectFrame Facing(const EffectVec3& origin, const EffectVec3& right, const EffectVec3& up,
                   const EffectVec3& s) {
  return {origin, {(right * s.x), (up * s.y), {0, 0, s.z}}};
}

}  // namespace

EffectFrame BillboardFrame(const EffectDrawInstance& instance, int billboard) {
  const EffectMatrix& g = instance.global;
  const EffectVec3 x = g.Column(0), y = g.Column(1), z = g.Column(2), t = g.Column(3);
  const EffectVec3 s{EffectLength(x), EffectLength(y), EffectLength(z)};
  switch (billboard) {
    case 2:  // fixed: the whole matrix
      return {t, {x, y, z}};
    case 1: {  // y-axis fixed: up is the matrix's y axis, right lies flat beside it
      const EffectVec3 up = EffectNormalizeOr(y, {0, 1, 0});
      return Facing(t, RightOf(up), up, s);
    }
    case 3: {  // rotated billboard: the in-plane angle of the matrix's rotation
      const float a = s.x > 0 ? x.y / s.x : 0, b = s.y > 0 ? y.y / s.y : 1;
      const float length = std::sqrt(a * a + b * b);
      const float sn = length > 0 ? a / length : 0, cs = length > 0 ? b / length : 1;
      return Facing(t, {cs, sn, 0}, {-sn, cs, 0}, s);
    }
    case 4: {  // directional: up along the last movement
      const EffectVec3 up = EffectNormalizeOr(instance.direction, {0, 1, 0});
      return Facing(t, RightOf(up), up, s);
    }
    default:  // billboard: upright on the screen, the rotation ignored
      return Facing(t, {1, 0, 0}, {0, 1, 0}, s);
  }
}

void EffectBatch::AddQuad(const EffectMeshVertex (&q)[4]) {
  vertices.insert(vertices.end(), {q[3], q[1], q[0], q[3], q[0], q[2]});
  if (style.cellBlend) cells.insert(cells.end(), {cell, cell});
}

void EffectBatch::AddTriangle(const EffectMeshVertex& a, const EffectMeshVertex& b,
                              const EffectMeshVertex& c) {
  vertices.insert(vertices.end(), {a, b, c});
  if (style.cellBlend) cells.push_back(cell);
}

bool FiniteMatrix(const EffectMatrix& m) {
  for (const auto& row : m.m) {
    for (float v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

EffectDrawnInstance DrawnOf(const EffectNode& node, int32_t nodeIndex,
                            const EffectDrawInstance& instance, EffectColor color) {
  EffectDrawnInstance d;
  d.node = nodeIndex;
  d.kind = node.kind;
  d.color = color;
  for (int i = 0; i < 4; ++i) d.uv[i] = instance.uv[i];
  return d;
}

void InstanceOrder(const EffectDrawGroup& group, bool newestFirst, int32_t zSort,
                   std::vector<int>* order) {
  const int n = static_cast<int>(group.instances.size());
  order->resize(static_cast<size_t>(n));
  std::iota(order->begin(), order->end(), 0);
  if (newestFirst) std::reverse(order->begin(), order->end());
  if (zSort != 1 && zSort != 2) return;
  // The sort key is -z under the 2D camera: ascending keys put the far ones (large z) first.
  // A depth that is not a number sorts as 0, so the order stays a strict one.
  auto depth = [&](int i) {
    const float z = group.instances[static_cast<size_t>(i)].global.m[2][3];
    return std::isnan(z) ? 0.0f : z;
  };
  // Equal depths keep the order above; told apart here rather than by a stable sort, which would
  // ask for a buffer at every draw.
  std::sort(order->begin(), order->end(), [&](int a, int b) {
    const float da = depth(a), db = depth(b);
    if (da != db) return zSort == 1 ? da > db : da < db;
    return newestFirst ? a > b : a < b;
  });
}
