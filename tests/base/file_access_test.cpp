/*
 * Checks whole-file reading, writing, deleting and existence tests against real files in a
 * temporary folder, and against a fake kit source where piecewise or huge reads are needed. Paths
 * use backslashes and mixed case, while the files on disk have their own spelling. Read,
 * ReadDirect and WriteWholeFile return true on failure, whereas RemoveFile and FileExists return
 * true on success, so the expectations flip between tests. The kit file source and the pending log
 * text are global state, which the tests reset between cases.
 */
#include "base/files/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/file.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// A game folder in a temporary place, made the current folder for the test.
class FileAccess : public ::testing::Test {
 protected:
  // An ASSERT that fails inside a loop returns early and would leave the kit pointing at a source
  // that died with the test body. Clearing it here keeps the next test away from that dangling
  // pointer.
  void TearDown() override { SetKitFileSource(nullptr); }
  void Write(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }
  std::string Contents(const std::string& name) { return folder_.Contents(name); }
  std::vector<std::string> Listing(const std::string& folder) { return folder_.Listing(folder); }

  // Declared first, so it is destroyed last, after the data folder setting and the log capture.
  TempFolder folder_{"file_access", true};
  DataFolders data_{"kuv"};
  LogCapture log_;
};

TEST_F(FileAccess, ReadGivesTheLookedUpFileWithATerminatingZero) {
  Write("kuv/script/a.txt", "base");
  Write("update/script/a.txt", "updated");
  CFile file;
  // Both copies match the path, and the one under update wins over the one under kuv. The size of
  // 7 is the length of "updated" without the terminating zero.
  ASSERT_FALSE(file.Read("KUV\\Script\\A.txt"));
  ASSERT_EQ(file.size, 7);
  EXPECT_STREQ(file.data, "updated");

  // Reading again releases the old data first, also when the new read fails.
  EXPECT_TRUE(file.Read("kuv\\script\\missing.txt"));
  EXPECT_EQ(file.data, nullptr);
  EXPECT_EQ(file.size, 0);
  Write("kuv/empty.txt", "");
  ASSERT_FALSE(file.Read("kuv\\empty.txt"));
  EXPECT_EQ(file.size, 0);
  // An empty file still gives a buffer holding just the zero, which sets it apart from a failed
  // read, where data is null.
  ASSERT_NE(file.data, nullptr);
  EXPECT_STREQ(file.data, "");
}

