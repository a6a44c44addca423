// The audio device: SDL pulls signed 16-bit stereo at the mixer's rate from its own thread.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/sound/mixer_voice.h"
#include "kit/sound/sound_output.h"
#include "kit/system.h"

namespace {

constexpr int kPieceFrames = 1024;

SDL_AudioDeviceID g_device = 0;
// The device's thread only.
float g_mixed[2 * kPieceFrames];

void Pull(void*, Uint8* stream, int length) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  int frames = length / static_cast<int>(2 * sizeof(int16_t));
  while (frames > 0) {
    const int n = std::min(frames, kPieceFrames);
    if (!SoundOutputDeviceMix(g_mixed, n)) std::fill(g_mixed, g_mixed + 2 * n, 0.0f);
    // The mix is clipped to -1..1 already.
    for (int i = 0; i < 2 * n; ++i)
      out[i] = static_cast<int16_t>(std::lrint(g_mixed[i] * 32767.0f));
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace

bool OpenSdlAudioOutput() {
  if (g_device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    KitLog(kKitLogWarning, "sound: no audio: %s", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Pull;
  SDL_AudioSpec have{};
  // SDL converts when the device wants another format or rate.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    KitLog(kKitLogWarning, "sound: cannot open an audio device: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseSdlAudioOutput() {
  if (!g_device) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
