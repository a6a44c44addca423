// Fonts from font-data ("FNTF") files: loading, checking, drawing and measuring.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/archive/archive_lz.h"
#include "expected_blend.h"
#include "font_fixture.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/graph.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/fntf_writer.h"
#include "support/temp_folder.h"

namespace {

constexpr int kW = 48, kH = 32;

class FontDataTest : public FontCanvasFixture {
 protected:
  FontDataTest() : FontCanvasFixture(kW, kH) {}
  TempFolder folder_{"font_data"};

  void SetUp() override {
    FontCanvasFixture::SetUp();
    SetFontDataDecoder(ArchiveLzDecode);
  }

  int LoadBytes(const std::vector<uint8_t>& bytes, int edgeSize = 0) {
    const std::string path = folder_.Write("font.fnt", std::string(bytes.begin(), bytes.end()));
    return LoadFontDataToHandle(path.c_str(), edgeSize);
  }
  int Load(const TestFontPlan& plan, int edgeSize = 0) {
    return LoadBytes(WriteTestFont(plan), edgeSize);
  }
  // The screen's alpha channel, row by row.
  std::vector<int> Alphas() const {
    std::vector<int> out;
    for (const KitPixel& p : KitTestReadGraph(screen_)) out.push_back(p.a);
    return out;
  }
  // The smallest rectangle holding every pixel with alpha, as {left, top, right, bottom}.
  std::vector<int> InkBox() const {
    int l = kW, t = kH, r = 0, b = 0;
    const std::vector<int> a = Alphas();
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (a[y * kW + x] == 0) continue;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
      }
    }
    return {l, t, r, b};
  }
};

TestFontGlyph Glyph(uint32_t code, int16_t advance, uint16_t w, uint16_t h,
                    std::vector<uint8_t> dots = {}) {
  TestFontGlyph g;
  g.code = code;
  g.advance = advance;
  g.width = w;
  g.height = h;
  g.dots = std::move(dots);
  return g;
}

// A font of two glyphs with varied dots, one of them compressed.
TestFontPlan PatternFont(uint16_t version) {
  TestFontPlan plan;
  plan.version = version;
  plan.glyphs.push_back(Glyph('A', 6, 4, 3, {0, 64, 128, 255, 255, 128, 64, 0, 10, 20, 30, 40}));
  TestFontGlyph b = Glyph('B', 5, 3, 2, {255, 0, 255, 0, 255, 0});
  b.compressed = true;
  b.drawY = 4;
  plan.glyphs.push_back(b);
  if (version == 1) plan.pairFirstCodes = {'A', 'A', 'B'};
  return plan;
}

TEST_F(FontDataTest, VersionsZeroAndOneDrawTheSamePixels) {
  std::vector<std::vector<KitPixel>> drawn;
  for (uint16_t version : {0, 1}) {
    ClearDrawScreen();
    const int font = Load(PatternFont(version));
    ASSERT_NE(font, -1) << "version " << version;
    EXPECT_EQ(DrawStringToHandle(3, 2, "AB", GetColor(200, 100, 50), font), 0);
    drawn.push_back(KitTestReadGraph(screen_));
  }
  EXPECT_EQ(drawn[0], drawn[1]);
  EXPECT_NE(InkBox(), (std::vector<int>{kW, kH, 0, 0}));
}

