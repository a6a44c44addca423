// PNG decoding: the direct reader for the common kinds, libpng for every other colour type and
// depth (and every file the direct reader does not take); all come out as 8-bit RGBA.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"

namespace {

struct PngInput {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

struct PngFailure {
  char message[256];
};

void SetFailure(PngFailure& failure, const char* message) {
  std::snprintf(failure.message, sizeof failure.message, "%s", message);
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  SetFailure(*static_cast<PngFailure*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

// Warnings are about ancillary data that the picture does not need.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngInput(png_structp png, png_bytep out, size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > input->size - input->pos) png_error(png, "file is truncated");
  std::memcpy(out, input->data + input->pos, count);
  input->pos += count;
}

// Returns the passes the rows are read in: 7 for an interlaced picture, else 1.
int RequestRgba8(png_structp png, png_infop info) {
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (hasTrns) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return passes;
}

// Holds no object with a destructor: libpng leaves it by longjmp on any error.
bool ReadPng(png_structp png, png_infop info, PngInput& input, DecodedImage& out,
             std::vector<png_bytep>& rows, PngFailure& failure) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &input, ReadPngInput);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, 16u << 20);
  // Text, colour profiles and suggested palettes do not change the pixels, and some are
  // compressed: libpng would inflate each (up to the chunk bound, hundreds of them) before the
  // image data. They are stepped over unread.
  static const png_byte kSkipped[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
  png_read_info(png, info);

  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (!ImageSizeAllowed(width, height)) {
    std::snprintf(failure.message, sizeof failure.message, "image of %ux%u is too large",
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    return false;
  }
  // Deflate packs at most 1032 bytes into one; a file shorter than that bound for its
  // declared size is cut off, and is refused before the pixel memory is taken.
  size_t rawBytes = (png_get_rowbytes(png, info) + 1) * static_cast<size_t>(height);
  if (rawBytes / 1032 > input.size + 1024) {
    SetFailure(failure, "file is too short for its declared size");
    return false;
  }
  const int passes = RequestRgba8(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
    SetFailure(failure, "unexpected pixel layout");
    return false;
  }
  try {
    out.pixels.resize(static_cast<size_t>(width) * height);
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    SetFailure(failure, "out of memory");
    return false;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + static_cast<size_t>(y) * width);
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (DecodeStopRequested()) png_error(png, kDecodeStoppedReason);
      png_read_row(png, rows[y], nullptr);
    }
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

}  // namespace

bool IsPngData(const uint8_t* data, size_t size) {
  return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool ReadPngHeader(const uint8_t* data, size_t size, ImageHeader* out) {
  // The signature, then the header chunk, always first: its length and name, width and height.
  if (!IsPngData(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  out->width = png_get_uint_32(data + 16);
  out->height = png_get_uint_32(data + 20);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
               PixelLayout layout) {
  if (DecodeStopRequested()) {
    out = {};
    error = kDecodeStoppedReason;
    return false;
  }
  if (DecodePngDirect(data, size, out, layout)) return true;
  // The direct reader gives up on a stop as on any file it does not take.
  if (DecodeStopRequested()) {
    error = kDecodeStoppedReason;
    return false;
  }
  return DecodePngWithLibpng(data, size, out, error, layout);
}

bool DecodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                         PixelLayout layout) {
  out = {};
  PngInput input{data, size, 0};
  PngFailure failure{};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "cannot start the PNG reader";
    return false;
  }
  std::vector<png_bytep> rows;
  bool ok = ReadPng(png, info, input, out, rows, failure);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    out = {};
    error = failure.message;
    return false;
  }
  ConvertRgbaPixels(out.pixels, layout);
  return true;
}
