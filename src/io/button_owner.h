// What a button reads of the set that owns it: where the set puts its buttons, its scroll, its
// clip rectangle and whether it is suspended or locked. The set derives from it.
#pragma once

#include <cstdint>

struct ButtonOwner {
  float offsetX = 0.0f, offsetY = 0.0f;  // the set's place on the screen
  float shiftX = 0.0f, shiftY = 0.0f;    // the set's own slide
  float scrollX = 0.0f, scrollY = 0.0f;  // subtracted unless a button is fixed
  bool clip = false;
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  bool suspended = false;  // buttons neither update nor draw
  bool locked = false;     // buttons are never hit
};
