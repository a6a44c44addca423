// Archive keys: derivation from key strings, per-file key strings, and scrambling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/archive/archive_format.h"

// Used when no key string is set, and appended to key strings shorter than 4 bytes.
inline constexpr std::string_view kArchiveDefaultKeyString = "QVNLTMKW";
// The key string the game hands the archive layer at start-up, so the one archives are packed
// with unless another is asked for. Shipped archives depend on it: it never changes.
inline constexpr const char* kGameArchiveKeyString = "_qquuaarrtt_";
// Bytes of an archive key string that count.
inline constexpr size_t kArchiveKeyStringMax = 63;
// Longest per-file key string; longer ones are cut at a whole code unit.
inline constexpr size_t kArchiveFileKeyStringMax = 2039;

// The key string an archive is used with: the first 63 bytes of `keyString`, or the default
// key string when it is null.
std::string ArchiveKeyStringInUse(const char* keyString);

// Derives the key: CRC-32 of the even-position bytes gives k0..k3, CRC-32 of the odd-position
// bytes k4..k6 (strings shorter than 4 bytes are first extended by the default key string).
ArchiveKey MakeArchiveKey(std::string_view keyString);

// Scrambles or unscrambles (the same operation) `size` bytes whose first byte sits at key
// position `position`: byte i is xored with k[(position + i) mod 7].
void ApplyArchiveKey(uint8_t* data, uint64_t size, uint64_t position, const ArchiveKey& key);

// The per-file key string: the archive key string in use, then the folded names of the file
// and of each enclosing folder outward (root excluded), cut to 2,039 bytes at a whole code unit
// of `codePage`.
std::string MakeFileKeyString(uint32_t codePage, std::string_view archiveKeyString,
                              const std::vector<std::string_view>& foldedNamesInnerFirst);

// The same, with the names taken from an archive's tables: the file's, then those found by
// walking from `folder` through its parents. False (logged) when the tables are corrupt.
bool MakeFileKeyString(uint32_t codePage, std::string_view archiveKeyString,
                       const ArchiveFileEntry& file, const ArchiveDirectoryEntry& folder,
                       const ArchiveTables& tables, std::string& keyString);
