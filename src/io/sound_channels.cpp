/*
 * Plays music, background effects and voices on top of CSound, and frees the sound-effect slots. A
 * cross-fading channel swaps between two sound objects on a new name, so the old one can fade out
 * while the new one comes in. PlayName only sets the fades up; StepSoundRegistry then moves the
 * levels frame by frame. A voice instead reloads one object and remembers its file's first letter.
 */
#include "io/sound_channels.h"

#include <algorithm>

#include "base/files/path_utils.h"
#include "base/log.h"
#include "kit/sound.h"

namespace {

constexpr int32_t kCrossFadeFrames = 120;

// A level, a handle, and the kit reports it playing.
bool IsSounding(const CSound& sound) {
  // A sound faded to 0 counts as silent though the kit may still play it, so asking for its name
  // again restarts it.
  return sound.factor != 0.0f && sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

}  // namespace

template <typename Object>
void CCrossFadeChannel<Object>::PlayName(bool loop, int32_t loopStart, int32_t loopEnd,
                                         const std::string& newName, bool fullAtOnce) {
  if (newName == name) {
    Object& object = Current();
    if (IsSounding(object)) return;
    object.Play(loop, loopStart, loopEnd, 1);
    object.factor = 0.0f;
    object.StartFade(0.0f, 1.0f, 1);
    return;
  }
  // An owner's stray `current` counts as 0, as Current() reads it.
  Object& old = Current();
  current = current == 1 ? 0 : 1;
  Object& next = Current();
  // A name that does not load still takes the channel: the old sound fades out, nothing new
  // is heard.
  next.Load(newName);
  if (IsSounding(old)) {
    next.factor = 0.0f;
    // Both fades take the same 120 steps: after 30, the new sound is at 0.25 and an old one that
    // started from 1 at 0.75.
    next.StartFade(0.0f, 1.0f, kCrossFadeFrames);
  } else if (fullAtOnce) {
    next.factor = 1.0f;
    next.fadeStart = 1.0f;
    next.fadeTarget = 1.0f;
    // Ends a fade-out left from this object's last turn, which would otherwise pull the level back
    // to 0.
    next.fadeRemaining = 0;
  } else {
    next.factor = 0.0f;
    next.StartFade(0.0f, 1.0f, 1);
  }
  next.Play(loop, loopStart, loopEnd, 1);
  // Starts from the level reached so far, so a fade-in cut short does not jump.
  old.StartFade(old.factor, 0.0f, kCrossFadeFrames);
  name = newName;
}

template class CCrossFadeChannel<CBGMObject>;
template class CCrossFadeChannel<CBackgroundSEObject>;
template class CCrossFadeChannel<CBackgroundHSEObject>;

void CBGM::Play(bool loop, int32_t start, int32_t end, const std::string& newName) {
  // Compared first, because PlayName overwrites name.
  const bool newMusic = newName != name;
  PlayName(loop, start, end, newName, true);
  if (newMusic) loopStart = start;
}

bool CBGM::IsPlaying() {
  return IsSounding(Current());
}

void CBackgroundSE::Play(bool loop, int32_t start, const std::string& newName) {
  PlayName(loop, start, 0, newName, false);
}

void CBackgroundHSE::Play(bool loop, int32_t start, const std::string& newName) {
  PlayName(loop, start, 0, newName, false);
}

std::string VoiceLetter(const std::string& name) {
  std::string fileName = GetFileName(name);
  StringToUpper(fileName);
  if (fileName.empty()) return {};
  // Cuts a whole UTF-8 character, not a byte; the min covers a name that ends inside one. The name
  // a012.ogg gives A.
  const size_t length = static_cast<size_t>(Utf8SequenceLength(static_cast<uint8_t>(fileName[0])));
  return fileName.substr(0, std::min(length, fileName.size()));
}

void CVoice::Remember(const std::string& name) {
  fileName = GetFileName(name);
  StringToUpper(fileName);
  letter = VoiceLetter(name);
}

bool CVoice::Load(const std::string& name) {
  Remember(name);
  return voice.Load(name);
}

bool CVoice::LoadDirect(const std::string& name) {
  Remember(name);
  return voice.LoadDirect(name);
}

void CVoice::Stop() {
  if (voice.loaded && voice.handle != -1) StopSoundMem(voice.handle);
}

void CVoice::Play(bool loop, int32_t loopStart, const std::string& name, float volume) {
  Load(name);
  voice.pan = 0.0f;
  if (voice.handle != -1) ChangePanSoundMem(0, voice.handle);
  voice.gain = volume;
  voice.Play(loop, loopStart, 0, 1);
}

void CVoice::StopBackground() {
  if (background.loaded && background.handle != -1) StopSoundMem(background.handle);
  if (background.handle != -1) DeleteSoundMem(background.handle);
  // Without the -1 the sound's destructor would delete the handle a second time.
  background.handle = -1;
  background.loaded = false;
  background.volumeCache = -1.0f;
  backgroundLetter.clear();
}

CSEHandler::~CSEHandler() {
  Clear();
}

void CSEHandler::Clear() {
  // The slots stay, emptied, so clearing again deletes nothing twice.
  for (SoundSlot& slot : slots) {
    delete slot.sound;
    slot.sound = nullptr;
    slot.name.clear();
  }
}
