// The draw brightness last handed to the kit, kept so that the kit is told only on a change.
#pragma once

// Red, green and blue factors, 1.0 = full brightness.
extern float g_drawBright[3];

// Sets the kit's draw brightness to the factors (each times 255, truncated, held in 0..255)
// unless the cache already holds them.
void SetDrawBrightCached(float red, float green, float blue);
