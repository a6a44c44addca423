/*
 * Creates a task that owns its own lifetime: nothing here keeps the pointer, and Update deletes
 * the object once alpha is used up, so no member may be touched after that line.
 */
#include "card/cards/card_figure_effect.h"

CCardFigureEffect::CCardFigureEffect(float atX, float atY, int32_t shownValue,
                                     const std::string& digitsName)
    : Task(kPriority), x(atX), y(atY), value(shownValue), digits(digitsName) {
  kind = kKind;
  figure.Load(12, digitsName);
  figure.noCounting = true;
  figure.centred = true;
  figure.plusCell = 10;
  figure.minusCell = 11;
  figure.SetValue(value);
}

void CCardFigureEffect::Update() {
  ++frame;
  y -= rise;
  rise = rise / 1.1f;
  alpha -= 0.01f;
  if (alpha <= 0.0f) delete this;
}

void CCardFigureEffect::Draw() {
  figure.Draw(x, y, alpha, 1.0f, 1.0f);
}

void ShowCardFigure(float x, float y, int32_t value, const std::string& digits) {
  new CCardFigureEffect(x, y, value, digits);
}
