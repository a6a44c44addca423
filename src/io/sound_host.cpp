/*
 * Turns channel numbers into pointers inside the arrays that the main object lends to g_soundHost,
 * answering null, or false for the skip query, while the pointer needed is unset.
 */
#include "io/sound_host.h"

#include "io/sound_channels.h"

SoundHost g_soundHost;

CVoice* VoiceChannel(int32_t channel) {
  if (!g_soundHost.voices || channel < 0 || channel >= g_soundHost.voiceCount) return nullptr;
  return &g_soundHost.voices[channel];
}

CSE* SeChannel(int32_t channel) {
  if (!g_soundHost.se || channel < 0 || channel >= g_soundHost.seCount) return nullptr;
  return &g_soundHost.se[channel];
}

CHSE* HseChannel(int32_t channel) {
  if (!g_soundHost.hse || channel < 0 || channel >= g_soundHost.seCount) return nullptr;
  return &g_soundHost.hse[channel];
}

bool SceneSkipping() {
  return g_soundHost.sceneSkipping && g_soundHost.sceneSkipping();
}
