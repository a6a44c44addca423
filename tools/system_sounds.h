// The sounds of the sample's dialogs and system screens, synthesised and written as Ogg Vorbis
// files into <data folder>/system:
//   ok.ogg      two short rising notes: an answer taken
//   cancel.ogg  two short falling notes: a question put away
//   open.ogg    a soft sweep up: a screen or dialog comes in
//   close.ogg   a soft sweep down: it goes
// The pointer and click sounds are the title's (title_sounds.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "asset_drawing.h"
#include "ogg_vorbis_writer.h"

namespace system_sounds {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Plucked notes one after another, `gap` seconds apart, mono.
inline std::vector<float> Notes(std::initializer_list<double> hz, double gap, double level) {
  const int noteFrames = kRate * 160 / 1000;
  const int step = static_cast<int>(gap * kRate);
  std::vector<float> mono(static_cast<size_t>(step * (hz.size() - 1) + noteFrames), 0.0f);
  int start = 0;
  for (const double note : hz) {
    for (int i = 0; i < noteFrames; ++i) {
      const double s = static_cast<double>(i) / kRate;
      const double env = std::min(1.0, s / 0.003) * std::exp(-s * 28.0);
      const double phase = 2.0 * kPi * note * s;
      mono[static_cast<size_t>(start + i)] +=
          static_cast<float>(level * env * (std::sin(phase) + 0.25 * std::sin(2.0 * phase)));
    }
    start += step;
  }
  for (float& s : mono) s = std::clamp(s, -1.0f, 1.0f);
  return mono;
}

// A breathy sweep from `fromHz` to `toHz` over `seconds`, swelling and fading, mono.
inline std::vector<float> Sweep(double fromHz, double toHz, double seconds, double level) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> mono(static_cast<size_t>(frames));
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    const double hz = fromHz + (toHz - fromHz) * t;
    phase += 2.0 * kPi * hz / kRate;
    const double env = std::sin(kPi * t);
    mono[static_cast<size_t>(i)] =
        static_cast<float>(level * env * env * (std::sin(phase) + 0.3 * std::sin(1.5 * phase)));
  }
  return mono;
}

inline bool WriteSystemSounds(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "system";
  const AssetFile sounds[] = {
      {"ok.ogg", EncodeOggVorbis(Notes({880.0, 1318.5}, 0.07, 0.08), 1, kRate, 0.4f)},
      {"cancel.ogg", EncodeOggVorbis(Notes({740.0, 493.9}, 0.07, 0.08), 1, kRate, 0.4f)},
      {"open.ogg", EncodeOggVorbis(Sweep(420.0, 980.0, 0.25, 0.08), 1, kRate, 0.4f)},
      {"close.ogg", EncodeOggVorbis(Sweep(900.0, 380.0, 0.25, 0.08), 1, kRate, 0.4f)},
  };
  return WriteAssetFiles(folder, sounds, error);
}

}  // namespace system_sounds
