// The 1:1 draws and boxes: placement, half-open rectangles, mirroring and clipping.
#include <gtest/gtest.h>

#include "expected_blend.h"
#include "kit_fixture.h"

namespace {

using Blit = KitFixture;

constexpr KitPixel kClear{0, 0, 0, 0};
constexpr KitPixel kRed{255, 0, 0, 255};

// The screen as characters: '.' for clear, '#' for anything else.
std::string Picture(int screen) {
  int w = 0, h = 0;
  GetGraphSize(screen, &w, &h);
  std::string out;
  for (int y = 0; y < h; ++y) {
    // Only a pixel with all four channels zero prints as '.'. Opaque black therefore counts as
    // drawn.
    for (int x = 0; x < w; ++x) out += KitTestReadPixel(screen, x, y) == kClear ? '.' : '#';
    out += '\n';
  }
  return out;
}

TEST_F(Blit, FilledBoxIsHalfOpen) {
  const int screen = MakeScreen(6, 5, true);
  SetDrawScreen(screen);
  // The right and bottom edges are left out: columns 1 to 3 and rows 1 to 2 are filled, a box of 3
  // by 2.
  DrawBox(1, 1, 4, 3, GetColor(255, 0, 0), true);
  EXPECT_EQ(Picture(screen),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
  EXPECT_EQ(KitTestReadPixel(screen, 1, 1), kRed);
  // Left equals right, so the width is 0. The check looks at row 3, which the first box did not
  // reach.
  DrawBox(2, 2, 2, 4, GetColor(255, 0, 0), true);  // empty
  EXPECT_EQ(KitTestReadPixel(screen, 2, 3), kClear);
}

TEST_F(Blit, UnfilledBoxIsTheFrameJustInside) {
  const int screen = MakeScreen(7, 6, true);
  SetDrawScreen(screen);
  // Additive blending makes a repeated pixel visible: a corner drawn by two sides would hold a red
  // of 200 and not 100.
  SetDrawBlendMode(kBlendPremulAdd, 255);
  DrawBox(1, 1, 6, 5, GetColor(100, 0, 0), false);
  EXPECT_EQ(Picture(screen),
            ".......\n"
            ".#####.\n"
            ".#...#.\n"
            ".#...#.\n"
            ".#####.\n"
            ".......\n");
  // Each frame pixel is drawn once, corners included.
  EXPECT_EQ(KitTestReadPixel(screen, 1, 1), (KitPixel{100, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(screen, 5, 4), (KitPixel{100, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(screen, 3, 1), (KitPixel{100, 0, 0, 255}));
}

TEST_F(Blit, BoxColourGoesThroughTheBlend) {
  const int screen = MakeScreen(2, 1, true);
  SetDrawScreen(screen);
  KitTestWritePixel(screen, 0, 0, {0, 0, 200, 255});
  KitTestWritePixel(screen, 1, 0, {0, 0, 200, 255});
  SetDrawBlendMode(kBlendPremulAlpha, 128);
  SetDrawBright(255, 128, 255);
  DrawBox(0, 0, 2, 1, GetColor(200, 100, 50), true);
  // The box is expected to blend like an opaque texel of its colour, with the parameter and the
  // brightness applied. The pixel read is the last of the box, so the fill's far end is checked
  // too.
  const expected::Setup setup{17, 128, 255, 128, 255, true, true};
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0),
            expected::Blend({0, 0, 200, 255}, {200, 100, 50, 255}, setup));
}

TEST_F(Blit, DrawGraphCopiesTexelsExactly) {
  std::vector<KitPixel> texels;
  for (int i = 0; i < 35; ++i) {
    // The alpha runs from 0 to 34 * 7 = 238 and the colours are fractions of it, so every texel is
    // valid premultiplied.
    const uint8_t a = static_cast<uint8_t>(i * 7);
    texels.push_back({uint8_t(a / 2), uint8_t(a / 3), uint8_t(a), a});
  }
  const int source = MakeGraphOf(7, 5, texels);
  const int screen = MakeScreen(20, 20, true);
  SetDrawScreen(screen);
  // Over a cleared target, premultiplied over at full strength adds nothing to the source, so both
  // modes must leave the texels bit for bit.
  for (int mode : {kBlendNone, kBlendPremulAlpha}) {
    ClearDrawScreen();
    SetDrawBlendMode(mode, 255);
    EXPECT_EQ(DrawGraph(3, 4, source, true), 0);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(KitTestReadPixel(screen, 3 + x, 4 + y), texels[y * 7 + x]) << x << "," << y;
      }
    }
    // The 7 by 5 image at (3, 4) covers columns 3 to 9 and rows 4 to 8. These three pixels lie
    // just outside its left, right and bottom edges.
    EXPECT_EQ(KitTestReadPixel(screen, 2, 4), kClear);
    EXPECT_EQ(KitTestReadPixel(screen, 10, 4), kClear);
    EXPECT_EQ(KitTestReadPixel(screen, 3, 9), kClear);
  }
}

TEST_F(Blit, RectGraphDrawsASourceRectangleAndMirrorsIt) {
  // The red channel numbers the texels from 1 to 8, row by row, so each pixel read back tells
  // which texel landed there.
  const int source = MakeGraphOf(
      4, 2, {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}, {4, 0, 0, 255},
             {5, 0, 0, 255}, {6, 0, 0, 255}, {7, 0, 0, 255}, {8, 0, 0, 255}});
  const int screen = MakeScreen(6, 3, true);
  SetDrawScreen(screen);
  // The rectangle starts at source column 1 and is 3 wide, so it takes 2, 3, 4 from the first row
  // and 6, 7, 8 from the second.
  EXPECT_EQ(DrawRectGraph(0, 0, 1, 0, 3, 2, source, true, false), 0);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0).r, 2);
  EXPECT_EQ(KitTestReadPixel(screen, 2, 0).r, 4);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 1).r, 6);
  EXPECT_EQ(KitTestReadPixel(screen, 3, 0), kClear);
  ClearDrawScreen();
  // Mirroring reverses the columns within the rectangle but keeps its place: the left edge stays
  // at x = 2, which now shows texel 4, the last of its row.
  EXPECT_EQ(DrawRectGraph(2, 1, 1, 0, 3, 2, source, true, true), 0);
  EXPECT_EQ(KitTestReadPixel(screen, 2, 1).r, 4);
  EXPECT_EQ(KitTestReadPixel(screen, 3, 1).r, 3);
  EXPECT_EQ(KitTestReadPixel(screen, 4, 1).r, 2);
  EXPECT_EQ(KitTestReadPixel(screen, 4, 2).r, 6);
  EXPECT_EQ(KitTestReadPixel(screen, 5, 1), kClear);
  EXPECT_EQ(KitTestReadPixel(screen, 1, 1), kClear);
}

