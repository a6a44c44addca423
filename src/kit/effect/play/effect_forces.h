// Inside the kit: force fields. Local fields (force, wind, vortex, turbulence, drag) bend an
// instance's path in its node's space, each keeping its own velocity; gravity and attraction
// move it by a world offset added after the parent matrix.
#pragma once

#include "kit/effect/play/effect_instance.h"

// Adds this update's share of the local fields to the local position (k: the step's
// acceleration weight).
void StepEffectLocalFields(EffectInstance& inst, float dt, float k);
// Steps the world offset of gravity and attraction; `worldPosition` is where the instance stands
// without it.
void StepEffectGlobalFields(EffectInstance& inst, float dt, EffectVec3 worldPosition);