// Each dot kind read back as coverage of white text over transparent black, and a coloured
// text at a lower blend parameter over a grey background, from the blend formula.
TEST_F(FontDataTest, DotKindsScaleToCoverage) {
  struct Case {
    uint8_t kind;
    std::vector<int> coverage;  // of dots 0, 40, 128, 200, 255
  };
  // Kind 0 keeps 128 and more; kind 1 stores round(v * 16 / 255) and reads back
  // round(s * 255 / 16); kind 2 the same in 64ths.
  const std::vector<Case> cases = {
      {0, {0, 0, 255, 255, 255}},
      {1, {0, 48, 128, 207, 255}},
      {2, {0, 40, 128, 199, 255}},
  };
  const std::vector<uint8_t> dots = {0, 40, 128, 200, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
    TestFontPlan plan;
    plan.imageKind = c.kind;
    plan.glyphs.push_back(Glyph('x', 5, 5, 1, dots));
    const int font = Load(plan);
    ASSERT_NE(font, -1);
    ClearDrawScreen();
    ASSERT_EQ(DrawStringToHandle(0, 0, "x", GetColor(255, 255, 255), font), 0);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(KitTestReadPixel(screen_, 1 + i, 0),
                (KitPixel{uint8_t(c.coverage[i]), uint8_t(c.coverage[i]), uint8_t(c.coverage[i]),
                          uint8_t(c.coverage[i])}));
    }
    const KitPixel grey{60, 60, 60, 255};
    Fill(screen_, grey);
    SetDrawBlendMode(kBlendPremulAlpha, 128);
    ASSERT_EQ(DrawStringToHandle(0, 0, "x", GetColor(250, 130, 10), font), 0);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    expected::Setup setup;
    setup.param = 128;
    for (int i = 0; i < 5; ++i) {
      const int k = c.coverage[i];
      const KitPixel texel{uint8_t(expected::Div255(250 * k)), uint8_t(expected::Div255(130 * k)),
                           uint8_t(expected::Div255(10 * k)), uint8_t(k)};
      EXPECT_EQ(KitTestReadPixel(screen_, 1 + i, 0), expected::Blend(grey, texel, setup))
          << "dot " << i;
    }
  }
}

TEST_F(FontDataTest, GlyphsSitAtThePenPlusTheirDrawOffsets) {
  TestFontPlan plan;
  TestFontGlyph a = Glyph('a', 7, 2, 3);
  a.drawX = 2;
  a.drawY = 5;
  TestFontGlyph b = Glyph('b', 4, 3, 1);
  b.drawX = -1;
  b.drawY = 0;
  b.compressed = true;
  plan.glyphs = {a, b};
  const int font = Load(plan);
  ASSERT_NE(font, -1);
  ASSERT_EQ(DrawStringToHandle(10, 4, "a", GetColor(255, 255, 255), font), 0);
  EXPECT_EQ(InkBox(), (std::vector<int>{12, 9, 14, 12}));
  ClearDrawScreen();
  ASSERT_EQ(DrawStringToHandle(10, 4, "ab", GetColor(255, 255, 255), font), 0);
  // b's pen is 10 + 7; it starts one dot left of it, on the cell's top row.
  EXPECT_EQ(KitTestReadPixel(screen_, 16, 4).a, 255);
  EXPECT_EQ(KitTestReadPixel(screen_, 18, 4).a, 255);
  EXPECT_EQ(KitTestReadPixel(screen_, 19, 4).a, 0);
  EXPECT_EQ(KitTestReadPixel(screen_, 15, 4).a, 0);
}

TEST_F(FontDataTest, WidthIsTheSumOfTheAdvances) {
  const int font = Load(StandardTestFont());
  ASSERT_NE(font, -1);
  EXPECT_EQ(GetFontSizeToHandle(font), 16);
  EXPECT_EQ(GetFontFaceNameToHandle(font), "KuvTestFont");
  struct Case {
    const char* text;
    int byteLength;
    int width;
  };
  const std::vector<Case> cases = {
      {"", -1, 0},
      {"AB", -1, 20},
      {"A あ日", -1, 40},
      {"A あ日", 4, 20},             // the cut ideographic character counts nothing
      {"\xF0\xA0\xAE\x9F", -1, 10},  // U+20B9F, a code above 0xFFFF
      {"A\xFF\x80"
       "B",
       -1, 20},             // stray bytes are unknown characters of no width
      {"\xE3\x81", -1, 0},  // a sequence cut short
      {"A\0B", 3, 10},      // a NUL ends the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDrawStringWidthToHandle(c.text, c.byteLength, font), c.width) << c.text;
  }
}

