// The BGM, SE and VOICE statements run by a script thread on the main object's channels, heard
// on the kit's manual mixer, and what they record in the game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "interpreter_fixture.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "support/wav_writer.h"

namespace {

// Each test runs a short script for one frame, then compares the channel objects of main_, the
// save state behind Record() and what the kit loads, plays or mixes. SetUp brings in the tone
// sounds after the base fixture, and TearDown ends them before it. Channels and records keep their
// state from one Run to the next within a test, so later steps often build on what earlier ones
// left playing or marked. Where a test needs a level or play change to reach the mixer without
// another frame, it calls StepSoundRegistry itself.
class SoundStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    UseToneSounds({"a.wav", "b.wav", "c.wav", "music/theme.ogg", "crowd", "v.wav"});
  }
  void TearDown() override {
    EndToneSounds();
    Interpreter::TearDown();
  }
  // The text may hold several statements split by newlines. END is added here, so callers leave it
  // out.
  void Run(const std::string& text) {
    Load(text + "\nEND\n");
    Frame();
  }
  // A handle of -1 means the channel holds no sound, so it is ruled out before the kit is asked.
  // Comparing with 1 keeps any other nonzero return from counting as playing.
  static bool Plays(const CSound& sound) {
    return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
  }
  // The mix of the next frames holds sound once a stop's short ramp is over.
  static bool MixHears() {
    // Only the second half of the 800 values is looked at, as the first 400 may still carry the
    // ramp. Asking for the mix also moves playback on.
    const std::vector<float> mix = KitTestMixSamples(800);
    return std::any_of(mix.begin() + 400, mix.end(), [](float s) { return s != 0.0f; });
  }
};

