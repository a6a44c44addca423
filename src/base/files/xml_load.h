// Loads an XML document by file name through the game-data file access.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>

// The parser recurses once per element level, so deeper documents are refused before parsing.
inline constexpr int kMaxXmlDepth = 64;
// The parser checks each attribute against all earlier ones on its element, so an element with
// very many of them takes quadratic time; such documents are refused before parsing too. The
// widest element a game table gives has a dozen or so.
inline constexpr int kMaxXmlAttributes = 64;
// A game table is kilobytes to a few megabytes (a fully voiced game's voice list, the longest,
// about 3 MB). Parsing takes some twenty times the text's size in memory, inside one frame, so a
// larger table is refused, a file before any of it is read.
inline constexpr std::int64_t kMaxXmlTableBytes = std::int64_t{8} << 20;

// Reads the file with CFile::Read and parses it. False when the file cannot be read or does not
// parse; a parse error is logged with the file name, line and column and stays in the document.
// `refused`, when given, tells whether the file was there but refused for its size or shape
// (ParseXmlText), where a caller may go on with its default table.
bool LoadXmlDocument(TiXmlDocument& document, const char* fileName, bool* refused = nullptr);
// Parses `size` bytes of XML (a zero inside ends the text; a last character that the text ends
// inside is dropped); `what` names it in error lines. False, logged, for an empty, too large, too
// deeply nested, attribute-laden or malformed text, and for one without an element (a file cut
// inside its leading comment). Every TinyXML parse goes through here. `refused` as above.
bool ParseXmlText(TiXmlDocument& document, const char* text, std::size_t size, const char* what,
                  bool* refused = nullptr);
// What parsing the text would take on, counted without parsing: the deepest element nesting and
// the most attributes on one element. Counting stops once either passes its bound above.
// `endsInComment`: a comment opened and never closed (the parser takes it to the end quietly).
struct XmlShape {
  int deepestNesting = 0;
  int mostAttributes = 0;
  bool endsInComment = false;
};
XmlShape MeasureXmlShape(const char* text, std::size_t size);
