// The burst the vibe button and the otokogi meter play on their changes: one motion of the shared
// burst sprite at a point. The sprite is the one the first vibe button with an effect named; a
// burst holds its own reference to it, so it plays out after its maker has gone.
#pragma once

#include <cstdint>
#include <string>

// Names the shared burst sprite unless one is named already.
void NameGaugeBurstSprite(const std::string& name);
// The shared burst sprite's name; empty until a vibe button named one.
const std::string& GaugeBurstSpriteName();
// A burst (kind 20) at priority, centred on (x, y). Nothing is made without a burst sprite, or
// when the sprite has no motions to play out: such a burst would never end.
void SpawnGaugeBurst(float x, float y, int32_t motion, float scale, float priority);
