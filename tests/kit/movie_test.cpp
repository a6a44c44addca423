#include "kit/movie.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit_fixture.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "support/movie_maker.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> g_lines;
void CaptureLog(KitLogLevel, const char* message) {
  g_lines.push_back(message);
}

// A 2 x 2 PNG: a picture, not a movie, whatever its name says.
std::string TinyPng() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  const uint8_t dots[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, dots, 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, dots, 0, nullptr);
  return bytes;
}

class MovieTest : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    KitTestStartClock();
  }
  void TearDown() override {
    SetMovieRightImageAlphaFlag(false);
    KitFixture::TearDown();
    KitTestStopClock();
  }

  std::string Write(const std::string& name, const MovieRecipe& recipe) {
    const std::vector<uint8_t> bytes = MakeMovie(recipe);
    EXPECT_FALSE(bytes.empty()) << name;
    return folder_.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  // The frame a flat-grey movie shows, told by its grey level.
  static int ShownFrame(int graph) {
    const KitPixel p = KitTestReadPixel(graph, 4, 4);
    return static_cast<int>(std::lround((p.g - 16) / 20.0));
  }

  TempFolder folder_{"movie"};
};

struct Codec {
  const char* file;
  MovieRecipe recipe;
};

std::vector<Codec> Codecs() {
  std::vector<Codec> codecs = {{"flat.mpg", MovieRecipe{}}};
  codecs[0].recipe.maxBFrames = 2;
  if (HaveMovieEncoder("libtheora")) {
    MovieRecipe theora;
    theora.container = "ogg";
    theora.video = "libtheora";
    codecs.push_back({"flat.ogv", theora});
  }
  return codecs;
}

// Surfaces pause whatever graph they release, and sprites ask any image whether it plays.
TEST_F(MovieTest, CallsOnGraphsThatAreNotMoviesFailQuietly) {
  const KitPixel p = {1, 2, 3, 255};
  const int image = MakeGraphOf(1, 1, {p});
  const int deleted = MakeGraph(1, 1);
  DeleteGraph(deleted);
  g_lines.clear();
  SetKitLogSink(CaptureLog);
  for (int graph : {image, MakeScreen(4, 4, true), deleted, -1, DX_SCREEN_BACK}) {
    EXPECT_EQ(PlayMovieToGraph(graph, kMoviePlayLoop), -1) << graph;
    EXPECT_EQ(PauseMovieToGraph(graph), -1) << graph;
    EXPECT_EQ(SeekMovieToGraph(graph, 500), -1) << graph;
    EXPECT_EQ(TellMovieToGraph(graph), -1) << graph;
    EXPECT_EQ(GetMovieStateToGraph(graph), -1) << graph;
    EXPECT_EQ(GetMovieTotalFrameToGraph(graph), -1) << graph;
    EXPECT_EQ(TellMovieToGraphToFrame(graph), -1) << graph;
    EXPECT_EQ(SeekMovieToGraphToFrame(graph, 3), -1) << graph;
    EXPECT_EQ(ChangeMovieVolumeToGraph(255, graph), -1) << graph;
    EXPECT_EQ(SetPlaySpeedRateMovieToGraph(graph, 2.0), -1) << graph;
  }
  SetKitLogSink(nullptr);
  EXPECT_TRUE(g_lines.empty()) << g_lines.front();
  EXPECT_EQ(KitTestReadPixel(image, 0, 0), p);
}

