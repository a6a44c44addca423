// Stopping picture decodes: a worker's own flag, the end of the game and the window's close, each
// reaching a decode of a large picture while it is under way.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstdio>

#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/mask.h"
#include "kit/soft_image.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "support/dds_writing.h"
#include "support/guarded_bytes.h"
#include "support/jpeg_writing.h"
#include "support/png_chunks.h"
#include "support/png_writing.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> g_errors;
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

std::vector<uint8_t> Noise(size_t bytes) {
  std::vector<uint8_t> out(bytes);
  uint32_t state = 12345;
  for (uint8_t& b : out) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  return out;
}

struct Picture {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Pictures of noise that take each decoder's path, large enough that their decodes last well past
// the close poll's interval.
const std::vector<Picture>& LargePictures() {
  static const std::vector<Picture> pictures = [] {
    constexpr int kSide = 2048;
    const std::vector<uint8_t> rgb = Noise(size_t{kSide} * kSide * 3);
    PngFixture png;
    png.width = png.height = kSide;
    png.colorType = PNG_COLOR_TYPE_RGB;
    png.compressionLevel = 1;
    png.samples.assign(rgb.begin(), rgb.end());
    PngFixture interlaced = png;
    interlaced.interlaced = true;
    DdsFormat rgba{0x41u, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}};
    return std::vector<Picture>{
        {"plain.png", EncodePng(png)},
        {"interlaced.png", EncodePng(interlaced)},
        {"baseline.jpg", EncodeJpeg(kSide, kSide, JCS_RGB, 3, rgb)},
        {"progressive.jpg", EncodeJpeg(kSide, kSide, JCS_RGB, 3, rgb, kProgressiveJpeg)},
        {"rgba.dds", Dds(kSide, kSide, rgba, Noise(size_t{kSide} * kSide * 4))},
    };
  }();
  return pictures;
}

class DecodeStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_errors.clear();
    SetKitLogSink(CaptureLog);
    ResumeDecodes();
  }
  void TearDown() override {
    SetDecodeClosePoll(nullptr);
    ResumeDecodes();
    SetKitLogSink(nullptr);
    InitGraph();
  }
  TempFolder folder_{"decode_stop"};
};

// The close poll is asked only from the decoders' checks between rows, so its first call says
// the decode is under way; `onFirstCall` runs then, on the decoding thread.
thread_local std::function<void()> t_onFirstPoll;
bool FirstPollRuns() {
  if (t_onFirstPoll) {
    auto run = std::move(t_onFirstPoll);
    t_onFirstPoll = nullptr;
    run();
  }
  return false;
}

TEST_F(DecodeStopTest, AWorkersFlagStopsItsDecodeUnderWayAndNoOtherThreads) {
  for (const Picture& picture : LargePictures()) {
    SCOPED_TRACE(picture.name);
    std::atomic<bool> stop{false};
    std::promise<void> underWay;
    std::thread worker([&] {
      ScopedDecodeStop scope(&stop);
      t_onFirstPoll = [&] { underWay.set_value(); };
      SetDecodeClosePoll(FirstPollRuns);
      DecodedImage image;
      std::string error;
      EXPECT_FALSE(DecodeImageData(picture.bytes.data(), picture.bytes.size(), image, error));
      EXPECT_TRUE(IsDecodeStoppedReason(error)) << error;
      EXPECT_TRUE(image.pixels.empty());
      SetDecodeClosePoll(nullptr);
      // A decode that never asked lets the test go on, and fails it.
      EXPECT_FALSE(t_onFirstPoll) << "the decode never asked whether to stop";
      if (t_onFirstPoll) FirstPollRuns();
    });
    underWay.get_future().wait();
    stop = true;
    // The worker's flag is its own: this thread still decodes.
    DecodedImage image;
    std::string error;
    const std::vector<uint8_t> small = EncodeJpeg(8, 8, JCS_RGB, 3, Noise(8 * 8 * 3));
    EXPECT_TRUE(DecodeImageData(small.data(), small.size(), image, error)) << error;
    worker.join();
  }
}

// Four deflate blocks that yield nothing: each lays out full code tables (every literal, length and
// distance a code) and holds only its end. zlib takes some 3 microseconds a block.
std::vector<uint8_t> EmptyCodedBlocks() {
  static const char kHex[] =
      "ec1d07401820a8ffffffffffffffffffffffffffffffffffffffffffffff67ffffffffffff82ffff7f1eb177"
      "1c006180a0feffffffffffffffffffffffffffffffffffffffffffff9ffdffffffffff0bfeffff79c4de7100"
      "840182faffffffffffffffffffffffffffffffffffffffffffff7ff6ffffffffff2ff8ffffe7117bc7011006"
      "08eaffffffffffffffffffffffffffffffffffffffffffffffd9ffffffffffbfe0ffff9f47";
  std::vector<uint8_t> out;
  for (size_t i = 0; kHex[i]; i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(kHex + i, 2), nullptr, 16)));
  }
  return out;
}

