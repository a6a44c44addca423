/*
 * Tests the archive folder layer, which serves the files of a packed archive as if its folder lay
 * on disk, so that data.bin answers for paths under data. The fixture sets the archive extension
 * and key and installs the layer. A test then packs small trees, mixes in loose files and reads
 * both back through the kit's FileRead_* calls or the layer's own ArchiveFolder* calls. Paths are
 * mostly relative while the files are written under the fixture's temporary folder, so that folder
 * has to be the current directory. Two tests at the end need no fixture and check name patterns
 * and file time conversion directly.
 */
#include "base/archive/archive_folder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/archive/archive_names.h"
#include "base/archive/pack/archive_packer.h"
#include "base/log.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Pack writes archives with this key and SetUp gives the same one to the reader, so the two have
// to stay equal for archived files to be readable.
constexpr const char* kKey = "ABCDEFGHIJKL";

Bytes TextBytes(size_t size, int salt = 0) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    text += "line " + std::to_string((i + salt) % 41) + " of the tale\n";
  }
  // The loop stops at or just past the size, so the last line is cut to give exactly the bytes
  // asked for; size 0 gives an empty result.
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

// Reads a whole file through the kit's FileRead_* calls; {'?'} when it cannot be opened.
Bytes ReadThroughKit(const std::string& path) {
  // Handle 0 means the open failed. The {'?'} returned then differs from the empty result of a
  // file with no bytes, so tests can tell a missing file from an empty one.
  const int handle = FileRead_open(path.c_str());
  if (handle == 0) return {'?'};
  Bytes out;
  uint8_t piece[1000];
  // Reads on until a call gives 0 or less. A file of 20000 bytes takes twenty full pieces and one
  // more read that returns 0, so reads across piece borders are exercised too.
  for (int64_t got; (got = FileRead_read(piece, sizeof piece, handle)) > 0;) {
    out.insert(out.end(), piece, piece + got);
  }
  FileRead_close(handle);
  return out;
}

// Writes an RGBA PNG of w x h pixels with libpng.
void WritePng(const fs::path& path, int w, int h, const std::vector<uint32_t>& rgba) {
  fs::create_directories(path.parent_path());
  // The ASSERT below returns from this helper only, not from the test that called it, and it works
  // here because the helper returns void.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(4 * w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = rgba[y * w + x];
      // Pixels are 0xRRGGBBAA and the shift goes 24, 16, 8, 0, which gives the R, G, B, A byte
      // order of the row whatever the machine's byte order: 0xFF0000FF becomes 255, 0, 0, 255.
      for (int c = 0; c < 4; ++c) row[4 * x + c] = static_cast<uint8_t>(p >> (24 - 8 * c));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Gives each test its own temporary folder and a freshly installed layer. Extension, key, file
// source and log text are global, so what a test changes has to be put back before the next one
// runs.
class ArchiveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests search this text for errors, so what an earlier test logged must not remain in it.
    g_pendingLogText.clear();
    SetDXArchiveExtension("bin");
    SetArchiveKeyString(kKey);
    InstallArchiveFolders();
  }
  void TearDown() override {
    // The layer is ended here, while the temporary folder still exists; folder_ is destroyed with
    // the fixture, after TearDown. The global settings go back to their defaults afterwards.
    EndArchiveFolders();
    SetKitFileSource(nullptr);
    SetArchiveKeyString(nullptr);
    SetDXArchiveExtension(nullptr);
  }

  // Writes `files` under `folder`, packs the folder into "<archive>" and, unless `keepLoose`,
  // removes the loose folder.
  void Pack(const std::string& archive, const std::string& folder,
            const std::map<std::string, Bytes>& files, bool keepLoose = false) {
    // The tree is built in a numbered folder of its own, so several calls in one test do not mix
    // their files and nothing of the source is left where the layer would look.
    const fs::path source = dir_ / ("pack_src_" + std::to_string(packs_++));
    WriteTree(source, files);
    fs::create_directories((dir_ / archive).parent_path());
    ASSERT_EQ(PackFolder((dir_ / archive).string(), source.string(), kKey, false), 0);
    fs::remove_all(source);
    // Deletes whatever already lies in the folder, archives included. Loose files meant to sit
    // beside the archive must therefore be written after this call.
    if (!keepLoose) fs::remove_all(dir_ / folder);
  }

  bool ErrorLogged() const { return g_pendingLogText.find("Error:") != std::string::npos; }

  TempFolder folder_{"archive_folder", true};
  // Refers into folder_, so it must stay declared after it: members are initialised in order of
  // declaration.
  const fs::path& dir_ = folder_.Path();
  int packs_ = 0;
};

