/*
 * Exercises CGlobalFlag, the state that outlives a single run: numbered flags, seen pictures and
 * scenes, and medals. Constructing an object loads the flag file from g_userDataFolder and
 * destroying it saves again, so the inner scopes below stand for separate runs of the program. On
 * the way out the state becomes JSON inside one LZ4 block; on the way in a file that fails at
 * either step is moved aside under a numbered name, and the object starts with its defaults.
 * Gallery entries and replay records live in the same object but are not saved.
 */
#include "settings/global_flag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "base/log.h"
#include "settings/damaged_player_file.h"
#include "settings/lz4_block.h"
#include "support/bytes.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// A user data folder of its own for every test.
class GlobalFlag : public ::testing::Test {
 protected:
  void SetUp() override { g_userDataFolder = dir_.string() + "/"; }
  // The objects of a test body are destroyed before TearDown runs, so their saves still land in
  // the temporary folder.
  void TearDown() override { g_userDataFolder.clear(); }
  std::filesystem::path FlagFile() const { return dir_ / kGlobalFlagFileName; }
  std::filesystem::path DamagedFile(int number = 0) const {
    return dir_ / DamagedCopyName(kGlobalFlagFileName, number);
  }
  static std::vector<uint8_t> Block(const std::string& text) {
    std::vector<uint8_t> block;
    // ASSERT_TRUE would not compile here: it returns without a value, and this function has to
    // return the block.
    EXPECT_TRUE(CompressLz4Block(text, kGlobalFlagsLz4Bound, "test", block));
    return block;
  }

  // folder_ has to stay above dir_, which is a reference bound to the path that folder_ returns.
  TempFolder folder_{"global_flag"};
  const std::filesystem::path& dir_ = folder_.Path();
  LogCapture log_;
};

