// Button sets driven as a player drives them: injected keys, pointer and wheel read through
// CInput, then one pass of every task's update per frame.
#include "io/button_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/task.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/system/call_log.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"

namespace {

constexpr KitPixel kRed{255, 0, 0, 255};

// Fixture holding one open set, with input, cursor and image cache reached through the global
// hosts. The set is a task that can delete itself, so a test must stop using set_ once its close
// has run out or Destroy was called.
class ButtonSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    WritePng(folder_ / "red.png", 10, 8, kRed);
    WritePng(folder_ / "track.png", 10, 100, kRed);
    folder_.Write("click.wav", MakeToneWav(480));
    // The hosts get their pointers before the set is built, and TearDown clears them before the
    // members they point at are destroyed.
    g_spriteHost.cache = cache_.get();
    g_buttonHost.mouseCursor = &cursor_;
    g_buttonHost.input = &input_;
    KitTestReleaseAllInput();
    KitTestSetWindowActive(true);
    KitTestSetManualMixer(true);
    KitTestResetCallLog();
    // The pointer starts away from every button and away from (0, 0), which reads as no pointer.
    KitTestSetMousePoint(300, 300);
    input_.Update();
    set_ = new CSpriteButtonCtrl();
    set_->screenHeight = 480;
  }
  void TearDown() override {
    DeleteTasksOfKind(CSpriteButtonCtrl::kKind);
    g_buttonHost = ButtonHost();
    g_spriteHost = SpriteHost();
    FlushDeletedTasks();
    ShutdownTaskSystem();
    // The cache goes only after the task system has shut down, so no button or set outlives the
    // images it was given.
    cache_.reset();
    InitSoundMem();
    KitTestSetManualMixer(false);
    InitGraph();
    KitTestReleaseAllInput();
  }

  // Buttons in the given slots, 20 dots apart in a column.
  void AddColumn(std::initializer_list<int> slots) {
    for (int slot : slots) {
      CButton* button = set_->AddSimpleButton(slot, "red.png", 10.0f, 10.0f + 20.0f * slot, true);
      button->appearing = false;
    }
  }
  // Input is read first so that the tasks act on this frame's keys and pointer rather than on
  // those of the frame before.
  void Frame() {
    input_.Update();
    UpdateAllTasks();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Takes two frames. The second one lets the release be seen, so that pressing the same key again
  // counts as a new press.
  void Press(int key) {
    KitTestKeyDown(key);
    Frame();
    KitTestKeyUp(key);
    Frame();
  }
  // A left click at (x, y): the pointer moves there, the button goes down and comes up.
  void Click(int x, int y) {
    KitTestSetMousePoint(x, y);
    Frame();
    KitTestSetMouseButtons(kMouseLeft);
    Frame();
    KitTestSetMouseButtons(0);
    Frame();
  }

  TempFolder folder_{"button_set"};
  DataFolders data_{folder_.Path().string()};
  LogCapture log_;
  std::unique_ptr<CSpriteHandler> cache_ = std::make_unique<CSpriteHandler>();
  CMouseCursor cursor_;
  CInput input_;
  CSpriteButtonCtrl* set_ = nullptr;
};

TEST_F(ButtonSetTest, FocusStepsFallBackOverEmptySlots) {
  struct Case {
    int start;
    int key;
    int focus;
  };
  // Slots 0, 1 and 3: a step onto the empty slot 2 falls back one place either way.
  const Case cases[] = {{-1, kKeyDown, 0}, {0, kKeyDown, 1}, {1, kKeyDown, 1},
                        {3, kKeyUp, 1},    {3, kKeyDown, 3}, {0, kKeyUp, 0}};
  AddColumn({0, 1, 3});
  // Twenty frames take the set past the opening wait during which it accepts no click; most tests
  // here start this way.
  Frames(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.key);
    set_->focus = c.start;
    Press(c.key);
    EXPECT_EQ(set_->focus, c.focus);
    EXPECT_EQ(set_->current, c.focus);
    EXPECT_EQ(set_->inputMode, 1);
    EXPECT_EQ(set_->GetButton(c.focus)->state, 1);
  }
}

// Slot 499 is the last one, so a step down from it has nowhere to go and must not index past the
// table.
TEST_F(ButtonSetTest, FocusNeverLeavesTheSlotTable) {
  set_->AddSimpleButton(499, "red.png", 10, 10, true);
  Frames(20);
  set_->focus = 499;
  Press(kKeyDown);
  EXPECT_EQ(set_->focus, 499);
  // With slot 0 empty, a down step from no focus focuses nothing.
  set_->focus = -1;
  Press(kKeyDown);
  EXPECT_EQ(set_->focus, -1);
  EXPECT_EQ(set_->current, -1);
}