// Serves one file of `size` bytes of 'x', `chunk` bytes per read, ending after `available`.
class ChunkedSource : public KitFileSource {
 public:
  ChunkedSource(int64_t size, int64_t available, int64_t chunk)
      : size_(size), available_(available), chunk_(chunk) {}
  int64_t Open(const char* path) override {
    // Other names get 0 and are not counted, so opens and closes balance over successful opens
    // alone.
    if (std::strcmp(path, "kuv\\big.bin") != 0) return 0;
    ++opens;
    return 1;
  }
  int64_t Size(int64_t) override { return size_; }
  int64_t Read(int64_t, void* buffer, int64_t size) override {
    // With 600 bytes available and a chunk of 100, six reads give 100 bytes and the seventh gives
    // 0, although Size still promises 1000. With 1000 available and a chunk of 7, 142 reads give
    // 994 bytes and the last gives 6.
    int64_t n = std::min({size, available_ - position_, chunk_});
    if (n <= 0) return 0;
    std::memset(buffer, 'x', static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  bool Seek(int64_t, int64_t) override { return false; }
  int64_t Tell(int64_t) override { return position_; }
  void Close(int64_t) override { ++closes; }
  int opens = 0, closes = 0;

 private:
  int64_t size_, available_, chunk_, position_ = 0;
};

TEST_F(FileAccess, ReadGathersPiecesAndFailsOnShortOrHugeFiles) {
  struct Case {
    const char* name;
    int64_t size, available, chunk;
    bool fails;
    bool logged;
  };
  // 1 << 31 is one more than a signed 32-bit int can hold. With nothing available that case would
  // fail as a short read too, so the logged line is what shows the refusal by size.
  const Case cases[] = {
      {"pieces make the whole file", 1000, 1000, 7, false, false},
      {"a file that ends early fails", 1000, 600, 100, true, false},
      {"2 GiB is refused unread", int64_t{1} << 31, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    ChunkedSource source(c.size, c.available, c.chunk);
    SetKitFileSource(&source);
    CFile file;
    EXPECT_EQ(file.Read("kuv\\big.bin"), c.fails);
    if (c.fails) {
      EXPECT_EQ(file.data, nullptr);
      EXPECT_EQ(file.size, 0);
    } else {
      ASSERT_EQ(file.size, c.size);
      EXPECT_EQ(std::string(file.data), std::string(static_cast<size_t>(c.size), 'x'));
    }
    // Holds for the failing cases as well: an opened handle must be closed on the error paths.
    EXPECT_EQ(source.opens - source.closes, 0);
    EXPECT_EQ(g_pendingLogText.find("too large") != std::string::npos, c.logged)
        << g_pendingLogText;
    // The source dies at the end of this iteration, so it is detached first.
    SetKitFileSource(nullptr);
  }
}

TEST_F(FileAccess, ReadDirectReadsPlayerFilesInAnyCase) {
  Write("Save/Slot001.dat", std::string("ab\0cd", 5));
  Write("update/save/slot001.dat", "not this one");
  CFile file;
  // The copy under update must not be picked, unlike with Read. The zero inside the data is why
  // the size and the explicit length are compared instead of a C string.
  ASSERT_FALSE(file.ReadDirect("save\\SLOT001.dat"));
  ASSERT_EQ(file.size, 5);
  EXPECT_EQ(std::string(file.data, 5), std::string("ab\0cd", 5));
  EXPECT_EQ(file.data[5], '\0');

  // A pipe would hold the open until something wrote to it.
  ASSERT_EQ(mkfifo((folder_.Path() / "Save/pipe.dat").c_str(), 0600), 0);
  // Reading this device never reaches an end, so a reader that loops until end of file would hang
  // here.
  std::filesystem::create_symlink("/dev/zero", folder_.Path() / "Save/zero.dat");
  const char* failing[] = {"save\\missing.dat", "save", "", "save\\pipe.dat", "save\\zero.dat"};
  // The same CFile is reused, so the first failure must also drop the five bytes loaded above.
  for (const char* name : failing) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(file.ReadDirect(name));
    EXPECT_EQ(file.data, nullptr);
    EXPECT_EQ(file.size, 0);
  }
}

TEST_F(FileAccess, WriteWholeFileReplacesTheFileThroughATemporary) {
  std::filesystem::create_directories(folder_.Path() / "Save");
  ASSERT_FALSE(WriteWholeFile("save\\options.dat", "first", 5));
  EXPECT_EQ(Contents("Save/options.dat"), "first");
  // The other spelling must replace the existing options.dat. On a case-sensitive file system a
  // second file would otherwise appear, which the listing below would catch.
  ASSERT_FALSE(WriteWholeFile("SAVE\\OPTIONS.DAT", "second, longer", 14));
  EXPECT_EQ(Contents("Save/options.dat"), "second, longer");
  ASSERT_FALSE(WriteWholeFile("save\\options.dat", "", 0));
  EXPECT_EQ(Contents("Save/options.dat"), "");
  // No temporary is left beside the file.
  EXPECT_EQ(Listing("Save"), std::vector<std::string>{"options.dat"});
  EXPECT_EQ(g_pendingLogText, "");
}

TEST_F(FileAccess, WriteWholeFileReportsFailureAndKeepsWhatWasThere) {
  // Works as root too: no permission check is needed to fail here.
  Write("blocker", "a file, not a folder");
  // A folder stands where the file should go, so the final replacement fails even though its
  // parent can be written to.
  std::filesystem::create_directories(folder_.Path() / "save" / "slot.dat");
  struct Case {
    const char* name;
    const char* path;
    int reason;  // the errno whose text the line ends with; 0: none
  };
  const Case cases[] = {
      {"parent is a regular file", "blocker\\slot.dat", ENOTDIR},
      {"target is a folder", "save\\slot.dat", EISDIR},
      {"parent folder missing", "nowhere\\slot.dat", ENOENT},
      {"empty name", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    EXPECT_TRUE(WriteWholeFile(c.path, "data", 4));
    EXPECT_NE(g_pendingLogText.find("File Write Error."), std::string::npos);
    // The empty name has no errno to compare, so just the general message is checked for it.
    if (c.reason != 0) {
      EXPECT_NE(g_pendingLogText.find(std::string("File Write Error. ") + std::strerror(c.reason)),
                std::string::npos)
          << g_pendingLogText;
    }
  }
  EXPECT_EQ(Contents("blocker"), "a file, not a folder");
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() / "save" / "slot.dat"));
  EXPECT_EQ(Listing("save"), std::vector<std::string>{"slot.dat"});
  // The missing parent "nowhere" was not created, and no temporary was left in the top folder.
  EXPECT_EQ(Listing(""), (std::vector<std::string>{"blocker", "save"}));
}

TEST_F(FileAccess, RemoveFileDeletesInAnyCase) {
  Write("Save/Old.dat", "x");
  EXPECT_FALSE(RemoveFile(""));
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "Save/Old.dat"));
  EXPECT_TRUE(RemoveFile("save\\old.DAT"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Save/Old.dat"));
  // Deleting a file that is already gone counts as success; the empty name above is what gives
  // false.
  EXPECT_TRUE(RemoveFile("save\\old.DAT"));
}

TEST_F(FileAccess, FileExistsAsksTheKitOptionallyAfterTheLookup) {
  Write("update/bg/a.jpg", "jpg");
  Write("kuv/bg/b.png", "png");
  EXPECT_TRUE(FileExists("KUV\\BG\\B.PNG"));
  EXPECT_FALSE(FileExists("kuv\\bg\\a.png"));
  // No a.png exists anywhere. Passing true lets the kit's lookup answer with update/bg/a.jpg, so
  // both the folder and the extension differ from the name asked for.
  EXPECT_TRUE(FileExists("kuv\\bg\\a.png", true));
  EXPECT_FALSE(FileExists("kuv\\bg\\c.png", true));
  EXPECT_FALSE(FileExists("kuv\\bg"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
