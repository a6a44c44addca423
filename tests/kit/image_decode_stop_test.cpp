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
#include <cstdio>
#include <jpeglib.h>

#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/mask.h"
#include "kit/soft_image.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "support/dds_writing.h"
#include "support/jpeg_writing.h"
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
