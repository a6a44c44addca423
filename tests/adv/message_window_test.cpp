// The message window on a 320 x 240 main screen, driven by the main object's frames: a red
// window image, the solid-block test font (8 x 16 blocks one dot right of a 10-dot advance), a
// yellow prompt and a green face, each a plain PNG written by the test.
#include "adv/window/message_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_fixture.h"
#include "base/archive/archive_lz.h"
#include "base/task.h"
#include "debug/debug_system.h"
#include "io/input.h"
#include "kit/font.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "support/fntf_writer.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/skeleton_files.h"
#include "support/temp_folder.h"

namespace {

// The tests compare pixels for exact equality, so each colour is opaque. Red stops at 200, which
// keeps the window image apart from the white glyphs and the yellow prompt in every channel check.
// Black is what the screen holds where nothing was drawn.
constexpr KitPixel kRed{200, 0, 0, 255};
constexpr KitPixel kYellow{255, 255, 0, 255};
constexpr KitPixel kGreen{0, 200, 0, 255};
constexpr KitPixel kWhite{255, 255, 255, 255};
constexpr KitPixel kBlack{0, 0, 0, 255};

// Window at (20, 140) of 280 x 100; text at (10, 10) inside it; prompt at (250, 70).
constexpr int kWindowX = 20;
// 140 plus the image height of 100 reaches the screen's bottom at 240, so a window slid down by
// 120 has its top at 260 and is wholly out of sight.
constexpr int kWindowY = 140;
constexpr int kTextX = kWindowX + 10;
constexpr int kTextY = kWindowY + 10;

// The fixture owns the window through window_. Make only overwrites that pointer, so a test that
// wants the earlier window gone deletes it and sets window_ to null first. The constructor reads
// the layout and the links, so files, settings and links_ have to be ready before Make.
class MessageWindowTest : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    // The decoder has to be registered before the first window loads its font from the file
    // written below.
    SetFontDataDecoder(ArchiveLzDecode);
    const std::vector<uint8_t> font = WriteTestFont(StandardTestFont());
    game_.Write("data/test.fntf", std::string(font.begin(), font.end()));
    std::filesystem::create_directories(game_.Path() / "data/kuv/mw");
    WritePng(game_ / "data/kuv/mw/window.png", 280, 100, kRed);
    WritePng(game_ / "data/kuv/mw/prompt.png", 8, 8, kYellow);
    WritePng(game_ / "data/face.png", 20, 20, kGreen);
    // Settings name files with backslashes relative to the data folder, while the test writes the
    // same files with forward slashes under data/.
    settings_->messageWindowFile = "kuv\\mw\\messagewindow.xml";
    settings_->messageWindowFolder = "kuv\\mw\\";
    // Full window alpha lets the image read back as exactly kRed. A speed of 50 moves the reveal
    // counter by one a frame, which keeps the frame counts in the tests easy to follow.
    options_->windowAlpha = 100;
    options_->messageSpeed = 50;
    // Plain glyphs, so that a block's middle dot shows the text's own colour and alpha.
    options_->enableFontEdge = false;
    options_->enableFontBold = false;
    options_->enableFontShadow = false;
    // The window gets the address of the flag, so a test can change lineWasRead_ without touching
    // the links again.
    links_.lineWasRead = &lineWasRead_;
    links_.openCloseTextWindow = [this] { ++closeTextWindows_; };
  }
  // The window goes before the base fixture is torn down. Where a test has already deleted it,
  // window_ is null and the delete does nothing.
  void TearDown() override {
    delete window_;
    window_ = nullptr;
    MainFixture::TearDown();
  }

  // windowElement lands inside the opening tag straight after the height attribute, so a non-empty
  // value needs its own leading space. prompt replaces the effect attribute; the default of "none"
  // draws the prompt steadily in its plain colour.
  void WriteXml(const std::string& windowElement, const std::string& prompt = "effect=\"none\"") {
    game_.Write("data/kuv/mw/messagewindow.xml",
                "<messagewindow file=\"window.png\" x=\"20\" y=\"140\" width=\"260\" "
                "height=\"80\"" +
                    windowElement + ">\n" +
                    "  <font x=\"10\" y=\"10\" size=\"16\" file=\"/test.fntf\"/>\n"
                    "  <prompt file=\"prompt.png\" x=\"250\" y=\"70\" " +
                    prompt + "/>\n</messagewindow>\n");
  }
  CAdvText* Make() {
    window_ = new CAdvText("messagewindow", links_);
    return window_;
  }
  // An open window, its slide done.
  CAdvText* MakeOpen() {
    WriteXml("");
    Make();
    window_->Open();
    // The first call starts the slide and the second one ends it at once, so no frames are spent
    // and the message starts on a window already at rest.
    window_->Open();
    return window_;
  }
  // Pixels change only when a frame is drawn, so a test that alters the window runs at least one
  // frame before it reads the screen.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  // This searches the whole panel, so text logged earlier in the same test matches as well.
  bool Logged(const std::string& text) const {
    return g_debugSystem->logPanel.Text().find(text) != std::string::npos;
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(screen_, x, y); }
  // Glyph i of the first line is drawn (its block's middle dot is white).
  bool GlyphShown(int i, int lineY = kTextY) const {
    // A block covers columns 1 to 8 after its pen position and 16 rows, so (4, 8) lies well inside
    // it. Glyph 2, for example, is probed at x = 30 + 20 + 4 = 54 and y = 150 + 8 = 158.
    return At(kTextX + 10 * i + 4, lineY + 8) == kWhite;
  }
  // Counts the unbroken run from the left and stops at the first glyph missing, so a glyph drawn
  // out of turn further right is not counted.
  int GlyphsShown(int count) const {
    int shown = 0;
    while (shown < count && GlyphShown(shown)) ++shown;
    return shown;
  }

  TempFolder game_{"message_window", true};
  DataFolders folders_{"data"};
  uint8_t lineWasRead_ = 0;
  int closeTextWindows_ = 0;
  MessageWindowLinks links_;
  CAdvText* window_ = nullptr;
};

