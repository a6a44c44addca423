// The running particle-effect runtime, shared by every effect sprite.
#pragma once

#include <cstdint>

#include "kit/effect.h"

// Null while the runtime is not running.
extern EffectManager* g_effectManager;

// Starts the runtime (room for 8000 sprites) with the 2D projection of a width x height screen;
// false, and g_effectManager null, when it cannot start.
bool StartEffectRuntime(int32_t width, int32_t height);
// Stops and releases every effect and the runtime; g_effectManager becomes null.
void ShutDownEffectRuntime();
