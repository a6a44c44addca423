/*
 * Saves rectangles of in-memory graphs as JPEG files in a temporary folder and checks the result
 * from outside. Two tests load the file back and compare pixels within a tolerance, one reads the
 * sampling factors out of the file's bytes, and the last makes saves fail and checks that an
 * existing file keeps its contents.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/image_save.h"
#include "kit/kit_fixture.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class JpegSave : public KitFixture {
 protected:
  std::string Path(const std::string& name) const { return folder_ / name; }
  std::vector<uint8_t> Read(const std::string& name) const { return ReadBytes(folder_ / name); }

  // A smooth opaque gradient, which JPEG keeps close.
  static int Gradient(int w, int h) {
    std::vector<KitPixel> pixels;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Dividing by the size keeps values below 255: at width 64 the last column has red 63 *
        // 255 / 64 = 251. With alpha 255, premultiplied and straight colours are the same.
        pixels.push_back({uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t(128), 255});
      }
    }
    return MakeGraphOf(w, h, pixels);
  }

  TempFolder folder_{"jpeg_save"};
  // A reference into folder_, so it must be declared after it: members are initialised in order of
  // declaration.
  const fs::path& dir_ = folder_.Path();
};

void ExpectNear(KitPixel actual, KitPixel expected, int tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  // JPEG stores no alpha, so a loaded picture must be exactly opaque; only the colours get a
  // tolerance.
  EXPECT_EQ(actual.a, 255);
}

TEST_F(JpegSave, RectangleRoundTripsThroughLoadGraph) {
  const int graph = Gradient(64, 48);
  // The right and bottom edges are exclusive: 56 - 8 gives width 48 and 36 - 4 gives height 32.
  // Pixel (0, 0) of the loaded picture is therefore (8, 4) of the graph.
  ASSERT_TRUE(SaveGraphToJpeg(graph, 8, 4, 56, 36, Path("part.jpg").c_str(), 90));
  const int loaded = LoadGraph(Path("part.jpg").c_str());
  ASSERT_NE(loaded, -1);
  int w = 0, h = 0;
  GetGraphSize(loaded, &w, &h);
  ASSERT_EQ(w, 48);
  ASSERT_EQ(h, 32);
  for (int y = 0; y < h; y += 3) {
    for (int x = 0; x < w; x += 3) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      ExpectNear(KitTestReadPixel(loaded, x, y), KitTestReadPixel(graph, x + 8, y + 4), 6);
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "part.jpg.tmp"));
}

TEST_F(JpegSave, ColoursAreWrittenStraight) {
  // Half-transparent premultiplied grey (64 of 128) is straight grey 128.
  const int graph = MakeGraph(16, 16);
  Fill(graph, KitPixel{64, 64, 64, 128});
  ASSERT_TRUE(SaveGraphToJpeg(graph, 0, 0, 16, 16, Path("straight.jpg").c_str(), 95));
  const int loaded = LoadGraph(Path("straight.jpg").c_str());
  ASSERT_NE(loaded, -1);
  ExpectNear(KitTestReadPixel(loaded, 8, 8), KitPixel{128, 128, 128, 255}, 2);
}

TEST_F(JpegSave, ChromaIsSubsampledTwoByTwo) {
  ASSERT_TRUE(SaveGraphToJpeg(Gradient(32, 32), 0, 0, 32, 32, Path("c.jpg").c_str(), 80));
  const std::vector<uint8_t> file = Read("c.jpg");
  // The baseline frame header: marker, length, precision, height, width, component count, then
  // per component its id, sampling factors (h << 4 | v) and table.
  size_t sof = 0;
  // Zero can stand for not found, because a JPEG file begins with its FF D8 marker and a frame
  // header cannot be at offset 0.
  for (size_t i = 0; i + 1 < file.size() && sof == 0; ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) sof = i;
  }
  ASSERT_NE(sof, 0u);
  // The component count is at offset 9 and three entries of three bytes follow from 10, so the
  // header ends at 18 and the sampling bytes are at 11, 14 and 17.
  ASSERT_GE(file.size(), sof + 19);
  EXPECT_EQ(file[sof + 9], 3);
  // 0x22 is two by two samples for brightness against 0x11 for each colour component, so one
  // colour sample covers four pixels.
  EXPECT_EQ(file[sof + 11], 0x22);
  EXPECT_EQ(file[sof + 14], 0x11);
  EXPECT_EQ(file[sof + 17], 0x11);
}

TEST_F(JpegSave, FailuresAreReportedAndLeaveTheOldFile) {
  const int graph = Gradient(16, 16);
  ASSERT_TRUE(SaveGraphToJpeg(graph, 0, 0, 16, 16, Path("old.jpg").c_str(), 80));
  const std::vector<uint8_t> old = Read("old.jpg");
  // A directory of that name cannot be opened as a file for writing, which makes the save fail at
  // its first step.
  fs::create_directory(dir_ / "old.jpg.tmp");  // where the new file would be written first
  struct Case {
    const char* name;
    bool result;
  };
  // The saves run here, while the table is being built, so the checks after the loop see the
  // folder as all seven left it. The first asks for 8 x 8 rather than 16 x 16, so a wrong
  // overwrite would change the old file's bytes.
  const std::vector<Case> cases = {
      {"temporary file cannot be made",
       SaveGraphToJpeg(graph, 0, 0, 8, 8, Path("old.jpg").c_str(), 80)},
      {"missing folder", SaveGraphToJpeg(graph, 0, 0, 16, 16, Path("no/such/x.jpg").c_str(), 80)},
      {"no such graph", SaveGraphToJpeg(9999, 0, 0, 16, 16, Path("a.jpg").c_str(), 80)},
      {"empty rectangle", SaveGraphToJpeg(graph, 4, 4, 4, 8, Path("a.jpg").c_str(), 80)},
      {"rectangle outside", SaveGraphToJpeg(graph, 0, 0, 17, 16, Path("a.jpg").c_str(), 80)},
      {"negative corner", SaveGraphToJpeg(graph, -1, 0, 8, 8, Path("a.jpg").c_str(), 80)},
      {"empty path", SaveGraphToJpeg(graph, 0, 0, 8, 8, "", 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.result);
  }
  EXPECT_EQ(Read("old.jpg"), old);
  EXPECT_FALSE(fs::exists(dir_ / "a.jpg"));
}

}  // namespace
