// Handles, screens, views, captures, pixel reads and the call log.
#include "kit/draw/graph_store.h"

#include <gtest/gtest.h>

#include "kit_fixture.h"

namespace {

using GraphStore = KitFixture;

// The checks run in order: both handles work while live, then deleting `a` makes it stale, so a
// second delete and a size query fail without touching `b`.
TEST_F(GraphStore, HandlesArePositiveAndGoStaleWhenDeleted) {
  const int a = MakeGraph(4, 4);
  const int b = MakeScreen(8, 2, true);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  int w = 0, h = 0;
  EXPECT_EQ(GetGraphSize(b, &w, &h), 0);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(DeleteGraph(a), 0);
  EXPECT_EQ(GetGraphSize(a, &w, &h), -1);
  EXPECT_EQ(DeleteGraph(a), -1);
  // A new graph never takes the deleted handle back.
  for (int i = 0; i < 1000; ++i) {
    // One graph at a time is made and deleted, so freed room is on offer in each of the 1000
    // rounds. A store that handed an old number out again would turn a stale handle into someone
    // else's graph.
    const int c = MakeGraph(1, 1);
    ASSERT_NE(c, a);
    DeleteGraph(c);
  }
  EXPECT_EQ(GetGraphSize(a, &w, &h), -1);
}

// Each call that takes a handle must answer -1 for a bad one, whether it was never given out or
// was valid once, and must leave its outputs and the draw target as they were.
TEST_F(GraphStore, InvalidHandlesAreQuietFailures) {
  const int deleted = MakeScreen(2, 2, true);
  DeleteGraph(deleted);
  for (int bad : {-1, 0, 12345, deleted}) {
    // The 7s are markers: a failed size query that wrote zeros into its outputs would show up in
    // the check of `w` below.
    int w = 7, h = 7;
    EXPECT_EQ(GetGraphSize(bad, &w, &h), -1) << bad;
    EXPECT_EQ(w, 7);
    EXPECT_EQ(DeleteGraph(bad), -1);
    EXPECT_EQ(SetDrawScreen(bad), -1);
    EXPECT_EQ(DerivationGraph(0, 0, 1, 1, bad), -1);
    EXPECT_EQ(GetDrawScreenGraph(0, 0, 1, 1, bad), -1);
    int r = 0, g = 0, b = 0, a = 0;
    EXPECT_EQ(GetPixelGraph(bad, 0, 0, &r, &g, &b, &a), -1);
    EXPECT_EQ(DrawGraph(0, 0, bad, true), -1);
    EXPECT_EQ(DrawRectGraph(0, 0, 0, 0, 1, 1, bad, true), -1);
    // This read has no return code, so a bad handle gives the clear pixel, which looks the same as
    // a pixel that really is clear.
    EXPECT_EQ(KitTestReadPixel(bad, 0, 0), (KitPixel{0, 0, 0, 0}));
  }
  // The loop tried to select four bad targets; the back buffer must still be the selected one.
  EXPECT_EQ(GetDrawScreen(), DX_SCREEN_BACK);
  // A zero or negative side is refused at creation, so no graph without pixels gets a handle.
  EXPECT_EQ(MakeScreen(0, 10, true), -1);
  EXPECT_EQ(MakeGraph(-1, 1), -1);
}

TEST_F(GraphStore, BackBufferIsAnOpaqueScreenOfTheSetSize) {
  int w = 0, h = 0;
  EXPECT_EQ(GetGraphSize(DX_SCREEN_BACK, &w, &h), 0);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(KitTestReadPixel(DX_SCREEN_BACK, 10, 10), (KitPixel{0, 0, 0, 255}));
  // The back buffer answers size and pixel queries like other screens, but it cannot be deleted.
  EXPECT_EQ(DeleteGraph(DX_SCREEN_BACK), -1);
  EXPECT_EQ(SetBackBufferSize(1280, 720), 0);
  GetGraphSize(DX_SCREEN_BACK, &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // The back buffer is the current target here, so resizing it must also widen the draw area; one
  // left at 640x480 would cut off drawing on the new part.
  KitRect area{};
  GetDrawArea(&area);
  EXPECT_EQ(area.right, 1280);
  EXPECT_EQ(area.bottom, 720);
}

TEST_F(GraphStore, ScreensStartClearAndClearDrawScreenClearsAll) {
  const int alpha = MakeScreen(3, 3, true);
  const int opaque = MakeScreen(3, 3, false);
  const int plain = MakeGraph(3, 3);
  EXPECT_EQ(KitTestReadPixel(alpha, 1, 1), (KitPixel{0, 0, 0, 0}));
  EXPECT_EQ(KitTestReadPixel(opaque, 1, 1), (KitPixel{0, 0, 0, 255}));
  EXPECT_EQ(KitTestReadPixel(plain, 1, 1), (KitPixel{0, 0, 0, 0}));
  Fill(alpha, {10, 20, 30, 40});
  Fill(opaque, {10, 20, 30, 40});
  // The fill asked for alpha 40, but a screen made without alpha keeps 255 whatever is written to
  // it.
  EXPECT_EQ(KitTestReadPixel(opaque, 2, 2), (KitPixel{10, 20, 30, 255}));
  SetDrawScreen(alpha);
  // This area covers the single pixel (1, 1), so a clear that honoured it would leave eight of the
  // nine pixels filled, and the comparison of the whole graph would catch that.
  SetDrawArea(1, 1, 2, 2);  // the clear ignores the draw area
  EXPECT_EQ(ClearDrawScreen(), 0);
  EXPECT_EQ(KitTestReadGraph(alpha), std::vector<KitPixel>(9, KitPixel{0, 0, 0, 0}));
  SetDrawScreen(opaque);
  ClearDrawScreen();
  EXPECT_EQ(KitTestReadGraph(opaque), std::vector<KitPixel>(9, KitPixel{0, 0, 0, 255}));
  EXPECT_EQ(SetDrawScreen(plain), -1);  // a plain graph is no draw target
  // The refused switch must not fall back to the back buffer: the last good target stays selected.
  EXPECT_EQ(GetDrawScreen(), opaque);
}

TEST_F(GraphStore, SetDrawScreenResetsTheDrawArea) {
  const int screen = MakeScreen(100, 50, true);
  // Set while the back buffer is the target, so that the switch has something to reset. An area
  // carried over would still read 10 to 20 below.
  SetDrawArea(10, 10, 20, 20);
  SetDrawScreen(screen);
  KitRect area{};
  GetDrawArea(&area);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 100);
  EXPECT_EQ(area.bottom, 50);
  // Left -5 becomes 0, right 500 becomes 100 and bottom 60 becomes 50, while top 40 already lies
  // inside and stays.
  SetDrawArea(-5, 40, 500, 60);  // clipped to the target
  GetDrawArea(&area);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 40);
  EXPECT_EQ(area.right, 100);
  EXPECT_EQ(area.bottom, 50);
  SetDrawScreen(DX_SCREEN_BACK);
  GetDrawArea(&area);
  EXPECT_EQ(area.right, 640);
  EXPECT_EQ(area.bottom, 480);
}

