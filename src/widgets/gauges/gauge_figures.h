// How the gauges drive their digit figures: a jump shows the new value at once, a count closes
// in on it over the following draws, and what a figure shows is its value plus what is left to
// count.
#pragma once

#include <cmath>
#include <cstdint>

#include "display/figure/figure.h"

inline void JumpFigureTo(CFigure& figure, int32_t value) {
  figure.value = value;
  figure.countDown = 0.0f;
  figure.digitString = IntToString(value);
}

// A figure already on its way to the value keeps counting.
inline void CountFigureTo(CFigure& figure, int32_t value) {
  if (figure.value != value) figure.CountTo(value);
}

inline int64_t ShownFigureValue(const CFigure& figure) {
  return int64_t{figure.value} + static_cast<int64_t>(std::trunc(figure.countDown));
}

// The money panels' figures: a spacing of 4, a gap of 26 after every 4 digits from the right and
// the leading digit 1.2 times the size.
inline void SetUpMoneyFigure(CFigure& figure) {
  figure.spacing = 4;
  figure.groupSize = 4;
  figure.groupGap = 26;
  figure.leadingScaleOn = true;
  figure.leadingScale = 1.2f;
}
