#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/default_init_allocator.h"
#include "kit/file.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/once_per_name.h"
#include "kit/system.h"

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

namespace {

// What of a picture's file is read first: all of a small one, and of a larger one the part where
// the tools write the frame header, so that a picture its size or coding refuses is refused
// before the rest is read.
constexpr int64_t kPictureStartBytes = int64_t{64} << 10;

// Why the frame header alone refuses the picture (its size, its coding); empty when it does not.
// What the scans cost is known only from the whole file.
std::string FrameHeaderRefusal(const ImageHeader& header) {
  ImageHeader frame;
  frame.width = header.width;
  frame.height = header.height;
  frame.refusedCoding = header.refusedCoding;
  return ImageDecodeRefusal(frame);
}

}  // namespace

bool ReadImageFile(const char* path, DecodedImage& out, std::string& error, PixelLayout layout) {
  // Once the game is ending, a picture is not even read.
  if (DecodeStopRequested()) {
    error = kDecodeStoppedReason;
    return false;
  }
  ByteBuffer data;
  int64_t size = 0;
  bool read = KitReadFileStart(path, data, kPictureStartBytes, kPictureStartBytes, &size) ==
              KitFileRead::kRead;
  if (read && static_cast<int64_t>(data.size()) < size) {
    ImageHeader header;
    if (ReadImageHeader(data.data(), data.size(), &header)) {
      error = FrameHeaderRefusal(header);
      if (!error.empty()) return false;
    }
    read = KitReadWholeFile(path, data);
  }
  if (!read) {
    error = DecodeStopRequested() ? kDecodeStoppedReason : "cannot read the file";
    return false;
  }
  return DecodeImageData(data.data(), data.size(), out, error, layout);
}

std::string ImageDecodeRefusal(const ImageHeader& header) {
  char why[160];
  if (!ImageSizeAllowed(header.width, header.height)) {
    std::snprintf(why, sizeof why, "image of %lldx%lld is too large",
                  static_cast<long long>(header.width), static_cast<long long>(header.height));
    return why;
  }
  if (header.refusedCoding) return header.refusedCoding;
  if (header.scans > kMaxJpegScans) {
    std::snprintf(why, sizeof why, "%lld scans, more than the %lld a picture may have",
                  static_cast<long long>(header.scans), static_cast<long long>(kMaxJpegScans));
    return why;
  }
  if (header.passes > kMaxDecodePasses) {
    std::snprintf(
        why, sizeof why,
        "its scans cost %.1f plain decodes of the picture, more than the %.0f a picture may",
        header.passes, kMaxDecodePasses);
    return why;
  }
  return {};
}

namespace {

OncePerName& ImageLoadFailures() {
  static OncePerName said("pictures that did not load");
  return said;
}

}  // namespace

void LogImageLoadFailure(const char* call, const char* path, const std::string& error) {
  if (IsDecodeStoppedReason(error)) return;
  if (ImageLoadFailures().First(std::string(call) + '\n' + path)) {
    KitLog(kKitLogError, "%s: %s: %s", call, path, error.c_str());
  }
}

void ForgetImageLoadFailures() {
  ImageLoadFailures().Forget();
}
