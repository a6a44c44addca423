// Reading attribute values of XML elements the way every table of the game reads them.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <string>

// The decimal integer the attribute starts with, as far as its digits go (leading blanks and a
// sign allowed), held in the int range; 0 when the attribute is missing or has no digits.
int32_t XmlIntAttribute(const TiXmlElement& element, const char* attribute);
// A position, size or step on the screen: the integer attribute held within the drawing limit
// (kDrawLimit either way), so that a few of them added never overflow.
int32_t XmlPlaceAttribute(const TiXmlElement& element, const char* attribute);
// The attribute's text; empty when it is missing.
std::string XmlTextAttribute(const TiXmlElement& element, const char* attribute);