TEST_F(SoundStatements, FadesOfZeroFramesLastOneHundredTwentyFrames) {
  struct Case {
    const char* text;
    // Called only after the statement has run, so the music's Current() is the one the statement
    // left behind.
    const CSound* (*sound)(CMain&);
    float target;
  };
  // A fade out aims at 0, a fade in at 1, and FADE turns its percentage into a fraction: 50 gives
  // 0.5. Playing music with an empty name acts as a fade out.
  const Case cases[] = {
      {"BGM.FADEOUT(0)", [](CMain& m) -> const CSound* { return &m.bgm.Current(); }, 0.0f},
      {"BGM.FADE(50, 0)", [](CMain& m) -> const CSound* { return &m.bgm.Current(); }, 0.5f},
      {"BGM.FADEIN(0)", [](CMain& m) -> const CSound* { return &m.bgm.Current(); }, 1.0f},
      {"BGM.PLAY(\"\")", [](CMain& m) -> const CSound* { return &m.bgm.Current(); }, 0.0f},
      {"SE.FADEOUT(3, 0)", [](CMain& m) -> const CSound* { return &m.se[3]; }, 0.0f},
      {"SE.FADEIN(3, 0)", [](CMain& m) -> const CSound* { return &m.se[3]; }, 1.0f},
      {"SE.H.FADE(2, 50, 0)", [](CMain& m) -> const CSound* { return &m.hse[2]; }, 0.5f},
  };
  for (const Case& c : cases) {
    Run(c.text);
    const CSound& sound = *c.sound(*main_);
    EXPECT_EQ(sound.fadeLength, 120) << c.text;
    EXPECT_EQ(sound.fadeTarget, c.target) << c.text;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(SoundStatements, MusicIsRecordedLowerCasedAndStopsAtOnce) {
  Run("BGM.PLAY(\"Music\\Theme.ogg\", 5, 9)");
  const BgmSaveRecord& bgm = Record().bgmState;
  EXPECT_EQ(bgm.playing, 1);
  EXPECT_STREQ(bgm.name, "music\\theme.ogg");
  EXPECT_EQ(bgm.loop, 1);
  // The unary plus hands the check a plain value instead of a reference to the field inside the
  // save record.
  EXPECT_EQ(+bgm.loopStart, 5);
  EXPECT_EQ(+bgm.loopEnd, 9);
  EXPECT_EQ(+bgm.volume, 1.0f);
  EXPECT_EQ(+bgm.fadeTarget, 1.0f);
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_TRUE(MixHears());

  Run("BGM.VOLUME(40)");
  EXPECT_EQ(main_->bgm.Current().gain, 0.4f);
  EXPECT_EQ(+Record().bgmState.volume, 0.4f);
  // Below zero is silence, not a level turned loud again, from the music's next level change.
  Run("BGM.VOLUME(-100)");
  EXPECT_EQ(main_->bgm.Current().gain, 0.0f);
  EXPECT_EQ(+Record().bgmState.volume, 0.0f);
  // A changed factor gives the registry step a new level to pass on; with the gain held at 0 the
  // result must still be silence.
  main_->bgm.Current().factor = 0.5f;
  StepSoundRegistry();
  EXPECT_FALSE(MixHears());

  Run("BGM.STOP()");
  EXPECT_EQ(Record().bgmState.playing, 0);
  EXPECT_TRUE(main_->bgm.name.empty());
  EXPECT_FALSE(Plays(main_->bgm.Current())) << "stopped without a fade";
  StepSoundRegistry();
  EXPECT_FALSE(MixHears());
}

TEST_F(SoundStatements, SoundEffectPlaysLoopOrCountAndMarkOnlyLoops) {
  struct Case {
    const char* text;
    bool loops;
    int32_t playCount;
    uint8_t marked;
  };
  // A third argument of 0 means loop, a missing one a single play, and 2 two plays. Looping leaves
  // playCount at 1.
  const Case cases[] = {
      {"SE.PLAY(3, \"a.wav\", 0)", true, 1, 1},
      {"SE.PLAY(3, \"a.wav\")", false, 1, 0},
      {"SE.PLAY(3, \"a.wav\", 2)", false, 2, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the mark of the looping row cannot show up in the later rows, which
    // expect 0.
    Record().seState[3] = SoundEffectSaveEntry{};
    main_->se[3].playCount = 1;
    Run(c.text);
    StepSoundRegistry();
    EXPECT_TRUE(Plays(main_->se[3])) << c.text;
    EXPECT_EQ(main_->se[3].playCount, c.playCount) << c.text;
    const SoundEffectSaveEntry& entry = Record().seState[3];
    EXPECT_EQ(entry.inUse, c.marked) << c.text;
    if (c.loops) {
      EXPECT_STREQ(entry.name, "a.wav");
      EXPECT_EQ(entry.loop, 1);
    }
  }
  // A stop also drops the plays still owed, which would start the sound again.
  Run("SE.STOP(3)");
  // The last row asked for two plays, so one was still owed; two frames give it time to start if
  // the stop had kept it.
  Frames(2);
  EXPECT_FALSE(Plays(main_->se[3]));

  // A looping sound is still heard after the tone's one second has ended.
  Run("SE.PLAY(3, \"a.wav\", 0)");
  // One second is 48000 samples; the 4800 more carry the mix a tenth of a second past the tone's
  // end.
  KitTestMixSamples(48000 + 4800);
  EXPECT_TRUE(Plays(main_->se[3]));

  // An empty name stops the channel; only the first family clears its mark.
  Record().hseState[3].inUse = 1;
  Run("SE.H.PLAY(3, \"b.wav\")\nSE.PLAY(3, \"\")\nSE.H.PLAY(3, \"\")");
  EXPECT_FALSE(Plays(main_->se[3]));
  EXPECT_FALSE(Plays(main_->hse[3]));
  EXPECT_EQ(Record().seState[3].inUse, 0);
  EXPECT_EQ(Record().hseState[3].inUse, 1);

  // Unlike an empty name, stopping all channels clears the marks of both families.
  Run("SE.PLAY(3, \"a.wav\", 0)\nSE.H.PLAY(4, \"b.wav\", 0)\nSE.STOP.ALL()\nSE.H.STOP.ALL()");
  EXPECT_EQ(main_->se[3].handle, -1);
  EXPECT_EQ(main_->hse[4].handle, -1);
  EXPECT_EQ(Record().seState[3].inUse, 0);
  EXPECT_EQ(Record().hseState[4].inUse, 0);
}

TEST_F(SoundStatements, ChannelsOutsideZeroToFifteenDoNothing) {
  Run("SE.PLAY(16, \"a.wav\", 0)\nSE.H.PLAY(-1, \"a.wav\", 0)\nVOICE.PLAY(16, \"v.wav\")\n"
      "VOICE.BACKGROUND.PLAY(16, \"v.wav\")\nSE.VOLUME(16, 10)");
  // The channel number is refused before the file is loaded, not merely before it is played.
  EXPECT_EQ(KitTestCallCount(KitCall::LoadSoundMem), 0);
  for (const SoundEffectSaveEntry& entry : Record().seState) EXPECT_EQ(entry.inUse, 0);
  EXPECT_EQ(Record().backgroundVoiceState.playing, 0);
  EXPECT_TRUE(g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo.empty());
  EXPECT_NE(Log().find("channel 16"), std::string::npos);
}

TEST_F(SoundStatements, DuringTheSceneSkipPlaysAreRecordedButNotHeard) {
  host_->endRequested = true;
  Run("SE.PLAY(3, \"a.wav\", 0)\nBGM.PLAY(\"b.wav\")\nVOICE.BACKGROUND.PLAY(3, \"crowd\")\n"
      "VOICE.PLAY(1, \"v.wav\")");
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 0);
  EXPECT_EQ(Record().seState[3].inUse, 1);
  EXPECT_EQ(Record().bgmState.playing, 1);
  EXPECT_STREQ(Record().bgmState.name, "b.wav");
  EXPECT_EQ(Record().backgroundVoiceState.playing, 1);
  EXPECT_EQ(g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo.at(3).enable, 1);
  host_->endRequested = false;
}

TEST_F(SoundStatements, VoicesPlayStopAndPickAtRandom) {
  Run("VOICE.PLAY(2, \"v.wav\")");
  EXPECT_TRUE(Plays(main_->voice[2].voice));
  Run("VOICE.STOP(2)");
  EXPECT_FALSE(Plays(main_->voice[2].voice));

  // Each of three files comes up; none other does.
  std::set<std::string> picked;
  // If the three files are drawn evenly, 30 draws miss one of them about 1.6 times in 100,000
  // runs.
  for (int i = 0; i < 30; ++i) {
    Run("VOICE.RANDOM.PLAY(1, \"a.wav\", \"b.wav\", \"c.wav\")");
    picked.insert(main_->voice[1].fileName);
  }
  EXPECT_EQ(picked, (std::set<std::string>{"A.WAV", "B.WAV", "C.WAV"}));

  // The position lands on channel 0 although the first argument is 5. Coordinates are divided by
  // 100: 10 gives 0.1 and -20 gives -0.2.
  Run("VOICE.POSITION(5, 10, -20, 0)");
  EXPECT_TRUE(main_->voice[0].voice.positioned);
  EXPECT_EQ(main_->voice[0].voice.positionX, 0.1f);
  EXPECT_EQ(main_->voice[0].voice.positionY, -0.2f);
  EXPECT_FALSE(main_->voice[5].voice.positioned);

  Run("VOICE.BACKGROUND.PLAY(3, \"crowd\")");
  EXPECT_TRUE(Plays(main_->voice[3].background));
  EXPECT_EQ(main_->voice[3].backgroundLetter, "C");
  Run("VOICE.BACKGROUND.PLAY(3, \"\")");
  EXPECT_EQ(main_->voice[3].background.handle, -1);
  EXPECT_EQ(Record().backgroundVoiceState.playing, 0);
  // The entry stays in the map and is only switched off; at(3) would throw if it had been removed.
  EXPECT_EQ(g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo.at(3).enable, 0);
}

}  // namespace