TEST_F(ArchiveFolder, ReadsPackedTreeThroughFileRead) {
  const std::map<std::string, Bytes> files = {
      {"script.txt", TextBytes(20000)},                   // LZ
      {"empty.txt", {}},                                  // nothing stored
      {"noise.dat", RandomBytes(5000, 1)},                // plain: LZ does not pay
      {"image/Big.png", RandomBytes(40000, 2)},           // partial Huffman
      {"image/old/tile.bmp", TextBytes(3000, 7)},         // LZ and Huffman
      {"voice/日本語ファイル.ogg", RandomBytes(900, 3)},  // UTF-8 name, Huffman
  };
  // No loose data folder is left after this, so the bytes compared below can come only from the
  // archive.
  Pack("data.bin", "data", files);
  // Kept in a variable because the case table holds only a pointer to its characters.
  const std::string absolute = (dir_ / "data/script.txt").string();
  struct Case {
    const char* path;
    const char* packed;
  };
  // Case, either slash, "." and ".." steps and an absolute path must all lead to the same packed
  // file. The second column is the name exactly as packed, which files.at needs.
  const Case cases[] = {
      {"data\\script.txt", "script.txt"},
      {"DATA/Script.TXT", "script.txt"},
      {"data\\empty.txt", "empty.txt"},
      {"data\\noise.dat", "noise.dat"},
      {"data\\image\\big.PNG", "image/Big.png"},
      {"Data\\Image\\OLD\\tile.bmp", "image/old/tile.bmp"},
      {"data\\voice\\日本語ファイル.OGG", "voice/日本語ファイル.ogg"},
      {"./data/../data\\image/./big.png", "image/Big.png"},
      {absolute.c_str(), "script.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Bytes& expected = files.at(c.packed);
    EXPECT_EQ(FileRead_size(c.path), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(ReadThroughKit(c.path), expected);
    const uint32_t handle = ArchiveFolderOpen(c.path, true);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ArchiveFolderInArchive(handle), 1);
    EXPECT_EQ(ArchiveFolderIdle(handle), 1);
    EXPECT_EQ(ArchiveFolderClose(handle), 0);
  }
  // A missing file is an ordinary answer, size -1 and handle 0, and must leave no error in the
  // log.
  EXPECT_EQ(FileRead_size("data\\missing.txt"), -1);
  EXPECT_EQ(FileRead_open("data\\missing.txt"), 0);
  EXPECT_FALSE(ErrorLogged()) << g_pendingLogText;
}

TEST_F(ArchiveFolder, ArchiveServesItsFilesAndMissingOnesFallBackToLoose) {
  // Packed first, since Pack clears data/image and would take the loose files below with it.
  Pack("data/image.bin", "data/image", {{"bg.png", {1, 2, 3}}, {"SUB", {4}}, {"deep/x.txt", {5}}});
  WriteBytes(dir_ / "data/image/bg.png", {9, 9});
  WriteBytes(dir_ / "data/image/new.png", {7, 7, 7});
  WriteBytes(dir_ / "data/image/sub/x.png", {6});
  WriteBytes(dir_ / "data/other.txt", {8});

  struct Case {
    const char* path;
    Bytes expected;
    int inArchive;
  };
  // bg.png exists in both places with different bytes, so the result shows which copy was read;
  // new.png exists only loose and deep/x.txt only in the archive.
  const Case cases[] = {
      {"data\\image\\bg.png", {1, 2, 3}, 1},
      {"data\\image\\new.png", {7, 7, 7}, 0},
      // The archive's root file "SUB" is not a folder.
      {"data\\image\\sub\\x.png", {6}, 0},
      {"data\\image\\deep\\x.txt", {5}, 1},
      {"data\\other.txt", {8}, 0},
  };
  for (int round = 0; round < 2; ++round) {  // the second round goes by the last match
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      EXPECT_EQ(ReadThroughKit(c.path), c.expected);
      const uint32_t handle = ArchiveFolderOpen(c.path, false);
      EXPECT_EQ(ArchiveFolderInArchive(handle), c.inArchive);
      ArchiveFolderClose(handle);
    }
  }
}

