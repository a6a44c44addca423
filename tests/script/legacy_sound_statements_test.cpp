// The single-word sound statements the executor runs itself, on the main object's channels with
// the kit's manual mixer: which channel plays what, and that the next statement still runs.
#include <gtest/gtest.h>

#include <string>

#include "interpreter_fixture.h"
#include "kit/sound.h"

namespace {

class LegacySoundStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    UseToneSounds({"a.wav", "b.wav", "voice/a.ogg", "voice/b.ogg", "voice/c.ogg"});
  }
  void TearDown() override {
    EndToneSounds();
    Interpreter::TearDown();
  }
  // Runs the lines; N is 1 when the statement after them ran.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  static bool Plays(const CSound& sound) {
    return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
  }
};

TEST_F(LegacySoundStatements, VoiceTablePicksByTheRemainderAndPlaysNothingWithoutNames) {
  struct Case {
    const char* line;
    const char* voice;  // the voice's file name as the channel keeps it; "" for none
  };
  const Case cases[] = {
      {"VOICETABLE 5, \"a\", \"b\", \"c\"", "C.OGG"},
      {"VOICETABLE 1, \"a\", \"b\", \"c\"", "B.OGG"},
      {"VOICETABLE -1, \"a\", \"b\", \"c\"", "C.OGG"},
      {"VOICETABLE 4,", ""},
      {"VOICETABLE 5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    main_->voice[0].Stop();
    main_->voice[0].fileName.clear();
    Run(c.line);
    EXPECT_EQ(main_->voice[0].fileName, c.voice);
    EXPECT_EQ(Plays(main_->voice[0].voice), *c.voice != 0);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Log(), "");
  }
}

TEST_F(LegacySoundStatements, EffectsPlayAndStopOnTheirChannels) {
  Run("SE.PLAY(0, \"b.wav\", 0)\nLOOPSE \"a.wav\"");
  EXPECT_TRUE(Plays(main_->se[0]));
  EXPECT_TRUE(Plays(main_->se[1]));
  // An empty name stops channel 0, not the channel it plays on.
  Run("LOOPSE \"\"");
  EXPECT_FALSE(Plays(main_->se[0]));
  EXPECT_TRUE(Plays(main_->se[1]));

  Run("HSE \"a.wav\", 2, 0");
  EXPECT_TRUE(Plays(main_->hse[2]));
  Run("HSE \"\", 2");
  EXPECT_FALSE(Plays(main_->hse[2]));
  Run("HSE \"a.wav\", 16, 0\nHSE \"a.wav\", -1");
  for (const CSound& sound : main_->hse) EXPECT_FALSE(Plays(sound));

  Run("BGSE \"b.wav\"");
  EXPECT_TRUE(Plays(main_->backgroundSe.Current()));
  EXPECT_STREQ(Record().backgroundSeState.name, "b.wav");
  Run("BGSE \"\"");
  EXPECT_EQ(Record().backgroundSeState.playing, 0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacySoundStatements, MalformedArgumentsAreReported) {
  struct Case {
    const char* line;
    const char* report;
  };
  const Case cases[] = {
      {"LOOPSE 5", "SE命令にファイル名の指定がありません"},
      {"VOICETABLE 5 \"a\"", "','がありません"},  // a name without its ","
      {"VOICETABLE", "文法が違います"},           // the number is not optional
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    g_pendingLogText.clear();
    host_->scriptsRunning = 1;
    Run(c.line);
    EXPECT_NE(Log().find(c.report), std::string::npos) << Log();
  }
}

}  // namespace
