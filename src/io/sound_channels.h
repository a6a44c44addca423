// The channel holders over the sounds: the cross-fading music and background sound-effect
// channels, the voice channel with its background voice, and the tables of owned sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "io/sound.h"

// Two objects of which `current` (0 or 1) plays the current `name`. A new name goes to the
// other object and cross-fades over 120 frames from a playing one; the old object is not
// stopped, it plays on silently until the next new name reloads it. Owners write the fade
// fields of the current object directly.
template <typename Object>
class CCrossFadeChannel {
 public:
  virtual ~CCrossFadeChannel() = default;

  Object& Current() { return objects[current == 1 ? 1 : 0]; }

  std::array<Object, 2> objects;
  // The name last passed to Play, as it was given.
  std::string name;
  int32_t current = 0;

 protected:
  // The same name restarts a stopped current object at level 0, full after one frame step,
  // and leaves a playing one alone. With nothing playing, a new name starts at full level at
  // once when `fullAtOnce`, else at 0 and full after one step.
  void PlayName(bool loop, int32_t loopStart, int32_t loopEnd, const std::string& newName,
                bool fullAtOnce);
};

class CBGM : public CCrossFadeChannel<CBGMObject> {
 public:
  void Play(bool loop, int32_t loopStart, int32_t loopEnd, const std::string& newName);
  // The current object has a level, a handle, and the kit reports it playing.
  bool IsPlaying();

  // The loop start of the last new name.
  int32_t loopStart = 0;
};

class CBackgroundSE : public CCrossFadeChannel<CBackgroundSEObject> {
 public:
  void Play(bool loop, int32_t loopStart, const std::string& newName);
};

// Background sound effects of the second family: as CBackgroundSE on the ero sound-effect
// options.
class CBackgroundHSE : public CCrossFadeChannel<CBackgroundHSEObject> {
 public:
  void Play(bool loop, int32_t loopStart, const std::string& newName);
};

// A voice and the background voice beside it. The letters drive the background voice's
// ducking: channel 0's background voice falls silent while channel 0 speaks a voice whose
// letter equals its background letter.
class CVoice {
 public:
  virtual ~CVoice() = default;

  // Remember the file name and letter, then load the name on `voice`.
  bool Load(const std::string& name);
  bool LoadDirect(const std::string& name);
  // Loads the name and plays it once (or looping) centred, at `volume` times the options.
  void Play(bool loop, int32_t loopStart, const std::string& name, float volume);
  // Takes the name as the last voice's (file name and letter) without loading it.
  void Remember(const std::string& name);
  // Stops the voice; the background voice plays on.
  void Stop();
  // Stops and deletes the background voice and forgets its letter.
  void StopBackground();

  CVoiceObject voice;
  CBackgroundVoiceObject background;
  // The voice name the last message line gave this channel, as the script wrote it; the debug
  // voice window shows it.
  std::string label;
  // The last voice's file name without its folder, upper-cased, and its first character.
  std::string fileName;
  std::string letter;
  // The first character of the background voice's file name (VoiceLetter), written by whoever
  // starts the background voice; empty when none.
  std::string backgroundLetter;
  int32_t current = 0;  // always 0: `voice`
};

// The letter of a voice file: the first character (a whole UTF-8 character) of the upper-cased
// file name without its folder; empty for an empty name.
std::string VoiceLetter(const std::string& name);

// One owned sound of a handler table and its name.
struct SoundSlot {
  CSound* sound = nullptr;
  std::string name;
};

// A table of 100 owned sounds; nothing fills it yet.
class CSEHandler {
 public:
  CSEHandler() = default;
  virtual ~CSEHandler();
  CSEHandler(const CSEHandler&) = delete;
  CSEHandler& operator=(const CSEHandler&) = delete;

  // Deletes every owned sound and empties every slot.
  void Clear();

  std::array<SoundSlot, 100> slots;
};

class CVoiceHandler : public CSEHandler {};
