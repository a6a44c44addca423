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
// The integer attribute held within low..high (a missing one as 0 would be), the hold logged.
int32_t XmlIntAttributeWithin(const TiXmlElement& element, const char* attribute, int32_t low,
                              int32_t high);

// Logs one warning line naming the file, the element, the attribute and its value as written,
// and the value `used` in its place. Every reader that holds a value of a game file to a limit or
// sets it aside says so through this, so that the game's maker learns of it.
void LogXmlValueHeld(const TiXmlElement& element, const char* attribute, long long used);
// The same line for a value that is no whole number.
void LogXmlValueNotWhole(const TiXmlElement& element, const char* attribute, long long used);
// The text's number as far as it goes (saturated at the long long range); true when the text is
// a whole number and nothing else, spaces after it aside.
bool XmlWholeNumber(const char* text, long long* value);
// Logs a control that the element's x and y attributes (`x` and `y` as taken) put wholly outside
// a screen of `screenWidth` x `screenHeight`, given the control's size; true when they do. A size
// of 0 (not known yet) counts only the right or bottom edge on that axis.
bool LogXmlControlOffScreen(const TiXmlElement& element, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t screenWidth, int32_t screenHeight);
// The attribute's text; empty when it is missing.
std::string XmlTextAttribute(const TiXmlElement& element, const char* attribute);
