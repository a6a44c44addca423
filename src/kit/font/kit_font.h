// Inside the kit: a font behind a handle, its glyph source and its glyph cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/font/glyph_cache.h"

struct FontDataGlyphs;  // a font-data file's glyphs (font_data_file.h)
struct OutlineFont;     // a FreeType face at one size (freetype_raster.h)

// Edge sizes above this are drawn at this size.
inline constexpr int kMaxFontEdgeSize = 16;

struct KitFont {
  int size = 16;  // cell height in dots
  int thickness = 6;
  int fontType = 0;  // KitFontType
  int edgeSize = 0;  // 0 unless the edge bit is set
  std::string faceName;
  // Exactly one source is set.
  std::unique_ptr<FontDataGlyphs> data;
  std::unique_ptr<OutlineFont> outline;
  GlyphCache cache;
  // Tells this font from every other made in the run (a handle may be given again).
  uint64_t serial = 0;

  KitFont();
  ~KitFont();
  KitFont(const KitFont&) = delete;
  KitFont& operator=(const KitFont&) = delete;

  bool HasEdge() const { return edgeSize > 0; }
};

// Registers a font and returns its handle (always positive).
int AddKitFont(std::unique_ptr<KitFont> font);
// The font of a live handle; null for -1, a deleted or an unknown handle.
KitFont* FindKitFont(int handle);

// The glyph of a code, rasterised on first use; a code the font lacks (and kUnknownCode) gives
// an empty glyph of advance 0. The pointer stays valid until the next glyph of the same font.
const GlyphImage& FontGlyph(KitFont& font, uint32_t code);

// The whole dots the pen moves for a code: a font-data font reads it from the glyph's record
// without decoding its image.
int FontAdvance(KitFont& font, uint32_t code);

// Draws text with a font, scaled about (x, y) when a scale is not 1 (no call-log entry: the
// public calls log themselves). -1 for a bad handle or no draw target.
int DrawFontText(int x, int y, double scaleX, double scaleY, const char* text, unsigned int color,
                 int font, unsigned int edgeColor, int vertical);
