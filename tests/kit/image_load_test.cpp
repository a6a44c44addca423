#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "kit/draw/blend.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/input.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "support/guarded_bytes.h"
#include "support/jpeg_writing.h"
#include "support/plain_source.h"
#include "support/png_writing.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> g_errors;
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

// Every pixel the same.
std::vector<uint8_t> EncodeFlatJpeg(int width, int height, J_COLOR_SPACE space, int components,
                                    const std::vector<uint8_t>& pixel, bool progressive = false) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  return EncodeJpeg(width, height, space, components, pixels,
                    progressive ? kProgressiveJpeg : kPlainJpeg);
}

// Rewrites the frame size of a baseline JPEG.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> jpeg, int width, int height) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no baseline frame header";
  return jpeg;
}

KitPixel Premultiplied(KitPixel p) {
  return {static_cast<uint8_t>(Div255(p.r * p.a)), static_cast<uint8_t>(Div255(p.g * p.a)),
          static_cast<uint8_t>(Div255(p.b * p.a)), p.a};
}

std::string Describe(KitPixel p) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
  return text;
}

class LoadGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "sub");
    ForgetImageLoadFailures();
    g_errors.clear();
    SetKitLogSink(CaptureLog);
    SetUsePremulAlphaConvertLoad(true);
  }
  void TearDown() override {
    SetUsePremulAlphaConvertLoad(false);
    SetKitLogSink(nullptr);
    InitGraph();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return folder_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  void ExpectPixels(int graph, int width, const std::vector<KitPixel>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
      int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
      KitPixel got = KitTestReadPixel(graph, x, y);
      EXPECT_EQ(got, expected[i]) << "pixel " << x << "," << y << ": got " << Describe(got)
                                  << ", expected " << Describe(expected[i]);
    }
  }

  TempFolder folder_{"image_load"};
  const std::filesystem::path& dir_ = folder_.Path();
};

struct PngCase {
  const char* name;
  PngFixture fixture;
  std::vector<KitPixel> straight;
};

PngFixture Png(int width, int height, int colorType, int bitDepth, std::vector<int> samples = {}) {
  PngFixture fixture;
  fixture.width = width;
  fixture.height = height;
  fixture.colorType = colorType;
  fixture.bitDepth = bitDepth;
  fixture.samples = std::move(samples);
  return fixture;
}

std::vector<PngCase> PngCases() {
  static const png_color_16 key{0, 10, 20, 30, 0};
  PngFixture palette = Png(2, 2, PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 2, 0});
  palette.palette = {{255, 128, 0}, {0, 0, 255}, {9, 9, 9}};
  palette.paletteAlpha = {128, 0};
  PngFixture keyed = Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60});
  keyed.colorKey = &key;

  std::vector<PngCase> cases = {
      {"rgba 8-bit with partial alpha",
       Png(2, 2, PNG_COLOR_TYPE_RGBA, 8,
           {255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0, 200, 100, 50, 77}),
       {{255, 0, 0, 255}, {0, 255, 0, 128}, {10, 20, 30, 0}, {200, 100, 50, 77}}},
      {"2-bit palette with tRNS",
       palette,
       {{255, 128, 0, 128}, {0, 0, 255, 0}, {9, 9, 9, 255}, {255, 128, 0, 128}}},
      {"grey 16-bit",
       Png(2, 2, PNG_COLOR_TYPE_GRAY, 16, {0x8080, 0xFFFF, 0x0000, 0x4040}),
       {{128, 128, 128, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {64, 64, 64, 255}}},
      {"grey with alpha",
       Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50, 200, 255}),
       {{100, 100, 100, 50}, {200, 200, 200, 255}}},
      {"grey 1-bit",
       Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, {1, 0, 1}),
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"rgb with a tRNS colour key", keyed, {{10, 20, 30, 0}, {40, 50, 60, 255}}},
      {"rgba 16-bit",
       Png(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0xFFFF, 0x8080, 0x0000, 0x8080}),
       {{255, 128, 0, 128}}},
  };
  PngCase interlaced{"rgba interlaced", Png(3, 3, PNG_COLOR_TYPE_RGBA, 8), {}};
  interlaced.fixture.interlaced = true;
  for (int i = 0; i < 9; ++i) {
    KitPixel p{static_cast<uint8_t>(i * 25), static_cast<uint8_t>(255 - i * 20),
               static_cast<uint8_t>(i * 7), static_cast<uint8_t>(30 + i * 25)};
    interlaced.fixture.samples.insert(interlaced.fixture.samples.end(), {p.r, p.g, p.b, p.a});
    interlaced.straight.push_back(p);
  }
  cases.push_back(interlaced);
  return cases;
}

