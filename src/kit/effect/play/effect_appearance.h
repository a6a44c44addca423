// Inside the kit: how an instance looks: its colours (own, the parent's, the fade), ring angles
// and places, track colours and texture rectangle, drawn at creation and taken at its age.
#pragma once

#include "kit/effect/play/effect_instance.h"

// The creation draws of the texture slots, the alpha cutoff and the renderer's values, in that
// order.
void DrawEffectAppearance(EffectInstance& inst);
// Six track colours drawn for a new group, from the effect's generator.
void DrawEffectTrackColors(const EffectNode& node, EffectRandom& random, EffectGroup& group);
// Recomputes the colours with inheritance and fade, the ring values and the texture rectangle.
void UpdateEffectAppearance(EffectInstance& inst);
