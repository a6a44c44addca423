/*
 * Packs folders and loose files into archives in a temporary folder, then takes the archives apart
 * again to compare names, links, coding choices and contents with the source. ArchiveReadBack
 * decodes the header block, walks the tables from the root down and unscrambles each file with its
 * own key. Other tests run the pack command and read its archive through the game's archive layer,
 * global state that GameArchiveLayer sets up and undoes. The rest call smaller helpers directly:
 * progress line, coding choice, code page text and folder listing.
 */
#include "base/archive/pack/archive_packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/archive/archive_folder.h"
#include "base/archive/archive_key.h"
#include "base/archive/archive_names.h"
#include "base/archive/pack/archive_pack_command.h"
#include "base/log.h"
#include "kit/file.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The numbers come round again after 97 lines, so a long text is repetitive and LZ can shrink it.
Bytes TextBytes(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i % 97) + " of the script\n";
  return Bytes(text.begin(), text.end());
}

// One entry read back from an archive.
struct ReadEntry {
  ArchiveFileEntry entry{};
  uint64_t entryCount = 0;  // folders only
  Bytes data;               // files only
};

// Reads a whole archive back with the format's decoding helpers, checking the structure on
// the way: folder links, data alignment, and that the stored files tile the data area.
struct ArchiveReadBack {
  ArchiveHeader head{};
  Bytes file;
  Bytes block;
  ArchiveTables tables;
  std::vector<std::string> order;  // every path in walk order; folders end in "/"
  std::map<std::string, ReadEntry> entries;
  std::vector<std::pair<uint64_t, uint64_t>> storedRanges;

  // A failed ASSERT only returns from the function it is in, so callers wrap Read in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well. The order matters: the size is checked
  // before the head is copied, and the head before its offsets are used.
  void Read(const fs::path& path, const std::string& keyString) {
    file = ReadBytes(path);
    ASSERT_GE(file.size(), sizeof head);
    std::memcpy(&head, file.data(), sizeof head);
    ASSERT_TRUE(IsArchiveHeaderValid(head));
    ASSERT_LE(head.headerBlockOffset, file.size());
    ASSERT_TRUE(ArchiveDecodeHeaderBlock(file.data() + head.headerBlockOffset,
                                         file.size() - head.headerBlockOffset, head,
                                         MakeArchiveKey(keyString), block));
    ASSERT_TRUE(SplitArchiveTables(block.data(), block.size(), head, tables));
    Walk(0, "", keyString);
  }

  // Recurses depth first. folderOffset is a byte offset in the folder table. A folder's entries
  // lie side by side in the file table, so entry k is found at firstEntry + k * 72. prefix carries
  // the outer path with its final slash.
  void Walk(uint64_t folderOffset, const std::string& prefix, const std::string& keyString) {
    ArchiveDirectoryEntry folder;
    ASSERT_TRUE(ReadArchiveDirectoryEntry(tables, folderOffset, folder));
    for (uint64_t k = 0; k < folder.entryCount; ++k) {
      const uint64_t offset = folder.firstEntry + k * sizeof(ArchiveFileEntry);
      ReadEntry read;
      ASSERT_TRUE(ReadArchiveFileEntry(tables, offset, read.entry));
      ArchiveNameView name;
      ASSERT_TRUE(ReadArchiveName(tables, read.entry.nameOffset, head.codePage, name));
      // The stored folded form must be what folding the name gives, because file keys are built
      // from folded names.
      EXPECT_EQ(name.folded, FoldArchiveName(name.name, head.codePage));
      std::string path = prefix + std::string(name.name);
      if (IsArchiveFolder(read.entry)) {
        ArchiveDirectoryEntry inner;
        ASSERT_TRUE(ReadArchiveDirectoryEntry(tables, read.entry.dataOffset, inner));
        // Links go both ways: a folder record names the file entry that stands for it and the
        // record of the folder around it.
        EXPECT_EQ(inner.ownEntry, offset) << path;
        EXPECT_EQ(inner.parent, folderOffset) << path;
        read.entryCount = inner.entryCount;
        path += "/";
        order.push_back(path);
        entries[path] = read;
        Walk(read.entry.dataOffset, path, keyString);
        continue;
      }
      std::string fileKey;
      ASSERT_TRUE(MakeFileKeyString(head.codePage, keyString, read.entry, folder, tables, fileKey));
      ReadFile(path, fileKey, read);
      order.push_back(path);
      entries[path] = std::move(read);
    }
  }

