// Fonts of named faces (the system's Noto CJK and DejaVu faces, and registered font files), the
// default font, and the glyph cache.
#include "kit/font.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "font_fixture.h"
#include "kit/draw.h"
#include "kit/font/glyph_cache.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "kit/system_fonts.h"
#include "kit/testing.h"
#include "support/bytes.h"

namespace {

constexpr int kW = 160, kH = 64;
const char* const kJapanese = "日本語のテキスト";

struct Ink {
  int left = kW, top = kH, right = 0, bottom = 0;
  long total = 0;  // sum of alpha
  bool onlySolid = true;
};

class FontTest : public FontCanvasFixture {
 protected:
  FontTest() : FontCanvasFixture(kW, kH) {}
  Ink InkOf() const {
    Ink ink;
    const std::vector<KitPixel> pixels = KitTestReadGraph(screen_);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int a = pixels[y * kW + x].a;
        if (a == 0) continue;
        ink.left = std::min(ink.left, x), ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1), ink.bottom = std::max(ink.bottom, y + 1);
        ink.total += a;
        ink.onlySolid &= a == 255;
      }
    }
    return ink;
  }
  Ink Draw(const char* text, int font, int x = 4, int y = 4) {
    ClearDrawScreen();
    EXPECT_EQ(DrawStringToHandle(x, y, text, GetColor(255, 255, 255), font), 0);
    return InkOf();
  }
};

TEST_F(FontTest, NamesResolveToTheirFacesOrFallBack) {
  struct Case {
    const char* name;
    const char* family;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"Noto Sans CJK JP", "Noto Sans CJK JP", false},
      {"Noto Sans CJK KR", "Noto Sans CJK KR", false},  // the second face of its collection
      {"dejavu sans", "DejaVu Sans", false},
      {"ＭＳ ゴシック", "Noto Sans CJK JP", true},
      {"ＭＳ Ｐゴシック", "Noto Sans CJK JP", true},
      {"MS Mincho", "Noto Serif CJK JP", true},
      {"ＭＳ 明朝", "Noto Serif CJK JP", true},
      {"No Such Face Anywhere", "Noto Sans CJK JP", true},
  };
  for (const Case& c : cases) {
    Log().clear();
    const int font = CreateFontToHandle(c.name, 20, 4, DX_FONTTYPE_ANTIALIASING);
    ASSERT_NE(font, -1) << c.name;
    EXPECT_EQ(GetFontFaceNameToHandle(font), c.family) << c.name;
    EXPECT_EQ(GetFontSizeToHandle(font), 20);
    EXPECT_EQ(LogLinesNaming(c.name), c.logged ? 1 : 0) << c.name;
  }
}

TEST_F(FontTest, FallbackIsLoggedOncePerName) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(CreateFontToHandle("Kuv Missing Face", 16, 4, DX_FONTTYPE_ANTIALIASING), -1);
    EXPECT_NE(CreateFontToHandle("Kuv Missing Face", 24, 8, DX_FONTTYPE_NORMAL), -1);
  }
  EXPECT_EQ(LogLinesNaming("Kuv Missing Face"), 1);
  EXPECT_EQ(KitTestCallCount(KitCall::CreateFontToHandle), 4);
}

TEST_F(FontTest, JapaneseTextIsMeasuredAndDrawnInsideItsCell) {
  const int font = CreateFontToHandle("Noto Sans CJK JP", 24, 4, DX_FONTTYPE_ANTIALIASING);
  ASSERT_NE(font, -1);
  // Every character of the text is a full-width one: one em, the cell height, each.
  const int width = GetDrawStringWidthToHandle(kJapanese, -1, font);
  EXPECT_EQ(width, 24 * 8);
  EXPECT_EQ(GetDrawStringWidthToHandle(kJapanese, 6, font), 48);
  const int narrow = CreateFontToHandle("Noto Sans CJK JP", 12, 4, DX_FONTTYPE_ANTIALIASING);
  const char* latin = "Wiki";
  int sum = 0;
  for (const char* c = latin; *c; ++c) sum += GetDrawStringWidthToHandle(c, 1, narrow);
  EXPECT_EQ(GetDrawStringWidthToHandle(latin, -1, narrow), sum);

  ClearDrawScreen();
  ASSERT_EQ(DrawStringToHandle(3, 5, "日本語", GetColor(255, 255, 255), font), 0);
  const Ink ink = InkOf();
  EXPECT_GT(ink.total, 0);
  EXPECT_GE(ink.left, 3);
  EXPECT_LE(ink.right, 3 + 72);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + 24);
  EXPECT_FALSE(ink.onlySolid);
}

