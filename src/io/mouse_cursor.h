// The pointer's shape over the main window: screens request a kind during the frame and the
// frame applies it at its end.
#pragma once

#include <cstdint>

#include "kit/window.h"

class CMouseCursor {
 public:
  enum Kind : int32_t { kArrow = 1, kHand = 2, kDragOpen = 3, kDragHeld = 4 };

  // Shows the arrow.
  CMouseCursor();
  virtual ~CMouseCursor() = default;

  void Request(int32_t kind) { requestedKind = kind; }
  // Over a draggable area: the open hand, or the grabbing one while the left button is down;
  // a button under the pointer (kind 2 already requested) keeps its pointing hand.
  void RequestDrag(bool leftButtonDown);
  // Shows the requested shape when it differs from the one shown; no system call otherwise.
  void Apply();

  int32_t requestedKind = kArrow;
  int32_t appliedKind = -1;
  // The system cursor of each kind 1..4 (index 0 unused); any other kind shows the arrow.
  KitCursorKind cursors[5] = {kCursorArrow, kCursorArrow, kCursorHand, kCursorSizeAll, kCursorGrab};
};