  void ReadFile(const std::string& path, const std::string& fileKey, ReadEntry& read) {
    const uint64_t length = ArchiveStoredLength(read.entry, head.huffmanKb);
    const uint64_t start = head.dataAreaOffset + read.entry.dataOffset;
    EXPECT_EQ(read.entry.dataOffset % 4, 0u) << path;
    // The header block follows the data area, so file data may reach up to it but not into it.
    // This also keeps the copy below within the file.
    ASSERT_LE(start + length, head.headerBlockOffset) << path;
    Bytes stored(file.begin() + start, file.begin() + start + length);
    const ArchiveKey key = MakeArchiveKey(fileKey);
    ASSERT_TRUE(ArchiveReadFileData(stored.data(), stored.size(), read.entry, head.huffmanKb, &key,
                                    read.data))
        << path;
    // Rounding up to 4 accounts for the padding: 3,001 stored bytes take up 3,004.
    storedRanges.emplace_back(read.entry.dataOffset, (length + 3) / 4 * 4);
  }

  // The padded stored ranges follow one another from 0 up to the header block.
  void ExpectDataAreaTiled() const {
    // Sorted by offset, then by length, so a zero-length file comes before a longer one at the
    // same offset and does not break the chain.
    auto ranges = storedRanges;
    std::sort(ranges.begin(), ranges.end());
    uint64_t at = 0;
    for (const auto& [offset, length] : ranges) {
      EXPECT_EQ(offset, at);
      at = offset + length;
    }
    EXPECT_EQ(head.dataAreaOffset + at, head.headerBlockOffset);
  }
};

