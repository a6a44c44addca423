#include <cstdint>
#include <string>

#include "kit/default_init_allocator.h"
#include "kit/file.h"
#include "kit/image/image_decode.h"

bool ReadImageFile(const char* path, DecodedImage& out, std::string& error, PixelLayout layout) {
  ByteBuffer data;
  if (!KitReadWholeFile(path, data)) {
    error = "cannot read the file";
    return false;
  }
  if (IsPngData(data.data(), data.size())) {
    return DecodePng(data.data(), data.size(), out, error, layout);
  }
  if (IsJpegData(data.data(), data.size())) {
    return DecodeJpeg(data.data(), data.size(), out, error, layout);
  }
  if (IsDdsData(data.data(), data.size())) {
    return DecodeDds(data.data(), data.size(), out, error, layout);
  }
  error = data.empty() ? "file is empty" : "not a PNG, JPEG or DDS image";
  return false;
}
