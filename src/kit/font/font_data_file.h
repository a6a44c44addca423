// Inside the kit: font-data ("FNTF") files, checked whole at load, glyph images decoded on use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/font/glyph_cache.h"

// A glyph record, already checked against the file: its image (when it has dots) lies inside
// the file, and a compressed one states the decoded size its dots need.
struct FontDataRecord {
  uint32_t code = 0;
  bool compressed = false;
  int16_t drawX = 0, drawY = 0, advance = 0;
  uint16_t width = 0, height = 0;
  uint64_t imageAt = 0;  // file offset of the image or of its LZ stream
  uint32_t pitch = 0;
  uint64_t streamLength = 0;  // compressed only
};

struct FontDataGlyphs {
  std::vector<uint8_t> file;
  int imageKind = 0;  // 0: 1 bit per dot, 1: bytes 0..16, 2: bytes 0..64
  int cellSize = 0;
  int thickness = 0;
  std::string name;  // UTF-8
  std::array<uint8_t, 64> parameters{};
  std::vector<FontDataRecord> records;
  std::vector<int32_t> direct;  // 65,536 record indices by code, -1 for none
  std::vector<int32_t> large;   // records with codes of 0x10000 and more, by code then file order

  // The record of a code, or null.
  const FontDataRecord* Find(uint32_t code) const;
};

// Reads a whole font-data file image. False (with the reason in `error`) for a file that is
// damaged or lies about its sizes; nothing in it is trusted unchecked.
bool ParseFontData(std::vector<uint8_t>&& file, FontDataGlyphs* out, std::string* error);

// Decodes a glyph's dots to coverage 0..255 (with an edge of `edgeSize` dots when above 0).
// False when the font has no glyph of that code or its image cannot be decoded.
bool RasteriseFontDataGlyph(const FontDataGlyphs& font, uint32_t code, int edgeSize,
                            GlyphImage* out);

// Grows coverage by a disc of `radius` dots: dst is (w + 2r) x (h + 2r), each dot the largest
// source dot within the radius.
void DilateCoverage(const uint8_t* src, int w, int h, int radius, uint8_t* dst);
