#include "base/files/xml_attributes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"

namespace {

// Values are quoted in the log no longer than this, so a hostile file cannot fill it.
constexpr int kQuotedBytes = 40;

const char* FileOf(const TiXmlElement& element) {
  const TiXmlDocument* document = element.GetDocument();
  return document && !document->ValueStr().empty() ? document->Value() : "(XML text)";
}

void LogXmlValue(const TiXmlElement& element, const char* attribute, const char* fault,
                 long long used) {
  const char* text = element.Attribute(attribute);
  const std::string value = text ? text : "";
  LogWarning("%s: <%s %s=\"%.*s\"> %s; %lld is used instead", FileOf(element), element.Value(),
             attribute, static_cast<int>(Utf8FittingLength(value, kQuotedBytes)), value.c_str(),
             fault, used);
}

// The attribute's number held within low..high; a hold, or text that is not a whole number
// (read as far as it is one: "12px" as 12, "1e20" as 1, "abc" as 0), logged.
int32_t HeldAttribute(const TiXmlElement& element, const char* attribute, long long low,
                      long long high) {
  const char* text = element.Attribute(attribute);
  if (!text) return static_cast<int32_t>(std::clamp(0LL, low, high));
  long long value = 0;
  const bool whole = XmlWholeNumber(text, &value);
  const long long held = std::clamp(value, low, high);
  if (!whole) {
    LogXmlValueNotWhole(element, attribute, held);
  } else if (held != value) {
    LogXmlValueHeld(element, attribute, held);
  }
  return static_cast<int32_t>(held);
}

}  // namespace

int32_t XmlIntAttribute(const TiXmlElement& element, const char* attribute) {
  return HeldAttribute(element, attribute, INT32_MIN, INT32_MAX);
}

int32_t XmlPlaceAttribute(const TiXmlElement& element, const char* attribute) {
  return HeldAttribute(element, attribute, -kDrawLimit, kDrawLimit);
}

int32_t XmlIntAttributeWithin(const TiXmlElement& element, const char* attribute, int32_t low,
                              int32_t high) {
  return HeldAttribute(element, attribute, low, high);
}

bool XmlWholeNumber(const char* text, long long* value) {
  // strtoll saturates at the long long range, which is past every limit here.
  char* end = nullptr;
  *value = std::strtoll(text, &end, 10);
  const bool digits = end != text;
  while (*end == ' ' || *end == '\t') ++end;
  return digits && *end == '\0';
}

void LogXmlValueHeld(const TiXmlElement& element, const char* attribute, long long used) {
  LogXmlValue(element, attribute, "is out of range", used);
}

void LogXmlValueNotWhole(const TiXmlElement& element, const char* attribute, long long used) {
  LogXmlValue(element, attribute, "is not a whole number", used);
}

bool LogXmlControlOffScreen(const TiXmlElement& element, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t screenWidth, int32_t screenHeight) {
  // In 64 bits: a place near the int limit plus a size must not wrap back onto the screen.
  const bool off = x >= screenWidth || y >= screenHeight ||
                   (width > 0 && static_cast<int64_t>(x) + width <= 0) ||
                   (height > 0 && static_cast<int64_t>(y) + height <= 0);
  if (off) {
    LogWarning("%s: <%s> at x %d, y %d (%d x %d) lies wholly off the %d x %d screen",
               FileOf(element), element.Value(), x, y, width, height, screenWidth, screenHeight);
  }
  return off;
}

std::string XmlTextAttribute(const TiXmlElement& element, const char* attribute) {
  const char* text = element.Attribute(attribute);
  return text ? text : "";
}
