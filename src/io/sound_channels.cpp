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

void CSound::Play(bool, int32_t, int32_t, int32_t) {}

void CSound::Stop() {
  playing = false;
}

void CVoice::Play(bool, int32_t, const std::string& name, float) {
  object.Load(name);
}
