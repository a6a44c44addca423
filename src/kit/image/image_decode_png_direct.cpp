// The direct PNG reader: the kinds pictures are made in (8-bit grey, grey with alpha, RGB, RGBA
// and palette images, not interlaced) read without libpng. The image data is inflated into the
// end of the new pixel memory, and its rows are unfiltered one after another into the layout asked
// for at the front of the same memory, each written only after its source row has been read whole.
//
// The reader takes a file when everything before its image data is plainly sound, as libpng
// would check it on the way (names, lengths, checksums, order, the header's fields); anything else
// before the image data it leaves to libpng, which decides with its own messages. From the image
// data on the file is its own: a fault there is reported, never read again by libpng. Like libpng,
// it ends when the last row is in: what the stream holds after it is not inflated, nor any chunk
// after the one holding it read, and the stream's end and checksum are not needed (libpng only
// warns of them).
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/image/pixel_layout.h"
#include "kit/image/png_image_data.h"
#include "kit/image/png_unfilter.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libpng refuses a chunk longer than this (the limit the libpng reader sets); a file with a
// longer one is left to libpng's own rule.
constexpr uint32_t kMaxChunkLength = 16u << 20;

// Image data of up to kOneShotStreamBytes whose rows take up to kOneShotRowBytes (a painted
// screen-sized picture) is inflated in one call by libdeflate, nearly twice as fast as zlib: a
// stop waits for that call, a few milliseconds for such a picture and about 100 ms at worst (2 MiB
// of blocks that hold nothing but code tables). Everything else is inflated by zlib a slice at a
// time, at most kInflateSliceBytes out and kInflateInputBytes in a call, so that a stop is seen
// within a millisecond or two whether the data yields rows or nothing (16 KiB of blocks that hold
// nothing but code tables, the dearest input there is).
constexpr size_t kOneShotStreamBytes = size_t{2} << 20;
constexpr size_t kOneShotRowBytes = size_t{16} << 20;
constexpr size_t kInflateSliceBytes = size_t{256} << 10;
constexpr size_t kInflateInputBytes = size_t{16} << 10;

constexpr char kEndsEarlyReason[] = "image data ends before its last row";

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool ValidChunkName(const uint8_t* type) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// One chunk of the file: its framing lies within the file, its length within libpng's bound.
struct Chunk {
  uint32_t length = 0;
  const uint8_t* type = nullptr;
  const uint8_t* data = nullptr;

  bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
  size_t Size() const { return size_t{length} + 12; }
  // The stored checksum against the type and data.
  bool CrcMatches() const {
    return libdeflate_crc32(0, type, size_t{length} + 4) == ReadBe32(data + length);
  }
};

bool ChunkAt(const uint8_t* file, size_t size, size_t pos, Chunk* out) {
  if (pos > size || size - pos < 12) return false;
  const uint8_t* at = file + pos;
  const uint32_t length = ReadBe32(at);
  if (length > kMaxChunkLength || !ValidChunkName(at + 4) || size - pos - 12 < length) return false;
  *out = {length, at + 4, at + 8};
  return true;
}

int Channels(uint8_t colourType) {
  switch (colourType) {
    case kRgb:
      return 3;
    case kGreyAlpha:
      return 2;
    case kRgba:
      return 4;
    default:
      return 1;
  }
}

// What the chunks before the image data say, and where it starts.
struct PngFile {
  uint32_t width = 0, height = 0;
  uint8_t colourType = 0;
  int paletteSize = 0;  // 0: no PLTE
  std::array<std::array<uint8_t, 3>, 256> palette{};
  int transparentCount = 0;  // tRNS: palette alphas given, or 1 for a colour key
  std::array<uint8_t, 256> paletteAlpha{};
  std::array<uint16_t, 3> key{};  // grey in [0]; red, green, blue for RGB
  size_t imageData = 0;           // where the first IDAT chunk starts
};

