// The screen fade statements run by a script thread, seen in the main object's fade and on
// screen.
#include <gtest/gtest.h>

#include "interpreter_fixture.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"

namespace {

// Scripts are run frame by frame and the fade is read back from the main object's fields, or from
// a screen pixel where the drawing itself matters.
class ScreenStatements : public Interpreter {};

TEST_F(ScreenStatements, InstantStatementsSetTheLevelInTheirOwnFrame) {
  struct Case {
    const char* text;
    float level;
  };
  const Case cases[] = {
      {"SCREEN.BLACK.OUT(0)", -1.0f}, {"SCREEN.BLACKOUT(0)", -1.0f}, {"SCREEN.WHITE.OUT(0)", 1.0f},
      {"SCREEN.BLACK()", -1.0f},        {"SCREEN.WHITE()", 1.0f},
  };
  for (const Case& c : cases) {
    // Several neighbouring cases expect the same level, so it is cleared first; otherwise a
    // statement that did nothing would pass.
    main_->fadeLevel = main_->fadeSpeedTarget = 0.0f;
    Load(std::string(c.text) + " A = 1\nEND\n");
    Frame();
    EXPECT_EQ(main_->fadeLevel, c.level) << c.text;
    EXPECT_EQ(main_->fadeFramesLeft, 0) << c.text;
    EXPECT_EQ(Var("A"), 1.0) << c.text << ": the statement after it on the line runs";
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(ScreenStatements, BlackOutShowsBlackOnScreenAtOnce) {
  // On a blue background a black pixel can only come from the fade.
  main_->backgroundColour = GetColor(0, 0, 255);
  Load("SCREEN.BLACKOUT(0)\nEND\n");
  Frame();
  EXPECT_EQ(KitTestReadPixel(screen_, 10, 10), (KitPixel{0, 0, 0, 255}));
}

TEST_F(ScreenStatements, ASecondFadeCompletesTheRunningOneFirst) {
  Load("SCREEN.BLACK.OUT(30)\nSCREEN.BLACK.IN(30)\nEND\n");
  Frame();
  EXPECT_EQ(main_->fadeStart, -1.0f) << "the fade to black was completed";
  EXPECT_EQ(main_->fadeTarget, 0.0f);
  EXPECT_EQ(main_->fadeFrames, 30);
  // The frame that ran both statements has already taken one step, 30 - 1 = 29, so 29 more frames
  // bring the level to 0.
  EXPECT_EQ(main_->fadeFramesLeft, 29);
  Frames(29);
  EXPECT_EQ(main_->fadeLevel, 0.0f);
}

TEST_F(ScreenStatements, WhiteInFadesFromBlackToClear) {
  // The black level is set at once, and the white fade-in starts from that -1 instead of jumping
  // to 1 first.
  Load("SCREEN.BLACK(0)\nSCREEN.WHITE.IN(10)\nEND\n");
  Frame();
  EXPECT_EQ(main_->fadeStart, -1.0f);
  EXPECT_EQ(main_->fadeTarget, 0.0f);
}

}  // namespace
