// CPlainButton driven as a player drives it: the pointer and the left button through the kit,
// one input update and one button update per frame, pixels read back from a screen.
#include "io/plain_button.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/files/folders.h"
#include "display/blend_mode.h"
#include "input_fixture.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"

namespace {

constexpr KitPixel kBackground{0, 0, 255, 255};
constexpr KitPixel kRed{200, 0, 0, 200};  // premultiplied, partly transparent
constexpr KitPixel kGreen{0, 100, 0, 100};

void Fill(CSurface& surface, int w, int h, KitPixel colour) {
  surface.CreateScreen(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) KitTestWritePixel(surface.graph, x, y, colour);
  }
}

class PlainButtonTest : public InputFixture {
 protected:
  // The folders and sound files must exist before a test calls Setup or SetupFromGraph, which load
  // them by name. The item sounds under parts/item serve SetupFromGraph, which is given no sound
  // names.
  void SetUp() override {
    InputFixture::SetUp();
    folder_.emplace("plain_button");
    g_dataFolder = (folder_->Path() / "data").string() + "/";
    g_saveDataFolder = (folder_->Path() / "save").string() + "/";
    folder_->Write("data/over.wav", MakeToneWav(480));
    folder_->Write("data/click.wav", MakeToneWav(480));
    folder_->Write("data/parts/item/over.wav", MakeToneWav(480));
    folder_->Write("data/parts/item/click.wav", MakeToneWav(480));
    KitTestSetManualMixer(true);
    // Buttons reach the input and the cursor through this global host, which borrows pointers to
    // two members of the fixture. TearDown replaces the host before those members die.
    g_buttonHost.input = &input;
    g_buttonHost.mouseCursor = &cursor;
    target = MakeScreen(120, 120, true);
    SetDrawScreen(target);
    ForgetBlendCache();  // whatever earlier tests left in the kit
  }
  void TearDown() override {
    // The kit must stop drawing to the target before the graph is deleted.
    SetDrawScreen(DX_SCREEN_BACK);
    DeleteGraph(target);
    g_buttonHost = ButtonHost();
    InitSoundMem();
    KitTestSetManualMixer(false);
    g_dataFolder.clear();
    g_saveDataFolder.clear();
    folder_.reset();
    InputFixture::TearDown();
  }

  // A 100 x 100 red button at (10, 10) with both sounds.
  void Make(CPlainButton& button, int32_t effect) {
    Fill(button.image, 100, 100, kRed);
    button.Setup(10, 10, effect, "over.wav", "click.wav", "b");
  }

  // One frame: the devices as given, the input read, the button updated.
  bool Frame(CPlainButton& button, int mx, int my, unsigned mouseButtons = 0) {
    // The order carries the frame: the devices are set first, input.Update samples them, and only
    // then does the button read that input through the host. Swapping the two updates would make
    // the button react a frame late.
    KitTestSetMousePoint(mx, my);
    KitTestSetMouseButtons(static_cast<int>(mouseButtons));
    input.Update();
    return button.Update(0, 0);
  }
  // Press and release in place: the release frame decides. The release frame's result.
  bool Click(CPlainButton& button, int mx, int my) {
    // The press frame's result is dropped on purpose, since only the release can report a click.
    Frame(button, mx, my, InputMouseLeft);
    return Frame(button, mx, my);
  }

  // Starts from a fresh opaque background on each call, so translucent draws of earlier calls do
  // not add up in the pixel read back.
  KitPixel DrawnAt(CPlainButton& button, int px, int py) {
    SetDrawScreen(target);
    ClearDrawScreen();
    // Through the cache, as any draw of the frame would (opaque, so normal blend copies it).
    SetBlendMode(0, 255);
    DrawBox(0, 0, 120, 120, GetColor(kBackground.r, kBackground.g, kBackground.b), true);
    button.Draw(0, 0);
    return KitTestReadPixel(target, px, py);
  }

  CInput input;
  CMouseCursor cursor;
  int target = -1;

 private:
  std::optional<TempFolder> folder_;
};

