/*
 * Runs one short-lived line as a task that ends itself: Update lowers the alpha and moves the box,
 * and Draw turns both into a blended, filled box. The stored places leave out the draw offset,
 * which is added only while drawing.
 */
#include "adv/effects/ghost_line.h"


#include "adv/effects/synesthesia_glass.h"
#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/particle/effect_host.h"
#include "display/surface.h"
#include "kit/draw.h"

CAdvEffectGhostLine::CAdvEffectGhostLine(float left, float top, float right, float bottom,
                                         float linePriority)
    : Task(linePriority), x1(left), y1(top), x2(right), y2(bottom), colour(GetColor(255, 0, 0)) {
  kind = kGlassEffectKind;
}

void CAdvEffectGhostLine::Update() {
  if (g_effectHost.systemScreenOpen != nullptr && *g_effectHost.systemScreenOpen) return;
  alpha -= 0.05f;
  if (alpha < 0.0f) {
    // The object is gone after this, so the return must follow before y1 and y2 are touched.
    delete this;
    return;
  }
  y1 -= 1.0f;
  y2 -= 1.0f;
}

void CAdvEffectGhostLine::Draw() {
  SetBlendMode(blendKind, TruncateToInt(alpha * 255.0f, 255));
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  DrawBox(TruncateToInt(x1, kDrawLimit) + ox, TruncateToInt(y1, kDrawLimit) + oy,
          TruncateToInt(x2, kDrawLimit) + ox, TruncateToInt(y2, kDrawLimit) + oy, colour, 1);
}
