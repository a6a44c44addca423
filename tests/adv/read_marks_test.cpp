// Read marks: recorded per script file and line, kept in "kuv.kuvread3" across runs, and never
// lost to a damaged file or a failed write.
#include "adv/read_marks.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <functional>
#include <memory>
#include <string>

#include "adv/adv_script.h"
#include "settings/save/game_data.h"
#include "support/game_globals.h"
#include "support/script_fixture.h"
#include "support/temp_folder.h"

namespace {

// Decompresses a marks file with the same output bound as the reader. A failed block comes back as
// "not a block" rather than as an empty string, so a comparison cannot mistake damage for a valid
// block that holds nothing.
std::string Expand(const std::string& file) {
  std::string out(kReadMarksLz4Bound, '\0');
  const int size = LZ4_decompress_safe(file.data(), out.data(), static_cast<int>(file.size()),
                                       static_cast<int>(out.size()));
  out.resize(size < 0 ? 0 : static_cast<size_t>(size));
  return size < 0 ? "not a block" : out;
}

// One LZ4 block holding `bytes` as literals.
std::string LiteralBlock(const std::string& bytes) {
  // The token's high four bits hold the literal count up to 14, so 8 bytes give 0x80. A block may
  // end after its literals, so no match has to follow.
  std::string block(1, '\0');
  if (bytes.size() < 15) {
    block[0] = static_cast<char>(bytes.size() << 4);
  } else {
    block[0] = static_cast<char>(0xF0);
    // A nibble of 15 says that more length bytes follow, each added to 15 until one is below 255.
    // That closing byte is needed even when it is 0: 33 bytes give F0 12, and 270 bytes give F0 FF
    // 00.
    size_t rest = bytes.size() - 15;
    for (; rest >= 255; rest -= 255) block += static_cast<char>(255);
    block += static_cast<char>(rest);
  }
  return block + bytes;
}

// The length is passed explicitly because most of these numbers contain zero bytes, which would
// end a C string early.
std::string U64(uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string I32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

class ReadMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global only borrows data_, which the fixture owns. It is set before the host is made and
    // cleared after the host is gone, so it holds for the host's whole life.
    g_gameData = data_.get();
    host_ = MakeHost();
  }
  void TearDown() override {
    host_.reset();
    g_gameData = nullptr;
  }

  std::unique_ptr<CAdvScript> MakeHost() {
    auto host = std::make_unique<CAdvScript>();
    // Both files have a first and a second line, which the per-file test needs to find the same
    // line number twice.
    host->scriptText = JoinScripts({{"a.txt", "one\r\ntwo\r\nthree\r\n"}, {"b.txt", "uno\r\ndos\r\n"}});
    return host;
  }
  // The read position of a line's table index, `offset` bytes into it.
  int32_t PositionOf(int32_t index, int32_t offset = 0) const {
    return host_->scriptText.lines[static_cast<size_t>(index)].start + offset;
  }
  std::string FilePath() const { return folder_ / kReadMarksFileName; }

  std::unique_ptr<CGameData> data_ = std::make_unique<CGameData>();
  std::unique_ptr<CAdvScript> host_;
  TempFolder folder_{"read_marks"};
  LogCapture log_;
};

TEST_F(ReadMarksTest, ALineIsReadFromItsSecondShowingOnPerFile) {
  const ScriptLocation second = host_->GetFileAndLine(2);
  host_->MarkLineRead(PositionOf(2));
  EXPECT_EQ(host_->lineWasRead, 0);
  host_->MarkLineRead(PositionOf(2, 2));  // elsewhere on the same line
  EXPECT_EQ(host_->lineWasRead, 1);
  // The same line number in the other file is a line of its own.
  int32_t inB = -1;
  // Looks for the table index whose line number matches but whose file differs. With no match inB
  // stays -1 and the assertion below stops the test.
  for (int32_t k = 1; k < static_cast<int32_t>(host_->scriptText.lines.size()); ++k) {
    const ScriptLocation at = host_->GetFileAndLine(k);
    if (at.file != second.file && at.line == second.line) inB = k;
  }
  ASSERT_GT(inB, 0);
  host_->MarkLineRead(PositionOf(inB));
  EXPECT_EQ(host_->lineWasRead, 0);
  EXPECT_EQ(host_->readMarks.size(), 2u);
  EXPECT_TRUE(host_->readMarks.Has(second.file, second.line));
}

