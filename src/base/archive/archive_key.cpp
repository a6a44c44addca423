/*
 * Turns key strings into 7-byte keys and xors data with them. A per-file key string joins the
 * archive key string with folded names, either given by the caller or collected by walking the
 * folder table up to the root. Both kinds of string become a key through MakeArchiveKey, and
 * ApplyArchiveKey repeats that key over the data.
 */
#include "base/archive/archive_key.h"

#include <cstring>

#include "base/archive/archive_names.h"
#include "base/crc32.h"
#include "base/log.h"

std::string ArchiveKeyStringInUse(const char* keyString) {
  if (keyString == nullptr) return std::string(kArchiveDefaultKeyString);
  return std::string(keyString, strnlen(keyString, kArchiveKeyStringMax));
}

ArchiveKey MakeArchiveKey(std::string_view keyString) {
  std::string text(keyString);
  if (text.size() < 4) text += kArchiveDefaultKeyString;
  std::string even, odd;
  // "ABCDE" splits into "ACE" and "BD".
  for (size_t i = 0; i < text.size(); ++i) (i % 2 == 0 ? even : odd).push_back(text[i]);
  const uint32_t c0 = Crc32(even.data(), even.size());
  const uint32_t c1 = Crc32(odd.data(), odd.size());
  ArchiveKey key;
  for (int i = 0; i < 4; ++i) key.bytes[i] = static_cast<uint8_t>(c0 >> (8 * i));
  // Both checksums are taken low byte first; the top byte of c1 is left out because the key has 7
  // bytes.
  for (int i = 0; i < 3; ++i) key.bytes[4 + i] = static_cast<uint8_t>(c1 >> (8 * i));
  return key;
}

void ApplyArchiveKey(uint8_t* data, uint64_t size, uint64_t position, const ArchiveKey& key) {
  // 56 bytes hold eight whole keys and seven whole 64-bit words.
  uint8_t pattern[56];
  // Position 10 starts at key.bytes[3]. Data handled in pieces comes out the same as in one call,
  // provided each piece passes its own position.
  const uint64_t phase = position % 7;
  for (int i = 0; i < 56; ++i) pattern[i] = key.bytes[(phase + i) % 7];
  uint64_t words[7];
  std::memcpy(words, pattern, sizeof(words));
  uint64_t i = 0;
  for (; i + 56 <= size; i += 56) {
    for (int w = 0; w < 7; ++w) {
      uint64_t v;
      // Copying through memcpy allows unaligned data, and since the pattern was loaded the same
      // way the result does not depend on the machine's byte order.
      std::memcpy(&v, data + i + 8 * w, 8);
      v ^= words[w];
      std::memcpy(data + i + 8 * w, &v, 8);
    }
  }
  for (; i < size; ++i) data[i] ^= pattern[i % 56];
}

std::string MakeFileKeyString(uint32_t codePage, std::string_view archiveKeyString,
                              const std::vector<std::string_view>& foldedNamesInnerFirst) {
  const int unitSize = CodePageUnitSize(codePage);
  const size_t unit = unitSize > 0 ? static_cast<size_t>(unitSize) : 1;
  // Cutting here keeps text within the limit, so the room computed below cannot wrap.
  std::string text(archiveKeyString.substr(0, kArchiveFileKeyStringMax));
  for (std::string_view name : foldedNamesInnerFirst) {
    const size_t room = kArchiveFileKeyStringMax - text.size();
    size_t take = name.size();
    // With 2-byte units, a room of 7 takes 6 bytes.
    if (take > room) take = room / unit * unit;
    text.append(name.substr(0, take));
  }
  return text;
}

bool MakeFileKeyString(uint32_t codePage, std::string_view archiveKeyString,
                       const ArchiveFileEntry& file, const ArchiveDirectoryEntry& folder,
                       const ArchiveTables& tables, std::string& keyString) {
  std::vector<std::string_view> names;
  ArchiveNameView name;
  if (!ReadArchiveName(tables, file.nameOffset, codePage, name)) return false;
  names.push_back(name.folded);
  // Each folder is visited at most once on a sound walk; more steps mean a cycle.
  const uint64_t maxSteps = tables.foldersSize / sizeof(ArchiveDirectoryEntry) + 1;
  ArchiveDirectoryEntry current = folder;
  // The loop stops at the folder without a parent before reading its name, which keeps the root
  // out of the key string.
  for (uint64_t step = 0; current.parent != kArchiveAbsent; ++step) {
    ArchiveFileEntry own;
    if (step >= maxSteps) {
      LogError("Archive folder chain does not reach the root");
      return false;
    }
    if (!ReadArchiveFileEntry(tables, current.ownEntry, own) ||
        !ReadArchiveName(tables, own.nameOffset, codePage, name) ||
        !ReadArchiveDirectoryEntry(tables, current.parent, current)) {
      return false;
    }
    names.push_back(name.folded);
  }
  keyString = MakeFileKeyString(codePage, archiveKeyString, names);
  return true;
}
