// Fonts of named faces: the face is found, opened once and shared, and set up at the font's size.
#include <algorithm>
#include <memory>

#include "kit/font.h"
#include "kit/font/face_lookup.h"
#include "kit/font/freetype_raster.h"
#include "kit/font/kit_font.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

namespace {

// Builds a KitFont from a face name and drawing parameters. CreateFontToHandle puts defaults in
// place of the special values, rejects what is still unsupported, resolves the name, opens the
// shared face and makes an OutlineFont from it. Only when all of that has worked is a KitFont
// filled and handed to AddKitFont, whose result is returned; earlier failures return -1.
constexpr int kDefaultSize = 16;
constexpr int kMaxSize = 1024;
constexpr int kDefaultThickness = 6;
constexpr int kBoldThickness = 7;

bool KnownFontType(int type) {
  switch (type) {
    case DX_FONTTYPE_NORMAL:
    case DX_FONTTYPE_EDGE:
    case DX_FONTTYPE_ANTIALIASING:
    case DX_FONTTYPE_ANTIALIASING_EDGE:
    case DX_FONTTYPE_ANTIALIASING_4X4:
    case DX_FONTTYPE_ANTIALIASING_4X4_EDGE:
    case DX_FONTTYPE_ANTIALIASING_8X8:
    case DX_FONTTYPE_ANTIALIASING_8X8_EDGE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The character set and the handle to reuse are not needed: text is UTF-8 and handles are new.
int CreateFontToHandle(const char* name, int size, int thickness, int fontType, int /*charSet*/,
                       int edgeSize, int italic, int /*handle*/) {
  KitLogCall(KitCall::CreateFontToHandle,
             {double(size), double(thickness), double(fontType), double(edgeSize), double(italic)});
  // Only -1 asks for the default size; 0 and other negative sizes fail the range check below,
  // while any negative thickness takes its default.
  if (size == -1) size = kDefaultSize;
  if (thickness < 0) thickness = kDefaultThickness;
  if (fontType == -1) fontType = DX_FONTTYPE_NORMAL;
  if (size < 1 || size > kMaxSize || !KnownFontType(fontType)) {
    KitLog(kKitLogError, "CreateFontToHandle: size %d or font type %d is not supported", size,
           fontType);
    return -1;
  }
  const bool edged = (fontType & DX_FONTTYPE_EDGE) != 0;
  // An edged type gets an edge of at least 1, even when 0 is asked for; an unedged type gets 0
  // whatever was passed.
  const int edge = edged ? std::clamp(edgeSize < 0 ? 1 : edgeSize, 1, kMaxFontEdgeSize) : 0;

  FaceSource source;
  if (!ResolveFaceName(name, &source)) return -1;
  FT_Face face = OpenFace(source);
  if (!face) return -1;
  // The edge bit is masked out, so an edge does not change whether the glyphs are mono.
  const bool mono = (fontType & ~DX_FONTTYPE_EDGE) == DX_FONTTYPE_NORMAL;
  std::unique_ptr<OutlineFont> outline =
      MakeOutlineFont(face, size, mono, thickness >= kBoldThickness, italic != 0, edge);
  if (!outline) {
    KitLog(kKitLogError, "CreateFontToHandle: the face of \"%s\" cannot be set to %d dots",
           name ? name : "", size);
    return -1;
  }
  auto font = std::make_unique<KitFont>();
  font->size = size;
  font->thickness = thickness;
  font->fontType = fontType;
  font->edgeSize = edge;
  font->faceName = face->family_name ? face->family_name : "";
  font->outline = std::move(outline);
  return AddKitFont(std::move(font));
}
