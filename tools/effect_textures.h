// The pictures the sample's effects draw with, white light whose alpha carries the shape (the
// effects tint it and add it onto the screen):
//   soft.png   64 x 64    a round particle, bright at the centre and fading to nothing at the rim
//   spark.png  32 x 128   a streak along y, thin and fading toward both ends
//   ring.png   128 x 128  a glowing ring, brightest two thirds of the way out
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "asset_drawing.h"

namespace effect_textures {

// Straight white RGBA pixels whose alpha is `alpha` (0..1) at each pixel centre, measured from
// the picture's centre in pixels.
inline std::vector<png_byte> WhiteLight(int width, int height,
                                        const std::function<float(float, float)>& alpha) {
  std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 4, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(width) / 2.0f;
      const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(height) / 2.0f;
      const float a = std::clamp(alpha(dx, dy), 0.0f, 1.0f);
      pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] =
          static_cast<png_byte>(std::lround(a * 255.0f));
    }
  }
  return pixels;
}

// A falloff that is 1 at 0 and reaches 0 smoothly at 1 (and stays there).
inline float Falloff(float t) {
  const float u = std::clamp(1.0f - t, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

inline std::vector<png_byte> SoftParticle() {
  return WhiteLight(
      64, 64, [](float dx, float dy) { return Falloff(std::sqrt(dx * dx + dy * dy) / 31.0f); });
}

inline std::vector<png_byte> SparkStreak() {
  return WhiteLight(32, 128, [](float dx, float dy) {
    return Falloff(std::fabs(dx) / 10.0f) * Falloff(std::fabs(dy) / 62.0f);
  });
}

inline std::vector<png_byte> RingGlow() {
  return WhiteLight(128, 128, [](float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    return Falloff(std::fabs(r - 42.0f) / 20.0f);
  });
}

// Writes the three pictures into `folder`; false, with the cause in `error`, when one cannot be.
inline bool WriteEffectTextures(const std::filesystem::path& folder, std::string& error) {
  if (!MakeAssetFolder(folder, error)) return false;
  struct Texture {
    const char* name;
    int width, height;
    std::vector<png_byte> pixels;
  };
  const Texture textures[] = {
      {"soft.png", 64, 64, SoftParticle()},
      {"spark.png", 32, 128, SparkStreak()},
      {"ring.png", 128, 128, RingGlow()},
  };
  for (const Texture& t : textures) {
    if (!WritePixelsPng(t.width, t.height, t.pixels, folder / t.name)) {
      error = "cannot write " + (folder / t.name).string();
      return false;
    }
  }
  return true;
}

}  // namespace effect_textures
