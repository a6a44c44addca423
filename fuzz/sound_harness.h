// What the sound fuzz targets share: arbitrary bytes loaded as a sound through the kit's file
// source, decoded at load and streamed; a sound that loads is played with loop points taken from
// the input, mixed a while, resumed, stopped and deleted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/file.h"
#include "kit/sound.h"
#include "kit/sound/sound_output.h"
#include "kit/system.h"
#include "memory_file_source.h"

namespace sound_fuzz {

constexpr const char* kPath = "fuzz.sound";

inline void Quiet(KitLogLevel, const char*) {}

inline uint32_t Word(const uint8_t* data, size_t size, size_t fromEnd) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && fromEnd + i < size; ++i) v = (v << 8) | data[size - 1 - fromEnd - i];
  return v;
}

inline void Mix(int frames) {
  static float out[2 * 4096];
  while (frames > 0) {
    const int n = std::min(frames, 4096);
    SoundOutputManualMix(out, n);
    for (int i = 0; i < 2 * n; ++i) {
      if (!(out[i] >= -1.0f && out[i] <= 1.0f)) std::abort();
    }
    frames -= n;
  }
}

inline void Exercise(int sound, const uint8_t* data, size_t size) {
  const int64_t total = GetSoundTotalTime(sound);
  if (total < 0) std::abort();
  // Loop points from the input's last bytes: inside the sound or not.
  const int64_t a = Word(data, size, 0) % 200000, b = Word(data, size, 4) % 400000;
  SetLoopAreaSamplePosSoundMem(a, b, sound);
  ChangeVolumeSoundMem(static_cast<int>(a % 300), sound);
  ChangePanSoundMem(static_cast<int>(b % 511) - 255, sound);
  PlaySoundMem(sound, (a & 1) ? DX_PLAYTYPE_LOOP : DX_PLAYTYPE_BACK);
  if (CheckSoundMem(sound) != 1) std::abort();
  Mix(6000);
  CheckSoundMem(sound);
  if (GetSoundCurrentTime(sound) < 0) std::abort();
  StopSoundMem(sound);
  Mix(100);
  SetLoopSamplePosSoundMem(b, sound);
  PlaySoundMem(sound, DX_PLAYTYPE_LOOP, 0);
  Mix(3000);
  if (DeleteSoundMem(sound) != 0) std::abort();
  Mix(100);
}

inline int Run(const uint8_t* data, size_t size) {
  static MemoryFileSource* source = [] {
    SetKitLogSink(Quiet);
    SoundOutputSetManual(true);
    auto* s = new MemoryFileSource(kPath);
    SetKitFileSource(s);
    return s;
  }();
  source->data = data;
  source->size = static_cast<int64_t>(size);
  for (int type : {DX_SOUNDDATATYPE_MEMNOPRESS, DX_SOUNDDATATYPE_MEMPRESS}) {
    SetCreateSoundDataType(type);
    const int sound = LoadSoundMem(kPath);
    if (sound != -1) Exercise(sound, data, size);
  }
  InitSoundMem();
  return 0;
}

}  // namespace sound_fuzz
