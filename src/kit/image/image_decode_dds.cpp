// DDS decoding, top mip level only: uncompressed 32- and 24-bit RGB(A) with any byte-wide channel
// masks, and the block kinds DXT1, DXT3 and DXT5; every other kind is refused by name.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"

namespace {

// Turns a DDS file held in memory into one RGBA word per pixel, row after row, then into the
// layout the caller asked for. DecodeDds settles the header, the picture's size, the format and
// the byte count before it allocates, because the row and block decoders index the input with no
// bounds checks of their own. DdsHeader carries the raw fields and DdsFormat the decoding chosen
// from them. The decoders take their bounds from the output picture, so its width, height and
// pixels must be set first.
constexpr size_t kHeaderBytes = 128;  // the magic and the 124-byte header
constexpr uint32_t kFlagAlphaPixels = 0x1;
constexpr uint32_t kFlagFourCC = 0x4;
constexpr uint32_t kFlagRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the alignment
// of p matters; four bytes must be readable.
uint32_t Word(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Copying through a byte array keeps red first in memory on any host, which shifting into a word
// would not. The casts keep just the low 8 bits, so callers pass 0 to 255.
uint32_t RgbaWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                            static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

struct DdsHeader {
  uint32_t width, height, pixelFlags, fourCC, bitCount, masks[4], caps2;
};

// Offsets count from the start of the file, magic included. Nothing is checked here: ReadDdsHeader
// must have accepted the data first.
DdsHeader ParseHeader(const uint8_t* data) {
  DdsHeader h;
  h.height = Word(data + 12);
  h.width = Word(data + 16);
  h.pixelFlags = Word(data + 80);
  h.fourCC = Word(data + 84);
  h.bitCount = Word(data + 88);
  for (int i = 0; i < 4; ++i) h.masks[i] = Word(data + 92 + 4 * i);
  h.caps2 = Word(data + 112);
  return h;
}

std::string FourCCName(uint32_t fourCC) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    // The lowest byte is the first letter: 0x31545844 gives "DXT1". Unprintable bytes become '?',
    // since the name also ends up in an error message.
    const char ch = static_cast<char>(fourCC >> (8 * i));
    name += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
  }
  return name;
}

bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// A channel of a byte-wide mask, or of none (alpha then reads as opaque).
struct Channel {
  int shift = 0;
  bool present = false;
};

bool ChannelOf(uint32_t mask, Channel* out) {
  // An absent channel is no failure here; the caller decides which may be missing. Returning now
  // also keeps the loop below from running on a mask with no set bit.
  if (mask == 0) return true;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  out->shift = shift;
  out->present = true;
  // 0x00FF0000 gives shift 16 and leaves 0xFF, so it passes; 0xF800 gives shift 11 and leaves
  // 0x1F, so it is refused.
  return mask >> shift == 0xFF;
}

enum class DdsKind { kRgb, kDxt1, kDxt3, kDxt5 };

// Block kinds leave the channels and bytesPerPixel at their defaults; ParseRgbFormat alone fills
// them.
struct DdsFormat {
  DdsKind kind = DdsKind::kRgb;
  Channel channels[4];  // red, green, blue, alpha of an uncompressed kind
  size_t bytesPerPixel = 0;
};

bool ParseRgbFormat(const DdsHeader& h, DdsFormat* f, std::string& error) {
  if (h.bitCount != 32 && h.bitCount != 24) {
    return Fail(error, "DDS of " + std::to_string(h.bitCount) + "-bit RGB is not supported");
  }
  // The alpha mask counts only when the flag announces it; otherwise the channel stays absent and
  // decodes as 255.
  const uint32_t alphaMask = (h.pixelFlags & kFlagAlphaPixels) ? h.masks[3] : 0;
  const uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], alphaMask};
  for (int i = 0; i < 4; ++i) {
    if (!ChannelOf(masks[i], &f->channels[i]) || (i < 3 && !f->channels[i].present)) {
      return Fail(error, "DDS RGB with channel masks that are not whole bytes");
    }
  }
  f->bytesPerPixel = h.bitCount / 8;
  return true;
}

bool ParseFormat(const DdsHeader& h, DdsFormat* f, std::string& error) {
  // The four-character code wins when both flags are set, and the RGB masks are then ignored.
  if (h.pixelFlags & kFlagFourCC) {
    const std::string name = FourCCName(h.fourCC);
    if (name == "DXT1") {
      f->kind = DdsKind::kDxt1;
    } else if (name == "DXT3") {
      f->kind = DdsKind::kDxt3;
    } else if (name == "DXT5") {
      f->kind = DdsKind::kDxt5;
    } else {
      return Fail(error, "DDS of kind " + name + " is not supported");
    }
    return true;
  }
  if (h.pixelFlags & kFlagRgb) return ParseRgbFormat(h, f, error);
  char kind[64];
  std::snprintf(kind, sizeof kind, "DDS of pixel format flags 0x%x is not supported", h.pixelFlags);
  return Fail(error, kind);
}

