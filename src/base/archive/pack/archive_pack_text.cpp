#include "base/archive/pack/archive_pack_text.h"

#include <cstring>

#include "base/archive/archive_names.h"

namespace {

bool IsShiftJisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

unsigned char FoldAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

// Code pages the format does not know are taken as single-byte, like Shift_JIS.
size_t UnitSize(uint32_t codePage) {
  const int unit = CodePageUnitSize(codePage);
  return unit > 0 ? static_cast<size_t>(unit) : 1;
}

bool IsZeroUnit(const char* p, size_t unit) {
  for (size_t i = 0; i < unit; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// Bytes of the longest prefix of `source` (length `length`) made of whole characters and at
// most `room` bytes long.
size_t WholeCharPrefix(const char* source, size_t length, size_t room, uint32_t codePage) {
  const size_t unit = UnitSize(codePage);
  const auto* p = reinterpret_cast<const uint8_t*>(source);
  size_t n = 0;
  while (n < length) {
    const int charLength = CodePageCharLength(p + n, length - n, codePage);
    // An invalid character counts one unit, so such text still copies.
    size_t step = charLength > 0 ? static_cast<size_t>(charLength) : unit;
    if (step > length - n) step = length - n;
    if (step > room - n) break;
    n += step;
  }
  return n;
}

}  // namespace

int IsSameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (IsShiftJisLead(ca) && i + 1 < a.size()) {
      if (ca != cb || a[i + 1] != b[i + 1]) return 1;
      ++i;
      continue;
    }
    if (FoldAscii(ca) != FoldAscii(cb)) return 1;
  }
  return 0;
}

size_t CodePageStringLength(const char* text, uint32_t codePage) {
  const size_t unit = UnitSize(codePage);
  size_t n = 0;
  while (!IsZeroUnit(text + n, unit)) n += unit;
  return n;
}

std::string CodePageStringCopy(const char* source, uint32_t codePage) {
  return std::string(source, CodePageStringLength(source, codePage));
}

size_t CodePageStringCopyBounded(char* dest, size_t destSize, const char* source,
                                 uint32_t codePage) {
  const size_t unit = UnitSize(codePage);
  if (destSize < unit) return 0;
  const size_t room = (destSize - unit) / unit * unit;
  const size_t n = WholeCharPrefix(source, CodePageStringLength(source, codePage), room, codePage);
  std::memmove(dest, source, n);
  std::memset(dest + n, 0, unit);
  return n;
}

size_t CodePageStringAppendBounded(char* dest, size_t destSize, const char* source,
                                   uint32_t codePage) {
  const size_t unit = UnitSize(codePage);
  if (destSize < unit) return 0;
  size_t used = 0;
  // A dest that is not terminated within its size is cut to fit, keeping it terminated.
  while (used + unit <= destSize - unit && !IsZeroUnit(dest + used, unit)) used += unit;
  return used + CodePageStringCopyBounded(dest + used, destSize - used, source, codePage);
}
