// The sample's opening movie: three seconds of the night sky over the town, stars twinkling and
// the pinwheel on its stick turning faster as the wind comes up, the story's title fading in at
// the end; under it a few bell notes and the wind. Encoded as MPEG-1 video with MP2 sound in an
// MPEG program stream, written to <data folder>/movie/opening.mpg.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "movie_encoder.h"
#include "night_scene.h"
#include "title_card.h"

namespace opening_movie {

inline constexpr int kWidth = 640, kHeight = 360;
inline constexpr int kFps = 30;
inline constexpr int kFrames = 90;
inline constexpr int kSampleRate = 48000;
inline constexpr double kPi = 3.14159265358979323846;
// Where the pinwheel's stick stands, and its size against the source picture.
inline constexpr int kFootX = 430, kFootY = 350;
inline constexpr double kPinwheelScale = 0.62;

// The pictures every frame is made from: the sky and the pinwheel's two parts.
struct Parts {
  int sky = -1;
  int source = -1;
  int stick = -1;
  int wheel = -1;
  int title = -1;
};

inline Parts MakeParts() {
  namespace ns = night_scene;
  Parts parts;
  const int backdrop = ns::DrawBackdrop();
  parts.sky = BeginImage(kWidth, kHeight);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawExtendGraph(0, 0, kWidth, kHeight, backdrop, 1);
  // The town's roofs along the bottom, dark against the sky.
  const int roofs[][3] = {{0, 300, 90},   {90, 282, 70},  {160, 310, 120}, {280, 290, 60},
                          {340, 318, 150}, {490, 296, 80}, {570, 306, 70}};
  for (const auto& r : roofs) Box(r[0], r[1], r[0] + r[2], kHeight, night_scene::kNight);
  for (int w = 0; w < 14; ++w) {
    const int x = 12 + w * 43, y = 322 + (w * 7) % 24;
    Box(x, y, x + 6, y + 5, night_scene::kSun, 150);
  }
  DeleteGraph(backdrop);
  parts.source = ns::DrawPinwheelSource();
  parts.stick = DerivationGraph(ns::kStickLeft, ns::kStickTop, ns::kStickRight - ns::kStickLeft,
                                ns::kStickBottom - ns::kStickTop, parts.source);
  parts.wheel = DerivationGraph(ns::kWheelLeft, ns::kWheelTop, ns::kWheelRight - ns::kWheelLeft,
                                ns::kWheelBottom - ns::kWheelTop, parts.source);
  parts.title = title_card::DrawTitleCard();
  return parts;
}

inline void DeleteParts(const Parts& parts) {
  for (const int graph : {parts.stick, parts.wheel, parts.source, parts.sky, parts.title}) {
    DeleteGraph(graph);
  }
}

// The wheel's turn in radians at `t` seconds: slow at first, then faster as the wind rises.
inline double WheelAngle(double t) {
  return 0.6 * t + 1.1 * t * t;
}

// Draws frame `index` on `screen`.
inline void DrawFrame(const Parts& parts, int screen, int index) {
  namespace ns = night_scene;
  const double t = static_cast<double>(index) / kFps;
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendNone, 255);
  DrawGraph(0, 0, parts.sky, 0);
  // Stars: each twinkles at its own pace.
  for (int s = 0; s < 28; ++s) {
    const float x = static_cast<float>((s * 151 + 37) % kWidth);
    const float y = static_cast<float>((s * 83 + 11) % 220);
    const double glow = 0.5 + 0.5 * std::sin(t * (2.0 + s % 5) + s * 1.7);
    Circle(x, y, 3.0f, kWhite, static_cast<int>(40 * glow));
    Circle(x, y, 1.2f, kWhite, static_cast<int>(120 + 120 * glow));
  }
  // The pinwheel sways a little on its stick as the wind comes.
  const double sway = 0.04 * std::sin(t * 3.0) * std::min(1.0, t / 1.5);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawRotaGraph3(kFootX, kFootY, ns::kStickOriginX, ns::kStickOriginY, kPinwheelScale,
                 kPinwheelScale, sway, parts.stick, 1);
  const double hubDistance = ns::kWheelHeight * kPinwheelScale;
  const int hubX = kFootX + static_cast<int>(std::lround(hubDistance * std::sin(sway)));
  const int hubY = kFootY - static_cast<int>(std::lround(hubDistance * std::cos(sway)));
  DrawRotaGraph3(hubX, hubY, ns::kWheelOriginX, ns::kWheelOriginY, kPinwheelScale,
                 kPinwheelScale, WheelAngle(t), parts.wheel, 1);
  // The title fades in over the last second.
  const double fade = std::clamp((t - 1.9) / 0.8, 0.0, 1.0);
  if (fade > 0.0) {
    SetDrawBlendMode(kBlendPremulAlpha, static_cast<int>(255 * fade));
    DrawExtendGraph(30, 40, 30 + title_card::kWidth / 2, 40 + title_card::kHeight / 2,
                    parts.title, 1);
  }
}

