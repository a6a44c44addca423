/*
 * Tests how the kit finds and reads files, both from disk and through a source that a test puts in
 * its place. The fixture makes a temporary folder, captures the log and afterwards puts the
 * default sink and source back, since both are shared by the whole program. A fake source with a
 * chosen size, supply and read length drives the whole-file readers through short reads, refusals
 * and early stops. The last group builds a tree with mixed-case names and checks how asked-for
 * paths are matched to it; it needs a file system that tells case apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/file.h"
#include "kit/system.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Global because the sink is a plain function with nowhere to carry a fixture. SetUp empties it so
// that one test's lines do not count in the next.
std::vector<std::string> g_logged;
void CaptureLog(KitLogLevel, const char* message) {
  g_logged.push_back(message);
}

class FileSource : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "sub");
    g_logged.clear();
    SetKitLogSink(CaptureLog);
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    SetKitFileSource(nullptr);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    return folder_.Write(name, bytes);
  }

  TempFolder folder_{"file_source"};
  // Refers to the folder's own path, so folder_ must be declared first.
  const std::filesystem::path& dir_ = folder_.Path();
};

TEST_F(FileSource, PlainSourceReadsSeeksAndTells) {
  std::string bytes;
  // Steps of 7 give 256 different byte values before the pattern repeats, so a read from a
  // slightly wrong offset shows up as wrong bytes.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  std::string path = Write("data.bin", bytes);

  KitFileSource& source = GetKitFileSource();
  int64_t handle = source.Open(path.c_str());
  ASSERT_GT(handle, 0);
  EXPECT_EQ(source.Size(handle), 1000);

  char buffer[16];
  EXPECT_EQ(source.Read(handle, buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), bytes.substr(0, 10));
  EXPECT_EQ(source.Tell(handle), 10);
  // Five bytes remain after 995, so asking for 16 gives 5 and asking again gives 0.
  ASSERT_TRUE(source.Seek(handle, 995));
  EXPECT_EQ(source.Read(handle, buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), bytes.substr(995));
  EXPECT_EQ(source.Read(handle, buffer, 16), 0);
  // Positions outside 0..1000 are refused here, not moved to the nearest end as FileRead_seek
  // does.
  EXPECT_FALSE(source.Seek(handle, -1));
  EXPECT_FALSE(source.Seek(handle, 1001));
  EXPECT_EQ(source.Read(handle, buffer, -4), 0);
  EXPECT_EQ(source.Read(handle, nullptr, 4), 0);

  source.Close(handle);
  // The closed handle now counts as unknown: calls on it give 0 or false, and closing it twice
  // does no harm.
  EXPECT_EQ(source.Size(handle), 0);
  EXPECT_EQ(source.Read(handle, buffer, 4), 0);
  EXPECT_FALSE(source.Seek(handle, 0));
  source.Close(handle);
}

TEST_F(FileSource, OpensBackslashPathsAndRefusesWhatIsNotAFile) {
  Write("sub/file.txt", "hello");
  std::string backslashed = dir_.string() + "\\sub\\file.txt";
  std::vector<uint8_t> data;
  ASSERT_TRUE(KitReadWholeFile(backslashed.c_str(), data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "hello");

  // A pipe with no writer would hold an ordinary open for good; a device never ends.
  const std::string pipe = (dir_ / "sub" / "pipe.png").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The link itself is an ordinary name in an ordinary folder; the refusal has to come from what
  // it points to. The table asks for it in another case, so the name is matched before the check.
  std::filesystem::create_symlink("/dev/zero", dir_ / "sub" / "zero.png");
  KitFileSource& source = GetKitFileSource();
  struct Case {
    std::string path;
    bool logged;  // a pipe or device is named in the log; a folder or a missing name is not
  };
  const Case refused[] = {
      {"", false},  {(dir_ / "missing.txt").string(), false},  {(dir_ / "sub").string(), false},
      {pipe, true}, {dir_.string() + "\\SUB\\Zero.png", true}, {"/dev/null", true},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    // Emptied for each case, so a line logged for the pipe cannot count for the next path.
    g_logged.clear();
    EXPECT_EQ(source.Open(c.path.c_str()), 0);
    EXPECT_EQ(source.SizeOf(c.path.c_str()), -1);
    EXPECT_FALSE(KitReadWholeFile(c.path.c_str(), data));
    // The buffer still holds "hello" on the first pass, so this also shows that a failed read
    // clears what the caller passed in.
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(KitOpenRegularFile(ResolveDiskPath(c.path.c_str()).c_str()), nullptr);
    // Several of the calls above may log the same refusal, so one matching line is enough.
    const bool named = std::any_of(g_logged.begin(), g_logged.end(), [](const std::string& line) {
      return line.find("not a regular file") != std::string::npos;
    });
    EXPECT_EQ(named, c.logged);
  }
  EXPECT_EQ(source.Open(nullptr), 0);
}

TEST_F(FileSource, ReadsAnEmptyFileAsNoBytes) {
  std::string path = Write("empty.bin", "");
  // Starts with old bytes to show that success on an empty file replaces them. Only the return
  // value tells an empty file from a failed read.
  std::vector<uint8_t> data{1, 2, 3};
  EXPECT_TRUE(KitReadWholeFile(path.c_str(), data));
  EXPECT_TRUE(data.empty());
}

// A source that reports a given size and delivers a given number of bytes.
class FakeSource : public KitFileSource {
 public:
  FakeSource(int64_t size, int64_t available) : size_(size), available_(available) {}
  // Handles count up from 1, because 0 means that the open failed.
  int64_t Open(const char*) override { return ++opened; }
  int64_t Size(int64_t) override { return size_; }
  // One read gives the least of what was asked, what is left and chunk. With the default chunk of
  // 7, a 100-byte file takes fourteen reads of 7 and one of 2. The position belongs to the source
  // and not to the handle, so a fake serves one pass over one file.
  int64_t Read(int64_t, void* buffer, int64_t size) override {
    largestAsked = std::max(largestAsked, size);
    int64_t n = std::min<int64_t>({size, available_ - position_, chunk});
    if (n <= 0) return 0;
    std::memset(buffer, 'x', static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  bool Seek(int64_t, int64_t) override { return false; }
  int64_t Tell(int64_t) override { return position_; }
  void Close(int64_t) override { ++closed; }
  int opened = 0;
  int closed = 0;
  int64_t chunk = 7;  // the most one read delivers
  int64_t largestAsked = 0;

 private:
  int64_t size_, available_, position_ = 0;
};

// A loader thread reading a large file through a source that holds its lock while it reads would
// keep the frame's thread from every file until it is done: a whole file is asked for a megabyte
// at a time. A file's first bytes are read alone, all of a small one.
TEST_F(FileSource, WholeFilesAreReadAMegabyteAtATime) {
  FakeSource fake(int64_t{5} << 20, int64_t{5} << 20);
  // A chunk far above the file size keeps the fake from shortening reads, so largestAsked shows
  // the slice the kit chose.
  fake.chunk = int64_t{1} << 30;
  SetKitFileSource(&fake);
  ByteBuffer data;
  EXPECT_EQ(KitReadWholeFileWithin("big.png", data, int64_t{8} << 20), KitFileRead::kRead);
  EXPECT_EQ(data.size(), size_t{5} << 20);
  EXPECT_EQ(fake.largestAsked, int64_t{1} << 20);
  SetKitFileSource(nullptr);

  const std::string path = Write("start.bin", std::string(100, 's'));
  int64_t size = 0;
  // The 100 is the largest size still read whole, and the 10 is how much of a larger file is read.
  // With 99 the same file is one byte too large, so only 10 bytes arrive, while size still reports
  // all 100.
  EXPECT_EQ(KitReadFileStart(path.c_str(), data, 100, 10, &size), KitFileRead::kRead);
  EXPECT_EQ(data.size(), 100u) << "all of a file no larger than asked";
  EXPECT_EQ(KitReadFileStart(path.c_str(), data, 99, 10, &size), KitFileRead::kRead);
  EXPECT_EQ(data.size(), 10u) << "the start of a larger one";
  EXPECT_EQ(size, 100);
  EXPECT_EQ(KitReadFileStart((path + "x").c_str(), data, 99, 10, &size), KitFileRead::kMissing);
}

// A read that the game's end makes pointless stops between two megabytes, quietly.
int g_stopAsked = 0;
// Counts the times it is asked. The first two answers let a slice through and the third stops the
// read, which is why the test finds the fake at two megabytes.
bool StopAtTheThirdSlice() {
  return ++g_stopAsked >= 3;
}

TEST_F(FileSource, AWholeFileReadStopsBetweenMegabytesWhenAsked) {
  FakeSource fake(int64_t{5} << 20, int64_t{5} << 20);
  fake.chunk = int64_t{1} << 30;
  SetKitFileSource(&fake);
  ByteBuffer data;
  EXPECT_FALSE(KitReadWholeFileUnless("big.png", data, StopAtTheThirdSlice));
  // The two megabytes already read are dropped, so a caller never sees part of a file, and the
  // handle is still closed.
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(fake.Tell(0), int64_t{2} << 20);
  EXPECT_EQ(fake.closed, 1);
  EXPECT_TRUE(g_logged.empty());
  // Never asked to stop, it reads the whole file.
  FakeSource whole(int64_t{5} << 20, int64_t{5} << 20);
  whole.chunk = int64_t{1} << 30;
  SetKitFileSource(&whole);
  // Far enough below 3 that the few questions asked during a five-megabyte read cannot reach it.
  g_stopAsked = -100;
  EXPECT_TRUE(KitReadWholeFileUnless("big.png", data, StopAtTheThirdSlice));
  EXPECT_EQ(data.size(), size_t{5} << 20);
}

TEST_F(FileSource, WholeFileReadsGoThroughTheCurrentSource) {
  struct Case {
    const char* name;
    int64_t size, available;
    bool ok;
  };
  // The size is judged before any buffer is made for it. 1 << 40 matters because its low 32 bits
  // are all zero: cut to an int it would pass for an empty file and succeed. In the early-end case
  // the source returns 0 after 40 of the promised 100 bytes.
  const Case cases[] = {
      {"short reads are gathered", 100, 100, true},
      {"a file that ends early fails", 100, 40, false},
      {"over 1 GiB is refused unread", int64_t{1} << 31, int64_t{1} << 31, false},
      {"a 64-bit size is refused unread", int64_t{1} << 40, 0, false},
      {"a negative size fails", -5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_logged.clear();
    FakeSource fake(c.size, c.available);
    SetKitFileSource(&fake);
    EXPECT_EQ(&GetKitFileSource(), &fake);
    std::vector<uint8_t> data;
    EXPECT_EQ(KitReadWholeFile("game\\data.bin", data), c.ok);
    EXPECT_EQ(data.size(), c.ok ? static_cast<size_t>(c.size) : 0u);
    // The handle is closed once on each outcome, including sizes refused before a read.
    EXPECT_EQ(fake.closed, 1);
    if (!c.ok) {
      // A failure leaves exactly one log line, with the path spelled as the caller gave it,
      // backslashes included.
      ASSERT_EQ(g_logged.size(), 1u);
      EXPECT_NE(g_logged[0].find("game\\data.bin"), std::string::npos);
    }
  }
  // The last fake went away with its pass of the loop, so the plain source has to be back before
  // the next read.
  SetKitFileSource(nullptr);
  std::string path = Write("plain.txt", "plain");
  std::vector<uint8_t> data;
  EXPECT_TRUE(KitReadWholeFile(path.c_str(), data));
}

// A tree whose names differ in case from the lower-case names the engine asks for.
class FileSourceCase : public FileSource {
 protected:
  // The base has to run first: it clears the log and installs the sink before this tree is added.
  void SetUp() override {
    FileSource::SetUp();
    std::filesystem::create_directories(dir_ / "Data" / "Bg");
    Write("Data/Bg/Title.PNG", "title");
  }
  // The temporary folder's own path goes through the lookup too and has to come out unchanged.
  std::string Resolve(const std::string& relative) {
    return ResolveDiskPath((dir_.string() + "/" + relative).c_str());
  }
  std::string OnDisk(const std::string& relative) { return dir_.string() + "/" + relative; }
};

TEST_F(FileSourceCase, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    const char* asked;
    const char* onDisk;
  };
  // Backslashes become slashes, but doubled slashes, a lone dot and a trailing slash are kept.
  // Once a component is missing, the rest keeps the case it was asked in: after Missing, title.png
  // is not turned into Title.PNG.
  const Case cases[] = {
      {"data\\bg\\title.png", "Data/Bg/Title.PNG"},
      {"DATA/BG/TITLE.PNG", "Data/Bg/Title.PNG"},
      {"Data\\Bg/title.Png", "Data/Bg/Title.PNG"},
      {"data\\bg\\", "Data/Bg/"},
      {"data\\\\bg\\.\\title.png", "Data//Bg/./Title.PNG"},
      // What does not exist stays as given, so it can be created.
      {"data\\bg\\New.png", "Data/Bg/New.png"},
      {"data\\Missing\\Bg\\title.png", "Data/Missing/Bg/title.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(Resolve(c.asked), OnDisk(c.onDisk));
  }
  std::vector<uint8_t> data;
  ASSERT_TRUE(KitReadWholeFile((dir_.string() + "\\DATA\\bg\\TITLE.png").c_str(), data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "title");
  EXPECT_EQ(FileRead_size((dir_.string() + "/data/BG/title.png").c_str()), 5);
  EXPECT_EQ(ResolveDiskPath(nullptr), "");
}

TEST_F(FileSourceCase, RelativePathsStayRelative) {
  // The working folder belongs to the whole process, so it is put back at the end. The checks
  // between are EXPECTs, which do not return early and skip that.
  std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_);
  EXPECT_EQ(ResolveDiskPath("data\\BG\\title.png"), "Data/Bg/Title.PNG");
  EXPECT_EQ(ResolveDiskPath("save\\slot001.dat"), "save/slot001.dat");
  std::filesystem::current_path(previous);
}

TEST_F(FileSourceCase, PrefersTheExactNameAmongNamesDifferingInCase) {
  // Three separate files, so a wrong pick would show in the contents read at the end.
  Write("Data/readme.txt", "lower");
  Write("Data/README.txt", "upper");
  Write("Data/ReadMe.txt", "mixed");
  struct Case {
    const char* asked;
    const char* onDisk;
  };
  const Case cases[] = {
      {"Data/readme.txt", "Data/readme.txt"},
      {"Data/README.txt", "Data/README.txt"},
      {"Data/ReadMe.txt", "Data/ReadMe.txt"},
      // No exact name: the same choice every time, whatever order the folder lists.
      {"data/rEADME.TXT", "Data/README.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(Resolve(c.asked), OnDisk(c.onDisk));
  }
  std::vector<uint8_t> data;
  ASSERT_TRUE(KitReadWholeFile(OnDisk("Data/ReadMe.txt").c_str(), data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "mixed");
}

TEST_F(FileSourceCase, FindsFilesMadeAfterALookupMissed) {
  // This miss may leave a listing of the folder behind. The file written next has to be found all
  // the same, under its real name.
  EXPECT_EQ(Resolve("data/bg/later.png"), OnDisk("Data/Bg/later.png"));
  Write("Data/Bg/LATER.png", "later");
  EXPECT_EQ(Resolve("data/bg/later.png"), OnDisk("Data/Bg/LATER.png"));

  // A name the folder listing remembers but that is gone is looked up afresh.
  EXPECT_EQ(Resolve("data/bg/title.png"), OnDisk("Data/Bg/Title.PNG"));
  std::filesystem::remove(OnDisk("Data/Bg/Title.PNG"));
  Write("Data/Bg/TITLE.png", "again");
  EXPECT_EQ(Resolve("data/bg/title.png"), OnDisk("Data/Bg/TITLE.png"));
  std::vector<uint8_t> data;
  ASSERT_TRUE(KitReadWholeFile(OnDisk("data\\bg\\title.png").c_str(), data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "again");

  // A listing of a folder last changed long ago is trusted until the folder changes again.
  std::filesystem::create_directories(dir_ / "Old");
  // Setting the time back an hour makes the folder look long unchanged. The lookup is then made
  // twice, so the second can use what the first remembered. Writing First.TXT moves the folder's
  // time to now, which is what must make the old listing invalid.
  std::filesystem::last_write_time(dir_ / "Old",
                                   std::filesystem::file_time_type::clock::now() - 1h);
  EXPECT_EQ(Resolve("old/first.txt"), OnDisk("Old/first.txt"));
  EXPECT_EQ(Resolve("old/first.txt"), OnDisk("Old/first.txt"));
  Write("Old/First.TXT", "first");
  EXPECT_EQ(Resolve("old/first.txt"), OnDisk("Old/First.TXT"));
}

}  // namespace