TEST(PictureKey, NormalisesFolderCaseAndImageExtensions) {
  struct Case {
    const char* path;
    const char* key;
  };
  // The key drops what precedes the last slash of either kind, lowers ASCII letters and removes
  // .png and .jpg wherever they stand: ev01.png.jpg loses both, and ev.jpgx keeps its x as evx.
  // The extension .jpeg is not one of them, so it stays in the key.
  const Case cases[] = {
      {"CG\\Ev01.JPG", "ev01"},
      {"data/cg/ev01.png", "ev01"},
      {"a\\b/C.PnG", "c"},
      {"ev01.png.jpg", "ev01"},
      {"ev.jpgx", "evx"},
      {"ev01.jpeg", "ev01.jpeg"},
      {"plain", "plain"},
      {"folder\\", ""},
      {"", ""},
      {"\xe7\x94\xbb\xe5\x83\x8f.PNG", "\xe7\x94\xbb\xe5\x83\x8f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MakePictureKey(c.path), c.key);
  }
}

TEST_F(GlobalFlag, MarkedPictureIsSeenUnderAnyFolderCaseOrImageExtension) {
  CGlobalFlag flags;
  flags.MarkPictureSeen("data\\CG\\Ev01.JPG");
  flags.AddGalleryVariant(0, 0, 0, "cg\\ev01.png");
  EXPECT_TRUE(flags.IsGalleryEntrySeen(0, -1));
  EXPECT_TRUE(flags.IsGalleryEntrySeen(0, 0));
  EXPECT_EQ(flags.GetGalleryEntryImage(0), "ev01.png");
}

TEST_F(GlobalFlag, MarksAreIgnoredWhileRecordedInputPlaysBack) {
  CGlobalFlag flags;
  bool replaying = true;
  // The callback reads replaying by reference, so flipping the variable later changes the answer
  // for the next mark.
  flags.isReplayingInput = [&] { return replaying; };
  flags.MarkPictureSeen("ev01.png");
  flags.MarkSceneSeen("scene01");
  EXPECT_TRUE(flags.seenPictures.empty());
  EXPECT_TRUE(flags.seenScenes.empty());
  replaying = false;
  flags.MarkPictureSeen("ev01.png");
  flags.MarkSceneSeen("Scene01");
  EXPECT_EQ(SeenValue(flags.seenPictures, "ev01"), 1);
  EXPECT_EQ(SeenValue(flags.seenScenes, "Scene01"), 1);  // scene names stay as given
}

TEST_F(GlobalFlag, ClearFlagsResetsOnlyTheFirst256FlagsAndTheRunState) {
  CGlobalFlag flags;
  EXPECT_EQ(flags.globalFlags.size(), 256u);
  flags.globalFlags[7] = 3.5;
  flags.globalFlags[300] = 2.0;
  // Taking flag 12 out shows that ClearFlags writes each number from 0 to 255 and does not just
  // zero the flags it finds; otherwise at(12) would throw below.
  flags.globalFlags.erase(12);
  flags.MarkPictureSeen("ev01.png");
  flags.medals[4].have = 2;
  flags.runState.highScore = 900;
  flags.ClearFlags();
  EXPECT_EQ(flags.globalFlags.at(7), 0.0);
  EXPECT_EQ(flags.globalFlags.at(12), 0.0);
  EXPECT_EQ(flags.globalFlags.at(300), 2.0);
  EXPECT_EQ(SeenValue(flags.seenPictures, "ev01"), 1);
  EXPECT_EQ(flags.medals.at(4).have, 2);
  EXPECT_EQ(flags.runState.highScore, 0);
}

TEST_F(GlobalFlag, SavedFileRoundTripsThroughOneLz4Block) {
  {
    CGlobalFlag flags;
    EXPECT_FALSE(std::filesystem::exists(FlagFile()));  // nothing to load on a first start
    flags.globalFlags[3] = 1.25;
    flags.globalFlags[-5] = -7.0;
    flags.globalFlags[1000] = 1e300;
    flags.MarkPictureSeen("cg\\ev02.jpg");
    flags.MarkSceneSeen("\xe5\xa0\xb4\xe9\x9d\xa2 1");
    flags.medals[2].have = 2;
    flags.medals[9].have = 0;
    flags.AddSceneReplayRecord("*s1", "s1.png", "*s1", "", 0, 0);
    flags.AddGalleryVariant(0, 0, 0, "ev02.jpg");
    EXPECT_TRUE(flags.Save());
  }
  // The file is a bare block whose expansion is the JSON document.
  std::vector<uint8_t> bytes = ReadBytes(FlagFile());
  std::string text;
  ASSERT_TRUE(ExpandLz4Block(bytes.data(), bytes.size(), kGlobalFlagsLz4Bound, "test", text));
  EXPECT_EQ(text.rfind("{\n    \"root\": {\n        \"globalFlag\": [", 0), 0u) << text;
  // The order of the members matters, because ParseJson takes them only in this sequence; a member
  // out of place is not taken.
  EXPECT_LT(text.find("\"picture\""), text.find("\"scene\""));
  EXPECT_LT(text.find("\"scene\""), text.find("\"medal\""));

  CGlobalFlag loaded;
  EXPECT_EQ(loaded.globalFlags.size(), 258u);
  EXPECT_EQ(loaded.globalFlags.at(3), 1.25);
  EXPECT_EQ(loaded.globalFlags.at(-5), -7.0);
  EXPECT_EQ(loaded.globalFlags.at(1000), 1e300);
  EXPECT_EQ(SeenValue(loaded.seenPictures, "ev02"), 1);
  EXPECT_EQ(SeenValue(loaded.seenScenes, "\xe5\xa0\xb4\xe9\x9d\xa2 1"), 1);
  ASSERT_EQ(loaded.medals.size(), 2u);
  EXPECT_EQ(loaded.medals.at(2).have, 2);
  EXPECT_EQ(loaded.medals.at(9).have, 0);
  // The gallery and the replay list are the game data's to declare again.
  EXPECT_TRUE(loaded.sceneReplayRecords.empty());
  EXPECT_TRUE(loaded.galleryEntries.empty());
  EXPECT_EQ(g_pendingLogText, "");
}

TEST_F(GlobalFlag, MembersLeftOutKeepTheirValuesAndTheFirstOfTwoKeysStays) {
  WriteBytes(FlagFile(), Block(R"({"root": {"medal": [
      {"key": 5, "value": {"have": 2}}, {"key": 5, "value": {"have": 0}},
      {"key": 6, "value": {"have": 300}}]}})"));
  CGlobalFlag flags;
  EXPECT_EQ(flags.globalFlags.size(), 256u);
  EXPECT_TRUE(flags.seenPictures.empty());
  // Three rows but two medals: the second row for key 5 is dropped, so its 0 does not replace the
  // 2.
  ASSERT_EQ(flags.medals.size(), 2u);
  EXPECT_EQ(flags.medals.at(5).have, 2);
  EXPECT_NE(flags.medals.at(6).have, 0);  // a count beyond a byte still means got

  // A flag list without some of flags 0..255 still leaves all of them present.
  const std::string fewFlags = R"({"root": {"globalFlag": [{"key": 3, "value": 2.0}]}})";
  ASSERT_TRUE(flags.ParseJson(fewFlags.data(), fewFlags.size(), "test"));
  EXPECT_EQ(flags.globalFlags.size(), 256u);
  EXPECT_EQ(flags.globalFlags.at(3), 2.0);

  // A member out of order is not taken, nor any after it.
  const std::string outOfOrder = R"({"root": {"scene": [{"key": "a", "value": 1}],
      "picture": [{"key": "b", "value": 1}]}})";
  ASSERT_TRUE(flags.ParseJson(outOfOrder.data(), outOfOrder.size(), "test"));
  EXPECT_EQ(SeenValue(flags.seenScenes, "a"), 1);
  EXPECT_TRUE(flags.seenPictures.empty());
}

