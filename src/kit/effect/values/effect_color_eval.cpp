/*
 * Gives an effect instance its colour in two stages: random parts are drawn once into an
 * EffectColorDraw, then the colour at an age is worked out from that draw without touching the
 * random source again. Evaluation switches on the same kind as the draw, so both must be given the
 * same parameter. Fixed and gradient colours need no draw, and HSV colours stay HSV until
 * evaluation. The fade is a separate factor that scales only alpha. Results go to bytes by
 * truncation, not rounding.
 */
#include "kit/effect/values/effect_color_eval.h"

#include <algorithm>
#include <cmath>

#include "kit/effect/values/effect_curve_eval.h"
#include "kit/effect/values/effect_easing.h"

namespace {

// The negated test also sends NaN to 0, and the limits come before the cast because converting an
// out-of-range float is undefined. 254.9 becomes 254.
uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v);
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// One channel drawn as a float and truncated.
uint8_t DrawChannel(uint8_t min, uint8_t max, EffectRandom& random) {
  return ToByte(random.Draw(static_cast<float>(min), static_cast<float>(max)));
}

// Takes red, green, blue, alpha in that order; changing it would hand different random numbers to
// the channels.
EffectColor DrawRandomColor(const EffectRandomColor& range, EffectRandom& random) {
  EffectColor c;
  c.r = DrawChannel(range.min.r, range.max.r, random);
  c.g = DrawChannel(range.min.g, range.max.g, random);
  c.b = DrawChannel(range.min.b, range.max.b, random);
  c.a = DrawChannel(range.min.a, range.max.a, random);
  return c;
}

uint8_t Blend(uint8_t a, uint8_t b, float d) {
  const float fa = a, fb = b;
  return ToByte(fa + (fb - fa) * d);
}

}  // namespace

EffectColor EffectMulColor(EffectColor a, EffectColor b) {
  return {EffectMulByte(a.r, b.r), EffectMulByte(a.g, b.g), EffectMulByte(a.b, b.b),
          EffectMulByte(a.a, b.a)};
}

EffectColor EffectHsvToRgb(EffectColor hsva) {
  // Capping at 252 makes the top hue exactly 6.0, which the remainder below wraps to sector 0 with
  // f = 0, the same red as hue 0.
  const float h = static_cast<float>(std::min<uint8_t>(hsva.r, 252)) / 42.0f;
  const float s = static_cast<float>(hsva.g) / 255.0f;
  const float v = hsva.b;
  const float sector = std::floor(h);
  const int i = static_cast<int>(sector) % 6;
  // Position within the sector: hue 63 gives h = 1.5, so sector 1 and f = 0.5; at full s and v
  // that returns 127, 255, 0.
  const float f = h - sector;
  const uint8_t p = ToByte(v * (1 - s));
  const uint8_t q = ToByte(v * (1 - f * s));
  const uint8_t t = ToByte(v * (1 - (1 - f) * s));
  const uint8_t value = hsva.b;
  switch (i) {
    case 0:
      return {value, t, p, hsva.a};
    case 1:
      return {q, value, p, hsva.a};
    case 2:
      return {p, value, t, hsva.a};
    case 3:
      return {p, q, value, hsva.a};
    case 4:
      return {t, p, value, hsva.a};
    default:
      return {value, p, q, hsva.a};
  }
}

EffectColorDraw DrawEffectColor(const EffectColorParam& param, EffectRandom& random) {
  EffectColorDraw drawn;
  switch (param.kind) {
    case 1:
      drawn.start = DrawRandomColor(param.random, random);
      break;
    case 2:
      // Start is drawn before end, and both use the shared random sequence, so swapping the lines
      // changes the colours.
      drawn.start = DrawRandomColor(param.easeStart, random);
      drawn.end = DrawRandomColor(param.easeEnd, random);
      break;
    case 3:
      // Bounded by the four offsets and by the channels present; a channel that is absent keeps
      // offset 0.
      for (size_t k = 0; k < 4 && k < param.curve.channels.size(); ++k)
        drawn.offset[k] = random.Draw(param.curve.channels[k].offsetValue);
      break;
    default:
      break;
  }
  return drawn;
}

EffectColor EvaluateEffectColor(const EffectColorParam& param, const EffectColorDraw& drawn,
                                float livingTime, float life) {
  // An instance without a positive life counts as being at its end.
  const float u = life > 0 ? Clamp01(livingTime / life) : 1.0f;
  switch (param.kind) {
    case 0:
      return param.fixed;
    case 1:
      return param.random.mode == 1 ? EffectHsvToRgb(drawn.start) : drawn.start;
    case 2: {
      const float d = EffectCubicEase(param.ease, u);
      const EffectColor c = {
          Blend(drawn.start.r, drawn.end.r, d), Blend(drawn.start.g, drawn.end.g, d),
          Blend(drawn.start.b, drawn.end.b, d), Blend(drawn.start.a, drawn.end.a, d)};
      // HSV ends are blended as HSV and converted afterwards, so the hue travels through the
      // values between them. The mode of easeStart decides for both ends.
      return param.easeStart.mode == 1 ? EffectHsvToRgb(c) : c;
    }
    case 3: {
      const float f = EffectCurveTime(param.curve, livingTime, life);
      uint8_t out[4];
      // A channel without keys falls back to 255, so a curve with no alpha channel stays opaque.
      for (int k = 0; k < 4; ++k)
        out[k] = ToByte(drawn.offset[k] + EvaluateEffectCurve(param.curve, k, f, 255.0f));
      return {out[0], out[1], out[2], out[3]};
    }
    case 4: {
      float rgba[4];
      // Key intensity can push the gradient's RGB above 1; ToByte caps it at 255.
      SampleEffectGradient(param.gradient, u, rgba);
      return {ToByte(rgba[0] * 255), ToByte(rgba[1] * 255), ToByte(rgba[2] * 255),
              ToByte(rgba[3] * 255)};
    }
    default:
      return EffectColor{};
  }
}

float EffectFadeFactor(const EffectRendererCommon& renderer, float livingTime, float life,
                       bool removing, float removingTime) {
  float a = 1;
  const EffectFade& in = renderer.fadeIn;
  if (in.kind != 0 && livingTime < in.frames)
    a = EffectCubicEase(in.curve, livingTime / std::max(in.frames, 0.0001f));
  const EffectFade& out = renderer.fadeOut;
  // Kind 1 is timed back from the end of life: with life 60 and 20 frames, age 50 is halfway
  // through the fade.
  if (out.kind == 1 && livingTime + out.frames > life && out.frames > 0)
    a *= 1 - EffectCubicEase(out.curve, (livingTime + out.frames - life) / out.frames);
  // Kind 2 ignores life and runs on the time since removal began.
  if (out.kind == 2 && removing && out.frames > 0)
    a *= 1 - EffectCubicEase(out.curve, removingTime / out.frames);
  // Fade-in and fade-out multiply where they overlap, and the cubic may leave 0..1, hence the
  // final clamp.
  return Clamp01(a);
}

EffectColor EffectApplyFade(EffectColor color, float fade) {
  color.a = ToByte(static_cast<float>(color.a) * fade);
  return color;
}
