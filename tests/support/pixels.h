// Expected pixels of the normal blend, written from the kit's formulas, and solid test images.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/testing.h"

// The exact rounding of x / 255 for 0 <= x <= 65025.
inline int Div255(int x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Premultiplied s at blend parameter p drawn over d in the normal mode.
inline KitPixel Over(KitPixel s, KitPixel d, int p) {
  const int r = Div255(s.r * p), g = Div255(s.g * p), b = Div255(s.b * p), a = Div255(s.a * p);
  auto mix = [a](int src, int dst) { return static_cast<uint8_t>(src + Div255(dst * (255 - a))); };
  return {mix(r, d.r), mix(g, d.g), mix(b, d.b), mix(a, d.a)};
}

// A straight RGBA PNG of w x h, every dot `colour`.
inline void WritePng(const std::string& path, int w, int h, KitPixel colour) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> dots;
  for (int i = 0; i < w * h; ++i) dots.insert(dots.end(), {colour.r, colour.g, colour.b, colour.a});
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, dots.data(), 0, nullptr));
}