class ArchivePacker : public ::testing::Test {
 protected:
  TempFolder folder_{std::string("pack_") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  const fs::path& root = folder_.Path();
};

constexpr bool kLz = true;
constexpr bool kHuffman = true;

TEST_F(ArchivePacker, RoundTripsATreeWithEveryStoredForm) {
  struct Case {
    std::string path;
    Bytes data;
    bool lz;
    bool huffman;
  };
  // Huffman coding covers 10 KB at each end, 20,480 bytes together, so the 30,000-byte photo keeps
  // an uncoded middle while the 100-byte clip is coded whole. Random bytes do not shrink under LZ;
  // tone.WAV has it all the same because of its extension.
  const std::vector<Case> files = {
      {"notes.txt", TextBytes(400), kLz, !kHuffman},
      {"noise.dat", RandomBytes(3001, 1), !kLz, !kHuffman},  // LZ tried and dropped
      {"empty.txt", {}, !kLz, !kHuffman},
      {"wav", TextBytes(50), kLz, !kHuffman},  // too short a name for an extension
      {"日本語の名前.txt", TextBytes(3), kLz, !kHuffman},
      {"sub/photo.png", RandomBytes(30000, 2), !kLz, kHuffman},       // partial Huffman
      {"sub/deeper/tone.WAV", RandomBytes(25000, 3), kLz, kHuffman},  // LZ kept though larger
      {"sub/deeper/clip.jpeg", RandomBytes(100, 4), !kLz, kHuffman},  // whole Huffman
  };
  for (const Case& c : files) WriteBytes(root / "data" / c.path, c.data);
  fs::create_directories(root / "data" / "empty folder");

  // Plain and partially coded files are streamed in pieces; a piece of 7 bytes makes every
  // piece start at a different key position.
  for (uint64_t piece : {uint64_t{16777216}, uint64_t{7}}) {
    // The first size is larger than any file here, so a file goes through in one piece. The second
    // pass packs over the archive of the first, and both must read back the same.
    SCOPED_TRACE("plain piece " + std::to_string(piece));
    const fs::path output = root / "data.bin";
    ASSERT_EQ(PackFolder(output, root / "data", "KUVTESTKEY12", false, {.plainPieceSize = piece}),
              0);
    ArchiveReadBack archive;
    ASSERT_NO_FATAL_FAILURE(archive.Read(output, "KUVTESTKEY12"));

    const ArchiveHeader& head = archive.head;
    EXPECT_EQ(head.dataAreaOffset, 64u);
    EXPECT_EQ(head.codePage, 65001u);
    EXPECT_EQ(head.flags, 0u);
    EXPECT_EQ(head.huffmanKb, 10);
    EXPECT_EQ(head.headerBlockSize, archive.block.size());
    EXPECT_EQ(std::count(head.reserved, head.reserved + 15, 0), 15);
    archive.ExpectDataAreaTiled();

    ArchiveFileEntry rootEntry;
    ArchiveDirectoryEntry rootFolder;
    ASSERT_TRUE(ReadArchiveFileEntry(archive.tables, 0, rootEntry));
    ASSERT_TRUE(ReadArchiveDirectoryEntry(archive.tables, 0, rootFolder));
    EXPECT_EQ(rootEntry.attributes, 0x10u);
    EXPECT_EQ(rootEntry.huffmanSize, 0u);
    EXPECT_EQ(rootEntry.lzSize, kArchiveAbsent);
    EXPECT_EQ(rootFolder.parent, kArchiveAbsent);
    // The root's own entry takes the first 72 bytes of the file table, so its children begin at
    // 72.
    EXPECT_EQ(rootFolder.firstEntry, 72u);

    // Each folder in byte order of its names.
    const std::vector<std::string> order = {"empty folder/",
                                            "empty.txt",
                                            "noise.dat",
                                            "notes.txt",
                                            "sub/",
                                            "sub/deeper/",
                                            "sub/deeper/clip.jpeg",
                                            "sub/deeper/tone.WAV",
                                            "sub/photo.png",
                                            "wav",
                                            "日本語の名前.txt"};
    // A space (0x20) sorts before a dot (0x2E), which puts "empty folder" ahead of "empty.txt".
    // The Japanese name comes last because its UTF-8 bytes lie above the ASCII range.
    EXPECT_EQ(archive.order, order);
    EXPECT_EQ(rootFolder.entryCount, 7u);
    EXPECT_EQ(archive.entries["empty folder/"].entryCount, 0u);
    EXPECT_EQ(archive.entries["sub/"].entry.lzSize, kArchiveAbsent);

    for (const Case& c : files) {
      SCOPED_TRACE(c.path);
      const ReadEntry& read = archive.entries[c.path];
      EXPECT_EQ(read.data, c.data);
      EXPECT_EQ(read.entry.size, c.data.size());
      EXPECT_EQ(read.entry.lzSize != kArchiveAbsent, c.lz);
      EXPECT_EQ(read.entry.huffmanSize != kArchiveAbsent, c.huffman);
      EXPECT_EQ(read.entry.attributes & 0x10, 0u);
    }
    // A partially coded file keeps its 9,520-byte middle uncoded after the Huffman stream.
    const ArchiveFileEntry& photo = archive.entries["sub/photo.png"].entry;
    // 30,000 bytes less 10,240 at each end leaves 9,520.
    EXPECT_EQ(ArchiveStoredLength(photo, 10), photo.huffmanSize + 9520);
  }
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"data", "data.bin"}));
}

