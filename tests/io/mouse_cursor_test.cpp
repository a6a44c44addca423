/*
 * Exercises CMouseCursor against the kit: a request only records a kind, and Apply hands it to the
 * kit when it differs from the kind applied last. Drag requests are weaker and yield to a hand
 * already requested.
 */
#include "io/mouse_cursor.h"

#include <gtest/gtest.h>

#include "kit/window.h"

namespace {

TEST(MouseCursor, AppliesEachKindOnceAndFallsBackToTheArrow) {
  // The grab cursor is set first so that the arrow seen below can only come from the constructor.
  SetKitCursor(kCursorGrab);
  CMouseCursor cursor;
  EXPECT_EQ(GetKitCursor(), kCursorArrow);

  struct Case {
    int kind;
    KitCursorKind shown;
  };
  const Case cases[] = {{2, kCursorHand},  {3, kCursorSizeAll}, {4, kCursorGrab},
                        {1, kCursorArrow}, {4, kCursorGrab},    {7, kCursorArrow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cursor.Request(c.kind);
    cursor.Apply();
    EXPECT_EQ(GetKitCursor(), c.shown);
    EXPECT_EQ(cursor.appliedKind, c.kind);
  }

  // An unchanged request leaves the system alone: a cursor set behind its back stays.
  SetKitCursor(kCursorHand);
  cursor.Apply();
  EXPECT_EQ(GetKitCursor(), kCursorHand);
  SetKitCursor(kCursorArrow);
}

TEST(MouseCursor, DragCursorGivesWayToAButtonUnderThePointer) {
  CMouseCursor cursor;
  cursor.RequestDrag(false);
  EXPECT_EQ(cursor.requestedKind, CMouseCursor::kDragOpen);
  cursor.RequestDrag(true);
  EXPECT_EQ(cursor.requestedKind, CMouseCursor::kDragHeld);
  cursor.Request(CMouseCursor::kHand);
  // Order matters here: the drag comes after the hand, yet must not replace it.
  cursor.RequestDrag(true);
  EXPECT_EQ(cursor.requestedKind, CMouseCursor::kHand);
}

}  // namespace
