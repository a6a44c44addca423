// The money panels' slide: in from half a screen to the right over 80 frames, fast first and
// settling; out the same way, slow first and speeding up.
#pragma once

#include <cstdint>

inline constexpr int32_t kMoneySlideFrames = 80;
// 1 + 2 + ... + 80.
inline constexpr float kMoneySlideSum = 3240.0f;

// The panel's x offset at `frame` of the slide; `closing` for the way out.
inline float MoneySlideX(bool closing, int32_t frame, int32_t screenWidth) {
  const int32_t half = screenWidth / 2;
  const float h = static_cast<float>(half);
  if (closing) return h * static_cast<float>((frame + 1) * frame / 2) / kMoneySlideSum;
  return h - h * static_cast<float>((161 - frame) * frame / 2) / kMoneySlideSum;
}
