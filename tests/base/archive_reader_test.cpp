/*
 * Opens archives with ArchiveReader and reads files through ArchiveFileStream, from disk and from
 * memory, whole and damaged. Some archives come from the packer; the rest are put together by
 * ArchiveBuilder, which lays out data, names, file entries and folder records itself and can vary
 * flag bits, code page and Huffman size. ReadWhole joins the pieces of a stream for comparison
 * with the source bytes. Damaged variants mostly start from an uncoded, unscrambled archive, whose
 * tables LayoutOf locates and Patch overwrites. Errors are also looked for in the log text, a
 * global string that the fixture empties before a test.
 */
#include "base/archive/archive_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/archive/archive_key.h"
#include "base/archive/archive_names.h"
#include "base/archive/pack/archive_packer.h"
#include "base/log.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Produces exactly size bytes; the last line is cut off where it no longer fits.
Bytes TextBytes(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += "line " + std::to_string(i % 53) + " says hi\n";
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

// One file of a hand-built archive, its path with '/' between folders.
struct BuildFile {
  std::string path;
  Bytes data;
  ArchiveLzUse lz = ArchiveLzUse::kNever;
  bool huffman = false;
};

struct BuildOptions {
  uint32_t flags = 0;
  uint32_t codePage = 65001;
  uint8_t huffmanKb = kArchiveHuffmanKbDefault;
  const char* keyString = nullptr;
};

// Writes archives the way the format lays them out, for the flag bits and code pages the
// packer never writes, and as a base for corrupted variants.
class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(const BuildOptions& options)
      : options_(options), keyString_(ArchiveKeyStringInUse(options.keyString)) {}

  Bytes Build(const std::vector<BuildFile>& files) {
    Node root;
    for (const BuildFile& file : files) {
      Node* node = &root;
      size_t start = 0;
      // Walks the path one folder at a time. For "a/b/c.txt" it passes through a and b, making
      // them on first use, and what is left after the last slash becomes the file.
      for (size_t slash; (slash = file.path.find('/', start)) != std::string::npos;
           start = slash + 1) {
        node = &node->children[file.path.substr(start, slash - start)];
      }
      Node& leaf = node->children[file.path.substr(start)];
      leaf.isFile = true;
      leaf.file = &file;
    }
    // Names begin at offset 4, because the root entry's name offset is 0 and lands on these four
    // zero bytes.
    names_ = Bytes(4, 0);
    files_ = Bytes(sizeof(ArchiveFileEntry), 0);
    folders_ = Bytes(sizeof(ArchiveDirectoryEntry), 0);
    // The root's entry and folder record both sit at offset 0 of their tables. They must exist
    // before AddFolder, which fills in the count and first entry.
    ArchiveFileEntry rootEntry{0, kArchiveFolderAttribute, 0, 0, 0, 0, 0, kArchiveAbsent, 0};
    std::memcpy(files_.data(), &rootEntry, sizeof rootEntry);
    ArchiveDirectoryEntry rootFolder{0, kArchiveAbsent, 0, 0};
    std::memcpy(folders_.data(), &rootFolder, sizeof rootFolder);
    AddFolder(root, 0, {});

    // Names, file entries and folder records in that order; the table offsets in the head count
    // from the start of this block, not of the archive.
    Bytes block = names_;
    block.insert(block.end(), files_.begin(), files_.end());
    block.insert(block.end(), folders_.begin(), folders_.end());
    ArchiveHeader head{};
    head.magic = kArchiveMagic;
    head.version = kArchiveVersion;
    head.headerBlockSize = static_cast<uint32_t>(block.size());
    head.dataAreaOffset = kArchiveHeaderSize;
    head.headerBlockOffset = kArchiveHeaderSize + data_.size();
    head.fileTableOffset = names_.size();
    head.folderTableOffset = names_.size() + files_.size();
    head.codePage = options_.codePage;
    head.flags = options_.flags;
    head.huffmanKb = options_.huffmanKb;
    const ArchiveKey key = MakeArchiveKey(keyString_);
    Bytes stored;
    // Coding and scrambling are separate flags: an uncoded block is still scrambled unless
    // kArchiveFlagNoScramble is set too.
    if (options_.flags & kArchiveFlagHeaderUncoded) {
      stored = block;
      if (Scrambled()) ApplyArchiveKey(stored.data(), stored.size(), 0, key);
    } else {
      EXPECT_TRUE(ArchiveEncodeHeaderBlock(block.data(), block.size(), Scrambled() ? &key : nullptr,
                                           stored));
    }
    Bytes archive(sizeof head);
    std::memcpy(archive.data(), &head, sizeof head);
    archive.insert(archive.end(), data_.begin(), data_.end());
    archive.insert(archive.end(), stored.begin(), stored.end());
    return archive;
  }

 private:
  struct Node {
    // A std::map iterates in byte order of the names, so a folder's entries come out sorted
    // whatever order the test lists the files in.
    std::map<std::string, Node> children;
    bool isFile = false;
    const BuildFile* file = nullptr;
  };

  bool Scrambled() const { return (options_.flags & kArchiveFlagNoScramble) == 0; }

  uint64_t AddName(const std::string& name) {
    const Bytes record = MakeArchiveNameRecord(options_.codePage, name);
    const uint64_t offset = names_.size();
    names_.insert(names_.end(), record.begin(), record.end());
    return offset;
  }

  // Fills in the folder record at folderOffset, then writes the children and recurses. outerFirst
  // holds the folded names of the enclosing folders from the root inwards. Records are reached by
  // offset and memcpy instead of by pointer, since the tables grow during the recursion and may
  // move.
  void AddFolder(const Node& node, uint64_t folderOffset, std::vector<std::string> outerFirst) {
    ArchiveDirectoryEntry folder;
    std::memcpy(&folder, folders_.data() + folderOffset, sizeof folder);
    folder.entryCount = node.children.size();
    folder.firstEntry = files_.size();
    std::memcpy(folders_.data() + folderOffset, &folder, sizeof folder);
    // Room for all children is made at once, because a sub-folder appends its own entries and a
    // folder's entries must stay side by side. With "a/c.txt" and "b.txt", the root's a and b.txt
    // get 72 and 144, and c.txt follows at 216.
    files_.resize(files_.size() + node.children.size() * sizeof(ArchiveFileEntry));
    uint64_t entryOffset = folder.firstEntry;
    for (const auto& [name, child] : node.children) {
      // 1, 2 and 3 are recognizable times; the find test expects 1 as creation and 3 as last write
      // time. Both coded sizes start out absent.
      ArchiveFileEntry entry{AddName(name), 0x20, 1, 2, 3, 0, 0, kArchiveAbsent, kArchiveAbsent};
      if (!child.isFile) {
        entry.attributes = kArchiveFolderAttribute;
        // For a folder, dataOffset is the offset of its record in the folder table, not a place in
        // the data area.
        entry.dataOffset = folders_.size();
        // The links to its own entry and to the parent are written before the recursion, which
        // reads the record back and changes just the count and first entry.
        ArchiveDirectoryEntry sub{entryOffset, folderOffset, 0, 0};
        folders_.resize(folders_.size() + sizeof sub);
        std::memcpy(folders_.data() + entry.dataOffset, &sub, sizeof sub);
        std::memcpy(files_.data() + entryOffset, &entry, sizeof entry);
        std::vector<std::string> inner = outerFirst;
        inner.push_back(FoldArchiveName(name, options_.codePage));
        AddFolder(child, entry.dataOffset, inner);
      } else {
        const BuildFile& file = *child.file;
        Bytes stored;
        const uint64_t nameOffset = entry.nameOffset;
        EXPECT_TRUE(ArchiveEncodeFileData(file.data.data(), file.data.size(), file.lz, file.huffman,
                                          options_.huffmanKb, entry, stored));
        entry.nameOffset = nameOffset;
        entry.attributes = 0x20;
        entry.dataOffset = data_.size();
        const std::string folded = FoldArchiveName(name, options_.codePage);
        // Own name first, then the folders from the inside out: sub/both/lzhuff.txt gives
        // LZHUFF.TXT, BOTH, SUB. The views point into folded and outerFirst, which live until the
        // key is made.
        std::vector<std::string_view> keyNames{folded};
        for (auto it = outerFirst.rbegin(); it != outerFirst.rend(); ++it) keyNames.push_back(*it);
        const ArchiveKey key =
            MakeArchiveKey(MakeFileKeyString(options_.codePage, keyString_, keyNames));
        ArchiveSealFileData(stored, entry.size, Scrambled() ? &key : nullptr);
        data_.insert(data_.end(), stored.begin(), stored.end());
        std::memcpy(files_.data() + entryOffset, &entry, sizeof entry);
      }
      entryOffset += sizeof entry;
    }
  }

  BuildOptions options_;
  std::string keyString_;
  Bytes names_, files_, folders_, data_;
};

