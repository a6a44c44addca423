// Loads an XML document by file name through the game-data file access.
#pragma once

#include <tinyxml.h>

#include <cstddef>

// The parser recurses once per element level, so deeper documents are refused before parsing.
inline constexpr int kMaxXmlDepth = 64;
// The parser checks each attribute against all earlier ones on its element, so an element with
// very many of them takes quadratic time; such documents are refused before parsing too.
inline constexpr int kMaxXmlAttributes = 1024;

// Reads the file with CFile::Read and parses it. False when the file cannot be read or does not
// parse; a parse error is logged with the file name, line and column and stays in the document.
bool LoadXmlDocument(TiXmlDocument& document, const char* fileName);
// Parses `size` bytes of XML (a zero inside ends the text; a last character that the text ends
// inside is dropped); `what` names it in error lines. False, logged, for an empty, too deeply
// nested, attribute-laden or malformed text. Every TinyXML parse goes through here.
bool ParseXmlText(TiXmlDocument& document, const char* text, std::size_t size, const char* what);
// What parsing the text would take on, counted without parsing: the deepest element nesting and
// the most attributes on one element. Counting stops once either passes its bound above.
struct XmlShape {
  int deepestNesting = 0;
  int mostAttributes = 0;
};
XmlShape MeasureXmlShape(const char* text, std::size_t size);