TEST_F(FontDataTest, LargeCodesAndTheLastOfDuplicateRecordsAreFound) {
  TestFontPlan plan;
  plan.glyphs = {Glyph('A', 3, 1, 1), Glyph(0x1F600, 9, 1, 1), Glyph('A', 5, 1, 1),
                 Glyph(0x20B9F, 11, 1, 1)};
  const int font = Load(plan);
  ASSERT_NE(font, -1);
  EXPECT_EQ(GetDrawStringWidthToHandle("A", -1, font), 5);
  EXPECT_EQ(GetDrawStringWidthToHandle("\xF0\x9F\x98\x80", -1, font), 9);
  EXPECT_EQ(GetDrawStringWidthToHandle("\xF0\xA0\xAE\x9F", -1, font), 11);
  EXPECT_EQ(GetDrawStringWidthToHandle("B", -1, font), 0);
}

TEST_F(FontDataTest, CellSizeFallsBackToTheTallestGlyph) {
  for (uint32_t cell : {0u, 100000u}) {
    TestFontPlan plan;
    plan.cellSize = cell;
    plan.glyphs = {Glyph('A', 3, 1, 7), Glyph('B', 3, 2, 12), Glyph('C', 3, 0, 0)};
    const int font = Load(plan);
    ASSERT_NE(font, -1);
    EXPECT_EQ(GetFontSizeToHandle(font), 12) << cell;
  }
}

TEST_F(FontDataTest, EdgeIsDrawnUnderTheGlyphInTheEdgeColour) {
  TestFontPlan plan;
  TestFontGlyph o = Glyph('o', 6, 2, 2);
  o.drawX = 2;
  o.drawY = 2;
  TestFontGlyph p = Glyph('p', 2, 2, 2), q = Glyph('q', 2, 2, 2);
  p.drawX = q.drawX = 0;
  plan.glyphs = {o, p, q};
  const int font = Load(plan, 1);
  ASSERT_NE(font, -1);
  const unsigned red = GetColor(255, 0, 0), blue = GetColor(0, 0, 255);
  ASSERT_EQ(DrawStringToHandle(10, 10, "o", red, font, blue), 0);
  const KitPixel redDot{255, 0, 0, 255}, blueDot{0, 0, 255, 255}, none{0, 0, 0, 0};
  // The glyph covers (12..13, 12..13); the edge reaches one dot further, but not diagonally.
  EXPECT_EQ(KitTestReadPixel(screen_, 12, 12), redDot);
  EXPECT_EQ(KitTestReadPixel(screen_, 13, 13), redDot);
  for (auto [x, y] : {std::pair{11, 12}, {14, 13}, {12, 11}, {13, 14}}) {
    EXPECT_EQ(KitTestReadPixel(screen_, x, y), blueDot) << x << ", " << y;
  }
  EXPECT_EQ(KitTestReadPixel(screen_, 11, 11), none);
  EXPECT_EQ(KitTestReadPixel(screen_, 15, 12), none);
  // The edges of the whole string go under every glyph: q's edge stays under p's body.
  ClearDrawScreen();
  ASSERT_EQ(DrawStringToHandle(10, 10, "pq", red, font, blue), 0);
  EXPECT_EQ(KitTestReadPixel(screen_, 11, 10), redDot);
  EXPECT_EQ(KitTestReadPixel(screen_, 12, 9), blueDot);
  EXPECT_EQ(KitTestReadPixel(screen_, 14, 11), blueDot);
}

TEST_F(FontDataTest, ScaledTextGrowsAboutTheDrawPoint) {
  TestFontPlan plan;
  TestFontGlyph g = Glyph('A', 5, 4, 4);
  g.drawX = 1;
  g.drawY = 2;
  plan.glyphs = {g};
  const int font = Load(plan);
  ASSERT_NE(font, -1);
  const unsigned white = GetColor(255, 255, 255);
  ASSERT_EQ(DrawStringToHandle(4, 3, "AA", white, font), 0);
  const std::vector<KitPixel> plain = KitTestReadGraph(screen_);
  ClearDrawScreen();
  ASSERT_EQ(DrawExtendStringToHandle(4, 3, 1.0, 1.0, "AA", white, font), 0);
  EXPECT_EQ(KitTestReadGraph(screen_), plain);

  ClearDrawScreen();
  ASSERT_EQ(DrawExtendStringToHandle(4, 3, 2.0, 1.5, "A", white, font), 0);
  // The block (1..5, 2..6) of the glyph becomes (6..14, 6..12): full inside, bilinear fringes
  // at most half a dot wide.
  EXPECT_EQ(KitTestReadPixel(screen_, 7, 7).a, 255);
  EXPECT_EQ(KitTestReadPixel(screen_, 12, 10).a, 255);
  EXPECT_GT(KitTestReadPixel(screen_, 5, 8).a, 0);
  EXPECT_LT(KitTestReadPixel(screen_, 5, 8).a, 255);
  EXPECT_EQ(InkBox(), (std::vector<int>{5, 5, 15, 13}));

  for (double bad : {0.0, -1.0, std::nan("")}) {
    ClearDrawScreen();
    EXPECT_EQ(DrawExtendStringToHandle(4, 3, bad, 1.0, "A", white, font), 0);
    EXPECT_EQ(InkBox(), (std::vector<int>{kW, kH, 0, 0}));
  }
}

