/*
 * Exercises the archive layer from its small parts upward: checksum, keys, name records, stored
 * file data and the header block. Expected bytes are spelled out where the layout matters;
 * elsewhere data is encoded and read back, or damaged and expected to be refused. File data passes
 * through encode, seal and read in that order, and the entry filled in by the encoder has to
 * travel with the bytes, because the reader takes its sizes from it. SmallTree supplies consistent
 * tables to the tests that need folders.
 */
#include "base/archive/archive_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/archive/archive_huffman.h"
#include "base/archive/archive_key.h"
#include "base/archive/archive_names.h"
#include "base/crc32.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes KeyBytes(const ArchiveKey& key) {
  return Bytes(key.bytes, key.bytes + 7);
}

TEST(ArchiveCrc32, MatchesTheZipCheckValueAndContinues) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(text, 9), 0xCBF43926u);
  // Passing the checksum of the first four bytes as the third argument continues it over the other
  // five, so both ways must agree.
  EXPECT_EQ(Crc32(text + 4, 5, Crc32(text, 4)), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(ArchiveKey, DerivesFromEvenAndOddBytes) {
  const Bytes defaultKey = {0x59, 0x17, 0x28, 0x17, 0xD9, 0x0E, 0x7A};
  const Bytes abKey = {0xA5, 0x61, 0x1C, 0x54, 0xF5, 0x02, 0xEE};
  struct Case {
    const char* name;
    std::string keyString;
    Bytes key;
  };
  // The last two cases share a key because a short string has the default string appended before
  // derivation: "ab" becomes "abQVNLTMKW".
  const Case cases[] = {
      {"twelve characters", "ABCDEFGHIJKL", {0xED, 0x05, 0x3F, 0x73, 0xE0, 0x85, 0x2B}},
      {"default key string", "QVNLTMKW", defaultKey},
      {"empty string takes the default", "", defaultKey},
      {"short string is extended by the default", "ab", abKey},
      {"extension spelled out", "abQVNLTMKW", abKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyBytes(MakeArchiveKey(c.keyString)), c.key);
  }
}

// Null and empty differ here: null yields the default string, while "" stays empty and reaches the
// default key only in MakeArchiveKey. A 64-character string loses its last character, so its key
// matches that of 63.
TEST(ArchiveKey, KeyStringInUseKeepsSixtyThreeBytesOrTheDefault) {
  const std::string long64(64, 'k');
  EXPECT_EQ(ArchiveKeyStringInUse(long64.c_str()), std::string(63, 'k'));
  EXPECT_EQ(ArchiveKeyStringInUse(nullptr), "QVNLTMKW");
  EXPECT_EQ(ArchiveKeyStringInUse(""), "");
  EXPECT_EQ(KeyBytes(MakeArchiveKey(ArchiveKeyStringInUse(long64.c_str()))),
            KeyBytes(MakeArchiveKey(std::string(63, 'k'))));
}

TEST(ArchiveKey, ScrambleUsesTheKeyByteOfEachPosition) {
  const ArchiveKey key = MakeArchiveKey("ABCDEFGHIJKL");
  // Positions 13 and 55 both start on key byte 6, so the key wraps after one byte. Lengths 55 to
  // 57 surround 56, the smallest common multiple of the 7-byte key and an 8-byte word.
  for (uint64_t position : {0ull, 13ull, 55ull, 1000003ull}) {
    for (size_t length : {0u, 1u, 55u, 56u, 57u, 200u}) {
      SCOPED_TRACE(testing::Message() << "position " << position << " length " << length);
      Bytes data(length);
      for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 31);
      const Bytes original = data;
      ApplyArchiveKey(data.data(), data.size(), position, key);
      for (size_t i = 0; i < length; ++i) {
        ASSERT_EQ(data[i], original[i] ^ key.bytes[(position + i) % 7]) << i;
      }
      ApplyArchiveKey(data.data(), data.size(), position, key);
      EXPECT_EQ(data, original);
    }
  }
  // Key position 13 starts on k6.
  uint8_t byte = 0;
  ApplyArchiveKey(&byte, 1, 13, key);
  EXPECT_EQ(byte, key.bytes[6]);
}

