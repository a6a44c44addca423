// The least the main object needs of the sound channels until the real ones are built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSound {
 public:
  CSound();
  virtual ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  virtual bool Load(const std::string& fileName);
  virtual void Play(bool loop, int32_t loopStart, int32_t loopEnd, int32_t playCount);
  virtual void Stop();
  virtual void Update() {}
  virtual void UpdateRepeat() {}

  int handle = -1;
  bool loaded = false;
  bool playing = false;
  std::string fileName;
  float volumeCache = -1.0f;
  // Fade level 0..1 that scales the volume.
  float factor = 1.0f;
  // The running linear fade of `factor`, which the frame steps: callers start one by writing
  // fadeStart = factor, fadeTarget = the goal, fadeLength = fadeRemaining = frames.
  float fadeTarget = 1.0f;
  float fadeStart = 0.0f;
  int32_t fadeRemaining = 0;
  int32_t fadeLength = 120;
  // Starts asked of this sound (Play calls); the stand-in plays nothing.
  int32_t playRequests = 0;
};

class CSE : public CSound {};
class CHSE : public CSound {};
class CSystemSound : public CSound {};
class CBGMObject : public CSound {};
class CBackgroundSEObject : public CSound {};
class CBackgroundHSEObject : public CSound {};
class CVoiceObject : public CSound {};

// The cross-fading channels: two objects, of which `current` plays the current `name`.
class CBGM {
 public:
  // Loads and starts the name on the current object.
  void Play(bool loop, int32_t loopStart, int32_t loopEnd, const std::string& name);
  std::array<CBGMObject, 2> objects;
  std::string name;
  int32_t current = 0;
  int32_t loopStart = 0;
};
class CBackgroundSE {
 public:
  void Play(bool loop, int32_t loopStart, const std::string& name);
  std::array<CBackgroundSEObject, 2> objects;
  std::string name;
  int32_t current = 0;
};
class CBackgroundHSE {
 public:
  void Play(bool loop, int32_t loopStart, const std::string& name);
  std::array<CBackgroundHSEObject, 2> objects;
  std::string name;
  int32_t current = 0;
};
class CVoice {
 public:
  void Play(bool loop, int32_t loopStart, const std::string& fileName, float volume);
  CVoiceObject object;
};

class CSEHandler {
 public:
  std::array<CSE*, 100> slots{};
};
class CVoiceHandler {
 public:
  std::array<CVoice*, 100> slots{};
};

// Every live sound, in construction order; the frame steps them.
extern std::vector<CSound*> g_soundRegistry;