// A line marked once is answered again without a lookup; whatever changes the table or the text
// in between must be seen by the next mark on that line.
TEST_F(ReadMarksTest, AChangedTableOrTextIsSeenByTheNextMarkOnTheSameLine) {
  ASSERT_TRUE(host_->SaveReadMarks(FilePath()));  // an empty table on file
  struct Case {
    const char* what;
    std::function<void(CAdvScript&)> change;
    // The value of lineWasRead after the change: 1 if the line at the kept position still has its
    // mark, 0 if the mark is gone or another line stands there.
    uint8_t expected;
  };
  const Case cases[] = {
      {"nothing", [](CAdvScript&) {}, 1},
      {"table assigned", [](CAdvScript& host) { host.readMarks = {{"other", {1}}}; }, 0},
      {"table cleared", [](CAdvScript& host) { host.readMarks.clear(); }, 0},
      {"mark taken out",
       [](CAdvScript& host) {
         // Only the line number is taken out and not the file's whole entry, a smaller change than
         // clearing or replacing the table.
         const ScriptLocation at = host.GetFileAndLine(2);
         host.readMarks[at.file].erase(at.line);
       },
       0},
      {"marks loaded", [this](CAdvScript& host) { host.LoadReadMarks(FilePath()); }, 0},
      {"text of other files in the same lines",
       [](CAdvScript& host) {
         // The contents match the old text byte for byte, so positions and line numbers stay the
         // same and only the file names tell the lines apart.
         host.scriptText =
             JoinScripts({{"c.txt", "one\r\ntwo\r\nthree\r\n"}, {"d.txt", "uno\r\ndos\r\n"}});
       },
       0},
      {"text with other lines",
       [](CAdvScript& host) { host.scriptText = JoinScripts({{"a.txt", "x\r\ny\r\nthree\r\n"}}); },
       0},
      {"other lines marked meanwhile",
       [this](CAdvScript& host) {
         for (int32_t k = 1; k < 6; ++k) host.MarkLineRead(PositionOf(k));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh host and marks the line twice, so the change meets an answer
    // that has already been given as read.
    host_ = MakeHost();
    host_->MarkLineRead(PositionOf(2));
    EXPECT_EQ(host_->lineWasRead, 0);
    host_->MarkLineRead(PositionOf(2, 1));
    EXPECT_EQ(host_->lineWasRead, 1);
    // The same byte of the text after the change, on whatever line it then is.
    const int32_t position = PositionOf(2, 2);
    // The position was worked out before this call because PositionOf uses the line starts of the
    // current text, which some changes replace.
    c.change(*host_);
    const ScriptLocation at = host_->GetFileAndLine(host_->LineOfPosition(position));
    host_->MarkLineRead(position);
    EXPECT_EQ(host_->lineWasRead, c.expected);
    EXPECT_TRUE(host_->readMarks.Has(at.file, at.line));
  }
}

TEST_F(ReadMarksTest, MarksLastThroughTheFileIntoTheNextRun) {
  host_->readMarks = {{"data\\a.txt", {0, 7, -3}}, {"data\\b.txt", {2}}};
  ASSERT_TRUE(host_->SaveReadMarks(FilePath()));
  auto next = MakeHost();
  // A mark of the next run's own, to show that loading replaces the table instead of merging into
  // it.
  next->readMarks = {{"other", {1}}};
  ASSERT_TRUE(next->LoadReadMarks(FilePath()));
  EXPECT_EQ(next->readMarks, host_->readMarks);
}

TEST_F(ReadMarksTest, AnEmptyTableIsEightZeroBytes) {
  ASSERT_TRUE(host_->SaveReadMarks(FilePath()));
  // The eight bytes are the 64-bit entry count, 0, with nothing after it.
  EXPECT_EQ(Expand(folder_.Contents(kReadMarksFileName)), std::string(8, '\0'));
  host_->readMarks = {{"x", {1}}};
  ASSERT_TRUE(host_->LoadReadMarks(FilePath()));
  EXPECT_TRUE(host_->readMarks.empty());
}

TEST_F(ReadMarksTest, TheArchiveIsReadInAnyOrderWithNamesNoLongerLoaded) {
  // The layout is an entry count, then per entry a name length, the name, a line count and 32-bit
  // line numbers. Here that makes 53 bytes, with neither names nor lines sorted and with "b"
  // having no lines at all.
  const std::string archive = U64(2) + U64(4) + "gone" + U64(2) + I32(9) + I32(-1) + U64(1) + "b" +
                              U64(0);
  ReadMarks marks;
  ASSERT_TRUE(ParseReadMarks(archive.data(), archive.size(), marks, "test"));
  EXPECT_EQ(marks, (ReadMarks{{"gone", {9, -1}}, {"b", {}}}));
  // What is written is the same archive, whatever order the table keeps.
  ReadMarks again;
  const std::string written = SerializeReadMarks(marks);
  // Sizes are compared instead of bytes, since the entries may be written in another order.
  EXPECT_EQ(written.size(), archive.size());
  ASSERT_TRUE(ParseReadMarks(written.data(), written.size(), again, "test"));
  EXPECT_EQ(again, marks);
}

TEST_F(ReadMarksTest, DamagedFilesLeaveTheTableAndAreKeptAside) {
  // 33 bytes in all, so cutting off the last 2 leaves the second line number half there.
  const std::string good = U64(1) + U64(1) + "a" + U64(2) + I32(1) + I32(2);
  struct Case {
    const char* what;
    std::string file;
  };
  // The huge counts also test the arithmetic: 2^62 entries of at least 16 bytes each wrap round to
  // 0 in 64 bits, so a check that multiplies would let them through.
  const Case cases[] = {
      {"empty file", ""},
      {"not LZ4", "\xff\xff\xff\xff junk"},
      {"block cut short", LiteralBlock(good).substr(0, 10)},
      {"entry count beyond the bytes", LiteralBlock(U64(1ull << 62) + U64(0))},
      {"name longer than the bytes", LiteralBlock(U64(1) + U64(1ull << 40) + "abc")},
      {"line count beyond the bytes", LiteralBlock(U64(1) + U64(1) + "a" + U64(1ull << 61))},
      {"lines cut short", LiteralBlock(good.substr(0, good.size() - 2))},
      {"bytes after the table", LiteralBlock(good + "zz")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied so that a ".damaged" file from the case before cannot satisfy the
    // check below.
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    g_pendingLogText.clear();
    folder_.Write(kReadMarksFileName, c.file);
    // The host is shared by all cases, so both the table and the save block are put back before
    // each load.
    host_->readMarks = {{"kept", {5}}};
    host_->readMarksSaveBlocked = false;
    EXPECT_FALSE(host_->LoadReadMarks(FilePath()));
    EXPECT_EQ(host_->readMarks, (ReadMarks{{"kept", {5}}}));
    EXPECT_FALSE(g_pendingLogText.empty());
    // The damaged file is moved aside whole, so the next save cannot lose what it holds.
    EXPECT_EQ(folder_.Contents(std::string(kReadMarksFileName) + ".damaged"), c.file);
    ASSERT_TRUE(host_->SaveReadMarks(FilePath()));
  }
}

TEST_F(ReadMarksTest, AMissingFileIsNoError) {
  host_->readMarks = {{"kept", {5}}};
  g_pendingLogText.clear();
  // A missing file returns false just as a damaged one does; the unchanged table and the empty log
  // are what set it apart.
  EXPECT_FALSE(host_->LoadReadMarks(FilePath()));
  EXPECT_EQ(host_->readMarks.size(), 1u);
  EXPECT_TRUE(g_pendingLogText.empty());
}

TEST_F(ReadMarksTest, ATableTooLargeToReadBackIsNotWrittenAndTheOldFileStays) {
  host_->readMarks = {{"a", {1}}};
  ASSERT_TRUE(host_->SaveReadMarks(FilePath()));
  const std::string old = folder_.Contents(kReadMarksFileName);
  // Long names compress to little, but expand past what a reader takes.
  for (char c : {'p', 'q', 'r', 's', 't', 'u'}) host_->readMarks[std::string(1 << 20, c)] = {1};
  // Six names of 1 << 20 bytes make an archive of over 6 MiB. The save has to be refused before
  // the file on disk is touched, or the earlier marks would be lost.
  EXPECT_FALSE(host_->SaveReadMarks(FilePath()));
  EXPECT_TRUE(log_.Has("セーブデータの圧縮に失敗しました"));
  EXPECT_EQ(folder_.Contents(kReadMarksFileName), old);
}

TEST_F(ReadMarksTest, AFailedWriteIsReported) {
  host_->readMarks = {{"a", {1}}};
  // The parent folder does not exist, so the file cannot be opened for writing.
  EXPECT_FALSE(host_->SaveReadMarks(folder_ / "no_such_folder/kuv.kuvread3"));
  EXPECT_TRUE(log_.Has("File Write Error."));
}

}  // namespace