TEST(ArchiveNames, FoldOnlySingleByteAsciiLetters) {
  struct Case {
    const char* name;
    uint32_t codePage;
    std::string in, folded;
  };
  // 0x61 and 0x62 are "a" and "b" in ASCII, but inside a longer character they must stay, or the
  // name becomes a different one. In the UTF-8 case 0xE3 announces three bytes, so 0x61 is passed
  // over although it is no valid continuation byte. UTF-16 folds whole units: 0x0061 becomes
  // 0x0041, while 0x3061 is kept.
  const Case cases[] = {
      {"ascii", 932, "Sky.png", "SKY.PNG"},
      {"shift_jis second byte stays", 932, "a\x82\x61z", "A\x82\x61Z"},
      {"shift_jis lead byte cut off at the end", 932, "b\x82", "B\x82"},
      {"gbk second byte stays", 936, "\x81\x62x", "\x81\x62X"},
      {"utf-8 sequence stays", 65001, "\xE3\x81\x61q", "\xE3\x81\x61Q"},
      {"cp1252 single bytes", 1252, "\xE9t\xE9", "\xE9T\xE9"},
      {"utf-16le units", 1200, std::string("a\0\x61\x30", 4), std::string("A\0\x61\x30", 4)},
      {"utf-16be units", 1201, std::string("\0a\x30\x61", 4), std::string("\0A\x30\x61", 4)},
      {"unknown code page folds as 932", 1251, "a\x82\x61", "A\x82\x61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FoldArchiveName(c.in, c.codePage), c.folded);
  }
}

// A record is a 4-byte head, the folded name and the name as given. The head holds the size of one
// name field in 4-byte units and the sum of the folded bytes, both little-endian 16-bit values.
// Names end in a zero and are padded to a multiple of 4, so "AbcD" takes 8 bytes per field: 2
// units, 20 bytes in all. The empty name is just a zero head.
TEST(ArchiveNames, RecordLayout) {
  EXPECT_EQ(MakeArchiveNameRecord(932, ""), Bytes(4, 0));
  const Bytes abcd = {2, 0, 0x0A, 0x01, 'A', 'B', 'C', 'D', 0, 0,
                      0, 0, 'A',  'b',  'c', 'D', 0,   0,   0, 0};
  EXPECT_EQ(MakeArchiveNameRecord(932, "AbcD"), abcd);  // 0x41+0x42+0x43+0x44 = 0x10A
  EXPECT_EQ(MakeArchiveNameRecord(932, "abc").size(), 4u + 8u);
  // Names are the same entry whatever their ASCII case, and only then.
  const Bytes a = MakeArchiveNameRecord(932, "Sky.PNG");
  const Bytes b = MakeArchiveNameRecord(932, "SKY.png");
  const Bytes c = MakeArchiveNameRecord(932, "SKY.pnh");
  // The first 12 bytes are the head and the 8-byte folded field; the spelling as given starts
  // after them and may differ.
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 12), Bytes(b.begin(), b.begin() + 12));
  ArchiveTables tables;
  tables.names = a.data();
  tables.namesSize = a.size();
  ArchiveNameView view;
  ASSERT_TRUE(ReadArchiveName(tables, 0, 932, view));
  EXPECT_EQ(view.folded, "SKY.PNG");
  EXPECT_EQ(view.name, "Sky.PNG");
  EXPECT_TRUE(ArchiveNameEquals(view, b));
  EXPECT_FALSE(ArchiveNameEquals(view, c));
  // A record running past its table is refused.
  tables.namesSize = a.size() - 1;
  EXPECT_FALSE(ReadArchiveName(tables, 0, 932, view));
  EXPECT_FALSE(ReadArchiveName(tables, tables.namesSize - 2, 932, view));
}

// Tables of bg\day\sky.png, laid out as the packer lays them out.
struct SmallTree {
  // Entries refer to each other by byte offset. File entries take 72 bytes and folder entries 32,
  // so root, bg, Day and sky.png sit at 0, 72, 144 and 216 in files, and the three folders at 0,
  // 32 and 64.
  Bytes names, files, folders;
  ArchiveFileEntry sky{};
  ArchiveDirectoryEntry day{};