TEST_F(LoadGraphTest, DecodesEveryPngKindToPremultipliedPixels) {
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    std::string path = Write("case.png", EncodePng(c.fixture));
    int graph = LoadGraph(path.c_str());
    ASSERT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
    int width = 0, height = 0;
    GetGraphSize(graph, &width, &height);
    EXPECT_EQ(width, c.fixture.width);
    EXPECT_EQ(height, c.fixture.height);
    std::vector<KitPixel> expected;
    for (KitPixel p : c.straight) expected.push_back(Premultiplied(p));
    ExpectPixels(graph, c.fixture.width, expected);
  }
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(LoadGraphTest, KeepsStraightColoursWhenPremultiplyIsOff) {
  SetUsePremulAlphaConvertLoad(false);
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    std::string path = Write("case.png", EncodePng(c.fixture));
    int graph = LoadGraph(path.c_str());
    ASSERT_NE(graph, -1);
    ExpectPixels(graph, c.fixture.width, c.straight);
  }
}

TEST_F(LoadGraphTest, DecodesJpegColourSpacesToOpaquePixels) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    int components;
    std::vector<uint8_t> written;
    KitPixel expected;
    bool progressive = false;
  };
  // CMYK is written with an Adobe marker, which means inverted ink: R = C * K / 255.
  const Case cases[] = {
      {"rgb", JCS_RGB, 3, {200, 100, 50}, {200, 100, 50, 255}},
      {"greyscale", JCS_GRAYSCALE, 1, {90}, {90, 90, 90, 255}},
      {"cmyk", JCS_CMYK, 4, {255, 128, 0, 255}, {255, 128, 0, 255}},
      {"progressive rgb", JCS_RGB, 3, {30, 60, 240}, {30, 60, 240, 255}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path =
        Write("case.jpg", EncodeFlatJpeg(16, 8, c.space, c.components, c.written, c.progressive));
    int graph = LoadGraph(path.c_str());
    ASSERT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
    int width = 0, height = 0;
    GetGraphSize(graph, &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    for (KitPixel got : KitTestReadGraph(graph)) {
      // JPEG is lossy even at full quality; a flat colour comes back within a step or two.
      ASSERT_NEAR(got.r, c.expected.r, 2) << Describe(got);
      ASSERT_NEAR(got.g, c.expected.g, 2) << Describe(got);
      ASSERT_NEAR(got.b, c.expected.b, 2) << Describe(got);
      ASSERT_EQ(got.a, 255);
    }
  }
}

TEST_F(LoadGraphTest, FindsTheFormatByContentAndAcceptsBackslashPaths) {
  PngFixture fixture = Png(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 255});
  Write("sub/picture.jpg", EncodePng(fixture));
  Write("sub/photo.png", EncodeFlatJpeg(8, 8, JCS_GRAYSCALE, 1, {128}));
  KitTestResetCallLog();

  int png = LoadGraph((dir_.string() + "\\sub\\picture.jpg").c_str());
  ASSERT_NE(png, -1);
  EXPECT_EQ(KitTestReadPixel(png, 0, 0), (KitPixel{1, 2, 3, 255}));
  EXPECT_NE(LoadGraph((dir_.string() + "\\sub\\photo.png").c_str()), -1);
  EXPECT_EQ(KitTestCallCount(KitCall::LoadGraph), 2);
}

// Flat pictures compress close to deflate's limit; the size check must still let them in.
TEST_F(LoadGraphTest, LoadsAFlatPictureCompressedToTheLimit) {
  std::string path = Write("flat.png", EncodePng(Png(2048, 2048, PNG_COLOR_TYPE_RGBA, 8)));
  int graph = LoadGraph(path.c_str());
  ASSERT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
  EXPECT_EQ(KitTestReadPixel(graph, 2047, 2047), (KitPixel{0, 0, 0, 0}));
}

