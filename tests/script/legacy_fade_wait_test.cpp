// The legacy handler's screen fades, waits, ADV menu switches and staff roll on a headless game:
// how many frames each fade and wait takes, and what ends a wait early.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "legacy_layer_fixture.h"
#include "system/extras/staff_roll.h"

namespace {

class LegacyFadeWait : public Interpreter {
 protected:
  void TearDown() override {
    ShutdownTaskSystem();
    Interpreter::TearDown();
  }
  // The lines, run from the top with DONE at 0.
  void Start(const std::string& lines) {
    SetScriptVariable("DONE", 0.0);
    Load(lines + "\nDONE = 1\nEND\n");
  }
  bool Done() { return Var("DONE") == 1.0; }
  // The frame in which the statement after the lines ran; limit + 1 when it never did.
  int FramesUntilDone(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (Done()) return frame;
    }
    return limit + 1;
  }
  // The script sees input from the frame after it was read.
  void PressKey(int key) {
    KitTestKeyDown(key);
    Frame();
    KitTestKeyUp(key);
    Frame();
  }
  void Click(int button) {
    KitTestSetMouseButtons(button);
    Frame();
    KitTestSetMouseButtons(0);
    Frame();
  }
};

TEST_F(LegacyFadeWait, CountedWaitsHoldOneFrameLessThanTheirFrames) {
  struct Case {
    const char* lines;
    bool fastSkipping;
    int frame;  // the frame in which the next statement runs
  };
  const Case cases[] = {
      {"WAITMS 1000", false, 66},
      {"WAITMS 15", false, 1},
      {"WAITMS 1000", true, 1},
      {"KWAITMS 150", false, 10},
      // Fast skipping shortens neither key wait.
      {"KWAIT 120", true, 120},
      {"KWAIT2 30", true, 30},
      {"KWAIT 0", false, 1},
      // Two waits on two lines: each takes its own frames.
      {"WAITMS 150\nKWAIT 5", false, 14},
  };
  for (const Case& c : cases) {
    host_->skipping = c.fastSkipping;
    options_->skipSpeed = c.fastSkipping ? 100 : 50;
    Start(c.lines);
    EXPECT_EQ(FramesUntilDone(200), c.frame) << c.lines << " skipping " << c.fastSkipping;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyFadeWait, KeyWaitsEndOnCancelAndTheSecondAlsoOnAnAdvance) {
  for (const char* line : {"KWAIT 120", "KWAIT2 120"}) {
    SCOPED_TRACE(line);
    Start(line);
    Frames(3);
    PressKey(kKeyEscape);
    EXPECT_TRUE(Done());
    // A right click is a cancel press too.
    Start(line);
    Frames(3);
    Click(InputMouseRight);
    EXPECT_TRUE(Done());
  }
  Start("KWAIT 120");
  Frames(3);
  host_->advances = 1;
  Frame();
  EXPECT_FALSE(Done()) << "KWAIT does not end on an advance";
  Start("KWAIT2 120");
  Frames(3);
  host_->advances = 1;
  Frame();
  EXPECT_TRUE(Done());
}

// Speed fades move the level a share of the whole way each frame and hold nothing: the next line
// runs in the first frame.
TEST_F(LegacyFadeWait, SpeedFadesReachTheirLevelInTheirFramesWithoutHoldingTheThread) {
  struct Case {
    const char* lines;
    float target;
    int frames;  // the frame in which the level reaches the target
  };
  const Case cases[] = {
      {"BLACKOUT", -1.0f, 50},
      {"BLACKOUT 5", -1.0f, 20},
      {"BLACKIN 10", 0.0f, 10},
      {"WHITEIN 10", 0.0f, 10},
      {"BLACK", -1.0f, 1},
      // Only a number literal sets the speed: an expression keeps the default and the script
      // goes on.
      {"N = 5\nBLACKOUT N", -1.0f, 50},
      {"N = 5\nBLACKOUT N * 2", -1.0f, 50},
      // A speed fade or a set level takes over from a timed fade still running.
      {"SCREENWHITEOUT 30\nBLACKOUT 10", -1.0f, 10},
      {"SCREENBLACKOUT 30\nWHITEIN 10", 0.0f, 10},
      {"SCREENWHITEOUT 30\nBLACK", -1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    main_->FadeTo(0.0f, 0);
    Start(c.lines);
    int reached = 0;
    for (int frame = 1; frame <= 100 && reached == 0; ++frame) {
      Frame();
      if (frame == 1) {
        EXPECT_TRUE(Done());
      }
      if (std::fabs(main_->fadeLevel - c.target) < 1e-4f) reached = frame;
    }
    EXPECT_EQ(reached, c.frames);
  }
  EXPECT_EQ(Log(), "");
}

// Timed fades of the whole screen, and WHITEOUT, which only closes the window.
TEST_F(LegacyFadeWait, ScreenFadesReachTheirLevelsAndWhiteOutKeepsTheFade) {
  struct Case {
    const char* lines;
    float startLevel;
    int frames;
    float level;
  };
  const Case cases[] = {
      {"SCREENBLACKOUT 0", 0.0f, 1, -1.0f},
      {"SCREENWHITEOUT 30", 0.0f, 15, 0.5f},
      {"SCREENBLACKIN 20", -1.0f, 10, -0.5f},
      {"SCREENWHITEIN 0", 1.0f, 1, 0.0f},
      // A fade to black during a white one first finishes the white.
      {"SCREENWHITEOUT 30\nKWAIT 10\nSCREENBLACKOUT 30", 0.0f, 10, 1.0f - 2.0f / 30.0f},
      {"WHITEOUT", -1.0f, 30, -1.0f},
      {"WHITEOUT 5", 0.0f, 30, 0.0f},
      {"N = 5\nWHITEOUT N", 0.0f, 30, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    main_->FadeTo(c.startLevel, 0);
    Start(c.lines);
    Frames(c.frames);
    EXPECT_TRUE(Done());
    EXPECT_NEAR(main_->fadeLevel, c.level, 1e-4f);
  }
}

TEST_F(LegacyFadeWait, KeyWaitEndsOnAClickOrAKeyAndNeverByItself) {
  Start("KEYWAIT");
  Frames(200);
  EXPECT_FALSE(Done());
  // A left click decides as it is released, and the script reads the input of the frame
  // before its own.
  Click(InputMouseLeft);
  Frame();
  EXPECT_TRUE(Done());
  // A click pressed and released between two frames counts too.
  Start("KEYWAIT");
  Frames(3);
  KitInputMouseButtonEvent(InputMouseLeft, true);
  KitInputMouseButtonEvent(InputMouseLeft, false);
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    KitInputStartPoll();
  }
  EXPECT_TRUE(Done());
  for (int key : {kKeyReturn, kKeyEscape, kKeyP}) {
    SCOPED_TRACE(key);
    Start("KEYWAIT");
    Frames(3);
    PressKey(key);
    Frame();
    EXPECT_TRUE(Done());
  }
}

TEST_F(LegacyFadeWait, LayerAndMusicWaitsWithNothingToWaitForEndAtOnce) {
  for (const char* line : {"WAITLAYERDONE -1", "WAITLAYERDONE 3", "WAITLAYERDONE 128, 4",
                           "WAITLAYERDONE -7", "WAITBGM", "BGMWAIT"}) {
    Start(line);
    EXPECT_EQ(FramesUntilDone(5), 1) << line;
  }
}

// The music waits hold the thread while the music sounds and let it go in the frame after it
// ends; a cancel press lets it go at once. The mixer is driven by hand, a frame's worth of
// samples after each frame, so the second of music is over after the 60th. The second and third
// lines start the same music again, which rises from level 0 in its first frame.
TEST_F(LegacyFadeWait, TheMusicWaitsHoldWhileTheMusicPlays) {
  UseToneSounds({"music.wav"});
  for (const char* line : {"WAITBGM", "BGMWAIT", "WAIT.BGM()"}) {
    SCOPED_TRACE(line);
    Start(std::string("BGMONCE \"music.wav\"\n") + line);
    int frames = 0;
    while (frames < 90 && !Done()) {
      Frame();
      KitTestMixSamples(800);
      ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_FALSE(main_->bgm.IsPlaying());
  }
  Start("BGMONCE \"music.wav\"\nWAITBGM");
  Frames(3);
  EXPECT_FALSE(Done());
  PressKey(kKeyEscape);
  EXPECT_TRUE(Done());
  EXPECT_EQ(Log(), "");
  EndToneSounds();
}

TEST_F(LegacyFadeWait, MenusSwitchAndTheStaffRollFills) {
  Start("ADVMENUOFF");
  Frame();
  EXPECT_FALSE(host_->IsMenuEnabled());
  Start("ADVMENUON");
  Frame();
  EXPECT_TRUE(host_->IsMenuEnabled());

  Start(
      "ADDSTAFFROLLNAME \"solo\"\nADDSTAFFROLLNAME \"role\", \"name\"\n"
      "ADDSTAFFROLLSPACER 30\nADDSTAFFROLLCATEGORYNAME \"cat\"");
  Frame();
  ASSERT_TRUE(Done());
  const CStaffRoll* roll = host_->StaffRoll();
  ASSERT_NE(roll, nullptr);
  ASSERT_EQ(roll->items.size(), 4u);
  // The name, then the name with its role beside it, then the centred title.
  EXPECT_EQ(roll->items[0].x, CStaffRoll::kNameX);
  EXPECT_EQ(roll->items[1].x, CStaffRoll::kNameX);
  EXPECT_EQ(roll->items[2].x, CStaffRoll::kOfficialX);
  EXPECT_EQ(roll->items[2].startFrame, roll->items[1].startFrame);
  ASSERT_NE(roll->items[3].picture, nullptr);
  EXPECT_EQ(roll->items[3].x, StaffRollCentredX(roll->items[3].picture->width));
  EXPECT_EQ(roll->items[3].startFrame, 150);
  EXPECT_EQ(roll->cursor, 210);
  Start("CLOSESTAFFROLLSYSTEM");
  Frame();
  EXPECT_EQ(host_->StaffRoll(), nullptr);
  EXPECT_TRUE(Done());
}

}  // namespace

namespace {

class LegacyLayerWait : public LegacyLayerFixture {
 protected:
  // The frame in which the line after the wait ran; limit + 1 when it never did.
  int FramesUntilDone(const std::string& lines, int limit) {
    DeleteTasksOfKind(kLayerTaskKind);
    SetScriptVariable("DONE", 0.0);
    Load(lines + "\nDONE = 1\nEND\n");
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (Var("DONE") == 1.0) return frame;
    }
    return limit + 1;
  }
};

// The layer waits hold the thread while a layer moves or its alpha runs along its track: the
// thread sees the change of the update before its own turn, so a 30-frame alpha track (30 steps)
// lets it go in frame 32 and a 20-frame move (21 steps) in frame 23. A wait on another slot, or
// while fast skipping, holds nothing.
TEST_F(LegacyLayerWait, TheLayerWaitsHoldWhileALayerMovesOrFades) {
  const std::string load = "LAYERLOAD 3, \"bg\\red.png\"\n";
  struct Case {
    const char* lines;
    int frame;
  };
  const Case cases[] = {
      {"LAYERALPHAPASS 3, 0, 30, 0\nWAITLAYERDONE 3", 32},
      {"LAYERALPHAPASS 3, 0, 30, 0\nWAITLAYERDONE -1", 32},
      {"LAYERMOVE 3, 20, 50, 50\nWAITLAYERDONE 3", 23},
      {"LAYERMOVE 3, 20, 50, 50\nWAITLAYERDONE -1", 23},
      {"LAYERMOVE 3, 20, 50, 50\nWAIT.LAYER(3)", 23},
      {"LAYERMOVE 3, 20, 50, 50\nWAIT.LAYER(-1)", 23},
      {"LAYERMOVE 3, 20, 50, 50\nWAITLAYERDONE 4", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramesUntilDone(load + c.lines, 100), c.frame) << c.lines;
  }
  host_->skipping = true;
  options_->skipSpeed = 100;
  EXPECT_EQ(FramesUntilDone(load + "LAYERMOVE 3, 20, 50, 50\nWAITLAYERDONE 3", 100), 1);
  EXPECT_EQ(Log(), "");
}

}  // namespace
