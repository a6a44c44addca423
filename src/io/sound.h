// One kit sound with the engine's volume model, its kinds (one per pair of user volume options),
// and the registry of every live sound that the frame steps.
#pragma once

#include <cstdint>
#include <set>
#include <string>

// A kit sound handle with a fade level, a per-use gain, loop points, a play count and a
// two-update replay cooldown. Every sound is in g_soundRegistry from construction to
// destruction, wherever it lives. Owners read and write the fields directly: `handle` to stop,
// pause or query, `gain`, the four fade fields, `paused`.
class CSound {
 public:
  CSound();
  // Deletes the kit handle without stopping it first.
  virtual ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // A name relative to the data folder; a name that holds the save-data folder is taken as it
  // is. False for an empty name (nothing changes) or when the kit cannot load the file (the old
  // handle is gone then).
  bool Load(const std::string& name);
  // As Load without the data-folder prefix (engine files).
  bool LoadDirect(const std::string& name);
  // Replaces the handle by a load of the resolved name; true when the kit gave a handle.
  bool OpenFile(const std::string& resolvedName);
  // Starts from the top: looping between the loop points (both 0: the whole sound; only the
  // start: from the end back to it), or once with `count` plays in all (0 and 1 both give one).
  // Refused while not loaded or within the cooldown: a second start is accepted only after one
  // more update than the one Play runs itself.
  void Play(bool loop, int32_t loopStart, int32_t loopEnd, int32_t count);

  // Pushes the volume when it changed, then counts the cooldown down.
  virtual void Update();
  // Replays a finished non-looping sound while plays are owed. It looks only at the kit's
  // playing state, so a sound stopped while plays are owed starts again unless playCount is 0.
  virtual void UpdateRepeat();

  bool loaded = false;
  bool paused = false;  // set and cleared by owners that pause and resume; read by nobody here
  int32_t cooldown = 0;
  int32_t handle = -1;
  // The last computed volume; -1 after every load so that the next update pushes.
  float volumeCache = 0.0f;
  float pan = 0.0f;  // -1 left .. 1 right, pushed as int(pan x 255)
  // Fade level 0..1 that scales the volume.
  float factor = 1.0f;
  float gain = 1.0f;
  // Starts a linear fade of `factor` from `from` to `to` over the frames.
  void StartFade(float from, float to, int32_t frames) {
    fadeStart = from;
    fadeTarget = to;
    fadeLength = frames;
    fadeRemaining = frames;
  }
  // The running linear fade of `factor`, stepped by the frame (StartFade starts one).
  float fadeTarget = 1.0f;
  float fadeStart = 0.0f;
  int32_t fadeRemaining = 0;
  int32_t fadeLength = 120;
  // Plays still owed to a non-looping start.
  int32_t playCount = 1;
  // A place in space the script gave the sound; kept for the sound, not heard.
  bool positioned = false;
  float positionX = 0.0f;
  float positionY = 0.0f;
  float positionZ = 0.0f;

 protected:
  // Stores v and, with a handle, pushes int(int(v / 100 x 255) x gain) when v changed.
  void PushVolume(float v);
  void CountDownCooldown();
};

// Sound effects: the sound-effect options; the gain counts in the volume and again when pushed.
class CSE : public CSound {
 public:
  void Update() override;
};
// The second sound-effect family: the ero sound-effect options, otherwise as CSE.
class CHSE : public CSound {
 public:
  void Update() override;
};
// Interface sounds: the system-sound options; fades never change what is heard.
class CSystemSound : public CSound {
 public:
  void Update() override;
};
// Music: the BGM options, lowered by 1.5 while voice 0 speaks and the voice boost is on.
class CBGMObject : public CSound {
 public:
  void Update() override;
};
// Background sound effects: the sound-effect options, lowered by 1.5 while voice 0 speaks with
// the voice boost on or while a system screen is open.
class CBackgroundSEObject : public CSound {
 public:
  void Update() override;
};
// As CBackgroundSEObject on the ero sound-effect options.
class CBackgroundHSEObject : public CBackgroundSEObject {
 public:
  void Update() override;
};
// Voices: the voice options.
class CVoiceObject : public CSound {
 public:
  void Update() override;
};
// Background voices: the background-voice options; while voice 0 speaks, silent when channel
// 0's voice letter equals its background letter, else lowered by 1.5.
class CBackgroundVoiceObject : public CSound {
 public:
  void Update() override;
};

// Every live sound, walked in address order.
extern std::set<CSound*> g_soundRegistry;
// Erases the sound from the registry; the number of entries removed (0 or 1).
int32_t UnregisterSound(CSound* sound);

// One frame of a sound's running fade: a fade of n frames reaches its target on the n-th step.
void StepSoundFade(CSound& sound);
// The frame's sound step: the fade and Update of every registered sound, then a second pass of
// UpdateRepeat.
void StepSoundRegistry();
