// Inside the kit: PNG and JPEG decoding into straight RGBA, with bounds for untrusted files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/default_init_allocator.h"

// Images larger than this are refused before any pixel memory is taken.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{64} << 20;

inline bool ImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

struct DecodedImage {
  int width = 0;
  int height = 0;
  // Straight colours, bytes R, G, B, A in memory order; width * height, row-major.
  PixelBuffer pixels;
};

bool IsPngData(const uint8_t* data, size_t size);
bool IsJpegData(const uint8_t* data, size_t size);

// Each gives false and a reason on failure; `out` is then empty.
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);

// Reads a PNG or JPEG file through the kit's file source and decodes it; false and a reason
// (naming neither the path nor the caller) on failure.
bool ReadImageFile(const char* path, DecodedImage& out, std::string& error);
