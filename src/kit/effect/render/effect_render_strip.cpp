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

// A fraction of the texture the data gives, held to 0..1 (`otherwise` when not a number).
float Share(float f, float otherwise) {
  if (std::isnan(f)) return otherwise;
  return std::clamp(f, 0.0f, 1.0f);
}

// Tiles per instance: span s of `spans` (between instances s and s + 1, oldest first) shows the
// rows [from, to) of the texture, in 0..1. The first `tail` spans share the rows above the loop
// range, the last `head` spans the rows below it, and every span between shows the loop range
// whole; where the two ends overlap the tail comes first.
void SpanRows(const EffectStripUV& mode, size_t s, size_t spans, float* from, float* to) {
  const float begin = Share(mode.loopBegin, 0), end = Share(mode.loopEnd, 1);
  const size_t tail = static_cast<size_t>(std::max(mode.tailTiles, 0));
  const size_t head = std::min(static_cast<size_t>(std::max(mode.headTiles, 0)), spans);
  if (s < tail) {
    *from = begin * static_cast<float>(s) / static_cast<float>(tail);
    *to = begin * static_cast<float>(s + 1) / static_cast<float>(tail);
  } else if (s >= spans - head) {
    const size_t k = s - (spans - head);
    *from = end + (1 - end) * static_cast<float>(k) / static_cast<float>(head);
    *to = end + (1 - end) * static_cast<float>(k + 1) / static_cast<float>(head);
  } else {
    *from = begin;
    *to = end;
  }
}

// v of each section in the node's texture mode: stretched once over the strip; tiled per
// instance (SpanRows, each span's rows spread over its sections); or tiled every `tile` world
// units of the centre line, from the newest end, which sits at the texture's bottom row as in
// the stretched mode.
void SectionVs(const std::vector<EffectStripSection>& sections, const EffectStripUV& mode,
               int division, float tile, const float (&uv)[4], std::vector<float>* from,
               std::vector<float>* to) {
  const size_t quads = sections.size() - 1;
  from->resize(quads);
  to->resize(quads);
  const float y = uv[1], h = uv[3];
  if (mode.mode == 1) {
    const size_t steps = static_cast<size_t>(division), spans = quads / steps;
    for (size_t j = 0; j < quads; ++j) {
      float top = 0, bottom = 1;
      SpanRows(mode, j / steps, spans, &top, &bottom);
      const float k = static_cast<float>(j % steps), d = static_cast<float>(division);
      (*from)[j] = y + h * (top + (bottom - top) * k / d);
      (*to)[j] = y + h * (top + (bottom - top) * (k + 1) / d);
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
    ctx.AddQuad({StripVertex(a.left, uLeft, v0, a.leftColor),
                 StripVertex(a.centre, uCentre, v0, a.centreColor),
                 StripVertex(b.left, uLeft, v1, b.leftColor),
                 StripVertex(b.centre, uCentre, v1, b.centreColor)});
    ctx.AddQuad({StripVertex(a.centre, uCentre, v0, a.centreColor),
                 StripVertex(a.right, uRight, v0, a.rightColor),
                 StripVertex(b.centre, uCentre, v1, b.centreColor),
                 StripVertex(b.right, uRight, v1, b.rightColor)});
  }
}
