// Records of the packed-archive format and the stored forms of its files and header block.
//
// An archive is a 64-byte head, the data area (every file's stored bytes, each padded to a
// multiple of 4) and the stored header block (name, file and folder tables, LZ- and
// Huffman-coded, then scrambled). All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A 64-bit size or offset with every bit set: absent (not coded, no parent).
inline constexpr uint64_t kArchiveAbsent = ~uint64_t{0};
inline constexpr uint16_t kArchiveMagic = 0x5844;  // "DX"
inline constexpr uint16_t kArchiveVersion = 8;
inline constexpr uint64_t kArchiveHeaderSize = 64;
inline constexpr uint32_t kArchiveFlagNoScramble = 0x1;
inline constexpr uint32_t kArchiveFlagHeaderUncoded = 0x2;
inline constexpr uint64_t kArchiveFolderAttribute = 0x10;
// Huffman KB meaning "always code the whole source".
inline constexpr uint8_t kArchiveHuffmanWhole = 255;
// The packer's Huffman KB: 10 KiB head and tail.
inline constexpr uint8_t kArchiveHuffmanKbDefault = 10;

#pragma pack(push, 1)

// The head at offset 0 of every archive; never scrambled.
struct ArchiveHeader {
  uint16_t magic;
  uint16_t version;
  uint32_t headerBlockSize;    // decoded length of the three tables
  uint64_t dataAreaOffset;     // absolute; 64
  uint64_t headerBlockOffset;  // absolute; the stored header block runs to the end of the file
  uint64_t fileTableOffset;    // relative to the decoded header block
  uint64_t folderTableOffset;  // relative to the decoded header block
  uint32_t codePage;
  uint32_t flags;
  uint8_t huffmanKb;
  uint8_t reserved[15];
};

// Fixed start of a name record; then the folded name and the name as packed, 4 × units bytes
// each, zero-filled. The empty (root) name is these four zero bytes alone.
struct ArchiveNameRecord {
  uint16_t units;   // floor(byte length / 4) + 1; 0 for the empty name
  uint16_t parity;  // sum of the folded name's bytes, modulo 65,536
};

// One file or folder in the file table.
struct ArchiveFileEntry {
  uint64_t nameOffset;  // into the name table
  uint64_t attributes;  // 0x10 marks a folder
  uint64_t creationTime;
  uint64_t lastAccessTime;
  uint64_t lastWriteTime;
  uint64_t dataOffset;   // a file: into the data area; a folder: into the folder table
  uint64_t size;         // decoded length; 0 for a folder
  uint64_t lzSize;       // LZ stream length, or kArchiveAbsent
  uint64_t huffmanSize;  // Huffman stream length, or kArchiveAbsent
};

// One folder in the folder table.
struct ArchiveDirectoryEntry {
  uint64_t ownEntry;    // this folder's ArchiveFileEntry, in the file table
  uint64_t parent;      // the parent's ArchiveDirectoryEntry, or kArchiveAbsent for the root
  uint64_t entryCount;  // files and folders directly inside
  uint64_t firstEntry;  // the first of them, in the file table; they are consecutive
};

// The 7-byte scramble key.
struct ArchiveKey {
  uint8_t bytes[7];
};

#pragma pack(pop)

static_assert(sizeof(ArchiveHeader) == 64);
static_assert(offsetof(ArchiveHeader, headerBlockSize) == 4);
static_assert(offsetof(ArchiveHeader, dataAreaOffset) == 8);
static_assert(offsetof(ArchiveHeader, headerBlockOffset) == 16);
static_assert(offsetof(ArchiveHeader, fileTableOffset) == 24);
static_assert(offsetof(ArchiveHeader, folderTableOffset) == 32);
static_assert(offsetof(ArchiveHeader, codePage) == 40);
static_assert(offsetof(ArchiveHeader, flags) == 44);
static_assert(offsetof(ArchiveHeader, huffmanKb) == 48);
static_assert(sizeof(ArchiveNameRecord) == 4);
static_assert(offsetof(ArchiveNameRecord, parity) == 2);
static_assert(sizeof(ArchiveFileEntry) == 72);
static_assert(offsetof(ArchiveFileEntry, dataOffset) == 40);
static_assert(offsetof(ArchiveFileEntry, size) == 48);
static_assert(offsetof(ArchiveFileEntry, lzSize) == 56);
static_assert(offsetof(ArchiveFileEntry, huffmanSize) == 64);
static_assert(sizeof(ArchiveDirectoryEntry) == 32);
static_assert(offsetof(ArchiveDirectoryEntry, entryCount) == 16);
static_assert(sizeof(ArchiveKey) == 7);