TEST_F(PlainButtonTest, GlowHoldsAt229WhileHoveredAndFadesAfter) {
  CPlainButton button;
  Make(button, CPlainButton::kGlow);
  Fill(button.overImage, 100, 100, kGreen);
  EXPECT_EQ(DrawnAt(button, 50, 50), Over(kRed, kBackground, 255)) << "idle: image only";

  for (int i = 0; i < 3; ++i) {
    Frame(button, 50, 50);
    // 229 is what 255 becomes under the two truncating divisions worked out below: 255 / 1.01 =
    // 252, then 252 / 1.1 = 229. Three frames show that the level holds instead of sinking.
    EXPECT_EQ(button.glow, 229);
  }
  EXPECT_TRUE(button.hovered);
  EXPECT_EQ(cursor.requestedKind, CMouseCursor::kHand);
  // The nesting gives the draw order: the red image goes down at full strength, then the green
  // over image on top of it at the glow level.
  EXPECT_EQ(DrawnAt(button, 50, 50), Over(kGreen, Over(kRed, kBackground, 255), 229));

  // The hover test is strict on every edge.
  for (auto [mx, my] : {std::pair{10, 50}, {110, 50}, {50, 10}, {50, 110}}) {
    // The button spans 10 to 110 on both axes, so each point lies exactly on one edge while its
    // other coordinate is well inside.
    Frame(button, mx, my);
    EXPECT_FALSE(button.hovered) << mx << "," << my;
  }
  // Restores the held level, because the four edge frames ran without a hover. The point (118,
  // 118) is outside the button.
  button.glow = 229;
  Frame(button, 118, 118);
  EXPECT_EQ(button.glow, 205);  // 229 / 1.01 = 226, / 1.1 = 205
  Frame(button, 118, 118);
  // The same step again: 205 / 1.01 = 202, then 202 / 1.1 = 183.
  EXPECT_EQ(button.glow, 183);
}

TEST_F(PlainButtonTest, FadingImageHeldAfterFullGlowSettlesAt232AndUnlitStaysInvisible) {
  CPlainButton lit;
  Make(lit, CPlainButton::kFadingImage);
  Frame(lit, 50, 50);
  EXPECT_EQ(lit.glow, 229);
  // A held button reports no hover even with the pointer on it. Its level depends on whether it
  // was lit before: this one has glowed, the one below starts at 0 and stays there.
  lit.held = true;
  for (int i = 0; i < 3; ++i) {
    Frame(lit, 50, 50);
    EXPECT_FALSE(lit.hovered);
    EXPECT_EQ(lit.glow, 232);
  }
  // With this effect the glow is the opacity of the image itself, not of a second picture on top,
  // so a glow of 0 leaves the bare background.
  EXPECT_EQ(DrawnAt(lit, 50, 50), Over(kRed, kBackground, 232));

  CPlainButton unlit;
  Make(unlit, CPlainButton::kFadingImage);
  unlit.held = true;
  Frame(unlit, 50, 50);
  EXPECT_EQ(unlit.glow, 0);
  EXPECT_EQ(DrawnAt(unlit, 50, 50), kBackground);
}

TEST_F(PlainButtonTest, HalfAlphaPopIdlesAt116) {
  CPlainButton button;
  Make(button, CPlainButton::kHalfAlphaPop);
  // With the pointer away, one frame is enough to reach the idle level, and the scale stays at
  // 100.
  Frame(button, 118, 118);
  EXPECT_EQ(button.glow, 116);
  EXPECT_EQ(button.scaleX, 100);
  EXPECT_EQ(DrawnAt(button, 50, 50), Over(kRed, kBackground, 116));
}

TEST_F(PlainButtonTest, PopDrawsAt107PercentWhileHoveredAndShrinksBackAPercentAFrame) {
  CPlainButton button;
  Make(button, CPlainButton::kPop);
  Frame(button, 50, 50);
  EXPECT_EQ(button.scaleX, 107);
  EXPECT_EQ(button.scaleY, 107);
  // 107 dots about the centre (60, 60): from 7 to 114.
  EXPECT_EQ(DrawnAt(button, 113, 60), Over(kRed, kBackground, 255));
  // The far edge is exclusive: 7 + 107 = 114, so column 113 is the last one painted.
  EXPECT_EQ(DrawnAt(button, 114, 60), kBackground);
  EXPECT_EQ(DrawnAt(button, 7, 7), Over(kRed, kBackground, 255));

  // Growing takes a single frame, shrinking takes seven: 106, 105 and so on down to 100. The extra
  // frame after the loop shows that it stops there.
  for (int expected = 106; expected >= 100; --expected) {
    Frame(button, 118, 118);
    EXPECT_EQ(button.scaleX, expected);
  }
  Frame(button, 118, 118);
  EXPECT_EQ(button.scaleX, 100);
  EXPECT_EQ(DrawnAt(button, 109, 60), Over(kRed, kBackground, 255));
  EXPECT_EQ(DrawnAt(button, 110, 60), kBackground);
}

