// Inside the kit: spawning. When a parent's groups make children (continuously on a float
// schedule, or in bursts on a trigger), and where a child is born (its generation location).
#pragma once

#include "kit/effect/play/effect_instance.h"

// Makes every child that is due under `parent` after its update (step 2 of a tree depth).
void SpawnEffectChildren(EffectInstance& parent);
// The creation draws of the instance's generation location, and its offset matrix.
void DrawEffectSpawnMatrix(EffectInstance& inst);