// A path that does not exist is left out without making the pack fail, and a folder given with a
// trailing slash still goes in under its own name.
TEST_F(ArchivePacker, PackFilesMakesEachExistingPathARootEntryKeyedByItsFolders) {
  WriteBytes(root / "loose" / "a.txt", TextBytes(20));
  const Bytes picture = RandomBytes(500, 5);
  WriteBytes(root / "tree" / "b.png", picture);
  const fs::path output = root / "out.bin";
  const std::vector<std::string> paths = {(root / "loose" / "a.txt").string(),
                                          (root / "missing").string(), (root / "tree/").string()};
  ASSERT_EQ(PackFiles(output, paths, nullptr, false), 0);

  ArchiveReadBack archive;
  ASSERT_NO_FATAL_FAILURE(archive.Read(output, std::string(kArchiveDefaultKeyString)));
  EXPECT_EQ(archive.order, (std::vector<std::string>{"a.txt", "tree/", "tree/b.png"}));
  EXPECT_EQ(archive.entries["tree/b.png"].data, picture);

  // The file's key string is the key string, its folded name, then its folders' outward.
  const ArchiveFileEntry& entry = archive.entries["tree/b.png"].entry;
  const uint64_t start = 64 + entry.dataOffset;
  Bytes stored(archive.file.begin() + start,
               archive.file.begin() + start + ArchiveStoredLength(entry, 10));
  // Ends in B.PNG and TREE: the folded file name first, then the folder it lies in.
  const ArchiveKey key = MakeArchiveKey("QVNLTMKWB.PNGTREE");
  Bytes data;
  ASSERT_TRUE(ArchiveReadFileData(stored.data(), stored.size(), entry, 10, &key, data));
  EXPECT_EQ(data, picture);
}

// The archive layer set up as start-up sets it up, for the length of one test.
struct GameArchiveLayer {
  GameArchiveLayer() {
    SetDXArchiveExtension("bin");
    SetArchiveKeyString("_qquuaarrtt_");
    InstallArchiveFolders();
  }
  // Runs whenever the test leaves its scope, early return from a failed ASSERT included, so the
  // global extension, key string and file source do not carry over into the next test.
  ~GameArchiveLayer() {
    EndArchiveFolders();
    SetKitFileSource(nullptr);
    SetArchiveKeyString(nullptr);
    SetDXArchiveExtension(nullptr);
  }

  // The whole file at `path` when an archive serves it; {'?'} otherwise.
  static Bytes ReadFromArchive(const std::string& path) {
    const uint32_t handle = ArchiveFolderOpen(path.c_str(), false);
    if (ArchiveFolderInArchive(handle) != 1) {
      ArchiveFolderClose(handle);
      return {'?'};
    }
    Bytes data(static_cast<size_t>(ArchiveFolderSize(handle)));
    EXPECT_EQ(ArchiveFolderRead(data.data(), 1, data.size(), handle), data.size());
    ArchiveFolderClose(handle);
    return data;
  }
};

// No output path is given, so the command puts data.bin next to the data folder, even with a
// trailing slash. No key is given either: the layer's key string must match the one the command
// uses by default.
TEST_F(ArchivePacker, PackCommandWritesWhatTheGameReadsWithItsOwnKey) {
  const Bytes script = TextBytes(300);
  const Bytes picture = RandomBytes(2000, 7);
  WriteBytes(root / "game" / "data" / "script.txt", script);
  WriteBytes(root / "game" / "data" / "bg" / "sky.png", picture);
  ASSERT_EQ(RunPackCommand({(root / "game" / "data/").string(), "--quiet"}), 0);
  // With the loose files gone, the reads below can only be answered from the archive.
  fs::remove_all(root / "game" / "data");
  EXPECT_EQ(folder_.Listing("game"), std::vector<std::string>{"data.bin"});

  g_pendingLogText.clear();
  GameArchiveLayer layer;
  const std::string data = (root / "game" / "data").string();
  EXPECT_EQ(layer.ReadFromArchive(data + "\\script.txt"), script);
  EXPECT_EQ(layer.ReadFromArchive(data + "\\BG\\Sky.png"), picture);
  EXPECT_EQ(g_pendingLogText.find("Error:"), std::string::npos) << g_pendingLogText;
}

