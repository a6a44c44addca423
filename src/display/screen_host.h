// What display objects that follow the camera read of the running game: the camera and screen
// transform, axis mode, the logical screen size, the background colour and the main screen; and
// the screen quake they set. The main object fills it when it is made and empties it when it goes;
// until then the camera is at rest, axis mode is on (as the main object starts), the logical
// screen is the back buffer, the background black and the quake is set nowhere.
#pragma once

#include <cstdint>

// The camera and screen transform as they stand this frame: each value is its base plus its
// curve value; the shakes are curve values only.
struct ScreenCamera {
  float x = 0.0f, y = 0.0f;
  float zoomX = 1.0f, zoomY = 1.0f;
  float angle = 0.0f;  // degrees
  float shakeX = 0.0f, shakeY = 0.0f;
  float zoomShakeX = 0.0f, zoomShakeY = 0.0f;
  float screenX = 0.0f, screenY = 0.0f;
  float screenZoomX = 1.0f, screenZoomY = 1.0f;
  int32_t centreX = 0, centreY = 0;  // the camera centre
};

struct ScreenHost {
  // Null gives the camera at rest.
  ScreenCamera (*camera)() = nullptr;
  const uint8_t* axisMode = nullptr;
  const int32_t* screenWidth = nullptr;
  const int32_t* screenHeight = nullptr;
  const uint32_t* backgroundColour = nullptr;  // 0x00RRGGBB
  const int32_t* mainScreen = nullptr;         // kit screen handle
  // The screen quake the text's shake tag and the story set: its frames and amplitude.
  int32_t* quakeFrames = nullptr;
  int32_t* quakeAmplitude = nullptr;
};

extern ScreenHost g_screenHost;

ScreenCamera CurrentScreenCamera();
bool ScreenAxisMode();
void LogicalScreenSize(int32_t* width, int32_t* height);
uint32_t ScreenBackgroundColour();
// The main screen; until there is one, the current draw screen (where the draw pass draws anyway).
int ScreenMainScreen();
