/*
 * Loads CMask pictures from PNG files written into a temporary folder, draws a one-colour
 * full-screen surface through them and reads pixels back from the mask's own surface and from the
 * target. The masks share g_maskScreenUsers and g_screenHost, so the fixture resets both before a
 * case runs and puts the host back afterwards. A case loads first, then sets position, offsets or
 * invert, and draws last.
 */
#include "display/mask/mask.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/mask.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

constexpr KitPixel kWhite{255, 255, 255, 255};
constexpr KitPixel kBlack{0, 0, 0, 255};
constexpr uint8_t kAxisOff = 0;
constexpr KitPixel kEmpty{0, 0, 0, 0};
constexpr KitPixel kColour{200, 100, 50, 255};

// A w x h grey PNG, white where `white` says.
void WriteMaskPng(const std::string& path, int w, int h,
                  const std::function<bool(int, int)>& white) {
  // Zeroing the struct also clears libpng's opaque pointer, which must be null before a
  // simplified-API call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> dots(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) dots[y * w + x] = white(x, y) ? 255 : 0;
  }
  // A row stride of 0 lets libpng derive it from the width, which fits the tightly packed dots.
  // ASSERT_TRUE returns from this helper alone, so the calling test runs on after a failed write.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, dots.data(), 0, nullptr));
}

// The kit's mask screen exists exactly when its use flag can be set.
bool MaskScreenExists() {
  // The probe writes the flag, so where the mask screen exists a call also leaves masking switched
  // off.
  return SetUseMaskScreenFlag(0) == 0;
}

class MaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    SetBackBufferSize(640, 480);
    target_ = MakeScreen(640, 480, true);
    SetDrawScreen(target_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    ForgetBlendCache();
    // Axis mode off unless a case turns it on.
    g_screenHost = ScreenHost();
    // The host keeps a pointer, so the value must outlive the test body; kAxisOff has static
    // storage.
    g_screenHost.axisMode = &kAxisOff;
    g_maskScreenUsers = 0;
    std::filesystem::create_directories(folder_.Path() / "data");
  }
  // Drops pointers a case left in the host, such as one to a loop local when an ASSERT returned
  // early.
  void TearDown() override {
    g_screenHost = ScreenHost();
    InitGraph();
  }

  // The file goes under data/, but the bare name is returned, since that is what the cases pass to
  // Load.
  std::string Picture(const std::string& name, int w, int h,
                      const std::function<bool(int, int)>& white) {
    WriteMaskPng(folder_ / ("data/" + name), w, h, white);
    return name;
  }
  // A full-screen source of one colour.
  static void MakeSource(CSurface& source, KitPixel colour) {
    source.CreateScreen(640, 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) KitTestWritePixel(source.graph, x, y, colour);
    }
  }

  // Declared before data_, so it is constructed first and destroyed last.
  TempFolder folder_{"display_mask", true};
  DataFolders data_{"data"};
  int target_ = -1;
};

TEST_F(MaskTest, TheMaskScreenLivesWhileAMaskHoldsASurface) {
  const std::string a = Picture("a.png", 4, 4, [](int, int) { return true; });
  const std::string b = Picture("b.png", 4, 4, [](int, int) { return false; });
  {
    CMask never;
    CMask first;
    auto second = std::make_unique<CMask>();
    EXPECT_FALSE(never.Load(""));
    EXPECT_EQ(g_maskScreenUsers, 0);
    EXPECT_FALSE(MaskScreenExists());
    ASSERT_TRUE(first.Load(a));
    ASSERT_TRUE(first.Load(b));  // loaded again: the same surface, counted once
    EXPECT_EQ(g_maskScreenUsers, 1);
    ASSERT_TRUE(second->Load(a));
    EXPECT_EQ(g_maskScreenUsers, 2);
    // Destroying a mask gives its count back; the mask screen stays while `first` still holds a
    // surface.
    second.reset();
    EXPECT_EQ(g_maskScreenUsers, 1);
    EXPECT_TRUE(MaskScreenExists());
    // A failed load leaves the mask unloaded but keeps its surface and its count.
    LogCapture log;
    EXPECT_FALSE(first.Load("gone.png"));
    EXPECT_FALSE(first.loaded);
    EXPECT_EQ(first.graph, -1);
    EXPECT_NE(first.maskSurface, nullptr);
    EXPECT_EQ(g_maskScreenUsers, 1);
  }
  // `first` ended unloaded but still counted, so reaching 0 here shows the destructor goes by the
  // surface held, not by `loaded`.
  EXPECT_EQ(g_maskScreenUsers, 0);
  EXPECT_FALSE(MaskScreenExists());
}

TEST_F(MaskTest, AMissingPictureIsLoggedAndDrawsNothing) {
  LogCapture log;
  CMask mask;
  EXPECT_FALSE(mask.Load("nowhere.png"));
  EXPECT_TRUE(log.Has("マスクデータのロードに失敗しました [nowhere.png]"));
  EXPECT_EQ(g_maskScreenUsers, 0);
  CSurface source;
  MakeSource(source, kWhite);
  mask.Draw(source, 0);
  EXPECT_EQ(KitTestReadPixel(target_, 10, 10), kEmpty);
}

