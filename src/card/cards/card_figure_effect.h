// The number that rises from a card and fades: damage, toughness, power, cost and count-down
// popups, at a screen position.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/figure/figure.h"

// The popup pictures, 12 cells each (10 "+", 11 "-").
inline constexpr const char* kCardDamageDigits = "card\\card_figure02.png";
inline constexpr const char* kCardToughnessLostDigits = "card\\card_figure03.png";
inline constexpr const char* kCardRaisedDigits = "card\\card_figure04.png";
inline constexpr const char* kCardCountDigits = "card\\card_figure06.png";

class CCardFigureEffect : public Task {
 public:
  static constexpr int32_t kKind = 68;
  static constexpr float kPriority = 3155.0f;

  CCardFigureEffect(float x, float y, int32_t value, const std::string& digits);
  CCardFigureEffect(const CCardFigureEffect&) = delete;
  CCardFigureEffect& operator=(const CCardFigureEffect&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  // Rises by a speed that starts at 8 and slows by 1.1 a frame; fades by 0.01 a frame and ends
  // at 0 (the 101st update).
  void Update() override;
  void Draw() override;

  float x, y;
  float rise = 8.0f;
  float alpha = 1.0f;
  int32_t value;
  std::string digits;  // the popup picture's name
  int32_t frame = 0;
  CSurfaceFigure figure;
};

// A popup at the screen position; none when there is no task heap.
void ShowCardFigure(float x, float y, int32_t value, const std::string& digits);
