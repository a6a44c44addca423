// What sprites and the displays built on them read of the running game. The main object fills it
// when it is made and empties it when it goes; until then sprites draw without a camera, in axis
// mode, outside safe mode, and displays that need the cache get none.
#pragma once

#include <cstdint>

class CRand;
class CSpriteHandler;

// The camera a world position is projected through: each position with its curve offset, which
// the projection adds where it subtracts the position.
struct SpriteCamera {
  float x = 0.0f, xOffset = 0.0f;
  float y = 0.0f, yOffset = 0.0f;
  float z = 0.0f, zOffset = 0.0f;
  float focalLength = 1024.0f;
  int32_t centreX = 0, centreY = 0;
};

struct SpriteHost {
  CSpriteHandler* cache = nullptr;
  CRand* rand = nullptr;
  const uint8_t* safeMode = nullptr;
  const uint8_t* axisMode = nullptr;
  // The camera with its curve offsets applied; null gives the default camera.
  SpriteCamera (*camera)() = nullptr;
};

extern SpriteHost g_spriteHost;
