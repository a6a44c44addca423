// Writes small font-data ("FNTF") files for tests: a fixed-width font of solid blocks, so that
// layout and pixel expectations need no system face.
//
// File: 24 plain bytes ("FNTF", u16 version, u16 unread, u32 image-data offset, u32 decode size,
// u32 glyph count, u32 large-code count), then one archive LZ stream of the rest of the header
// (u32 decoded size, u32 stream length with the 9-byte head, u8 marker, items: a byte other than
// the marker is a literal, the marker doubled is a literal marker). Header offsets: 24 font name
// (UTF-16LE, 256 bytes), 280 parameter block (u32 cell size, u32 thickness), 300 u32 pair count
// (version 1 only; version 0 lacks bytes 300..343), 344 image kind, 412 glyph table of 32-byte
// records, then 16-byte pair records. Glyph images follow the header, at the image-data offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

struct TestFontGlyph {
  uint32_t code = 0;
  int16_t drawX = 1;
  int16_t drawY = 0;
  int16_t advance = 10;
  uint16_t width = 8;
  uint16_t height = 16;
  // Each dot's coverage 0..255, row by row; empty for a solid block.
  std::vector<uint8_t> dots;
  bool compressed = false;
};

struct TestFontPlan {
  uint16_t version = 1;
  uint8_t imageKind = 2;  // 0: 1 bit per dot, 1: bytes 0..16, 2: bytes 0..64
  uint32_t cellSize = 16;
  uint32_t thickness = 4;
  std::u16string name = u"KuvTestFont";
  std::vector<TestFontGlyph> glyphs;
  // First codes of the pair records (version 1 only).
  std::vector<uint32_t> pairFirstCodes;
};

