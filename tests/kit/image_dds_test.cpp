// DDS pictures through LoadGraph: the uncompressed and block kinds decoded, the rest refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/graph.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/dds_writing.h"
#include "support/temp_folder.h"

namespace {

// CaptureLog is a plain function with no object to write into, so the errors gather here. SetUp
// empties the list, and the refusal loop empties it again before each file.
std::vector<std::string> g_errors;
void CaptureLog(KitLogLevel level, const char* message) {
  if (level == kKitLogError) g_errors.push_back(message);
}

// Flag 0x4 says that the four-character code names the format, so the bit count and the masks stay
// zero.
DdsFormat Block(const char* kind) {
  return {0x4, FourCC(kind), 0, {0, 0, 0, 0}};
}
// A zero alpha mask also leaves out the alpha flag (0x41 against 0x40), which makes the picture
// opaque: X8B8G8R8 below stores 0 in its fourth byte and must still read 255.
DdsFormat Rgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {a ? 0x41u : 0x40u, 0, bits, {r, g, b, a}};
}

// A colour block: red (0xF800) and blue (0x001F) ends in the given order, every row indexing the
// palette 0, 1, 2, 3 from left to right (0xE4).
std::vector<uint8_t> ColourBlock(bool redFirst) {
  // The ends are little-endian, so 0xF800 is stored as 00 F8. Their order picks the DXT1 mode: red
  // first is the larger number and gives four colours, while blue first gives three colours and a
  // clear fourth.
  const uint8_t red[2] = {0x00, 0xF8}, blue[2] = {0x1F, 0x00};
  const uint8_t* first = redFirst ? red : blue;
  const uint8_t* second = redFirst ? blue : red;
  return {first[0], first[1], second[0], second[1], 0xE4, 0xE4, 0xE4, 0xE4};
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shortens a finished file. Used with 60, it ends the file inside the 128 bytes that the signature
// and header take.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

class DdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_errors.clear();
    SetKitLogSink(CaptureLog);
    // The tables below hold straight colours; with the conversion on, {10, 20, 30, 0} would load
    // as all zeros.
    SetUsePremulAlphaConvertLoad(false);
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    // The test never deletes the graphs it loads; this frees them.
    InitGraph();
  }
  TempFolder folder_{"image_dds"};
};

