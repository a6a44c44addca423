// Inside the kit: faces rasterised by FreeType.
#pragma once

#include <cstdint>

#include "kit/font/glyph_cache.h"

struct OutlineFont {};

// Rasterises a glyph of an outline font; false when the face has no glyph for the code.
bool RasteriseOutlineGlyph(OutlineFont& font, uint32_t code, GlyphImage* out);
// Closes every shared face (all fonts are gone).
void CloseOutlineFaces();
