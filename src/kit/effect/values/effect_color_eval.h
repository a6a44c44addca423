// Inside the kit: colours of effect instances: the all-type colour drawn at creation and taken at
// an age, HSV conversion, and the byte multiply colours are combined with.
#pragma once

#include <cstdint>

#include "kit/effect/effect_data.h"
#include "kit/effect/values/effect_random.h"

// (a * b >> 8) | (a * b & 1): the vector multiply the effects were made with. It keeps 255 * 255
// at 255 but gives 199 for 200 * 255.
inline uint8_t EffectMulByte(uint8_t a, uint8_t b) {
  const unsigned p = static_cast<unsigned>(a) * b;
  return static_cast<uint8_t>((p >> 8) | (p & 1));
}
EffectColor EffectMulColor(EffectColor a, EffectColor b);

// h (0..252, six sectors of 42), s and v in r, g, b; alpha kept.
EffectColor EffectHsvToRgb(EffectColor hsva);

// What an all-type colour drew for one instance.
struct EffectColorDraw {
  EffectColor start, end;          // random: start; easing: both (still HSV in HSV mode)
  float offset[4] = {0, 0, 0, 0};  // curve
};

EffectColorDraw DrawEffectColor(const EffectColorParam& param, EffectRandom& random);
EffectColor EvaluateEffectColor(const EffectColorParam& param, const EffectColorDraw& drawn,
                                float livingTime, float life);

// The fade factor (0..1) an instance's alpha is scaled by at this point of its life.
float EffectFadeFactor(const EffectRendererCommon& renderer, float livingTime, float life,
                       bool removing, float removingTime);
// Alpha times the fade, truncated.
EffectColor EffectApplyFade(EffectColor color, float fade);