bool ReadHeader(const uint8_t* data, size_t size, PngFile& file) {
  Chunk chunk;
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0 || !ChunkAt(data, size, 8, &chunk) ||
      chunk.length != 13 || !chunk.Is("IHDR") || !chunk.CrcMatches()) {
    return false;
  }
  const uint8_t* fields = chunk.data;
  file.width = ReadBe32(fields);
  file.height = ReadBe32(fields + 4);
  const uint8_t bitDepth = fields[8];
  file.colourType = fields[9];
  const bool knownType = file.colourType == kGrey || file.colourType == kRgb ||
                         file.colourType == kPalette || file.colourType == kGreyAlpha ||
                         file.colourType == kRgba;
  // Compression, filter method and interlace all 0.
  return bitDepth == 8 && knownType && fields[10] == 0 && fields[11] == 0 && fields[12] == 0 &&
         ImageSizeAllowed(file.width, file.height);
}

bool ReadPalette(const uint8_t* data, uint32_t length, PngFile& file) {
  if (file.colourType != kPalette || file.paletteSize != 0 || length == 0 || length % 3 != 0 ||
      length > 3 * 256) {
    return false;
  }
  file.paletteSize = static_cast<int>(length / 3);
  for (int i = 0; i < file.paletteSize; ++i) {
    std::memcpy(file.palette[static_cast<size_t>(i)].data(), data + 3 * i, 3);
  }
  return true;
}

bool ReadTransparency(const uint8_t* data, uint32_t length, PngFile& file) {
  if (file.transparentCount != 0) return false;
  switch (file.colourType) {
    case kPalette:
      if (file.paletteSize == 0 || length == 0 || length > static_cast<uint32_t>(file.paletteSize)) {
        return false;
      }
      std::memcpy(file.paletteAlpha.data(), data, length);
      file.transparentCount = static_cast<int>(length);
      return true;
    case kGrey:
      if (length != 2) return false;
      file.key[0] = static_cast<uint16_t>(data[0] << 8 | data[1]);
      file.transparentCount = 1;
      return true;
    case kRgb:
      if (length != 6) return false;
      for (size_t i = 0; i < 3; ++i) {
        file.key[i] = static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
      }
      file.transparentCount = 1;
      return true;
    default:
      return false;
  }
}

enum class Walked { kImageData, kNotSure, kPastBound };

// A stream that declares a window smaller than its rows may reach back past it, which libpng,
// inflating a row at a time, refuses, and zlib inflating slices of many rows does not: such a
// stream is libpng's to judge. Its first two bytes are looked for in the first chunks of the run.
bool DeclaresShortWindow(const uint8_t* data, size_t size, size_t pos, uint64_t rowBytes) {
  uint8_t header[2];
  size_t got = 0;
  Chunk chunk;
  for (int chunks = 0;
       chunks < 8 && got < 2 && ChunkAt(data, size, pos, &chunk) && chunk.Is("IDAT");
       ++chunks, pos += chunk.Size()) {
    for (uint32_t i = 0; i < chunk.length && got < 2; ++i) header[got++] = chunk.data[i];
  }
  if (got < 2) return true;
  const unsigned windowBits = (header[0] >> 4) + 8u;
  return windowBits < 15 && (uint64_t{1} << windowBits) < rowBytes;
}

// Walks the chunks after the header up to the first IDAT.
Walked ReadChunks(const uint8_t* data, size_t size, const PngRows& rows, PngFile& file,
                  PngChunkBudget& budget) {
  Chunk chunk;
  for (size_t pos = 8 + 25;; pos += chunk.Size()) {
    if (!ChunkAt(data, size, pos, &chunk)) return Walked::kNotSure;
    if (chunk.Is("IDAT")) {
      if ((file.colourType == kPalette && file.paletteSize == 0) ||
          DeclaresShortWindow(data, size, pos, rows.bytes)) {
        return Walked::kNotSure;
      }
      file.imageData = pos;
      return Walked::kImageData;
    }
    if (!budget.Walk(chunk.length, false)) return Walked::kPastBound;
    if (chunk.Is("PLTE")) {
      if (!chunk.CrcMatches() || !ReadPalette(chunk.data, chunk.length, file)) {
        return Walked::kNotSure;
      }
    } else if (chunk.Is("tRNS")) {
      if (!chunk.CrcMatches() || !ReadTransparency(chunk.data, chunk.length, file)) {
        return Walked::kNotSure;
      }
    } else if ((chunk.type[0] & 0x20) == 0) {
      // A second IHDR, IEND before the data, or a critical chunk not known here.
      return Walked::kNotSure;
    }
    // Other ancillary chunks do not change the pixels.
  }
}

