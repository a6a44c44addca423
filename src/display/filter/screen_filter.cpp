// The filters' base task and the draw of its capture.
#include "display/filter/screen_filter.h"

#include <cstdint>

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"

CScreenFilter::CScreenFilter() : Task(kScreenFilterPriority) {
  kind = kScreenFilterKind;
}

void CScreenFilter::FitCapture() {
  int width = 0, height = 0;
  if (GetGraphSize(ScreenMainScreen(), &width, &height) != 0) return;
  // The capture starts at the draw offset and reaches the right edge.
  const int64_t capturedWidth = int64_t(width) - DrawOffsetX();
  if (surface.loaded && surface.width == capturedWidth && surface.height == height) return;
  surface.CaptureScreen();
}

void CScreenFilter::DrawBack(float alpha) {
  if (!surface.loaded) return;
  SetBlendMode(0, TruncateToInt(alpha * 255.0f, 1 << 20));
  DrawGraph(DrawOffsetX(), DrawOffsetY(), surface.graph, 1);
}