// The slide slows down as it rises: frame 1 covers 30 parts of 465, frame 2 covers 29, and so on
// down to 1. After c frames that adds up to c * (61 - c) / 2, so 59 parts for c = 2 and all 465
// for c = 30. The halving is exact, as one of the two factors is always even.
float OpeningOffset(int c) {
  return 120.0f - static_cast<float>(c * (61 - c) / 2) * 120.0f / 465.0f;
}

TEST_F(MessageWindowTest, OpensFromBelowOverThirtyFramesAndClosesBack) {
  WriteXml("");
  CAdvText* window = Make();
  EXPECT_EQ(window->kind, 51);
  EXPECT_EQ(window->GetPriority(), 4100.0f);
  EXPECT_EQ(window->state, CAdvText::kClosed);
  EXPECT_EQ(window->slideOffset, 120.0f);
  window->Open();
  int c = 0;
  for (int target : {1, 2, 6, 10, 29}) {
    // target counts from the start of the slide, so only the difference to the last checkpoint is
    // run.
    Frames(target - c);
    c = target;
    EXPECT_FLOAT_EQ(window->slideOffset, OpeningOffset(c)) << "frame " << c;
    EXPECT_EQ(window->state, CAdvText::kOpening);
    // The window image's top edge follows the offset.
    const int top = kWindowY + static_cast<int>(window->slideOffset);
    // Early in the slide the top edge is still below the screen and there is no pixel to read:
    // frame 2 gives 140 + 104 = 244. Frame 6 gives 140 + 77 = 217, the first checkpoint that can
    // be seen.
    if (top >= 240) continue;
    EXPECT_EQ(At(100, top), kRed) << "frame " << c;
    EXPECT_EQ(At(100, top - 1), kBlack) << "frame " << c;
  }
  // The thirtieth frame uses up the last part, and the state changes in that same frame.
  Frames(1);
  EXPECT_EQ(window->state, CAdvText::kOpen);
  EXPECT_EQ(window->slideOffset, 0.0f);

  window->Close();
  EXPECT_EQ(window->state, CAdvText::kClosing);
  Frames(10);
  // Closing is the opening run backwards, slow at first: ten frames cover 1 + 2 + ... + 10 = 55 of
  // the 465 parts, the offset the opening has after 20 frames.
  EXPECT_FLOAT_EQ(window->slideOffset, 55.0f * 120.0f / 465.0f);
  Frames(20);
  EXPECT_EQ(window->state, CAdvText::kClosed);
  EXPECT_EQ(window->slideOffset, 120.0f);
}

TEST_F(MessageWindowTest, DecideEndsTheOpeningAndCloseDuringItPutsTheWindowAway) {
  WriteXml("");
  CAdvText* window = Make();
  window->Open();
  Frames(3);
  // The key is down for exactly one frame. That press has to end the slide within the frame,
  // although only 4 of its 30 frames have run.
  KitTestKeyDown(kKeyZ);
  Frames(1);
  KitTestKeyUp(kKeyZ);
  EXPECT_EQ(window->state, CAdvText::kOpen);
  EXPECT_EQ(window->slideOffset, 0.0f);
  EXPECT_EQ(At(100, kWindowY), kRed);

  window->Close();
  // The full closing slide is run out first, so that the next Open starts from a closed window.
  Frames(30);
  window->Open();
  EXPECT_EQ(window->state, CAdvText::kOpening);
  Frames(3);
  // Closing a window that is still opening skips the closing slide: state and offset are final
  // before another frame runs.
  window->Close();
  EXPECT_EQ(window->state, CAdvText::kClosed);
  EXPECT_EQ(window->slideOffset, 120.0f);
}

