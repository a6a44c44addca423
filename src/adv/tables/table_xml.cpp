/*
 * Turns XML attributes into numbers, texts, colours and paths for the table readers, which can
 * pass a null element and get the same result as for a missing attribute. Colours go through two
 * stages: the code is parsed first, then its bytes are repacked as a kit colour.
 */
#include "adv/tables/table_xml.h"

#include <algorithm>

#include "base/files/xml_attributes.h"
#include "base/text_helpers.h"
#include "kit/draw.h"
#include "settings/default_settings.h"

int32_t TableInt(const TiXmlElement* element, const char* name) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text) return 0;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // Once past the int range the value stops growing, so it cannot overflow 64 bits:
    // "99999999999" stops at 9999999999 and is then held at 2147483647.
    if (value <= INT32_MAX) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  const int64_t held = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  if (held != value) LogXmlValueHeld(*element, name, held);
  return static_cast<int32_t>(held);
}

std::string TableText(const TiXmlElement* element, const char* name, size_t limit) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text) return std::string();
  std::string value(text);
  if (value.size() > limit) value.resize(limit);
  return value;
}

bool TableColourCode(const TiXmlElement* element, const char* name, uint32_t& colour) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text) return false;
  uint32_t read = 0;
  if (ParseColorCode(text, read) != 0) return false;
  colour = read;
  return true;
}

bool TableKitColour(const TiXmlElement* element, const char* name, uint32_t& colour) {
  uint32_t code = 0;
  if (!TableColourCode(element, name, code)) return false;
  // Red sits in the low byte: "#FF8000" is read as 0x000080FF and passed on as 255, 128, 0.
  colour = GetColor(static_cast<int>(code & 0xFF), static_cast<int>((code >> 8) & 0xFF),
                    static_cast<int>((code >> 16) & 0xFF));
  return true;
}

std::string TablePath(const TiXmlElement* element, const char* name, const std::string& folder) {
  return ResolveDataPath(element ? element->Attribute(name) : nullptr, folder);
}
