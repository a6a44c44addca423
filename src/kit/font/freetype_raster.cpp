// Glyphs of system and registered faces, rasterised by FreeType into 8-bit coverage.
#include "kit/font/freetype_raster.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>

#include "kit/font/face_library.h"
#include "kit/font/face_lookup.h"

namespace {

// Bitmaps larger than this on a side are taken for damage in the face and not drawn.
constexpr unsigned kMaxBitmapSide = 4096;
// The slant of the italic style: x += 0.2126 y, in 16.16.
constexpr FT_Fixed kItalicShear = 0x0366A;

// Where the baseline sits in a cell of `pixelSize` dots: the ascender's share of the ascender
// and descender together (the typographic ones when the face has them).
int BaselineOf(FT_Face face, int pixelSize) {
  double ascender = face->ascender, descender = face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->sTypoAscender - os2->sTypoDescender > 0) {
    ascender = os2->sTypoAscender;
    descender = os2->sTypoDescender;
  }
  if (!(ascender - descender > 0)) return pixelSize * 4 / 5;
  return static_cast<int>(std::lround(pixelSize * ascender / (ascender - descender)));
}

bool UsableBitmap(const FT_Bitmap& b) {
  return b.width <= kMaxBitmapSide && b.rows <= kMaxBitmapSide &&
         (b.pixel_mode == FT_PIXEL_MODE_GRAY || b.pixel_mode == FT_PIXEL_MODE_MONO);
}

// Copies a bitmap as coverage; monochrome fonts keep coverage of 50 % and more as solid.
void CopyCoverage(const FT_Bitmap& b, bool mono, uint8_t* out) {
  for (unsigned y = 0; y < b.rows; ++y) {
    const int row = b.pitch >= 0 ? static_cast<int>(y) : static_cast<int>(b.rows - 1 - y);
    const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(row) * std::abs(b.pitch);
    uint8_t* dst = out + static_cast<size_t>(y) * b.width;
    if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (unsigned x = 0; x < b.width; ++x) dst[x] = (src[x >> 3] & (0x80u >> (x & 7))) ? 255 : 0;
    } else if (mono) {
      for (unsigned x = 0; x < b.width; ++x) dst[x] = src[x] >= 128 ? 255 : 0;
    } else {
      std::memcpy(dst, src, b.width);
    }
  }
}

}  // namespace

OutlineFont::~OutlineFont() {
  if (stroker) FT_Stroker_Done(stroker);
  if (size) FT_Done_Size(size);
}

std::unique_ptr<OutlineFont> MakeOutlineFont(FT_Face face, int pixelSize, bool mono, bool bold,
                                             bool italic, int edgeSize) {
  auto font = std::make_unique<OutlineFont>();
  font->face = face;
  if (FT_New_Size(face, &font->size) != 0) {
    font->size = nullptr;
    return nullptr;
  }
  FT_Activate_Size(font->size);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
  font->pixelSize = pixelSize;
  font->baseline = BaselineOf(face, pixelSize);
  font->mono = mono;
  font->italic = italic;
  // Bold thickens the outline by a 24th of the cell height.
  font->embolden = bold ? FT_Pos{pixelSize} * 64 / 24 : 0;
  font->edgeSize = edgeSize;
  if (edgeSize > 0) {
    if (FT_Stroker_New(FontLibrary(), &font->stroker) != 0) {
      font->stroker = nullptr;
      return nullptr;
    }
    FT_Stroker_Set(font->stroker, FT_Fixed{edgeSize} * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
  }
  return font;
}

bool RasteriseOutlineGlyph(OutlineFont& font, uint32_t code, GlyphImage* out) {
  FT_Face face = font.face;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return false;
  FT_Activate_Size(font.size);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (font.embolden) FT_Outline_EmboldenXY(&slot->outline, font.embolden, font.embolden);
  if (font.italic) {
    FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  GlyphImage& g = *out;
  g.advance = static_cast<int>((slot->advance.x + font.embolden + 32) >> 6);

  // The edge: the outline's outside border stroked at the edge size, taken before the slot's
  // outline is rendered away.
  FT_Glyph edge = nullptr;
  if (font.stroker) {
    if (FT_Get_Glyph(slot, &edge) != 0 || FT_Glyph_StrokeBorder(&edge, font.stroker, 0, 1) != 0 ||
        FT_Glyph_To_Bitmap(&edge, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
      if (edge) FT_Done_Glyph(edge);
      edge = nullptr;
    }
  }
  const FT_BitmapGlyph edgeBitmap = reinterpret_cast<FT_BitmapGlyph>(edge);
  if (edgeBitmap && !UsableBitmap(edgeBitmap->bitmap)) {
    FT_Done_Glyph(edge);
    return false;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || !UsableBitmap(slot->bitmap)) {
    if (edge) FT_Done_Glyph(edge);
    return false;
  }
  const FT_Bitmap& body = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = font.baseline - slot->bitmap_top;
  g.width = static_cast<int>(body.width);
  g.height = static_cast<int>(body.rows);
  if (edgeBitmap) {
    g.edgeLeft = edgeBitmap->left;
    g.edgeTop = font.baseline - edgeBitmap->top;
    g.edgeWidth = static_cast<int>(edgeBitmap->bitmap.width);
    g.edgeHeight = static_cast<int>(edgeBitmap->bitmap.rows);
  }
  const size_t bodyDots = static_cast<size_t>(g.width) * g.height;
  g.dots.resize(bodyDots + static_cast<size_t>(g.edgeWidth) * g.edgeHeight);
  CopyCoverage(body, font.mono, g.dots.data());
  if (edgeBitmap) {
    CopyCoverage(edgeBitmap->bitmap, font.mono, g.dots.data() + bodyDots);
    FT_Done_Glyph(edge);
  }
  return true;
}

void CloseOutlineFaces() {
  CloseFaces();
  ResetFaceLookup();
}
