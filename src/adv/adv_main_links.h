// What the adventure host and its layers read and write of the main object: the player's global
// flags (which also remember seen pictures), the screen settings the system table gives at
// start-up, the camera and sound resets of a new game, and what layers look at each frame. The main object fills it when it is made and empties it when it goes; until then every
// pointer is null and the host leaves those parts alone.
#pragma once

#include <cstdint>
#include <string>

#include "adv/backlog/backlog_snapshot.h"

class CAdvScript;
class CGlobalFlag;
class CSmartPhone;
class CSound;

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
  // The main object's pointer to the script host, null while there is none.
  CAdvScript* const* script = nullptr;
  // The debug system's layer-label switch.
  const uint8_t* showLayerLabels = nullptr;
  // Set while a system screen has the input: layers then hold still but go on drawing.
  const uint8_t* systemScreenOpen = nullptr;
  // The screen fade: -1.0 is fully black.
  const float* screenFadeLevel = nullptr;
  // The screen fade still moves toward its target.
  bool (*screenFadeMoving)() = nullptr;
  const int32_t* mouseX = nullptr;
  const int32_t* mouseY = nullptr;
  // The main object's pending backlog jump.
  BacklogSnapshot* backlogJump = nullptr;
  // What the quick menus reach of the main object: the configuration screen at a page, the
  // safe-mode flag (no window-mode switch) and whether the developer overlay is shown.
  bool (*openConfigScreen)(const std::string& page) = nullptr;
  const uint8_t* safeMode = nullptr;
  const uint8_t* overlayVisible = nullptr;
  // The main object's smartphone (null while there is none) and its system-sound channel.
  CSmartPhone** smartPhone = nullptr;
  CSound* systemSound = nullptr;
};

extern AdvMainLinks g_advMain;
