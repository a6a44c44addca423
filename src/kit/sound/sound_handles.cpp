// No sound is decoded or mixed yet, so no handle is a sound: every call fails quietly.
#include "kit/sound.h"

int StopSoundMem(int) {
  return -1;
}
