// Inside the kit: RIFF WAVE files (PCM of 8, 16, 24 or 32 bits, or 32-bit float).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/sound/sound_pcm.h"

bool LooksLikeWav(const uint8_t* data, size_t size);
// Decodes a whole file; false with the reason in `error`. Channels past the second are dropped;
// a data chunk cut short by the end of the file keeps its whole frames.
bool DecodeWav(const uint8_t* data, size_t size, SoundPcm& out, std::string& error);