TEST_F(FontDataTest, TextHonoursTheDrawAreaAndTheNoBlendMode) {
  const int font = Load(StandardTestFont());
  ASSERT_NE(font, -1);
  SetDrawArea(5, 0, 8, 4);
  ASSERT_EQ(DrawStringToHandle(0, 0, "A", GetColor(255, 255, 255), font), 0);
  EXPECT_EQ(InkBox(), (std::vector<int>{5, 0, 8, 4}));

  // Without blending the covered dots are written as they are; the blank rest stays.
  TestFontPlan plan;
  plan.glyphs = {Glyph('h', 3, 3, 1, {0, 128, 0})};
  const int half = Load(plan);
  SetDrawArea(0, 0, kW, kH);
  Fill(screen_, {9, 9, 9, 255});
  SetDrawBlendMode(kBlendNone, 255);
  ASSERT_EQ(DrawStringToHandle(0, 0, "h", GetColor(255, 255, 255), half), 0);
  EXPECT_EQ(KitTestReadPixel(screen_, 1, 0), (KitPixel{9, 9, 9, 255}));
  EXPECT_EQ(KitTestReadPixel(screen_, 2, 0), (KitPixel{128, 128, 128, 128}));
  EXPECT_EQ(KitTestReadPixel(screen_, 3, 0), (KitPixel{9, 9, 9, 255}));
}

TEST_F(FontDataTest, BadHandlesDoNothingQuietly) {
  const int font = Load(StandardTestFont());
  ASSERT_NE(font, -1);
  ASSERT_EQ(DeleteFontToHandle(font), 0);
  Log().clear();
  for (int bad : {-1, 0, font, font + 1}) {
    EXPECT_EQ(DrawStringToHandle(0, 0, "A", 0xFFFFFF, bad), -1);
    EXPECT_EQ(DrawExtendStringToHandle(0, 0, 2.0, 2.0, "A", 0xFFFFFF, bad), -1);
    EXPECT_EQ(GetDrawStringWidthToHandle("A", 1, bad), -1);
    EXPECT_EQ(GetFontSizeToHandle(bad), -1);
    EXPECT_EQ(DeleteFontToHandle(bad), -1);
  }
  EXPECT_EQ(InkBox(), (std::vector<int>{kW, kH, 0, 0}));
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(KitTestCallCount(KitCall::DrawStringToHandle), 4);
  // A new font never answers to the deleted handle.
  EXPECT_NE(Load(StandardTestFont()), font);
  EXPECT_EQ(GetFontSizeToHandle(font), -1);
}

TEST_F(FontDataTest, MissingFileIsLogged) {
  EXPECT_EQ(LoadFontDataToHandle((folder_ / "none.fnt").c_str(), 0), -1);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], "Font Data File Open Error : " + (folder_ / "none.fnt"));
}

