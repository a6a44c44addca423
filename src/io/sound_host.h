// What the sounds' ducking rules, the message flow and the sound statements reach of the running
// game: the main object's sound channels and its system-screen flag. The main object fills it when it is made
// and empties it when it goes; until then no voice speaks and no system screen is open.
#pragma once

#include <cstdint>

class CBGM;
class CBackgroundHSE;
class CBackgroundSE;
class CHSE;
class CSE;
class CVoice;

struct SoundHost {
  CVoice* voice0 = nullptr;
  const uint8_t* systemScreenOpen = nullptr;
  // All voice channels, voice0 first, and the call that stops every one of them.
  CVoice* voices = nullptr;
  int32_t voiceCount = 0;
  void (*stopVoices)() = nullptr;
  // The sound-effect channels of both families (seCount each), the music and the background
  // sounds.
  CSE* se = nullptr;
  CHSE* hse = nullptr;
  int32_t seCount = 0;
  CBGM* bgm = nullptr;
  CBackgroundSE* backgroundSe = nullptr;
  CBackgroundHSE* backgroundHse = nullptr;
  // Every channel of the first, or the second, sound-effect family stopped and its kit handle
  // given back.
  void (*releaseSeChannels)() = nullptr;
  void (*releaseHseChannels)() = nullptr;
  // True while the story's scene skip runs: story sounds are then recorded but not started.
  bool (*sceneSkipping)() = nullptr;
};

extern SoundHost g_soundHost;

// Voice channel 0's voice has a level, a handle, and the kit reports it playing.
bool VoiceZeroSpeaks();
// Voice channel `channel` of the main object; null outside 0..voiceCount-1 or without one.
CVoice* VoiceChannel(int32_t channel);
// The scene skip runs (false without a main object or script host).
bool SceneSkipping();
// Sound-effect channel `channel` of the first or second family; null outside 0..seCount-1.
CSE* SeChannel(int32_t channel);
CHSE* HseChannel(int32_t channel);
