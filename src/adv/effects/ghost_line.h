// A trace line the glass effect's scan line leaves: a one-row red box across the screen that
// drifts up one row and fades a little every frame until it goes.
#pragma once

#include <cstdint>

#include "base/task.h"

class CAdvEffectGhostLine : public Task {
 public:
  // Red, additive, fully opaque, of the glass effect's kind, at the given priority.
  CAdvEffectGhostLine(float x1, float y1, float x2, float y2, float priority);

  // Frozen while a system screen is open; otherwise fades by 0.05 and rises one row, and goes
  // once the alpha falls below 0 (its 20th update).
  void Update() override;
  void Draw() override;

  float x1, y1, x2, y2;
  float alpha = 1.0f;
  int32_t blendKind = 1;  // additive
  unsigned int colour;
};
