// Inside the kit: the effect runtime's random numbers. Every playing effect and every instance has
// a generator of its own, and the order of draws is fixed, so an effect with a seed plays the same
// particles every time.
#pragma once

#include <cstdint>

#include "kit/effect/effect_data.h"

class EffectRandom {
 public:
  EffectRandom() = default;
  explicit EffectRandom(int32_t seed) : state_(seed) {}

  void Seed(int32_t seed) { state_ = seed; }
  // 0..32766.
  int32_t NextInt();
  // 0..1, both ends included.
  float Next();
  // min + r * (max - min) in single precision: always one draw, even when min equals max.
  float Draw(float min, float max) { return Next() * (max - min) + min; }
  float Draw(const EffectRangeF& range) { return Draw(range.min, range.max); }
  EffectVec2 Draw(const EffectRangeV2& range);
  // x, y, z in that order.
  EffectVec3 Draw(const EffectRangeV3& range);

 private:
  int32_t state_ = 0;
};

// The seeds of effects whose file has none: a rand()-like source of 15-bit values with a fixed
// start, so a run of the program plays its effects the same way each time.
class EffectHostRandom {
 public:
  int32_t Next();

 private:
  uint32_t state_ = 1;
};
