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
  float volumeFactor = 1.0f;
  // The volume ramp the frame steps.
  int32_t rampFramesLeft = 0;
  int32_t rampLength = 0;
  float rampStart = 0.0f;
  float rampTarget = 0.0f;
};

class CSE : public CSound {};
class CHSE : public CSound {};
class CSystemSound : public CSound {};
class CBGMObject : public CSound {};
class CBackgroundSEObject : public CSound {};
class CBackgroundHSEObject : public CSound {};
class CVoiceObject : public CSound {};

class CBGM {
 public:
  std::array<CBGMObject, 2> objects;
};
class CBackgroundSE {
 public:
  CBackgroundSEObject object;
};
class CBackgroundHSE {
 public:
  CBackgroundHSEObject object;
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
