/*
 * Samples keyed curves and colour gradients. For a curve, EffectCurveTime first turns an age into
 * a timeline position, and the channel evaluator then takes off the channel's offset, folds
 * positions outside the length back in by the edge modes, and blends linearly between evenly
 * stepped keys. Gradients carry a position on every key instead, so they search for the pair
 * around x. Nothing is stored between calls.
 */
#include "kit/effect/values/effect_curve_eval.h"

#include <cmath>

float EffectCurveTime(const EffectCurve& curve, float livingTime, float life) {
  // Age 15 of a life of 60 gives 25; without a positive life the position is 0.
  if (curve.timeline == 1) return life > 0 ? 100.0f * livingTime / life : 0.0f;
  return livingTime;
}

float EvaluateEffectCurveChannel(const EffectCurveChannel& channel, float f, float fallback) {
  const std::vector<float>& keys = channel.keys;
  if (keys.empty()) return fallback;
  const float length = static_cast<float>(channel.length);
  // Returning here keeps a zero length out of the fmod calls and divisions below.
  if (channel.length <= 0) return keys[0];
  // A positive offset delays the channel: with offset 10, frame 10 reads its start.
  f -= static_cast<float>(channel.offset);
  if (!std::isfinite(f)) return keys[0];
  if (f < 0) {
    // With length 100, position -30 becomes 70 in mode 1 (repeat) and 30 in mode 2 (mirror); other
    // modes hold the first key.
    if (channel.startEdge == 1) {
      f = length - std::fmod(-f, length);
    } else if (channel.startEdge == 2) {
      f = std::fmod(-f, length);
    } else {
      return keys[0];
    }
  }
  if (f > length) {
    // Past the end, 130 becomes 30 in mode 1 and 70 in mode 2; other modes hold the last key.
    if (channel.endEdge == 1) {
      f = std::fmod(f - length, length);
    } else if (channel.endEdge == 2) {
      f = length - std::fmod(f - length, length);
    } else {
      return keys.back();
    }
  }
  // Absorbs rounding, so a position a hair short of the end gives the last key exactly.
  if (std::fabs(f - length) < 0.0001f) return keys.back();
  const float step = channel.step > 0 ? static_cast<float>(channel.step) : length;
  const size_t last = keys.size() - 1;
  const float index = std::floor(f / step);
  // Also catches a channel with a single key, so keys[i + 1] below stays in range.
  if (index >= static_cast<float>(last)) return keys.back();
  const size_t i = index > 0 ? static_cast<size_t>(index) : 0;
  const float start = static_cast<float>(i) * step;
  // The last segment runs to the curve's length, which need not be a whole step.
  const float span = i + 1 == last ? length - start : step;
  // Three keys with step 10 and length 15 have a last segment of 5, so f = 12 gives 0.4.
  const float w = span > 0 ? (f - start) / span : 0;
  return keys[i] + (keys[i + 1] - keys[i]) * w;
}

float EvaluateEffectCurve(const EffectCurve& curve, int k, float f, float fallback) {
  if (k < 0 || static_cast<size_t>(k) >= curve.channels.size()) return fallback;
  return EvaluateEffectCurveChannel(curve.channels[static_cast<size_t>(k)], f, fallback);
}

namespace {

// Needs at least one key, which the caller checks, and keys in rising position, because the first
// pair ending at or after x is taken. Outside the keys the end values hold.
template <typename Key, typename Get>
void Interpolate(const std::vector<Key>& keys, float x, int count, float* out, Get get) {
  if (x <= keys.front().position) {
    for (int c = 0; c < count; ++c) out[c] = get(keys.front(), c);
    return;
  }
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    if (x > b.position) continue;
    const float span = b.position - a.position;
    const float w = span > 0 ? (x - a.position) / span : 1.0f;
    for (int c = 0; c < count; ++c) out[c] = get(a, c) + (get(b, c) - get(a, c)) * w;
    return;
  }
  for (int c = 0; c < count; ++c) out[c] = get(keys.back(), c);
}

}  // namespace

void SampleEffectGradient(const EffectGradient& gradient, float x, float rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1;
  if (!gradient.colors.empty()) {
    // The colour and the intensity of the keys are interpolated apart and multiplied after: keys
    // of different intensities give lerp(rgb) * lerp(intensity), not lerp(rgb * intensity).
    float rgbi[4];
    Interpolate(gradient.colors, x, 4, rgbi, [](const EffectGradient::ColorKey& key, int c) {
      return c < 3 ? key.rgb[c] : key.intensity;
    });
    // Halfway from rgb 0 at intensity 1 to rgb 1 at intensity 3, this gives 0.5 * 2 = 1, where
    // blending the products would give 1.5.
    for (int c = 0; c < 3; ++c) rgba[c] = rgbi[c] * rgbi[3];
  }
  if (!gradient.alphas.empty()) {
    Interpolate(gradient.alphas, x, 1, rgba + 3,
                [](const EffectGradient::AlphaKey& key, int) { return key.alpha; });
  }
}