TEST_F(MessageWindowTest, RevealsCharactersByTheMessageSpeed) {
  struct Case {
    int speed;
    int frames;
    int shown;  // glyphs on screen after that many frames
  };
  // The counter grows by speed / 50 a frame and the first glyph is due at once; 98 and above
  // show the whole text in the first frame. Speeds under 50 still move.
  const Case cases[] = {{25, 1, 1}, {25, 4, 3},  {25, 9, 5},  {50, 1, 2},
                        {50, 4, 5}, {50, 9, 10}, {98, 1, 10}, {1, 110, 3}};
  // The expected count is the whole part of frames * speed / 50, plus one. Speed 25 after 9 frames
  // gives 4.5, so 5 glyphs; speed 1 after 110 frames gives 2.2, so 3. An integer division of the
  // speed would leave every speed under 50 stuck at one glyph.
  for (const Case& c : cases) {
    options_->messageSpeed = c.speed;
    CAdvText* window = MakeOpen();
    window->SetMessage("", "ABCDEFGHIJ");
    // Before the first frame the text counts as incomplete at any speed, even at 98, where that
    // frame shows all of it.
    EXPECT_FALSE(window->IsMessageComplete());
    Frames(c.frames);
    EXPECT_EQ(GlyphsShown(10), c.shown) << "speed " << c.speed << ", " << c.frames << " frames";
    EXPECT_EQ(window->IsMessageComplete(), c.shown == 10) << "speed " << c.speed;
    delete window_;
    window_ = nullptr;
  }
}

TEST_F(MessageWindowTest, CompleteMessageShowsTheWholeText) {
  CAdvText* window = MakeOpen();
  window->SetMessage("", "ABCDEFGHIJ");
  Frames(1);
  EXPECT_EQ(GlyphsShown(10), 2);
  window->CompleteMessage();
  // Completion is reported at once, without waiting for a draw; the remaining glyphs reach the
  // screen with the next frame.
  EXPECT_TRUE(window->IsMessageComplete());
  Frames(1);
  EXPECT_EQ(GlyphsShown(10), 10);
}

TEST_F(MessageWindowTest, AWindowWithNothingToRevealIsComplete) {
  // Made and opened, no line yet: the message wait must not hang on it.
  CAdvText* window = MakeOpen();
  EXPECT_TRUE(window->IsMessageComplete());
  window->SetMessage("", "ABCDEFGHIJ");
  Frames(1);
  EXPECT_FALSE(window->IsMessageComplete());
  // The tenth glyph is due on frame 9, so 13 frames in all leave time for the prompt. The probe at
  // (254, 74) is the middle of the 8 x 8 prompt placed at (250, 70).
  Frames(12);
  ASSERT_EQ(At(kWindowX + 254, kWindowY + 74), kYellow);
  // No new text (an advance, dramatic mode, an empty TEXT): the line stays whole without its
  // prompt, and there is still nothing to reveal.
  window->SetMessage("", "");
  EXPECT_TRUE(window->IsMessageComplete());
  Frames(1);
  EXPECT_EQ(GlyphsShown(10), 10);
  EXPECT_EQ(At(kWindowX + 254, kWindowY + 74), kRed);
}

TEST_F(MessageWindowTest, ReadLinesDimAndShowAtOnceInSkipMode) {
  struct Case {
    bool read, alpha, fast;
    int shownAfterOneFrame;
    int blend;  // the text's blend parameter
  };
  // The first row has both options on but an unread line, which must look and run like any other.
  // The others show that dimming and showing at once are controlled separately, each needing the
  // read flag as well as its own option.
  const Case cases[] = {{false, true, true, 2, 255},
                        {true, false, false, 2, 255},
                        {true, true, false, 2, 76},
                        {true, false, true, 10, 255}};
  for (const Case& c : cases) {
    lineWasRead_ = c.read;
    options_->enableSkipModeAlpha = c.alpha;
    options_->enableSkipModeFast = c.fast;
    CAdvText* window = MakeOpen();
    window->SetMessage("", "ABCDEFGHIJ");
    Frames(1);
    // GlyphShown looks for pure white and would miss dimmed text, so the expected colour is the
    // white blended over the red window, and the glyphs are counted by hand.
    const KitPixel expected = Over(kWhite, kRed, c.blend);
    int shown = 0;
    while (shown < 10 && At(kTextX + 10 * shown + 4, kTextY + 8) == expected) ++shown;
    EXPECT_EQ(shown, c.shownAfterOneFrame) << "read " << c.read << " alpha " << c.alpha;
    delete window_;
    window_ = nullptr;
  }
}