// One unfiltered row written out as pixels.
template <PixelLayout kLayout>
void EmitRgba(const uint8_t* row, uint32_t* out, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    const uint8_t* p = row + 4 * x;
    out[x] = LayoutPixel<kLayout>(p[0], p[1], p[2], p[3]);
  }
}

template <PixelLayout kLayout>
void EmitRgb(const uint8_t* row, uint32_t* out, size_t width, const PngFile& file) {
  if (file.transparentCount == 0) {
    for (size_t x = 0; x < width; ++x) {
      const uint8_t* p = row + 3 * x;
      out[x] = LayoutPixel<kLayout>(p[0], p[1], p[2], 255);
    }
    return;
  }
  // libpng compares the key's low bytes with 8-bit samples.
  const uint8_t r = static_cast<uint8_t>(file.key[0]), g = static_cast<uint8_t>(file.key[1]),
                b = static_cast<uint8_t>(file.key[2]);
  for (size_t x = 0; x < width; ++x) {
    const uint8_t* p = row + 3 * x;
    const bool keyed = p[0] == r && p[1] == g && p[2] == b;
    out[x] = LayoutPixel<kLayout>(p[0], p[1], p[2], keyed ? 0 : 255);
  }
}

template <PixelLayout kLayout>
void EmitGreyAlpha(const uint8_t* row, uint32_t* out, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    out[x] = LayoutPixel<kLayout>(row[2 * x], row[2 * x], row[2 * x], row[2 * x + 1]);
  }
}

// Grey and palette samples: one byte each, looked up.
void EmitIndexed(const uint8_t* row, uint32_t* out, size_t width, const uint32_t* table) {
  for (size_t x = 0; x < width; ++x) out[x] = table[row[x]];
}

