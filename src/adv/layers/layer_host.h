// What layers reach of the running game besides the camera and the screen: the script host
// whose slots hold them, the global flags that remember seen pictures, the debug system's
// layer-label switch, the system-screen flag and the mouse. The main object fills it when it is
// made and empties it when it goes; until then layers belong to no host, mark nothing seen, draw
// no labels, never freeze and ignore the mouse.
#pragma once

#include <cstdint>
#include <string>

class CAdvScript;
class CGlobalFlag;

struct LayerHost {
  // The main object's pointer to the script host, null while there is none.
  CAdvScript* const* script = nullptr;
  CGlobalFlag* globalFlag = nullptr;
  const uint8_t* showLabels = nullptr;
  // Set while a system screen has the input: layers then hold still but go on drawing.
  const uint8_t* systemScreenOpen = nullptr;
  const int32_t* mouseX = nullptr;
  const int32_t* mouseY = nullptr;
};

extern LayerHost g_layerHost;

// The script host, or null.
CAdvScript* LayerScriptHost();
// True while the host runs a scene skip: layers then neither load nor draw.
bool LayerSceneSkipping();
void MarkLayerPictureSeen(const std::string& file);