Bytes ReadWhole(const ArchiveReader& reader, const std::string& path) {
  ArchiveFileStream stream;
  if (stream.ArchiveStreamOpen(reader, path, false) != 0) return Bytes{'?', '!'};
  Bytes out(stream.Size());
  // Odd-sized pieces cross key and padding boundaries.
  uint64_t done = 0;
  while (done < out.size()) {
    // The request may go past the end of the file, and out is only as long as the file: for 5,000
    // bytes the second call asks for 4,093 with 907 left. The stream has to stop at its end.
    const uint64_t got = stream.ArchiveStreamRead(out.data() + done, 4093);
    if (got == 0) break;
    done += got;
  }
  out.resize(done);
  return out;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { g_pendingLogText.clear(); }

  bool ErrorLogged() const { return g_pendingLogText.find("Error:") != std::string::npos; }

  TempFolder folder_{"archive_reader"};
  const fs::path& dir_ = folder_.Path();
};

// Files that get each stored form from the packer: plain, LZ, Huffman (whole and partial) and
// LZ + Huffman, with nesting, an empty file and a UTF-8 name.
std::map<std::string, Bytes> PackedTree() {
  // The extension picks the coding: sky.png is over 20,480 bytes and keeps an uncoded middle,
  // small.jpg is coded whole, and tile.bmp gets LZ and Huffman.
  return {
      {"readme.txt", TextBytes(5000)},
      {"empty.txt", {}},
      {"noise.dat", RandomBytes(3001, 1)},
      {"bg/day/sky.png", RandomBytes(30000, 2)},
      {"bg/small.jpg", RandomBytes(700, 3)},
      {"bg/tile.bmp", TextBytes(25000)},
      {"voice/日本語の名前.ogg", RandomBytes(1234, 4)},
      {"voice/deep/a/b/c.txt", TextBytes(77)},
  };
}