TEST_F(ButtonSetTest, OutOfRangeIndicesAreLoggedAndIgnored) {
  for (int index : {-1, 500, 100000}) {
    EXPECT_EQ(set_->AddSimpleButton(index, "red.png", 0, 0, true), nullptr);
    EXPECT_EQ(set_->AddButton(index, "red.png", "", 0, 0, true), nullptr);
    EXPECT_EQ(set_->AddVolumeButton2(index, 0, 0, true, "track.png", "red.png"), nullptr);
    set_->SetSliderImages(index, true, "red.png", "red.png");
    set_->SetButtonValue(index, 10.0f);
    EXPECT_EQ(set_->GetButton(index), nullptr);
  }
  EXPECT_TRUE(log_.Has("SetSliderImages: button index -1 is outside 0-499"));
  EXPECT_TRUE(log_.Has("button index 500 is outside 0-499"));
  // The rejected calls must leave no trace in the layout either, so the content height is still
  // that of an empty set.
  EXPECT_EQ(set_->contentHeight, 0);
}

TEST_F(ButtonSetTest, HoverWorksAtOnceButClicksWaitFifteenFrames) {
  AddColumn({0});
  Click(15, 14);  // frames 1-3
  EXPECT_EQ(set_->current, 0);
  EXPECT_EQ(set_->result, -1);
  EXPECT_FALSE(set_->decided);
  // Three frames of the first click and these twelve make fifteen. The second click takes frames
  // 16 to 18 and decides on its release in the last.
  Frames(12);  // frame 15
  Click(15, 14);
  EXPECT_EQ(set_->result, 0);
  EXPECT_TRUE(set_->decided);
}

TEST_F(ButtonSetTest, ADecisionClosesTheSetWhichGoesThirtyFramesLater) {
  AddColumn({0, 1, 3});
  ASSERT_TRUE(set_->clickSound.LoadDirect((folder_.Path() / "click.wav").string()));
  Frames(20);
  // Clears the counts so that the sound checks below see only this click.
  KitTestResetCallLog();
  Click(15, 34);
  EXPECT_EQ(set_->result, 1);
  EXPECT_TRUE(set_->decided);
  EXPECT_EQ(set_->closeState, 1);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  EXPECT_EQ(input_.blockFrames, 15);
  for (int slot = 0; slot < CSpriteButtonCtrl::kSlotCount; ++slot) {
    EXPECT_EQ(set_->GetButton(slot), nullptr);
  }
  // The place of the chosen button is kept in the set, because the button itself has left its
  // slot: slot 1 is at y = 10 + 20 * 1.
  EXPECT_FLOAT_EQ(set_->decidedX, 10.0f);
  EXPECT_FLOAT_EQ(set_->decidedY, 30.0f);
  Frame();  // the buttons delete themselves in their next update
  EXPECT_EQ(g_taskCount, 1);
  // With the frame above this makes 29 since the decision, and the set must still be there to have
  // its result read. The next frame deletes it, so set_ is not touched again.
  Frames(28);
  EXPECT_EQ(g_taskCount, 1);
  EXPECT_EQ(set_->result, 1);
  Frame();
  EXPECT_EQ(g_taskCount, 0);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
}

// Both buttons cover the same dots. The sound belongs to the pointer's arrival, so five frames of
// resting there start it once, not five times.
TEST_F(ButtonSetTest, TheHigherOfOverlappingSlotsIsHoveredWithOneOverSound) {
  for (int slot : {0, 5}) set_->AddSimpleButton(slot, "red.png", 10, 10, true);
  ASSERT_TRUE(set_->overSound.LoadDirect((folder_.Path() / "click.wav").string()));
  Frames(20);
  KitTestResetCallLog();
  KitTestSetMousePoint(15, 14);
  Frames(5);
  EXPECT_EQ(set_->current, 5);
  EXPECT_EQ(set_->GetButton(5)->state, 1);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  Click(15, 14);
  EXPECT_EQ(set_->result, 5);
}

// The pointer stays at (300, 300), off both buttons, so the decision can come only from the key.
TEST_F(ButtonSetTest, AHotkeyDecidesItsButtonWhereverThePointerIs) {
  AddColumn({0, 1});
  set_->GetButton(1)->hotkey = kKeyReturn;
  Frames(20);
  Press(kKeyReturn);
  EXPECT_EQ(set_->result, 1);
  EXPECT_TRUE(set_->decided);
}

// The result lives for the frame of the release and is back to -1 in the next, so a caller has to
// read it every frame. The set does not close and its button keeps its slot.
TEST_F(ButtonSetTest, ResetResultEachFrameReportsOneFrameAndStaysOpen) {
  AddColumn({0});
  set_->resetResultEachFrame = true;
  Frames(20);
  KitTestSetMousePoint(15, 14);
  Frame();
  KitTestSetMouseButtons(kMouseLeft);
  Frame();
  KitTestSetMouseButtons(0);
  Frame();
  EXPECT_EQ(set_->result, 0);
  EXPECT_FALSE(set_->decided);
  Frame();
  EXPECT_EQ(set_->result, -1);
  EXPECT_EQ(set_->closeState, 0);
  EXPECT_NE(set_->GetButton(0), nullptr);
}