TEST_F(MessageWindowTest, HideKeyLeavesOnlyTheFace) {
  CAdvText* window = MakeOpen();
  window->SetFace("face.png");
  // The face is placed relative to the window's corner, so it appears at (220, 180) on the screen.
  window->faceX = 200;
  window->faceY = 40;
  window->SetMessage("", "ABCDEFGHIJ");
  window->CompleteMessage();
  Frames(20);  // the face has faded in
  const int faceX = kWindowX + 200, faceY = kWindowY + 40;
  EXPECT_EQ(At(faceX + 5, faceY + 5), kGreen);
  EXPECT_TRUE(GlyphShown(0));
  KitTestKeyDown(kKeyP);
  // Hiding lasts only while the key is held. Window image, text and prompt all disappear, and the
  // release below brings them back in the next frame.
  Frames(1);
  EXPECT_EQ(At(100, kWindowY + 90), kBlack);
  EXPECT_FALSE(GlyphShown(0));
  EXPECT_EQ(At(kWindowX + 254, kWindowY + 74), kBlack);
  EXPECT_EQ(At(faceX + 5, faceY + 5), kGreen);
  KitTestKeyUp(kKeyP);
  Frames(1);
  EXPECT_EQ(At(100, kWindowY + 90), kRed);
  EXPECT_TRUE(GlyphShown(0));
}

TEST_F(MessageWindowTest, AFacePlacedAtTheIntLimitsDrawsOffTheWindowWithoutOverflow) {
  struct Case {
    int32_t place, offset;
  };
  // Place and offset add up to a value outside 32 bits in each row: 4000000000, -4294967296 and
  // 2147483648. The second would wrap round to 0.
  const Case cases[] = {{2000000000, 2000000000}, {INT32_MIN, INT32_MIN}, {INT32_MAX, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    CAdvText* window = MakeOpen();
    window->SetFace("face.png");
    window->faceX = window->faceY = c.place;
    window->faceWindowX = window->faceWindowY = c.offset;
    window->SetMessage("", "ABCDEFGHIJ");
    window->CompleteMessage();
    Frames(20);
    // A sum wrapped to 0 would put the face on the window's own corner, which is where this looks.
    // The text must be drawn as usual all the same.
    EXPECT_NE(At(kWindowX + 5, kWindowY + 5), kGreen);
    EXPECT_TRUE(GlyphShown(0));
  }
}

TEST_F(MessageWindowTest, PromptComesOnlyOnceTheTextIsWhole) {
  CAdvText* window = MakeOpen();
  const int px = kWindowX + 254, py = kWindowY + 74;
  window->SetMessage("", "ABCDEFGHIJ");
  // Three frames at speed 50 show four of the ten glyphs, so the prompt must still be absent.
  Frames(3);
  EXPECT_EQ(At(px, py), kRed);
  Frames(10);
  EXPECT_EQ(At(px, py), kYellow);
  // A new line takes it away until that line is whole.
  window->SetMessage("", "KLMNOPQRST");
  Frames(1);
  EXPECT_EQ(At(px, py), kRed);
}

TEST_F(MessageWindowTest, PromptAfterTheTextFollowsItsEndWhileTheWindowSlides) {
  game_.Write("data/kuv/mw/messagewindow.xml",
              "<messagewindow file=\"window.png\" x=\"20\" y=\"140\" width=\"260\">"
              "<font x=\"10\" y=\"10\" size=\"16\" file=\"/test.fntf\"/>"
              "<prompt file=\"prompt.png\" x=\"2\" y=\"3\" positiontype=\"1\"/>"
              "</messagewindow>");
  CAdvText* window = Make();
  window->Open();
  window->Open();
  window->SetMessage("", "AB");
  window->CompleteMessage();
  // The end of "AB": the second glyph's pen (10) plus the size (16).
  for (int closingFrames : {0, 10}) {
    // The first round looks at the window at rest, the second ten frames into closing, when it has
    // sunk by 14 whole dots.
    if (closingFrames > 0) window->Close();
    Frames(closingFrames > 0 ? closingFrames : 1);
    const int y = kTextY + static_cast<int>(window->slideOffset);
    EXPECT_EQ(At(kTextX + 26 + 2 + 4, y + 3 + 4), kYellow) << "offset " << window->slideOffset;
    // The prompt is 8 dots high, so this row is just beneath it. Red here shows that it moved with
    // the window and kept its size.
    EXPECT_EQ(At(kTextX + 26 + 2 + 4, y + 3 + 9), kRed) << "offset " << window->slideOffset;
  }
}

TEST_F(MessageWindowTest, RotatingPromptFadesInOverThirtyDraws) {
  WriteXml("", "effect=\"rotate\"");
  CAdvText* window = Make();
  window->Open();
  window->Open();
  EXPECT_EQ(window->promptEffect, CAdvText::kPromptRotate);
  window->SetMessage("", "A");
  // One glyph is whole in the first frame, so the first draw already counts as fade step 1. After
  // 41 frames the count stands at 30, so it stops there.
  Frames(1);
  EXPECT_EQ(window->promptFade, 1);
  Frames(40);
  EXPECT_EQ(window->promptFade, 30);
}

TEST_F(MessageWindowTest, TextRunningOffTheScreenScrollsByALineOverFifteenFrames) {
  // With the whole text shown in the first frame, the scroll target is settled at once and the
  // easing can be followed undisturbed.
  options_->messageSpeed = 98;
  CAdvText* window = MakeOpen();
  window->messageText.areaWidth = 400;
  window->SetMessage("", "AAAA\nBBBB\nCCCC\nDDDD");
  // The line height of 19.2 is cut to 19, and the scroll moves in multiples of that whole number.
  const int line = static_cast<int>(16 * 1.2f);  // 19
  std::vector<int> scroll;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    scroll.push_back(window->scrollCurrent);
  }
  const int lowest = window->messageText.largestShownY;
  // How many lines it takes for the last line to fit above the screen's bottom.
  int target = 0;
  while (kTextY + lowest + target + 16 * 1.2f > 240.0f) target -= line;
  ASSERT_LT(target, 0) << "the fixture must overflow";
  EXPECT_EQ(window->scrollTarget, target);
  EXPECT_EQ(scroll.back(), target);
  // The last line sits where the scroll put it.
  EXPECT_EQ(At(kTextX + 4, kTextY + lowest + target + 8), kWhite);
  // One line too many: the content eases from 0 to -19 over 15 frames.
  ASSERT_EQ(target, -line);
  // Finds the frame in which the content first moves. The first step is already visible in whole
  // dots: 15 * -19 / 120 gives -2.
  size_t first = 0;
  while (first < scroll.size() && scroll[first] == 0) ++first;
  // Makes sure that all fifteen steps were recorded before the loop indexes them.
  ASSERT_LE(first + 15, scroll.size());
  for (int n = 1; n <= 15; ++n) {
    // The steps shrink from 15 parts to 1 and total 120. Step 8 is at 92 parts, so -14 after
    // cutting, and step 15 is at 120 parts, exactly -19.
    EXPECT_EQ(scroll[first + n - 1], n * (31 - n) / 2 * -line / 120) << "step " << n;
  }
  // The next message scrolls back down, again over 15 frames.
  window->SetMessage("", "E");
  // The way back starts in the first frame after the new message, so it is unfinished after 14
  // frames and done after the fifteenth.
  Frames(14);
  EXPECT_NE(window->scrollCurrent, 0);
  Frames(1);
  EXPECT_EQ(window->scrollCurrent, 0);
}