TEST_F(ArchivePacker, PackCommandTakesAnOutputAndAnotherKeyAndRefusesBadArguments) {
  const Bytes text = TextBytes(40);
  WriteBytes(root / "data" / "-a.txt", text);
  const std::string out = (root / "other.bin").string();
  ASSERT_EQ(
      RunPackCommand({"--key", "KUVTESTKEY12", "--quiet", "--", (root / "data").string(), out}), 0);
  ArchiveReadBack archive;
  ASSERT_NO_FATAL_FAILURE(archive.Read(out, "KUVTESTKEY12"));
  EXPECT_EQ(archive.entries["-a.txt"].data, text);

  const std::string folder = (root / "data").string();
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--quiet"},
      {folder, "--key"},
      {folder, "--fast"},
      {folder, out, "third"},
      {(root / "missing").string(), "--quiet"},
  };
  ::testing::internal::CaptureStderr();
  for (const auto& args : bad) EXPECT_EQ(RunPackCommand(args), 1) << ::testing::PrintToString(args);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"data", "other.bin"}));
}

TEST_F(ArchivePacker, FailedPackReturnsMinusOneAndKeepsTheOldArchive) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    PackLimits limits;
  };
  // Both names in the first case fold to the same README.TXT. In the last one the root and four
  // files need 5 * 72 = 360 bytes of file table, more than the 300 allowed.
  const Case cases[] = {
      {"names differing only in case", {"sub/Readme.txt", "sub/README.TXT"}, {}},
      {"name table overflow",
       {"a-rather-long-file-name-number-one.txt", "b.txt"},
       {.tableSize = 64}},
      {"file table overflow", {"1", "2", "3", "4"}, {.tableSize = 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also removes the temporary folder itself; WriteBytes brings it back with the folders on the
    // way.
    fs::remove_all(root);
    for (const char* file : c.files) WriteBytes(root / "data" / file, TextBytes(5));
    const Bytes old = {'o', 'l', 'd'};
    WriteBytes(root / "data.bin", old);
    EXPECT_EQ(PackFolder(root / "data.bin", root / "data", nullptr, false, c.limits), -1);
    EXPECT_EQ(ReadBytes(root / "data.bin"), old);
    EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"data", "data.bin"}));
  }
}

TEST_F(ArchivePacker, UnusableFolderOrOutputGivesMinusOneAndWritesNothing) {
  WriteBytes(root / "data" / "a.txt", TextBytes(5));
  WriteBytes(root / "plain-file", TextBytes(5));
  EXPECT_EQ(PackFolder(root / "out.bin", root / "missing", nullptr, false), -1);
  EXPECT_EQ(PackFolder(root / "out.bin", root / "plain-file", nullptr, false), -1);
  EXPECT_EQ(PackFolder(root / "no-such-folder" / "out.bin", root / "data", nullptr, false), -1);
  // Not even root may create files in /proc.
  EXPECT_EQ(PackFolder("/proc/kuv-pack-test.bin", root / "data", nullptr, false), -1);
  EXPECT_EQ(folder_.Listing(), (std::vector<std::string>{"data", "plain-file"}));
}

TEST_F(ArchivePacker, ProgressCountsFilesAndErasesItsLine) {
  WriteBytes(root / "data" / "a.txt", TextBytes(20));
  WriteBytes(root / "data" / "sub" / "b.dat", RandomBytes(10, 6));
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(PackFolder(root / "data.bin", root / "data", nullptr, true), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind(" [1/2] 50%  a.txt", 0), 0u) << out;
  // The last line and the LZ stage's 10 columns behind it are taken back: 18 + 10 columns.
  const std::string last = " [2/2] 100%  b.dat 圧縮     \b\b\b\b100%";
  // Backspaces only move the cursor, so the line is overwritten with spaces and the cursor brought
  // back again. The count is in columns: the two kanji take four of them but six bytes, which
  // makes the stage 1 + 4 + 5 = 10.
  const std::string erase = std::string(28, '\b') + std::string(28, ' ') + std::string(28, '\b');
  EXPECT_TRUE(out.ends_with(last + erase)) << out;
}

