// Inside the kit: whether ImGui's atlas builder can read a font file without running off it.
#pragma once

#include <cstddef>
#include <cstdint>

// True when every read the builder makes of the file's first face, for the glyphs of `ranges`
// (pairs of first and last code point, ended by 0), lies inside the file, its composite glyphs
// nest boundedly, its line height is positive and its glyph boxes stay within a few line
// heights. The outlines of a CFF table are not walked: only its character map and metrics.
bool FontBuilderReadsInBounds(const uint8_t* data, size_t size, const uint32_t* ranges);
