#include "display/figure/digit_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/float_to_int.h"
#include "base/text_helpers.h"

namespace {

// Beyond this a zero width only costs memory: no 64-bit value has half as many digits.
constexpr int32_t kMaxZeroWidth = 64;

// The largest magnitude a count-down is taken at; far past any difference of two int64 values
// a display can reach, and still exactly convertible to int64.
constexpr double kMaxCountMagnitude = 9.0e18;

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

float Truncated(float dots, bool wholeDots) {
  return wholeDots ? static_cast<float>(TruncateToInt(dots, kDrawLimit)) : dots;
}

}  // namespace

float CountDownFrom(int64_t oldValue, int64_t newValue, bool clamp) {
  int64_t difference;
  if (__builtin_sub_overflow(oldValue, newValue, &difference)) {
    difference = oldValue > newValue ? std::numeric_limits<int64_t>::max()
                                     : std::numeric_limits<int64_t>::min();
  }
  float countDown = static_cast<float>(difference);
  if (clamp) countDown = std::clamp(countDown, -kFigureCountLimit, kFigureCountLimit);
  return countDown;
}

int64_t TakeCountStep(int64_t value, float& countDown) {
  int64_t counted = 0;
  if (!std::isnan(countDown)) {
    counted = static_cast<int64_t>(
        std::clamp(static_cast<double>(countDown), -kMaxCountMagnitude, kMaxCountMagnitude));
  }
  countDown = static_cast<float>(countDown / 1.08);
  return SaturatingAdd(value, counted);
}

std::string FigureText(int64_t value, int32_t zeroWidth) {
  std::string text;
  FormatInt64ZeroPadded(text, std::min(zeroWidth, kMaxZeroWidth), value);
  // A counter shows "-07", not "0-7": the sign goes in front of the padding.
  if (const std::size_t sign = text.find('-'); sign != std::string::npos && sign > 0) {
    text.erase(sign, 1);
    text.insert(0, 1, '-');
  }
  return text;
}

DigitGlyph ReadDigitGlyph(std::string_view text, std::size_t walked, float cursor) {
  DigitGlyph glyph;
  glyph.character = text[text.size() - 1 - walked];
  glyph.leading = walked + 1 == text.size();
  glyph.cursor = cursor;
  if (glyph.character == '-') {
    glyph.symbol = kFigureMinus;
  } else if (glyph.character == '+') {
    glyph.symbol = kFigurePlus;
  } else {
    const char one[2] = {glyph.character, '\0'};
    int64_t digit = 0;
    ParseInt64(one, digit);
    glyph.symbol = static_cast<int32_t>(std::clamp<int64_t>(digit, 0, 9));
  }
  return glyph;
}

float StepDigitCursor(float cursor, std::size_t walked, int32_t width, const DigitLayout& layout) {
  const int64_t g = layout.groupSize;
  const int64_t drawn = static_cast<int64_t>(walked) + 1;
  // At most three gaps: numbers longer than 3g digits run together on the left.
  if (g != 0 && (drawn == g || drawn == 2 * g || drawn == 3 * g)) {
    cursor -= Truncated(static_cast<float>(layout.groupGap) * layout.scale, layout.wholeDots);
  }
  const float step =
      (static_cast<float>(width) + static_cast<float>(layout.spacing)) * layout.scale;
  cursor -= Truncated(step, layout.wholeDots);
  return cursor;
}