TEST_F(ButtonSetTest, HoldingRightOnAFocusedSliderRaisesItEveryFrame) {
  CButton* slider = set_->AddVolumeButton2(0, 10, 10, true, "track.png", "red.png");
  Frames(20);
  Press(kKeyDown);  // focus from none to slot 0
  ASSERT_EQ(set_->current, 0);
  ASSERT_FLOAT_EQ(slider->GetValue(), 50.0f);
  // One step of 1 for each of the three held frames takes 50 to 53; the frame after the release
  // adds nothing.
  KitTestKeyDown(kKeyRight);
  Frames(3);
  KitTestKeyUp(kKeyRight);
  Frame();
  EXPECT_FLOAT_EQ(slider->GetValue(), 53.0f);
  EXPECT_EQ(set_->focus, 0);
}

TEST_F(ButtonSetTest, TheMouseDragsASliderWhileItsButtonIsHeldEvenOffTheTrack) {
  WritePng(folder_ / "rail.png", 100, 10, kRed);
  CButton* slider = set_->AddVolumeButton2(0, 10, 10, true, "rail.png", "red.png");
  Frames(20);
  KitTestSetMousePoint(60, 15);
  Frame();
  KitTestSetMouseButtons(kMouseLeft);
  struct Step {
    int x, y;
    float value;
  };
  // The value is where the pointer is along the 100-dot track from x 10; once the drag has
  // begun the pointer may leave the track.
  for (const Step step : {Step{60, 15, 50}, Step{35, 15, 25}, Step{85, 200, 75}}) {
    KitTestSetMousePoint(step.x, step.y);
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), step.value) << step.x << ", " << step.y;
  }
  KitTestSetMouseButtons(0);
  Frame();
  // This point lies on the track and would mean a value of 10 if the drag were still going on.
  KitTestSetMousePoint(20, 15);
  Frames(3);
  EXPECT_FLOAT_EQ(slider->GetValue(), 75.0f) << "let go, the slider stays";
}

TEST_F(ButtonSetTest, WheelScrollsEightPerNotchDecayingAndStopsAtTheLimit) {
  set_->scrollable = true;
  set_->contentHeight = 400;  // limit 400 + 120 - 480 = 40
  Frames(20);
  KitTestTurnWheel(-1.0);
  Frame();
  EXPECT_FLOAT_EQ(set_->scrollY, 8.0f);
  EXPECT_FLOAT_EQ(set_->scrollSpeedY, 8.0f / 1.2f);
  Frame();
  EXPECT_FLOAT_EQ(set_->scrollY, 8.0f + 8.0f / 1.2f);
  // Two frames have reached 8 + 6.67 = 14.67, so five more notches at 8 each overshoot the limit
  // of 40. Hitting either end also clears the speed, or the content would keep pushing against it.
  KitTestTurnWheel(-5.0);
  Frame();
  EXPECT_FLOAT_EQ(set_->scrollY, 40.0f);
  EXPECT_EQ(set_->scrollSpeedY, 0.0f);
  KitTestTurnWheel(10.0);
  Frame();
  EXPECT_EQ(set_->scrollY, 0.0f);
  EXPECT_EQ(set_->scrollSpeedY, 0.0f);
}

// The content follows the pointer, so moving up 10 dots raises scrollY by 10. The speed left over
// carries on after the release, adding 10 / 1.2 in that frame to reach about 18.33.
TEST_F(ButtonSetTest, DraggingEmptySpaceScrollsByThePointersMovement) {
  set_->scrollable = true;
  set_->contentHeight = 400;  // range 40
  Frames(20);
  KitTestSetMouseButtons(kMouseLeft);
  Frame();
  EXPECT_TRUE(set_->backgroundDrag);
  EXPECT_EQ(cursor_.requestedKind, 4);
  EXPECT_EQ(set_->scrollY, 0.0f);
  KitTestSetMousePoint(300, 290);  // 10 up
  Frame();
  EXPECT_FLOAT_EQ(set_->scrollY, 10.0f);
  EXPECT_FLOAT_EQ(set_->scrollSpeedY, 10.0f / 1.2f);
  KitTestSetMouseButtons(0);
  Frame();
  EXPECT_FALSE(set_->backgroundDrag);
  EXPECT_EQ(cursor_.requestedKind, 3);
  EXPECT_FLOAT_EQ(set_->scrollY, 10.0f + 10.0f / 1.2f);
}

