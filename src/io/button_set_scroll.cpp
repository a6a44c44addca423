// Scrolling of a button set: keys, wheel and the eased scroll animation, with the 1.2 decay and
// the limit at the content's end.
#include <algorithm>
#include <cmath>

#include "base/float_to_int.h"
#include "io/button_set.h"
#include "io/input.h"

int32_t CSpriteButtonCtrl::ScrollBarValue(int32_t mx, int32_t my) const {
  if (!scrollBarEnabled) return -1;
  // The edges stay floats and the comparisons doubles: offsets, margins and the pointer may lie
  // anywhere in their ranges.
  const double left = std::trunc(offsetX + shiftX + scrollBarX + scrollBarOffsetX);
  const double top = std::trunc(offsetY + shiftY + scrollBarY + scrollBarMargin);
  const bool over = left < mx && mx < left + scrollTrack.width && top < my &&
                    my < top + scrollTrack.height - scrollBarMargin;
  if (!over && !scrollKnobDrag) return -1;
  // A track no taller than its margins, or content that fits the view, has nothing to scroll.
  const double travel = static_cast<double>(scrollTrack.height) - 2.0 * scrollBarMargin;
  const float range = ScrollRange();
  if (travel <= 0.0 || range <= 0.0f) return 0;
  const float value = static_cast<float>(my - top) / static_cast<float>(travel) * range;
  // A held knob dragged past the track's ends stops at the content's ends.
  return TruncateToInt(std::clamp(value, 0.0f, range));
}

void CSpriteButtonCtrl::DragScrollBar(const CInput& input, int32_t mx, int32_t my) {
  const int32_t value = ScrollBarValue(mx, my);
  const bool leftHeld = (input.mouseButtons & InputMouseLeft) != 0;
  if (scrollKnobDrag) {
    scrollY = static_cast<float>(value);
    if (!leftHeld) scrollKnobDrag = false;
  } else if (value != -1 && leftHeld) {
    scrollKnobDrag = true;
    scrollY = static_cast<float>(value);
  }
}

void CSpriteButtonCtrl::Scroll(const CInput& input, int32_t mx, int32_t my) {
  DragScrollBar(input, mx, my);
  const float limit = ScrollRange();
  if (scrollable) {
    if (input.buttons != input.prevButtons) {
      if ((input.buttons & InputUp) != 0) scrollSpeedY = -8.0f;
      if ((input.buttons & InputDown) != 0) scrollSpeedY = 8.0f;
    }
    scrollSpeedY -= input.wheel * 8.0f;
    if (scrollAnimRemaining > 0) {
      const int64_t total = EasedTotal(scrollAnimLength);
      if (total <= 0) {
        // No length to ease over: the content goes straight to the target.
        scrollY = scrollAnimTarget;
        scrollAnimRemaining = 0;
      } else {
        const int64_t done = int64_t{scrollAnimLength} - scrollAnimRemaining;
        scrollY = scrollAnimStart + (scrollAnimTarget - scrollAnimStart) *
                                        static_cast<float>(EasedSteps(scrollAnimLength, done)) /
                                        static_cast<float>(total);
        --scrollAnimRemaining;
      }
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