// What a decode costs is read from the header: what encoders write decodes, and what none writes
// is refused before any of it is decoded, with one line saying why. A refining scan and a restart
// interval are priced by what they cost, so seven refinements pass and a restart every MCU on top
// of them does not.
TEST_F(LoadGraphTest, JpegsAreDecodedOrRefusedByWhatTheirScansCost) {
  std::vector<uint8_t> noise(32 * 16 * 3);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 97 % 251);
  const auto jpeg = [&](int scans, JpegLayout layout) {
    return EncodeJpeg(32, 16, JCS_RGB, 3, noise, scans, layout);
  };
  JpegLayout subsampled;
  subsampled.subsampled = true;
  JpegLayout restarts;
  restarts.restartInterval = 1;
  JpegLayout arithmetic;
  arithmetic.arithmetic = true;
  JpegLayout dearest, dearestRestarts, pastTheBound;
  dearest.script = RefinedBandsScript(7);
  dearestRestarts = dearest;
  dearestRestarts.restartInterval = 1;
  pastTheBound.script = RefinedBandsScript(8);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    double passes;
    const char* refusal;  // null: decoded
  };
  const Case cases[] = {
      {"baseline.jpg", jpeg(kPlainJpeg, {}), 1, nullptr},
      {"baseline_restarts.jpg", jpeg(kPlainJpeg, restarts), 1.03, nullptr},
      {"libjpeg_progressive.jpg", jpeg(kProgressiveJpeg, {}), 2.75, nullptr},
      {"libjpeg_progressive_420.jpg", jpeg(kProgressiveJpeg, subsampled), 3.03, nullptr},
      {"libjpeg_progressive_restarts.jpg", jpeg(kProgressiveJpeg, restarts), 3.01, nullptr},
      {"refined_seven_times.jpg", jpeg(kPlainJpeg, dearest), 7.45, nullptr},
      {"refined_seven_times_restarts.jpg", jpeg(kPlainJpeg, dearestRestarts), 8.12,
       "its scans cost 8.1 plain decodes of the picture, more than the 8 a picture may"},
      {"refined_eight_times.jpg", jpeg(kPlainJpeg, pastTheBound), 8.29,
       "its scans cost 8.3 plain decodes of the picture, more than the 8 a picture may"},
      {"arithmetic.jpg", jpeg(kPlainJpeg, arithmetic), 1,
       "arithmetic-coded JPEG, which no picture tool for games writes"},
      {"101_scans.jpg", jpeg(101, {}), 1.44, "101 scans, more than the 100 a picture may have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHeader header;
    ASSERT_TRUE(ReadImageHeader(c.bytes.data(), c.bytes.size(), &header));
    EXPECT_NEAR(header.passes, c.passes, 0.01);
    g_errors.clear();
    const int graph = LoadGraph(Write(c.name, c.bytes).c_str());
    if (!c.refusal) {
      EXPECT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
      continue;
    }
    EXPECT_EQ(graph, -1);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find(c.name), std::string::npos) << g_errors[0];
    EXPECT_NE(g_errors[0].find(c.refusal), std::string::npos) << g_errors[0];
  }
  // Given the header read already, the decode goes by it and walks the scans no more.
  const std::vector<uint8_t> dear = jpeg(kPlainJpeg, pastTheBound);
  ImageHeader cheap;
  cheap.width = 32;
  cheap.height = 16;
  DecodedImage image;
  std::string error;
  EXPECT_TRUE(DecodeImageData(dear.data(), dear.size(), cheap, image, error)) << error;
}

// A JPEG that its frame header refuses (its coding, its size) is refused from its first bytes:
// the coded data after them lies on pages no one may read.
TEST_F(LoadGraphTest, AJpegRefusedByItsFrameHeaderIsNotWalkedFurther) {
  std::vector<uint8_t> noise(64 * 64 * 3);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 97 % 251);
  JpegLayout arithmetic;
  arithmetic.arithmetic = true;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* refusal;
  };
  const Case cases[] = {
      {"arithmetic", EncodeJpeg(64, 64, JCS_RGB, 3, noise, kPlainJpeg, arithmetic),
       kArithmeticCodingRefusal},
      {"too large", WithJpegSize(EncodeJpeg(64, 64, JCS_RGB, 3, noise), 60000, 60000),
       "image of 60000x60000 is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Through the first scan's header, where the coded data begins.
    size_t head = 2;
    while (!(c.bytes[head] == 0xFF && c.bytes[head + 1] == 0xDA)) {
      head += 2 + (size_t{c.bytes[head + 2]} << 8 | c.bytes[head + 3]);
    }
    head += 2 + (size_t{c.bytes[head + 2]} << 8 | c.bytes[head + 3]);
    const GuardedBytes file(std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + head),
                            c.bytes.size() - head);
    ASSERT_NE(file.data(), nullptr);
    ImageHeader header;
    ASSERT_TRUE(ReadImageHeader(file.data(), file.size(), &header));
    EXPECT_EQ(ImageDecodeRefusal(header), c.refusal);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodeImageData(file.data(), file.size(), image, error));
    EXPECT_EQ(error, c.refusal);
  }
}

