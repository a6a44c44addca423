// The legacy handler's face and sound statements on the main object's channels with the kit's
// manual mixer: what each line plays, stops or sets, and that the next line still runs.
#include <gtest/gtest.h>

#include <string>

#include "adv/window/message_window.h"
#include "interpreter_fixture.h"
#include "kit/sound.h"

namespace {

class LegacyFaceSound : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    UseToneSounds({"a.wav", "music.wav", "voice/v.ogg", "top.ogg"});
  }
  void TearDown() override {
    EndToneSounds();
    Interpreter::TearDown();
  }
  // Runs the lines in one frame; N is 1 when the statement after them ran.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  static bool Plays(const CSound& sound) {
    return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
  }
};

TEST_F(LegacyFaceSound, SoundEffectVolumeTakesOneValueAChannelAndAValueOrFallsBack) {
  struct Case {
    const char* line;
    int channel;  // the channel that changed, -1 for none
    float gain;
  };
  const Case cases[] = {
      {"SEVOLUME 50", 0, 0.5f},
      {"SEVOLUME 3, 50", 3, 0.5f},
      {"SEVOLUME 16, 50", -1, 1.0f},
      {"SEVOLUME -1, 50", -1, 1.0f},
      {"SEVOLUME 1, 2, 3", 0, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (CSE& se : main_->se) se.gain = 1.0f;
    Run(c.line + std::string("\nSEVOLUME 7, 20"));
    for (int i = 0; i < 16; ++i) {
      const float expected = i == c.channel ? c.gain : i == 7 ? 0.2f : 1.0f;
      EXPECT_FLOAT_EQ(main_->se[i].gain, expected) << "channel " << i;
    }
    EXPECT_EQ(Var("N"), 1.0);
  }
}

TEST_F(LegacyFaceSound, SoundEffectsPlayOnTheirChannelAndStopOnAnEmptyName) {
  Run("SE \"a.wav\", 2, 0\nSE \"a.wav\"");
  EXPECT_TRUE(Plays(main_->se[2]));
  EXPECT_TRUE(Plays(main_->se[0]));
  Run("SE \"\", 2");
  EXPECT_FALSE(Plays(main_->se[2]));
  EXPECT_TRUE(Plays(main_->se[0]));
  // Channels that do not exist are left alone; a forced skip plays nothing.
  Run("SE \"a.wav\", 16\nSE \"a.wav\", -1, 0");
  host_->endRequested = true;
  Run("SE \"a.wav\", 5");
  host_->endRequested = false;
  for (int i = 1; i < 16; ++i) EXPECT_FALSE(Plays(main_->se[i])) << i;
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyFaceSound, VoicesComeFromTheVoiceFolderUnlessNamedFromTheRoot) {
  Run("VOICE \"v\"");
  EXPECT_TRUE(Plays(main_->voice[0].voice));
  EXPECT_EQ(main_->voice[0].fileName, "V.OGG");
  Run("VOICE \"\"");
  EXPECT_FALSE(Plays(main_->voice[0].voice));
  Run("VOICE \"/top\"");
  EXPECT_TRUE(Plays(main_->voice[0].voice));

  Run("BGVOICE \"v\"");
  EXPECT_TRUE(Plays(main_->voice[0].background));
  EXPECT_EQ(Record().backgroundVoiceState.playing, 1);
  Run("VOICE_BG \"\"");
  EXPECT_FALSE(Plays(main_->voice[0].background));
  EXPECT_EQ(Record().backgroundVoiceState.playing, 0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyFaceSound, MusicLoopsOrPlaysOnceAndAnEmptyNameFadesItOut) {
  Run("BGM \"music.wav\", 10, 20");
  EXPECT_TRUE(main_->bgm.IsPlaying());
  EXPECT_EQ(main_->bgm.loopStart, 10);
  EXPECT_EQ(Record().bgmState.playing, 1);
  EXPECT_EQ(Var("N"), 1.0);
  for (const char* line : {"BGM \"\"", "BGMONCE \"\""}) {
    SCOPED_TRACE(line);
    Run("BGMONCE \"music.wav\"");
    Run(line);
    const CBGMObject& music = main_->bgm.Current();
    EXPECT_EQ(music.fadeLength, 120);
    EXPECT_EQ(music.fadeTarget, 0.0f);
    EXPECT_EQ(Record().bgmState.playing, 0);
    EXPECT_EQ(Var("N"), 1.0);
  }
  // Without a name the statement ends where it stands and reports it.
  Run("BGM 5");
  EXPECT_NE(Log().find("BGM命令にファイル名の指定がありません"), std::string::npos) << Log();
}

TEST_F(LegacyFaceSound, FacesArePlacedAndScaledOnlyByWhatTheLineGives) {
  CAdvText* window = host_->MessageWindow();
  ASSERT_NE(window, nullptr);
  Run("FACE \"f.png\", 10, 20, 50, 25");
  EXPECT_EQ(window->faceX, 10);
  EXPECT_EQ(window->faceY, 20);
  EXPECT_FLOAT_EQ(window->faceScaleX, 0.5f);
  EXPECT_FLOAT_EQ(window->faceScaleY, 0.25f);
  EXPECT_EQ(window->faceRecord.filename, "f.png");
  Run("FACELOAD \"g.png\"");
  EXPECT_EQ(window->faceX, 10) << "the place stays";
  EXPECT_FLOAT_EQ(window->faceScaleX, 1.0f) << "a new face is whole";
  EXPECT_EQ(window->faceRecord.filename, "g.png");
  Run("FACE \"\"");
  EXPECT_EQ(window->faceRecord.enable, 0);
  EXPECT_EQ(window->faceRecord.filename, "");
  EXPECT_EQ(Var("N"), 1.0);
  // A name the saved game could not hold leaves the face as it was.
  Run("FACE \"g.png\"\nFACE \"" + std::string(300, 'x') + "\", 5, 5");
  EXPECT_EQ(window->faceRecord.filename, "g.png");
  EXPECT_EQ(Var("N"), 1.0);
}

}  // namespace
