/*
 * Copies well-formed UTF-8 and replaces the rest byte by byte. WellFormedUtf8Length judges the
 * sequence at the front of what is left, and RepairUtf8 steps over its whole length, or over one
 * byte when it fails.
 */
#include "kit/utf8_repair.h"

int WellFormedUtf8Length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned b0 = p[0];
  if (b0 < 0x80) return 1;
  int more;
  unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    more = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    more = 2;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    more = 3;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Checked before any later byte is read, so a sequence cut short is not read past its end.
  if (bytes.size() < static_cast<size_t>(more) + 1) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (int i = 2; i <= more; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return more + 1;
}

std::string RepairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const int n = WellFormedUtf8Length(bytes.substr(i));
    if (n == 0) {
      // The mark takes three bytes for one bad byte, so the text can outgrow the reserve. A text
      // ending in E2 82 gets two marks, one for each byte.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.data() + i, static_cast<size_t>(n));
      i += static_cast<size_t>(n);
    }
  }
  return out;
}