// The limit works out as 100 + 120 - 480 = -260, which has to count as 0 rather than as a negative
// range.
TEST_F(ButtonSetTest, ContentThatFitsTheViewNeverScrolls) {
  set_->scrollable = true;
  set_->contentHeight = 100;
  Frames(20);
  KitTestTurnWheel(-3.0);
  Frame();
  EXPECT_EQ(set_->scrollY, 0.0f);
}

TEST_F(ButtonSetTest, AHeldScrollKnobKeepsControlOffTheTrackUntilReleased) {
  set_->contentHeight = 400;  // range 40
  // Track at (100, 100), 100 high with margins of 10: 80 dots of travel from y = 110.
  set_->SetScrollBar(100, 100, 0, 10, "track.png", "red.png", "red.png");
  Frames(20);
  struct Step {
    int x, y;
    bool held;
    float scrollY;
    bool dragging;
  };
  // Positions map as (y - 110) / 80 * 40, held between 0 and 40: y = 130 gives 10. The last row
  // would give 30 if hovering over the track without a press moved the knob.
  const Step steps[] = {
      {105, 150, false, 0.0f, false},   // over the track, not pressed
      {105, 150, true, 20.0f, true},    // 40 of 80 dots: half the range
      {300, 190, true, 40.0f, true},    // off the track, still held
      {300, 470, true, 40.0f, true},    // past the track's end: the content's end
      {300, 130, false, 10.0f, false},  // released: the last position counts, then it ends
      {105, 170, false, 10.0f, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y << (s.held ? " held" : ""));
    KitTestSetMousePoint(s.x, s.y);
    KitTestSetMouseButtons(s.held ? kMouseLeft : 0);
    Frame();
    EXPECT_FLOAT_EQ(set_->scrollY, s.scrollY);
    EXPECT_EQ(set_->scrollKnobDrag, s.dragging);
  }
}

// Margins of 50 at both ends use up the 100-dot track, so a position along it cannot be found by
// dividing by the travel.
TEST_F(ButtonSetTest, AScrollBarOverContentThatFitsStaysAtTheTop) {
  set_->contentHeight = 100;                                               // 100 + 120 < 480
  set_->SetScrollBar(100, 100, 0, 50, "track.png", "red.png", "red.png");  // no travel either
  Frames(20);
  KitTestSetMousePoint(105, 151);
  KitTestSetMouseButtons(kMouseLeft);
  Frames(3);
  EXPECT_EQ(set_->scrollY, 0.0f);
  set_->Draw();
}

TEST_F(ButtonSetTest, CloseEmptiesTheSlotsAndReportsNoChoice) {
  AddColumn({0, 2});
  set_->AddImage(5, 100, "red.png");
  // The image ends at 100 + 8 and 16 is added below it. The buttons, at 10 and 50, lie higher and
  // add nothing.
  EXPECT_EQ(set_->contentHeight, 100 + 8 + 16);
  Frames(20);
  set_->Close();
  EXPECT_TRUE(set_->decided);
  EXPECT_EQ(set_->result, -1);
  EXPECT_EQ(set_->GetButton(0), nullptr);
  EXPECT_EQ(set_->GetButton(2), nullptr);
  Frames(29);
  EXPECT_EQ(g_taskCount, 1);
  Frame();
  EXPECT_EQ(g_taskCount, 0);
}

TEST_F(ButtonSetTest, DestroyDeletesTheSetAndItsButtonsAtOnce) {
  AddColumn({0, 1});
  set_->AddImage(0, 0, "red.png");
  // The set and its two buttons are tasks; the image is not counted.
  EXPECT_EQ(g_taskCount, 3);
  set_->Destroy();
  EXPECT_EQ(g_taskCount, 0);
  // One more pass over the tasks, to show that none still refers to the deleted set.
  Frame();
}

TEST_F(ButtonSetTest, DecorationsFollowTheSetsPlaceAndScroll) {
  const int target = MakeScreen(200, 100, true);
  SetDrawScreen(target);
  SetDrawMode(kDrawNearest);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  set_->AddImage(5, 30, "red.png");
  set_->SetOffset(20, 10);
  set_->scrollY = 4;
  // No frame has run to fade the set in, so it is made fully opaque by hand for the exact colour
  // checks.
  set_->alpha = 1.0f;
  set_->Draw();
  // Red at (20 + 5, 10 + 30 - 4), 10 x 8.
  EXPECT_EQ(KitTestReadPixel(target, 25, 36), kRed);
  // The last red dot is at (25 + 9, 36 + 7). The two reads after it are one dot outside, to the
  // left and below.
  EXPECT_EQ(KitTestReadPixel(target, 34, 43), kRed);
  EXPECT_EQ(KitTestReadPixel(target, 24, 36), (KitPixel{0, 0, 0, 0}));
  EXPECT_EQ(KitTestReadPixel(target, 25, 44), (KitPixel{0, 0, 0, 0}));
}

}  // namespace
