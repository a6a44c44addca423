// What the adventure host reads and writes of the main object: the player's global flags, the
// screen settings the system table gives at start-up, and the camera and sound resets of a new
// game. The main object fills it when it is made and empties it when it goes; until then every
// pointer is null and the host leaves those parts alone.
#pragma once

#include <cstdint>

class CGlobalFlag;

struct AdvMainLinks {
  CGlobalFlag* globalFlag = nullptr;
  uint8_t* axisMode = nullptr;
  // The camera centre and the default centre it returns to.
  int32_t* cameraCentreX = nullptr;
  int32_t* cameraCentreY = nullptr;
  int32_t* defaultCentreX = nullptr;
  int32_t* defaultCentreY = nullptr;
  uint32_t* backgroundColour = nullptr;  // kit colour value
  // The camera and the screen transform back to their defaults, their curve tracks stopped.
  void (*resetCameraAndScreen)() = nullptr;
  // Music, voices and sound effects stopped and their channels released.
  void (*stopStorySounds)() = nullptr;
};

extern AdvMainLinks g_advMain;