TEST_F(PlainButtonTest, ClickCountsOnlyOverTheButtonAndSoundsOnlyThen) {
  CPlainButton button;
  Make(button, CPlainButton::kNone);
  // An unloaded sound keeps its cooldown at 0, so the zero checks below would prove nothing
  // without this.
  ASSERT_TRUE(button.clickSound.loaded);

  // The release is still recorded in clicked, but Update returns true only when the pointer is
  // also over the button.
  EXPECT_FALSE(Click(button, 115, 115));
  EXPECT_TRUE(button.clicked);
  EXPECT_FALSE(button.hovered);
  EXPECT_EQ(button.clickSound.cooldown, 0) << "no click sound away from the button";
  EXPECT_EQ(button.overSound.cooldown, 0);

  EXPECT_TRUE(Click(button, 50, 50));
  EXPECT_NE(button.overSound.cooldown, 0) << "the over sound played on entering";
  EXPECT_NE(button.clickSound.cooldown, 0);
  EXPECT_FALSE(Frame(button, 50, 50)) << "a click lasts one frame";

  // The two flags stand in for the pointer and the release: the pointer is outside and no button
  // was pressed, yet Update reports a click.
  button.forceHover = button.forceClick = true;
  EXPECT_TRUE(Frame(button, 118, 118));
}

TEST_F(PlainButtonTest, WaitFramesSkipEveryReactionThenTheButtonWakes) {
  CPlainButton button;
  Make(button, CPlainButton::kGlow);
  // One wait frame is used up per Update, so the three frames of the loop bring the count exactly
  // to 0. The whole click falls inside the wait and is lost, not kept for later.
  button.waitFrames = 3;
  // Press, release (a decision) and one more frame over the button.
  for (unsigned mouse : {1u, 0u, 0u}) {
    EXPECT_FALSE(Frame(button, 50, 50, mouse));
    EXPECT_FALSE(button.hovered);
  }
  EXPECT_EQ(button.waitFrames, 0);
  EXPECT_EQ(button.glow, 0);
  EXPECT_EQ(button.overSound.cooldown, 0);
  EXPECT_EQ(button.clickSound.cooldown, 0);
  EXPECT_EQ(cursor.requestedKind, CMouseCursor::kArrow);
  // The pointer has not moved, but the first frame after the wait counts as entering, so the over
  // sound plays now.
  Frame(button, 50, 50);
  EXPECT_TRUE(button.hovered);
  EXPECT_NE(button.overSound.cooldown, 0);
}

TEST_F(PlainButtonTest, FromGraphCopiesThePictureAndLeavesTheBlendCacheTrue) {
  CSurface source;
  Fill(source, 30, 20, kRed);
  SetBlendMode(0, 255);  // the cache and the kit agree on normal at 255

  CPlainButton button;
  button.SetupFromGraph(source, 10, 10, "item");
  EXPECT_TRUE(button.ready);
  EXPECT_EQ(button.effect, CPlainButton::kPop);
  EXPECT_EQ(button.image.width, 30);
  EXPECT_EQ(button.image.height, 20);
  EXPECT_EQ(button.image.centerX, 15);
  EXPECT_TRUE(button.overSound.loaded && button.clickSound.loaded) << "the item sounds";
  // The last pixel shows that the copy covers the full 30 x 20 and keeps the alpha of 200 instead
  // of blending it away.
  EXPECT_EQ(KitTestReadPixel(button.image.graph, 29, 19), kRed);
  // Making the copy must leave the caller's draw screen selected.
  EXPECT_EQ(GetDrawScreen(), target);

  // A stale cache would skip the kit call and draw this with the copy's mode.
  EXPECT_EQ(DrawnAt(button, 20, 20), Over(kRed, kBackground, 255));

  // A source that was given no screen yields a 1 x 1 image, not one of size zero.
  CSurface missing;
  CPlainButton empty;
  empty.SetupFromGraph(missing, 0, 0, "none");
  EXPECT_EQ(empty.image.width, 1);
  EXPECT_EQ(empty.image.height, 1);
}

}  // namespace