// Ten frames at 30 fps: frame i is due from i * 33.3 ms on.
TEST_F(MovieTest, ShowsTheFrameDueAtTheClocksTimeThenEnds) {
  for (const Codec& codec : Codecs()) {
    SCOPED_TRACE(codec.file);
    const int graph = LoadGraph(Write(codec.file, codec.recipe).c_str());
    ASSERT_NE(graph, -1);
    int w = 0, h = 0;
    GetGraphSize(graph, &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(GetMovieTotalFrameToGraph(graph), 10);
    EXPECT_EQ(ShownFrame(graph), 0);
    EXPECT_EQ(GetMovieStateToGraph(graph), 0);  // loaded, not started

    ASSERT_EQ(PlayMovieToGraph(graph, kMoviePlayBackground), 0);
    struct Step {
      int advanceMs, frame, state;
    } steps[] = {{0, 0, 1}, {34, 1, 1}, {66, 3, 1}, {200, 9, 1}, {32, 9, 1}, {2, 9, 0}};
    int at = 0;
    for (const Step& s : steps) {
      KitTestAdvanceClock(s.advanceMs);
      at += s.advanceMs;
      EXPECT_EQ(ShownFrame(graph), s.frame) << at << " ms";
      EXPECT_EQ(GetMovieStateToGraph(graph), s.state) << at << " ms";
    }
    // Playing an ended movie starts it again.
    PlayMovieToGraph(graph, kMoviePlayBackground);
    EXPECT_EQ(ShownFrame(graph), 0);
    EXPECT_EQ(GetMovieStateToGraph(graph), 1);
    DeleteGraph(graph);
  }
}

TEST_F(MovieTest, LoopsPausesSeeksAndTells) {
  for (const Codec& codec : Codecs()) {
    SCOPED_TRACE(codec.file);
    const int graph = LoadGraph(Write(codec.file, codec.recipe).c_str());
    ASSERT_NE(graph, -1);
    PlayMovieToGraph(graph, kMoviePlayLoop);
    KitTestAdvanceClock(350);  // one lap is 333 ms: 17 ms into the second
    EXPECT_EQ(ShownFrame(graph), 0);
    EXPECT_EQ(TellMovieToGraph(graph), 16);
    EXPECT_EQ(GetMovieStateToGraph(graph), 1);
    KitTestAdvanceClock(1000);  // three laps later, 17 ms plus 1000 mod 333.3
    EXPECT_EQ(ShownFrame(graph), 0);
    EXPECT_EQ(GetMovieStateToGraph(graph), 1);

    PauseMovieToGraph(graph);
    const int shown = ShownFrame(graph);
    KitTestAdvanceClock(500);
    EXPECT_EQ(ShownFrame(graph), shown);
    EXPECT_EQ(GetMovieStateToGraph(graph), 0);

    // Frame 7 (233 ms) is due at 250 ms, behind the key frame at 0 and, in MPEG-1, among
    // reordered B frames; the movie stays paused.
    SeekMovieToGraph(graph, 250);
    EXPECT_EQ(TellMovieToGraph(graph), 250);
    EXPECT_EQ(ShownFrame(graph), 7);
    KitTestAdvanceClock(100);
    EXPECT_EQ(ShownFrame(graph), 7);
    PlayMovieToGraph(graph, kMoviePlayLoop);
    KitTestAdvanceClock(50);
    EXPECT_EQ(ShownFrame(graph), 9);
    EXPECT_EQ(TellMovieToGraph(graph), 300);
    SeekMovieToGraph(graph, 40);  // backwards, while playing
    EXPECT_EQ(ShownFrame(graph), 1);
    KitTestAdvanceClock(30);
    EXPECT_EQ(ShownFrame(graph), 2);
    EXPECT_EQ(TellMovieToGraphToFrame(graph), 2);
    // By frames: frame 4 starts at 133.3 ms, inside the frame and not at the end of frame 3.
    SeekMovieToGraphToFrame(graph, 4);
    EXPECT_EQ(ShownFrame(graph), 4);
    EXPECT_EQ(TellMovieToGraphToFrame(graph), 4);
    DeleteGraph(graph);
  }
}

TEST_F(MovieTest, SpeedTwoRunsTheClockTwiceAsFast) {
  const int graph = LoadGraph(Write("fast.mpg", MovieRecipe{}).c_str());
  ASSERT_NE(graph, -1);
  EXPECT_EQ(SetPlaySpeedRateMovieToGraph(graph, 0.0), -1);
  EXPECT_EQ(SetPlaySpeedRateMovieToGraph(graph, 2.0), 0);
  PlayMovieToGraph(graph, kMoviePlayBackground);
  KitTestAdvanceClock(50);
  EXPECT_EQ(ShownFrame(graph), 3);
  EXPECT_EQ(TellMovieToGraph(graph), 100);
  KitTestAdvanceClock(120);  // 340 ms of movie: past its end
  EXPECT_EQ(GetMovieStateToGraph(graph), 0);
}

// The right half's brightness is the left half's alpha; the graph is half as wide.
TEST_F(MovieTest, RightHalfGivesTheAlpha) {
  SetUsePremulAlphaConvertLoad(true);
  MovieRecipe recipe;
  recipe.width = 128;
  recipe.paint = [](int, std::vector<uint8_t>& rgb) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
      const bool right = (i / 3) % 128 >= 64;
      rgb[i] = right ? 128 : 240;
      rgb[i + 1] = right ? 128 : 16;
      rgb[i + 2] = right ? 128 : 16;
    }
  };
  const std::string path = Write("glow.mpg", recipe);
  SetMovieRightImageAlphaFlag(true);
  const int graph = LoadGraph(path.c_str());
  ASSERT_NE(graph, -1);
  int w = 0, h = 0;
  GetGraphSize(graph, &w, &h);
  EXPECT_EQ(w, 64);
  const KitPixel p = KitTestReadPixel(graph, 20, 20);
  EXPECT_NEAR(p.a, 128, 4);
  // Premultiplied: the colour is scaled by the alpha.
  EXPECT_NEAR(p.r, 240 * 128 / 255, 5);
  EXPECT_NEAR(p.g, 16 * 128 / 255, 5);

  SetMovieRightImageAlphaFlag(false);
  const int whole = LoadGraph(path.c_str());
  GetGraphSize(whole, &w, &h);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(KitTestReadPixel(whole, 20, 20).a, 255);
}

