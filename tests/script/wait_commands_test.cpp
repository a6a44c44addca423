// The WAIT statements on a headless game: counted waits, key waits, and the waits for the music,
// a voice and the staff roll, each ended the way a player or the sounds end it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "io/input.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"
#include "system/extras/staff_roll.h"

namespace {

class WaitStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    KitTestSetManualMixer(true);
    // Two seconds: a sound started stays playing while the mixer is not run.
    game_.Write("data/long.wav", MakeMonoWav(std::vector<int16_t>(96000, 1000)));
  }
  void TearDown() override {
    ShutdownTaskSystem();
    KitTestSetManualMixer(false);
    Interpreter::TearDown();
  }
  // The script's text, run from its top with DONE at 0.
  void Start(const std::string& text) {
    SetScriptVariable("DONE", 0.0);
    Load(text + "\nDONE = 1\nEND\n");
  }
  bool Done() { return Var("DONE") == 1.0; }
  // Frames until the script has set DONE, at most `limit`; limit + 1 when it never did.
  int FramesUntilDone(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (Done()) return frame;
    }
    return limit + 1;
  }
  // A press and its release, a frame each, and the frame in which the script sees the click.
  void Press(int button) {
    KitTestSetMouseButtons(button);
    Frame();
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  void PressKey(int key) {
    KitTestKeyDown(key);
    Frame();
    KitTestKeyUp(key);
    Frame();
  }

  TempFolder game_{"wait_statements", true};
  DataFolders folders_{"data"};
};

TEST_F(WaitStatements, CountedWaitsHoldForOneFrameLessThanTheirCount) {
  struct Case {
    const char* text;
    bool fastSkipping;
    int frames;  // the frame in which the statement after the wait runs
  };
  const Case cases[] = {
      {"WAIT.FRAME(0)", false, 1},
      {"WAIT.FRAME(1)", false, 1},
      {"WAIT.FRAME(60)", false, 60},
      {"WAIT 60", false, 60},
      {"WAIT 60", true, 1},
      // The frame wait knows no skipping.
      {"WAIT.FRAME(60)", true, 60},
  };
  for (const Case& c : cases) {
    host_->skipping = c.fastSkipping;
    options_->skipSpeed = c.fastSkipping ? 100 : 50;
    Start(c.text);
    EXPECT_EQ(FramesUntilDone(200), c.frames) << c.text << " skipping " << c.fastSkipping;
  }
}

TEST_F(WaitStatements, KeyWaitIgnoresAutoAndSkipAndEndsOnAPress) {
  struct Case {
    const char* what;
    int mouse;
    int key;
  };
  const Case cases[] = {
      {"left click", InputMouseLeft, 0},
      {"right click", InputMouseRight, 0},
      {"Escape", 0, kKeyEscape},
  };
  for (const Case& c : cases) {
    host_->skipping = true;
    options_->skipSpeed = 100;
    host_->advances = 1000;
    Start("WAIT.KEY()");
    // The press that started a key wait cannot end it: input rests for 30 frames.
    EXPECT_EQ(FramesUntilDone(40), 41) << c.what;
    if (c.mouse) {
      Press(c.mouse);
    } else {
      PressKey(c.key);
    }
    EXPECT_TRUE(Done()) << c.what;
  }
}

TEST_F(WaitStatements, MusicWaitEndsWhenTheFadeReachesSilenceAndNotOnAClick) {
  main_->bgm.Play(true, 0, 0, "long.wav");
  Frames(2);
  ASSERT_TRUE(main_->bgm.IsPlaying());
  Start("WAIT.BGM()");
  Frame();
  Press(InputMouseLeft);
  EXPECT_FALSE(Done());
  // The music fades out over 60 frames, as BGM.FADEOUT(60) starts it.
  CBGMObject& music = main_->bgm.Current();
  music.fadeStart = music.factor;
  music.fadeTarget = 0.0f;
  music.fadeLength = music.fadeRemaining = 60;
  const int frames = FramesUntilDone(100);
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
  EXPECT_EQ(music.factor, 0.0f);
}

