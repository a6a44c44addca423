// The engine's blend kinds on the kit's blend modes, with a cache of the last pair so repeated
// draws with the same blend cost no kit call.
#pragma once

#include <cstdint>

// The engine blend kind and alpha last handed to the kit (or written by code that set the kit's
// blend mode itself).
extern int32_t g_blendKind;
extern int32_t g_blendAlpha;

// Clamps alpha to 0..255 and calls the kit only when the pair changes. Kinds 0 and 6 normal,
// 1 add, 2 subtract, 7 invert, 8 multiply; other kinds (3, 4, 5 are compose kinds) are cached
// without a kit call.
void SetBlendMode(int32_t kind, int32_t alpha);

// After a kit blend call made behind the cache: the next SetBlendMode calls the kit whatever
// pair it gets.
void ForgetBlendCache();
