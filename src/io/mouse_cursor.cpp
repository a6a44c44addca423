/*
 * Keeps the shape asked for apart from the shape shown, so that several requests in one frame cost
 * at most one cursor change, in Apply.
 */
#include "io/mouse_cursor.h"

CMouseCursor::CMouseCursor() {
  SetKitCursor(cursors[kArrow]);
}

void CMouseCursor::RequestDrag(bool leftButtonDown) {
  if (requestedKind == kHand) return;
  requestedKind = leftButtonDown ? kDragHeld : kDragOpen;
}

void CMouseCursor::Apply() {
  if (requestedKind == appliedKind) return;
  const bool known = requestedKind >= kArrow && requestedKind <= kDragHeld;
  SetKitCursor(cursors[known ? requestedKind : kArrow]);
  appliedKind = requestedKind;
}