TEST_F(FontTest, MonochromeGivesSolidDotsAndBoldIsWiderAndHeavier) {
  const int mono = CreateFontToHandle("Noto Sans CJK JP", 20, 4, DX_FONTTYPE_NORMAL);
  const int regular = CreateFontToHandle("Noto Sans CJK JP", 20, 4, DX_FONTTYPE_ANTIALIASING);
  const int bold = CreateFontToHandle("Noto Sans CJK JP", 20, 8, DX_FONTTYPE_ANTIALIASING);
  ASSERT_NE(mono, -1);
  ASSERT_NE(regular, -1);
  ASSERT_NE(bold, -1);
  const Ink monoInk = Draw("永あA", mono);
  EXPECT_GT(monoInk.total, 0);
  EXPECT_TRUE(monoInk.onlySolid);
  const Ink regularInk = Draw("永あA", regular);
  const Ink boldInk = Draw("永あA", bold);
  EXPECT_GT(boldInk.total, regularInk.total * 11 / 10);
  EXPECT_GT(GetDrawStringWidthToHandle("永あA", -1, bold),
            GetDrawStringWidthToHandle("永あA", -1, regular));
}

TEST_F(FontTest, EdgeFontOutlinesTheGlyphsInTheEdgeColour) {
  const int plain = CreateFontToHandle("Noto Sans CJK JP", 24, 4, DX_FONTTYPE_ANTIALIASING);
  const int edged =
      CreateFontToHandle("Noto Sans CJK JP", 24, 4, DX_FONTTYPE_ANTIALIASING_EDGE, -1, 2);
  ASSERT_NE(edged, -1);
  const Ink body = Draw("口", plain, 10, 10);
  int solidX = -1, solidY = -1;
  for (int y = body.top; y < body.bottom && solidX < 0; ++y) {
    for (int x = body.left; x < body.right && solidX < 0; ++x) {
      if (KitTestReadPixel(screen_, x, y).a == 255) solidX = x, solidY = y;
    }
  }
  ASSERT_GE(solidX, 0);
  ClearDrawScreen();
  ASSERT_EQ(DrawStringToHandle(10, 10, "口", GetColor(255, 255, 255), edged, GetColor(0, 0, 255)),
            0);
  const Ink outlined = InkOf();
  EXPECT_EQ(outlined.left, body.left - 2);
  EXPECT_EQ(outlined.right, body.right + 2);
  EXPECT_EQ(outlined.top, body.top - 2);
  EXPECT_EQ(outlined.bottom, body.bottom + 2);
  // Just outside the box's left stroke the edge shows pure edge colour.
  int blue = 0;
  for (int y = body.top; y < body.bottom; ++y) {
    const KitPixel p = KitTestReadPixel(screen_, body.left - 1, y);
    blue += p.b == 255 && p.r == 0 && p.a == 255;
  }
  EXPECT_GT(blue, 0);
  // The body lies over its edge in the text colour.
  EXPECT_EQ(KitTestReadPixel(screen_, solidX, solidY), (KitPixel{255, 255, 255, 255}));
}

// Text is clipped to the draw area as any draw is; text the area does not meet at all leaves
// the screen as it was, and text of which only an edge row or column meets it still draws there.
TEST_F(FontTest, TextIsClippedToTheDrawAreaEdgesIncluded) {
  const int edged =
      CreateFontToHandle("Noto Sans CJK JP", 24, 4, DX_FONTTYPE_ANTIALIASING_EDGE, -1, 2);
  ASSERT_NE(edged, -1);
  auto draw = [&](KitRect area) {
    SetDrawArea(0, 0, kW, kH);
    ClearDrawScreen();
    SetDrawArea(area.left, area.top, area.right, area.bottom);
    EXPECT_EQ(DrawStringToHandle(10, 10, "口", GetColor(255, 255, 255), edged, GetColor(0, 0, 255)),
              0);
    SetDrawArea(0, 0, kW, kH);
    return KitTestReadGraph(screen_);
  };
  const std::vector<KitPixel> whole = draw({0, 0, kW, kH});
  const Ink ink = InkOf();
  ASSERT_LT(ink.top, ink.bottom);
  const KitRect cases[] = {
      {0, ink.bottom - 1, kW, kH},  // the edge's last row
      {0, ink.bottom, kW, kH},      // just below
      {ink.right - 1, 0, kW, kH},   // the edge's last column
      {ink.right, 0, kW, kH},       // just beside
      {0, 0, kW, ink.top + 1},      // the edge's first row
      {0, 0, kW, ink.top},          // just above
  };
  for (const KitRect& area : cases) {
    const std::vector<KitPixel> clipped = draw(area);
    long inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        const KitPixel want = in ? whole[y * kW + x] : KitPixel{0, 0, 0, 0};
        ASSERT_EQ(clipped[y * kW + x], want) << "area " << area.left << "," << area.top << " - "
                                             << area.right << "," << area.bottom;
        inside += in ? want.a : 0;
      }
    }
    const bool meets = area.top < ink.bottom && area.left < ink.right && area.bottom > ink.top;
    EXPECT_EQ(inside > 0, meets);
  }
}

