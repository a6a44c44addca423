// The story's own sounds, synthesised and written as Ogg Vorbis files under the data folder:
//   se/rain.ogg       light rain on the roof, four seconds that loop without a seam
//   voice/mina001.ogg Mina's first line, a short sung-through murmur with her rising question
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "asset_drawing.h"
#include "ogg_vorbis_writer.h"

namespace story_sounds {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRainSeconds = 4.0;
inline constexpr int kRainFrames = static_cast<int>(kRainSeconds * kRate);

// Rain, mono: a hiss of low-passed noise under many small drops. Both are made around the loop,
// so the last sample leads into the first.
inline std::vector<float> Rain() {
  std::mt19937 random(20261213u);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> hiss(kRainFrames);
  // Two passes of a one-pole low-pass around the ring settle its state, so the ends meet.
  float state = 0.0f;
  std::vector<float> white(kRainFrames);
  for (float& s : white) s = noise(random);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kRainFrames; ++i) {
      state += 0.18f * (white[i] - state);
      hiss[i] = state;
    }
  }
  std::vector<float> mono(kRainFrames);
  for (int i = 0; i < kRainFrames; ++i) mono[i] = 0.1f * hiss[i];
  // Drops: a short decaying ring at a random pitch, wrapped around the loop's end.
  std::uniform_int_distribution<int> at(0, kRainFrames - 1);
  std::uniform_real_distribution<double> pitch(1800.0, 4200.0);
  std::uniform_real_distribution<double> loud(0.015, 0.06);
  const int dropFrames = kRate * 40 / 1000;
  for (int d = 0; d < 260; ++d) {
    const int start = at(random);
    const double hz = pitch(random);
    const double level = loud(random);
    for (int i = 0; i < dropFrames; ++i) {
      const double s = static_cast<double>(i) / kRate;
      const double v = level * std::exp(-s * 120.0) * std::sin(2.0 * kPi * hz * s);
      mono[(start + i) % kRainFrames] += static_cast<float>(v);
    }
  }
  for (float& s : mono) s = std::clamp(s, -1.0f, 1.0f);
  return mono;
}

// A voice-like murmur, mono: syllables of a buzz at a speaking pitch shaped by two vowel
// resonances, the pitch rising at the end as in a question. No words: a stand-in for a recorded
// voice that still tells the ear a line is spoken.
inline std::vector<float> Murmur() {
  struct Syllable {
    double length;     // seconds
    double pitch;      // Hz at its start
    double glide;      // Hz added by its end
    double first;      // first resonance, Hz
    double second;     // second resonance, Hz
  };
  const Syllable syllables[] = {
      {0.16, 262, 8, 700, 1200},   {0.14, 270, 0, 300, 2300},  {0.12, 262, -10, 500, 1900},
      {0.18, 250, 0, 400, 800},    {0.10, 0, 0, 0, 0},         {0.14, 262, 6, 700, 1200},
      {0.14, 268, 0, 500, 1900},   {0.16, 262, 0, 300, 2300},  {0.13, 255, 0, 400, 800},
      {0.30, 262, 90, 700, 1200},
  };
  std::vector<float> mono;
  double phase = 0.0;
  for (const Syllable& s : syllables) {
    const int frames = static_cast<int>(s.length * kRate);
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      if (s.pitch == 0.0) {
        mono.push_back(0.0f);
        continue;
      }
      const double hz = s.pitch + s.glide * t / s.length;
      phase += 2.0 * kPi * hz / kRate;
      // Harmonics of the buzz, each weighted by how near it lies to a resonance.
      double v = 0.0;
      for (int h = 1; h <= 24; ++h) {
        const double f = hz * h;
        const double near1 = std::exp(-std::pow((f - s.first) / 160.0, 2.0));
        const double near2 = 0.5 * std::exp(-std::pow((f - s.second) / 220.0, 2.0));
        v += (near1 + near2 + 0.04) / h * std::sin(h * phase);
      }
      const double env = std::min(1.0, t / 0.02) * std::min(1.0, (s.length - t) / 0.03);
      mono.push_back(static_cast<float>(0.2 * env * v));
    }
  }
  for (float& s : mono) s = std::clamp(s, -1.0f, 1.0f);
  return mono;
}

inline bool WriteSound(const std::filesystem::path& file, const std::vector<float>& mono,
                       std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(file.parent_path(), made);
  const std::vector<uint8_t> bytes = EncodeOggVorbis(mono, 1, kRate, 0.3f);
  if (made || bytes.empty() || !WriteFileReplacing(file, bytes.data(), bytes.size())) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

inline bool WriteStorySounds(const std::filesystem::path& dataFolder, std::string& error) {
  return WriteSound(dataFolder / "se" / "rain.ogg", Rain(), error) &&
         WriteSound(dataFolder / "voice" / "mina001.ogg", Murmur(), error);
}

}  // namespace story_sounds
