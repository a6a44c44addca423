#include <cstdint>
#include <string>

#include "kit/default_init_allocator.h"
#include "kit/file.h"
#include "kit/image/image_decode.h"

bool ReadImageHeader(const uint8_t* data, size_t size, ImageHeader* out) {
  *out = ImageHeader();
  if (IsPngData(data, size)) return ReadPngHeader(data, size, out);
  if (IsJpegData(data, size)) return ReadJpegHeader(data, size, out);
  if (IsDdsData(data, size)) return ReadDdsHeader(data, size, out);
  return false;
}

bool DecodeImageData(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                     PixelLayout layout) {
  if (IsPngData(data, size)) return DecodePng(data, size, out, error, layout);
  if (IsJpegData(data, size)) return DecodeJpeg(data, size, out, error, layout);
  if (IsDdsData(data, size)) return DecodeDds(data, size, out, error, layout);
  error = size == 0 ? "file is empty" : "not a PNG, JPEG or DDS image";
  return false;
}

bool ReadImageFile(const char* path, DecodedImage& out, std::string& error, PixelLayout layout) {
  ByteBuffer data;
  if (!KitReadWholeFile(path, data)) {
    error = "cannot read the file";
    return false;
  }
  return DecodeImageData(data.data(), data.size(), out, error, layout);
}
