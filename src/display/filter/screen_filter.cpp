// The filters' base task and the draw of its capture.
#include "display/filter/screen_filter.h"

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "kit/draw.h"

CScreenFilter::CScreenFilter() : Task(kScreenFilterPriority) {
  kind = kScreenFilterKind;
}

void CScreenFilter::DrawBack(float alpha) {
  if (!surface.loaded) return;
  SetBlendMode(0, TruncateToInt(alpha * 255.0f, 1 << 20));
  DrawGraph(DrawOffsetX(), DrawOffsetY(), surface.graph, 1);
}
