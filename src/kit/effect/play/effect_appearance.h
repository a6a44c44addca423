// Inside the kit: how an instance looks: its colours (own, the parent's, the fade), ring angles
// and places, track colours and texture rectangle, drawn at creation and taken at its age.
#pragma once

#include "kit/effect/play/effect_instance.h"

// The creation draws of the texture slots, the alpha cutoff and the renderer's values, in that
// order.
void DrawEffectAppearance(EffectInstance& inst);
// Six track colours drawn for a new group, from the effect's generator.
void DrawEffectTrackColors(const EffectNode& node, EffectRandom& random, EffectGroup& group);
// Where a flipbook (the colour slot's) stands at the instance's age: the cell it has reached,
// counted from the first before the loop kind folds it, and the share of that cell's frames gone
// (0..1; 0 for a cell held all life).
struct EffectFlipbookPlace {
  int64_t cell = 0;
  float share = 0;
};
EffectFlipbookPlace EffectFlipbookAt(const EffectInstance& inst);
// The cell shown at a reached cell, folded by the loop kind into 0..cells - 1.
int64_t EffectFlipbookCell(const EffectUV& uv, int64_t cell);
// Recomputes the colours with inheritance and fade, the ring values and the texture rectangle.
void UpdateEffectAppearance(EffectInstance& inst);