// Regression: the writer used to bound only the compressed size, so a document that compresses
// into the buffer but expands past the reader's bound was written and could never be read back.
TEST_F(GlobalFlag, DocumentTooLargeToReadBackIsNotWrittenAndTheOldFileStays) {
  {
    CGlobalFlag flags;
    flags.MarkPictureSeen("keep.png");
  }
  const std::vector<uint8_t> good = ReadBytes(FlagFile());
  ASSERT_FALSE(good.empty());

  CGlobalFlag flags;
  // About 3 MiB of JSON that compresses to far less than 2 MiB.
  for (int i = 0; i < 25000; ++i) {
    flags.seenPictures[std::string(100, 'p') + std::to_string(i)] = 1;
  }
  g_pendingLogText.clear();
  EXPECT_FALSE(flags.Save());
  EXPECT_NE(g_pendingLogText.find("セーブデータの圧縮に失敗しました"), std::string::npos);
  EXPECT_EQ(ReadBytes(FlagFile()), good);
  flags.seenPictures.clear();
  flags.MarkPictureSeen("keep.png");  // so the destructor's save writes the same state
}

// Regression: a file that could not be read at start was replaced at exit by the empty flags of
// the run, losing every seen picture, scene and medal it held.
TEST_F(GlobalFlag, UnreadableFileIsMovedAsideNotSavedOver) {
  std::vector<uint8_t> truncated = Block(R"({"root": {"picture": [{"key": "a", "value": 1}]}})");
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Rows made with Block expand correctly and fail only as JSON or by their shape, while the raw
  // rows and the truncated one fail before there is JSON to read. The nested brackets are 100000
  // deep, which a parser that calls itself per level would pay for in stack.
  const std::vector<Case> cases = {
      {"empty file", {}},
      {"not LZ4", std::vector<uint8_t>(64, 0xFF)},
      {"truncated block", truncated},
      {"not JSON", Block("picture = ev01")},
      {"wrong shape", Block(R"({"root": {"picture": [{"key": 4, "value": 1}]}})")},
      {"missing value", Block(R"({"root": {"globalFlag": [{"key": 4}]}})")},
      {"deep nesting", Block(std::string(100000, '[') + std::string(100000, ']'))},
      {"no root", Block(R"({"flags": {}})")},
      {"too long to be a block", std::vector<uint8_t>(3 * 1024 * 1024, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy of the previous case is removed, so this one gets number 0 again, the name
    // DamagedFile() returns by default.
    std::filesystem::remove(DamagedFile());
    WriteBytes(FlagFile(), c.bytes);
    {
      // The constructor meets the damaged file, moves it aside and leaves the defaults. The
      // destructor at the end of this scope then saves new.png under the normal name.
      CGlobalFlag flags;
      EXPECT_EQ(flags.globalFlags.size(), 256u);
      EXPECT_TRUE(flags.seenPictures.empty());
      EXPECT_FALSE(flags.Load());  // the damaged file is gone: a plain first start
      flags.MarkPictureSeen("new.png");
    }
    EXPECT_EQ(ReadBytes(DamagedFile()), c.bytes);
    CGlobalFlag reloaded;
    EXPECT_EQ(SeenValue(reloaded.seenPictures, "new"), 1);
  }
}

// Regression: a second damaged file was moved over the copy of the first.
TEST_F(GlobalFlag, EveryDamagedFileKeepsACopyOfItsOwn) {
  // A folder under the first name is taken like a file.
  std::filesystem::create_directories(DamagedFile(0) / "occupied");
  for (int run = 1; run <= 3; ++run) {
    WriteBytes(FlagFile(), std::vector<uint8_t>(8, static_cast<uint8_t>(run)));
    // Constructing moves the damaged file to the next free number, and destroying writes a good
    // file that the next round overwrites. With number 0 taken, runs 1 to 3 land at 1 to 3.
    CGlobalFlag flags;
  }
  EXPECT_EQ(ReadBytes(DamagedFile(1)), std::vector<uint8_t>(8, 1));
  EXPECT_EQ(ReadBytes(DamagedFile(2)), std::vector<uint8_t>(8, 2));
  EXPECT_EQ(ReadBytes(DamagedFile(3)), std::vector<uint8_t>(8, 3));
  EXPECT_TRUE(std::filesystem::exists(DamagedFile(0) / "occupied"));
}

TEST_F(GlobalFlag, UnreadableFileThatCannotBeMovedAsideBlocksSaving) {
  const std::vector<uint8_t> junk(32, 0xEE);
  WriteBytes(FlagFile(), junk);
  for (int number = 0; number < kMaxDamagedCopies; ++number) {
    WriteBytes(DamagedFile(number), {static_cast<uint8_t>(number)});
  }
  {
    // With no name free, the file stays where it is and saving is refused, for the explicit Save
    // and for the destructor alike; the bytes are compared after the scope for that reason.
    CGlobalFlag flags;
    g_pendingLogText.clear();
    EXPECT_FALSE(flags.Save());
    EXPECT_NE(g_pendingLogText.find("not saved"), std::string::npos) << g_pendingLogText;
  }
  EXPECT_EQ(ReadBytes(FlagFile()), junk);
  // The braces forbid narrowing, so this compiles only while kMaxDamagedCopies - 1 fits in a byte.
  EXPECT_EQ(ReadBytes(DamagedFile(kMaxDamagedCopies - 1)),
            std::vector<uint8_t>{kMaxDamagedCopies - 1});
  EXPECT_FALSE(std::filesystem::exists(DamagedFile(kMaxDamagedCopies)));
}

TEST_F(GlobalFlag, ParsingAFailedDocumentChangesNothing) {
  CGlobalFlag flags;
  flags.MarkPictureSeen("a.png");
  // The picture list is valid and the fault comes later, in the scene row with a numeric key.
  // Picture b must not appear, so nothing may be stored until the entire document has been read.
  const std::string text =
      R"({"root": {"picture": [{"key": "b", "value": 1}], "scene": [{"key": 1}]}})";
  EXPECT_FALSE(flags.ParseJson(text.data(), text.size(), "test"));
  EXPECT_EQ(SeenValue(flags.seenPictures, "a"), 1);
  EXPECT_EQ(SeenValue(flags.seenPictures, "b"), 0);
}

TEST_F(GlobalFlag, GalleryEntrySeenByVariant) {
  CGlobalFlag flags;
  flags.MarkPictureSeen("a.png");
  flags.MarkPictureSeen("b.png");
  flags.galleryEntries[0];                              // no variants
  flags.galleryEntries[1].push_back(GalleryVariant{});  // one variant without images
  flags.AddGalleryVariant(2, 0, 0, "A.png");
  // AddGalleryVariant makes a variant of one image per call, so a variant with two images is
  // pushed directly.
  flags.galleryEntries[2].push_back({{"b.jpg", 0, 0}, {"c.png", 4, 4}});
  flags.AddGalleryVariant(3, 0, 0, "c.png");
  struct Case {
    int32_t entry;
    int32_t variant;
    bool seen;
  };
  // A variant counts as seen when none of its images is unseen, so the one without images passes
  // (1/0) and the pair fails on c.png (2/1). Entry 2 as a whole passes although its variant 1 does
  // not. Numbers out of range, other than -1, and missing entries give false.
  const Case cases[] = {
      {0, -1, false}, {0, 0, false}, {1, -1, true},  {1, 0, true},   {2, -1, true},  {2, 0, true},
      {2, 1, false},  {2, 2, false}, {2, -2, false}, {3, -1, false}, {9, -1, false}, {9, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << "/" << c.variant);
    EXPECT_EQ(flags.IsGalleryEntrySeen(c.entry, c.variant), c.seen);
  }
  EXPECT_EQ(flags.galleryEntries.size(), 4u);  // asking adds no entry
}

// Regression: counting used to add every missing entry number while looping up to the growing
// entry count, which never ended when an entry number was negative.
TEST_F(GlobalFlag, CountSeenVariationsCountsExistingEntriesWithoutAddingAny) {
  CGlobalFlag flags;
  EXPECT_EQ(flags.CountSeenVariations(), 0);
  flags.MarkPictureSeen("seen1.png");
  flags.MarkPictureSeen("seen2.png");
  flags.AddGalleryVariant(-1, 0, 0, "seen1.png");  // first variants never count
  flags.AddGalleryVariant(-1, 0, 0, "seen1.png");
  flags.AddGalleryVariant(0, 0, 0, "base.png");
  flags.galleryEntries[0].push_back({{"seen1.png", 0, 0}, {"seen2.png", 1, 1}, {"x.png", 0, 0}});
  flags.AddGalleryVariant(7, 0, 0, "base.png");
  flags.AddGalleryVariant(7, 0, 0, "unseen.png");
  // Entry -1 gives 1 for its second variant, entry 0 gives 2 because the seen images inside the
  // later variant count one by one, and entry 7 gives 0.
  EXPECT_EQ(flags.CountSeenVariations(), 3);
  EXPECT_EQ(flags.galleryEntries.size(), 3u);
}

TEST_F(GlobalFlag, GalleryEntryImageAndClearing) {
  CGlobalFlag flags;
  flags.AddGalleryVariant(4, 10, 20, "Event\\Sub/EV01.PNG");
  flags.AddGalleryVariant(4, 0, 0, "ev02.png");
  ASSERT_EQ(flags.galleryEntries[4].size(), 2u);
  // The stored name is lowered but keeps folders and extension; GetGalleryEntryImage drops the
  // folders and reports the first variant, not ev02.png.
  EXPECT_EQ(flags.galleryEntries[4][0][0].name, "event\\sub/ev01.png");
  EXPECT_EQ(flags.galleryEntries[4][0][0].x, 10);
  EXPECT_EQ(flags.GetGalleryEntryImage(4), "ev01.png");
  EXPECT_EQ(flags.GetGalleryEntryImage(5), "");
  EXPECT_EQ(flags.galleryEntries.size(), 1u);
  flags.ClearGalleryEntry(4);
  EXPECT_EQ(flags.GetGalleryEntryImage(4), "");
  EXPECT_EQ(flags.galleryEntries.size(), 1u);  // the entry stays, empty
  flags.galleryEntries.Clear();
  EXPECT_TRUE(flags.galleryEntries.empty());
}

TEST_F(GlobalFlag, SceneReplayRecordsKeepOrderAndMarkChildPictures) {
  CGlobalFlag flags;
  flags.AddSceneReplayRecord("*a", "a.png", "*a", "", 0, 0);
  flags.AddSceneReplayRecord("*b", "b.png", "*b", "a.png", 0, 12);
  flags.AddSceneReplayRecord("*c", "c.png", "*c", "a.png", -3, 0);
  ASSERT_EQ(flags.sceneReplayRecords.size(), 3u);
  // hasCount depends on the last two numbers: 0 and 12 give 1, while 0 and 0 or -3 and 0 give 0,
  // with or without a parent.
  EXPECT_EQ(flags.sceneReplayRecords[0].hasCount, 0);
  EXPECT_EQ(flags.sceneReplayRecords[1].hasCount, 1);
  EXPECT_EQ(flags.sceneReplayRecords[1].parent, "a.png");
  EXPECT_EQ(flags.sceneReplayRecords[1].unused, "");
  EXPECT_EQ(flags.sceneReplayRecords[2].hasCount, 0);
  flags.ClearSceneReplayRecords();
  EXPECT_TRUE(flags.sceneReplayRecords.empty());
}

}  // namespace