TEST_F(ArchiveTest, ReadsPackedTreeFromFileAndMemory) {
  const auto tree = PackedTree();
  WriteTree(dir_ / "src", tree);
  const std::string archivePath = (dir_ / "data.bin").string();
  ASSERT_EQ(PackFolder(archivePath, (dir_ / "src").string(), "KEYSTRINGxyz", false), 0);
  // Serves as the archive for the two memory openers and as the reference at the end. The reader
  // opened in place works on these bytes directly, so image has to outlive it.
  const Bytes image = ReadBytes(archivePath);

  using Opener = std::function<int(ArchiveReader&)>;
  const std::vector<std::pair<const char*, Opener>> openers = {
      {"file",
       [&](ArchiveReader& r) { return r.OpenArchive(archivePath.c_str(), "KEYSTRINGxyz"); }},
      {"to memory",
       [&](ArchiveReader& r) {
         return r.OpenArchiveToMemory(archivePath.c_str(), "KEYSTRINGxyz");
       }},
      {"memory copy",
       [&](ArchiveReader& r) {
         return r.OpenArchiveFromMemory(image.data(), image.size(), "KEYSTRINGxyz", true);
       }},
      {"memory in place",
       [&](ArchiveReader& r) {
         return r.OpenArchiveFromMemory(image.data(), image.size(), "KEYSTRINGxyz", false);
       }},
  };
  for (const auto& [what, open] : openers) {
    SCOPED_TRACE(what);
    ArchiveReader reader;
    ASSERT_EQ(open(reader), 0);
    EXPECT_EQ(open(reader), -1) << "a second open of an open reader";
    for (const auto& [path, data] : tree) {
      SCOPED_TRACE(path);
      EXPECT_EQ(ReadWhole(reader, path), data);
    }
  }
  EXPECT_EQ(ReadBytes(archivePath), image) << "the caller's image is never written";
}