TEST_F(Blit, MirroredRectClipsOnBothSides) {
  std::vector<KitPixel> row;
  for (int i = 0; i < 8; ++i) row.push_back({uint8_t(10 + i), 0, 0, 255});
  const int source = MakeGraphOf(8, 1, row);
  const int screen = MakeScreen(5, 1, true);
  SetDrawScreen(screen);
  // The mirrored row covers x = -2 to 5 and the area keeps 1 to 3. What is cut on the left must
  // come off the high end of the source: x = 1 shows column 7 - 3 = 4 and x = 3 shows column 7 - 5
  // = 2.
  SetDrawArea(1, 0, 4, 1);
  // Columns 0..7 of the source, mirrored, with the left edge at x = -2: target x shows source
  // column 7 - (x + 2).
  DrawRectGraph(-2, 0, 0, 0, 8, 1, source, true, true);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), kClear);
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0).r, 10 + 4);
  EXPECT_EQ(KitTestReadPixel(screen, 3, 0).r, 10 + 2);
  EXPECT_EQ(KitTestReadPixel(screen, 4, 0), kClear);
  // A source rectangle reaching past the graph draws only the texels that exist.
  ClearDrawScreen();
  SetDrawArea(0, 0, 5, 1);
  // Columns 6 to 9 are asked for and the graph ends at 7. Two texels are drawn and the third
  // target pixel stays clear.
  DrawRectGraph(0, 0, 6, 0, 4, 1, source, true, false);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0).r, 16);
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0).r, 17);
  EXPECT_EQ(KitTestReadPixel(screen, 2, 0), kClear);
}

