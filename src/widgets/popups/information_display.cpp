#include "widgets/popups/information_display.h"

namespace {

constexpr float kInformationPriority = 4500.0f;

}  // namespace

CInformationDisplay::CInformationDisplay(int32_t duration, int32_t textX, int32_t textY,
                                         int32_t textSize, uint32_t textColour,
                                         const std::string& text, const std::string& baseImage,
                                         float x, float y)
    : Task(kInformationPriority),
      duration(duration),
      textX(textX),
      textY(textY),
      textSize(textSize),
      textColour(textColour),
      text(text),
      baseImage(baseImage),
      x(x),
      y(y) {
  kind = kKind;
}

void CInformationDisplay::Update() {
  if (++timer > duration) delete this;
}
