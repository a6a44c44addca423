#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/file.h"
#include "kit/system.h"

namespace {

std::vector<std::string> g_logged;
void CaptureLog(KitLogLevel, const char* message) {
  g_logged.push_back(message);
}

class FileSource : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("kuv_file_source_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "sub");
    g_logged.clear();
    SetKitLogSink(CaptureLog);
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    SetKitFileSource(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(FileSource, PlainSourceReadsSeeksAndTells) {
  std::string bytes;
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
  ASSERT_TRUE(source.Seek(handle, 995));
  EXPECT_EQ(source.Read(handle, buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), bytes.substr(995));
  EXPECT_EQ(source.Read(handle, buffer, 16), 0);
  EXPECT_FALSE(source.Seek(handle, -1));
  EXPECT_FALSE(source.Seek(handle, 1001));
  EXPECT_EQ(source.Read(handle, buffer, -4), 0);
  EXPECT_EQ(source.Read(handle, nullptr, 4), 0);

  source.Close(handle);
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

  KitFileSource& source = GetKitFileSource();
  const std::string refused[] = {"", (dir_ / "missing.txt").string(), (dir_ / "sub").string()};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(source.Open(path.c_str()), 0);
    EXPECT_FALSE(KitReadWholeFile(path.c_str(), data));
    EXPECT_TRUE(data.empty());
  }
  EXPECT_EQ(source.Open(nullptr), 0);
}

TEST_F(FileSource, ReadsAnEmptyFileAsNoBytes) {
  std::string path = Write("empty.bin", "");
  std::vector<uint8_t> data{1, 2, 3};
  EXPECT_TRUE(KitReadWholeFile(path.c_str(), data));
  EXPECT_TRUE(data.empty());
}

// A source that reports a given size and delivers a given number of bytes.
class FakeSource : public KitFileSource {
 public:
  FakeSource(int64_t size, int64_t available) : size_(size), available_(available) {}
  int64_t Open(const char*) override { return ++opened; }
  int64_t Size(int64_t) override { return size_; }
  int64_t Read(int64_t, void* buffer, int64_t size) override {
    int64_t n = std::min<int64_t>({size, available_ - position_, 7});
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

 private:
  int64_t size_, available_, position_ = 0;
};

TEST_F(FileSource, WholeFileReadsGoThroughTheCurrentSource) {
  struct Case {
    const char* name;
    int64_t size, available;
    bool ok;
  };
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
    EXPECT_EQ(fake.closed, 1);
    if (!c.ok) {
      ASSERT_EQ(g_logged.size(), 1u);
      EXPECT_NE(g_logged[0].find("game\\data.bin"), std::string::npos);
    }
  }
  SetKitFileSource(nullptr);
  std::string path = Write("plain.txt", "plain");
  std::vector<uint8_t> data;
  EXPECT_TRUE(KitReadWholeFile(path.c_str(), data));
}

}  // namespace
