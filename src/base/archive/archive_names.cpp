/*
 * Splits archive names into characters by code page and turns them into the records that name
 * lookups compare. Folding and pattern matching both advance one character at a time, so a byte
 * inside a multi-byte character is not taken for a letter or a wildcard. A lookup folds the wanted
 * name into a complete record, reads a stored record as a view, and compares the two by their
 * heads and folded areas. The views point into the name table and own nothing, so they last only
 * as long as its memory.
 */
#include "base/archive/archive_names.h"

#include <cstring>

#include "base/log.h"

namespace {

// Value of the code unit at `p` for code pages with 2- or 4-byte units; 1201 is big-endian,
// the others little-endian.
uint32_t ReadUnit(const uint8_t* p, int unitSize, uint32_t codePage) {
  uint32_t v = 0;
  if (codePage == 1201) {
    for (int i = 0; i < unitSize; ++i) v = (v << 8) | p[i];
  } else {
    // Starts at the highest byte, so the little-endian bytes 41 00 become 0x0041; code page 1201
    // stores the same value as 00 41.
    for (int i = unitSize - 1; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}

// Must use the same byte order as ReadUnit, because FoldArchiveName reads a unit, changes it and
// writes it back in place.
void WriteUnit(uint8_t* p, int unitSize, uint32_t codePage, uint32_t v) {
  for (int i = 0; i < unitSize; ++i) {
    const int shift = codePage == 1201 ? 8 * (unitSize - 1 - i) : 8 * i;
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

// The result has a known unit size, so callers can cast CodePageUnitSize of it to size_t without
// meeting -1.
uint32_t EffectiveCodePage(uint32_t codePage) {
  return CodePageUnitSize(codePage) < 0 ? 932 : codePage;
}

// Length of the character at `i`; an invalid or cut-off character counts one byte at a time.
size_t CharLengthAt(std::string_view text, size_t i, uint32_t codePage) {
  const size_t left = text.size() - i;
  const int length =
      CodePageCharLength(reinterpret_cast<const uint8_t*>(text.data()) + i, left, codePage);
  // Never returns 0 or more than the bytes left, so loops that add the result to their position
  // end exactly at the end of the text.
  return length > 0 && static_cast<size_t>(length) <= left ? static_cast<size_t>(length) : 1;
}

// The code of a character of one code unit; -1 for a longer one (never an ASCII letter or a
// wildcard).
int64_t SingleUnitCode(std::string_view text, size_t i, size_t length, uint32_t codePage) {
  const int unit = CodePageUnitSize(codePage);
  if (length != static_cast<size_t>(unit)) return -1;
  return ReadUnit(reinterpret_cast<const uint8_t*>(text.data()) + i, unit, codePage);
}

// Byte length of the text in `area` up to its first all-zero code unit.
size_t TextLength(const uint8_t* area, size_t areaSize, int unitSize) {
  size_t n = 0;
  // Steps by whole units: in code page 1200 the letter A is 41 00, and its zero byte must not end
  // the text. An area without a zero unit counts in full.
  while (n + unitSize <= areaSize) {
    bool zero = true;
    for (int i = 0; i < unitSize; ++i) zero = zero && area[n + i] == 0;
    if (zero) return n;
    n += unitSize;
  }
  return n;
}

}  // namespace

int CodePageUnitSize(uint32_t codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1252:
    case 32764:
    case 32765:
    case 65001:
      return 1;
    case 1200:
    case 1201:
      return 2;
    case 32766:
    case 32767:
      return 4;
    default:
      return -1;
  }
}

// Judges by the first code unit alone, so the result can exceed `available`: a lone 0xE3 in code
// page 65001 yields 3. Callers must compare it with the bytes they have, as CharLengthAt does.
int CodePageCharLength(const uint8_t* text, size_t available, uint32_t codePage) {
  const int unit = CodePageUnitSize(codePage);
  if (unit < 0 || available < static_cast<size_t>(unit)) return -1;
  const uint8_t b = text[0];
  switch (codePage) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    case 936:
    case 949:
    case 950:
      return b & 0x80 ? 2 : 1;
    case 65001:
      if (b < 0x80) return 1;
      if ((b & 0xE0) == 0xC0) return 2;
      if ((b & 0xF0) == 0xE0) return 3;
      if ((b & 0xF8) == 0xF0) return 4;
      if ((b & 0xFC) == 0xF8) return 5;
      if ((b & 0xFE) == 0xFC) return 6;
      return -1;
    case 1200:
    case 1201: {
      const uint32_t first = ReadUnit(text, 2, codePage);
      // A high surrogate announces a second unit, hence 4 bytes; the second unit is not checked.
      return first >= 0xD800 && first <= 0xDBFF ? 4 : 2;
    }
    default:
      return unit;
  }
}

std::string FoldArchiveName(std::string_view name, uint32_t codePage) {
  codePage = EffectiveCodePage(codePage);
  const int unit = CodePageUnitSize(codePage);
  std::string folded(name);
  auto* p = reinterpret_cast<uint8_t*>(folded.data());
  for (size_t i = 0; i < folded.size();) {
    // An invalid or cut-off character is kept byte for byte.
    const size_t length = CharLengthAt(folded, i, codePage);
    const int64_t code = SingleUnitCode(folded, i, length, codePage);
    // In code page 932 the bytes 83 61 form one character, for which SingleUnitCode gives -1, so
    // its 0x61 is not folded into another character.
    if (code >= 0x61 && code <= 0x7A) WriteUnit(p + i, unit, codePage, code - 0x20);
    i += length;
  }
  return folded;
}

bool ArchiveNameMatchesPattern(std::string_view pattern, std::string_view name, uint32_t codePage) {
  codePage = EffectiveCodePage(codePage);
  size_t p = 0, n = 0;
  bool inRun = false;  // a '*' has been passed and its run is still open
  while (p < pattern.size()) {
    const size_t patternLength = CharLengthAt(pattern, p, codePage);
    const int64_t code = SingleUnitCode(pattern, p, patternLength, codePage);
    if (code == '*') {
      inRun = true;
    } else if (code == '?') {
      // Any character is its first occurrence, so a run before '?' stays empty.
      if (n >= name.size()) return false;
      // Closing the run here means "*?" takes exactly one character: on "AB" the position ends at
      // 1 of 2 and the match fails.
      n += CharLengthAt(name, n, codePage);
      inRun = false;
    } else {
      const std::string_view wanted = pattern.substr(p, patternLength);
      size_t nameLength = 0;
      for (;; n += nameLength) {
        if (n >= name.size()) return false;
        nameLength = CharLengthAt(name, n, codePage);
        // Compares whole characters, so a pattern's "A" cannot match a trailing byte 0x41. Without
        // an open run the first difference fails; with one, the loop moves on to the next
        // character.
        if (name.substr(n, nameLength) == wanted) break;
        if (!inRun) return false;
      }
      n += nameLength;
      inRun = false;
    }
    p += patternLength;
  }
  // An open run takes whatever is left of the name; otherwise the name must be used up. "A*C"
  // fails on "ABCD", since the run closes at C and D remains.
  return inRun || n == name.size();
}

std::vector<uint8_t> MakeArchiveNameRecord(uint32_t codePage, std::string_view name) {
  if (name.empty()) return std::vector<uint8_t>(sizeof(ArchiveNameRecord), 0);
  const std::string folded = FoldArchiveName(name, codePage);
  // The extra unit leaves 1 to 4 zero bytes behind the name, so it ends in a zero code unit: 7
  // bytes give 2 units (8 bytes), 8 bytes give 3 units (12 bytes).
  const size_t units = name.size() / 4 + 1;
  if (units > 0xFFFF) {
    LogError("Archive name of %zu bytes is too long for a name record", name.size());
    return {};
  }
  const size_t area = units * 4;
  std::vector<uint8_t> record(sizeof(ArchiveNameRecord) + 2 * area, 0);
  uint32_t parity = 0;
  // Sums the folded bytes, of which the low 16 bits are stored: "a.txt" folds to "A.TXT" and gives
  // 367, stored as 6F 01.
  for (unsigned char c : folded) parity += c;
  record[0] = static_cast<uint8_t>(units);
  record[1] = static_cast<uint8_t>(units >> 8);
  record[2] = static_cast<uint8_t>(parity);
  record[3] = static_cast<uint8_t>(parity >> 8);
  std::memcpy(record.data() + 4, folded.data(), folded.size());
  std::memcpy(record.data() + 4 + area, name.data(), name.size());
  return record;
}

bool ReadArchiveName(const ArchiveTables& tables, uint64_t nameOffset, uint32_t codePage,
                     ArchiveNameView& view) {
  // The offset is compared first, so the subtraction cannot wrap below zero; the later size check
  // relies on the 4 bytes ensured here.
  if (nameOffset > tables.namesSize || tables.namesSize - nameOffset < 4) {
    LogError("Archive name at %llu lies outside the name table",
             static_cast<unsigned long long>(nameOffset));
    return false;
  }
  const uint8_t* p = tables.names + nameOffset;
  view = ArchiveNameView{};
  view.units = static_cast<uint16_t>(p[0] | p[1] << 8);
  view.parity = static_cast<uint16_t>(p[2] | p[3] << 8);
  const uint64_t area = uint64_t{view.units} * 4;
  if (tables.namesSize - nameOffset - 4 < 2 * area) {
    LogError("Archive name at %llu runs past the name table",
             static_cast<unsigned long long>(nameOffset));
    return false;
  }
  int unit = CodePageUnitSize(EffectiveCodePage(codePage));
  view.foldedArea = p + 4;
  view.folded =
      std::string_view(reinterpret_cast<const char*>(p + 4), TextLength(p + 4, area, unit));
  view.name = std::string_view(reinterpret_cast<const char*>(p + 4 + area),
                               TextLength(p + 4 + area, area, unit));
  return true;
}

// Both sides must have been folded under the same code page. Units and parity are a cheap first
// filter; "AB" and "BA" share both, so only the byte comparison tells them apart. The zero padding
// is compared too.
bool ArchiveNameEquals(const ArchiveNameView& stored, const std::vector<uint8_t>& record) {
  if (record.size() < 4) return false;
  const uint16_t units = static_cast<uint16_t>(record[0] | record[1] << 8);
  const uint16_t parity = static_cast<uint16_t>(record[2] | record[3] << 8);
  if (units != stored.units || parity != stored.parity) return false;
  const size_t area = size_t{units} * 4;
  if (record.size() < 4 + area) return false;
  return area == 0 || std::memcmp(stored.foldedArea, record.data() + 4, area) == 0;
}
