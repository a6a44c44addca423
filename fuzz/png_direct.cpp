// Arbitrary bytes as a PNG for the direct reader, in every pixel layout. Each chunk's checksum is
// made right first, so that changes reach the chunks behind it. A picture the direct reader
// decodes must have the size it declares, and where libpng decodes the same bytes too, the
// pixels must be libpng's; a file it takes and fails it gives a reason for.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/image/image_decode.h"

namespace {

uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void FixChecksums(std::vector<uint8_t>& file) {
  size_t pos = 8;
  while (file.size() >= pos + 12) {
    const uint32_t length = ReadBe32(&file[pos]);
    if (file.size() - pos - 12 < length) return;
    const uint32_t crc = libdeflate_crc32(0, &file[pos + 4], size_t{length} + 4);
    for (int i = 0; i < 4; ++i) {
      file[pos + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    pos += 12 + size_t{length};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  FixChecksums(file);
  for (const PixelLayout layout :
       {PixelLayout::kStraightRgba, PixelLayout::kArgb, PixelLayout::kPremultipliedArgb}) {
    DecodedImage direct;
    std::string reason;
    const PngDirectDecode result =
        DecodePngDirect(file.data(), file.size(), direct, reason, layout);
    if (result != PngDirectDecode::kDecoded) {
      if (!direct.pixels.empty() || (result == PngDirectDecode::kFailed && reason.empty())) {
        std::abort();
      }
      continue;
    }
    if (!ImageSizeAllowed(direct.width, direct.height) ||
        direct.pixels.size() != static_cast<size_t>(direct.width) * direct.height) {
      std::abort();
    }
    DecodedImage libpng;
    std::string error;
    if (!DecodePngWithLibpng(file.data(), file.size(), libpng, error, layout)) continue;
    if (libpng.width != direct.width || libpng.height != direct.height ||
        libpng.pixels != direct.pixels) {
      std::abort();
    }
  }
  return 0;
}
