// What ImGui's atlas builder (stb_truetype) reads of a font file, walked with every read checked
// against the file's end. The builder trusts the file: it follows offsets, counts and glyph
// indices without a bound, recurses through composite glyphs without a depth limit and sizes its
// bitmaps from the glyph boxes. The walk takes the same tables, character map and glyph offsets
// the builder takes (its choices differ from FreeType's), and refuses what would make it read
// past the file, loop for ever, or draw glyphs far larger than the font's line. CFF outlines are
// not walked (see FontBuilderReadsInBounds).
#include "kit/font/font_builder_reads.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Composite glyphs nest this deep at most; real fonts nest two or three levels.
constexpr int kMaxCompositeDepth = 16;
// The work one glyph's outline may take (components visited and points read, all levels), and
// all glyphs together; the largest real glyphs take a few thousand.
constexpr int64_t kMaxOutlineWork = 1 << 18;
constexpr int64_t kMaxFontWork = 1 << 24;
// A glyph box may reach this many line heights from the origin: a 20-pixel font then draws no
// glyph beyond 320 pixels.
constexpr int64_t kMaxBoxInLines = 16;

class FontBytes {
 public:
  FontBytes(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}

  // A read of `n` bytes at `at`; false, and the file marked unreadable, past either end.
  bool Has(int64_t at, int64_t n) {
    if (at < 0 || n < 0 || at > size_ - n) ok = false;
    return ok;
  }
  uint32_t U8(int64_t at) { return Has(at, 1) ? data_[at] : 0; }
  uint32_t U16(int64_t at) { return Has(at, 2) ? uint32_t{data_[at]} << 8 | data_[at + 1] : 0; }
  int32_t S16(int64_t at) { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(int64_t at) { return U16(at) << 16 | U16(at + 2); }
  bool Tag(int64_t at, const char* tag) {
    return Has(at, 4) && std::memcmp(data_ + at, tag, 4) == 0;
  }

  bool ok = true;

 private:
  const uint8_t* data_;
  int64_t size_;
};

// The font as the builder sets it up: table offsets (0: absent), the glyph count, the chosen
// character map and the glyph offset format.
struct BuilderFont {
  explicit BuilderFont(FontBytes& file) : bytes(file) {}
  FontBytes& bytes;
  int64_t loca = 0, head = 0, glyf = 0, hhea = 0, hmtx = 0;
  int64_t numGlyphs = 0;
  int64_t indexMap = 0;
  int64_t indexToLocFormat = 0;
  std::unordered_map<int32_t, bool> glyphsChecked;
  int64_t work = 0;
};

// The first face's start: 0 for a single font, the first entry of a collection.
int64_t FaceStart(FontBytes& bytes) {
  const bool font = bytes.Tag(0, "1\0\0\0") || bytes.Tag(0, "typ1") || bytes.Tag(0, "OTTO") ||
                    bytes.Tag(0, "\0\1\0\0") || bytes.Tag(0, "true");
  if (font) return 0;
  if (!bytes.Tag(0, "ttcf")) return -1;
  const uint32_t version = bytes.U32(4);
  if (version != 0x00010000 && version != 0x00020000) return -1;
  if (static_cast<int32_t>(bytes.U32(8)) <= 0) return -1;
  const uint32_t start = bytes.U32(12);
  return start > 0x7FFFFFFF ? -1 : start;
}

// The first table of that tag, as the builder finds it.
int64_t FindTable(FontBytes& bytes, int64_t start, const char* tag) {
  const uint32_t tables = bytes.U16(start + 4);
  for (uint32_t i = 0; i < tables && bytes.ok; ++i) {
    const int64_t record = start + 12 + 16 * int64_t{i};
    if (bytes.Tag(record, tag)) return bytes.U32(record + 8);
  }
  return 0;
}

// The glyph of a code point, as the builder looks it up (its int, which a format-12 map may
// make negative); reads past the file clear `bytes.ok`.
int32_t FindGlyph(BuilderFont& font, int32_t code) {
  FontBytes& bytes = font.bytes;
  const int64_t map = font.indexMap;
  const uint32_t format = bytes.U16(map);
  if (format == 0) {
    const int64_t length = bytes.U16(map + 2);
    return code < length - 6 ? static_cast<int32_t>(bytes.U8(map + 6 + code)) : 0;
  }
  if (format == 6) {
    const uint32_t first = bytes.U16(map + 6);
    const uint32_t count = bytes.U16(map + 8);
    const auto c = static_cast<uint32_t>(code);
    return c >= first && c < first + count
               ? static_cast<int32_t>(bytes.U16(map + 10 + (c - first) * 2))
               : 0;
  }
  if (format == 4) {
    const uint32_t segCount = bytes.U16(map + 6) >> 1;
    uint32_t searchRange = bytes.U16(map + 8) >> 1;
    uint32_t entrySelector = bytes.U16(map + 10);
    const uint32_t rangeShift = bytes.U16(map + 12) >> 1;
    const int64_t endCount = map + 14;
    int64_t search = endCount;
    // The builder steps its search as often as the file says; past 16 steps (the most 65,536
    // segments need) it only spins, up to 65,535 times for every character looked up.
    if (entrySelector > 16) {
      bytes.ok = false;
      return 0;
    }
    if (code > 0xFFFF) return 0;
    if (static_cast<uint32_t>(code) >= bytes.U16(search + rangeShift * 2)) search += rangeShift * 2;
    search -= 2;
    for (; entrySelector != 0 && bytes.ok; --entrySelector) {
      searchRange = (searchRange >> 1) & 0xFFFF;
      if (static_cast<uint32_t>(code) > bytes.U16(search + searchRange * 2))
        search += searchRange * 2;
    }
    search += 2;
    const auto item = static_cast<uint16_t>((search - endCount) >> 1);
    const uint32_t start = bytes.U16(map + 14 + segCount * 2 + 2 + 2 * int64_t{item});
    const uint32_t last = bytes.U16(endCount + 2 * int64_t{item});
    if (static_cast<uint32_t>(code) < start || static_cast<uint32_t>(code) > last) return 0;
    const uint32_t offset = bytes.U16(map + 14 + segCount * 6 + 2 + 2 * int64_t{item});
    if (offset == 0) {
      return static_cast<uint16_t>(code +
                                   bytes.S16(map + 14 + segCount * 4 + 2 + 2 * int64_t{item}));
    }
    return static_cast<int32_t>(bytes.U16(offset + (code - int64_t{start}) * 2 + map + 14 +
                                          segCount * 6 + 2 + 2 * int64_t{item}));
  }
  if (format == 12 || format == 13) {
    const uint32_t groups = bytes.U32(map + 12);
    int64_t low = 0, high = static_cast<int32_t>(groups);
    while (low < high && bytes.ok) {
      const int64_t mid = low + ((high - low) >> 1);
      const uint32_t startChar = bytes.U32(map + 16 + mid * 12);
      const uint32_t endChar = bytes.U32(map + 16 + mid * 12 + 4);
      if (static_cast<uint32_t>(code) < startChar) {
        high = mid;
      } else if (static_cast<uint32_t>(code) > endChar) {
        low = mid + 1;
      } else {
        const uint32_t startGlyph = bytes.U32(map + 16 + mid * 12 + 8);
        return static_cast<int32_t>(
            format == 12 ? startGlyph + (static_cast<uint32_t>(code) - startChar) : startGlyph);
      }
    }
    return 0;
  }
  // Format 2 and unknown formats stop the builder on an assertion.
  bytes.ok = false;
  return 0;
}

// Where a glyph's data starts in the file; -1 for a glyph the builder takes as empty.
int64_t GlyphOffset(BuilderFont& font, int32_t glyph) {
  FontBytes& bytes = font.bytes;
  if (glyph >= font.numGlyphs) return -1;
  if (font.indexToLocFormat >= 2) return -1;
  // A negative glyph passes the builder's range test and indexes before the table.
  if (glyph < 0) {
    bytes.ok = false;
    return -1;
  }
  int64_t first, next;
  if (font.indexToLocFormat == 0) {
    first = font.glyf + int64_t{bytes.U16(font.loca + int64_t{glyph} * 2)} * 2;
    next = font.glyf + int64_t{bytes.U16(font.loca + int64_t{glyph} * 2 + 2)} * 2;
  } else {
    first = font.glyf + int64_t{bytes.U32(font.loca + int64_t{glyph} * 4)};
    next = font.glyf + int64_t{bytes.U32(font.loca + int64_t{glyph} * 4 + 4)};
  }
  return first == next ? -1 : first;
}

// Walks one glyph's outline as the builder reads it: a simple glyph's contour ends, flags and
// coordinates, or a composite's components and, recursively, their glyphs.
void WalkOutline(BuilderFont& font, int32_t glyph, int depth, int64_t& work) {
  FontBytes& bytes = font.bytes;
  const int64_t g = GlyphOffset(font, glyph);
  if (g < 0 || !bytes.ok) return;
  const int32_t contours = bytes.S16(g);
  if (contours > 0) {
    const int64_t ends = g + 10;
    const int64_t instructions = bytes.U16(ends + int64_t{contours} * 2);
    int64_t at = ends + int64_t{contours} * 2 + 2 + instructions;
    const int64_t points = 1 + int64_t{bytes.U16(ends + int64_t{contours} * 2 - 2)};
    work += points;
    if (work > kMaxOutlineWork) bytes.ok = false;
    // Flags, with their repeat counts, then the x and the y coordinates they size.
    std::vector<uint8_t> flags;
    flags.reserve(static_cast<size_t>(points));
    uint32_t flag = 0, repeat = 0;
    for (int64_t i = 0; i < points && bytes.ok; ++i) {
      if (repeat == 0) {
        flag = bytes.U8(at++);
        if (flag & 8) repeat = bytes.U8(at++);
      } else {
        --repeat;
      }
      flags.push_back(static_cast<uint8_t>(flag));
    }
    for (uint8_t f : flags) at += (f & 2) ? 1 : (f & 16) ? 0 : 2;
    for (uint8_t f : flags) at += (f & 4) ? 1 : (f & 32) ? 0 : 2;
    bytes.Has(at - 1, 1);
    // Contour starts read the ends in turn; past the last end no point starts another. A contour
    // that starts off the curve is started from the point after it (skipped when on the curve),
    // which the glyph's last point does not have: the builder reads past its points.
    int64_t nextStart = 0;
    int64_t contour = 0;
    for (int64_t i = 0; i < points && bytes.ok; ++i) {
      if (i == nextStart) {
        if (!(flags[static_cast<size_t>(i)] & 1)) {
          if (i + 1 >= points) {
            bytes.ok = false;
            return;
          }
          if (flags[static_cast<size_t>(i + 1)] & 1) ++i;
        }
        nextStart = 1 + int64_t{bytes.U16(ends + contour * 2)};
        ++contour;
      }
    }
    return;
  }
  if (contours == 0) return;
  if (depth >= kMaxCompositeDepth) {
    bytes.ok = false;
    return;
  }
  int64_t at = g + 10;
  for (bool more = true; more && bytes.ok;) {
    const uint32_t flags = bytes.U16(at);
    const auto component = static_cast<int32_t>(bytes.U16(at + 2));
    at += 4;
    // Anchored points are not handled by the builder (an assertion).
    if (!(flags & 2)) bytes.ok = false;
    at += (flags & 1) ? 4 : 2;
    if (flags & (1 << 3)) {
      at += 2;
    } else if (flags & (1 << 6)) {
      at += 4;
    } else if (flags & (1 << 7)) {
      at += 8;
    }
    bytes.Has(at - 1, 1);
    if (++work > kMaxOutlineWork) bytes.ok = false;
    WalkOutline(font, component, depth + 1, work);
    more = (flags & (1 << 5)) != 0;
  }
}

// One glyph the builder will measure, space and draw: its metrics, box and outline.
void CheckGlyph(BuilderFont& font, int32_t glyph, int64_t lineHeight) {
  if (font.glyphsChecked.contains(glyph)) return;
  font.glyphsChecked[glyph] = true;
  FontBytes& bytes = font.bytes;
  const int64_t longMetrics = bytes.U16(font.hhea + 34);
  if (glyph < longMetrics) {
    bytes.Has(font.hmtx + 4 * int64_t{glyph}, 4);
  } else {
    bytes.Has(font.hmtx + 4 * (longMetrics - 1), 2);
    bytes.Has(font.hmtx + 4 * longMetrics + 2 * (int64_t{glyph} - longMetrics), 2);
  }
  if (!font.glyf) return;
  const int64_t g = GlyphOffset(font, glyph);
  if (g >= 0) {
    const int64_t x0 = bytes.S16(g + 2), y0 = bytes.S16(g + 4);
    const int64_t x1 = bytes.S16(g + 6), y1 = bytes.S16(g + 8);
    const int64_t reach = kMaxBoxInLines * lineHeight;
    if (x0 > x1 || y0 > y1 || x0 < -reach || y0 < -reach || x1 > reach || y1 > reach) {
      bytes.ok = false;
    }
  }
  int64_t work = 0;
  WalkOutline(font, glyph, 0, work);
  font.work += work;
  if (font.work > kMaxFontWork) bytes.ok = false;
}

}  // namespace

