/*
 * Evaluates rational B-spline curves in two stages. Preparation checks the curve once and records
 * its length and cost; evaluation then trusts that verdict and indexes points and knots unchecked.
 * A curve changed after preparation must therefore be prepared again.
 */
#include "kit/effect/values/effect_nurbs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

// Orders past this are refused: each point costs order squared steps.
constexpr int32_t kMaxOrder = 16;

// A point multiplied by its weight, with the weight in w, so that blending stays linear until the
// final division.
struct Homogeneous {
  double x, y, z, w;
};

// Curve files are untrusted: values past the float range are held at its ends.
float ToFloat(double v) {
  constexpr double kMax = 3.4e38;
  // The negated test also catches NaN, which becomes 0.
  if (!(v > -kMax)) return v != v ? 0.0f : -3.4e38f;
  return v < kMax ? static_cast<float>(v) : 3.4e38f;
}

bool Fits(const EffectCurveFile& curve) {
  const int32_t order = curve.order;
  const size_t n = curve.points.size();
  // Four-order curves with 5 points need 9 knots. The upper limit on the order also bounds the
  // fixed array in EffectNurbsPoint.
  if (order < 1 || order > kMaxOrder || n < static_cast<size_t>(order) ||
      curve.knots.size() != n + static_cast<size_t>(order))
    return false;
  const std::vector<double>& u = curve.knots;
  // Must precede the sort check, since NaN has no place in an ordering.
  if (!std::all_of(u.begin(), u.end(), [](double k) { return std::isfinite(k); })) return false;
  return std::is_sorted(u.begin(), u.end());
}

}  // namespace

EffectNurbs PrepareEffectNurbs(const EffectCurveFile& curve) {
  EffectNurbs out;
  out.curve = &curve;
  out.fits = Fits(curve);
  double length = 0;
  for (size_t i = 1; i < curve.points.size(); ++i) {
    const EffectCurveFile::Point& a = curve.points[i - 1];
    const EffectCurveFile::Point& b = curve.points[i];
    length += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                        (b.z - a.z) * (b.z - a.z));
  }
  out.length = ToFloat(length);
  if (out.fits) {
    const int64_t order = curve.order;
    // With 9 knots and order 4 this is 4 + 16 = 20.
    out.steps = static_cast<int64_t>(std::bit_width(curve.knots.size())) + order * order;
  }
  return out;
}

EffectVec3 EffectNurbsPoint(const EffectNurbs& nurbs, float share) {
  if (!nurbs.fits) return {};
  const EffectCurveFile& curve = *nurbs.curve;
  const size_t n = curve.points.size();
  const size_t degree = static_cast<size_t>(curve.order - 1);
  const std::vector<double>& u = curve.knots;
  // Knots 0,0,0,0,1,2,2,2,2 with 5 points of order 4 give lo = u[3] = 0 and hi = u[5] = 2. A share
  // of 0.5 is t = 1 and lands in span 4, blending points 1 to 4.
  const double lo = u[degree], hi = u[n];
  const double s = share > 0 ? std::min(static_cast<double>(share), 1.0) : 0.0;  // NaN to 0
  const double t = lo + (hi - lo) * s;
  // The last span [degree, n) whose knot is not past t; the knots never fall.
  const auto past = std::upper_bound(u.begin() + static_cast<std::ptrdiff_t>(degree) + 1,
                                     u.begin() + static_cast<std::ptrdiff_t>(n), t);
  const size_t span = static_cast<size_t>(past - u.begin()) - 1;
  Homogeneous d[kMaxOrder];
  for (size_t j = 0; j <= degree; ++j) {
    const EffectCurveFile::Point& p = curve.points[span - degree + j];
    d[j] = {p.x * p.weight, p.y * p.weight, p.z * p.weight, p.weight};
  }
  // de Boor's steps on the weighted points.
  for (size_t r = 1; r <= degree; ++r) {
    // Downwards, because d[j] needs d[j - 1] from the previous round.
    for (size_t j = degree; j >= r; --j) {
      const size_t i = span - degree + j;
      const double span_ = u[i + degree - r + 1] - u[i];
      // Repeated knots make an empty span.
      const double alpha = span_ != 0 ? (t - u[i]) / span_ : 0;
      d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y,
              (1 - alpha) * d[j - 1].z + alpha * d[j].z, (1 - alpha) * d[j - 1].w + alpha * d[j].w};
    }
  }
  const Homogeneous& p = d[degree];
  if (p.w == 0 || !std::isfinite(p.w)) return {};
  return {ToFloat(p.x / p.w), ToFloat(p.y / p.w), ToFloat(p.z / p.w)};
}
