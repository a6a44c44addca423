// The direct PNG reader: the kinds pictures are made in (8-bit grey, grey with alpha, RGB, RGBA
// and palette images, not interlaced) read without libpng. The image data is inflated into the
// end of the new pixel memory (in one call when it is small, else in slices between which the
// reader asks whether to stop), and its rows are unfiltered one after another into
// the layout asked for at the front of the same memory, each written only after its source row
// has been read whole.
//
// The reader takes only files that are plainly sound: every chunk libpng would check on the way
// (names, lengths, checksums, order, the header's fields, the compressed stream) must pass. For
// anything else it gives up, and libpng decides with its own messages; so where this reader
// decodes, libpng would have decoded the same pixels.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/image/pixel_layout.h"
#include "kit/image/png_unfilter.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libpng refuses a chunk longer than this (the limit the libpng reader sets); any IDAT chunk
// longer is left to libpng's own rule.
constexpr uint32_t kMaxChunkLength = 16u << 20;

// Rows of up to this many bytes (2048 x 2048 RGBA, past every screen-sized picture) are inflated
// in one call by libdeflate, which is nearly twice as fast as zlib: a stop then waits for that
// call, some 30 ms for a painted picture of this size and 160 ms at worst. Larger rows are
// inflated by zlib in slices of kInflateSliceBytes, so a stop is seen within a few milliseconds.
constexpr size_t kOneShotInflateBytes = size_t{16} << 20;
constexpr size_t kInflateSliceBytes = size_t{256} << 10;

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool ChunkIs(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool ValidChunkName(const uint8_t* type) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// A chunk's stored checksum against its type and data.
bool ChunkCrcMatches(const uint8_t* chunk, uint32_t length) {
  return libdeflate_crc32(0, chunk + 4, size_t{length} + 4) == ReadBe32(chunk + 8 + length);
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

struct IdatSpan {
  const uint8_t* data;
  uint32_t length;
};

// What the chunks before and through the image data say.
struct PngFile {
  uint32_t width = 0, height = 0;
  uint8_t colourType = 0;
  int paletteSize = 0;  // 0: no PLTE
  std::array<std::array<uint8_t, 3>, 256> palette{};
  int transparentCount = 0;  // tRNS: palette alphas given, or 1 for a colour key
  std::array<uint8_t, 256> paletteAlpha{};
  std::array<uint16_t, 3> key{};  // grey in [0]; red, green, blue for RGB
  std::vector<IdatSpan> idat;
  size_t idatBytes = 0;
};

bool ReadHeader(const uint8_t* chunk, PngFile& file) {
  if (ReadBe32(chunk) != 13 || !ChunkIs(chunk + 4, "IHDR") || !ChunkCrcMatches(chunk, 13)) {
    return false;
  }
  const uint8_t* fields = chunk + 8;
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

// Walks the chunks through the run of IDAT chunks; false for anything not plainly sound.
bool ReadChunks(const uint8_t* data, size_t size, PngFile& file) {
  if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
  if (!ReadHeader(data + 8, file)) return false;
  size_t pos = 8 + 25;
  while (size - pos >= 12) {
    const uint8_t* chunk = data + pos;
    const uint32_t length = ReadBe32(chunk);
    const uint8_t* type = chunk + 4;
    if (length > kMaxChunkLength || !ValidChunkName(type) || size - pos - 12 < length) break;
    const bool isIdat = ChunkIs(type, "IDAT");
    if (!file.idat.empty() && !isIdat) break;  // the run is over
    pos += 12 + size_t{length};
    if (isIdat) {
      if (!ChunkCrcMatches(chunk, length)) return false;
      file.idat.push_back({chunk + 8, length});
      file.idatBytes += length;
    } else if (ChunkIs(type, "PLTE")) {
      if (!ChunkCrcMatches(chunk, length) || !ReadPalette(chunk + 8, length, file)) return false;
    } else if (ChunkIs(type, "tRNS")) {
      if (!ChunkCrcMatches(chunk, length) || !ReadTransparency(chunk + 8, length, file)) {
        return false;
      }
    } else if ((type[0] & 0x20) == 0) {
      return false;  // a second IHDR, IEND before the data, or a critical chunk not known here
    }
    // Other ancillary chunks do not change the pixels.
  }
  if (file.idat.empty()) return false;
  if (file.colourType == kPalette && file.paletteSize == 0) return false;
  return true;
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

// The image data joined into one stream; a single chunk is used where it lies.
const uint8_t* JoinIdat(const PngFile& file, ByteBuffer& joined) {
  if (file.idat.size() == 1) return file.idat.front().data;
  joined.resize(file.idatBytes);
  uint8_t* at = joined.data();
  for (const IdatSpan& span : file.idat) {
    std::memcpy(at, span.data, span.length);
    at += span.length;
  }
  return joined.data();
}

// Inflates the image data chunk by chunk into `raw`, a slice at a time; false when the stream
// does not give exactly rawBytes, is damaged, or the decode is stopped.
bool InflateInSlices(const PngFile& file, uint8_t* raw, size_t rawBytes) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  struct Ender {
    z_stream* z;
    ~Ender() { inflateEnd(z); }
  } ender{&z};
  size_t span = 0, written = 0;
  uint8_t spare = 0;
  while (true) {
    if (DecodeStopRequested()) return false;
    if (z.avail_in == 0) {
      if (span == file.idat.size()) return false;  // the data ends before the stream does
      z.next_in = const_cast<Bytef*>(file.idat[span].data);
      z.avail_in = file.idat[span].length;
      ++span;
    }
    // Past the rows, a byte of room shows whether the stream holds more than they do.
    const bool full = written == rawBytes;
    const size_t room = full ? 1 : std::min(kInflateSliceBytes, rawBytes - written);
    z.next_out = full ? &spare : raw + written;
    z.avail_out = static_cast<uInt>(room);
    const int result = inflate(&z, Z_NO_FLUSH);
    const size_t produced = room - z.avail_out;
    if (full && produced > 0) return false;
    if (!full) written += produced;
    if (result == Z_STREAM_END) return written == rawBytes;
    if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) return false;
  }
}

template <PixelLayout kLayout>
bool Unfilter(const PngFile& file, const uint8_t* raw, uint32_t* pixels, const uint32_t* table) {
  const size_t width = file.width;
  const int bpp = Channels(file.colourType);
  const size_t rowBytes = width * static_cast<size_t>(bpp);
  std::vector<uint8_t> rows(2 * rowBytes, 0);
  uint8_t* prev = rows.data();
  uint8_t* cur = prev + rowBytes;
  for (size_t y = 0; y < file.height; ++y) {
    const uint8_t* src = raw + y * (rowBytes + 1);
    const uint8_t filter = src[0];
    if (filter > 4 || DecodeStopRequested()) return false;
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

bool Decode(const uint8_t* data, size_t size, DecodedImage& out, PixelLayout layout) {
  PngFile file;
  if (!ReadChunks(data, size, file)) return false;
  const size_t width = file.width, height = file.height;
  const size_t rowBytes = width * static_cast<size_t>(Channels(file.colourType));
  const size_t rawBytes = (rowBytes + 1) * height;
  // Deflate packs at most 1032 bytes into one: data too short for the size is libpng's to refuse.
  if (rawBytes / 1032 > size + 1024) return false;
  // The pixels at the front, the inflated rows at the end: row y is written out only after raw
  // row y is read, and pixel row y ends where raw row y + 1 may begin at the earliest.
  const size_t pixelBytes = width * height * 4;
  const size_t words = (std::max(pixelBytes, rawBytes) + 3) / 4;
  thread_local ByteBuffer joined;
  try {
    out.pixels.resize(words);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* memory = reinterpret_cast<uint8_t*>(out.pixels.data());
  uint8_t* raw = memory + words * 4 - rawBytes;
  if (rawBytes > kOneShotInflateBytes) {
    if (!InflateInSlices(file, raw, rawBytes)) return false;
  } else {
    const uint8_t* input = nullptr;
    try {
      input = JoinIdat(file, joined);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // A stream that declares a window smaller than the image data could reach back past it,
    // which zlib refuses and libdeflate does not check.
    const unsigned windowBits = file.idatBytes > 0 ? (input[0] >> 4) + 8u : 15u;
    if (windowBits < 15 && (size_t{1} << windowBits) < rawBytes) return false;
    size_t consumed = 0;
    const libdeflate_result inflated = libdeflate_zlib_decompress_ex(
        ThreadDecompressor(), input, file.idatBytes, raw, rawBytes, &consumed, nullptr);
    // Keep the joined stream's memory for the next picture, unless it is large.
    if (joined.capacity() > (4u << 20)) ByteBuffer().swap(joined);
    if (inflated != LIBDEFLATE_SUCCESS) return false;
  }

  uint32_t table[256];
  if (file.colourType == kGrey || file.colourType == kPalette) MakeTable(file, layout, table);
  bool unfiltered = false;
  switch (layout) {
    case PixelLayout::kStraightRgba:
      unfiltered = Unfilter<PixelLayout::kStraightRgba>(file, raw, out.pixels.data(), table);
      break;
    case PixelLayout::kArgb:
      unfiltered = Unfilter<PixelLayout::kArgb>(file, raw, out.pixels.data(), table);
      break;
    case PixelLayout::kPremultipliedArgb:
      unfiltered = Unfilter<PixelLayout::kPremultipliedArgb>(file, raw, out.pixels.data(), table);
      break;
  }
  if (!unfiltered) return false;
  out.pixels.resize(width * height);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

}  // namespace

bool DecodePngDirect(const uint8_t* data, size_t size, DecodedImage& out, PixelLayout layout) {
  out = {};
  if (Decode(data, size, out, layout)) return true;
  out = {};
  return false;
}
