// Tracks: one strip along the positions of a group's instances, its width and colours going from
// the front values at the oldest end through the middle ones to the back ones at the newest.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/effect/render/effect_render.h"

namespace {

enum TrackColor { kLeft, kLeftMiddle, kCentre, kCentreMiddle, kRight, kRightMiddle };

// How far point j of m sits from the ends towards the middle: 0 at either end, 1 in the middle.
float MiddleShare(size_t j, size_t m) {
  const float p = static_cast<float>(j) / static_cast<float>(m - 1);
  return j < m / 2 ? 2 * p : 2 - 2 * p;
}

float SizeAt(const EffectTrackParams& track, size_t j, size_t m) {
  const float l = MiddleShare(j, m);
  const float end = j < m / 2 ? track.sizeFront : track.sizeBack;
  return end + (track.sizeMiddle - end) * l;
}

// The direction along the centre line at point j: towards the next point at the first, from the
// previous at the last, their mean between.
EffectVec3 AlongAt(const std::vector<EffectVec3>& points, size_t j) {
  const EffectVec3 none{0, 1, 0};
  const size_t last = points.size() - 1;
  if (j == 0) return EffectNormalizeOr((points[1] - points[0]), none);
  if (j == last) return EffectNormalizeOr((points[last] - points[last - 1]), none);
  const EffectVec3 in = EffectNormalizeOr((points[j] - points[j - 1]), {0, 0, 0});
  const EffectVec3 out = EffectNormalizeOr((points[j + 1] - points[j]), {0, 0, 0});
  return EffectNormalizeOr((in + out), none);
}

// The unit vector a turned towards b by the share f of the angle between them (both unit and
// flat on the stage); `plain` when they point opposite ways and no turn is the shorter.
EffectVec3 Slerp(const EffectVec3& a, const EffectVec3& b, float f, const EffectVec3& plain) {
  const float cosine = std::clamp(EffectDot(a, b), -1.0f, 1.0f);
  const float angle = std::acos(cosine), sine = std::sin(angle);
  if (sine < 1e-4f) return cosine > 0 ? a : plain;
  return ((a * (std::sin((1 - f) * angle) / sine)) + (b * (std::sin(f * angle) / sine)));
}

// Instance i's six colours, the caller's colour multiplied in.
struct Colors {
  EffectColor c[6];
  float scale = 1;  // the instance's x scale
};

void Report(EffectRenderContext& ctx, const EffectNode& node, int32_t nodeIndex,
            const EffectDrawInstance& instance, const EffectStripSection& s, EffectColor color) {
  const EffectVec2 l = ToPixel(s.left), r = ToPixel(s.right), c = ToPixel(s.centre);
  EffectDrawnInstance d = DrawnOf(node, nodeIndex, instance, color);
  d.x = c.x;
  d.y = c.y;
  d.width = std::hypot(r.x - l.x, r.y - l.y);
  d.angle = std::atan2(l.y - r.y, r.x - l.x);
  ctx.drawn->push_back(d);
}

}  // namespace

void BuildTrack(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group) {
  if (group.instances.size() < 2) return;
  const EffectTrackParams& track = node.track;
  // Instances placed by anything but numbers are left out of the line.
  static thread_local std::vector<const EffectDrawInstance*> kept;
  static thread_local std::vector<EffectVec3> knots, points, knotSides;
  static thread_local std::vector<Colors> colors;
  kept.clear();
  knots.clear();
  colors.clear();
  for (const EffectDrawInstance& instance : group.instances) {
    if (!FiniteMatrix(instance.global)) continue;
    kept.push_back(&instance);
    knots.push_back(instance.global.Column(3));
    Colors c;
    for (int k = 0; k < 6; ++k) c.c[k] = ctx.WithAllColor(instance.trackColor[k]);
    c.scale = EffectLength(instance.global.Column(0));
    colors.push_back(c);
  }
  const size_t n = kept.size();
  if (n < 2) return;
  const int division = ctx.AffordStrip(track.splineDivision, n);
  if (division == 0) return;
  if (division > 1) {
    SplineThrough(knots, division, &points);
  } else {
    points = knots;
  }
  // Smoothing: each instance's side direction is taken from the line through the instances, and
  // the points between two instances turn from the one's to the other's by their share of the
  // way (a slerp), so the strip twists evenly instead of following each bend of the spline.
  if (track.smoothing) {
    knotSides.clear();
    for (size_t i = 0; i < n; ++i) knotSides.push_back(RightOf(AlongAt(knots, i)));
  }
  const size_t m = points.size();
  static thread_local std::vector<EffectStripSection> sections;
  sections.clear();
  for (size_t j = 0; j < m; ++j) {
    // The instances around point j and how far it lies from the first towards the second.
    const size_t i = std::min(j / static_cast<size_t>(division), n - 2);
    const float f =
        static_cast<float>(j - i * static_cast<size_t>(division)) / static_cast<float>(division);
    const Colors& a = colors[i];
    const Colors& b = colors[i + 1];
    auto color = [&](int k) { return LerpColor(a.c[k], b.c[k], f); };
    const float l = MiddleShare(j, m);
    const float scale = a.scale + (b.scale - a.scale) * f;
    const float width = SizeAt(track, j, m) * ctx.SizeScale() * scale;
    EffectVec3 right = RightOf(AlongAt(points, j));
    if (track.smoothing) right = Slerp(knotSides[i], knotSides[i + 1], f, right);
    const EffectVec3 side = (right * (width * 0.5f));
    sections.push_back({(points[j] + side), points[j], (points[j] - side),
                        LerpColor(color(kLeft), color(kLeftMiddle), l),
                        LerpColor(color(kCentre), color(kCentreMiddle), l),
                        LerpColor(color(kRight), color(kRightMiddle), l)});
  }
  const EffectDrawInstance& first = *kept.front();
  ctx.UseLookOf(first);
  AddStrip(ctx, sections, track.uv, division, first.uv);
  if (ctx.drawn) {
    for (size_t i = 0; i < n; ++i) {
      const EffectDrawInstance& instance = *kept[i];
      Report(ctx, node, group.node, instance, sections[i * static_cast<size_t>(division)],
             ctx.WithAllColor(instance.trackColor[kCentreMiddle]));
    }
  }
}
