// Loads an XML document by file name through the game-data file access.
#pragma once

#include <tinyxml.h>

#include <cstddef>

// The parser recurses once per element level, so deeper documents are refused before parsing.
inline constexpr int kMaxXmlDepth = 64;

// Reads the file with CFile::Read and parses it. False when the file cannot be read or does not
// parse; a parse error is logged with the file name, line and column and stays in the document.
bool LoadXmlDocument(TiXmlDocument& document, const char* fileName);
// Parses `size` bytes of XML (a zero inside ends the text; a last character that the text ends
// inside is dropped); `what` names it in error lines. False, logged, for an empty, too deeply
// nested or malformed text. Every TinyXML parse goes through here.
bool ParseXmlText(TiXmlDocument& document, const char* text, std::size_t size, const char* what);
// Deepest element nesting of the text, counted without parsing; stops counting past `limit`.
int XmlNestingDepth(const char* text, std::size_t size, int limit);