// The image data of a 4096 x 1024 picture of `bitDepth`-bit RGBA (the direct reader's, libpng's)
// in one chunk of 15 MiB that yields nothing, the head of a zlib stream: of the file only the
// first 8 MiB of it may be read, some hundreds of milliseconds of inflating.
std::vector<uint8_t> NothingYieldingHead(uint8_t bitDepth, size_t* guarded) {
  std::vector<uint8_t> file = PngSignature();
  const std::vector<uint8_t> header = PngHeader(4096, 1024, 6, bitDepth);
  file.insert(file.end(), header.begin(), header.end());
  constexpr uint32_t kChunk = 15u << 20;
  PutBe32(file, kChunk);
  file.insert(file.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});
  const std::vector<uint8_t> blocks = EmptyCodedBlocks();
  const size_t readable = file.size() + (size_t{8} << 20);
  while (file.size() + blocks.size() <= readable)
    file.insert(file.end(), blocks.begin(), blocks.end());
  *guarded = kChunk - (file.size() - 41) + 4 + 12;  // the rest of the chunk, its checksum, the end
  return file;
}

// A stop reaches a decode inside image data that yields nothing for long: its stretch runs on to
// pages no one may read, which a reader that does not look between slices of it reaches first.
TEST_F(DecodeStopTest, AStopReachesADecodeInImageDataThatYieldsNothing) {
  for (const uint8_t bitDepth : {8, 16}) {
    SCOPED_TRACE(bitDepth == 8 ? "the direct reader" : "libpng");
    size_t guarded = 0;
    const std::vector<uint8_t> head = NothingYieldingHead(bitDepth, &guarded);
    const GuardedBytes file(head, guarded);
    ASSERT_NE(file.data(), nullptr);
    std::atomic<bool> stop{false};
    const ScopedDecodeStop scope(&stop);
    t_onFirstPoll = [&] { std::thread([&] { stop = true; }).join(); };
    SetDecodeClosePoll(FirstPollRuns);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodeImageData(file.data(), file.size(), image, error));
    EXPECT_TRUE(IsDecodeStoppedReason(error)) << error;
    SetDecodeClosePoll(nullptr);
  }
}

TEST_F(DecodeStopTest, TheEndOfTheGameStopsLoadGraphQuietlyUntilDecodesResume) {
  for (const Picture& picture : LargePictures()) {
    SCOPED_TRACE(picture.name);
    ResumeDecodes();
    g_errors.clear();
    const std::string path = folder_.Write(picture.name, std::string(picture.bytes.begin(),
                                                                     picture.bytes.end()));
    // A signal comes from elsewhere while the main thread decodes.
    t_onFirstPoll = [] { std::thread(StopAllDecodes).join(); };
    SetDecodeClosePoll(FirstPollRuns);
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    EXPECT_TRUE(AllDecodesStopped());
    // Every later load fails at once.
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    EXPECT_EQ(LoadSoftImage(path.c_str()), -1);
    EXPECT_EQ(LoadBlendGraph(path.c_str()), -1);
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();

    SetDecodeClosePoll(nullptr);
    ResumeDecodes();
    const int graph = LoadGraph(path.c_str());
    EXPECT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
    DeleteGraph(graph);
  }
}

TEST_F(DecodeStopTest, AClosePollThatSeesACloseStopsEveryDecode) {
  const Picture& picture = LargePictures().front();
  SetDecodeClosePoll([] { return true; });
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(DecodeImageData(picture.bytes.data(), picture.bytes.size(), image, error));
  EXPECT_TRUE(IsDecodeStoppedReason(error)) << error;
  EXPECT_TRUE(AllDecodesStopped());
}

TEST_F(DecodeStopTest, ClosingTheWindowStopsDecodesUntilTheNextRun) {
  const std::vector<uint8_t> small = EncodeJpeg(8, 8, JCS_RGB, 3, Noise(8 * 8 * 3));
  const std::string path = folder_.Write("small.jpg", std::string(small.begin(), small.end()));
  ASSERT_EQ(KitInit(), 0);
  EXPECT_NE(LoadGraph(path.c_str()), -1);
  KitTestCloseWindow();
  EXPECT_EQ(LoadGraph(path.c_str()), -1);
  EXPECT_TRUE(g_errors.empty()) << g_errors.front();
  EXPECT_EQ(ProcessMessage(), -1);
  KitEnd();
  ASSERT_EQ(KitInit(), 0);
  EXPECT_NE(LoadGraph(path.c_str()), -1);
  KitEnd();
}

}  // namespace