// Regression: a text scale of 1e30 in the player's options file reached the scroll's line
// arithmetic as an int conversion out of range.
TEST_F(MessageWindowTest, OptionsFileAtAbsurdValuesIsHeldBeforeTheWindowUsesIt) {
  game_.Write("globalconfig.kuvsettings",
              R"({"root": {"windowAlpha": -2147483648, "mainFontSize": 1e30,
                           "messageSpeed": 2147483647}})");
  ASSERT_TRUE(options_->LoadFile((game_.Path() / "globalconfig.kuvsettings").string()));
  // Loading holds each value within its range: the alpha rises to 0, while the font size and the
  // speed come down to 2 and 100.
  EXPECT_EQ(options_->windowAlpha, 0);
  EXPECT_EQ(options_->mainFontSize, 2.0f);
  EXPECT_EQ(options_->messageSpeed, 100);
  CAdvText* window = MakeOpen();
  EXPECT_EQ(window->messageText.sizeScale, 2.0f);
  window->messageText.areaWidth = 400;
  window->SetMessage("", "AAAA\nBBBB\nCCCC\nDDDD");
  Frames(40);
  // Only the direction is checked, as the exact distance depends on the doubled line height.
  EXPECT_LT(window->scrollTarget, 0) << "the doubled lines run off the screen and scroll";
}

TEST_F(MessageWindowTest, CancelWhileOpenAsksForTheCloseTextWindow) {
  WriteXml("");
  CAdvText* window = Make();
  window->Open();
  KitTestSetMouseButtons(InputMouseRight);
  Frames(1);
  KitTestSetMouseButtons(0);
  EXPECT_EQ(closeTextWindows_, 0);  // still opening
  // Together with the frame above this is well past the 30 frames of the slide, so the second
  // right click meets an open window.
  Frames(40);
  KitTestSetMouseButtons(InputMouseRight);
  Frames(1);
  KitTestSetMouseButtons(0);
  EXPECT_EQ(closeTextWindows_, 1);
  // The window only calls the link; it does not close itself on a cancel.
  EXPECT_EQ(window->state, CAdvText::kOpen);
}