// The sound: bell notes rising in a pentatonic run, and the wind as noise that swells.
inline std::vector<int16_t> MakeSound() {
  const int64_t frames = int64_t{kSampleRate} * kFrames / kFps;
  std::vector<float> mix(static_cast<size_t>(frames) * 2, 0.0f);
  // Semitones from A4: D5, E5, F#5, A5, B5, then D6 over A5.
  const struct {
    double start;
    int semitones;
    double pan;
  } bells[] = {{0.15, 5, -0.4}, {0.55, 7, -0.2}, {0.95, 9, 0.0}, {1.35, 12, 0.2},
               {1.75, 14, 0.4}, {2.2, 17, 0.0},  {2.2, 12, 0.0}};
  for (const auto& bell : bells) {
    const double hz = 440.0 * std::pow(2.0, bell.semitones / 12.0);
    const int64_t first = static_cast<int64_t>(bell.start * kSampleRate);
    const double left = std::sqrt(0.5 * (1.0 - bell.pan)), right = std::sqrt(0.5 * (1.0 + bell.pan));
    for (int64_t i = 0; first + i < frames; ++i) {
      const double s = static_cast<double>(i) / kSampleRate;
      const double env = std::min(1.0, s / 0.004) * std::exp(-3.0 * s);
      const double phase = 2.0 * kPi * hz * s;
      // A bell's partials sit above the octave; the upper ones die away sooner.
      const double v = env * 0.16 *
                       (std::sin(phase) + 0.35 * std::exp(-4.0 * s) * std::sin(2.76 * phase) +
                        0.2 * std::exp(-7.0 * s) * std::sin(5.4 * phase));
      mix[static_cast<size_t>(first + i) * 2] += static_cast<float>(v * left);
      mix[static_cast<size_t>(first + i) * 2 + 1] += static_cast<float>(v * right);
    }
  }
  // The wind: white noise through two one-pole low passes, louder as the wheel speeds up, and
  // faded out over the last quarter second.
  uint32_t seed = 12345;
  double low1 = 0.0, low2 = 0.0;
  const double total = static_cast<double>(frames) / kSampleRate;
  for (int64_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    low1 += 0.04 * (noise - low1);
    low2 += 0.04 * (low1 - low2);
    const double t = static_cast<double>(i) / kSampleRate;
    const double level = 0.5 * std::min(1.0, t / 2.0) * std::clamp((total - t) / 0.25, 0.0, 1.0);
    mix[static_cast<size_t>(i) * 2] += static_cast<float>(low2 * level);
    mix[static_cast<size_t>(i) * 2 + 1] += static_cast<float>(low1 * level * 0.8);
  }
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32000.0f));
  }
  return samples;
}

namespace detail {

// The graph's colours as straight RGB, row after row.
inline void ReadRgb(int graph, std::vector<uint8_t>& rgb) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      GetPixelGraph(graph, x, y, &r, &g, &b, &a);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
    }
  }
}

// Encodes the movie into memory; empty, with the cause in `error`, on failure.
inline std::vector<uint8_t> Encode(std::string& error) {
  const std::vector<int16_t> sound = MakeSound();
  const Parts parts = MakeParts();
  const int screen = MakeScreen(kWidth, kHeight, false);
  MovieEncoding encoding;
  encoding.audio = "mp2";
  encoding.width = kWidth;
  encoding.height = kHeight;
  encoding.fps = kFps;
  encoding.frames = kFrames;
  encoding.gopSize = 15;
  encoding.maxBFrames = 2;
  encoding.quality = 3;
  encoding.audioBitRate = 192000;
  // Packets leave the muxer at this rate, above the largest frame's, so none waits.
  encoding.muxRate = 40000000;
  encoding.scaleFlags = SWS_BILINEAR;
  encoding.paint = [&](int index, std::vector<uint8_t>& rgb) {
    DrawFrame(parts, screen, index);
    ReadRgb(screen, rgb);
  };
  encoding.sampleFrames = static_cast<int64_t>(sound.size() / 2);
  encoding.sound = [&](int64_t from, int count, int16_t* out) {
    std::copy_n(sound.begin() + from * 2, count * 2, out);
  };
  std::vector<uint8_t> movie = EncodeMovie(encoding, error);
  DeleteGraph(screen);
  DeleteParts(parts);
  return movie;
}

}  // namespace detail

// Writes movie/opening.mpg under `dataFolder`; false (with the cause in `error`) when it cannot
// be encoded or written. The kit's draw screen is put back.
inline bool WriteOpeningMovie(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "movie";
  if (!MakeAssetFolder(folder, error)) return false;
  const int previousScreen = GetDrawScreen();
  // The muxer's notes on buffer sizes for disc formats say nothing about this file.
  const int previousLevel = av_log_get_level();
  av_log_set_level(AV_LOG_ERROR);
  const std::vector<uint8_t> movie = detail::Encode(error);
  av_log_set_level(previousLevel);
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  if (movie.empty()) return false;
  if (!WriteFileReplacing(folder / "opening.mpg", movie.data(), movie.size())) {
    error = "cannot write " + (folder / "opening.mpg").string();
    return false;
  }
  return true;
}

}  // namespace opening_movie