TEST_F(WaitStatements, VoiceWaitEndsOnAClickOrWhenTheVoiceStops) {
  main_->PlayVoice(0, "long.wav", 1.0f);
  ASSERT_NE(main_->voice[0].voice.handle, -1);
  Start("WAIT.VOICE(0)");
  Frames(5);
  EXPECT_FALSE(Done());
  Press(InputMouseLeft);
  EXPECT_TRUE(Done());

  // A channel that speaks nothing, and channels that do not exist, end the wait at once.
  for (const char* text : {"WAIT.VOICE(3)", "WAIT.VOICE(16)", "WAIT.VOICE(-1)", "WAIT.LAYER(128)",
                           "WAIT.LAYER(-2)", "WAIT.LAYER(-1)"}) {
    Start(text);
    EXPECT_EQ(FramesUntilDone(5), 1) << text;
  }
}

TEST_F(WaitStatements, StaffRollWaitEndsAScreenHeightAfterTheLastItemStarts) {
  Start("STAFFROLL.NAME.TEXT(\"a\")\nSTAFFROLL.NAME.TEXT(\"b\")\nWAIT.STAFFROLL()");
  const int frames = FramesUntilDone(1000);
  const CStaffRoll* roll = host_->StaffRoll();
  ASSERT_NE(roll, nullptr);
  ASSERT_EQ(roll->items.size(), 2u);
  ASSERT_EQ(roll->items[1].startFrame, 60);
  // The roll counts its frames after the script's turn: the script saw one less.
  const int seen = roll->frameCounter - 1;
  EXPECT_EQ(seen, 60 + kHeight + 1) << frames;
  // Without a roll, or with an empty one, there is nothing to wait for.
  host_->CloseStaffRoll();
  Start("WAIT.STAFFROLL()");
  EXPECT_EQ(FramesUntilDone(5), 1);
}

// A screen of the save and load kind that stays until the test ends it.
class LastingScreen : public Task {
 public:
  LastingScreen() { kind = kConfigScreenKind; }
  void Update() override {}
  void Draw() override {}
};

TEST_F(WaitStatements, BookmarkSaveWaitsWhileASaveOrLoadScreenLives) {
  new LastingScreen();
  Start("BOOKMARK.SAVE()");
  EXPECT_EQ(FramesUntilDone(10), 11);
  // The lasting screen goes, and so does the save screen the statement opened, which stays
  // until the player leaves it.
  DeleteTasksOfKind(kConfigScreenKind);
  EXPECT_EQ(FramesUntilDone(2), 1);
}

}  // namespace

// A subroutine that a screen calls on the main thread while it waits returns to the line after
// the wait, whatever kind of wait held it.
TEST_F(WaitStatements, ASubroutineCalledDuringAWaitReturnsToTheLineAfterIt) {
  const char* const waits[] = {"WAIT 60", "WAIT.FRAME(60)", "WAITMS 1000", "KWAIT 120",
                               "WAIT.KEY()"};
  int n = 0;
  for (const char* wait : waits) {
    // Labels stay defined across loads: each case has its own.
    const std::string sub = "SUB" + std::to_string(++n);
    const std::string fin = "FIN" + std::to_string(n);
    SetScriptVariable("A", 0.0);
    SetScriptVariable("C", 0.0);
    Start(std::string(wait) + "\nA = 1\nGOTO " + fin + "\nLABEL " + sub +
          "\nC = 1\nRETURN\nLABEL " + fin);
    Frames(5);
    host_->threads.front()->Gosub(sub);
    Frames(2);
    EXPECT_EQ(Var("C"), 1.0) << wait;
    EXPECT_EQ(Var("A"), 1.0) << wait;
    EXPECT_TRUE(Done()) << wait;
    EXPECT_EQ(Log().find("GOSUB"), std::string::npos) << wait << Log();
  }
}
