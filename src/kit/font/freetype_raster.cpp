#include "kit/font/freetype_raster.h"

bool RasteriseOutlineGlyph(OutlineFont&, uint32_t, GlyphImage*) {
  return false;
}

void CloseOutlineFaces() {}
