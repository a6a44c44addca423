// PNG decoding: the direct reader for the common kinds, libpng for every other colour type and
// depth (and every file the direct reader does not take); all come out as 8-bit RGBA.
//
// libpng reads progressively: it is handed the file chunk by chunk, in pieces of at most
// kPushBytes, and the decode ends as soon as the last row is in, so that data after the rows is
// never inflated (libpng's reader of whole files inflates all of it to warn that it is there).
// Between pieces and at every row the decode asks whether to stop: a piece that yields no row
// costs zlib a millisecond or two at worst (16 KiB of blocks that hold nothing but code tables),
// and past the last row libpng inflates at most a row more.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/image/png_image_data.h"

namespace {

constexpr size_t kPushBytes = size_t{16} << 10;

// What the reader's callbacks share with the decode.
struct PngRead {
  size_t fileSize = 0;
  DecodedImage* out = nullptr;
  bool interlaced = false;
  uint64_t rowsExpected = 0;  // the rows libpng hands over, every pass's: known at the image data
  uint64_t rowsSeen = 0;
  char scratch[128] = {};  // a message made before libpng is told of it
  char message[256] = {};  // why the decode failed
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  std::snprintf(read->message, sizeof read->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are about ancillary data that the picture does not need, or data past its rows.
void OnPngWarning(png_structp, png_const_charp) {}

uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Rows asked for as 8-bit RGBA; an interlaced picture's come pass by pass, each row holding its
// pass's pixels alone.
void RequestRgba8(png_structp png, png_infop info) {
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
  png_read_update_info(png, info);
}

// At the first image data: the picture's size checked, its pixels taken.
void OnPngInfo(png_structp png, png_infop info) {
  auto& read = *static_cast<PngRead*>(png_get_progressive_ptr(png));
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!ImageSizeAllowed(width, height)) {
    std::snprintf(read.scratch, sizeof read.scratch, "image of %ux%u is too large",
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    png_error(png, read.scratch);
  }
  read.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const PngRows rows = PngImageRows(
      width, height, png_get_bit_depth(png, info) * png_get_channels(png, info), read.interlaced);
  if (PngFileTooShort(rows, read.fileSize)) png_error(png, kPngTooShortReason);
  RequestRgba8(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
    png_error(png, "unexpected pixel layout");
  }
  bool taken = true;
  try {
    read.out->pixels.resize(static_cast<size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    taken = false;
  }
  if (!taken) png_error(png, kDecodeOutOfMemoryReason);
  read.out->width = static_cast<int>(width);
  read.out->height = static_cast<int>(height);
  read.rowsExpected = rows.count;
}

// Each row as it comes; an interlaced picture's pass rows have their pixels laid where they
// belong. libpng hands over every row the image data holds, once.
void OnPngRow(png_structp png, png_bytep row, png_uint_32 passRow, int pass) {
  auto& read = *static_cast<PngRead*>(png_get_progressive_ptr(png));
  if (DecodeStopRequested()) png_error(png, kDecodeStoppedReason);
  if (!row) return;
  const size_t width = static_cast<size_t>(read.out->width);
  const png_uint_32 y = read.interlaced ? PNG_ROW_FROM_PASS_ROW(passRow, pass) : passRow;
  if (y >= static_cast<png_uint_32>(read.out->height)) return;
  uint32_t* out = read.out->pixels.data() + y * width;
  if (!read.interlaced) {
    std::memcpy(out, row, width * 4);
  } else {
    const size_t columns = PNG_PASS_COLS(width, pass);
    for (size_t i = 0; i < columns; ++i) {
      std::memcpy(out + PNG_COL_FROM_PASS_COL(i, pass), row + 4 * i, 4);
    }
  }
  ++read.rowsSeen;
}

// The chunks walked are weighed as the direct reader weighs them; the header's fields are read
// here, before libpng has checked them, only to size that budget.
PngChunkBudget BudgetOfHeader(const uint8_t* data, size_t size) {
  if (size < 8 + 25) return PngChunkBudget(PngRows{});
  const uint8_t* fields = data + 16;
  const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
  const int bits = fields[8] * (fields[9] < 7 ? channels[fields[9]] : 0);
  return PngChunkBudget(
      PngImageRows(ReadBe32(fields), ReadBe32(fields + 4), bits, fields[12] != 0));
}

// Holds no object with a destructor: libpng leaves it by longjmp on any error.
bool ReadPng(png_structp png, png_infop info, const uint8_t* data, size_t size, PngRead& read) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_progressive_read_fn(png, &read, OnPngInfo, OnPngRow, nullptr);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  // The chunks' checksums guard the data; the stream's own, which comes after the last row, is not
  // needed (as the direct reader has it).
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_set_chunk_malloc_max(png, 16u << 20);
  // Text, colour profiles and suggested palettes do not change the pixels, and some are
  // compressed: libpng would inflate each (up to the chunk bound, hundreds of them) before the
  // image data. They are stepped over unread.
  static const png_byte kSkipped[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
  PngChunkBudget budget = BudgetOfHeader(data, size);
  size_t pos = 0;
  while (pos < size) {
    // The signature, then a chunk at a time (what is left, where the chunk runs past the file).
    size_t end = size;
    bool whole = true;
    if (pos == 0) {
      end = std::min<size_t>(size, 8);
    } else if (size - pos >= 12) {
      const uint32_t length = ReadBe32(data + pos);
      const bool header = pos == 8, imageData = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
      if (!header && !budget.Walk(length, imageData)) png_error(png, kPngChunksPastBoundReason);
      whole = size - pos - 12 >= length;
      if (whole) end = pos + 12 + length;
    }
    // Once the rows are in, the rest of their chunk is handed over for its checksum (libpng
    // inflates at most a row more of it), and no chunk after it.
    bool rowsIn = false;
    while (pos < end) {
      if (DecodeStopRequested()) png_error(png, kDecodeStoppedReason);
      const size_t piece = std::min(end - pos, kPushBytes);
      png_process_data(png, info, const_cast<png_bytep>(data + pos), piece);
      pos += piece;
      rowsIn = read.rowsExpected > 0 && read.rowsSeen == read.rowsExpected;
    }
    if (rowsIn && !whole) png_error(png, "file is cut short in its image data");
    if (rowsIn) return true;
  }
  if (read.rowsExpected == 0) png_error(png, "no image data");
  png_error(png, "image data ends before its last row");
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
  switch (DecodePngDirect(data, size, out, error, layout)) {
    case PngDirectDecode::kDecoded:
      return true;
    case PngDirectDecode::kFailed:
      return false;
    case PngDirectDecode::kNotTaken:
      break;
  }
  return DecodePngWithLibpng(data, size, out, error, layout);
}

bool DecodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                         PixelLayout layout) {
  out = {};
  PngRead read;
  read.fileSize = size;
  read.out = &out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "cannot start the PNG reader";
    return false;
  }
  bool ok = ReadPng(png, info, data, size, read);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    out = {};
    error = read.message;
    return false;
  }
  ConvertRgbaPixels(out.pixels, layout);
  return true;
}
