// What ribbons and tracks share: the spline through their instances and the strip of quads.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/effect/render/effect_render.h"

int StripDivision(int asked, size_t instances) {
  const int division = std::clamp(asked, 1, kMaxStripDivision);
  if (instances < 2) return division;
  const size_t most = static_cast<size_t>(kMaxStripSections) / (instances - 1);
  return static_cast<int>(std::clamp<size_t>(std::min<size_t>(division, most), 1, division));
}

void SplineThrough(const std::vector<EffectVec3>& knots, int division,
                   std::vector<EffectVec3>* points) {
  const int n = static_cast<int>(knots.size());
  points->clear();
  if (n == 0) return;
  division = std::clamp(division, 1, kMaxStripDivision);
  // Second derivatives m with m[0] = m[n - 1] = 0 (natural ends), knots at t = 0, 1, 2...:
  // m[i - 1] + 4 m[i] + m[i + 1] = 6 (k[i + 1] - 2 k[i] + k[i - 1]), solved by elimination.
  static thread_local std::vector<EffectVec3> m, rhs;
  static thread_local std::vector<float> diag;
  m.assign(static_cast<size_t>(n), EffectVec3{});
  rhs.assign(static_cast<size_t>(n), EffectVec3{});
  diag.assign(static_cast<size_t>(n), 4.0f);
  for (int i = 1; i + 1 < n; ++i) {
    rhs[i] = (((knots[i + 1] - (knots[i] * 2)) + knots[i - 1]) * 6);
  }
  for (int i = 2; i + 1 < n; ++i) {
    const float w = 1 / diag[i - 1];
    diag[i] -= w;
    rhs[i] = (rhs[i] - (rhs[i - 1] * w));
  }
  for (int i = n - 2; i >= 1; --i) {
    const EffectVec3 next = i + 2 < n ? m[i + 1] : EffectVec3{};
    m[i] = ((rhs[i] - next) * (1 / diag[i]));
  }
  points->reserve(static_cast<size_t>((n - 1) * division + 1));
  for (int i = 0; i + 1 < n; ++i) {
    for (int k = 0; k < division; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(division), g = 1 - f;
      const EffectVec3 line = ((knots[i] * g) + (knots[i + 1] * f));
      const EffectVec3 bend = ((m[i] * ((g * g * g - g) / 6)) + (m[i + 1] * ((f * f * f - f) / 6)));
      points->push_back((line + bend));
    }
  }
  points->push_back(knots[static_cast<size_t>(n - 1)]);
}

namespace {

// v of each section in the node's texture mode: stretched once over the strip; tiled once per
// instance (each span between two instances holds the whole texture); or tiled every `tile`
// world units of the centre line, from the newest end, which sits at the texture's bottom row as
// in the stretched mode.
void SectionVs(const std::vector<EffectStripSection>& sections, const EffectStripUV& mode,
               int division, float tile, const float (&uv)[4], std::vector<float>* from,
               std::vector<float>* to) {
  const size_t quads = sections.size() - 1;
  from->resize(quads);
  to->resize(quads);
  const float y = uv[1], h = uv[3];
  if (mode.mode == 1) {
    for (size_t j = 0; j < quads; ++j) {
      const int k = static_cast<int>(j % static_cast<size_t>(division));
      (*from)[j] = y + h * static_cast<float>(k) / static_cast<float>(division);
      (*to)[j] = y + h * static_cast<float>(k + 1) / static_cast<float>(division);
    }
    return;
  }
  if (mode.mode == 2 && tile > 0 && std::isfinite(tile)) {
    float along = 0;  // from the newest end
    for (size_t j = quads; j-- > 0;) {
      (*to)[j] = y + h - h * along / tile;
      along += EffectLength((sections[j + 1].centre - sections[j].centre));
      (*from)[j] = y + h - h * along / tile;
    }
    return;
  }
  for (size_t j = 0; j < quads; ++j) {
    (*from)[j] = y + h * static_cast<float>(j) / static_cast<float>(quads);
    (*to)[j] = y + h * static_cast<float>(j + 1) / static_cast<float>(quads);
  }
}

EffectMeshVertex StripVertex(const EffectVec3& p, float u, float v, EffectColor c) {
  const EffectVec2 pixel = ToPixel(p);
  return {pixel.x, pixel.y, u, v, PackColor(c)};
}

}  // namespace

void AddStrip(EffectRenderContext& ctx, const std::vector<EffectStripSection>& sections,
              const EffectStripUV& mode, int division, const float (&uv)[4]) {
  if (sections.size() < 2) return;
  static thread_local std::vector<float> from, to;
  const float tile = mode.tileLength * ctx.list.effectScale * ctx.list.magnification;
  SectionVs(sections, mode, std::clamp(division, 1, kMaxStripDivision), tile, uv, &from, &to);
  const float uLeft = uv[0], uCentre = uv[0] + uv[2] * 0.5f, uRight = uv[0] + uv[2];
  for (size_t j = 0; j + 1 < sections.size(); ++j) {
    const EffectStripSection& a = sections[j];
    const EffectStripSection& b = sections[j + 1];
    const float v0 = from[j], v1 = to[j];
    ctx.batch.AddQuad({StripVertex(a.left, uLeft, v0, a.leftColor),
                       StripVertex(a.centre, uCentre, v0, a.centreColor),
                       StripVertex(b.left, uLeft, v1, b.leftColor),
                       StripVertex(b.centre, uCentre, v1, b.centreColor)});
    ctx.batch.AddQuad({StripVertex(a.centre, uCentre, v0, a.centreColor),
                       StripVertex(a.right, uRight, v0, a.rightColor),
                       StripVertex(b.centre, uCentre, v1, b.centreColor),
                       StripVertex(b.right, uRight, v1, b.rightColor)});
  }
}