// The movie's tone reaches the mixed samples at the movie's volume, and stops with a pause.
TEST_F(MovieTest, AudioPlaysThroughTheMixerAtTheMoviesVolume) {
  auto rms = [](const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return std::sqrt(sum / std::max<size_t>(s.size(), 1));
  };
  KitTestSetManualMixer(true);
  for (Codec codec : Codecs()) {
    SCOPED_TRACE(codec.file);
    codec.recipe.audio = codec.recipe.video == std::string("libtheora") ? "libvorbis" : "mp2";
    if (!HaveMovieEncoder(codec.recipe.audio)) continue;
    codec.recipe.frames = 30;
    const int graph = LoadGraph(Write(codec.file, codec.recipe).c_str());
    ASSERT_NE(graph, -1);
    EXPECT_LT(rms(KitTestMixSamples(4800)), 1e-4);  // not started
    PlayMovieToGraph(graph, kMoviePlayBackground);
    KitTestMixSamples(4800);  // past the encoder's start-up
    const double full = rms(KitTestMixSamples(9600));
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.05);  // a sine of amplitude 0.5
    ChangeMovieVolumeToGraph(64, graph);
    KitTestMixSamples(480);
    EXPECT_NEAR(rms(KitTestMixSamples(4800)), full * std::sqrt(64 / 255.0), 0.03);
    PauseMovieToGraph(graph);
    KitTestMixSamples(480);
    EXPECT_LT(rms(KitTestMixSamples(4800)), 1e-4);
    DeleteGraph(graph);
  }
}

// Releases the movie decoders a test holds back if the test has not done so within a bound far
// beyond what its work takes: a mix that waited for them ends then, and the test sees it.
class HoldGuard {
 public:
  HoldGuard() {
    KitTestHoldMovieDecoding(true);
    thread_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; })) {
        KitTestHoldMovieDecoding(false);
        waitedFor_ = true;
      }
    });
  }
  ~HoldGuard() {
    Release();
    thread_.join();
  }
  void Release() {
    KitTestHoldMovieDecoding(false);
    std::lock_guard lock(mutex_);
    released_ = true;
    done_.notify_all();
  }
  // The hold had to be let go of for the test to go on.
  bool WaitedFor() {
    std::lock_guard lock(mutex_);
    return waitedFor_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool released_ = false, waitedFor_ = false;
  std::thread thread_;
};

// A movie's sound is decoded with its pictures, by a thread that may fall behind. Neither the
// kit clock's pull of the mix, before a sound call on the frame's thread, nor a test's mix waits
// for it: the sound is silence past what was decoded. Once the decoder catches up, the sound is
// where the clock is, whether or not the picture was looked at meanwhile (its frames, 18 of which
// fill the queue, make way as their time passes), and so is the picture.
TEST_F(MovieTest, AMixNeverWaitsForAMovieDecoderHeldBack) {
  MovieRecipe recipe;
  recipe.audio = "mp2";
  recipe.width = 1280;
  recipe.height = 720;
  recipe.frames = 60;
  recipe.toneFrom = 1.0;
  if (!HaveMovieEncoder(recipe.audio)) GTEST_SKIP() << "no mp2 encoder";
  const std::string file = Write("held.mpg", recipe);
  auto rms = [](const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return std::sqrt(sum / std::max<size_t>(s.size(), 1));
  };
  for (const bool testPull : {false, true}) {
    SCOPED_TRACE(testPull ? "a test's mix" : "the clock's pull");
    KitTestSetManualMixer(testPull);
    const int graph = LoadGraph(file.c_str());
    ASSERT_NE(graph, -1);
    PlayMovieToGraph(graph, kMoviePlayBackground);
    CheckSoundMem(-1);  // the clock's pull counts from here
    {
      HoldGuard hold;
      // Far past what the thread decodes ahead (half a second of sound).
      KitTestAdvanceClock(1300);
      if (testPull) {
        KitTestMixSamples(48000);
      } else {
        CheckSoundMem(-1);
      }
      EXPECT_FALSE(hold.WaitedFor()) << "the mix waited for the held decoder";
    }
    KitTestAdvanceClock(10);
    if (testPull) {
      EXPECT_NEAR(rms(KitTestMixSamples(4800)), 0.5 / std::sqrt(2.0), 0.05) << "in time again";
    }
    EXPECT_EQ(ShownFrame(graph), 39 % 11);  // frame 39 is due from 1300 ms on
    DeleteGraph(graph);
  }
}

