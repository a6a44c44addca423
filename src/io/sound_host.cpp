#include "io/sound_host.h"

#include "io/sound_channels.h"

SoundHost g_soundHost;

CVoice* VoiceChannel(int32_t channel) {
  if (!g_soundHost.voices || channel < 0 || channel >= g_soundHost.voiceCount) return nullptr;
  return &g_soundHost.voices[channel];
}
