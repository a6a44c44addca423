// What particles and the small effect tasks read of the running game besides the camera and the
// screen size (display/screen_host.h): the main object's random generator, the mouse position
// and whether a system screen is open. The main object fills it when it is made and empties it
// when it goes; until then the pointer is at (0, 0) and effects draw from a generator of their
// own.
#pragma once

#include <cstdint>

class CRand;

struct EffectHost {
  CRand* rand = nullptr;
  const int32_t* mouseX = nullptr;
  const int32_t* mouseY = nullptr;
  const uint8_t* systemScreenOpen = nullptr;
};

extern EffectHost g_effectHost;

// The host's generator, or the effects' own while there is none.
CRand& EffectRand();
// The logical screen size, at least 1 each way (the spawn areas take it as a modulus).
int32_t EffectScreenWidth();
int32_t EffectScreenHeight();
