// What tests that write PNG files with libpng share: the samples a pixel holds, and a write
// callback that appends to a byte vector.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

inline int PngChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGBA:
      return 4;
    default:
      return 1;
  }
}

// For png_set_write_fn: the io pointer is a std::vector<uint8_t>.
inline void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
