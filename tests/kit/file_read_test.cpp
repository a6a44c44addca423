/*
 * Checks the FileRead calls, which hand out int handles over whichever file source is current. One
 * test walks a ten-byte file on disk through reading, seeking, end of file and use after closing.
 * Another swaps the source while a handle is open and expects that handle to keep working with the
 * source it came from. A short last test covers the kit's allocation pair.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "kit/file.h"
#include "support/temp_folder.h"

namespace {

// A source of one in-memory file whose handles do not fit an int.
class BigHandleSource : public KitFileSource {
 public:
  explicit BigHandleSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t Open(const char* path) override {
    if (std::strcmp(path, "mem") != 0) return 0;
    const int64_t handle = next_++;
    positions_[handle] = 0;
    return handle;
  }
  int64_t Size(int64_t) override { return static_cast<int64_t>(bytes_.size()); }
  // Delivers what is left when less than size remains, and 0 at the end. A handle that is not open
  // makes at() throw, so a call with a stale or mangled handle cannot pass unnoticed.
  int64_t Read(int64_t handle, void* buffer, int64_t size) override {
    int64_t& position = positions_.at(handle);
    const int64_t n = std::min<int64_t>(size, static_cast<int64_t>(bytes_.size()) - position);
    std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
  }
  bool Seek(int64_t handle, int64_t position) override {
    positions_.at(handle) = position;
    return true;
  }
  int64_t Tell(int64_t handle) override { return positions_.at(handle); }
  void Close(int64_t handle) override { positions_.erase(handle); }
  std::map<int64_t, int64_t> positions_;

 private:
  std::string bytes_;
  // The low 32 bits start at 0xF0000000, so a handle merely cut to an int would come out negative,
  // as -268435456.
  int64_t next_ = int64_t{0xF0000000} + (int64_t{1} << 40);
};

class FileRead : public ::testing::Test {
 protected:
  // A test's own source dies with its body, so the kit must not go on pointing at it, even when an
  // ASSERT ended the test early.
  void TearDown() override { SetKitFileSource(nullptr); }

  TempFolder folder_{"file_read"};
  // Built from folder_, so it has to be declared after it.
  const std::string path_ = folder_.Write("ten.bin", "0123456789");
};

TEST_F(FileRead, ReadsSeeksAndReportsEndOfPlainFile) {
  EXPECT_EQ(FileRead_size(path_.c_str()), 10);
  EXPECT_EQ(FileRead_size((folder_ / "missing").c_str()), -1);
  EXPECT_EQ(FileRead_size(""), -1);
  EXPECT_EQ(FileRead_open((folder_ / "missing").c_str()), 0);
  EXPECT_EQ(FileRead_open(nullptr), 0);

  const int a = FileRead_open(path_.c_str());
  const int b = FileRead_open(path_.c_str(), true);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  char buffer[16] = {};
  EXPECT_EQ(FileRead_read(buffer, 4, a), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(FileRead_tell(b), 0) << "handles keep their own positions";

  struct Seek {
    int64_t offset;
    int origin;
    int64_t position;
  };
  // The rows run in order, each from where the last one stopped; the reads above left a at 4.
  // Origin 1 counts from there (4 + 2 = 6) and origin 2 from the end (10 - 3 = 7). Targets outside
  // the file are held to its ends: 100 gives 10, and 10 - 100 gives 0. The last row leaves a at 3
  // for the read below.
  const Seek seeks[] = {{2, 1, 6}, {-3, 2, 7}, {100, 0, 10}, {-100, 1, 0}, {3, 0, 3}};
  for (const Seek& s : seeks) {
    EXPECT_EQ(FileRead_seek(a, s.offset, s.origin), 0);
    EXPECT_EQ(FileRead_tell(a), s.position) << s.offset << " from " << s.origin;
  }
  // An unknown origin is refused and leaves the position at 3, as the seven bytes read next show.
  EXPECT_EQ(FileRead_seek(a, 0, 3), -1);
  EXPECT_EQ(FileRead_eof(a), 0);
  EXPECT_EQ(FileRead_read(buffer, sizeof buffer, a), 7);
  EXPECT_EQ(std::string(buffer, 7), "3456789");
  EXPECT_EQ(FileRead_eof(a), 1);
  EXPECT_EQ(FileRead_read(buffer, sizeof buffer, a), 0);

  EXPECT_EQ(FileRead_close(a), 0);
  // A closed handle gives -1 from each call, a second close included, while b stays open.
  EXPECT_EQ(FileRead_close(a), -1);
  EXPECT_EQ(FileRead_read(buffer, 1, a), -1);
  EXPECT_EQ(FileRead_tell(a), -1);
  EXPECT_EQ(FileRead_eof(a), -1);
  EXPECT_EQ(FileRead_seek(a, 0, 0), -1);
  EXPECT_EQ(FileRead_close(b), 0);
}

TEST_F(FileRead, HandlesStayWithTheSourceThatOpenedThem) {
  BigHandleSource memory("abcdef");
  SetKitFileSource(&memory);
  const int handle = FileRead_open("mem");
  ASSERT_GT(handle, 0) << "a 64-bit source handle still gives a positive int";
  EXPECT_EQ(FileRead_size("mem"), 6);
  SetKitFileSource(nullptr);
  const int plain = FileRead_open(path_.c_str());
  ASSERT_GT(plain, 0);
  EXPECT_NE(plain, handle);
  char buffer[8] = {};
  EXPECT_EQ(FileRead_read(buffer, 3, handle), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(FileRead_read(buffer, 3, plain), 3);
  EXPECT_EQ(std::string(buffer, 3), "012");
  EXPECT_EQ(FileRead_close(handle), 0);
  // The close reached the source that opened the handle, although the plain one is current by now.
  EXPECT_TRUE(memory.positions_.empty());
  EXPECT_EQ(FileRead_close(plain), 0);
}

TEST(DxAlloc, AllocatesFromTheCAllocator) {
  void* block = DxAlloc(64);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 64);
  DxFree(block);
  DxFree(nullptr);
}

}  // namespace
