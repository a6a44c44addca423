// Font-data ("FNTF") files: a 24-byte plain head, the rest of the header as one LZ stream, and
// the glyph images. Every count, offset and size is checked against what the file holds before
// it is used; glyph images are decoded when a glyph is first drawn.
#include "kit/font/font_data_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "kit/file.h"
#include "kit/font.h"
#include "kit/font/kit_font.h"
#include "kit/font/utf8_text.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

namespace {

// Loads bitmap fonts and turns their glyph records into coverage images. LoadFontDataToHandle
// reads the file and passes it to ParseFontData, which unpacks the header, checks the records and
// builds two indexes: a direct array for codes below 0x10000 and a sorted list for the rest. The
// file's bytes then move into the FontDataGlyphs, because records hold offsets into them.
// RasteriseFontDataGlyph relies on those checks when it reads an image. SetFontDataDecoder must
// come before any load, since parsing fails without a decoder.
constexpr size_t kPlainHeadSize = 24;
// A stream starts with its decoded size and its own length, four bytes each. That length counts
// this head, so a value below 9 cannot be right.
constexpr size_t kLzHeadSize = 9;
// Header offsets (version 1 layout; version 0 lacks bytes 300..343).
constexpr size_t kNameAt = 24;
constexpr size_t kNameBytes = 256;
constexpr size_t kParametersAt = 280;
constexpr size_t kPairCountAt = 300;
constexpr size_t kVersion0Gap = 44;
constexpr size_t kImageKindAt = 344;
// Like the other header offsets, this counts from the start of the rebuilt header, the 24 plain
// bytes included.
constexpr size_t kGlyphTableAt = 412;
constexpr size_t kGlyphRecordSize = 32;
constexpr size_t kPairRecordSize = 16;
constexpr uint32_t kDirectCodes = 0x10000;

// Bounds that no real font comes near; they keep damaged files from asking for huge memory.
constexpr uint64_t kMaxHeaderBytes = uint64_t{8} << 20;
// Glyph images of more than this many dots a side are refused: real font-data files stay far
// below it, and larger ones would make every measure and draw slow.
constexpr int kMaxGlyphSide = 256;
constexpr uint32_t kMaxPitch = 4096;
// 4096 * 256 = 1,048,576 bytes, which is also the largest image ReadRecord can accept.
constexpr uint64_t kMaxDecodeBuffer = uint64_t{kMaxPitch} * kMaxGlyphSide;
constexpr int kMaxCellSize = 1024;

KitLzDecoder g_decoder = nullptr;

// Builds the value from single bytes, low byte first, so neither the alignment of `p` nor the byte
// order of the machine matters.
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Bytes of one row of dots of an image kind.
uint32_t RowBytes(int kind, uint32_t width) {
  // One-bit rows are rounded up to whole bytes: 9 dots take 2 bytes.
  return kind == 0 ? (width + 7) / 8 : width;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Unpacks the header behind its 24 plain bytes; version 0 gets 44 zero bytes at 300.
bool UnpackHeader(const std::vector<uint8_t>& file, int version, std::vector<uint8_t>* header,
                  std::string* error) {
  const uint8_t* stream = file.data() + kPlainHeadSize;
  // ParseFontData has already made sure that the file holds at least 24 + 9 bytes, so this cannot
  // wrap and the two reads below stay inside.
  const uint64_t available = file.size() - kPlainHeadSize;
  const uint64_t decoded = Read32(stream);
  const uint64_t streamLength = Read32(stream + 4);
  if (streamLength < kLzHeadSize || streamLength > available) {
    return Fail(error, "header stream runs past the end of the file");
  }
  if (decoded > kMaxHeaderBytes) return Fail(error, "header is too large");
  // 412 - 24 = 388 bytes for version 1, and 344 for version 0. Everything before the glyph table
  // must be present, because ParseFontData reads it at fixed offsets.
  const uint64_t fixedPart = kGlyphTableAt - kPlainHeadSize - (version == 0 ? kVersion0Gap : 0);
  if (decoded < fixedPart) return Fail(error, "header is too short");
  header->assign(kPlainHeadSize + decoded, 0);
  std::memcpy(header->data(), file.data(), kPlainHeadSize);
  const int64_t got = g_decoder(stream, streamLength, header->data() + kPlainHeadSize, decoded);
  // A short result is refused too; otherwise the zeros left in the buffer would pass for header
  // fields.
  if (got < 0 || static_cast<uint64_t>(got) != decoded) {
    return Fail(error, "header stream is damaged");
  }
  if (version == 0) {
    // Moves the later fields to their version 1 places, so one set of offsets serves both: the
    // byte at 300 lands at 344, where the image kind is read.
    header->insert(header->begin() + kPairCountAt, kVersion0Gap, 0);
  }
  return true;
}

// Checks one glyph record against the file and fills `out`.
bool ReadRecord(const uint8_t* p, const std::vector<uint8_t>& file, int kind, uint64_t imageDataAt,
                uint32_t decodeBufferSize, FontDataRecord* out, std::string* error) {
  FontDataRecord r;
  r.code = Read32(p);
  r.compressed = p[4] != 0;
  r.drawX = static_cast<int16_t>(Read16(p + 6));
  r.drawY = static_cast<int16_t>(Read16(p + 8));
  r.advance = static_cast<int16_t>(Read16(p + 10));
  r.width = Read16(p + 12);
  r.height = Read16(p + 14);
  const uint32_t imageOffset = Read32(p + 16);
  r.pitch = Read32(p + 20);
  if (r.width > kMaxGlyphSide || r.height > kMaxGlyphSide) {
    return Fail(error, "glyph is too large");
  }
  // An empty glyph keeps its advance and drawing offsets. Its pitch and image position stay
  // unchecked, so they must not be used; RasteriseFontDataGlyph returns before it reaches them.
  if (r.width == 0 || r.height == 0) {
    r.width = r.height = 0;
    *out = r;
    return true;
  }
  if (r.pitch < RowBytes(kind, r.width) || r.pitch > kMaxPitch) {
    return Fail(error, "glyph pitch does not fit its width");
  }
  const uint64_t imageBytes = uint64_t{r.pitch} * r.height;
  // The sum is made in 64 bits, so two large 32-bit offsets cannot wrap round to a position inside
  // the file.
  r.imageAt = imageDataAt + imageOffset;
  if (!r.compressed) {
    if (r.imageAt + imageBytes > file.size()) return Fail(error, "glyph image lies outside");
    *out = r;
    return true;
  }
  // The stream's head has to lie inside the file before its two lengths can be read.
  if (r.imageAt + kLzHeadSize > file.size()) return Fail(error, "glyph stream lies outside");
  const uint8_t* stream = file.data() + r.imageAt;
  const uint64_t decoded = Read32(stream);
  r.streamLength = Read32(stream + 4);
  if (r.streamLength < kLzHeadSize || r.imageAt + r.streamLength > file.size()) {
    return Fail(error, "glyph stream runs past the end of the file");
  }
  // The decoded size must be exactly pitch times height, because RasteriseFontDataGlyph allocates
  // that much and reads rows from all of it.
  if (decoded > decodeBufferSize || decoded != imageBytes) {
    return Fail(error, "glyph stream does not hold its image");
  }
  *out = r;
  return true;
}

}  // namespace

const FontDataRecord* FontDataGlyphs::Find(uint32_t code) const {
  if (code < kDirectCodes) {
    const int32_t index = direct[code];
    // -1 marks a code that has no record.
    return index < 0 ? nullptr : &records[index];
  }
  // Sorted by code, file order kept among equal codes: the first record of a code in the file.
  const auto at =
      std::lower_bound(large.begin(), large.end(), code,
                       [this](int32_t index, uint32_t c) { return records[index].code < c; });
  // The search stops at the first code that is not smaller, which may be a larger one, so equality
  // still has to be tested.
  return at != large.end() && records[*at].code == code ? &records[*at] : nullptr;
}

bool ParseFontData(std::vector<uint8_t>&& file, FontDataGlyphs* out, std::string* error) {
  if (!g_decoder) return Fail(error, "no LZ decoder is registered");
  if (file.size() < kPlainHeadSize + kLzHeadSize) return Fail(error, "file is too short");
  if (std::memcmp(file.data(), "FNTF", 4) != 0) return Fail(error, "not a font-data file");
  const int version = Read16(file.data() + 4);
  if (version > 1) return Fail(error, "unknown version");
  const uint64_t imageDataAt = Read32(file.data() + 8);
  const uint32_t decodeBufferSize = Read32(file.data() + 12);
  const uint64_t glyphCount = Read32(file.data() + 16);
  const uint64_t largeCount = Read32(file.data() + 20);
  if (imageDataAt > file.size()) return Fail(error, "image data lies outside");
  if (decodeBufferSize > kMaxDecodeBuffer) return Fail(error, "decode buffer is too large");

  std::vector<uint8_t> header;
  if (!UnpackHeader(file, version, &header, error)) return false;
  const uint64_t pairCount = version == 0 ? 0 : Read32(header.data() + kPairCountAt);
  // Worked out in 64 bits, so a huge count cannot wrap. Comparing it with the unpacked header,
  // itself limited to about 8 MiB, also keeps the resize of `records` below roughly 262,200
  // entries.
  const uint64_t tableEnd = kGlyphTableAt + glyphCount * kGlyphRecordSize;
  if (tableEnd > header.size()) return Fail(error, "glyph count exceeds the header");
  if (tableEnd + pairCount * kPairRecordSize > header.size()) {
    return Fail(error, "pair count exceeds the header");
  }
  const int kind = header[kImageKindAt];
  if (kind > 2) return Fail(error, "unknown image kind");

  // From here on `out` is filled in place. After a failure it may hold part of a font and must be
  // dropped, as LoadFontDataToHandle does.
  FontDataGlyphs& font = *out;
  font.imageKind = kind;
  font.name = Utf16BytesToUtf8(header.data() + kNameAt, kNameBytes, false);
  std::memcpy(font.parameters.data(), header.data() + kParametersAt, font.parameters.size());
  // This is the second field of the parameter block. Limiting it while it is still unsigned keeps
  // a huge value from turning negative in the cast.
  font.thickness = static_cast<int>(std::min<uint32_t>(Read32(header.data() + 284), 1000));
  font.records.resize(glyphCount);
  font.direct.assign(kDirectCodes, -1);
  font.large.clear();
  int tallest = 0;
  for (uint64_t i = 0; i < glyphCount; ++i) {
    FontDataRecord& r = font.records[i];
    if (!ReadRecord(header.data() + kGlyphTableAt + i * kGlyphRecordSize, file, kind, imageDataAt,
                    decodeBufferSize, &r, error)) {
      return false;
    }
    // A later record of the same code replaces an earlier one.
    if (r.code < kDirectCodes) {
      font.direct[r.code] = static_cast<int32_t>(i);
    } else {
      font.large.push_back(static_cast<int32_t>(i));
    }
    tallest = std::max<int>(tallest, r.height);
  }
  // The plain head states how many codes are 0x10000 or higher; a different number found in the
  // table means the two parts disagree.
  if (font.large.size() != largeCount) return Fail(error, "large-code count is wrong");
  std::stable_sort(font.large.begin(), font.large.end(), [&font](int32_t a, int32_t b) {
    return font.records[a].code < font.records[b].code;
  });
  const uint32_t cellSize = Read32(header.data() + kParametersAt);
  // A cell size of 0 or above 1024 gives way to the tallest glyph, or to 1 when all glyphs are
  // empty, so the font's size is always positive.
  font.cellSize =
      cellSize >= 1 && cellSize <= kMaxCellSize ? static_cast<int>(cellSize) : std::max(tallest, 1);
  // Comes last because ReadRecord needs the bytes until the loop ends.
  font.file = std::move(file);
  return true;
}

bool RasteriseFontDataGlyph(const FontDataGlyphs& font, uint32_t code, int edgeSize,
                            GlyphImage* out) {
  const FontDataRecord* r = font.Find(code);
  // False means only that the font has no record for the code; empty and undecodable glyphs return
  // true.
  if (!r) return false;
  GlyphImage& g = *out;
  g.advance = r->advance;
  g.left = r->drawX;
  g.top = r->drawY;
  g.width = r->width;
  g.height = r->height;
  // An empty glyph gets no edge. Otherwise the edge box grows on all sides: a 10 by 12 glyph with
  // edge 2 gets a 14 by 16 box, starting 2 dots further left and up.
  const int edge = edgeSize > 0 && g.width > 0 ? edgeSize : 0;
  g.edgeLeft = g.left - edge;
  g.edgeTop = g.top - edge;
  g.edgeWidth = edge ? g.width + 2 * edge : 0;
  g.edgeHeight = edge ? g.height + 2 * edge : 0;
  const size_t bodyDots = static_cast<size_t>(g.width) * g.height;
  // One buffer holds the body and then the edge image: 120 + 224 = 344 dots in that example.
  g.dots.assign(bodyDots + static_cast<size_t>(g.edgeWidth) * g.edgeHeight, 0);
  if (bodyDots == 0) return true;

  const uint8_t* image = font.file.data() + r->imageAt;
  std::vector<uint8_t> unpacked;
  if (r->compressed) {
    const size_t bytes = static_cast<size_t>(r->pitch) * r->height;
    unpacked.resize(bytes);
    const int64_t got = g_decoder ? g_decoder(image, r->streamLength, unpacked.data(), bytes) : -1;
    if (got < 0 || static_cast<size_t>(got) != bytes) {
      KitLog(kKitLogError, "Font Data File : the image of glyph %u cannot be decoded", code);
      g.dots.clear();
      // The advance stays set, so the text after this glyph keeps its place although nothing is
      // drawn for it.
      g.width = g.height = g.edgeWidth = g.edgeHeight = 0;
      return true;
    }
    image = unpacked.data();
  }
  // Kind 0: one bit per dot, most significant first; kinds 1 and 2: one byte per dot up to
  // 16 or 64 (larger values count as full), scaled to 0..255 rounding half up.
  const unsigned top = font.imageKind == 1 ? 16 : 64;
  uint8_t* dst = g.dots.data();
  for (int y = 0; y < g.height; ++y) {
    // Rows are stepped by pitch, not width, which skips any padding at their ends.
    const uint8_t* row = image + static_cast<size_t>(y) * r->pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t c;
      if (font.imageKind == 0) {
        c = (row[x >> 3] & (0x80u >> (x & 7))) ? 255 : 0;
      } else {
        const unsigned v = std::min<unsigned>(row[x], top);
        // With a top of 16, a value of 8 gives (2040 + 8) / 16 = 128, and 16 gives 255.
        c = static_cast<uint8_t>((v * 255 + top / 2) / top);
      }
      *dst++ = c;
    }
  }
  if (edge) {
    DilateCoverage(g.dots.data(), g.width, g.height, edge, g.dots.data() + bodyDots);
  }
  return true;
}