// True when the head has the "DX" magic and version 8 exactly.
bool IsArchiveHeaderValid(const ArchiveHeader& head);

inline bool IsArchiveFolder(const ArchiveFileEntry& entry) {
  return (entry.attributes & kArchiveFolderAttribute) != 0;
}

// The three tables of a decoded header block, each bounded by its own length.
struct ArchiveTables {
  const uint8_t* names = nullptr;
  uint64_t namesSize = 0;
  const uint8_t* files = nullptr;
  uint64_t filesSize = 0;
  const uint8_t* folders = nullptr;
  uint64_t foldersSize = 0;
};

// Splits a decoded header block at the head's table offsets; false (logged) when they do not
// lie in order inside the block.
bool SplitArchiveTables(const uint8_t* block, uint64_t blockSize, const ArchiveHeader& head,
                        ArchiveTables& tables);
// Copies out the entry at `offset` of its table; false (logged) when it lies outside the table.
bool ReadArchiveFileEntry(const ArchiveTables& tables, uint64_t offset, ArchiveFileEntry& entry);
bool ReadArchiveDirectoryEntry(const ArchiveTables& tables, uint64_t offset,
                               ArchiveDirectoryEntry& entry);

// True when a Huffman source of `sourceSize` bytes is coded as its first and last
// huffmanKb KiB only, with the middle stored uncoded after the Huffman stream.
bool IsArchiveHuffmanPartial(uint64_t sourceSize, uint8_t huffmanKb);

// Number of stored bytes a reader reads for `entry` (padding excluded): the Huffman stream and
// any uncoded middle, else the LZ stream, else the plain bytes. kArchiveAbsent when the
// entry's sizes contradict each other.
uint64_t ArchiveStoredLength(const ArchiveFileEntry& entry, uint8_t huffmanKb);

// Decodes a file's unscrambled stored bytes (Huffman, then LZ, as its entry says) into exactly
// entry.size bytes. False (logged) when the bytes are short or corrupt; sizes the stored bytes
// cannot produce are refused before anything is allocated.
bool ArchiveDecodeFileData(const uint8_t* stored, uint64_t storedSize,
                           const ArchiveFileEntry& entry, uint8_t huffmanKb,
                           std::vector<uint8_t>& out);

// Unscrambles `stored` in place with the file's key from key position entry.size (unless `key`
// is null: the archive is not scrambled), then decodes it as ArchiveDecodeFileData does.
bool ArchiveReadFileData(uint8_t* stored, uint64_t storedSize, const ArchiveFileEntry& entry,
                         uint8_t huffmanKb, const ArchiveKey* key, std::vector<uint8_t>& out);

// When to keep a file's LZ coding: never tried, always, or only when the LZ stream is at most
// 90 % of the file.
enum class ArchiveLzUse { kNever, kAlways, kWhenSmaller };

// Codes a file's bytes into its stored form (LZ as `lz` says, then Huffman when `huffman`,
// whole or partial by `huffmanKb`); sets entry.lzSize and entry.huffmanSize and fills `stored`
// (not yet padded or scrambled). A file of size 0 has no stored bytes. False (logged) on
// failure.
bool ArchiveEncodeFileData(const uint8_t* data, uint64_t size, ArchiveLzUse lz, bool huffman,
                           uint8_t huffmanKb, ArchiveFileEntry& entry,
                           std::vector<uint8_t>& stored);

// Pads stored bytes with zeros to a multiple of 4 and scrambles them, padding included, with
// the file's key from key position `size` (not when `key` is null).
void ArchiveSealFileData(std::vector<uint8_t>& stored, uint64_t size, const ArchiveKey* key);

// Turns the stored header block (everything from the header-block offset to the end of the
// file) back into the decoded tables of head.headerBlockSize bytes, following the head's
// flags: unscramble from key position 0, Huffman-decode, LZ-decode. False (logged) on failure.
bool ArchiveDecodeHeaderBlock(const uint8_t* stored, uint64_t storedSize, const ArchiveHeader& head,
                              const ArchiveKey& key, std::vector<uint8_t>& block);

// The inverse: LZ-codes the joined tables, Huffman-codes the whole LZ stream and scrambles it
// from key position 0 (not when `key` is null). False (logged) when the block is too large.
bool ArchiveEncodeHeaderBlock(const uint8_t* block, uint64_t size, const ArchiveKey* key,
                              std::vector<uint8_t>& stored);
