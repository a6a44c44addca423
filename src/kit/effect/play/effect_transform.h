// Inside the kit: where an instance is: its translation, rotation and scaling drawn at creation and
// taken at its age, the parent matrix its binds give, and the global matrix built from them.
#pragma once

#include "kit/effect/play/effect_instance.h"

// The factors that turn a translation or rotation equation's file value into the player's.
EffectVec3 EffectTranslationFactor(const EffectInstance& inst);
EffectVec3 EffectRotationFactor();

// The parent's matrix as the creation update captures it (between the parent's last two
// matrices at the spawn's moment, for files that interpolate).
void CaptureEffectParentMatrix(EffectInstance& inst);
// The creation draws of steering, translation, rotation and scaling, in that order.
void DrawEffectMotion(EffectInstance& inst);
// The local position starts at the translation's value at age 0.
void StartEffectMotion(EffectInstance& inst);
// The parent matrix the binds give now.
EffectMatrix EffectParentMatrix(EffectInstance& inst);
// Recomputes the global matrix: parent matrix, position stepped by dt, rotation and scale.
void UpdateEffectTransform(EffectInstance& inst, float dt);
// The root in an update: the effect's own matrix, the one of the last update before it.
void UpdateEffectRootTransform(EffectInstance& inst);
// The root takes the effect's matrix at once when the caller moves the effect.
void FollowEffectMatrix(EffectInstance& inst);