// Setting null later makes new loads fail and compressed glyphs come out blank, while uncompressed
// ones are still drawn.
void SetFontDataDecoder(KitLzDecoder decoder) {
  g_decoder = decoder;
}

int LoadFontDataToHandle(const char* fileName, int edgeSize) {
  KitLogCall(KitCall::LoadFontDataToHandle, {double(edgeSize)});
  const char* name = fileName ? fileName : "";
  std::vector<uint8_t> file;
  if (!fileName || !KitReadWholeFile(fileName, file)) {
    KitLog(kKitLogError, "Font Data File Open Error : %s", name);
    return -1;
  }
  try {
    auto glyphs = std::make_unique<FontDataGlyphs>();
    std::string error;
    if (!ParseFontData(std::move(file), glyphs.get(), &error)) {
      KitLog(kKitLogError, "Font Data File Load : %s : %s", error.c_str(), name);
      return -1;
    }
    // Indexed by imageKind, which ParseFontData limits to 0, 1 or 2.
    static constexpr int kTypes[3] = {DX_FONTTYPE_NORMAL, DX_FONTTYPE_ANTIALIASING_4X4,
                                      DX_FONTTYPE_ANTIALIASING_8X8};
    auto font = std::make_unique<KitFont>();
    font->edgeSize = std::clamp(edgeSize, 0, kMaxFontEdgeSize);
    // The edge bit follows from the clamped size, so an edgeSize of 0 or less gives an unedged
    // font.
    font->fontType = kTypes[glyphs->imageKind] | (font->edgeSize > 0 ? DX_FONTTYPE_EDGE : 0);
    font->size = glyphs->cellSize;
    font->thickness = glyphs->thickness;
    font->faceName = glyphs->name;
    // Must follow the copies above, because the move leaves `glyphs` null.
    font->data = std::move(glyphs);
    return AddKitFont(std::move(font));
  } catch (const std::bad_alloc&) {
    KitLog(kKitLogError, "Font Data File Load : Memory Alloc Error : %s", name);
    return -1;
  }
}