TEST_F(MovieTest, DamagedMoviesFailToLoadWithALoggedError) {
  std::vector<uint8_t> good = MakeMovie(MovieRecipe{});
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.mpg", ""},
      {"text.mpg", "not a movie at all"},
      {"head.mpg", std::string(good.begin(), good.begin() + 40)},
      {"picture.mpg", TinyPng()},
  };
  for (const Case& c : cases) {
    g_lines.clear();
    SetKitLogSink(CaptureLog);
    EXPECT_EQ(LoadGraph(folder_.Write(c.name, c.bytes).c_str()), -1) << c.name;
    SetKitLogSink(nullptr);
    ASSERT_FALSE(g_lines.empty()) << c.name;
    EXPECT_NE(g_lines.back().find(c.name), std::string::npos) << g_lines.back();
  }
  EXPECT_EQ(LoadGraph((folder_ / "missing.mpg").c_str()), -1);

  // A movie cut short plays what it has and ends.
  std::string cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  SetKitLogSink(CaptureLog);
  const int graph = LoadGraph(folder_.Write("cut.mpg", cut).c_str());
  SetKitLogSink(nullptr);
  ASSERT_NE(graph, -1);
  PlayMovieToGraph(graph, kMoviePlayLoop);
  for (int i = 0; i < 40; ++i) {
    KitTestAdvanceClock(100);
    ShownFrame(graph);
  }
  PlayMovieToGraph(graph, kMoviePlayBackground);
  KitTestAdvanceClock(1000);
  EXPECT_EQ(GetMovieStateToGraph(graph), 0);
}

// Without FFmpeg (a library missing, or one without a call the movies need) a movie fails to
// load as a broken file does and the cause is logged once; movies loaded before keep playing,
// and with the libraries back movies load again.
TEST_F(MovieTest, AFailedFfmpegLoadFailsMoviesCleanly) {
  struct RestoreLibraries {
    ~RestoreLibraries() {
      for (const char* library : {"avutil", "avcodec", "avformat", "swscale", "swresample"}) {
        KitTestOpenMovieLibraryAs(library, nullptr);
      }
    }
  } restore;
  const std::string path = Write("flat.mpg", MovieRecipe{});
  const int playing = LoadGraph(path.c_str());
  ASSERT_NE(playing, -1);
  ASSERT_EQ(PlayMovieToGraph(playing, kMoviePlayLoop), 0);
  ASSERT_NE(KitTestMovieLibrarySoname("avutil"), nullptr);
  struct Case {
    const char* library;
    std::string fileName;
    const char* cause;
  } cases[] = {
      {"avformat", "libkuv-no-such-library.so.1", "libkuv-no-such-library.so.1"},
      {"swscale", KitTestMovieLibrarySoname("avutil"), "has no sws_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    ASSERT_TRUE(KitTestOpenMovieLibraryAs(c.library, c.fileName.c_str()));
    g_lines.clear();
    SetKitLogSink(CaptureLog);
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    SetKitLogSink(nullptr);
    int causes = 0, failures = 0;
    for (const std::string& line : g_lines) {
      causes += line.find(c.cause) != std::string::npos;
      failures += line.find(path) != std::string::npos;
    }
    EXPECT_EQ(causes, 1);
    EXPECT_EQ(failures, 2);
    // 100 ms on in each case: frame 3, then frame 6, at 30 fps.
    KitTestAdvanceClock(100);
    EXPECT_EQ(ShownFrame(playing), 3 * static_cast<int>(&c - cases + 1));
    ASSERT_TRUE(KitTestOpenMovieLibraryAs(c.library, nullptr));
  }
  EXPECT_FALSE(KitTestOpenMovieLibraryAs("avfilter", "libavfilter.so"));
  const int graph = LoadGraph(path.c_str());
  ASSERT_NE(graph, -1);
  EXPECT_EQ(ShownFrame(graph), 0);
}

}  // namespace