TEST_F(GraphStore, DerivedViewsSharePixels) {
  const int screen = MakeScreen(8, 8, true);
  // The arguments are x, y, width and height, so pixel (0, 0) of the view is pixel (2, 3) of the
  // screen.
  const int view = DerivationGraph(2, 3, 4, 2, screen);
  ASSERT_GT(view, 0);
  int w = 0, h = 0;
  GetGraphSize(view, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  // Taking the view's origin (2, 3) from (3, 4) gives (1, 1), where the view must show this write.
  // The write after it goes the other way, from the view to the screen.
  KitTestWritePixel(screen, 3, 4, {1, 2, 3, 4});
  EXPECT_EQ(KitTestReadPixel(view, 1, 1), (KitPixel{1, 2, 3, 4}));
  KitTestWritePixel(view, 0, 0, {9, 8, 7, 255});
  EXPECT_EQ(KitTestReadPixel(screen, 2, 3), (KitPixel{9, 8, 7, 255}));
  EXPECT_EQ(KitTestReadPixel(view, 4, 0), (KitPixel{0, 0, 0, 0}));  // outside the view
  // A view of a view lands in the same pixels.
  const int inner = DerivationGraph(1, 1, 1, 1, view);
  // The offsets add up: (1, 1) in the view plus the view's (2, 3) is (3, 4) on the screen, the
  // pixel written first.
  EXPECT_EQ(KitTestReadPixel(inner, 0, 0), (KitPixel{1, 2, 3, 4}));
  // Drawing onto the screen shows through the view.
  SetDrawScreen(screen);
  DrawBox(0, 0, 8, 8, GetColor(50, 60, 70), true);
  // View pixel (3, 1) is screen pixel (5, 4), inside the box.
  EXPECT_EQ(KitTestReadPixel(view, 3, 1), (KitPixel{50, 60, 70, 255}));
  // Views outlive their source.
  DeleteGraph(screen);
  // Deleting the source retires its handle only; the pixels must last as long as a view still uses
  // them.
  EXPECT_EQ(KitTestReadPixel(view, 3, 1), (KitPixel{50, 60, 70, 255}));
  // A view must lie inside its source.
  EXPECT_EQ(DerivationGraph(2, 0, 3, 1, view), -1);
  // Column -1 of the view would be column 1 of the pixels beneath, which exists. The bounds are
  // those of the view itself, not of what it was cut from.
  EXPECT_EQ(DerivationGraph(-1, 0, 1, 1, view), -1);
  EXPECT_EQ(DerivationGraph(0, 0, 0, 1, view), -1);
}

TEST_F(GraphStore, TakeGraphAsScreenKeepsThePixelsUnderANewHandle) {
  const KitPixel dot{40, 50, 60, 128};
  const int picture = MakeGraph(3, 2);
  Fill(picture, dot);
  // A draw of the picture still waiting on another screen runs before the old handle goes.
  const int other = MakeScreen(3, 2, true);
  SetDrawScreen(other);
  DrawGraph(0, 0, picture, true);
  SetDrawScreen(DX_SCREEN_BACK);

  const int screen = TakeGraphAsScreen(picture);
  ASSERT_GT(screen, 0);
  EXPECT_NE(screen, picture);
  EXPECT_EQ(GetGraphSize(picture, nullptr, nullptr), -1);
  EXPECT_EQ(KitTestReadPixel(other, 2, 1), dot);
  EXPECT_EQ(KitTestReadPixel(screen, 2, 1), dot);
  // A plain graph is refused as a draw target, so success here shows that the new handle really is
  // a screen. It is an ASSERT because after a failure the box would land on the back buffer.
  ASSERT_EQ(SetDrawScreen(screen), 0);
  DrawBox(0, 0, 1, 1, GetColor(10, 20, 30), true);
  EXPECT_EQ(KitTestReadPixel(screen, 0, 0), (KitPixel{10, 20, 30, 255}));
  // Only (0, 0) was drawn over; its neighbour shows that neither the handover nor selecting the
  // screen cleared the picture.
  EXPECT_EQ(KitTestReadPixel(screen, 1, 0), dot);
  SetDrawScreen(DX_SCREEN_BACK);

  // Pixels shared with a view, or a screen that keeps alpha 255, are not handed over.
  const int viewed = MakeGraph(2, 2);
  const int view = DerivationGraph(0, 0, 1, 1, viewed);
  const int opaque = MakeScreen(2, 2, false);
  // The first two share pixels, the third keeps alpha 255, `picture` went stale in the handover
  // above, and -1 and 0 were never handles.
  for (int refused : {viewed, view, opaque, picture, -1, 0}) {
    SCOPED_TRACE(refused);
    int w = 0, h = 0;
    const int before = GetGraphSize(refused, &w, &h);
    EXPECT_EQ(TakeGraphAsScreen(refused), -1);
    // A refusal has no side effect: the three live handles still answer 0 and the three bad ones
    // still answer -1.
    EXPECT_EQ(GetGraphSize(refused, &w, &h), before);
  }
}

TEST_F(GraphStore, DrawScreenGraphCopiesARectangle) {
  const int screen = MakeScreen(4, 4, true);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Each pixel carries its own position, red being ten times x and green ten times y, so a
      // shifted or transposed capture is seen at once. Alpha 100 shows that the capture keeps
      // transparency.
      KitTestWritePixel(screen, x, y, {uint8_t(x * 10), uint8_t(y * 10), 5, 100});
    }
  }
  SetDrawScreen(screen);
  const int capture = MakeGraph(2, 2);
  // Here the last two numbers are the right and bottom edges, not a size as in DerivationGraph,
  // and they are exclusive: columns 1 and 2 of rows 2 and 3 fill the 2x2 capture.
  EXPECT_EQ(GetDrawScreenGraph(1, 2, 3, 4, capture), 0);
  EXPECT_EQ(KitTestReadGraph(capture),
            (std::vector<KitPixel>{
                {10, 20, 5, 100}, {20, 20, 5, 100}, {10, 30, 5, 100}, {20, 30, 5, 100}}));
}