  SmallTree() {
    auto addName = [&](const char* n) {
      const uint64_t at = names.size();
      const Bytes r = MakeArchiveNameRecord(932, n);
      names.insert(names.end(), r.begin(), r.end());
      return at;
    };
    // For a folder, dataOffset is the offset of its record in the folder table, which is why bg
    // and Day pass 32 and 64.
    auto addFile = [&](uint64_t nameOffset, uint64_t attributes, uint64_t dataOffset) {
      ArchiveFileEntry e{};
      e.nameOffset = nameOffset;
      e.attributes = attributes;
      e.dataOffset = dataOffset;
      e.lzSize = e.huffmanSize = kArchiveAbsent;
      files.resize(files.size() + sizeof(e));
      std::memcpy(files.data() + files.size() - sizeof(e), &e, sizeof(e));
      return e;
    };
    // The fields are the folder's own file entry, its parent folder, a child count of 1 and the
    // first child's file entry, which here directly follows the folder's own.
    auto addFolder = [&](uint64_t own, uint64_t parent) {
      ArchiveDirectoryEntry d{own, parent, 1, own + 72};
      folders.resize(folders.size() + sizeof(d));
      std::memcpy(folders.data() + folders.size() - sizeof(d), &d, sizeof(d));
      return d;
    };
    addFile(addName(""), 0x10, 0);
    addFile(addName("bg"), 0x10, 32);
    addFile(addName("Day"), 0x10, 64);
    sky = addFile(addName("sky.png"), 0x20, 0);
    addFolder(0, kArchiveAbsent);
    addFolder(72, 0);
    day = addFolder(144, 32);
  }

  // The result points into this object's vectors, so it holds only while the tree lives and the
  // vectors are not resized. Bytes overwritten in place show through it.
  ArchiveTables Tables() const {
    return ArchiveTables{names.data(), names.size(),   files.data(),
                         files.size(), folders.data(), folders.size()};
  }
};

// The string grows from the file outward: "K", SKY.PNG, DAY, BG; the root's empty name adds
// nothing. With 2,035 bytes used, four of the 2,039 are left, which is just "SKY.".
TEST(ArchiveKey, FileKeyStringAppendsFoldedNamesOutward) {
  SmallTree tree;
  std::string keyString;
  ASSERT_TRUE(MakeFileKeyString(932, "K", tree.sky, tree.day, tree.Tables(), keyString));
  EXPECT_EQ(keyString, "KSKY.PNGDAYBG");
  // Cut at 2,039 bytes: the names that no longer fit are cut or left out.
  const std::string longKey(2035, 'x');
  ASSERT_TRUE(MakeFileKeyString(932, longKey, tree.sky, tree.day, tree.Tables(), keyString));
  EXPECT_EQ(keyString, longKey + "SKY.");
  // UTF-16 names are cut at a whole unit.
  EXPECT_EQ(MakeFileKeyString(1200, std::string(2036, 'x'), {std::string_view("A\0B\0", 4)}),
            std::string(2036, 'x') + std::string("A\0", 2));
}

TEST(ArchiveKey, FileKeyStringRefusesCorruptFolderChains) {
  SmallTree tree;
  std::string keyString;
  ArchiveDirectoryEntry loop = tree.day;
  loop.parent = 64;  // its own offset: a cycle that never reaches the root
  // The table must hold the cycle too: with only the copy changed, the walk would reach the intact
  // Day record at 64 and go on to the root.
  std::memcpy(tree.folders.data() + 64, &loop, sizeof(loop));
  EXPECT_FALSE(MakeFileKeyString(932, "K", tree.sky, loop, tree.Tables(), keyString));
  ArchiveDirectoryEntry outside = tree.day;
  outside.parent = 1 << 20;
  EXPECT_FALSE(MakeFileKeyString(932, "K", tree.sky, outside, tree.Tables(), keyString));
  ArchiveFileEntry badName = tree.sky;
  badName.nameOffset = tree.names.size() - 2;
  EXPECT_FALSE(MakeFileKeyString(932, "K", badName, tree.day, tree.Tables(), keyString));
}