TEST_F(FontTest, ParametersOutOfRangeAreRefused) {
  EXPECT_EQ(CreateFontToHandle("Noto Sans CJK JP", 0, 4, DX_FONTTYPE_ANTIALIASING), -1);
  EXPECT_EQ(CreateFontToHandle("Noto Sans CJK JP", 5000, 4, DX_FONTTYPE_ANTIALIASING), -1);
  EXPECT_EQ(CreateFontToHandle("Noto Sans CJK JP", 16, 4, 0x47), -1);
  const int byDefault = CreateFontToHandle("Noto Sans CJK JP", -1, -1, -1);
  EXPECT_EQ(GetFontSizeToHandle(byDefault), 16);
  EXPECT_TRUE(Draw("A", byDefault).onlySolid);
}

TEST_F(FontTest, DefaultFontDrawsFormattedText) {
  ClearDrawScreen();
  EXPECT_EQ(DrawFormatString(2, 2, GetColor(255, 255, 255), "%d%s", 42, "日本"), 0);
  const Ink ink = InkOf();
  EXPECT_GT(ink.total, 0);
  EXPECT_GE(ink.top, 2);
  EXPECT_LE(ink.bottom, 2 + 16);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawFormatString), 1);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawStringToHandle), 0);
  // After every font is gone, the default font is made again.
  InitFontToHandle();
  ClearDrawScreen();
  EXPECT_EQ(DrawFormatString(2, 2, GetColor(255, 255, 255), "%s", "again"), 0);
  EXPECT_GT(InkOf().total, 0);
}

// A copy of a font file whose family name is changed (same length) wherever it is written.
Bytes RenameFamily(Bytes file, const std::string& from, const std::string& to) {
  auto u16 = [&](size_t at) { return size_t(file[at]) << 8 | file[at + 1]; };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  auto wide = [](const std::string& s) {
    std::string out;
    for (char c : s) out += {'\0', c};
    return out;
  };
  for (size_t t = 0, tables = u16(4); t < tables; ++t) {
    const size_t record = 12 + 16 * t;
    if (std::memcmp(&file[record], "name", 4) != 0) continue;
    const size_t name = u32(record + 8);
    const size_t strings = name + u16(name + 4);
    for (size_t i = 0, count = u16(name + 2); i < count; ++i) {
      const size_t r = name + 6 + 12 * i;
      const bool unicode = u16(r) != 1;
      const std::string old = unicode ? wide(from) : from;
      const std::string now = unicode ? wide(to) : to;
      char* text = reinterpret_cast<char*>(&file[strings + u16(r + 10)]);
      if (u16(r + 8) == old.size() && std::memcmp(text, old.data(), old.size()) == 0) {
        std::memcpy(text, now.data(), now.size());
      }
    }
  }
  return file;
}

TEST_F(FontTest, RegisteredFontFilesComeFirst) {
  const std::string dejaVu = FindSystemFontFile("DejaVu Sans");
  if (dejaVu.find("DejaVuSans.ttf") == std::string::npos) GTEST_SKIP() << "no DejaVu Sans";
  const Bytes renamed = RenameFamily(ReadBytes(dejaVu), "DejaVu Sans", "KuvTest Uno");
  ASSERT_TRUE(AddFontMemResource(renamed.data(), renamed.size()));
  const int font = CreateFontToHandle("KuvTest Uno", 18, 4, DX_FONTTYPE_ANTIALIASING);
  ASSERT_NE(font, -1);
  EXPECT_EQ(GetFontFaceNameToHandle(font), "KuvTest Uno");
  EXPECT_TRUE(Log().empty());
  EXPECT_GT(Draw("Kuv", font).total, 0);
}