TEST_F(GraphStore, DrawScreenGraphOfAScreenWithoutAlphaIsOpaque) {
  const int screen = MakeScreen(2, 1, false);
  // Alpha 0 is written on purpose: the capture must still read 255.
  KitTestWritePixel(screen, 0, 0, {1, 2, 3, 0});
  KitTestWritePixel(screen, 1, 0, {4, 5, 6, 0});
  const int source = MakeGraphOf(1, 1, {{0, 0, 0, 0}});
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendNone, 255);
  DrawGraph(1, 0, source, true);  // even a copy of a clear texel keeps alpha 255
  const int capture = MakeGraph(2, 1);
  GetDrawScreenGraph(0, 0, 2, 1, capture);
  EXPECT_EQ(KitTestReadPixel(capture, 0, 0), (KitPixel{1, 2, 3, 255}));
  EXPECT_EQ(KitTestReadPixel(capture, 1, 0), (KitPixel{0, 0, 0, 255}));
}

// Graphs hold colour already multiplied by alpha, and GetPixelGraph divides it out again, rounding
// to nearest.
TEST_F(GraphStore, PixelReadGivesStraightColour) {
  const int graph = MakeGraphOf(3, 1, {{64, 32, 0, 128}, {10, 20, 30, 0}, {255, 0, 1, 255}});
  int r = -1, g = -1, b = -1, a = -1;
  EXPECT_EQ(GetPixelGraph(graph, 0, 0, &r, &g, &b, &a), 0);
  // 64 * 255 / 128 = 127.5 -> 128; 32 * 255 / 128 = 63.75 -> 64.
  EXPECT_EQ(r, 128);
  EXPECT_EQ(g, 64);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(a, 128);
  // With alpha 0 there is nothing to divide by, so the stored red of 10 reads back as 0.
  GetPixelGraph(graph, 1, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(a, 0);
  GetPixelGraph(graph, 2, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(GetPixelGraph(graph, 3, 0, &r, &g, &b, &a), -1);
}

TEST_F(GraphStore, InitGraphDeletesEverything) {
  const int screen = MakeScreen(4, 4, true);
  const int graph = MakeGraph(4, 4);
  // The screen is selected first so that InitGraph has to move the target off a screen it is
  // deleting.
  SetDrawScreen(screen);
  InitGraph();
  EXPECT_EQ(GetGraphSize(screen, nullptr, nullptr), -1);
  EXPECT_EQ(GetGraphSize(graph, nullptr, nullptr), -1);
  EXPECT_EQ(GetDrawScreen(), DX_SCREEN_BACK);
}

TEST_F(GraphStore, DrawStateStartsPlainAndReadsBack) {
  int mode = -1, param = -1;
  GetDrawBlendMode(&mode, &param);
  EXPECT_EQ(mode, kBlendNone);
  EXPECT_EQ(param, 255);
  // A parameter out of range is clamped, 300 to 255, and the call still succeeds; only an unknown
  // mode is refused.
  EXPECT_EQ(SetDrawBlendMode(kBlendPremulAdd, 300), 0);
  GetDrawBlendMode(&mode, &param);
  EXPECT_EQ(mode, kBlendPremulAdd);
  EXPECT_EQ(param, 255);
  EXPECT_EQ(SetDrawBlendMode(5, 10), -1);  // unknown modes leave the state alone
  GetDrawBlendMode(&mode, &param);
  EXPECT_EQ(mode, kBlendPremulAdd);
  // Each brightness channel is clamped to 0..255 by itself: 10 stays, 300 becomes 255 and -4
  // becomes 0.
  SetDrawBright(10, 300, -4);
  int r, g, b;
  GetDrawBright(&r, &g, &b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(GetDrawMode(), kDrawNearest);
  SetDrawMode(kDrawBilinear);
  EXPECT_EQ(GetDrawMode(), kDrawBilinear);
  EXPECT_EQ(GetColor(0x12, 0x34, 0x56), 0x00123456u);
}

TEST_F(GraphStore, CallLogCountsCallsAndKeepsLastArguments) {
  EXPECT_EQ(KitTestCallCount(KitCall::DrawBox), 0);
  EXPECT_TRUE(KitTestLastArgs(KitCall::DrawBox).empty());
  DrawBox(1, 2, 3, 4, GetColor(1, 2, 3), true);
  DrawBox(5, 6, 7, 8, 0x00FFFFFFu, false);
  SetDrawBlendMode(kBlendPremulAlpha, 128);
  DrawGraph(3, 4, -1, true);  // failed calls are counted too
  EXPECT_EQ(KitTestCallCount(KitCall::DrawBox), 2);
  // Arguments of every type are logged as doubles, so the colour appears as its number and `false`
  // as 0. Only the second call's arguments remain, though both were counted.
  EXPECT_EQ(KitTestLastArgs(KitCall::DrawBox),
            (std::vector<double>{5, 6, 7, 8, double(0x00FFFFFFu), 0}));
  EXPECT_EQ(KitTestCallCount(KitCall::SetDrawBlendMode), 1);
  EXPECT_EQ(KitTestLastArgs(KitCall::SetDrawBlendMode), (std::vector<double>{17, 128}));
  EXPECT_EQ(KitTestCallCount(KitCall::DrawGraph), 1);
  EXPECT_EQ(KitTestLastArgs(KitCall::DrawGraph), (std::vector<double>{3, 4, -1, 1}));
  // The reset must drop the counts and the saved arguments together.
  KitTestResetCallLog();
  EXPECT_EQ(KitTestCallCount(KitCall::DrawBox), 0);
  EXPECT_TRUE(KitTestLastArgs(KitCall::DrawGraph).empty());
}

}  // namespace
