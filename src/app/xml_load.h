// Loads an XML document by file name through the game-data file access.
#pragma once

#include <tinyxml.h>

// Reads the file with CFile::Read and parses it. False when the file cannot be read or does not
// parse; a parse error is logged with the file name, line and column and stays in the document.
bool LoadXmlDocument(TiXmlDocument& document, const char* fileName);