// About one byte in seven is random and the rest come in stretches of 50 equal values from 0 to 8,
// which gives both LZ and Huffman coding something to save.
Bytes Sample(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<uint8_t>(rng() % 7 == 0 ? rng() : i / 50 % 9);
  return data;
}

TEST(ArchiveFormat, StoredFormsRoundTrip) {
  struct Case {
    const char* name;
    size_t size;
    ArchiveLzUse lz;
    bool huffman;
    uint8_t kb;
    bool expectLz;
    uint64_t expectMiddle;  // uncoded bytes after the Huffman stream
  };
  // With KB 10, data up to 2 * 10 * 1024 = 20,480 bytes is Huffman coded whole; beyond that only
  // the first and last 10,240 bytes are, so 30,000 bytes leave 9,520 uncoded. The combined case
  // sets kArchiveAbsent to skip this check, because its middle depends on the LZ size.
  const Case cases[] = {
      {"plain", 1000, ArchiveLzUse::kNever, false, 10, false, 0},
      {"lz only", 5000, ArchiveLzUse::kWhenSmaller, false, 10, true, 0},
      {"huffman whole at 20,480", 20480, ArchiveLzUse::kNever, true, 10, false, 0},
      {"huffman partial at 20,481", 20481, ArchiveLzUse::kNever, true, 10, false, 1},
      {"huffman partial, 30,000 bytes", 30000, ArchiveLzUse::kNever, true, 10, false, 9520},
      {"huffman whole with KB 255", 300000, ArchiveLzUse::kNever, true, 255, false, 0},
      {"huffman KB 0 codes nothing, all middle", 1000, ArchiveLzUse::kNever, true, 0, false, 1000},
      {"lz and huffman", 90000, ArchiveLzUse::kAlways, true, 10, true, kArchiveAbsent},
      {"size 0", 0, ArchiveLzUse::kAlways, true, 10, false, 0},
  };
  const ArchiveKey key = MakeArchiveKey("file key");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = Sample(c.size, 4);
    ArchiveFileEntry entry{};
    Bytes stored;
    ASSERT_TRUE(
        ArchiveEncodeFileData(data.data(), data.size(), c.lz, c.huffman, c.kb, entry, stored));
    EXPECT_EQ(entry.size, c.size);
    // Empty data carries neither coding, even when the caller asks for both.
    EXPECT_EQ(entry.lzSize != kArchiveAbsent, c.expectLz);
    EXPECT_EQ(entry.huffmanSize != kArchiveAbsent, c.huffman && c.size > 0);
    // Computed from the entry and checked before sealing, because sealing pads the buffer to a
    // multiple of 4. The reader is given this unpadded length.
    const uint64_t length = ArchiveStoredLength(entry, c.kb);
    EXPECT_EQ(length, stored.size());
    if (c.huffman && c.size > 0 && c.expectMiddle != kArchiveAbsent) {
      EXPECT_EQ(stored.size() - entry.huffmanSize, c.expectMiddle);
    }
    ArchiveSealFileData(stored, entry.size, &key);
    EXPECT_EQ(stored.size() % 4, 0u);
    Bytes out;
    ASSERT_TRUE(ArchiveReadFileData(stored.data(), length, entry, c.kb, &key, out));
    EXPECT_EQ(out, data);
  }
}

TEST(ArchiveFormat, PartialCodingCodesTheHeadAndTailTogether) {
  const Bytes data = Sample(20481, 8);
  ArchiveFileEntry entry{};
  Bytes stored;
  ASSERT_TRUE(ArchiveEncodeFileData(data.data(), data.size(), ArchiveLzUse::kNever, true, 10, entry,
                                    stored));
  Bytes ends(20480);
  // Both ends decode from one stream with the tail directly after the head, so the tail starts at
  // 10,240 in the output, not at its source index 10,241.
  ASSERT_EQ(ArchiveHuffmanDecode(stored.data(), entry.huffmanSize, ends.data(), ends.size()),
            20480);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 10240, ends.begin()));
  EXPECT_TRUE(std::equal(data.end() - 10240, data.end(), ends.begin() + 10240));
  EXPECT_EQ(stored.back(), data[10240]);  // the middle byte follows the stream
}

