// Checks a font file before ImGui's atlas takes it: every table of its first face lies inside the
// file, the tables a glyph rasteriser reads are there, and FreeType (which then rasterises it for
// the atlas) opens the face and loads the outline of every glyph asked for.
#include <algorithm>
#include <cstring>

#include "kit/font.h"
#include "kit/font/face_library.h"

#include FT_OUTLINE_H

namespace {

uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The table directory of the first face: in bounds, with the tables outlines and metrics need.
bool TablesInBounds(const uint8_t* bytes, size_t size) {
  if (size < 12) return false;
  uint64_t face = 0;
  if (std::memcmp(bytes, "ttcf", 4) == 0) {
    if (size < 16 || Read32(bytes + 8) == 0) return false;
    face = Read32(bytes + 12);
  }
  if (face + 12 > size) return false;
  const uint32_t tables = Read16(bytes + face + 4);
  if (tables == 0 || face + 12 + uint64_t{16} * tables > size) return false;
  bool cmap = false, head = false, hhea = false, hmtx = false, glyf = false, loca = false,
       cff = false;
  for (uint32_t i = 0; i < tables; ++i) {
    const uint8_t* record = bytes + face + 12 + 16 * i;
    const uint64_t offset = Read32(record + 8), length = Read32(record + 12);
    if (offset + length > size) return false;
    cmap |= std::memcmp(record, "cmap", 4) == 0;
    head |= std::memcmp(record, "head", 4) == 0;
    hhea |= std::memcmp(record, "hhea", 4) == 0;
    hmtx |= std::memcmp(record, "hmtx", 4) == 0;
    glyf |= std::memcmp(record, "glyf", 4) == 0;
    loca |= std::memcmp(record, "loca", 4) == 0;
    cff |= std::memcmp(record, "CFF ", 4) == 0;
  }
  return cmap && head && hhea && hmtx && ((glyf && loca) || cff);
}

// A glyph reaches no further than this many ems from its origin. The atlas packs each glyph's
// bitmap whole into one texture, so a glyph the size of the texture or more cannot be placed.
constexpr FT_Pos kGlyphReachEms = 4;

// The atlas sizes a face so that its ascender to descender spans the pixel size asked for: a
// span under half an em would blow every glyph up past that reach.
bool LineSpanFits(const FT_Face face) {
  const FT_Long span = FT_Long{face->ascender} - FT_Long{face->descender};
  return face->units_per_EM > 0 && span >= face->units_per_EM / 2 &&
         span <= kGlyphReachEms * face->units_per_EM;
}

// All the glyphs together cover no more than this many square ems on average (a glyph of an
// ordinary font covers about one), plus one glyph's full reach: the atlas's one texture holds
// them all, and at the sizes games ask for, such a total fits it many times over.
constexpr double kAverageGlyphSquareEms = 2.0;

// The glyph's stated metrics and the box of its outline's own points (which the metrics of a
// damaged file need not match; the rasteriser draws the points) both stay within reach. The
// square ems of the larger of the two boxes are added to `squareEms`.
bool WithinReach(const FT_GlyphSlot glyph, FT_UShort unitsPerEm, double& squareEms) {
  const FT_Pos reach = kGlyphReachEms * unitsPerEm;
  auto within = [reach](FT_Pos v) { return v >= -reach && v <= reach; };
  const FT_Glyph_Metrics& metrics = glyph->metrics;
  if (unitsPerEm == 0 || !within(metrics.width) || !within(metrics.height) ||
      !within(metrics.horiBearingX) || !within(metrics.horiBearingY) ||
      !within(metrics.horiAdvance) || !within(metrics.horiBearingX + metrics.width) ||
      !within(metrics.horiBearingY - metrics.height)) {
    return false;
  }
  double width = static_cast<double>(metrics.width), height = static_cast<double>(metrics.height);
  if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&glyph->outline, &box);
    if (!within(box.xMin) || !within(box.xMax) || !within(box.yMin) || !within(box.yMax) ||
        !within(box.xMax - box.xMin) || !within(box.yMax - box.yMin)) {
      return false;
    }
    width = std::max(width, static_cast<double>(box.xMax - box.xMin));
    height = std::max(height, static_cast<double>(box.yMax - box.yMin));
  }
  squareEms += (width / unitsPerEm + 0.1) * (height / unitsPerEm + 0.1);
  return true;
}

}  // namespace

bool CheckFontFile(const void* data, size_t size, const uint32_t* ranges) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size > 0x7FFFFFFF || !TablesInBounds(bytes, size)) return false;
  FT_Library library = FontLibrary();
  if (!library) return false;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size), 0, &face) != 0) return false;
  bool ok = face->num_glyphs > 0 && LineSpanFits(face);
  double squareEms = 0.0;
  size_t glyphs = 0;
  for (const uint32_t* r = ranges; ok && r && r[0] != 0; r += 2) {
    for (uint32_t code = r[0]; ok && code <= r[1] && code != 0; ++code) {
      const FT_UInt glyph = FT_Get_Char_Index(face, code);
      if (glyph != 0) {
        ok = FT_Load_Glyph(face, glyph,
                           FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
             WithinReach(face->glyph, face->units_per_EM, squareEms);
        ++glyphs;
      }
    }
  }
  FT_Done_Face(face);
  const double reach = static_cast<double>(kGlyphReachEms);
  return ok && squareEms <= kAverageGlyphSquareEms * static_cast<double>(glyphs) + reach * reach;
}
