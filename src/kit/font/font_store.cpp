// The font table: handles, glyph lookup through each font's cache, and the font-wide settings.
#include <memory>
#include <vector>

#include "kit/draw/draw_record.h"
#include "kit/font.h"
#include "kit/font/font_data_file.h"
#include "kit/font/freetype_raster.h"
#include "kit/font/kit_font.h"
#include "kit/system/call_log.h"
#include "kit/system/handle_table.h"

namespace {

KitHandleTable<KitFont>& Table() {
  static KitHandleTable<KitFont> table;
  return table;
}

// The kit keeps it; glyphs are premultiplied whatever it says.
bool g_premulAlpha = false;

}  // namespace

KitFont::KitFont() {
  static uint64_t lastSerial = 0;
  serial = ++lastSerial;
}
KitFont::~KitFont() = default;

int AddKitFont(std::unique_ptr<KitFont> font) {
  return Table().Add(std::move(font));
}

KitFont* FindKitFont(int handle) {
  return Table().Find(handle);
}

const GlyphImage& FontGlyph(KitFont& font, uint32_t code) {
  static const GlyphImage kNone;
  if (code == kUnknownCode) return kNone;
  if (const GlyphImage* cached = font.cache.Find(code)) return *cached;
  GlyphImage image;
  bool found = false;
  if (font.data) {
    found = RasteriseFontDataGlyph(*font.data, code, font.edgeSize, &image);
  } else if (font.outline) {
    found = RasteriseOutlineGlyph(*font.outline, code, &image);
  }
  // A missing glyph is kept too, as an empty one, so it is looked for only once.
  if (!found) image = GlyphImage{};
  return *font.cache.Insert(code, std::move(image));
}

int FontAdvance(KitFont& font, uint32_t code) {
  if (code == kUnknownCode) return 0;
  if (const GlyphImage* cached = font.cache.Find(code)) return cached->advance;
  if (font.data) {
    const FontDataRecord* record = font.data->Find(code);
    return record ? record->advance : 0;
  }
  return FontGlyph(font, code).advance;
}

int DeleteFontToHandle(int font) {
  KitLogCall(KitCall::DeleteFontToHandle, {double(font)});
  // Recorded text names its font by handle.
  if (FindKitFont(font)) FlushAllRecords();
  return Table().Remove(font) ? 0 : -1;
}

void InitFontToHandle() {
  FlushAllRecords();
  for (int handle : Table().Handles()) Table().Remove(handle);
  CloseOutlineFaces();
}

int GetFontSizeToHandle(int font) {
  const KitFont* f = FindKitFont(font);
  return f ? f->size : -1;
}

std::string GetFontFaceNameToHandle(int font) {
  const KitFont* f = FindKitFont(font);
  return f ? f->faceName : std::string();
}

int SetFontCacheUsePremulAlpha(int flag) {
  g_premulAlpha = flag != 0;
  return 0;
}

int GetFontCacheUsePremulAlpha() {
  return g_premulAlpha ? 1 : 0;
}
