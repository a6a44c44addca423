// LoadSoftImage: an image file read into a soft image.
#include <cstdint>
#include <cstring>
#include <string>

#include "kit/image/image_decode.h"
#include "kit/soft_image.h"
#include "kit/system.h"

// The file is decoded before the soft image is made, so a picture that does not load leaves no
// handle behind. Each failure returns -1.
int LoadSoftImage(const char* path) {
  if (!path) return -1;
  DecodedImage image;
  if (!LoadImageFile("LoadSoftImage", path, image)) return -1;
  const int handle = MakeARGB8ColorSoftImage(image.width, image.height);
  if (handle == -1) return -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The decoded pixels are read as bytes in the order red, green, blue, alpha, the order
      // DrawPixelSoftImage is given them in.
      uint8_t rgba[4];
      std::memcpy(rgba, &image.pixels[static_cast<size_t>(y) * image.width + x], 4);
      DrawPixelSoftImage(handle, x, y, rgba[0], rgba[1], rgba[2], rgba[3]);
    }
  }
  return handle;
}