TEST_F(ArchiveTest, ReadsEveryFlagAndCodingCombination) {
  const Bytes text = TextBytes(30000);
  const std::vector<BuildFile> files = {
      {"plain.bin", RandomBytes(999, 5)},
      {"sub/lz.txt", text, ArchiveLzUse::kAlways, false},
      {"sub/huff.txt", text, ArchiveLzUse::kNever, true},
      {"sub/both/lzhuff.txt", text, ArchiveLzUse::kAlways, true},
      {"empty", {}},
  };
  struct Case {
    uint32_t flags;
    uint8_t huffmanKb;
    const char* keyString;
    uint32_t codePage;
  };
  // The Huffman KB counts for each end of a file. For the 30,000 bytes of huff.txt, 10 leaves
  // 30,000 - 2 * 10,240 = 9,520 bytes uncoded, 3 leaves 23,856, 1 leaves 27,952, and 255 covers
  // the file completely.
  const Case cases[] = {
      {0, 10, "twelve-chars", 65001},
      {kArchiveFlagNoScramble, 10, "twelve-chars", 65001},
      {kArchiveFlagHeaderUncoded, 255, nullptr, 932},
      {kArchiveFlagNoScramble | kArchiveFlagHeaderUncoded, 1, "", 932},
      {0, 3, "ab", 1252},
      // A code page outside the accepted list is read as 932.
      {0, 10, "twelve-chars", 1251},
      // Huffman KB 0: the coded head and tail are empty and every source is its stored middle.
      {0, 0, "twelve-chars", 65001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " kb " << int(c.huffmanKb)
                                      << " code page " << c.codePage);
    const Bytes archive =
        ArchiveBuilder({c.flags, c.codePage, c.huffmanKb, c.keyString}).Build(files);
    ArchiveReader reader;
    ASSERT_EQ(reader.OpenArchiveFromMemory(archive.data(), archive.size(), c.keyString, false), 0);
    for (const BuildFile& file : files) EXPECT_EQ(ReadWhole(reader, file.path), file.data);
    // A different key string reads scrambled archives as garbage or not at all.
    if ((c.flags & kArchiveFlagNoScramble) == 0 && (c.flags & kArchiveFlagHeaderUncoded) == 0) {
      ArchiveReader wrongKey;
      if (wrongKey.OpenArchiveFromMemory(archive.data(), archive.size(), "another key", false) ==
          0) {
        EXPECT_NE(ReadWhole(wrongKey, "plain.bin"), files[0].data);
      }
    }
  }
}

TEST_F(ArchiveTest, NavigatesFoldersAndFindsFilesWithoutRegardToCase) {
  const Bytes archive = ArchiveBuilder({}).Build({
      {"Bg/Day/Sky.PNG", {1, 2, 3}},
      {"Bg/readme", {4}},
      {"SUB", {5}},
      {"日本/ファイル.txt", {6, 7}},
  });
  ArchiveReader reader;
  ASSERT_EQ(reader.OpenArchiveFromMemory(archive.data(), archive.size(), nullptr, false), 0);
  ArchiveFileEntry entry;
  ArchiveDirectoryEntry folder;

  struct Lookup {
    const char* path;
    bool found;
  };
  // Both separators work and one at the front is accepted, but a doubled one inside the path makes
  // the lookup fail. A path that ends at a folder finds no file.
  const Lookup lookups[] = {
      {"bg\\day\\sky.png", true},
      {"BG/DAY/SKY.png", true},
      {"/bg/Day/sKY.Png", true},
      {"日本\\ファイル.TXT", true},
      {"sub", true},
      {"sub\\x.png", false},
      {"bg\\day", false},
      {"bg\\\\day\\sky.png", false},
      {"bg\\day\\", false},
      {"bg\\night\\sky.png", false},
      {"", false},
  };
  for (const Lookup& l : lookups) {
    EXPECT_EQ(reader.FindArchiveFile(l.path, entry, folder), l.found) << l.path;
  }

  EXPECT_EQ(reader.ChangeArchiveFolder("bg/day"), 0);
  EXPECT_TRUE(reader.FindArchiveFile("SKY.PNG", entry, folder));
  // Going through ".." here does not move the current folder: the later lookup of sky.png still
  // starts in bg/day.
  EXPECT_TRUE(reader.FindArchiveFile("..\\readme", entry, folder));
  EXPECT_TRUE(reader.FindArchiveFile("\\sub", entry, folder));
  EXPECT_EQ(reader.ChangeArchiveFolder("."), 0);
  EXPECT_EQ(reader.ChangeArchiveFolder("missing"), -1);
  EXPECT_TRUE(reader.FindArchiveFile("sky.png", entry, folder)) << "failed change restores";
  EXPECT_EQ(reader.ChangeArchiveFolder(".."), 0);
  EXPECT_TRUE(reader.FindArchiveFile("readme", entry, folder));
  EXPECT_EQ(reader.ChangeArchiveFolder("day/"), 0) << "a trailing separator ends the walk";
  EXPECT_EQ(reader.ChangeArchiveFolder("\\"), 0);
  EXPECT_EQ(reader.ChangeArchiveFolder(".."), -1) << "the root has no parent";
  EXPECT_EQ(reader.ChangeArchiveFolder("sub"), -1) << "a file is not a folder";
  // The second argument turns restoring off, so the walk ends in bg, the last folder it could
  // enter.
  EXPECT_EQ(reader.ChangeArchiveFolder("bg/missing", false), -1);
  EXPECT_TRUE(reader.FindArchiveFile("readme", entry, folder))
      << "without restoring, the walk stays where it failed";

  uint64_t position = 0, size = 0;
  // Back to the root, whose folder record has offset 0; from bg the path below would not be found.
  reader.SetCurrentFolder(0);
  ASSERT_TRUE(reader.GetArchiveFileInfo("bg/day/sky.png", position, size));
  EXPECT_EQ(size, 3u);
  EXPECT_GE(position, kArchiveHeaderSize);
}

