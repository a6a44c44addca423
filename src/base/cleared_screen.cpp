/*
 * Makes a screen, selects it just long enough to clear it, then selects the previous one again.
 */
#include "base/cleared_screen.h"

#include "kit/graph.h"

int MakeClearedScreen(int width, int height) {
  const int screen = MakeScreen(width, height, true);
  if (screen == -1) return -1;
  const int previous = GetDrawScreen();
  SetDrawScreen(screen);
  ClearDrawScreen();
  SetDrawScreen(previous);
  return screen;
}