bool FontBuilderReadsInBounds(const uint8_t* data, size_t size, const uint32_t* ranges) {
  FontBytes bytes(data, size);
  const int64_t start = FaceStart(bytes);
  if (start < 0 || !bytes.ok) return false;
  BuilderFont font(bytes);
  const int64_t cmap = FindTable(bytes, start, "cmap");
  font.loca = FindTable(bytes, start, "loca");
  font.head = FindTable(bytes, start, "head");
  font.glyf = FindTable(bytes, start, "glyf");
  font.hhea = FindTable(bytes, start, "hhea");
  font.hmtx = FindTable(bytes, start, "hmtx");
  if (!cmap || !font.head || !font.hhea || !font.hmtx || !bytes.ok) return false;
  // Without glyf outlines the builder reads a CFF table, whose reads it bounds by 512 MiB past
  // the table whatever the file's size; those outlines are left to FreeType's check, only the
  // character map and metrics are walked here.
  if (font.glyf ? !font.loca : !FindTable(bytes, start, "CFF ")) return false;
  const int64_t maxp = FindTable(bytes, start, "maxp");
  font.numGlyphs = maxp ? bytes.U16(maxp + 4) : 0xFFFF;
  const uint32_t mapCount = bytes.U16(cmap + 2);
  for (uint32_t i = 0; i < mapCount && bytes.ok; ++i) {
    const int64_t record = cmap + 4 + 8 * int64_t{i};
    const uint32_t platform = bytes.U16(record);
    const uint32_t encoding = bytes.U16(record + 2);
    // Unicode maps, the last one listed winning.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
      font.indexMap = static_cast<uint32_t>(cmap + bytes.U32(record + 4));
    }
  }
  if (font.indexMap == 0 || !bytes.ok) return false;
  font.indexToLocFormat = bytes.U16(font.head + 50);
  const int64_t lineHeight = int64_t{bytes.S16(font.hhea + 4)} - bytes.S16(font.hhea + 6);
  bytes.S16(font.hhea + 8);
  // The builder divides the pixel size by the line height.
  if (lineHeight <= 0 || !bytes.ok) return false;
  for (const uint32_t* r = ranges; r && r[0] != 0 && bytes.ok; r += 2) {
    for (uint32_t code = r[0]; code <= r[1] && code != 0 && bytes.ok; ++code) {
      const int32_t glyph = FindGlyph(font, static_cast<int32_t>(code));
      if (glyph != 0) CheckGlyph(font, glyph, lineHeight);
    }
  }
  return bytes.ok;
}
