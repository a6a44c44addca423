/*
 * Draws a signed number as a row of single-digit pictures sharing one scale and one fade. The
 * constructor fixes the text and scale and acquires the pictures, which the destructor releases
 * again. Update moves and fades the popup and deletes it at the end, so a pointer kept by its
 * creator goes stale by itself.
 */
#include "widgets/gauges/adv_add_score.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "display/figure/digit_walk.h"
#include "display/sprite.h"
#include "widgets/gauges/gauge_assets.h"

namespace {

constexpr float kPriority = 20000.0f;
constexpr int32_t kDigitAdvance = 16;
constexpr int32_t kLastFrame = 256;
constexpr int32_t kFadePerFrame = 2;

std::string PictureName(const std::string& folder, int32_t symbol) {
  if (symbol == kFigurePlus) return folder + "+.png";
  if (symbol == kFigureMinus) return folder + "-.png";
  return folder + static_cast<char>('0' + symbol) + ".png";
}

}  // namespace

CAdvAddScore::CAdvAddScore(const std::string& digitFolder, int64_t amount, float x, float y)
    : Task(kPriority), amount(amount), x(x), y(y) {
  kind = kAddScoreKind;
  const double quotient = static_cast<double>(amount) / 2500.0;
  // An amount of 250 gives 1.1, 1000 gives 1.4, and 2500 or more gives 2. Losses have a negative
  // quotient and stay at 1.
  scale = quotient >= 0.1 ? static_cast<float>(std::min(1.0 + quotient, 2.0)) : 1.0f;
  text = (amount > 0 ? "+" : "") + FigureText(amount, 0);
  for (int32_t symbol = 0; symbol < kFigureSymbols; ++symbol) {
    digits_[static_cast<size_t>(symbol)] =
        AcquireGaugeSprite(PictureName(digitFolder, symbol), true);
  }
}

CAdvAddScore::~CAdvAddScore() {
  for (CSprite* sprite : digits_) ReleaseGaugeSprite(sprite);
}

void CAdvAddScore::Update() {
  if (frame > kLastFrame) {
    delete this;
    return;
  }
  y += speedY;
  ++frame;
  alpha -= kFadePerFrame;
  // From 255 the fade ends at the 128th update, with alpha at -1, well before kLastFrame. No
  // member may be touched after this.
  if (alpha < 0) delete this;
}

void CAdvAddScore::Draw() {
  const float fade = static_cast<float>(alpha) / 255.0f;
  const int32_t top = TruncateToInt(y, kDrawLimit);
  const DigitLayout layout{scale, 0, 0, 0, true};
  WalkDigits(text, 0.0f, layout, [&](const DigitGlyph& glyph) {
    // A missing picture leaves a gap: the advance is returned all the same, so the other digits
    // keep their places.
    if (CSprite* sprite = digits_[static_cast<size_t>(glyph.symbol)]) {
      const int32_t left = TruncateToInt(x + glyph.cursor, kDrawLimit);
      sprite->Draw(0, left, top, fade, scale, scale, 0.0f, 0);
    }
    return kDigitAdvance;
  });
}