TEST_F(ArchiveFolder, ShortestFolderWithArchiveWins) {
  // This archive has to be packed first: Pack ends by deleting the data folder, which would take
  // data/image.bin with it. Both archives can answer the path, data.bin as image/a.png and
  // data/image.bin as a.png.
  Pack("data.bin", "data", {{"image/a.png", {1}}});
  Pack("data/image.bin", "data/image", {{"a.png", {2}}});
  EXPECT_EQ(ReadThroughKit("data\\image\\a.png"), Bytes{1});
}

TEST_F(ArchiveFolder, ExtensionAndKeySettingsChooseTheArchive) {
  Pack("data.pak", "data", {{"a.txt", {1, 2}}});
  EXPECT_EQ(ReadThroughKit("data\\a.txt"), Bytes{'?'}) << "a .pak file is no .bin archive";
  // The same path failed just before, so this also shows that the failed lookup is not held
  // against it once the extension changes.
  SetDXArchiveExtension("pak");
  EXPECT_EQ(ReadThroughKit("data\\a.txt"), (Bytes{1, 2}));
  SetArchiveKeyString("some other key");
  // The archive was read with the right key a moment ago, so changing the key must also affect an
  // archive already used. Only inequality is checked, as the exact outcome of a wrong key is left
  // open.
  EXPECT_NE(ReadThroughKit("data\\a.txt"), (Bytes{1, 2})) << "a wrong key cannot read it";
  SetArchiveKeyString(kKey);
  SetDXArchiveExtension(std::string(64, 'x').c_str());
  Pack("data.DXA", "data", {{"a.txt", {3}}});
  EXPECT_EQ(ReadThroughKit("data\\a.txt"), Bytes{3}) << "too long an extension means DXA";
}

TEST_F(ArchiveFolder, SeekTellAndEofThroughFileRead) {
  const Bytes text = TextBytes(3000);
  Pack("data.bin", "data", {{"coded.txt", text}, {"plain.dat", RandomBytes(3000, 9)}});
  WriteBytes(dir_ / "loose.txt", text);
  // Compressed, plain and loose files are all 3000 bytes long and must behave alike, so one set of
  // expectations serves the three.
  for (const char* path : {"data\\coded.txt", "data\\plain.dat", "loose.txt"}) {
    SCOPED_TRACE(path);
    const int handle = FileRead_open(path);
    ASSERT_GT(handle, 0);
    // Origins are 0 for the start, 1 for the current position and 2 for the end. Seeks outside the
    // file succeed and are clamped: 10000 lands on 3000, and further down -5000 from 3000 lands on
    // 0.
    EXPECT_EQ(FileRead_seek(handle, 10000, 0), 0);
    EXPECT_EQ(FileRead_tell(handle), 3000);
    EXPECT_EQ(FileRead_eof(handle), 1);
    uint8_t buffer[8];
    EXPECT_EQ(FileRead_read(buffer, sizeof buffer, handle), 0);
    // Goes to 2992, which clears the end state; the 8 bytes read next reach 3000 again.
    EXPECT_EQ(FileRead_seek(handle, -8, 2), 0);
    EXPECT_EQ(FileRead_eof(handle), 0);
    EXPECT_EQ(FileRead_read(buffer, sizeof buffer, handle), 8);
    EXPECT_EQ(FileRead_seek(handle, -5000, 1), 0);
    EXPECT_EQ(FileRead_tell(handle), 0);
    EXPECT_EQ(FileRead_seek(handle, 100, 1), 0);
    EXPECT_EQ(FileRead_read(buffer, sizeof buffer, handle), 8);
    EXPECT_EQ(FileRead_tell(handle), 108);
    EXPECT_EQ(FileRead_close(handle), 0);
  }
  // The layer's own calls: items, the end flag and positions.
  const uint32_t handle = ArchiveFolderOpen("data\\coded.txt", false);
  uint32_t words[4];
  EXPECT_EQ(ArchiveFolderSeek(handle, -10, 2), 0);
  // From 2990 only 10 bytes remain, which hold two whole items of 4 bytes, and the count returned
  // is in items, not bytes.
  EXPECT_EQ(ArchiveFolderRead(words, sizeof(uint32_t), 4, handle), 2u);
  // The short read does not raise the end flag; only the next read, which gets no item, does.
  EXPECT_EQ(ArchiveFolderAtEnd(handle), 0);
  EXPECT_EQ(ArchiveFolderRead(words, sizeof(uint32_t), 4, handle), 0u);
  EXPECT_EQ(ArchiveFolderAtEnd(handle), 1);
  EXPECT_EQ(ArchiveFolderTell(handle), 3000);
  EXPECT_EQ(ArchiveFolderClose(handle), 0);
  // A closed handle is refused with -1, and a number that was never a handle reads 0 items.
  EXPECT_EQ(ArchiveFolderClose(handle), -1);
  EXPECT_EQ(ArchiveFolderTell(handle), -1);
  EXPECT_EQ(ArchiveFolderRead(words, 4, 1, 12345), 0u);
}

