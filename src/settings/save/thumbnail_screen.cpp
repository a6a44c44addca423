/*
 * Makes and frees one kit screen; Create releases the old graph first, so repeated calls do not
 * pile up screens.
 */
#include "settings/save/thumbnail_screen.h"

#include "base/cleared_screen.h"
#include "kit/graph.h"

void CThumbnailScreen::Create(int32_t screenWidth, int32_t screenHeight) {
  Release();
  graph = MakeClearedScreen(screenWidth, screenHeight);
  if (GetGraphSize(graph, &width, &height) != 0) width = height = 1;
}

void CThumbnailScreen::Release() {
  if (graph != -1) DeleteGraph(graph);
  graph = -1;
  width = height = 0;
}
