// Arbitrary bytes as a font-data file, read through the kit's file source; a file that loads
// (plain and with an edge) draws every glyph it holds, plain and scaled, into a small screen
// and is measured, then deleted.
#include "kit/font/font_data_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/archive/archive_lz.h"
#include "base/log.h"
#include "kit/draw.h"
#include "kit/file.h"
#include "kit/font.h"
#include "kit/font/kit_font.h"
#include "kit/font/utf8_text.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "memory_file_source.h"

namespace {

constexpr const char* kPath = "fuzz.fnt";
constexpr size_t kMaxDrawnGlyphs = 64;

// The codes of the font's first glyphs as UTF-8, plus a stray byte and a missing character.
std::string TextOfGlyphs(int font) {
  std::string text;
  const KitFont* f = FindKitFont(font);
  if (!f || !f->data) std::abort();
  const auto& records = f->data->records;
  for (size_t i = 0; i < records.size() && i < kMaxDrawnGlyphs; ++i) {
    const uint32_t code = records[i].code;
    if (code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      AppendUtf8(code, text);
    }
  }
  return text +
         "\xFF"
         "A";
}

void Exercise(int font, int screen) {
  const std::string text = TextOfGlyphs(font);
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendPremulAlpha, 200);
  DrawStringToHandle(-3, 2, text.c_str(), GetColor(250, 120, 30), font, GetColor(0, 0, 255));
  DrawExtendStringToHandle(5, -4, 1.5, 0.75, text.c_str(), GetColor(10, 200, 30), font,
                           GetColor(255, 0, 0));
  SetDrawBlendMode(kBlendNone, 255);
  DrawStringToHandle(0, 0, text.c_str(), GetColor(255, 255, 255), font);
  if (GetDrawStringWidthToHandle(text.c_str(), -1, font) == -1) std::abort();
  if (GetFontSizeToHandle(font) < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetFontDataDecoder(ArchiveLzDecode);
  ServeFuzzInput(kPath, data, size);
  const int screen = MakeScreen(48, 24, true);
  for (int edge : {0, 2}) {
    const int font = LoadFontDataToHandle(kPath, edge);
    if (font == -1) continue;
    Exercise(font, screen);
    if (DeleteFontToHandle(font) != 0) std::abort();
  }
  DeleteGraph(screen);
  g_pendingLogText.clear();
  return 0;
}