TEST_F(MessageWindowTest, FaceAndPartsAreKeptByTheirRecords) {
  CAdvText* window = MakeOpen();
  window->PasteFaceImage(1, 2, "face.png");  // no face: only recorded
  ASSERT_EQ(window->facePastes.size(), 1u);
  window->SetFace("face.png");
  // Setting a face drops the pastes recorded so far, including those made while there was no face,
  // so pastes have to follow SetFace.
  EXPECT_TRUE(window->facePastes.empty());
  EXPECT_EQ(window->faceRecord.enable, 1);
  window->PasteFaceImage(3, 4, "face.png");
  EXPECT_EQ(window->facePastes.size(), 1u);
  window->SetFace("");
  EXPECT_EQ(window->faceSprite, nullptr);
  EXPECT_EQ(window->faceRecord.enable, 0);
  EXPECT_TRUE(window->facePastes.empty());

  // Indexes 8 and -1 must be harmless, and 7 is a slot that really draws. Its 20 x 20 image at
  // (100, 5) is probed five dots inside its corner.
  window->SetPartsSlot(8, "face.png");
  window->SetPartsSlot(-1, "face.png");
  window->SetPartsSlot(7, "face.png");
  window->parts[7].x = 100;
  window->parts[7].y = 5;
  Frames(1);
  EXPECT_EQ(At(kWindowX + 105, kWindowY + 10), kGreen);
  // An empty file name frees the slot, and the window image shows through again from the next
  // frame.
  window->SetPartsSlot(7, "");
  EXPECT_EQ(window->parts[7].inUse, 0);
  Frames(1);
  EXPECT_EQ(At(kWindowX + 105, kWindowY + 10), kRed);
}

TEST_F(MessageWindowTest, ReadsTheWindowFaceFontAndPromptElements) {
  // This layout has no window image, and its prompt has neither a file nor an effect; the
  // remaining attributes must still be read.
  game_.Write("data/kuv/mw/messagewindow.xml",
              "<messagewindow x=\"11\" y=\"22\" width=\"260\" height=\"80\">"
              "<facewindow x=\"-3\" y=\"4\"/>"
              "<font x=\"5\" y=\"6\" size=\"16\" weight=\"7\" fontno=\"0\" color=\"#FF8000\" "
              "edgecolor=\"#102030\" file=\"/test.fntf\"/>"
              "<prompt x=\"7\" y=\"8\" positiontype=\"1\"/></messagewindow>");
  CAdvText* window = Make();
  EXPECT_EQ(window->windowX, 11.0f);
  EXPECT_EQ(window->windowY, 22.0f);
  EXPECT_EQ(window->messageText.areaWidth, 260);
  EXPECT_EQ(window->messageText.areaHeight, 80);
  EXPECT_EQ(window->faceWindowX, -3);
  EXPECT_EQ(window->faceWindowY, 4);
  EXPECT_EQ(window->textX, 5);
  EXPECT_EQ(window->textY, 6);
  EXPECT_EQ(window->messageText.size, 16);
  EXPECT_EQ(window->messageText.thickness, 7);
  EXPECT_EQ(window->messageText.fontType, 2);  // fontno 0 keeps the type
  EXPECT_EQ(window->defaultTextColor, 0xFF8000u);
  EXPECT_EQ(window->defaultEdgeColor, 0x102030u);
  // True although SetUp turned the player's edge option off, so this field does not simply mirror
  // that option.
  EXPECT_TRUE(window->messageText.edge);
  EXPECT_FALSE(window->messageText.shadow);
  EXPECT_EQ(window->promptX, 7);
  EXPECT_EQ(window->promptPositionType, 1);
  EXPECT_EQ(window->promptEffect, CAdvText::kPromptNone);
  delete window_;
  window_ = nullptr;

  // Effect names are matched with their case: "Blink" counts as unknown, and an unknown or empty
  // name gives no effect.
  const std::pair<const char*, int> effects[] = {
      {"blink", CAdvText::kPromptBlink}, {"flipx", CAdvText::kPromptFlipX},
      {"flipy", CAdvText::kPromptFlipY}, {"rotate", CAdvText::kPromptRotate},
      {"Blink", CAdvText::kPromptNone},  {"", CAdvText::kPromptNone}};
  for (const auto& [effect, expected] : effects) {
    WriteXml("", std::string("effect=\"") + effect + "\"");
    EXPECT_EQ(Make()->promptEffect, expected) << effect;
    delete window_;
    window_ = nullptr;
  }
}

