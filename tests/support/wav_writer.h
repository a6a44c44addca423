// Small WAV files for tests of the engine's sounds: 16-bit mono at 48 000 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string MakeMonoWav(const std::vector<int16_t>& samples, uint32_t rate = 48000) {
  std::string bytes;
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
  bytes += "RIFF";
  put(36 + dataSize, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(dataSize, 4);
  for (const int16_t s : samples) put(static_cast<uint16_t>(s), 2);
  return bytes;
}

// A 1 kHz square wave at 48 000 Hz: it never passes through zero, so silence in a mix is a gap.
inline std::string MakeToneWav(int samples) {
  std::vector<int16_t> wave(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) wave[static_cast<size_t>(i)] = (i / 24) % 2 ? -12000 : 12000;
  return MakeMonoWav(wave);
}
