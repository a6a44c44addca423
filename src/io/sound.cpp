// The sound base: loading, playing, repeats, the pushed volume, and the registry's frame step.
#include "io/sound.h"

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/float_to_int.h"
#include "kit/sound.h"

std::set<CSound*> g_soundRegistry;

CSound::CSound() {
  g_soundRegistry.insert(this);
}

CSound::~CSound() {
  UnregisterSound(this);
  if (handle != -1) DeleteSoundMem(handle);
  handle = -1;
  loaded = false;
  volumeCache = -1.0f;
}

int32_t UnregisterSound(CSound* sound) {
  return static_cast<int32_t>(g_soundRegistry.erase(sound));
}

bool CSound::Load(const std::string& name) {
  if (name.empty()) return false;
  // An empty save folder counts as found, as an empty text occurs in every name.
  std::string path = name.find(g_saveDataFolder) != std::string::npos ? name : WithDataFolder(name);
  StringToLower(path);
  return OpenFile(GetSoundCache(path));
}

bool CSound::LoadDirect(const std::string& name) {
  if (name.empty()) return false;
  std::string path = name;
  StringToLower(path);
  return OpenFile(GetSoundCache(path));
}

bool CSound::OpenFile(const std::string& resolvedName) {
  if (loaded && handle != -1) StopSoundMem(handle);
  if (handle != -1) DeleteSoundMem(handle);
  handle = -1;
  loaded = false;
  volumeCache = -1.0f;
  // Ogg and Opus stay compressed in memory and decode while playing.
  const bool compressed = resolvedName.find(".ogg") != std::string::npos ||
                          resolvedName.find(".opus") != std::string::npos;
  SetCreateSoundDataType(compressed ? DX_SOUNDDATATYPE_MEMPRESS : DX_SOUNDDATATYPE_MEMNOPRESS);
  handle = LoadSoundMem(resolvedName.c_str(), 3, -1);
  loaded = handle != -1;
  return loaded;
}

void CSound::Play(bool loop, int32_t loopStart, int32_t loopEnd, int32_t count) {
  if (!loaded || cooldown > 0) return;
  cooldown = 2;
  if (handle == -1) return;
  StopSoundMem(handle);
  int playType = DX_PLAYTYPE_BACK;
  if (loop) {
    if (loopEnd != 0) {
      SetLoopAreaSamplePosSoundMem(loopStart, loopEnd, handle);
    } else {
      // Without points the whole sound loops, whatever an earlier play of the handle set.
      SetLoopSamplePosSoundMem(loopStart, handle);
    }
    playType = DX_PLAYTYPE_LOOP;
  } else {
    playCount = count;
  }
  PlaySoundMem(handle, playType, 1);
  // Pushes the volume at once and leaves the cooldown at 1.
  Update();
}

void CSound::PushVolume(float v) {
  if (v == volumeCache) return;
  volumeCache = v;
  if (handle == -1) return;
  const int32_t full = TruncateToInt(v / 100.0f * 255.0f);
  ChangeVolumeSoundMem(TruncateToInt(static_cast<float>(full) * gain), handle);
}

void CSound::CountDownCooldown() {
  if (cooldown > 0) --cooldown;
}

void CSound::UpdateRepeat() {
  if (handle == -1 || CheckSoundMem(handle) != 0 || playCount <= 0) return;
  --playCount;
  if (playCount > 0) PlaySoundMem(handle, DX_PLAYTYPE_BACK, 1);
}

void StepSoundFade(CSound& sound) {
  if (sound.fadeRemaining <= 0) return;
  --sound.fadeRemaining;
  // Owners write the fade fields; a fade without a length lands on its target.
  if (sound.fadeLength <= 0) {
    sound.factor = sound.fadeTarget;
    return;
  }
  sound.factor = (sound.fadeTarget - sound.fadeStart) *
                     static_cast<float>(sound.fadeLength - sound.fadeRemaining) /
                     static_cast<float>(sound.fadeLength) +
                 sound.fadeStart;
}

void StepSoundRegistry() {
  for (CSound* sound : g_soundRegistry) {
    StepSoundFade(*sound);
    sound->Update();
  }
  for (CSound* sound : g_soundRegistry) sound->UpdateRepeat();
}
