// Fonts of the kit: faces by name or from font-data files, drawn and measured by handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Font types. The edge bit adds an outline of the font's edge size under every glyph.
enum KitFontType : int {
  DX_FONTTYPE_NORMAL = 0x00,        // monochrome: coverage of 50 % or more is solid
  DX_FONTTYPE_EDGE = 0x01,          // edge bit
  DX_FONTTYPE_ANTIALIASING = 0x02,  // 8-bit coverage
  DX_FONTTYPE_ANTIALIASING_EDGE = 0x03,
  DX_FONTTYPE_ANTIALIASING_4X4 = 0x12,
  DX_FONTTYPE_ANTIALIASING_4X4_EDGE = 0x13,
  DX_FONTTYPE_ANTIALIASING_8X8 = 0x22,
  DX_FONTTYPE_ANTIALIASING_8X8_EDGE = 0x23,
};

// Registers a font file's bytes as a private font of the process, for faces made later by name.
// The kit keeps its own copy. False for an empty buffer.
bool AddFontMemResource(const void* data, size_t size);

// The registered font files, in registration order; they stay until the program ends.
const std::vector<std::vector<unsigned char>>& GetRegisteredFontFiles();

// True when a font file's first face is whole enough for ImGui's atlas, which FreeType builds: its
// tables lie inside it, the outline and metric tables are there, and every glyph of `ranges`
// (pairs of first and last code point, ended by 0; null for none) loads.
bool CheckFontFile(const void* data, size_t size, const uint32_t* ranges);

// Makes a font of a face found by name (registered faces, the system's faces, the alias table,
// then the default face; a fallback is logged once per name). Size is the character cell height
// in dots (1..1024, -1 for 16): the face's em, with the baseline at the ascender's share of the
// cell. Thickness 7 or more is bold (-1 is 6); font type -1 is DX_FONTTYPE_NORMAL; edgeSize -1
// is 1 (at most 16); italic slants the glyphs. The character set and the handle to reuse are
// ignored. Returns the handle, or -1 (logged) for a size or type out of range or no face.
int CreateFontToHandle(const char* name, int size, int thickness, int fontType, int charSet = -1,
                       int edgeSize = -1, int italic = 0, int handle = -1);
// Makes a font from a font-data ("FNTF") file read through the kit's file source. The edge size
// (negative counts as 0) adds the edge bit to the file's type when above 0. -1 on failure: the
// file is checked whole, and one that is damaged or lies about its sizes is refused with a logged
// reason. Compressed glyph images are unpacked when first drawn; one whose stream turns out
// damaged draws nothing.
int LoadFontDataToHandle(const char* fileName, int edgeSize = 0);
int DeleteFontToHandle(int font);
// Deletes every font (kit shutdown and test isolation).
void InitFontToHandle();

// Draws UTF-8 text with its cell's top-left at (x, y) in the current blend mode: each glyph's
// coverage is a source of the colour at that alpha. An edge font draws the outlines of the whole
// string first, in the edge colour. A byte that does not start well-formed UTF-8 is one unknown
// character, and a character the font lacks draws nothing and takes no room. Vertical text is
// not supported: a non-zero `vertical` draws horizontally (logged once).
int DrawStringToHandle(int x, int y, const char* text, unsigned int color, int font,
                       unsigned int edgeColor = 0, int vertical = 0);
// The same, the whole layout scaled about (x, y); glyphs are sampled bilinearly (weights of
// 1/256, nothing outside the glyph). A scale outside 1/1024..1024 (or NaN) draws nothing.
int DrawExtendStringToHandle(int x, int y, double scaleX, double scaleY, const char* text,
                             unsigned int color, int font, unsigned int edgeColor = 0,
                             int vertical = 0);
// Sum of the glyph advances of the first `byteLength` bytes (all when negative; a NUL ends the
// text early), each rounded to whole dots; -1 for a bad handle.
int GetDrawStringWidthToHandle(const char* text, int byteLength, int font, int vertical = 0);
// Cell height in dots; -1 for a bad handle.
int GetFontSizeToHandle(int font);
// The family name of the face behind a font (the font name of a font-data file); empty for a bad
// handle.
std::string GetFontFaceNameToHandle(int font);
// printf-style text in the kit's default font (16 dots, anti-aliased).
int DrawFormatString(int x, int y, unsigned int color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Glyphs suit premultiplied blend modes when on (the engine switches it on).
int SetFontCacheUsePremulAlpha(int flag);
int GetFontCacheUsePremulAlpha();

// The decoder of the LZ streams inside font-data files: reads `available` bytes at `stream`,
// writes at most `capacity` bytes to `dest` and returns the decoded size; with `dest` null only
// the stream's stated decoded size. -1 when the stream is bad. The engine registers its archive
// codec at start; without one, font-data files cannot be read.
using KitLzDecoder = int64_t (*)(const uint8_t* stream, uint64_t available, uint8_t* dest,
                                 uint64_t capacity);
void SetFontDataDecoder(KitLzDecoder decoder);