// The plain file source, counting the bytes read through it.
class ByteCountingSource : public PlainPassSource {
 public:
  int64_t Read(int64_t h, void* b, int64_t n) override {
    const int64_t got = PlainPassSource::Read(h, b, n);
    read += got;
    return got;
  }

  std::atomic<int64_t> read{0};
};

// A picture file that its frame header refuses is refused from its first bytes, however large
// the file: the rest is never read.
TEST_F(LoadGraphTest, APictureItsFrameHeaderRefusesIsNotReadWhole) {
  std::vector<uint8_t> noise(64 * 64 * 3);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 97 % 251);
  JpegLayout arithmetic;
  arithmetic.arithmetic = true;
  std::vector<uint8_t> refused = EncodeJpeg(64, 64, JCS_RGB, 3, noise, kPlainJpeg, arithmetic);
  std::vector<uint8_t> plain = EncodeJpeg(64, 64, JCS_RGB, 3, noise);
  // Bytes after the end of the picture, as some tools leave them.
  constexpr size_t kTail = size_t{4} << 20;
  refused.resize(refused.size() + kTail);
  plain.resize(plain.size() + kTail);
  const std::string refusedPath = Write("refused.jpg", refused);
  const std::string plainPath = Write("plain.jpg", plain);

  ByteCountingSource source;
  SetKitFileSource(&source);
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(ReadImageFile(refusedPath.c_str(), image, error));
  EXPECT_EQ(error, kArithmeticCodingRefusal);
  EXPECT_LE(source.read.load(), int64_t{64} << 10);
  // A picture its frame header allows is read whole.
  source.read = 0;
  EXPECT_TRUE(ReadImageFile(plainPath.c_str(), image, error)) << error;
  EXPECT_GE(source.read.load(), static_cast<int64_t>(plain.size()));
  SetKitFileSource(nullptr);
}

// Text chunks do not change the pixels: a small file holding many that inflate to the chunk bound
// each (300 MB in all) is decoded without inflating them.
TEST_F(LoadGraphTest, CompressedTextIsNotInflated) {
  PngFixture fixture = Png(3, 3, PNG_COLOR_TYPE_RGB, 8, std::vector<int>(27, 90));
  fixture.interlaced = true;  // read by libpng
  fixture.compressedTexts.assign(1, std::string(15u << 20, 'a'));
  std::vector<uint8_t> png = EncodePng(fixture);
  fixture.compressedTexts.clear();
  // The text's chunk written 19 times more after itself.
  const auto at = std::search(png.begin(), png.end(), std::begin("zTXt"), std::end("zTXt") - 1);
  ASSERT_NE(at, png.end());
  const size_t start = static_cast<size_t>(at - png.begin()) - 4;
  const size_t length = size_t{png[start]} << 24 | size_t{png[start + 1]} << 16 |
                        size_t{png[start + 2]} << 8 | png[start + 3];
  const std::vector<uint8_t> chunk(png.begin() + start, png.begin() + start + 12 + length);
  for (int i = 0; i < 19; ++i) png.insert(png.begin() + start, chunk.begin(), chunk.end());
  const std::string path = Write("texts.png", png);
  const auto peakKilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peakKilobytes();
  const int graph = LoadGraph(path.c_str());
  ASSERT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
  EXPECT_EQ(KitTestReadPixel(graph, 2, 2), (KitPixel{90, 90, 90, 255}));
  EXPECT_LT(peakKilobytes() - before, 64 << 10) << "kilobytes more at the peak";
}