// Damaged files: each is refused with -1 and a logged reason, never read out of bounds.
TEST_F(FontDataTest, DamagedFilesAreRefused) {
  using fntf_writer::Put32;
  TestFontPlan base;
  TestFontGlyph packed = Glyph('C', 5, 4, 4);
  packed.compressed = true;
  // Images in order: the stream of C at 0, A at 25, the large code at 41.
  base.glyphs = {packed, Glyph('A', 5, 4, 4), Glyph(0x20B9F, 5, 4, 4)};
  const std::vector<uint8_t> good = WriteTestFont(base);
  const size_t headerStream = 24;
  const size_t imagesAt = good[8] | good[9] << 8 | good[10] << 16 | good[11] << 24;
  // Glyph records lie in the LZ stream of pure literals: header offset h is at file offset
  // h + 9 (no byte there equals the marker in these fixtures).
  auto record = [](size_t glyph, size_t field) { return 412 + 32 * glyph + field + 9; };
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& f) { f.clear(); }},
      {"magic", [](auto& f) { f[0] = 'X'; }},
      {"version 2", [](auto& f) { f[4] = 2; }},
      {"header cut",
       [](auto& f) {
         f.resize(200);
         Put32(f, 8, 200);
       }},
      {"header stream longer than the file",
       [&](auto& f) { Put32(f, headerStream + 4, uint32_t(f.size())); }},
      {"header stream states a huge size", [&](auto& f) { Put32(f, headerStream, 0x7FFFFFF0u); }},
      {"glyph count beyond the header", [](auto& f) { Put32(f, 16, 4); }},
      {"glyph count huge", [](auto& f) { Put32(f, 16, 0xFFFFFFFFu); }},
      {"large-code count too small", [](auto& f) { Put32(f, 20, 0); }},
      {"large-code count too large", [](auto& f) { Put32(f, 20, 1000); }},
      {"image data offset past the end", [](auto& f) { Put32(f, 8, uint32_t(f.size() + 1)); }},
      {"image offset outside", [&](auto& f) { Put32(f, record(1, 16), 1u << 20); }},
      {"image offset wraps", [&](auto& f) { Put32(f, record(1, 16), 0xFFFFFFF0u); }},
      {"image runs past the end", [](auto& f) { f.pop_back(); }},
      {"pitch below the row", [&](auto& f) { Put32(f, record(1, 20), 3); }},
      {"pitch huge", [&](auto& f) { Put32(f, record(1, 20), 0x40000000u); }},
      {"glyph too wide", [&](auto& f) { f[record(1, 13)] = 0x10; }},
      {"image kind 3", [&](auto& f) { f[344 + 9] = 3; }},
      {"pair count beyond the header", [&](auto& f) { Put32(f, 300 + 9, 1); }},
      {"decode buffer too small", [](auto& f) { Put32(f, 12, 15); }},
      {"decode buffer huge", [](auto& f) { Put32(f, 12, 0xFFFFFFFFu); }},
      {"glyph stream states another size", [&](auto& f) { Put32(f, imagesAt, 15); }},
      {"glyph stream longer than the file", [&](auto& f) { Put32(f, imagesAt + 4, 1000); }},
  };
  ASSERT_NE(LoadBytes(good), -1);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    Log().clear();
    EXPECT_EQ(LoadBytes(bytes), -1) << c.name;
    EXPECT_EQ(Log().size(), 1u) << c.name;
  }
}

// A compressed glyph whose stream is damaged past its head loads, and draws nothing.
TEST_F(FontDataTest, DamagedGlyphStreamDrawsNothing) {
  TestFontPlan plan;
  TestFontGlyph g = Glyph('A', 5, 4, 4);
  g.compressed = true;
  plan.glyphs = {g};
  std::vector<uint8_t> bytes = WriteTestFont(plan);
  const size_t imagesAt = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24;
  bytes[imagesAt + 8] = 0xFF;  // the marker
  bytes[imagesAt + 9] = 0xFF;  // a match whose distance reaches before the start
  bytes[imagesAt + 10] = 0x00;
  const int font = LoadBytes(bytes);
  ASSERT_NE(font, -1);
  // Measuring reads the advance from the record: the image is not decoded until drawn.
  Log().clear();
  EXPECT_EQ(GetDrawStringWidthToHandle("AA", -1, font), 10);
  EXPECT_EQ(LogLinesNaming("cannot be decoded"), 0);
  EXPECT_EQ(DrawStringToHandle(0, 0, "AA", 0xFFFFFF, font), 0);
  EXPECT_EQ(InkBox(), (std::vector<int>{kW, kH, 0, 0}));
  EXPECT_EQ(LogLinesNaming("cannot be decoded"), 1);
  EXPECT_EQ(GetDrawStringWidthToHandle("AA", -1, font), 10);
}

}  // namespace
