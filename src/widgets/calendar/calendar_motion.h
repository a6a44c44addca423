// How the calendar widgets move: triangular easing over a slide of n frames, and the freeze
// while a system screen (save, load, configuration) is open.
#pragma once

#include <cstdint>

#include "display/particle/effect_host.h"
#include "widgets/widget_host.h"

// The share of the way covered after t of n frames when the slide starts fast and settles:
// ((2n + 1 - t) t / 2) / S with S = 1 + 2 + ... + n, the product formed and halved in integers.
inline float EaseArriving(int32_t t, int32_t n) {
  const int32_t sum = n * (n + 1) / 2;
  return static_cast<float>((2 * n + 1 - t) * t / 2) / static_cast<float>(sum);
}

// The share covered after t of n frames when the slide starts slowly and speeds up:
// (t (t + 1) / 2) / S.
inline float EaseLeaving(int32_t t, int32_t n) {
  const int32_t sum = n * (n + 1) / 2;
  return static_cast<float>(t * (t + 1) / 2) / static_cast<float>(sum);
}

inline bool CalendarWidgetsFrozen() {
  return SystemScreenHoldsWidgets();
}
