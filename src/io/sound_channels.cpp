// The least the main object needs of the sound channels until the real ones are built.
#include "io/sound_channels.h"

#include <algorithm>

std::vector<CSound*> g_soundRegistry;

CSound::CSound() {
  g_soundRegistry.push_back(this);
}

CSound::~CSound() {
  g_soundRegistry.erase(std::remove(g_soundRegistry.begin(), g_soundRegistry.end(), this),
                        g_soundRegistry.end());
}

bool CSound::Load(const std::string& name) {
  fileName = name;
  return false;
}

void CSound::Play(bool, int32_t, int32_t, int32_t) {
  ++playRequests;
}

void CSound::Stop() {
  playing = false;
}

void CVoice::Play(bool, int32_t, const std::string& name, float) {
  object.Load(name);
}

namespace {

template <typename Objects>
void PlayOnCurrent(Objects& objects, int32_t current, bool loop, int32_t loopStart, int32_t loopEnd,
                   const std::string& name) {
  auto& object = objects[static_cast<size_t>(current) & 1];
  object.Load(name);
  object.Play(loop, loopStart, loopEnd, 1);
}

}  // namespace

void CBGM::Play(bool loop, int32_t start, int32_t end, const std::string& newName) {
  name = newName;
  loopStart = start;
  PlayOnCurrent(objects, current, loop, start, end, newName);
}

void CBackgroundSE::Play(bool loop, int32_t start, const std::string& newName) {
  name = newName;
  PlayOnCurrent(objects, current, loop, start, 0, newName);
}

void CBackgroundHSE::Play(bool loop, int32_t start, const std::string& newName) {
  name = newName;
  PlayOnCurrent(objects, current, loop, start, 0, newName);
}
