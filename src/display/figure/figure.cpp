/*
 * Draws a number from separate digit images and plays the popup that rises and fades. CountTo
 * stores the new value at once and keeps the distance back to the old one in countDown; Draw adds
 * the two, rebuilds digitString and lays it out through WalkDigits. Draw does nothing until Load
 * has set loaded, and the end of a popup's fade clears that flag again.
 */
#include "display/figure/figure.h"

#include "base/float_to_int.h"
#include "base/text_helpers.h"
#include "display/figure/digit_walk.h"

std::string IntToString(int32_t value) {
  std::string text;
  Int64ToString(text, value);
  return text;
}

void CFigure::CountTo(int32_t newValue) {
  // Taken before value is overwritten: going from 100 to 150 gives -50, so the first draw shows
  // 100 and the next 104.
  countDown = popup ? 0.0f : CountDownFrom(value, newValue, false);
  value = newValue;
  digitString = IntToString(newValue);
}

void CFigure::Load(const std::string& baseName) {
  for (int32_t digit = 0; digit <= 9; ++digit) {
    digitImages[digit].Load(false, true, true, baseName + static_cast<char>('0' + digit) + ".png");
  }
  // The signs load only when popup is already set, so an owner sets it before Load.
  if (popup) {
    digitImages[kFigureMinus].Load(false, true, true, baseName + "-.png");
    digitImages[kFigurePlus].Load(false, true, true, baseName + "+.png");
  }
  loaded = true;
}

void CFigure::Draw(int32_t x, int32_t y) {
  if (!loaded) return;
  if (countDown != 0.0f) digitString = FigureText(TakeCountStep(value, countDown), 0);

  // Scales go to the images as whole percentages.
  const int32_t percent = TruncateToInt(scale * 100.0f);
  const int32_t leadingPercent = TruncateToInt(leadingScale * 100.0f);
  const float drawAlpha = static_cast<float>(alpha) / 256.0f;
  // Owners may set anything; sums are taken wide and held far off screen.
  const int32_t top = TruncateToInt(static_cast<double>(offsetY) + rise + y, kDrawLimit);
  const DigitLayout layout{scale, spacing, groupSize, groupGap, true};
  const float cursor =
      WalkDigits(digitString, static_cast<float>(startX), layout, [&](const DigitGlyph& glyph) {
        const float s = (glyph.leading && leadingScaleOn ? leadingPercent : percent) / 100.0f;
        CSurface& image = digitImages[glyph.symbol];
        const int32_t left = TruncateToInt(
            static_cast<double>(offsetX) + TruncateToInt(glyph.cursor) + x, kDrawLimit);
        image.DrawScaled(static_cast<float>(left), static_cast<float>(top), s, s, drawAlpha, true);
        return image.width;
      });

  if (popup) {
    // The text carries no plus, so it goes at the cursor the walk leaves behind the leftmost
    // digit.
    if (value > 0) {
      const float s = percent / 100.0f;
      const int32_t left =
          TruncateToInt(static_cast<double>(TruncateToInt(cursor)) + offsetX + x, kDrawLimit);
      digitImages[kFigurePlus].DrawScaled(static_cast<float>(left), static_cast<float>(top), s, s,
                                          drawAlpha, true);
    }
    if (rise > INT32_MIN) rise -= 1;
    // With the defaults 255 and -12, the 22nd draw reaches -9 and is the last one shown.
    alpha = TruncateToInt(static_cast<double>(alpha) + fadeStep);
    if (alpha < 0) {
      alpha = 0;
      loaded = false;
    }
  }
}
