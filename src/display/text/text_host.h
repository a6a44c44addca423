// What the text object's action tags reach of the running game: the main object's sound
// channels, its screen quake and the script host. The main object fills it when it is made and
// empties it when it goes; until then the actions find nothing and do nothing.
#pragma once

#include <cstdint>

class CAdvScript;
class CBGM;
class CBackgroundHSE;
class CBackgroundSE;
class CHSE;
class CSE;

struct TextHost {
  CSE* se = nullptr;    // sound-effect channel 0
  CHSE* hse = nullptr;  // H sound-effect channel 0
  CBGM* bgm = nullptr;
  CBackgroundSE* backgroundSe = nullptr;
  CBackgroundHSE* backgroundHse = nullptr;
  int32_t* quakeFrames = nullptr;
  int32_t* quakeAmplitude = nullptr;
  // The main object's pointer to the script host, which is null while there is none.
  CAdvScript* const* script = nullptr;
};

extern TextHost g_textHost;
