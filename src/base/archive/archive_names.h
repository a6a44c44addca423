// Archive names: characters by code page, case folding and the name records of the name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/archive/archive_format.h"

// Bytes per code unit of a code page: 1, 2 or 4; -1 for a code page the format does not know.
int CodePageUnitSize(uint32_t codePage);

// Length in bytes (1 to 6) of the character starting at `text`; -1 for an invalid character,
// an unknown code page, or fewer than one code unit available.
int CodePageCharLength(const uint8_t* text, size_t available, uint32_t codePage);

// The name with every single-unit ASCII lower-case letter made upper case; every other
// character, multi-byte ones included, is kept as it is. Same byte length as the name.
// Code pages outside the table fold as 932, the code page readers fall back to.
std::string FoldArchiveName(std::string_view name, uint32_t codePage);

// True when the folded `name` matches the folded `pattern`, both split into characters by
// `codePage`: '?' takes any one character, '*' a run of them, any other character itself. A
// run never backtracks: it ends at the first following occurrence of the pattern's next
// character, so "*.PNG" does not match "A.B.PNG".
bool ArchiveNameMatchesPattern(std::string_view pattern, std::string_view name, uint32_t codePage);

// The complete name record of `name`: units, parity, folded area and name area; empty (logged)
// for a name too long for the 16-bit unit count.
std::vector<uint8_t> MakeArchiveNameRecord(uint32_t codePage, std::string_view name);

// A name record found in a name table.
struct ArchiveNameView {
  uint16_t units = 0;
  uint16_t parity = 0;
  const uint8_t* foldedArea = nullptr;  // 4 × units bytes
  std::string_view folded;              // the folded name, up to its first zero code unit
  std::string_view name;                // the name as packed, likewise
};

// Reads the record at `nameOffset` of the name table; false (logged) when it runs past the
// table.
bool ReadArchiveName(const ArchiveTables& tables, uint64_t nameOffset, uint32_t codePage,
                     ArchiveNameView& view);

// True when a stored record and a record made by MakeArchiveNameRecord name the same entry:
// equal units, parity and folded areas.
bool ArchiveNameEquals(const ArchiveNameView& stored, const std::vector<uint8_t>& record);