namespace fntf_writer {

inline void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An LZ stream of pure literals; the marker byte is doubled where it occurs.
inline std::vector<uint8_t> LiteralStream(const std::vector<uint8_t>& body) {
  constexpr uint8_t kMarker = 0xA5;
  std::vector<uint8_t> out(9);
  for (uint8_t c : body) {
    out.push_back(c);
    if (c == kMarker) out.push_back(c);
  }
  Put32(out, 0, static_cast<uint32_t>(body.size()));
  Put32(out, 4, static_cast<uint32_t>(out.size()));
  out[8] = kMarker;
  return out;
}

// A glyph's image in the file's dot encoding.
inline std::vector<uint8_t> EncodeImage(const TestFontGlyph& g, uint8_t kind, uint32_t& pitch) {
  const size_t dots = static_cast<size_t>(g.width) * g.height;
  auto coverage = [&](size_t i) -> uint8_t { return g.dots.empty() ? 255 : g.dots[i]; };
  std::vector<uint8_t> image;
  if (kind == 0) {
    pitch = (g.width + 7u) / 8u;
    image.assign(static_cast<size_t>(pitch) * g.height, 0);
    for (size_t y = 0; y < g.height; ++y)
      for (size_t x = 0; x < g.width; ++x)
        if (coverage(y * g.width + x) >= 128)
          image[y * pitch + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
  } else {
    const unsigned top = kind == 1 ? 16 : 64;
    pitch = g.width;
    image.resize(dots);
    for (size_t i = 0; i < dots; ++i)
      image[i] = static_cast<uint8_t>((coverage(i) * top + 127) / 255);
  }
  return image;
}

}  // namespace fntf_writer

// The bytes of a font-data file made to the plan.
inline std::vector<uint8_t> WriteTestFont(const TestFontPlan& plan) {
  using namespace fntf_writer;
  const bool v1 = plan.version >= 1;
  const size_t pairs = v1 ? plan.pairFirstCodes.size() : 0;
  // The header as version 1 lays it out; version 0 drops bytes 300..343 below.
  std::vector<uint8_t> header(412 + 32 * plan.glyphs.size() + 16 * pairs, 0);
  std::memcpy(header.data(), "FNTF", 4);
  Put16(header, 4, plan.version);
  for (size_t i = 0; i < plan.name.size() && i < 127; ++i) Put16(header, 24 + 2 * i, plan.name[i]);
  Put32(header, 280, plan.cellSize);
  Put32(header, 284, plan.thickness);
  Put32(header, 300, static_cast<uint32_t>(pairs));
  header[344] = plan.imageKind;

  std::vector<uint8_t> images;
  uint32_t decodeSize = 0;
  uint32_t largeCodes = 0;
  for (size_t i = 0; i < plan.glyphs.size(); ++i) {
    const TestFontGlyph& g = plan.glyphs[i];
    uint32_t pitch = 0;
    std::vector<uint8_t> image = EncodeImage(g, plan.imageKind, pitch);
    if (g.compressed) {
      decodeSize = std::max<uint32_t>(decodeSize, static_cast<uint32_t>(image.size()));
      image = LiteralStream(image);
    }
    const size_t at = 412 + 32 * i;
    Put32(header, at, g.code);
    header[at + 4] = g.compressed ? 1 : 0;
    Put16(header, at + 6, static_cast<uint16_t>(g.drawX));
    Put16(header, at + 8, static_cast<uint16_t>(g.drawY));
    Put16(header, at + 10, static_cast<uint16_t>(g.advance));
    Put16(header, at + 12, g.width);
    Put16(header, at + 14, g.height);
    Put32(header, at + 16, static_cast<uint32_t>(images.size()));
    Put32(header, at + 20, pitch);
    images.insert(images.end(), image.begin(), image.end());
    if (g.code >= 0x10000) ++largeCodes;
  }
  for (size_t i = 0; i < pairs; ++i)
    Put32(header, 412 + 32 * plan.glyphs.size() + 16 * i, plan.pairFirstCodes[i]);
  if (!v1) header.erase(header.begin() + 300, header.begin() + 344);

  const std::vector<uint8_t> rest(header.begin() + 24, header.end());
  std::vector<uint8_t> file(header.begin(), header.begin() + 24);
  const std::vector<uint8_t> stream = LiteralStream(rest);
  file.insert(file.end(), stream.begin(), stream.end());
  Put32(file, 8, static_cast<uint32_t>(file.size()));
  Put32(file, 12, decodeSize);
  Put32(file, 16, static_cast<uint32_t>(plan.glyphs.size()));
  Put32(file, 20, largeCodes);
  file.insert(file.end(), images.begin(), images.end());
  return file;
}

// Code points of the standard test font: printable ASCII, the ideographic space and the CJK
// punctuation, hiragana, katakana, the full-width forms, a few kanji, and one code above 0xFFFF.
inline std::vector<uint32_t> TestFontCodes() {
  std::vector<uint32_t> codes;
  auto range = [&](uint32_t first, uint32_t last) {
    for (uint32_t c = first; c <= last; ++c) codes.push_back(c);
  };
  range(0x20, 0x7E);
  range(0x2018, 0x201D);  // quotes
  range(0x2026, 0x2026);  // ellipsis
  range(0x2207, 0x2207);
  range(0x3000, 0x303F);
  range(0x3041, 0x309F);
  range(0x30A0, 0x30FF);
  range(0xFF01, 0xFF5E);
  for (uint32_t c : {0x4E00u, 0x4EBAu, 0x5B57u, 0x6587u, 0x65E5u, 0x6674u, 0x672Cu, 0x6C49u,
                     0x6F22u, 0x7A7Au, 0x8A9Eu, 0x96E8u, 0x5929u, 0x6D77u, 0x5C71u, 0x5DDDu})
    codes.push_back(c);
  codes.push_back(0x20B9F);
  return codes;
}

// The standard test font: every glyph a solid 8 x 16 block one dot right of the pen, advance 10,
// except the two spaces, which are blank. Cell size 16.
inline TestFontPlan StandardTestFont() {
  TestFontPlan plan;
  for (uint32_t code : TestFontCodes()) {
    TestFontGlyph g;
    g.code = code;
    if (code == 0x20 || code == 0x3000) {
      g.width = 0;
      g.height = 0;
    }
    plan.glyphs.push_back(g);
  }
  return plan;
}
