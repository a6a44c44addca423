// What particles and the small effect tasks read of the running game: the main object's camera
// and screen transform, its random generator, the logical screen size, the mouse position and
// whether a system screen is open. The main object fills it when it is made and empties it when
// it goes; until then effects see a camera at rest on a 1280 x 720 screen, the pointer at (0, 0),
// and draw from a generator of their own.
#pragma once

#include <cstdint>

class CRand;

// The camera and screen values as they stand this frame, each base plus curve value.
struct EffectCamera {
  float x = 0.0f, y = 0.0f;
  float zoomX = 1.0f, zoomY = 1.0f;
  float angle = 0.0f;  // degrees
  float shakeX = 0.0f, shakeY = 0.0f;
  float zoomShakeX = 0.0f, zoomShakeY = 0.0f;
  float screenX = 0.0f, screenY = 0.0f;
  float screenZoomX = 1.0f, screenZoomY = 1.0f;
  int32_t centreX = 0, centreY = 0;
  bool axisMode = true;
};

struct EffectHost {
  CRand* rand = nullptr;
  const int32_t* screenWidth = nullptr;
  const int32_t* screenHeight = nullptr;
  const int32_t* mouseX = nullptr;
  const int32_t* mouseY = nullptr;
  const uint8_t* systemScreenOpen = nullptr;
  // Null gives the camera at rest.
  EffectCamera (*camera)() = nullptr;
};

extern EffectHost g_effectHost;

// The host's generator, or the effects' own while there is none.
CRand& EffectRand();
// The logical screen size, at least 1 each way.
int32_t EffectScreenWidth();
int32_t EffectScreenHeight();
EffectCamera CurrentEffectCamera();