TEST(ArchivePackProgress, CutsLongNamesAtWholeCharactersAndSurvivesAZeroTotal) {
  PackProgress progress;
  progress.doneFiles = 1;
  // 16 three-byte characters: 48 bytes fit, the 17th would pass 50.
  std::string name;
  for (int i = 0; i < 20; ++i) name += "あ";
  std::snprintf(progress.currentName, sizeof progress.currentName, "%s", name.c_str());
  ::testing::internal::CaptureStdout();
  ShowPackProgress(progress, true);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " [1/0] 100%  " + name.substr(0, 48) + "...");
  // Columns, not bytes: 13 for the count and percentage, 16 double-width characters and 3 dots, 48
  // in all.
  EXPECT_EQ(progress.lineLength, 13u + 32 + 3);

  ::testing::internal::CaptureStdout();
  // A line printed "just now", whatever the machine's load: the next one waits its 16 ms.
  progress.lastLineTime = INT64_MAX / 2;
  ShowPackProgress(progress, false);  // within 16 ms of the last line: nothing
  ErasePackProgress(progress);
  ErasePackProgress(progress);  // nothing left to erase
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, std::string(48, '\b') + std::string(48, ' ') + std::string(48, '\b'));
}

TEST(ArchivePackCoding, ChoosesLzAndHuffmanByExtensionAndSize) {
  constexpr uint64_t kTenMiB = 10485760;
  constexpr auto kNever = ArchiveLzUse::kNever;
  constexpr auto kAlways = ArchiveLzUse::kAlways;
  constexpr auto kTried = ArchiveLzUse::kWhenSmaller;
  struct Case {
    const char* name;
    uint64_t size;
    ArchiveLzUse lz;
    bool huffman;
  };
  // At 10 MiB LZ goes from tried to left out, for scripts as well as for .m4a and .tif, while .wav
  // and .bmp get it above that too. No dot is needed, but length counts: xxwav is taken as wav,
  // xwav is not. The last size is 2^32, which would read as 0, and so as small, if cut to 32 bits.
  const Case cases[] = {
      {"voice.wav", 12 * 1048576, kAlways, true},
      {"x.wav", 1, kAlways, true},
      {"IMAGE.TGA", 100, kAlways, true},
      {"a.bmp", 5ull << 32, kAlways, true},
      {"bg.png", 30000, kNever, true},
      {"photo.JPEG", 10, kNever, true},
      {"movie.ogv", 1, kNever, true},
      {"se.ops", 1, kNever, true},
      {"song.m4a", kTenMiB - 1, kTried, true},
      {"scan.tif", kTenMiB, kNever, true},
      {"script.txt", kTenMiB - 1, kTried, false},
      {"script.txt", kTenMiB, kNever, false},
      {"wav", 100, kTried, false},
      {"xwav", 100, kTried, false},
      {"xxwav", 100, kAlways, true},
      {"big", 4ull << 30, kNever, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
    const PackCoding coding = ChoosePackCoding(c.name, c.size);
    EXPECT_EQ(coding.lz, c.lz);
    EXPECT_EQ(coding.huffman, c.huffman);
  }
}

TEST(ArchivePackText, ComparesAsciiWithoutCaseAndShiftJisPairsExactly) {
  struct Case {
    std::string a, b;
    // 0 means the same text and 1 a different one, whichever side is longer.
    int result;
  };
  // 0x61 and 0x41 are 'a' and 'A' when they stand alone, so folding byte by byte would wrongly
  // match the two characters that start with 0x82.
  const Case cases[] = {
      {"wav", "WAV", 0},           {"Jpeg", "jPEG", 0}, {"wav", "wa", 1}, {"wa", "wav", 1},
      {"\x82\x61", "\x82\x41", 1},  // the trail byte of a double-byte character is not folded
      {"\x82\x61", "\x82\x61", 0}, {"", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSameTextNoCase(c.a, c.b), c.result) << c.a << "|" << c.b;
}

TEST(ArchivePackText, BoundedCopiesKeepWholeCharactersAndATerminator) {
  char buffer[8];
  // "aあい" is 7 bytes; 7 bytes of room hold "aあ" and the terminator.
  EXPECT_EQ(CodePageStringCopyBounded(buffer, 7, "aあい", 65001), 4u);
  // The size passed counts the terminator and the value returned does not. Of 7 bytes 6 are
  // usable, and each kana takes 3, so "a" and one kana go in, 4 bytes.
  EXPECT_STREQ(buffer, "aあ");
  EXPECT_EQ(CodePageStringCopyBounded(buffer, 8, "aあい", 65001), 7u);
  EXPECT_EQ(CodePageStringAppendBounded(buffer, 8, "b", 65001), 7u);
  EXPECT_STREQ(buffer, "aあい");
  std::snprintf(buffer, sizeof buffer, "ab");
  // In code page 932 each of these kana is 2 bytes: 2 + 4 = 6, which leaves one byte beside the
  // terminator, too few for another.
  EXPECT_EQ(CodePageStringAppendBounded(buffer, 8, "\x82\xa0\x82\xa2", 932), 6u);
  EXPECT_EQ(CodePageStringAppendBounded(buffer, 8, "\x82\xa0", 932), 6u);  // 1 byte left
  EXPECT_EQ(std::string(buffer), "ab\x82\xa0\x82\xa2");
  EXPECT_EQ(CodePageStringCopyBounded(buffer, 0, "x", 65001), 0u);
  // Two-byte units end at a zero unit, not at a zero byte.
  const char utf16[] = {'A', 0, 0, 0x30, 0, 0};
  // 1200 is little-endian UTF-16. The zero bytes at offsets 1 and 2 belong to two different units,
  // so they do not end the text; the pair at offset 4 does, hence a length of 4 bytes.
  EXPECT_EQ(CodePageStringLength(utf16, 1200), 4u);
  EXPECT_EQ(CodePageStringCopy(utf16, 1200), std::string(utf16, 4));
}

TEST_F(ArchivePacker, ListsFilesAndRealFoldersInByteOrder) {
  WriteBytes(root / "b.txt", {});
  WriteBytes(root / "B" / "inner" / "deep.txt", {1});
  WriteBytes(root / "a.txt", {1, 2});
  fs::create_directory_symlink(".", root / "loop");  // would never end if followed
  fs::create_symlink("a.txt", root / "link.txt");

  std::vector<std::string> records;
  EXPECT_EQ(ListFolderEntries(root.string(), &records), 4);
  const std::string r = root.string();
  // 'B' (0x42) sorts before 'a' (0x61). The link to a folder is missing from the list, the link to
  // a file is in it.
  EXPECT_EQ(records,
            (std::vector<std::string>{r + "/B", r + "/a.txt", r + "/b.txt", r + "/link.txt"}));
  EXPECT_EQ(ListFolderEntries((root / "a.txt").string(), nullptr), -1);
  EXPECT_EQ(ListFolderEntries((root / "missing").string(), nullptr), -1);

  std::vector<FileListItem> items;
  ASSERT_EQ(BuildFileList(root.string(), items), 4);
  EXPECT_EQ(items[0].name, "deep.txt");
  EXPECT_EQ(items[0].folder, "B/inner");
  EXPECT_EQ(items[0].fullPath, r + "/B/inner/deep.txt");
  EXPECT_EQ(items[1].size, 2u);
  EXPECT_EQ(items[3].size, 2u);  // the link's target
  EXPECT_EQ(BuildFileList((root / "a.txt").string(), items), 1);
  EXPECT_EQ(BuildFileList((root / "missing").string(), items), -1);
}

TEST(ArchivePackList, MakeFullPathResolvesDotsAndBothSeparators) {
  const std::string cwd = fs::current_path().string();
  struct Case {
    std::string path, full;
  };
  // ".." drops the part before it and stops at the root. A backslash counts as a separator, a
  // trailing or doubled one disappears, and a relative or empty path starts from the working
  // folder.
  const Case cases[] = {
      {"/a/b/../c", "/a/c"}, {"\\a\\.\\b\\", "/a/b"}, {"//a//b", "/a/b"},
      {"/../..", "/"},       {"x/y", cwd + "/x/y"},   {"", cwd},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeFullPath(c.path), c.full) << c.path;
}

}  // namespace
