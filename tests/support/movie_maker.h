// Small movies made in memory with FFmpeg's own encoders, for tests, the fuzz corpus and the
// benchmark: every frame painted by the caller, and an optional sine tone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "movie_encoder.h"

struct MovieRecipe {
  const char* container = "mpeg";    // "mpeg" (.mpg) or "ogg" (.ogv)
  const char* video = "mpeg1video";  // or "libtheora"
  const char* audio = nullptr;       // "mp2", "libvorbis", or none
  int width = 64, height = 48;
  int fps = 30;
  int frames = 10;
  int maxBFrames = 0;
  double toneHz = 440.0;
  // The tone is silent before this many seconds.
  double toneFrom = 0.0;
  // Paints frame `index` as straight RGB, width * height * 3 bytes.
  std::function<void(int index, std::vector<uint8_t>& rgb)> paint;
};

// A movie whose frame i is one flat grey (the level FrameLevel(i)), so a pixel tells the frame.
inline int FrameLevel(int index) {
  return 16 + (index % 11) * 20;
}
inline void PaintFlatGrey(int index, std::vector<uint8_t>& rgb) {
  std::fill(rgb.begin(), rgb.end(), static_cast<uint8_t>(FrameLevel(index)));
}

// The movie's bytes; empty when an encoder is missing or fails.
inline std::vector<uint8_t> MakeMovie(const MovieRecipe& recipe) {
  MovieEncoding encoding;
  encoding.container = recipe.container;
  encoding.video = recipe.video;
  encoding.audio = recipe.audio;
  encoding.width = recipe.width;
  encoding.height = recipe.height;
  encoding.fps = recipe.fps;
  encoding.frames = recipe.frames;
  encoding.maxBFrames = recipe.maxBFrames;
  encoding.paint = recipe.paint ? recipe.paint : PaintFlatGrey;
  encoding.sampleFrames = int64_t{48000} * recipe.frames / recipe.fps;
  const double hz = recipe.toneHz;
  const int64_t silentFrames = static_cast<int64_t>(recipe.toneFrom * 48000);
  encoding.sound = [hz, silentFrames](int64_t from, int count, int16_t* out) {
    for (int n = 0; n < count; ++n) {
      const double x = from + n < silentFrames
                           ? 0.0
                           : 0.5 * std::sin(2 * M_PI * hz * static_cast<double>(from + n) / 48000);
      out[n * 2] = out[n * 2 + 1] = static_cast<int16_t>(x * 32767);
    }
  };
  std::string error;
  return EncodeMovie(encoding, error);
}
