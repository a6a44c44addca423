// Attribute reading shared by the adventure XML tables.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <string>

// An optional sign and the leading decimal digits; a missing attribute or text that is no number
// gives 0, and long digit runs saturate at the int range (logged).
int32_t TableInt(const TiXmlElement* element, const char* name);
// The attribute's text, empty when missing, cut to `limit` bytes.
std::string TableText(const TiXmlElement* element, const char* name, size_t limit = 1023);
// A "#RRGGBB" attribute as a kit colour; false (colour unchanged) when missing or unreadable.
bool TableKitColour(const TiXmlElement* element, const char* name, uint32_t& colour);
// The same as read, red in the low byte.
bool TableColourCode(const TiXmlElement* element, const char* name, uint32_t& colour);
// The attribute resolved against a table's folder: empty when missing or empty.
std::string TablePath(const TiXmlElement* element, const char* name, const std::string& folder);