TEST_F(MessageWindowTest, BrokenSettingsLeaveAClosedWindowAndSayWhy) {
  // No layout file has been written yet. The constructor must still finish and leave a closed
  // window that can be deleted.
  Make();
  EXPECT_TRUE(Logged("読み込みに失敗しました"));
  EXPECT_EQ(window_->state, CAdvText::kClosed);
  delete window_;
  window_ = nullptr;

  game_.Write("data/kuv/mw/messagewindow.xml", "<messagewindow x=\"5\"><prompt/></messagewindow>");
  Make();
  EXPECT_TRUE(Logged("初期化中エラー:<messagewindow><font>ファイルの読み込みに失敗"));
  // The window's position was read before the missing font element was noticed, and it is kept.
  EXPECT_EQ(window_->windowX, 5.0f);
  EXPECT_EQ(window_->promptEffect, CAdvText::kPromptNone);
}

TEST_F(MessageWindowTest, NameTextSitsOnItsBoxByTheAlignment) {
  WritePng(game_ / "data/kuv/mw/box.png", 60, 20, {0, 0, 200, 255});
  // A skeleton box is as wide as twice its root's distance from the place it is drawn at.
  WriteSkeleton(game_, "data/kuv/mw/plate", {});
  std::string skeleton = game_.Contents("data/kuv/mw/plate.json");
  const std::string root = R"({"name":"root"})";
  // Without this check a changed skeleton writer would make the replacement below throw instead of
  // failing with a clear message.
  ASSERT_NE(skeleton.find(root), std::string::npos);
  // A root 30 dots from the drawing place makes the skeleton 60 wide, the same as the image, so
  // both kinds of box share the expected offsets.
  skeleton.replace(skeleton.find(root), root.size(), R"({"name":"root","x":30})");
  game_.Write("data/kuv/mw/plate.json", skeleton);
  struct Case {
    const char* box;
    int align;
    int offset;  // of the name's first block from the box's left edge, before the glyph's dot
  };
  // Both boxes are 60 wide and "AB" 20: centred 30 - 10, left 0, right 60 - 20.
  const Case cases[] = {
      {"box.png", 0, 20},     {"box.png", 1, 0},      {"box.png", 2, 40},
      {"plate.atlas", 0, 20}, {"plate.atlas", 2, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " align " + std::to_string(c.align));
    const bool image = std::string(c.box) == "box.png";
    CAdvText* window = MakeOpen();
    window->nameBoxSprite.Load(false, false, true, false, true, std::string("kuv\\mw\\") + c.box);
    window->nameText.fontFile = window->messageText.fontFile;
    window->nameText.size = 16;
    // The font is set up only after its file and size have been filled in.
    window->nameText.SetupFont();
    window->nameBoxX = 10;
    window->nameBoxY = -25;
    window->nameAlign = c.align;
    window->SetName("AB");
    Frames(1);
    // The box lies above the window, from y = 115 to 134, so the window's red is not behind the
    // name.
    const int left = kWindowX + 10, top = kWindowY - 25;
    if (image) {
      // Two dots inside the lower right corner of a 60 x 20 box, which shows that the image is
      // drawn at its full size.
      EXPECT_EQ(At(left + 58, top + 18), (KitPixel{0, 0, 200, 255}));
    }
    EXPECT_EQ(At(left + c.offset + 4, top + 8), kWhite);
    EXPECT_EQ(At(left + c.offset + 14, top + 8), kWhite);
    // The gap between the two blocks shows the box, or what lies behind a skeleton.
    if (image) {
      // The first block ends at column 8 and the second begins at column 11, so column 10 falls
      // between them.
      EXPECT_EQ(At(left + c.offset + 10, top + 8), (KitPixel{0, 0, 200, 255}));
    } else {
      EXPECT_NE(At(left + c.offset + 10, top + 8), kWhite);
    }
    delete window_;
    window_ = nullptr;
  }
}

TEST_F(MessageWindowTest, AnEmptyNameFadesTheNameBoxOut) {
  CAdvText* window = MakeOpen();
  window->SetName("AB");
  // A name appears at full strength straight away; only its removal is gradual.
  EXPECT_EQ(window->nameAlpha, 1.0f);
  window->SetName("");
  Frames(4);
  // Four frames take off 0.2, so each takes 0.05 and the box is gone after about twenty.
  EXPECT_NEAR(window->nameAlpha, 0.8f, 1e-5f);
  Frames(20);
  // Repeated subtraction of 0.05 is not exact in floats and may carry the value one step past 0,
  // hence the inequality here and the lower bound of -0.06 below.
  EXPECT_LE(window->nameAlpha, 0.0f);
  Frames(5);
  EXPECT_GT(window->nameAlpha, -0.06f);  // it stops once it reaches 0
}