// The 256 pixels a grey or palette byte stands for. Palette entries past the PLTE chunk are
// black, as libpng has them.
void MakeTable(const PngFile& file, PixelLayout layout, uint32_t* table) {
  for (uint32_t v = 0; v < 256; ++v) {
    if (file.colourType == kGrey) {
      const bool keyed = file.transparentCount != 0 && v == (file.key[0] & 0xFFu);
      table[v] = LayoutPixel(layout, v, v, v, keyed ? 0 : 255);
    } else {
      const auto& rgb = file.palette[v];
      const uint32_t alpha =
          v < static_cast<uint32_t>(file.transparentCount) ? file.paletteAlpha[v] : 255;
      table[v] = LayoutPixel(layout, rgb[0], rgb[1], rgb[2], alpha);
    }
  }
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

// The zlib stream's two header bytes as zlib checks them: deflate, a window of at most 32 KiB, no
// preset dictionary.
bool ZlibHeaderSound(const uint8_t* header) {
  return (header[0] & 15) == 8 && (header[0] >> 4) <= 7 && (header[0] << 8 | header[1]) % 31 == 0 &&
         (header[1] & 0x20) == 0;
}

enum class OneShot { kRowsIn, kEndsEarly, kUnsure };

// The image data joined and inflated in one call, for streams that give exactly the rows and end
// there (every file an encoder writes). Anything else it is unsure of, and zlib decides: data past
// the rows, damage (which may lie after the last row), a run of chunks past the budget or past
// what one call may take.
OneShot InflateWhole(const uint8_t* data, size_t size, const PngFile& file, PngChunkBudget budget,
                     uint8_t* raw, size_t rawBytes) {
  // Kept for the next picture: it never holds more than kOneShotStreamBytes.
  thread_local ByteBuffer joined;
  joined.clear();
  Chunk chunk;
  const uint8_t* single = nullptr;  // the first chunk's data, used where it lies while it is alone
  size_t streamBytes = 0, chunks = 0;
  for (size_t pos = file.imageData; ChunkAt(data, size, pos, &chunk) && chunk.Is("IDAT");
       pos += chunk.Size()) {
    if (streamBytes + chunk.length > kOneShotStreamBytes || !budget.Walk(chunk.length, true) ||
        !chunk.CrcMatches()) {
      return OneShot::kUnsure;
    }
    if (chunks++ == 0) {
      single = chunk.data;
    } else {
      if (single) joined.assign(single, single + streamBytes);
      single = nullptr;
      joined.insert(joined.end(), chunk.data, chunk.data + chunk.length);
    }
    streamBytes += chunk.length;
  }
  const uint8_t* stream = single ? single : joined.data();
  if (streamBytes < 2 || !ZlibHeaderSound(stream)) return OneShot::kUnsure;
  size_t inflated = 0;
  const libdeflate_result result = libdeflate_deflate_decompress_ex(
      ThreadDecompressor(), stream + 2, streamBytes - 2, raw, rawBytes, nullptr, &inflated);
  if (result != LIBDEFLATE_SUCCESS) return OneShot::kUnsure;
  return inflated == rawBytes ? OneShot::kRowsIn : OneShot::kEndsEarly;
}

struct InflaterEnd {
  void operator()(z_stream* z) const { inflateEnd(z); }
};

// Inflates the image data chunk by chunk into `raw` until the rows are in, a slice at a time.
bool InflateInSlices(const uint8_t* data, size_t size, const PngFile& file, PngChunkBudget budget,
                     uint8_t* raw, size_t rawBytes, std::string& error) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = kDecodeOutOfMemoryReason;
    return false;
  }
  const std::unique_ptr<z_stream, InflaterEnd> ender(&z);
  size_t written = 0;
  Chunk chunk;
  for (size_t pos = file.imageData;; pos += chunk.Size()) {
    if (!ChunkAt(data, size, pos, &chunk)) {
      error = pos < size ? "file is cut short in its image data" : kEndsEarlyReason;
      return false;
    }
    if (!chunk.Is("IDAT")) {
      error = kEndsEarlyReason;
      return false;
    }
    if (!budget.Walk(chunk.length, true)) {
      error = kPngChunksPastBoundReason;
      return false;
    }
    // The checksum is summed as the data is inflated, so that no chunk past the last row's is read.
    uint32_t crc = libdeflate_crc32(0, chunk.type, 4);
    const uint8_t* in = chunk.data;
    size_t left = chunk.length;
    // A slice filled whole may leave output pending that needs no more input.
    bool outputFull = false;
    while (left > 0 || outputFull) {
      if (DecodeStopRequested()) {
        error = kDecodeStoppedReason;
        return false;
      }
      const size_t piece = std::min(left, kInflateInputBytes);
      const size_t room = std::min(kInflateSliceBytes, rawBytes - written);
      z.next_in = const_cast<Bytef*>(in);
      z.avail_in = static_cast<uInt>(piece);
      z.next_out = raw + written;
      z.avail_out = static_cast<uInt>(room);
      const int result = inflate(&z, Z_NO_FLUSH);
      const size_t consumed = piece - z.avail_in;
      crc = libdeflate_crc32(crc, in, consumed);
      in += consumed;
      left -= consumed;
      written += room - z.avail_out;
      outputFull = z.avail_out == 0;
      // The rows are in: what follows is never inflated, its damage or end never looked for; the
      // chunk holding the last row is checked whole, as libpng checks it.
      if (written == rawBytes) {
        crc = libdeflate_crc32(crc, in, left);
        left = 0;
        break;
      }
      if (result == Z_STREAM_END) {
        error = kEndsEarlyReason;
        return false;
      }
      if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
        error = std::string("image data is damaged (") +
                (z.msg ? z.msg : "it needs a preset dictionary") + ")";
        return false;
      }
    }
    if (crc != ReadBe32(chunk.data + chunk.length)) {
      error = "image data fails its checksum";
      return false;
    }
    if (written == rawBytes) return true;
  }
}

template <PixelLayout kLayout>
bool Unfilter(const PngFile& file, const uint8_t* raw, uint32_t* pixels, const uint32_t* table,
              std::string& error) {
  const size_t width = file.width;
  const int bpp = Channels(file.colourType);
  const size_t rowBytes = width * static_cast<size_t>(bpp);
  std::vector<uint8_t> rows(2 * rowBytes, 0);
  uint8_t* prev = rows.data();
  uint8_t* cur = prev + rowBytes;
  for (size_t y = 0; y < file.height; ++y) {
    if (DecodeStopRequested()) {
      error = kDecodeStoppedReason;
      return false;
    }
    const uint8_t* src = raw + y * (rowBytes + 1);
    const uint8_t filter = src[0];
    if (filter > 4) {
      char why[64];
      std::snprintf(why, sizeof why, "row %zu has unknown filter type %u", y, unsigned{filter});
      error = why;
      return false;
    }
    UnfilterPngRow(filter, src + 1, prev, cur, rowBytes, bpp);
    // The source row is read whole: its pixels may now be written over it.
    uint32_t* out = pixels + y * width;
    switch (file.colourType) {
      case kRgba:
        EmitRgba<kLayout>(cur, out, width);
        break;
      case kRgb:
        EmitRgb<kLayout>(cur, out, width, file);
        break;
      case kGreyAlpha:
        EmitGreyAlpha<kLayout>(cur, out, width);
        break;
      default:
        EmitIndexed(cur, out, width, table);
        break;
    }
    std::swap(prev, cur);
  }
  return true;
}

