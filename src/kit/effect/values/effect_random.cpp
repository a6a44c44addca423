/*
 * Two linear congruential generators, each advancing one integer of state per number. The seed
 * fixes the whole sequence, so an added or dropped draw shifts every later one.
 */
#include "kit/effect/values/effect_random.h"

int32_t EffectRandom::NextInt() {
  // The product is taken in 64 bits from the sign-extended state and cut to 31 bits.
  const int64_t next = (static_cast<int64_t>(state_) * 1103515245 + 12345) & 0x7FFFFFFF;
  state_ = static_cast<int32_t>(next);
  return state_ % 32767;
}

float EffectRandom::Next() {
  // 32766 is the largest remainder, so 1 can be reached.
  return static_cast<float>(NextInt()) / 32766.0f;
}

EffectVec2 EffectRandom::Draw(const EffectRangeV2& range) {
  EffectVec2 v;
  v.x = Draw(range.min.x, range.max.x);
  v.y = Draw(range.min.y, range.max.y);
  return v;
}

EffectVec3 EffectRandom::Draw(const EffectRangeV3& range) {
  EffectVec3 v;
  v.x = Draw(range.min.x, range.max.x);
  v.y = Draw(range.min.y, range.max.y);
  v.z = Draw(range.min.z, range.max.z);
  return v;
}

int32_t EffectHostRandom::Next() {
  // Unsigned arithmetic wraps modulo 2^32.
  state_ = state_ * 214013u + 2531011u;
  return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
}
