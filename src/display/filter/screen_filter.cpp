// The filters' shared ground: the host, and the base task with the draw of its capture.
#include "display/filter/screen_filter.h"

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/filter/screen_filter_host.h"
#include "kit/draw.h"
#include "kit/graph.h"

ScreenFilterHost g_screenFilterHost;

int ScreenFilterMainScreen() {
  return g_screenFilterHost.mainScreen ? *g_screenFilterHost.mainScreen : GetDrawScreen();
}

CScreenFilter::CScreenFilter() : Task(kScreenFilterPriority) {
  kind = kScreenFilterKind;
}

void CScreenFilter::DrawBack(float alpha) {
  if (!surface.loaded) return;
  SetBlendMode(0, TruncateToInt(alpha * 255.0f, 1 << 20));
  DrawGraph(DrawOffsetX(), DrawOffsetY(), surface.graph, 1);
}
