// What the sounds' ducking rules and the message flow reach of the running game: the main
// object's voice channels and its system-screen flag. The main object fills it when it is made
// and empties it when it goes; until then no voice speaks and no system screen is open.
#pragma once

#include <cstdint>

class CVoice;

struct SoundHost {
  CVoice* voice0 = nullptr;
  const uint8_t* systemScreenOpen = nullptr;
  // All voice channels, voice0 first, and the call that stops every one of them.
  CVoice* voices = nullptr;
  int32_t voiceCount = 0;
  void (*stopVoices)() = nullptr;
};

extern SoundHost g_soundHost;

// Voice channel 0's voice has a level, a handle, and the kit reports it playing.
bool VoiceZeroSpeaks();
// Voice channel `channel` of the main object; null outside 0..voiceCount-1 or without one.
CVoice* VoiceChannel(int32_t channel);
