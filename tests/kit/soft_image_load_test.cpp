/*
 * Loads PNG files written on the spot and checks the pixels, handles and error messages that come
 * back. The fixture turns on premultiplied loading for graphs and routes the kit's log into a
 * global list, so a test can show that soft images ignore the former and that failures report
 * through the latter. These settings outlive a single test, so TearDown puts them back before the
 * base class finishes.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/graph.h"
#include "kit/kit_fixture.h"
#include "kit/soft_image.h"
#include "kit/system.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> g_errors;
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

class SoftImageLoadTest : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    g_errors.clear();
    SetKitLogSink(CaptureLog);
    // As surfaces load: premultiplied graphs.
    SetUsePremulAlphaConvertLoad(true);
  }
  void TearDown() override {
    SetUsePremulAlphaConvertLoad(false);
    SetUseTransColor(false);
    InitSoftImage();
    SetKitLogSink(nullptr);
    KitFixture::TearDown();
  }

  // Writes straight RGBA bytes as a PNG file.
  std::string WritePng(const char* name, int w, int h, const std::vector<uint8_t>& rgba) {
    const std::string path = folder_ / name;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are tightly packed, so rgba must hold w * h *
    // 4 bytes.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
    return path;
  }

  TempFolder folder_{"soft_image_load"};
};

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

Rgba SoftPixel(int image, int x, int y, int* result = nullptr) {
  // Starts at zero, so a failed read that writes nothing compares equal to a transparent black
  // pixel. Callers that must tell the two apart pass `result`.
  Rgba p{};
  const int r = GetPixelSoftImage(image, x, y, &p.r, &p.g, &p.b, &p.a);
  if (result) *result = r;
  return p;
}

// A half-transparent dot shows whether anything premultiplied it.
TEST_F(SoftImageLoadTest, KeepsTheFilesStraightColoursThoughGraphsArePremultiplied) {
  const std::string path = WritePng("a.png", 2, 1, {200, 100, 50, 128, 0, 0, 0, 0});
  const int image = LoadSoftImage(path.c_str());
  ASSERT_NE(image, -1);
  int w = 0, h = 0;
  GetSoftImageSize(image, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  // Premultiplied by 128 / 255, this dot would read 100, 50, 25.
  EXPECT_EQ(SoftPixel(image, 0, 0), (Rgba{200, 100, 50, 128}));
  EXPECT_EQ(SoftPixel(image, 1, 0), (Rgba{0, 0, 0, 0}));
  int result = 0;
  EXPECT_EQ(SoftPixel(image, 2, 0, &result), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(result, -1);

  EXPECT_EQ(DeleteSoftImage(image), 0);
  SoftPixel(image, 0, 0, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(DeleteSoftImage(image), -1);
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(SoftImageLoadTest, MissingOrBrokenFilesFailWithALoggedReason) {
  const std::string broken = folder_.Write("broken.png", "\x89PNG\r\n\x1a\n truncated");
  for (const std::string& path : {folder_ / "none.png", broken}) {
    // Cleared for each file, so the count of one below belongs to this load alone.
    g_errors.clear();
    EXPECT_EQ(LoadSoftImage(path.c_str()), -1) << path;
    ASSERT_EQ(g_errors.size(), 1u) << path;
    EXPECT_NE(g_errors[0].find(path), std::string::npos) << g_errors[0];
  }
}

// The colour key is remembered but never applied: a key-coloured dot loads as it is.
TEST_F(SoftImageLoadTest, TheColourKeyIsKeptButKeysNothing) {
  SetTransColor(0, 255, 0);
  SetUseTransColor(true);
  // None of these starting values is part of the key, so an output left unwritten fails the
  // comparison.
  int r = -1, g = -1, b = -1;
  GetTransColor(&r, &g, &b);
  EXPECT_EQ((Rgba{r, g, b, 0}), (Rgba{0, 255, 0, 0}));
  EXPECT_EQ(GetUseTransColor(), 1);

  const int graph = LoadGraph(WritePng("key.png", 1, 1, {0, 255, 0, 255}).c_str());
  ASSERT_NE(graph, -1);
  EXPECT_EQ(KitTestReadPixel(graph, 0, 0), (KitPixel{0, 255, 0, 255}));
}

}  // namespace
