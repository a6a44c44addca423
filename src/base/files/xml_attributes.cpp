#include "base/files/xml_attributes.h"

#include <algorithm>
#include <cstdlib>

#include "base/float_to_int.h"

int32_t XmlIntAttribute(const TiXmlElement& element, const char* attribute) {
  const char* text = element.Attribute(attribute);
  if (!text) return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int32_t XmlPlaceAttribute(const TiXmlElement& element, const char* attribute) {
  return TruncateToInt(XmlIntAttribute(element, attribute), kDrawLimit);
}

std::string XmlTextAttribute(const TiXmlElement& element, const char* attribute) {
  const char* text = element.Attribute(attribute);
  return text ? text : "";
}