TEST(ArchiveFormat, LzIsDroppedWhenItSavesTooLittle) {
  std::mt19937 rng(2);
  Bytes noise(4000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  ArchiveFileEntry entry{};
  Bytes stored;
  // Random bytes hold hardly any repeats, so kWhenSmaller falls back to the plain form, while
  // kAlways keeps the LZ form for the same data.
  ASSERT_TRUE(ArchiveEncodeFileData(noise.data(), noise.size(), ArchiveLzUse::kWhenSmaller, false,
                                    10, entry, stored));
  EXPECT_EQ(entry.lzSize, kArchiveAbsent);
  EXPECT_EQ(stored, noise);
  ASSERT_TRUE(ArchiveEncodeFileData(noise.data(), noise.size(), ArchiveLzUse::kAlways, false, 10,
                                    entry, stored));
  EXPECT_NE(entry.lzSize, kArchiveAbsent);
}

TEST(ArchiveFormat, CorruptStoredDataFailsWithoutAllocatingItsClaims) {
  const Bytes data = Sample(30000, 6);
  ArchiveFileEntry entry{};
  Bytes stored;
  ASSERT_TRUE(ArchiveEncodeFileData(data.data(), data.size(), ArchiveLzUse::kAlways, true, 10,
                                    entry, stored));
  Bytes out;
  struct Case {
    const char* name;
    ArchiveFileEntry entry;
    uint64_t storedSize;
  };
  // hugeHuffman uses the value just below the absent mark, so it still counts as a present size.
  // plainHuge marks both codings absent, so that size itself is held against the stored bytes.
  ArchiveFileEntry hugeSize = entry, hugeLz = entry, hugeHuffman = entry, plainHuge = entry;
  hugeSize.size = uint64_t{1} << 40;
  hugeLz.lzSize = uint64_t{1} << 40;
  hugeHuffman.huffmanSize = kArchiveAbsent - 1;
  plainHuge.lzSize = plainHuge.huffmanSize = kArchiveAbsent;
  plainHuge.size = uint64_t{1} << 40;
  const Case cases[] = {
      {"stored bytes cut short", entry, stored.size() - 1},
      {"decoded size beyond what the stream holds", hugeSize, stored.size()},
      {"LZ size beyond the stored bytes", hugeLz, stored.size()},
      {"Huffman size beyond the stored bytes", hugeHuffman, stored.size()},
      {"plain size beyond the stored bytes", plainHuge, stored.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ArchiveDecodeFileData(stored.data(), c.storedSize, c.entry, 10, out));
  }
  // A flipped bit may still leave a decodable stream, so success is allowed, but the output must
  // then have the original size.
  std::mt19937 rng(1);
  for (int i = 0; i < 100; ++i) {
    Bytes bad = stored;
    bad[rng() % bad.size()] ^= 1 << (rng() % 8);
    if (ArchiveDecodeFileData(bad.data(), bad.size(), entry, 10, out)) {
      EXPECT_EQ(out.size(), data.size());
    }
  }
}

ArchiveHeader HeadFor(uint32_t blockSize, uint32_t flags) {
  ArchiveHeader head{};
  head.magic = kArchiveMagic;
  head.version = kArchiveVersion;
  head.headerBlockSize = blockSize;
  head.flags = flags;
  head.huffmanKb = kArchiveHuffmanKbDefault;
  return head;
}

TEST(ArchiveFormat, HeaderBlockRoundTripsInEveryStoredForm) {
  SmallTree tree;
  Bytes block = tree.names;
  block.insert(block.end(), tree.files.begin(), tree.files.end());
  block.insert(block.end(), tree.folders.begin(), tree.folders.end());
  const ArchiveKey key = MakeArchiveKey(ArchiveKeyStringInUse(nullptr));
  const uint32_t size = static_cast<uint32_t>(block.size());

  Bytes stored;
  ASSERT_TRUE(ArchiveEncodeHeaderBlock(block.data(), block.size(), &key, stored));
  Bytes decoded;
  ASSERT_TRUE(
      ArchiveDecodeHeaderBlock(stored.data(), stored.size(), HeadFor(size, 0), key, decoded));
  EXPECT_EQ(decoded, block);

  // A null key skips scrambling when encoding and the flag skips it when decoding; the key still
  // passed to the decoder must not be applied.
  ASSERT_TRUE(ArchiveEncodeHeaderBlock(block.data(), block.size(), nullptr, stored));
  ASSERT_TRUE(ArchiveDecodeHeaderBlock(stored.data(), stored.size(),
                                       HeadFor(size, kArchiveFlagNoScramble), key, decoded));
  EXPECT_EQ(decoded, block);

  Bytes uncoded = block;
  ApplyArchiveKey(uncoded.data(), uncoded.size(), 0, key);
  uncoded.push_back(0xAB);  // the uncoded block is read by its size, not to the end
  ASSERT_TRUE(ArchiveDecodeHeaderBlock(uncoded.data(), uncoded.size(),
                                       HeadFor(size, kArchiveFlagHeaderUncoded), key, decoded));
  EXPECT_EQ(decoded, block);
  EXPECT_FALSE(ArchiveDecodeHeaderBlock(uncoded.data(), size - 1,
                                        HeadFor(size, kArchiveFlagHeaderUncoded), key, decoded));

  // A wrong key, a wrong size or a cut block fails cleanly.
  ASSERT_TRUE(ArchiveEncodeHeaderBlock(block.data(), block.size(), &key, stored));
  // The size stated inside the coded block must equal headerBlockSize, so a header that is off by
  // one byte is refused.
  EXPECT_FALSE(
      ArchiveDecodeHeaderBlock(stored.data(), stored.size(), HeadFor(size + 1, 0), key, decoded));
  EXPECT_FALSE(
      ArchiveDecodeHeaderBlock(stored.data(), stored.size() / 2, HeadFor(size, 0), key, decoded));
  const ArchiveKey other = MakeArchiveKey("other key");
  EXPECT_FALSE(
      ArchiveDecodeHeaderBlock(stored.data(), stored.size(), HeadFor(size, 0), other, decoded));

  ArchiveTables tables;
  ArchiveHeader head = HeadFor(size, 0);
  head.fileTableOffset = tree.names.size();
  head.folderTableOffset = tree.names.size() + tree.files.size();
  ASSERT_TRUE(SplitArchiveTables(block.data(), block.size(), head, tables));
  ArchiveFileEntry sky;
  // 216 is the last of four 72-byte entries; at 217 an entry would end one byte past the 288-byte
  // table. The folder checks do the same with 64 and 65 in 96 bytes.
  ASSERT_TRUE(ReadArchiveFileEntry(tables, 216, sky));
  EXPECT_EQ(sky.nameOffset, tree.sky.nameOffset);
  EXPECT_FALSE(ReadArchiveFileEntry(tables, 217, sky));
  ArchiveDirectoryEntry folder;
  EXPECT_TRUE(ReadArchiveDirectoryEntry(tables, 64, folder));
  EXPECT_FALSE(ReadArchiveDirectoryEntry(tables, 65, folder));
  head.folderTableOffset = block.size() + 1;
  EXPECT_FALSE(SplitArchiveTables(block.data(), block.size(), head, tables));
}

TEST(ArchiveFormat, OnlyVersionEightWithTheMagicIsAnArchive) {
  struct Case {
    uint16_t magic, version;
    bool valid;
  };
  const Case cases[] = {
      {0x5844, 8, true}, {0x5844, 7, false}, {0x5844, 9, false}, {0x4458, 8, false}};
  for (const Case& c : cases) {
    ArchiveHeader head{};
    head.magic = c.magic;
    head.version = c.version;
    EXPECT_EQ(IsArchiveHeaderValid(head), c.valid) << c.magic << " " << c.version;
  }
  // On a little-endian machine the bytes 0x44 0x58 read as 0x5844, so this ties the magic and
  // version to their byte order in the archive.
  const uint8_t bytes[4] = {'D', 'X', 8, 0};
  ArchiveHeader head{};
  std::memcpy(&head, bytes, 4);
  EXPECT_TRUE(IsArchiveHeaderValid(head));
}

}  // namespace
