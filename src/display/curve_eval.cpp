#include "display/curve_eval.h"

#include <cmath>

#include "display/curve_table.h"

namespace {

float WrapCurveTime(float t, float period) {
  t = period > 0.0f ? std::fmod(t, period) : 0.0f;
  return std::isnan(t) ? 0.0f : t;
}

// The key that starts t's segment, by bisection; t is not before the first key. At a key's own
// time the search may stop on the segment that ends there rather than the one it starts (with
// keys at 0, 10, 20 and 30, t = 20 gives the key at 10), which only the step kind can tell apart;
// curves made for the engine expect exactly this choice. Keys out of time order still give an index
// in range.
int32_t FindCurveSegment(const CurveKey* keys, int32_t n, float t) {
  int32_t lo = 0;
  int32_t hi = n - 1;
  for (;;) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (keys[mid].time > t) {
      if (mid == lo) return lo;  // only keys out of order lead here
      hi = mid;
    } else if (mid + 1 < n && t > keys[mid + 1].time) {
      lo = mid + 1;
    } else {
      return mid;
    }
  }
}

// Kinds 8 and 9 step u in thousandths; the sums of 1..q in 32-bit integers over 500500 (the sum
// of 1..1000) make q = 1000 land on y1.
float StepEase(float y0, float d, float u, bool easeOut) {
  const float clamped = u >= 0.0f ? (u <= 1.0f ? u : 1.0f) : 0.0f;  // NaN becomes 0
  const int32_t q = static_cast<int32_t>(clamped * 1000.0f);
  const int32_t half = easeOut ? (q * (2001 - q)) >> 1 : (q * (q + 1)) >> 1;
  return y0 + d * static_cast<float>(half) / 500500.0f;
}

float Hermite(const CurveKey& k, float u, float d) {
  const CurveKey& next = *k.next;
  const float y0 = k.value;
  const float y1 = next.value;
  const float t0 = k.time;
  const float t1 = next.time;
  // Tangents are the neighbours' slopes scaled to this segment's length.
  float m1 = d;
  if (next.next != nullptr && next.next->time - t0 != 0.0f) {
    m1 = (t1 - t0) / (next.next->time - t0) * (next.next->value - y0);
  }
  float m0 = d;
  if (k.previous != nullptr && t1 - k.previous->time != 0.0f) {
    m0 = (t1 - t0) / (t1 - k.previous->time) * (y1 - k.previous->value);
  }
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float h = 3.0f * u2 - 2.0f * u3;
  return (1.0f - h) * y0 + h * y1 + (u3 - 2.0f * u2 + u) * m0 + (u3 - u2) * m1;
}

float Newton(const CurveSlot& slot, float t) {
  const int32_t n = slot.keyCount;
  float acc = slot.coefficients[n - 1];
  for (int32_t j = n - 2; j >= 0; --j) acc = acc * (t - slot.keys[j].time) + slot.coefficients[j];
  return acc;
}

}  // namespace

void PrepareCurveCoefficients(int32_t index) {
  CurveSlot* slot = GetCurveSlot(index);
  if (slot == nullptr) return;
  const CurveKey* keys = slot->keys;
  float* scratch = slot->scratch;
  for (int32_t m = 0; m < slot->keyCount; ++m) {
    scratch[m] = keys[m].value;
    for (int32_t i = m - 1; i >= 0; --i) {
      // Keys sharing a time (a jump) have no divided difference; taking it as 0 keeps the
      // polynomial finite and exact through every key before the first repeated time.
      const float span = keys[m].time - keys[i].time;
      scratch[i] = span != 0.0f ? (scratch[i + 1] - scratch[i]) / span : 0.0f;
    }
    slot->coefficients[m] = scratch[0];
  }
}

float EvaluateCurve(int32_t index, int32_t kind, float t) {
  const CurveSlot* slot = GetCurveSlot(index);
  if (slot == nullptr) return 0.0f;
  const CurveKey* keys = slot->keys;
  t = WrapCurveTime(t, slot->period);
  if (!(t >= keys[0].time)) return keys[0].value;

  const CurveKey& k = keys[FindCurveSegment(keys, slot->keyCount, t)];
  const float y0 = k.value;
  if (k.next == nullptr) return y0;
  const float y1 = k.next->value;
  const float span = k.next->time - k.time;
  // A flat segment stays flat for every kind, even where the spline tangents would bend it; a
  // jump (two keys at one time) has no length, so a t on it stands at its end.
  float u = 0.0f;
  if (y0 != y1) u = span != 0.0f ? (t - k.time) / span : 1.0f;
  const float d = y1 - y0;

  switch (kind) {
    case kCurveStep:
      return y0;
    case kCurveLinear:
      return y0 + d * u;
    case kCurveNewton:
      return Newton(*slot, t);
    case kCurveOvershoot:
      return y1 + (1.0f - u) * (2.0f * u - 1.0f) * d;
    case kCurveAnticipate:
      return y1 + (u - 1.0f) * (2.0f * u + 1.0f) * d;
    case kCurveEaseOutQuad:
      return (1.0f - u) * (1.0f - u) * y0 + 2.0f * u * (1.0f - u) * y1 + u * u * y1;
    case kCurveEaseInQuad:
      return (1.0f - u) * (1.0f - u) * y0 + 2.0f * u * (1.0f - u) * y0 + u * u * y1;
    case kCurveHermite:
      return Hermite(k, u, d);
    case kCurveEaseOutSteps:
      return StepEase(y0, d, u, true);
    case kCurveEaseInSteps:
      return StepEase(y0, d, u, false);
    default:
      return 0.0f;
  }
}

float LerpByFrame(int32_t frames, int32_t frame, float start, float end) {
  if (frames == 0) return end;
  return start + (end - start) * static_cast<float>(frame) / static_cast<float>(frames);
}