// Bytes of the top level: packed rows, or 4x4 blocks of 8 (DXT1) or 16 bytes.
size_t TopLevelBytes(const DdsHeader& h, const DdsFormat& f) {
  // bytesPerPixel comes first so that the whole product is computed in size_t, not in 32 bits.
  if (f.kind == DdsKind::kRgb) return f.bytesPerPixel * h.width * h.height;
  // Partial blocks at the right and bottom are stored whole: 5x5 pixels take 2x2 blocks, 32 bytes
  // in DXT1 and 64 in the others.
  const size_t blocks = size_t{(h.width + 3) / 4} * ((h.height + 3) / 4);
  return blocks * (f.kind == DdsKind::kDxt1 ? 8 : 16);
}

// False when the decode was stopped (asked before each row).
bool DecodeRgb(const DdsFormat& f, const uint8_t* data, DecodedImage& out) {
  const size_t width = static_cast<size_t>(out.width);
  for (size_t y = 0; y < static_cast<size_t>(out.height); ++y) {
    if (DecodeStopRequested()) return false;
    // data runs on from one row to the next, so rows are taken as having no padding between them.
    for (size_t i = y * width; i < (y + 1) * width; ++i, data += f.bytesPerPixel) {
      uint32_t v = 0;
      for (size_t b = 0; b < f.bytesPerPixel; ++b) v |= uint32_t{data[b]} << 8 * b;
      uint32_t c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = f.channels[k].present ? v >> f.channels[k].shift & 0xFF : 255;
      out.pixels[i] = RgbaWord(c[0], c[1], c[2], c[3]);
    }
  }
  return true;
}

// 5:6:5 colours widened by repeating their top bits, so 0 and full scale map to 0 and 255.
void Expand565(uint32_t c, uint32_t rgb[3]) {
  const uint32_t r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
  // 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
  rgb[0] = r << 3 | r >> 2;
  rgb[1] = g << 2 | g >> 4;
  rgb[2] = b << 3 | b >> 2;
}

// The four RGBA colours of a colour block; in-between colours are rounded to nearest. DXT1
// blocks whose first colour is not above the second have three colours and transparent black.
void BlockPalette(const uint8_t* block, bool allowTransparent, uint32_t palette[4][4]) {
  const uint32_t c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
  uint32_t a[3], b[3];
  Expand565(c0, a);
  Expand565(c1, b);
  // DXT3 and DXT5 pass allowTransparent as false, so their blocks have four colours whatever the
  // order of the two ends.
  const bool four = c0 > c1 || !allowTransparent;
  for (int i = 0; i < 3; ++i) {
    palette[0][i] = a[i];
    palette[1][i] = b[i];
    // Adding 1 before dividing by 3 rounds to nearest: ends 1 and 0 give 3 / 3 = 1 here and 2 / 3
    // = 0 in the next entry.
    palette[2][i] = four ? (2 * a[i] + b[i] + 1) / 3 : (a[i] + b[i] + 1) / 2;
    palette[3][i] = four ? (a[i] + 2 * b[i] + 1) / 3 : 0;
  }
  palette[0][3] = palette[1][3] = palette[2][3] = 255;
  palette[3][3] = four ? 255 : 0;
}