bool DecodeRows(const uint8_t* data, size_t size, const PngFile& file, const PngChunkBudget& budget,
                const PngRows& rows, DecodedImage& out, PixelLayout layout, std::string& error) {
  const size_t width = file.width, height = file.height;
  const size_t rawBytes = rows.bytes;
  // The pixels at the front, the inflated rows at the end: row y is written out only after raw
  // row y is read, and pixel row y ends where raw row y + 1 may begin at the earliest.
  const size_t pixelBytes = width * height * 4;
  const size_t words = (std::max(pixelBytes, rawBytes) + 3) / 4;
  try {
    out.pixels.resize(words);
  } catch (const std::bad_alloc&) {
    error = kDecodeOutOfMemoryReason;
    return false;
  }
  uint8_t* memory = reinterpret_cast<uint8_t*>(out.pixels.data());
  uint8_t* raw = memory + words * 4 - rawBytes;
  OneShot whole = OneShot::kUnsure;
  try {
    if (rawBytes <= kOneShotRowBytes) whole = InflateWhole(data, size, file, budget, raw, rawBytes);
  } catch (const std::bad_alloc&) {
    // The slices need no joined copy.
  }
  if (whole == OneShot::kEndsEarly) {
    error = kEndsEarlyReason;
    return false;
  }
  if (whole == OneShot::kUnsure &&
      !InflateInSlices(data, size, file, budget, raw, rawBytes, error)) {
    return false;
  }

  uint32_t table[256];
  if (file.colourType == kGrey || file.colourType == kPalette) MakeTable(file, layout, table);
  uint32_t* pixels = out.pixels.data();
  bool unfiltered = false;
  switch (layout) {
    case PixelLayout::kStraightRgba:
      unfiltered = Unfilter<PixelLayout::kStraightRgba>(file, raw, pixels, table, error);
      break;
    case PixelLayout::kArgb:
      unfiltered = Unfilter<PixelLayout::kArgb>(file, raw, pixels, table, error);
      break;
    case PixelLayout::kPremultipliedArgb:
      unfiltered = Unfilter<PixelLayout::kPremultipliedArgb>(file, raw, pixels, table, error);
      break;
  }
  if (!unfiltered) return false;
  out.pixels.resize(width * height);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

PngDirectDecode Decode(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                       PixelLayout layout) {
  PngFile file;
  if (!ReadHeader(data, size, file)) return PngDirectDecode::kNotTaken;
  const PngRows rows = PngImageRows(file.width, file.height, 8 * Channels(file.colourType), false);
  PngChunkBudget budget(rows);
  switch (ReadChunks(data, size, rows, file, budget)) {
    case Walked::kNotSure:
      return PngDirectDecode::kNotTaken;
    case Walked::kPastBound:
      error = kPngChunksPastBoundReason;
      return PngDirectDecode::kFailed;
    case Walked::kImageData:
      break;
  }
  if (PngFileTooShort(rows, size)) {
    error = kPngTooShortReason;
    return PngDirectDecode::kFailed;
  }
  return DecodeRows(data, size, file, budget, rows, out, layout, error) ? PngDirectDecode::kDecoded
                                                                        : PngDirectDecode::kFailed;
}

}  // namespace

PngDirectDecode DecodePngDirect(const uint8_t* data, size_t size, DecodedImage& out,
                                std::string& error, PixelLayout layout) {
  out = {};
  const PngDirectDecode result = Decode(data, size, out, error, layout);
  if (result != PngDirectDecode::kDecoded) out = {};
  return result;
}