TEST_F(DdsTest, DecodesUncompressedAndBlockKindsAndRefusesTheRest) {
  // Between the ends of a colour block: (2a + b) / 3 and (a + 2b) / 3 in four-colour blocks,
  // (a + b) / 2 in three-colour ones, rounded to nearest; 4-bit alphas times 17; interpolated
  // alphas (7 - i) / 7 or (5 - i) / 5 of the way, rounded to nearest.
  const KitPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  // The low half of each byte comes first, so 0xF0 is 0 then 15. Times 17, the four alphas are 0,
  // 255, 136 and 17.
  const std::vector<uint8_t> dxt3Alpha = {0xF0, 0x18, 0, 0, 0, 0, 0, 0};  // 0, 15, 8, 1 then 0
  // Alpha ends then row 0 indexes 0, 2, 6, 7 (3 bits each), the other rows 0.
  const std::vector<uint8_t> dxt5Eight = {200, 100, 0x90, 0x0F, 0, 0, 0, 0};
  // A first end not above the second means six alphas, with index 6 fixed at 0 and 7 at 255. Index
  // 2 is (4 * 50 + 250) / 5 = 90; with ends 200 and 100 it is (6 * 200 + 100) / 7 = 186.
  const std::vector<uint8_t> dxt5Six = {50, 250, 0x90, 0x0F, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int width, height;
    std::vector<KitPixel> firstRow;  // straight colours, from the left
  };
  // The 5x3 case needs two blocks though it uses one column of the second: its fifth pixel is the
  // blue that starts that block, and the unused columns and fourth row must be dropped.
  const Case decoded[] = {
      {"A8R8G8B8",
       Dds(2, 1, Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {3, 2, 1, 4, 30, 20, 10, 0}),
       2,
       1,
       {{1, 2, 3, 4}, {10, 20, 30, 0}}},
      {"X8B8G8R8",
       Dds(1, 1, Rgb(32, 0xFF, 0xFF00, 0xFF0000, 0), {7, 8, 9, 0}),
       1,
       1,
       {{7, 8, 9, 255}}},
      {"R8G8B8",
       Dds(2, 1, Rgb(24, 0xFF0000, 0xFF00, 0xFF, 0), {3, 2, 1, 6, 5, 4}),
       2,
       1,
       {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"DXT1 four colours",
       Dds(4, 4, Block("DXT1"), ColourBlock(true)),
       4,
       4,
       {red, blue, {170, 0, 85, 255}, {85, 0, 170, 255}}},
      {"DXT1 three colours and clear",
       Dds(4, 4, Block("DXT1"), ColourBlock(false)),
       4,
       4,
       {blue, red, {128, 0, 128, 255}, {0, 0, 0, 0}}},
      {"DXT1 cut to 5x3",
       Dds(5, 3, Block("DXT1"), Concat(ColourBlock(true), ColourBlock(false))),
       5,
       3,
       {red, blue, {170, 0, 85, 255}, {85, 0, 170, 255}, blue}},
      {"DXT3 always four colours",
       Dds(4, 4, Block("DXT3"), Concat(dxt3Alpha, ColourBlock(false))),
       4,
       4,
       {{0, 0, 255, 0}, {255, 0, 0, 255}, {85, 0, 170, 136}, {170, 0, 85, 17}}},
      {"DXT5 eight alphas",
       Dds(4, 4, Block("DXT5"), Concat(dxt5Eight, ColourBlock(true))),
       4,
       4,
       {{255, 0, 0, 200}, {0, 0, 255, 186}, {170, 0, 85, 129}, {85, 0, 170, 114}}},
      {"DXT5 six alphas",
       Dds(4, 4, Block("DXT5"), Concat(dxt5Six, ColourBlock(true))),
       4,
       4,
       {{255, 0, 0, 50}, {0, 0, 255, 90}, {170, 0, 85, 0}, {85, 0, 170, 255}}},
  };
  for (const Case& c : decoded) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so a load that gave back an earlier picture for this
    // path would fail the checks.
    const std::string path = folder_.Write("case.dds", std::string(c.file.begin(), c.file.end()));
    const int graph = LoadGraph(path.c_str());
    ASSERT_NE(graph, -1) << (g_errors.empty() ? "" : g_errors.back());
    int width = 0, height = 0;
    GetGraphSize(graph, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // Only the top row is compared, as far as the case lists it.
    for (size_t x = 0; x < c.firstRow.size(); ++x) {
      EXPECT_EQ(KitTestReadPixel(graph, static_cast<int>(x), 0), c.firstRow[x]) << "x " << x;
    }
  }

  DdsFormat cube = Block("DXT1");
  // Marks an otherwise ordinary DXT1 header as a cube map, so this flag alone must cause the
  // refusal.
  cube.caps2 = 0x200;
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    // A piece of the logged line that tells this reason from the others. The two cut-short files
    // miss by one byte: two DXT5 blocks need 32 and get 31, four 32-bit pixels need 16 and get 15.
    const char* said;
  } refused[] = {
      {"DX10 header", Dds(4, 4, Block("DX10"), std::vector<uint8_t>(40)), "DX10"},
      {"two-channel blocks", Dds(4, 4, Block("ATI2"), std::vector<uint8_t>(16)), "ATI2"},
      {"16-bit RGB", Dds(1, 1, Rgb(16, 0xF800, 0x7E0, 0x1F, 0), {0, 0}), "16-bit"},
      {"luminance", Dds(1, 1, {0x20000, 0, 8, {0xFF, 0, 0, 0}}, {0}), "0x20000"},
      {"cube map", Dds(4, 4, cube, std::vector<uint8_t>(48)), "cube"},
      {"blocks cut short", Dds(8, 4, Block("DXT5"), std::vector<uint8_t>(31)), "past"},
      {"rows cut short", Dds(2, 2, Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0), std::vector<uint8_t>(15)),
       "past"},
      {"wider than any image", Dds(100000, 1, Block("DXT1"), {}), "100000x1"},
      {"header cut off", Cut(Dds(4, 4, Block("DXT1"), {}), 60), "cut off"},
  };
  int file = 0;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    g_errors.clear();
    // A file of its own each: a failure is said once a file.
    const std::string path = folder_.Write("bad" + std::to_string(++file) + ".dds",
                                           std::string(c.file.begin(), c.file.end()));
    EXPECT_EQ(LoadGraph(path.c_str()), -1);
    // One line for each refusal, no more; an ASSERT, because the next check reads the first entry.
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find(c.said), std::string::npos) << g_errors[0];
  }
}

}  // namespace