TEST_F(ArchiveFolder, LoadGraphReadsPngInsideArchive) {
  WritePng(dir_ / "pack_png/chara/face.png", 2, 2,
           {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF});
  // Calls PackFolder directly because the tree comes from WritePng. The archive is named Data.bin
  // while the path says data, so its name must be matched without regard to case.
  ASSERT_EQ(PackFolder((dir_ / "Data.bin").string(), (dir_ / "pack_png").string(), kKey, false), 0);
  InitGraph();
  const int graph = LoadGraph("data\\CHARA\\face.png");
  ASSERT_NE(graph, -1);
  int w = 0, h = 0;
  GetGraphSize(graph, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  const KitPixel red = KitTestReadPixel(graph, 0, 0);
  // Pixel (0, 1) is the first of the second row, index 1 * 2 + 0 = 2, which is 0x0000FFFF. Its
  // blue also shows that rows and colour channels are not swapped.
  const KitPixel blue = KitTestReadPixel(graph, 0, 1);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.b, 0);
  EXPECT_EQ(blue.b, 255);
  EXPECT_EQ(blue.r, 0);
  InitGraph();
}

// Every folder level of a path is tried as an archive, so a file there that is no archive at
// all is passed over quietly; one that claims to be an archive and is broken is reported.
TEST_F(ArchiveFolder, CandidatesThatAreNoArchivesPassQuietlyAndCorruptArchivesAreReported) {
  Pack("data.bin", "data", {{"a.txt", TextBytes(500)}});
  const Bytes good = ReadBytes(dir_ / "data.bin");
  // Written after Pack, which would have removed it. Its single byte differs from the packed text,
  // so the result shows that the loose file was read.
  WriteBytes(dir_ / "data/a.txt", {1});
  struct Case {
    const char* what;
    Bytes archive;
    bool reported;
  };
  Bytes badMagic = good;
  badMagic[1] = 'Y';
  Bytes version9 = good;
  version9[2] = 9;
  // The first four do not pass for an archive and must leave the log empty. The last two keep the
  // start of a good archive, two thirds of it or 64 bytes, so they are recognised and then found
  // broken.
  const Case cases[] = {
      {"text", TextBytes(100), false},
      {"one byte", {'D'}, false},
      {"bad magic", badMagic, false},
      {"version 9", version9, false},
      {"truncated", Bytes(good.begin(), good.end() - good.size() / 3), true},
      {"head only", Bytes(good.begin(), good.begin() + 64), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same path gets new content in each round, so a verdict on the earlier content must not
    // stick; otherwise the truncated case would pass as quietly as the ones before it.
    WriteBytes(dir_ / "data.bin", c.archive);
    g_pendingLogText.clear();
    EXPECT_EQ(ReadThroughKit("data\\a.txt"), Bytes{1});
    EXPECT_EQ(FileRead_size("data\\a.txt"), 1);
    if (c.reported) {
      EXPECT_TRUE(ErrorLogged());
    } else {
      EXPECT_EQ(g_pendingLogText, "");
    }
  }
}

// Opening a pipe waits for a writer and a device never ends: neither is taken for an archive or
// a file, and the loose file beside the candidate is still read.
TEST_F(ArchiveFolder, PipesAndDevicesAreNeitherArchivesNorFiles) {
  WriteBytes(dir_ / "data/a.txt", {1});
  // The pipe stands where the archive for data would be. No writer ever opens it, so a plain
  // blocking open for reading would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir_ / "data.bin").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir_ / "data/pipe.txt").c_str(), 0600), 0);
  // The device is reached through a link, so the check has to judge what the link leads to, not
  // the link itself.
  fs::create_symlink("/dev/zero", dir_ / "data/zero.txt");
  EXPECT_EQ(ReadThroughKit("data\\a.txt"), Bytes{1});
  for (const char* path : {"data\\pipe.txt", "data\\zero.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FileRead_size(path), -1);
    EXPECT_EQ(FileRead_open(path), 0);
  }
}

TEST_F(ArchiveFolder, HandleTableRefusesPastItsSize) {
  Pack("data.bin", "data", {{"empty", {}}});
  std::vector<uint32_t> handles;
  // Fills the table without closing anything. Handles are 0xF0000000 plus the slot number, so the
  // last is 0xF0007FFF.
  for (int i = 0; i < 32768; ++i) {
    const uint32_t handle = ArchiveFolderOpen("data\\empty", false);
    ASSERT_NE(handle, 0u) << i;
    handles.push_back(handle);
  }
  EXPECT_EQ(handles.front(), 0xF0000000u);
  EXPECT_EQ(handles.back(), 0xF0000000u | 32767);
  EXPECT_EQ(ArchiveFolderOpen("data\\empty", false), 0u);
  EXPECT_NE(g_pendingLogText.find("同時に開けるファイルの数が限界を超えました"), std::string::npos);
  // Closing one makes room again, and the freed slot is the one reused.
  EXPECT_EQ(ArchiveFolderClose(handles[1234]), 0);
  // With one slot free, the new handle must equal the closed one, and the open after it fails
  // again because the table is full.
  EXPECT_EQ(ArchiveFolderOpen("data\\empty", false), handles[1234]);
  EXPECT_EQ(ArchiveFolderOpen("data\\empty", false), 0u);
}

TEST_F(ArchiveFolder, FullArchiveTableReadsLooseUntilAnArchiveFallsIdle) {
  Pack("a0.bin", "a0", {{"f", {}}});
  const Bytes archive = ReadBytes(dir_ / "a0.bin");
  // Copies one archive under new names, giving a0 to a4096: 4097 archives, one more than the table
  // holds.
  for (int i = 1; i <= 4096; ++i) {
    WriteBytes(dir_ / ("a" + std::to_string(i) + ".bin"), archive);
  }
  WriteBytes(dir_ / "a4096/f", {1});
  const std::string extra = "a4096\\f";
  std::vector<uint32_t> handles;
  // Each archive gets one open handle and so stays in use; closing that handle is enough to make
  // it idle.
  for (int i = 0; i < 4096; ++i) {
    const uint32_t handle = ArchiveFolderOpen(("a" + std::to_string(i) + "\\f").c_str(), false);
    ASSERT_EQ(ArchiveFolderInArchive(handle), 1) << i;
    handles.push_back(handle);
  }
  uint32_t handle = ArchiveFolderOpen(extra.c_str(), false);
  // The open still succeeds, but through the loose a4096/f written above.
  EXPECT_EQ(ArchiveFolderInArchive(handle), 0) << "every archive is in use";
  ArchiveFolderClose(handle);
  // Leaves a17.bin as the only idle archive, so a4096.bin can take its place. Once the a4096
  // handle is closed as well, a17 can be opened from its archive again.
  ArchiveFolderClose(handles[17]);
  handle = ArchiveFolderOpen(extra.c_str(), false);
  EXPECT_EQ(ArchiveFolderInArchive(handle), 1) << "the idle archive made room";
  ArchiveFolderClose(handle);
  handle = ArchiveFolderOpen("a17\\f", false);
  EXPECT_EQ(ArchiveFolderInArchive(handle), 1) << "archives reopen once there is room";
}

TEST_F(ArchiveFolder, FindListsArchiveOrLooseFolder) {
  Pack("data.bin", "data",
       {{"a.png", {1}}, {"a.b.png", {1}}, {"b.txt", {2, 2}}, {"sub/c.png", {3}}});
  WriteBytes(dir_ / "data/loose.png", {4});  // hidden by the archive
  WriteBytes(dir_ / "loose/x.Png", {5});
  WriteBytes(dir_ / "loose/x.y.Png", {5});
  WriteBytes(dir_ / "loose/y.txt", {6});

  // Collects the names a pattern finds, with "/" after folders. FindFirst already fills in the
  // first entry, hence the do-while; a negative result means nothing matched and there is no
  // search to close.
  auto list = [](const char* pattern) {
    std::vector<std::string> names;
    ArchiveFolderFindData data;
    const int find = ArchiveFolderFindFirst(pattern, data);
    if (find < 0) return names;
    do {
      names.push_back(data.name + (data.isFolder ? "/" : ""));
    } while (ArchiveFolderFindNext(find, data) == 0);
    EXPECT_EQ(ArchiveFolderFindClose(find), 0);
    return names;
  };
  using Names = std::vector<std::string>;
  // The loose file does not appear, so an archive replaces the folder's listing rather than adding
  // to it. The archive's top folder lists "./" but no "../", while sub below lists both.
  EXPECT_EQ(list("data\\*"), (Names{"a.b.png", "a.png", "b.txt", "sub/", "./"}));
  // A '*' run ends at the first "." of the name, so "*.PNG" leaves "A.B.PNG" out.
  EXPECT_EQ(list("data\\*.png"), (Names{"a.png"}));
  EXPECT_EQ(list("DATA\\SUB\\*"), (Names{"c.png", "./", "../"}));
  EXPECT_EQ(list("data\\missing\\*"), Names{});
  EXPECT_EQ(list("loose\\*.png"), (Names{"x.Png"}));
  // "?" takes exactly one character and the final "*" takes all that is left, so x.y.Png matches
  // here although "*.png" left it out.
  EXPECT_EQ(list("loose\\?.*"), (Names{"x.Png", "x.y.Png", "y.txt"}));

  ArchiveFolderFindData data;
  const int find = ArchiveFolderFindFirst("data\\b.*", data);
  ASSERT_GT(find, 0);
  EXPECT_EQ(data.size, 2u);
  EXPECT_GE(data.lastWriteTime.year, 2000);
  EXPECT_EQ(ArchiveFolderFindClose(find), 0);
  EXPECT_EQ(ArchiveFolderFindClose(find), -1);
}

// Checks the matcher by itself. A "*" stops at the first place where the pattern's next character
// occurs and never tries a later one: for "*C" and "ABCBC" the run takes "AB", "C" matches, and
// the remaining "BC" makes it fail.
TEST(ArchiveNamePattern, RunsEndAtTheFirstOccurrenceOfTheNextCharacter) {
  struct Case {
    const char* pattern;
    const char* name;
    uint32_t codePage;
    bool matches;
  };
  // In code page 932 the byte 0x82 starts a two-byte character, so a 0x41 after it belongs to that
  // character. The literal is split before its last "A" because a hex escape takes in all hex
  // digits that follow, and "\x41A" would be a single escape.
  const Case cases[] = {
      {"*.PNG", "A.B.PNG", 65001, false},  // no backtracking to the second "."
      {"*.PNG", "B.PNG", 65001, true},
      {"*.PNG", ".PNG", 65001, true},  // an empty run
      {"*B.PNG", "A.B.PNG", 65001, true},
      {"*C", "ABCBC", 65001, false},
      {"*.*", "A.B.PNG", 65001, true},  // a final run takes the rest
      {"*", "", 65001, true},
      {"A*", "A", 65001, true},
      {"?.PNG", "B.PNG", 65001, true},
      {"?.PNG", "AB.PNG", 65001, false},
      {"??", "A", 65001, false},
      {"AB", "ABC", 65001, false},
      {"ABC", "AB", 65001, false},
      {"ABC", "ABD", 65001, false},
      // '?' and the characters a run looks for are whole characters of the code page.
      {"?.TXT", "あ.TXT", 65001, true},
      {"*ん.TXT", "あいん.TXT", 65001, true},
      {"?", "\x82\xA0", 932, true},
      {"*A",
       "\x82\x41"
       "A",
       932, true},  // the trail byte 0x41 is no "A"
      {"*A", "\x82\x41", 932, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveNameMatchesPattern(c.pattern, c.name, c.codePage), c.matches)
        << c.pattern << " " << c.name;
  }
}

TEST(ArchiveFileTime, ConvertsToLocalDate) {
  // Time 0 gives year 0 rather than a date in 1601, where the count of 100 ns units starts.
  EXPECT_EQ(ArchiveFileTimeToLocalDate(0).year, 0);
  // 2001-01-01 00:00:00 UTC lies in 2000 or 2001 whatever the local zone.
  const ArchiveFindDate date = ArchiveFileTimeToLocalDate(126227808000000000ULL);
  EXPECT_TRUE(date.year == 2001 || date.year == 2000) << date.year;
}

}  // namespace
