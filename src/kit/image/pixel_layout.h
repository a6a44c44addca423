// Inside the kit's image readers: one pixel in the layout a decoder was asked for.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/draw/blend.h"
#include "kit/image/image_decode.h"

// kStraightRgba fixes the order of the bytes in memory, the other two the order of bits within the
// word. Opaque red is FF 00 00 FF in memory for the first and the word 0xFFFF0000 for kArgb.
// Channels must be 0 to 255, since the shifts do not mask them.
template <PixelLayout kLayout>
inline uint32_t LayoutPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if constexpr (kLayout == PixelLayout::kStraightRgba) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                              static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
  } else if constexpr (kLayout == PixelLayout::kArgb) {
    return a << 24 | r << 16 | g << 8 | b;
  } else {
    // Alpha itself is kept as it is: red 200 at alpha 128 becomes 25600 / 255, about 100.
    return a << 24 | Div255(r * a) << 16 | Div255(g * a) << 8 | Div255(b * a);
  }
}

// For a layout known only at run time. The premultiplied case leaves the switch, so that every
// path ends in a return.
inline uint32_t LayoutPixel(PixelLayout layout, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  switch (layout) {
    case PixelLayout::kStraightRgba:
      return LayoutPixel<PixelLayout::kStraightRgba>(r, g, b, a);
    case PixelLayout::kArgb:
      return LayoutPixel<PixelLayout::kArgb>(r, g, b, a);
    case PixelLayout::kPremultipliedArgb:
      break;
  }
  return LayoutPixel<PixelLayout::kPremultipliedArgb>(r, g, b, a);
}