// Eight alphas from two ends (six and the two extremes when the first is not above the second).
void AlphaPalette(uint32_t a0, uint32_t a1, uint32_t alphas[8]) {
  alphas[0] = a0;
  alphas[1] = a1;
  if (a0 > a1) {
    // Ends 255 and 0 give 1533 / 7 = 219 at i = 1 and 258 / 7 = 36 at i = 6.
    for (uint32_t i = 1; i <= 6; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
  } else {
    for (uint32_t i = 1; i <= 4; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    alphas[6] = 0;
    alphas[7] = 255;
  }
}

// Alpha of texel t (0..15, row by row) from a block's alpha half.
uint32_t BlockAlpha(DdsKind kind, const uint8_t* block, int t, const uint32_t alphas[8]) {
  // Each byte holds two texels, the low half first; times 17 stretches 0..15 to 0..255, so 8
  // becomes 136.
  if (kind == DdsKind::kDxt3) return (block[t / 2] >> (t % 2 * 4) & 15) * 17;
  // The 3-bit indexes cross byte borders (texel 2 has bits 6 to 8), so all 48 bits are gathered
  // before one is picked.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
  return alphas[bits >> (3 * t) & 7];
}

void DecodeBlock(DdsKind kind, const uint8_t* block, size_t bx, size_t by, DecodedImage& out) {
  // In the 16-byte kinds the alpha half comes first and the colour half starts at byte 8.
  const uint8_t* colour = kind == DdsKind::kDxt1 ? block : block + 8;
  uint32_t palette[4][4], alphas[8];
  BlockPalette(colour, kind == DdsKind::kDxt1, palette);
  // alphas stays unset for the other kinds; DXT1 never calls BlockAlpha, and DXT3 returns from it
  // before reading them.
  if (kind == DdsKind::kDxt5) AlphaPalette(block[0], block[1], alphas);
  const uint32_t indexes = Word(colour + 4);
  for (int t = 0; t < 16; ++t) {
    const size_t x = bx * 4 + t % 4, y = by * 4 + t / 4;
    // Edge blocks reach past the picture. At width 5 the second block covers columns 4 to 7, and
    // writing column 5 would land in the next row.
    if (x >= static_cast<size_t>(out.width) || y >= static_cast<size_t>(out.height)) continue;
    const uint32_t* c = palette[indexes >> (2 * t) & 3];
    const uint32_t a = kind == DdsKind::kDxt1 ? c[3] : BlockAlpha(kind, block, t, alphas);
    out.pixels[y * out.width + x] = RgbaWord(c[0], c[1], c[2], a);
  }
}

// False when the decode was stopped (asked before each row of blocks).
bool DecodeBlocks(DdsKind kind, const uint8_t* data, DecodedImage& out) {
  const size_t blockBytes = kind == DdsKind::kDxt1 ? 8 : 16;
  const size_t blocksX = (out.width + 3) / 4, blocksY = (out.height + 3) / 4;
  for (size_t by = 0; by < blocksY; ++by) {
    if (DecodeStopRequested()) return false;
    for (size_t bx = 0; bx < blocksX; ++bx) {
      DecodeBlock(kind, data + (by * blocksX + bx) * blockBytes, bx, by, out);
    }
  }
  return true;
}

}  // namespace

bool IsDdsData(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool ReadDdsHeader(const uint8_t* data, size_t size, ImageHeader* out) {
  // The size test must precede Word, which reads bytes 4 to 7. On false, out is left untouched.
  if (!IsDdsData(data, size) || size < kHeaderBytes || Word(data + 4) != 124) return false;
  const DdsHeader h = ParseHeader(data);
  out->width = h.width;
  out->height = h.height;
  return true;
}

bool DecodeDds(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
               PixelLayout layout) {
  out = {};
  if (DecodeStopRequested()) return Fail(error, kDecodeStoppedReason);
  ImageHeader header;
  if (!ReadDdsHeader(data, size, &header)) return Fail(error, "DDS header is cut off");
  const DdsHeader h = ParseHeader(data);
  if (h.caps2 & (kCaps2CubeMap | kCaps2Volume)) {
    return Fail(error, "DDS cube maps and volumes are not supported");
  }
  if (!ImageSizeAllowed(h.width, h.height)) {
    return Fail(error, "DDS image of " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                           " is not allowed");
  }
  DdsFormat format;
  if (!ParseFormat(h, &format, error)) return false;
  // The subtraction cannot wrap, as ReadDdsHeader has ensured at least kHeaderBytes. Extra bytes
  // after the top level are accepted.
  if (TopLevelBytes(h, format) > size - kHeaderBytes) {
    return Fail(error, "DDS pixels run past the file's end");
  }
  out.width = static_cast<int>(h.width);
  out.height = static_cast<int>(h.height);
  try {
    out.pixels.resize(static_cast<size_t>(h.width) * h.height);
  } catch (const std::bad_alloc&) {
    out = {};
    return Fail(error, kDecodeOutOfMemoryReason);
  }
  const bool decoded = format.kind == DdsKind::kRgb
                           ? DecodeRgb(format, data + kHeaderBytes, out)
                           : DecodeBlocks(format.kind, data + kHeaderBytes, out);
  if (!decoded) {
    // Drops the rows already decoded, so a stopped decode never hands back part of a picture.
    out = {};
    return Fail(error, kDecodeStoppedReason);
  }
  ConvertRgbaPixels(out.pixels, layout);
  return true;
}
