// Inside the kit: code points of UTF-8 text for drawing and measuring.
#pragma once

#include <cstdint>
#include <cstring>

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
