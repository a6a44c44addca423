// Inside the kit: code points of UTF-8 text for drawing and measuring.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "kit/font/glyph_cache.h"

// The bytes of a text to draw: up to `byteLength` bytes (all when negative), ending early at a
// NUL.
struct Utf8Run {
  const unsigned char* p;
  const unsigned char* end;

  Utf8Run(const char* text, int byteLength) {
    const char* s = text ? text : "";
    const size_t n = byteLength < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(byteLength));
    p = reinterpret_cast<const unsigned char*>(s);
    end = p + n;
  }

  bool Done() const { return p >= end; }

  // The next code point. A byte that does not start a well-formed sequence (overlong forms,
  // surrogates and codes past U+10FFFF included) is one unknown character of its own.
  uint32_t Next() {
    const unsigned b0 = *p++;
    if (b0 < 0x80) return b0;
    int more;
    uint32_t code;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      more = 1;
      code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      more = 2;
      code = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      more = 3;
      code = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return kUnknownCode;
    }
    if (end - p < more || p[0] < lo || p[0] > hi) return kUnknownCode;
    for (int i = 0; i < more; ++i) {
      if (i > 0 && (p[i] & 0xC0) != 0x80) return kUnknownCode;
      code = code << 6 | (p[i] & 0x3F);
    }
    p += more;
    return code;
  }
};

// Appends the UTF-8 bytes of a code point.
inline void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 text of `bytes` bytes (little- or big-endian) up to its first NUL, as UTF-8; an unpaired
// surrogate becomes U+FFFD.
inline std::string Utf16BytesToUtf8(const uint8_t* p, size_t bytes, bool bigEndian) {
  auto unit = [p, bigEndian](size_t at) -> uint32_t {
    return bigEndian ? (uint32_t{p[at]} << 8 | p[at + 1]) : (p[at] | uint32_t{p[at + 1]} << 8);
  };
  std::string out;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    uint32_t c = unit(i);
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(c, out);
  }
  return out;
}
