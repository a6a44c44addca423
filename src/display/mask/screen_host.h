// What masks and transitions read of the running game: the camera and screen transform, axis
// mode, the logical screen size and the background colour. The main object fills it when it is
// made and empties it when it goes; until then the camera is at rest, axis mode is off, the
// logical screen is the back buffer and the background black.
#pragma once

#include <cstdint>

// The camera and screen transform as the mask projects its position: each value is its base
// plus its curve value.
struct ScreenPose {
  float cameraX = 0.0f, cameraY = 0.0f;
  float cameraAngle = 0.0f;  // degrees
  float cameraZoomX = 1.0f, cameraZoomY = 1.0f;
  float shakeX = 0.0f, shakeY = 0.0f;
  float zoomShakeX = 0.0f, zoomShakeY = 0.0f;
  int32_t centreX = 0, centreY = 0;  // the camera centre
  float screenX = 0.0f, screenY = 0.0f;
};

struct ScreenHost {
  ScreenPose (*pose)() = nullptr;
  const uint8_t* axisMode = nullptr;
  const int32_t* screenWidth = nullptr;
  const int32_t* screenHeight = nullptr;
  const uint32_t* backgroundColour = nullptr;  // 0x00RRGGBB
};

extern ScreenHost g_screenHost;

ScreenPose CurrentScreenPose();
bool ScreenAxisMode();
void LogicalScreenSize(int32_t* width, int32_t* height);
uint32_t ScreenBackgroundColour();
