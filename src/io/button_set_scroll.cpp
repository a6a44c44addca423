// Scrolling of a button set: keys, wheel and the eased scroll animation, with the 1.2 decay and
// the limit at the content's end.
#include "io/button_set.h"
#include "io/input.h"

void CSpriteButtonCtrl::Scroll(const CInput& input, int32_t, int32_t) {
  const float limit = static_cast<float>(contentExtra + contentHeight - screenHeight);
  if (scrollable) {
    if (input.buttons != input.prevButtons) {
      if ((input.buttons & InputUp) != 0) scrollSpeedY = -8.0f;
      if ((input.buttons & InputDown) != 0) scrollSpeedY = 8.0f;
    }
    scrollSpeedY -= input.wheel * 8.0f;
    if (scrollAnimRemaining > 0) {
      const int32_t length = scrollAnimLength;
      const int32_t done = length - scrollAnimRemaining;
      const float total = static_cast<float>(length) * (length + 1) / 2.0f;
      scrollY = scrollAnimStart + (scrollAnimTarget - scrollAnimStart) *
                                      static_cast<float>(EasedSteps(length, done)) / total;
      --scrollAnimRemaining;
    }
    scrollX += scrollSpeedX;
    scrollY += scrollSpeedY;
    scrollSpeedX /= 1.2f;
    scrollSpeedY /= 1.2f;
    if (scrollY > limit) {
      scrollY = limit;
      scrollSpeedY = 0.0f;
    }
    if (scrollY < 0.0f) {
      scrollY = 0.0f;
      scrollSpeedY = 0.0f;
    }
  }
}
