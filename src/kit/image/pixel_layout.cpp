// ConvertRgbaPixels: decoded straight RGBA rewritten into the layout asked for.
#include <cstdint>
#include <cstring>

#include "kit/image/image_decode.h"
#include "kit/image/pixel_layout.h"

namespace {

// The layout is a template parameter so that it is chosen once per picture and not tested again
// for each pixel.
template <PixelLayout kLayout>
void Convert(PixelBuffer& pixels) {
  for (uint32_t& pixel : pixels) {
    uint8_t rgba[4];
    // Takes the bytes in memory order, red first, whatever the byte order of the machine.
    std::memcpy(rgba, &pixel, 4);
    pixel = LayoutPixel<kLayout>(rgba[0], rgba[1], rgba[2], rgba[3]);
  }
}

}  // namespace

void ConvertRgbaPixels(PixelBuffer& pixels, PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kStraightRgba:
      // The pixels are in this layout already.
      return;
    case PixelLayout::kArgb:
      return Convert<PixelLayout::kArgb>(pixels);
    case PixelLayout::kPremultipliedArgb:
      return Convert<PixelLayout::kPremultipliedArgb>(pixels);
  }
}
