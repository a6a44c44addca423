/*
 * Steps a popup through its three phases, restarting the timer at each change so that a phase's
 * first frame has t = 1.
 */
#include "widgets/popups/popup_slide.h"

#include "display/particle/effect_host.h"
#include "widgets/widget_host.h"

bool InformationPopupsHeld() {
  return SystemScreenHoldsWidgets();
}

bool PopupSlide::Step() {
  const int32_t t = ++timer;
  switch (state) {
    case kSlidingIn: {
      // Decelerating: the whole distance after 60 frames.
      const int32_t covered = t * (2 * kSlideFrames + 1 - t) / 2;
      // Covered is 60 of 1830 at t = 1, 119 at t = 2 and 1830 at t = 60, which lands drawX on x.
      drawX = static_cast<float>(exitX) +
              (x - static_cast<float>(exitX)) * static_cast<float>(covered) / kSlideSum;
      if (t >= kSlideFrames) {
        state = kResting;
        timer = 0;
      }
      break;
    }
    case kResting:
      // A rest of 0 frames or less never ends: the timer starts at 1.
      if (t == duration) {
        state = kSlidingOut;
        timer = 0;
      }
      break;
    case kSlidingOut: {
      // The sum grows 1, 3, 6 and so on, so the popup gathers speed on its way out.
      const int32_t covered = t * (t + 1) / 2;
      drawX = x + (static_cast<float>(exitX) - x) * static_cast<float>(covered) / kSlideSum;
      if (t >= kSlideFrames) return true;
      break;
    }
    default:
      break;
  }
  return false;
}