TEST_F(MaskTest, AMovedPictureLeavesWhiteStripsWhereItUncoversTheScreen) {
  const std::string black = Picture("black.png", 640, 480, [](int, int) { return false; });
  struct Case {
    float x, y;
    int whiteLeft, whiteRight, whiteTop;  // strip widths at each edge
  };
  // At (100, 50) the picture spans x 100..739 and y 50..529, uncovering the left 100 columns and
  // top 50 rows. At x -30 it ends at column 609, uncovering the last 30.
  const Case cases[] = {{100, 50, 100, 0, 50}, {-30, 0, 0, 30, 0}};
  for (const Case& c : cases) {
    CMask mask;
    ASSERT_TRUE(mask.Load(black));
    mask.SetPosition(c.x, c.y);
    CSurface source;
    MakeSource(source, kColour);
    SetDrawScreen(target_);
    // Both cases share the target. Without the clear, colour drawn at (0, 0) by the first would
    // remain where the second expects nothing.
    ClearDrawScreen();
    mask.Draw(source, 0);
    const int maskGraph = mask.maskSurface->graph;
    // The samples straddle the strip edges: rows 49 and 50, columns 99 and 100, columns 609 and
    // 610.
    for (int y : {0, 49, 50, 479}) {
      for (int x : {0, 99, 100, 609, 610, 639}) {
        const bool white = x < c.whiteLeft || x >= 640 - c.whiteRight || y < c.whiteTop;
        ASSERT_EQ(KitTestReadPixel(maskGraph, x, y), white ? kWhite : kBlack)
            << c.x << ", " << c.y << " at " << x << ", " << y;
        // White lets the source through (invert off).
        ASSERT_EQ(KitTestReadPixel(target_, x, y), white ? kColour : kEmpty)
            << c.x << ", " << c.y << " at " << x << ", " << y;
      }
    }
    EXPECT_EQ(GetDrawScreen(), target_);
  }
}

TEST_F(MaskTest, ThePositionGoesThroughTheCameraAndTheScreenTransform) {
  const std::string dot = Picture("dot.png", 4, 4, [](int, int) { return true; });
  struct Case {
    ScreenCamera pose;
    bool axis;
    float x, y, offsetX, offsetY;
    int landX, landY;
  };
  ScreenCamera moved;
  moved.x = 30.7f;  // with the shake, truncated to 31
  moved.shakeX = 0.5f;
  moved.y = -20.0f;
  moved.screenX = 7.9f;  // truncated to 7
  ScreenCamera zoomed;
  zoomed.zoomX = 2.0f;
  zoomed.zoomShakeY = 0.5f;
  zoomed.centreX = 320;
  zoomed.centreY = 240;
  // The moved pose gives y 50 + 20 = 70. The zoomed pose scales first and then adds the centre:
  // 100 * 2 + 320 = 520 and 50 * 1.5 + 240 = 315.
  const Case cases[] = {
      {ScreenCamera(), false, 100, 50, 0, 0, 100, 50},
      {ScreenCamera(), false, 100, 50, 3, -4, 103, 46},
      {ScreenCamera(), true, 320, 240, 0, 0, 318, 238},  // centred on its position
      {moved, false, 100, 50, 0, 0, 100 - 31 + 7, 70},
      {zoomed, false, 100, 50, 0, 0, 520, 315},
  };
  for (const Case& c : cases) {
    // Static because the camera lambda captures nothing and so cannot name an automatic local.
    static ScreenCamera pose;
    pose = c.pose;
    g_screenHost.camera = [] { return pose; };
    const uint8_t axis = c.axis ? 1 : 0;
    g_screenHost.axisMode = &axis;
    CMask mask;
    ASSERT_TRUE(mask.Load(dot));
    // With the border filled, the pixels around the dot would be white too and its edges could not
    // be found.
    mask.fillBorder = 0;
    mask.SetPosition(c.x, c.y);
    mask.offsetX = c.offsetX;
    mask.offsetY = c.offsetY;
    CSurface source;
    MakeSource(source, kWhite);
    mask.Draw(source, 0);
    const int maskGraph = mask.maskSurface->graph;
    EXPECT_EQ(KitTestReadPixel(maskGraph, c.landX, c.landY), kWhite) << c.landX << ", " << c.landY;
    EXPECT_EQ(KitTestReadPixel(maskGraph, c.landX + 3, c.landY + 3), kWhite);
    EXPECT_EQ(KitTestReadPixel(maskGraph, c.landX - 1, c.landY), kEmpty);
    EXPECT_EQ(KitTestReadPixel(maskGraph, c.landX, c.landY - 1), kEmpty);
    // `axis` dies with this pass of the loop, so the host must stop pointing at it.
    g_screenHost = ScreenHost();
    g_screenHost.axisMode = &kAxisOff;
  }
}

TEST_F(MaskTest, InvertChoosesWhetherWhiteOrBlackLetsTheSourceThrough) {
  const std::string half = Picture("half.png", 640, 480, [](int x, int) { return x < 320; });
  // The partial fourth component must come through the mask unchanged.
  const KitPixel colour{40, 80, 120, 160};
  for (int invert : {0, 1}) {
    CMask mask;
    ASSERT_TRUE(mask.Load(half));
    mask.invert = invert;
    CSurface source;
    MakeSource(source, colour);
    SetDrawScreen(target_);
    ClearDrawScreen();
    mask.Draw(source, 0);
    EXPECT_EQ(KitTestReadPixel(target_, 319, 5), invert ? kEmpty : colour);
    EXPECT_EQ(KitTestReadPixel(target_, 320, 5), invert ? colour : kEmpty);
    // The mask is off again once the source is drawn.
    DrawGraph(0, 0, source.graph, 1);
    // Reads the pixel the mask held back; it takes the colour only if the plain DrawGraph went
    // unmasked.
    EXPECT_EQ(KitTestReadPixel(target_, invert ? 319 : 320, 5), colour);
  }
}

}  // namespace