TEST_F(LoadGraphTest, RejectsBrokenFilesWithALoggedErrorNamingThem) {
  PngFixture small = Png(4, 4, PNG_COLOR_TYPE_RGBA, 8, std::vector<int>(64, 77));
  std::vector<uint8_t> png = EncodePng(small);
  std::vector<uint8_t> corruptData = png;
  corruptData[corruptData.size() - 20] ^= 0x55;  // inside the image data
  std::vector<uint8_t> jpeg = EncodeFlatJpeg(16, 16, JCS_RGB, 3, {10, 200, 30});
  std::vector<uint8_t> cutJpeg(jpeg.begin(), jpeg.begin() + 4);
  cutJpeg.insert(cutJpeg.end(), 200, 0x33);
  std::vector<uint8_t> badPrecision = jpeg;
  for (size_t i = 2; i + 4 < badPrecision.size(); ++i) {
    if (badPrecision[i] == 0xFF && badPrecision[i + 1] == 0xC0) {
      badPrecision[i + 4] = 3;
      break;
    }
  }

  auto pngClaimingSize = [](int width, int height) {
    return EncodePng(Png(width, height, PNG_COLOR_TYPE_RGBA, 8), true);
  };

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"truncated.png", std::vector<uint8_t>(png.begin(), png.end() - 20)},
      {"signature_only.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"corrupt_data.png", corruptData},
      {"truncated.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"header_runs_past_end.jpg", cutJpeg},
      {"bad_precision.jpg", badPrecision},
      {"empty.png", {}},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}},
      {"wider_than_any_image.png", pngClaimingSize(100000, 2)},
      {"too_many_pixels.png", pngClaimingSize(16000, 16000)},
      {"claims_8000x8000.png", pngClaimingSize(8000, 8000)},
      {"claims_1000x1000.png", pngClaimingSize(1000, 1000)},
      {"claims_60000x60000.jpg", WithJpegSize(jpeg, 60000, 60000)},
      {"claims_8000x8000.jpg", WithJpegSize(jpeg, 8000, 8000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_errors.clear();
    std::string path = Write(c.name, c.bytes);
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    ASSERT_FALSE(g_errors.empty());
    EXPECT_NE(g_errors.back().find(c.name), std::string::npos) << g_errors.back();
    // Loaded again and again (a script's loop), it is said once.
    g_errors.clear();
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();
  }

  const std::string missing[] = {(dir_ / "missing.png").string(), dir_.string(),
                                 (dir_ / "opening.ogv").string()};
  for (const std::string& path : missing) {
    SCOPED_TRACE(path);
    g_errors.clear();
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    ASSERT_FALSE(g_errors.empty());
    EXPECT_NE(g_errors.back().find(path), std::string::npos) << g_errors.back();
  }
  EXPECT_EQ(LoadGraph(nullptr), -1);
}

// The plain file source, whose reads wait until they are let go: a picture that takes as long to
// read and decode as the test likes. Reads on the thread that made it (the frame's), which nothing
// would ever let go, give up waiting after two seconds.
class HeldSource : public PlainPassSource {
 public:
  void Hold(bool held) { held_ = held; }
  int64_t Read(int64_t h, void* b, int64_t n) override {
    const auto start = std::chrono::steady_clock::now();
    while (held_ && (std::this_thread::get_id() != frameThread_ ||
                     std::chrono::steady_clock::now() - start < std::chrono::seconds(2))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return PlainPassSource::Read(h, b, n);
  }

 private:
  const std::thread::id frameThread_ = std::this_thread::get_id();
  std::atomic<bool> held_{false};
};

// A picture as long to read and decode as any: the frame's thread keeps the window meanwhile,
// presenting its last picture and taking in the player's presses for the game's next reading,
// and gives the load up at once when the window is closed.
TEST_F(LoadGraphTest, ThePictureIsReadBesideTheFrameWhichKeepsTheWindow) {
  const ScopedEnv headless("KUV_HEADLESS", "1");
  KitTestStartClock();
  ASSERT_EQ(KitInit(), 0);
  const std::string path =
      Write("held.png", EncodePng(Png(1, 1, PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255})));
  HeldSource source;
  SetKitFileSource(&source);

  // The window shows a picture, which it is given again while the next one loads.
  ASSERT_EQ(ScreenFlip(), 0);
  source.Hold(true);
  const int presented = KitTestPresentedFrames();
  int slices = 0;
  KitTestOnWaitBesideFrame([&] {
    // The kit's clock goes on while the picture is read.
    KitTestAdvanceClock(25);
    if (++slices == 2) {
      KitInputKeyEvent(kKeyZ, true);
      KitInputKeyEvent(kKeyZ, false);
    }
    if (KitTestPresentedFrames() - presented >= 3) source.Hold(false);
  });
  const int graph = LoadGraph(path.c_str());
  EXPECT_GE(KitTestPresentedFrames() - presented, 3);
  ASSERT_NE(graph, -1);
  ExpectPixels(graph, 1, {{255, 0, 0, 255}});
  // The press was made while nothing read the input: the next polls keep it until a reading.
  ASSERT_EQ(ProcessMessage(), 0);
  ASSERT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(CheckHitKey(kKeyZ), 1);
  ASSERT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(CheckHitKey(kKeyZ), 0);

  source.Hold(true);
  KitTestOnWaitBesideFrame([] { KitTestCloseWindow(); });
  EXPECT_EQ(LoadGraph(path.c_str()), -1);
  EXPECT_TRUE(g_errors.empty()) << g_errors.front();
  source.Hold(false);

  KitTestOnWaitBesideFrame(nullptr);
  KitEnd();
  // The close stopped every decode; the next tests load again.
  ResumeDecodes();
  SetKitFileSource(nullptr);
  KitTestStopClock();
}

}  // namespace
