// Sound handles of the kit.
#pragma once

// Stops a playing sound. -1, quietly, for a handle that is not a sound.
int StopSoundMem(int handle);
