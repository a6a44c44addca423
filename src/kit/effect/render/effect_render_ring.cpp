// Rings: segments around the instance, each an outer band (outer to centre) and an inner band
// (centre to inner), placed by the node's billboard.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/effect/render/effect_render.h"

namespace {

// More segments than this are drawn as this many: a bound against bad data.
constexpr int kMaxRingSegments = 256;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

enum RingEdge { kOuter, kCentre, kInner };

// The crescent's fade at segment edge k of n over the ring's sweep: the alpha goes from 0 at the
// start to full over the starting fade (degrees travelled), and back to 0 over the ending fade.
float CrescentFade(const EffectRingParams& ring, int k, int n, float sweep) {
  if (ring.shape != 1) return 1;
  const float travelled = std::fabs(sweep) * static_cast<float>(k) / static_cast<float>(n);
  const float left = std::fabs(sweep) - travelled;
  float f = 1;
  if (ring.startingFade > 0 && travelled < ring.startingFade) f *= travelled / ring.startingFade;
  if (ring.endingFade > 0 && left < ring.endingFade) f *= left / ring.endingFade;
  return std::clamp(f, 0.0f, 1.0f);
}

EffectColor Faded(EffectColor c, float f) {
  c.a = static_cast<uint8_t>(f > 0 ? static_cast<float>(c.a) * std::min(f, 1.0f) : 0.0f);
  return c;
}

void BuildRing(EffectRenderContext& ctx, const EffectNode& node, int32_t nodeIndex,
               const EffectDrawInstance& instance) {
  const EffectRingParams& ring = node.ring;
  const int n = std::min(ring.vertexCount, kMaxRingSegments);
  const float a0 = instance.ringStartAngle, sweep = instance.ringEndAngle - a0;
  if (n < 1 || !std::isfinite(a0) || !std::isfinite(sweep) || !FiniteMatrix(instance.global)) {
    return;
  }
  if (!ctx.Afford(4 * static_cast<size_t>(n))) return;
  const EffectFrame frame = BillboardFrame(instance, ring.billboard);
  const EffectVec2 outer = instance.ringOuter, inner = instance.ringInner;
  const float c = instance.ringCenterRatio;
  const EffectVec2 places[3] = {
      outer, {inner.x + (outer.x - inner.x) * c, inner.y + (outer.y - inner.y) * c}, inner};
  const float* uv = instance.uv;
  // The texture runs around the ring along u; across it v is y at the outer edge, y + h / 2 at
  // the centre row whatever its ratio, and y + h at the inner edge.
  const float vs[3] = {uv[1], uv[1] + uv[3] * 0.5f, uv[1] + uv[3]};
  // Vertex row r at segment edge k.
  auto vertex = [&](int r, int k) {
    const double angle = (a0 + 90.0 + double(sweep) * k / n) * kDegrees;
    const float cs = static_cast<float>(std::cos(angle)), sn = static_cast<float>(std::sin(angle));
    const EffectVec2 p = ToPixel(frame.At(places[r].x * cs, places[r].x * sn, places[r].y));
    const EffectColor color = Faded(instance.ringColor[r], CrescentFade(ring, k, n, sweep));
    const float u = uv[0] + uv[2] * static_cast<float>(k) / static_cast<float>(n);
    return EffectMeshVertex{p.x, p.y, u, vs[r], PackColor(ctx.WithAllColor(color))};
  };
  static thread_local std::vector<EffectMeshVertex> rows;
  rows.resize(3 * static_cast<size_t>(n + 1));
  auto at = [&](int r, int k) -> EffectMeshVertex& {
    return rows[static_cast<size_t>(r) * static_cast<size_t>(n + 1) + static_cast<size_t>(k)];
  };
  for (int r = kOuter; r <= kInner; ++r) {
    for (int k = 0; k <= n; ++k) at(r, k) = vertex(r, k);
  }
  ctx.UseLookOf(instance);
  bool shown = false;
  for (int k = 0; k < n; ++k) {
    shown |= ctx.AddQuad({at(kOuter, k), at(kCentre, k), at(kOuter, k + 1), at(kCentre, k + 1)});
    shown |= ctx.AddQuad({at(kCentre, k), at(kInner, k), at(kCentre, k + 1), at(kInner, k + 1)});
  }
  if (!shown) return;
  const float across = 2 * std::fabs(outer.x);
  ctx.Report(node, nodeIndex, instance, frame, {across, across},
             ctx.WithAllColor(instance.ringColor[kCentre]));
}

}  // namespace

void BuildRings(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group) {
  static thread_local std::vector<int> order;
  InstanceOrder(group, node.ring.drawOrder == 1, node.depth.zSort, &order);
  for (int index : order) {
    BuildRing(ctx, node, group.node, group.instances[static_cast<size_t>(index)]);
  }
}
