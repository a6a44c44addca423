// Ribbons: one strip through a group's instances, a cross-section from each.
#include <cmath>
#include <vector>

#include "kit/effect/render/effect_render.h"

namespace {

struct Edges {
  EffectVec3 left, right;
  EffectColor leftColor, rightColor;
};

// The instance's cross-section: its edge points through its matrix, or, when the ribbon faces
// the viewer, spread flat beside its y axis by its x scale.
Edges EdgesOf(const EffectRenderContext& ctx, const EffectRibbonParams& ribbon,
              const EffectDrawInstance& instance) {
  const float left = ribbon.edgePosition[0] * ctx.SizeScale();
  const float right = ribbon.edgePosition[1] * ctx.SizeScale();
  Edges e;
  if (ribbon.viewpointDependent) {
    const EffectMatrix& g = instance.global;
    const EffectVec3 side =
        (RightOf(EffectNormalizeOr(g.Column(1), {0, 1, 0})) * (EffectLength(g.Column(0))));
    e.left = (g.Column(3) + (side * left));
    e.right = (g.Column(3) + (side * right));
  } else {
    e.left = instance.global.Transform({left, 0, 0});
    e.right = instance.global.Transform({right, 0, 0});
  }
  e.leftColor = instance.color;
  e.rightColor = instance.color;
  if (ribbon.edgeColors) {
    e.leftColor = EffectMulColor(e.leftColor, ribbon.edgeColor[0]);
    e.rightColor = EffectMulColor(e.rightColor, ribbon.edgeColor[1]);
  }
  e.leftColor = ctx.WithAllColor(e.leftColor);
  e.rightColor = ctx.WithAllColor(e.rightColor);
  return e;
}

// The centre colour is the byte mean of the edges', truncated.
EffectColor Mean(EffectColor a, EffectColor b) {
  return {static_cast<uint8_t>((a.r + b.r) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
          static_cast<uint8_t>((a.b + b.b) / 2), static_cast<uint8_t>((a.a + b.a) / 2)};
}

EffectStripSection Section(const EffectVec3& left, const EffectVec3& right, EffectColor leftColor,
                           EffectColor rightColor) {
  return {left, ((left + right) * 0.5f), right, leftColor, Mean(leftColor, rightColor), rightColor};
}

void Report(EffectRenderContext& ctx, const EffectNode& node, int32_t nodeIndex,
            const EffectDrawInstance& instance, const Edges& e) {
  const EffectVec2 l = ToPixel(e.left), r = ToPixel(e.right);
  EffectDrawnInstance d = DrawnOf(node, nodeIndex, instance, ctx.WithAllColor(instance.color));
  d.x = 0.5f * (l.x + r.x);
  d.y = 0.5f * (l.y + r.y);
  d.width = std::hypot(r.x - l.x, r.y - l.y);
  d.angle = std::atan2(l.y - r.y, r.x - l.x);
  ctx.drawn->push_back(d);
}

}  // namespace

void BuildRibbon(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group) {
  if (group.instances.size() < 2) return;  // one cross-section makes no strip
  const EffectRibbonParams& ribbon = node.ribbon;
  // Instances placed by anything but numbers give no cross-section.
  static thread_local std::vector<const EffectDrawInstance*> kept;
  static thread_local std::vector<Edges> edges;
  kept.clear();
  edges.clear();
  for (const EffectDrawInstance& instance : group.instances) {
    if (!FiniteMatrix(instance.global)) continue;
    kept.push_back(&instance);
    edges.push_back(EdgesOf(ctx, ribbon, instance));
  }
  const size_t n = kept.size();
  if (n < 2) return;
  const int division = ctx.AffordStrip(ribbon.splineDivision, n);
  if (division == 0) return;
  static thread_local std::vector<EffectStripSection> sections;
  sections.clear();
  if (division == 1) {
    for (const Edges& e : edges) {
      sections.push_back(Section(e.left, e.right, e.leftColor, e.rightColor));
    }
  } else {
    // Both edges follow their own spline; colours go linearly towards the next instance's.
    static thread_local std::vector<EffectVec3> lefts, rights, leftCurve, rightCurve;
    lefts.clear();
    rights.clear();
    for (const Edges& e : edges) {
      lefts.push_back(e.left);
      rights.push_back(e.right);
    }
    SplineThrough(lefts, division, &leftCurve);
    SplineThrough(rights, division, &rightCurve);
    for (size_t j = 0; j < leftCurve.size(); ++j) {
      const size_t i = std::min(j / static_cast<size_t>(division), n - 2);
      const float f =
          static_cast<float>(j - i * static_cast<size_t>(division)) / static_cast<float>(division);
      sections.push_back(Section(leftCurve[j], rightCurve[j],
                                 LerpColor(edges[i].leftColor, edges[i + 1].leftColor, f),
                                 LerpColor(edges[i].rightColor, edges[i + 1].rightColor, f)));
    }
  }
  // The strip takes its first instance's texture rectangle and cutoff.
  const EffectDrawInstance& first = *kept.front();
  ctx.UseLookOf(first);
  AddStrip(ctx, sections, ribbon.uv, division, first.uv);
  if (ctx.drawn) {
    for (size_t i = 0; i < n; ++i) Report(ctx, node, group.node, *kept[i], edges[i]);
  }
}
