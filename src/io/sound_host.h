// What the sounds' ducking rules read of the running game: the main object's voice channel 0
// and its system-screen flag. The main object fills it when it is made and empties it when it
// goes; until then no voice speaks and no system screen is open.
#pragma once

#include <cstdint>

class CVoice;

struct SoundHost {
  CVoice* voice0 = nullptr;
  const uint8_t* systemScreenOpen = nullptr;
};

extern SoundHost g_soundHost;