TEST_F(Blit, DrawAreaClipsEveryDraw) {
  const int screen = MakeScreen(6, 4, true);
  const int source = MakeGraphOf(6, 4, std::vector<KitPixel>(24, kRed));
  SetDrawScreen(screen);
  // The area is half-open like the boxes: columns 2 and 3, rows 1 and 2.
  SetDrawArea(2, 1, 4, 3);
  DrawGraph(0, 0, source, true);
  const std::string clipped =
      "......\n"
      "..##..\n"
      "..##..\n"
      "......\n";
  EXPECT_EQ(Picture(screen), clipped);
  ClearDrawScreen();
  DrawBox(-10, -10, 100, 100, GetColor(255, 0, 0), true);
  EXPECT_EQ(Picture(screen), clipped);
  ClearDrawScreen();
  DrawBox(0, 0, 6, 4, GetColor(255, 0, 0), false);  // the frame lies outside the area
  EXPECT_EQ(Picture(screen), std::string("......\n......\n......\n......\n"));
}

TEST_F(Blit, DrawsOffTheTargetClip) {
  const int screen = MakeScreen(4, 4, true);
  const int source = MakeGraphOf(3, 3, std::vector<KitPixel>(9, kRed));
  SetDrawScreen(screen);
  // The image would cover columns -2 to 0 and rows 3 to 5. Only its top right texel meets the 4 by
  // 4 screen, at (0, 3).
  DrawGraph(-2, 3, source, true);
  EXPECT_EQ(Picture(screen),
            "....\n"
            "....\n"
            "....\n"
            "#...\n");
  // A draw that misses the target altogether is still a success and returns 0, not an error.
  EXPECT_EQ(DrawGraph(100, 100, source, true), 0);
  EXPECT_EQ(DrawGraph(-100, 0, source, true), 0);
}

TEST_F(Blit, DrawingAScreenOntoItselfReadsBeforeWriting) {
  const int screen = MakeScreen(4, 1, true);
  for (int x = 0; x < 4; ++x) KitTestWritePixel(screen, x, 0, {uint8_t(x + 1), 0, 0, 255});
  SetDrawScreen(screen);
  // Shifting 1, 2, 3, 4 right by one must give 1, 1, 2, 3. Copying in place from left to right
  // would read pixels already overwritten and spread the 1 over the whole row.
  DrawGraph(1, 0, screen, true);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0).r, 1);
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0).r, 1);
  EXPECT_EQ(KitTestReadPixel(screen, 2, 0).r, 2);
  EXPECT_EQ(KitTestReadPixel(screen, 3, 0).r, 3);
}

TEST_F(Blit, ScreenWithoutAlphaStaysOpaque) {
  const int screen = MakeScreen(2, 1, false);
  // Alphas of 0 and 64 would lower the target's alpha if a mode stored or blended it.
  const int source = MakeGraphOf(2, 1, {{0, 0, 0, 0}, {40, 20, 0, 64}});
  SetDrawScreen(screen);
  // The screen is not cleared between modes, so the colours build up from one to the next. Only
  // the alpha is checked, and it must hold whatever lies underneath.
  for (int mode : {kBlendNone, kBlendAlpha, kBlendPremulAlpha, kBlendPremulAdd,
                   kBlendPremulSub, kBlendPremulInvSrc, kBlendMultiplyAlpha}) {
    SetDrawBlendMode(mode, 200);
    DrawGraph(0, 0, source, true);
    DrawBox(1, 0, 2, 1, GetColor(5, 5, 5), true);
    EXPECT_EQ(KitTestReadPixel(screen, 0, 0).a, 255) << mode;
    EXPECT_EQ(KitTestReadPixel(screen, 1, 0).a, 255) << mode;
  }
}

TEST_F(Blit, DrawToADeletedTargetDoesNothing) {
  const int screen = MakeScreen(2, 2, true);
  const int source = MakeGraphOf(1, 1, {kRed});
  SetDrawScreen(screen);
  // The deleted screen is still the selected target. Each later draw, and the clear as well, has
  // to notice this and return -1.
  DeleteGraph(screen);
  EXPECT_EQ(DrawGraph(0, 0, source, true), -1);
  EXPECT_EQ(DrawBox(0, 0, 1, 1, 0, true), -1);
  EXPECT_EQ(ClearDrawScreen(), -1);
}

}  // namespace
