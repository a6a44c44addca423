// Inside the kit: faces rasterised by FreeType.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/font/face_library.h"
#include "kit/font/glyph_cache.h"

struct FT_StrokerRec_;

// A shared face at one font's size and style.
struct OutlineFont {
  FT_Face face = nullptr;  // shared, not owned
  FT_Size size = nullptr;  // this font's own size object on the face
  FT_StrokerRec_* stroker = nullptr;
  int pixelSize = 0;
  int baseline = 0;  // dots from the cell's top
  bool mono = false;
  bool italic = false;
  FT_Pos embolden = 0;  // 26.6; 0 for the regular face
  int edgeSize = 0;

  ~OutlineFont();
};

// Sets a face up at a cell height of `pixelSize` dots; null when the face cannot take the size.
std::unique_ptr<OutlineFont> MakeOutlineFont(FT_Face face, int pixelSize, bool mono, bool bold,
                                             bool italic, int edgeSize);
// Rasterises a glyph of an outline font; false when the face has no glyph for the code.
bool RasteriseOutlineGlyph(OutlineFont& font, uint32_t code, GlyphImage* out);
// Closes every shared face (all fonts are gone).
void CloseOutlineFaces();
