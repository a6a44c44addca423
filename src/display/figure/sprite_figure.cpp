/*
 * Draws a number by switching one borrowed sprite through its motions, character by character.
 * CountTo stores the final value at once, and Draw shows it plus the shrinking countDown. The
 * count and the bounce advance only in draws that get past the first check, so a hidden figure
 * pauses both.
 */
#include "base/float_to_int.h"
#include "display/figure/digit_walk.h"
#include "display/figure/figure.h"
#include "display/sprite.h"

namespace {

// The bounce swells a character over this many steps: 1.0 at both ends, 1.5 in the middle.
constexpr float kBounceSteps = 30.0f;

}  // namespace

void CSpriteFigure::CountTo(int64_t newValue) {
  // The clamp makes a jump from 0 to 5000000 start at 4000000.
  countDown = popup ? 0.0f : CountDownFrom(value, newValue, true);
  value = newValue;
  digitString = FigureText(newValue, 0);
}

void CSpriteFigure::Draw(float x, float y) {
  if (!visible || !sprite) return;
  if (countDown != 0.0f) digitString = FigureText(TakeCountStep(value, countDown), 0);

  const float drawAlpha = static_cast<float>(alpha) / 255.0f;
  const int32_t top =
      TruncateToInt(static_cast<double>(y) + static_cast<float>(rise) + offsetY, kDrawLimit);
  auto drawAt = [&](float cursor, float factor) {
    const int32_t left = TruncateToInt(static_cast<double>(x) + offsetX + cursor, kDrawLimit);
    sprite->Draw(0, left, top, drawAlpha, factor, factor, 0.0f, 0);
  };

  const DigitLayout layout{scale, spacing, groupSize, groupGap, true};
  const float cursor =
      WalkDigits(digitString, static_cast<float>(startX), layout, [&](const DigitGlyph& glyph) {
        float factor = glyph.leading && leadingScaleOn ? leadingScale : scale;
        // A three-digit number takes three steps per draw, so a bounce of 30 lasts ten draws. At
        // 15, t is 0.5 and the factor is 1 + 2 x 0.5 x 0.5 = 1.5.
        if (bounce > 0) {
          const float t = static_cast<float>(bounce--) / kBounceSteps;
          factor *= 1.0f + 2.0f * t * (1.0f - t);
        }
        // A motion the sprite lacks leaves the one selected before.
        sprite->SetMotion(glyph.symbol);
        drawAt(glyph.cursor, factor);
        return digitWidth;
      });

  if (popup && value > 0) {
    sprite->SetMotion(kFigurePlus);
    drawAt(cursor, scale);
  }
}