TEST_F(MessageWindowTest, HoldsStillWhileAConfigurationScreenOrDialogLives) {
  // A task that does nothing. Its kind is all that tells the window to wait, and it holds the
  // window for as long as it exists.
  struct Screen : Task {
    explicit Screen(int32_t k) : Task(100.0f) { kind = k; }
    void Update() override {}
    void Draw() override {}
  };
  for (int32_t screenKind : {45, 38}) {
    WriteXml("");
    CAdvText* window = Make();
    window->Open();
    Task* screen = new Screen(screenKind);
    Frames(5);
    // The window's counter stands still as well, so once the screen is gone the slide begins at
    // its first step instead of jumping ahead.
    EXPECT_EQ(window->counter, 0) << "kind " << screenKind;
    EXPECT_EQ(window->slideOffset, 120.0f);
    delete screen;
    Frames(1);
    EXPECT_EQ(window->counter, 1);
    delete window_;
    window_ = nullptr;
  }
}

TEST_F(MessageWindowTest, PastesDrawOntoTheFaceAndTheStateRoundTripsThroughTheSave) {
  WritePng(game_ / "data/dot.png", 4, 4, kYellow);
  MessageWindowSaveFields fields{};
  // Set before the window is made, because the links are handed over in the constructor. The
  // lambda returns the address of the local fields, so the test can read and replace them
  // directly.
  links_.saveFields = [&fields] { return &fields; };
  CAdvText* window = MakeOpen();
  window->LoadParts("kuv\\mw\\window.png");
  window->SetFace("face.png");
  window->faceX = 100;
  window->faceY = 10;
  window->faceScaleX = 1.0f;
  window->faceGreen = 0.5f;
  window->PasteFaceImage(2, 3, "dot.png");
  Frames(20);
  const int fx = kWindowX + 100, fy = kWindowY + 10;
  // The 4 x 4 dot sits at (2, 3) on the face, so (3, 4) is inside it. A green factor of 0.5 turns
  // 255 into 127 here and the face's own 200 into 100 below.
  EXPECT_EQ(At(fx + 3, fy + 4), (KitPixel{255, 127, 0, 255}));  // the paste, tinted too
  EXPECT_EQ(At(fx + 10, fy + 10), (KitPixel{0, 100, 0, 255}));  // tinted green at half

  window->StoreToSaveData();
  // Both halves of the saved state are copied, since making the next window overwrites the
  // originals.
  const MessageWindowSaveFields savedFields = fields;
  const ScriptSaveData saved = g_gameData->scriptSaveData;
  EXPECT_STREQ(fields.imageFile, "kuv\\mw\\window.png");
  EXPECT_EQ(fields.x, kWindowX);
  EXPECT_EQ(fields.y, kWindowY);
  EXPECT_EQ(g_gameData->scriptSaveData.messageWindowMode, CAdvText::kOpen);
  delete window_;
  window_ = nullptr;

  // A load: the window is made, then the saved state replaces what it stored.
  CAdvText* restored = Make();
  fields = savedFields;
  // Differs from the layout's 20, so the check below can only pass if the position comes from the
  // save.
  fields.x = 7;
  g_gameData->scriptSaveData = saved;
  restored->RestoreFromSaveData();
  EXPECT_EQ(restored->windowX, 7.0f);
  EXPECT_EQ(restored->faceRecord.filename, "face.png");
  EXPECT_EQ(restored->faceX, 100);
  EXPECT_EQ(restored->faceGreen, 0.5f);
  ASSERT_EQ(restored->facePastes.size(), 1u);
  EXPECT_EQ(restored->facePastes[0].x, 2);
  // The second argument of PasteFaceImage, the paste's vertical place, is kept in the field called
  // mode.
  EXPECT_EQ(restored->facePastes[0].mode, 3);
  // The saved window was open: it is open again, without a slide.
  EXPECT_EQ(restored->state, CAdvText::kOpen);
  EXPECT_EQ(restored->slideOffset, 0.0f);
}

TEST_F(MessageWindowTest, ABrokenSpeakerPatternIsLoggedAndMatchesNothing) {
  // Percent signs in the pattern are logged as they stand, never read as a format.
  settings_->messageDesign.nameData.push_back({"([%s%n%s", "", {}});
  // The pattern is added to the settings before the window is made. Its bracket and group are left
  // open, so it is not a valid expression.
  CAdvText* window = MakeOpen();
  window->SetMessage("someone", "AB");
  EXPECT_TRUE(Logged("([%s%n%s"));
  Frames(2);
  // The speaker's failed pattern must not hold up the line itself: its second glyph is on screen.
  EXPECT_TRUE(GlyphShown(1));
}

}  // namespace
