// The sample's sounds, synthesised: the title theme the story plays, looping after a short
// introduction, a click and a tick for hovering. Written as Ogg Vorbis files into
// <data folder>/title.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "ogg_vorbis_writer.h"

namespace title_sounds {

inline constexpr int kRate = 44100;
inline constexpr double kBeat = 0.625;  // 96 beats a minute
// The introduction is one bar; the theme then loops over eight bars from its first sample. The
// story's script starts the theme with this loop start ("loopin=110250").
inline constexpr int64_t kLoopStart = static_cast<int64_t>(4 * kBeat * kRate);
static_assert(kLoopStart == 110250);
inline constexpr int64_t kThemeFrames = kLoopStart + static_cast<int64_t>(32 * kBeat * kRate);
inline constexpr double kPi = 3.14159265358979323846;

inline double NoteHz(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Adds a tone to stereo samples from `start` seconds for `length` seconds: a sum of a few
// harmonics under an attack-decay-release envelope, placed by `pan` (-1 left .. 1 right).
struct Tone {
  double hz;
  double start;
  double length;
  double level;
  double attack;
  double release;
  double pan = 0.0;
  double brightness = 0.3;  // weight of the second and third harmonics
  double decay = 0.0;       // exponential fall per second while held (a pluck), 0 for a pad
};

inline void AddTone(std::vector<float>& stereo, const Tone& t) {
  const int64_t first = static_cast<int64_t>(t.start * kRate);
  const int64_t count = static_cast<int64_t>((t.length + t.release) * kRate);
  const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
  const double left = t.level * std::sqrt(0.5 * (1.0 - t.pan));
  const double right = t.level * std::sqrt(0.5 * (1.0 + t.pan));
  for (int64_t i = 0; i < count; ++i) {
    // Past the end the tail wraps to the loop start, so the loop joins without a cut.
    int64_t at = first + i;
    if (at >= frames) at = kLoopStart + (at - frames) % (frames - kLoopStart);
    const double s = static_cast<double>(i) / kRate;
    double env = std::min(1.0, s / t.attack);
    if (s > t.length) env *= std::max(0.0, 1.0 - (s - t.length) / t.release);
    if (t.decay > 0.0) env *= std::exp(-t.decay * s);
    const double phase = 2.0 * kPi * t.hz * s;
    const double v = env * (std::sin(phase) + t.brightness * 0.5 * std::sin(2.0 * phase) +
                            t.brightness * 0.25 * std::sin(3.0 * phase));
    stereo[2 * at] += static_cast<float>(v * left);
    stereo[2 * at + 1] += static_cast<float>(v * right);
  }
}

// The theme, stereo: a bar of soft C major, then C, A minor, F and G for two bars each with a
// bass, a pad and a plucked pentatonic line.
inline std::vector<float> Theme() {
  std::vector<float> stereo(static_cast<size_t>(kThemeFrames) * 2, 0.0f);
  const double bar = 4 * kBeat;
  // The introduction: the C chord swelling in, and one bell.
  for (int note : {-9, -5, -2})
    AddTone(stereo, {NoteHz(note), 0.0, bar * 0.8, 0.05, bar * 0.6, bar * 0.2});
  AddTone(stereo, {NoteHz(15), 0.3, 0.1, 0.06, 0.005, 1.6, 0.3, 0.6, 1.5});

  const double body = bar;
  struct Chord {
    int root;              // bass note, from A4
    std::vector<int> pad;  // pad notes
  };
  const Chord chords[] = {{-21, {-9, -5, -2}},     // C
                          {-24, {-12, -9, -5}},    // A minor
                          {-28, {-16, -12, -9}},   // F
                          {-26, {-14, -10, -7}}};  // G
  for (int c = 0; c < 4; ++c) {
    const double at = body + c * 2 * bar;
    AddTone(stereo, {NoteHz(chords[c].root), at, 2 * bar - 0.3, 0.16, 0.02, 0.3, 0.0, 0.2, 0.0});
    for (size_t n = 0; n < chords[c].pad.size(); ++n) {
      const double pan = (static_cast<double>(n) - 1.0) * 0.5;
      AddTone(stereo, {NoteHz(chords[c].pad[n]), at, 2 * bar - 0.5, 0.045, 0.4, 0.5, pan, 0.15});
    }
  }
  // The plucked line: pentatonic notes (C D E G A), one every half beat, a phrase a chord.
  const int scale[] = {3, 5, 7, 10, 12, 15, 17, 19};
  const int phrase[4][8] = {{4, 2, 3, 5, 4, 3, 2, 0},
                            {4, 5, 6, 5, 4, 2, 3, 4},
                            {2, 3, 4, 2, 1, 0, 1, 2},
                            {3, 4, 5, 7, 6, 4, 5, 3}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 8; ++i) {
      const double at = body + c * 2 * bar + i * kBeat;
      const double pan = (i % 2 == 0) ? -0.35 : 0.35;
      AddTone(stereo, {NoteHz(scale[phrase[c][i]]), at, 0.05, 0.09, 0.004, 0.9, pan, 0.5, 2.2});
    }
  }
  for (float& s : stereo) s = std::clamp(s, -1.0f, 1.0f);
  return stereo;
}

// A short bright blip falling in pitch, mono.
inline std::vector<float> Click() {
  const int frames = kRate * 80 / 1000;
  std::vector<float> mono(static_cast<size_t>(frames));
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double s = static_cast<double>(i) / kRate;
    const double hz = 1500.0 - 700.0 * s / 0.08;
    phase += 2.0 * kPi * hz / kRate;
    const double env = std::min(1.0, s / 0.002) * std::exp(-s * 45.0);
    mono[static_cast<size_t>(i)] = static_cast<float>(0.1 * env * std::sin(phase));
  }
  return mono;
}

// A soft tick for a control the pointer comes over: a short rising blip, quieter than the click.
inline std::vector<float> Over() {
  const int frames = kRate * 50 / 1000;
  std::vector<float> mono(static_cast<size_t>(frames));
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double s = static_cast<double>(i) / kRate;
    const double hz = 1800.0 + 600.0 * s / 0.05;
    phase += 2.0 * kPi * hz / kRate;
    const double env = std::min(1.0, s / 0.003) * std::exp(-s * 70.0);
    mono[static_cast<size_t>(i)] = static_cast<float>(0.06 * env * std::sin(phase));
  }
  return mono;
}

// Writes title/theme.ogg, title/click.ogg and title/over.ogg under the data folder.
inline bool WriteTitleSounds(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "title";
  const AssetFile sounds[] = {{"theme.ogg", EncodeOggVorbis(Theme(), 2, kRate, 0.3f)},
                              {"click.ogg", EncodeOggVorbis(Click(), 1, kRate, 0.4f)},
                              {"over.ogg", EncodeOggVorbis(Over(), 1, kRate, 0.4f)}};
  return WriteAssetFiles(folder, sounds, error);
}

}  // namespace title_sounds