TEST_F(ArchiveTest, FindListsMatchesThenDotEntries) {
  const Bytes archive = ArchiveBuilder({}).Build({
      {"a.b.png", {1}},
      {"b.png", {2, 2}},
      {"c.txt", {3}},
      {"sub/d.png", {4}},
  });
  ArchiveReader reader;
  ASSERT_EQ(reader.OpenArchiveFromMemory(archive.data(), archive.size(), nullptr, false), 0);
  auto list = [&](const char* pattern) {
    std::vector<std::string> names;
    ArchiveFindState state;
    ArchiveFindData data;
    for (int r = reader.ArchiveFindFirst(pattern, state, data); r == 0;
         r = reader.ArchiveFindNext(state, data)) {
      names.push_back(data.name + (data.isFolder ? "/" : ""));
    }
    return names;
  };
  using Names = std::vector<std::string>;
  // The root gets no "../", since it has no parent. The dot entries have to match the pattern as
  // well, so the patterns with an extension leave them out.
  EXPECT_EQ(list("*"), (Names{"a.b.png", "b.png", "c.txt", "sub/", "./"}));
  EXPECT_EQ(list("*.PNG"), (Names{"b.png"}));  // the run stops at the first "."
  EXPECT_EQ(list("?.png"), (Names{"b.png"}));
  EXPECT_EQ(list("sub\\*"), (Names{"d.png", "./", "../"}));
  EXPECT_EQ(list("missing\\*"), Names{});
  EXPECT_EQ(list("*.ogg"), Names{});

  ArchiveFindState state;
  ArchiveFindData data;
  ASSERT_EQ(reader.ArchiveFindFirst("b.*", state, data), 0);
  EXPECT_EQ(data.size, 2u);
  EXPECT_EQ(data.creationTime, 1u);
  EXPECT_EQ(data.lastWriteTime, 3u);
}

TEST_F(ArchiveTest, StreamSeekHoldsPositionWithinFileAndEndFlagFollowsReads) {
  const Bytes data = TextBytes(1000);
  const Bytes archive = ArchiveBuilder({}).Build({
      {"plain", data},
      {"coded", data, ArchiveLzUse::kAlways, true},
  });
  ArchiveReader reader;
  ASSERT_EQ(reader.OpenArchiveFromMemory(archive.data(), archive.size(), nullptr, false), 0);
  for (const char* name : {"plain", "coded"}) {
    SCOPED_TRACE(name);
    ArchiveFileStream stream;
    ASSERT_EQ(stream.ArchiveStreamOpen(reader, name, false), 0);
    uint8_t buffer[16];
    // Origins are 0 for the start, 1 for the current position and 2 for the end, as for fseek, but
    // a target outside the file is moved to the nearest end: 5,000 becomes 1,000.
    EXPECT_EQ(stream.ArchiveStreamSeek(5000, 0), 0);
    EXPECT_EQ(stream.ArchiveStreamTell(), 1000u);
    // Standing at the end is not enough; the flag comes with a read that runs into it, and the
    // next seek clears it.
    EXPECT_FALSE(stream.ArchiveStreamAtEnd());
    EXPECT_EQ(stream.ArchiveStreamRead(buffer, 16), 0u);
    EXPECT_TRUE(stream.ArchiveStreamAtEnd());
    EXPECT_EQ(stream.ArchiveStreamSeek(-10, 2), 0);
    EXPECT_FALSE(stream.ArchiveStreamAtEnd());
    EXPECT_EQ(stream.ArchiveStreamRead(buffer, 16), 10u);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 990, 10));
    EXPECT_EQ(stream.ArchiveStreamSeek(-2000, 1), 0);
    EXPECT_EQ(stream.ArchiveStreamTell(), 0u);
    EXPECT_EQ(stream.ArchiveStreamSeek(INT64_MIN, 1), 0);
    EXPECT_EQ(stream.ArchiveStreamSeek(INT64_MAX, 1), 0);
    EXPECT_EQ(stream.ArchiveStreamTell(), 1000u);
    EXPECT_EQ(stream.ArchiveStreamSeek(7, 1 - 2), -1) << "unknown origin";
    EXPECT_EQ(stream.ArchiveStreamSeek(333, 0), 0);
    EXPECT_EQ(stream.ArchiveStreamRead(buffer, 16), 16u);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 333, 16));
    EXPECT_EQ(stream.ArchiveStreamIdle(), 1);
  }
}