// The check before ImGui's atlas builder refuses files whose tables lie inside the file but
// which lead the builder to read past it (a character map placed past the end, glyph offsets past
// the glyph table), to spin (a character map search of 65,535 steps for each character), or to
// divide by zero (a zero line height). The whole file passes.
// A damaged font is refused, or ImGui's atlas (built by FreeType, as the engine builds it) takes
// it whole.
TEST(FontFileCheck, DamagedFontsAreRefusedOrBuildInTheAtlas) {
  const std::string dejaVu = FindSystemFontFile("DejaVu Sans");
  if (dejaVu.find("DejaVuSans.ttf") == std::string::npos) GTEST_SKIP() << "no DejaVu Sans";
  const Bytes whole = ReadBytes(dejaVu);
  auto u16 = [](const Bytes& f, size_t at) { return size_t(f[at]) << 8 | f[at + 1]; };
  auto u32 = [&](const Bytes& f, size_t at) { return u16(f, at) << 16 | u16(f, at + 2); };
  auto table = [&](const Bytes& f, const char* tag) {
    for (size_t t = 0; t < u16(f, 4); ++t) {
      if (std::memcmp(&f[12 + 16 * t], tag, 4) == 0) return u32(f, 12 + 16 * t + 8);
    }
    return size_t{0};
  };
  const uint32_t ascii[] = {0x20, 0x7E, 0};
  ASSERT_TRUE(CheckFontFile(whole.data(), whole.size(), ascii));

  struct Case {
    const char* what;
    void (*damage)(Bytes&, size_t cmap, size_t loca, size_t hhea);
  };
  const Case cases[] = {
      {"character maps past the end",
       [](Bytes& f, size_t cmap, size_t, size_t) {
         const size_t maps = size_t(f[cmap + 2]) << 8 | f[cmap + 3];
         for (size_t i = 0; i < maps; ++i) {
           const size_t at = cmap + 4 + 8 * i + 4;
           f[at] = 0x7F;
           f[at + 1] = f[at + 2] = f[at + 3] = 0xF0;
         }
       }},
      {"glyph offsets past the glyph table",
       [](Bytes& f, size_t, size_t loca, size_t) {
         // Long offsets (the head table says so for this face) from glyph 1 on, far past the
         // end; FreeType takes such glyphs as empty.
         for (size_t g = 1; g < 200; ++g) {
           const auto past = static_cast<uint32_t>(0x7FFF0000u + 64 * g);
           for (int i = 0; i < 4; ++i)
             f[loca + 4 * g + i] = static_cast<uint8_t>(past >> (24 - 8 * i));
         }
       }},
      {"a character map search told to step 65,535 times for each character",
       [](Bytes& f, size_t cmap, size_t, size_t) {
         const size_t maps = size_t(f[cmap + 2]) << 8 | f[cmap + 3];
         for (size_t i = 0; i < maps; ++i) {
           const size_t at = cmap + 4 + 8 * i + 4;
           const size_t map = cmap + (size_t(f[at]) << 24 | size_t(f[at + 1]) << 16 |
                                      size_t(f[at + 2]) << 8 | f[at + 3]);
           if (f[map] == 0 && f[map + 1] == 4) f[map + 10] = f[map + 11] = 0xFF;
           // The format-12 maps listed after it go to a platform the builder skips.
           if (f[map] == 0 && f[map + 1] == 12) f[cmap + 4 + 8 * i + 1] = 2;
         }
       }},
      {"a zero line height",
       [](Bytes& f, size_t, size_t, size_t hhea) {
         f[hhea + 4] = f[hhea + 6] = 0;
         f[hhea + 5] = f[hhea + 7] = 0;
       }},
  };
  ASSERT_EQ(u16(whole, table(whole, "head") + 50), 1u) << "long glyph offsets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = whole;
    c.damage(damaged, table(damaged, "cmap"), table(damaged, "loca"), table(damaged, "hhea"));
    if (!CheckFontFile(damaged.data(), damaged.size(), ascii)) continue;
    ImFontAtlas atlas;
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    const ImWchar ranges[] = {0x20, 0x7E, 0};
    ASSERT_NE(atlas.AddFontFromMemoryTTF(damaged.data(), static_cast<int>(damaged.size()), 20.0f,
                                         &config, ranges),
              nullptr);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (atlas.Build()) atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  }
}

// The cache keeps the most recently used glyphs and finds every one it keeps, across evictions
// that reshuffle its probe runs.
TEST(GlyphCache, KeepsTheMostRecentlyUsedGlyphs) {
  GlyphCache cache;
  auto image = [](uint32_t code) {
    GlyphImage g;
    g.advance = static_cast<int>(code % 1000);
    return g;
  };
  const uint32_t total = GlyphCache::kMaxGlyphs + 1500;
  for (uint32_t code = 0; code < total; ++code) {
    // Distinct codes scattered over 70,000 values; code 0 is kept warm.
    const uint32_t c = code * 7919u % 70000u;
    cache.Insert(c, image(c));
    if (code % 3 == 0) {
      ASSERT_NE(cache.Find(0), nullptr) << code;
    }
  }
  EXPECT_EQ(cache.Count(), GlyphCache::kMaxGlyphs);
  ASSERT_NE(cache.Find(0), nullptr);
  int kept = 0;
  for (uint32_t code = 1; code < total; ++code) {
    const uint32_t c = code * 7919u % 70000u;
    const GlyphImage* g = cache.Find(c);
    if (!g) {
      EXPECT_LT(code, total - GlyphCache::kMaxGlyphs + 1) << "a recent glyph was dropped";
      continue;
    }
    EXPECT_EQ(g->advance, static_cast<int>(c % 1000));
    ++kept;
  }
  EXPECT_EQ(kept, static_cast<int>(GlyphCache::kMaxGlyphs) - 1);
}

}  // namespace