// Offsets inside an archive built with an uncoded, unscrambled header block, so tests can
// patch its tables in place.
struct PlainLayout {
  ArchiveHeader head;
  size_t files;    // absolute offset of the file table
  size_t folders;  // absolute offset of the folder table
};

// Valid only for an archive whose header block is stored as plain bytes. The head's table offsets
// count from that block, so its own offset is added.
PlainLayout LayoutOf(const Bytes& archive) {
  PlainLayout layout;
  std::memcpy(&layout.head, archive.data(), sizeof layout.head);
  layout.files = layout.head.headerBlockOffset + layout.head.fileTableOffset;
  layout.folders = layout.head.headerBlockOffset + layout.head.folderTableOffset;
  return layout;
}

// Calls name T, because it decides how many bytes are overwritten: 1u << 20 by itself would change
// four bytes of an eight-byte field. memcpy also copes with fields that are not aligned in the
// buffer.
template <typename T>
void Patch(Bytes& archive, size_t offset, T value) {
  std::memcpy(archive.data() + offset, &value, sizeof value);
}

TEST_F(ArchiveTest, RejectsCorruptArchivesWithLoggedError) {
  // Root: "a" (folder, file entry 72) then "b.txt" (file entry 144); "a" holds "c.txt" (216).
  const Bytes good = ArchiveBuilder({kArchiveFlagNoScramble | kArchiveFlagHeaderUncoded})
                         .Build({{"a/c.txt", TextBytes(100)}, {"b.txt", TextBytes(50)}});
  const Bytes packedLike = ArchiveBuilder({}).Build({{"a/c.txt", TextBytes(100)}});
  const PlainLayout at = LayoutOf(good);
  const size_t dataOffsetField = offsetof(ArchiveFileEntry, dataOffset);
  const size_t sizeField = offsetof(ArchiveFileEntry, size);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> corrupt;
  };
  // Byte 2 is the low byte of the version. Entry 72 is folder a, so a data offset of 0 there leads
  // back to the root. Folder records are 32 bytes with the parent at 8, so 32 + 8 is a's parent
  // link, and the value 32 makes a its own parent. Data offset 2^64 - 9 plus b.txt's 50 bytes
  // wraps to 41, so a plain sum compared with the archive size would let it through.
  const Case cases[] = {
      {"empty", [](Bytes& a) { a.clear(); }},
      {"shorter than the head", [](Bytes& a) { a.resize(40); }},
      {"bad magic", [](Bytes& a) { a[0] = 'Q'; }},
      {"version 7", [](Bytes& a) { a[2] = 7; }},
      {"version 9", [](Bytes& a) { a[2] = 9; }},
      {"truncated header block", [](Bytes& a) { a.erase(a.end() - 5, a.end()); }},
      {"header block offset past the end",
       [](Bytes& a) {
         Patch<uint64_t>(a, offsetof(ArchiveHeader, headerBlockOffset), a.size() + 1);
       }},
      {"header block size huge",
       [](Bytes& a) { Patch<uint32_t>(a, offsetof(ArchiveHeader, headerBlockSize), 0xFFFFFFF0u); }},
      {"file table offset past the block",
       [](Bytes& a) { Patch<uint64_t>(a, offsetof(ArchiveHeader, fileTableOffset), 1u << 20); }},
      {"folder table offset past the block",
       [](Bytes& a) { Patch<uint64_t>(a, offsetof(ArchiveHeader, folderTableOffset), 1u << 20); }},
      {"root lists too many entries",
       [&](Bytes& a) {
         Patch<uint64_t>(a, at.folders + offsetof(ArchiveDirectoryEntry, entryCount),
                         uint64_t{1} << 40);
       }},
      {"root first entry past the table",
       [&](Bytes& a) {
         Patch<uint64_t>(a, at.folders + offsetof(ArchiveDirectoryEntry, firstEntry), 1u << 30);
       }},
      {"folder cycle back to the root",
       [&](Bytes& a) { Patch<uint64_t>(a, at.files + 72 + dataOffsetField, 0); }},
      {"folder entry past the folder table",
       [&](Bytes& a) { Patch<uint64_t>(a, at.files + 72 + dataOffsetField, 1u << 20); }},
      {"sub-folder's parent link is wrong",
       [&](Bytes& a) { Patch<uint64_t>(a, at.folders + 32 + 8, 32); }},
      {"name offset past the name table",
       [&](Bytes& a) { Patch<uint64_t>(a, at.files + 144, 1u << 20); }},
      {"file size larger than the archive",
       [&](Bytes& a) { Patch<uint64_t>(a, at.files + 144 + sizeField, 1u << 20); }},
      {"file size near the 64-bit limit",
       [&](Bytes& a) { Patch<uint64_t>(a, at.files + 144 + sizeField, ~uint64_t{0} - 3); }},
      {"file data offset past the end",
       [&](Bytes& a) { Patch<uint64_t>(a, at.files + 144 + dataOffsetField, ~uint64_t{0} - 8); }},
      {"coded header block cut short",
       [&](Bytes& a) { a.assign(packedLike.begin(), packedLike.end() - 9); }},
      {"coded header block scrambled wrong",
       [&](Bytes& a) {
         a = packedLike;
         a[a.size() - 3] ^= 0x5A;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy each time, so the offsets in at hold and the damage does not add up.
    Bytes archive = good;
    c.corrupt(archive);
    g_pendingLogText.clear();
    ArchiveReader reader;
    // An exact-size copy lets the sanitizers see any read past the bytes.
    EXPECT_EQ(reader.OpenArchiveFromMemory(archive.data(), archive.size(), nullptr, true), -1);
    EXPECT_TRUE(ErrorLogged());
    EXPECT_FALSE(reader.IsOpen());
  }

  // The same from a file; a reader left closed can be opened again.
  const Bytes cut(good.begin(), good.end() - 5);
  // The header block comes last, so losing five bytes at the end cuts into it.
  WriteBytes(dir_ / "cut.bin", cut);
  WriteBytes(dir_ / "good.bin", good);
  ArchiveReader reader;
  EXPECT_EQ(reader.OpenArchive((dir_ / "cut.bin").c_str(), nullptr), -1);
  EXPECT_EQ(reader.OpenArchive((dir_ / "missing.bin").c_str(), nullptr), -1);
  ASSERT_EQ(reader.OpenArchive((dir_ / "good.bin").c_str(), nullptr), 0);
  EXPECT_EQ(ReadWhole(reader, "b.txt"), TextBytes(50));
}

TEST_F(ArchiveTest, CorruptCodedFileFailsToOpenWithoutHarmingOthers) {
  Bytes archive = ArchiveBuilder({kArchiveFlagNoScramble | kArchiveFlagHeaderUncoded})
                      .Build({{"lz.txt", TextBytes(4000), ArchiveLzUse::kAlways, false},
                              {"ok.txt", TextBytes(10)}});
  // lz.txt sorts before ok.txt, so its data is written first and starts exactly at dataAreaOffset.
  const PlainLayout at = LayoutOf(archive);
  // The LZ stream's head claims another decoded size than the entry.
  archive[at.head.dataAreaOffset] ^= 0x01;
  ArchiveReader reader;
  // Opening the archive succeeds: the damage inside coded data is only noticed when that file is
  // opened.
  ASSERT_EQ(reader.OpenArchiveFromMemory(archive.data(), archive.size(), nullptr, false), 0);
  ArchiveFileStream stream;
  EXPECT_EQ(stream.ArchiveStreamOpen(reader, "lz.txt", false), -1);
  EXPECT_TRUE(ErrorLogged());
  EXPECT_EQ(ReadWhole(reader, "ok.txt"), TextBytes(10));
}

}  // namespace
