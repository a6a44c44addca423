// Background sounds and voices kept in the game state and played again by the restore, the
// emergency screen over the story, and a story's sounds through a reset and restore, all on a
// headless main object with the kit's manual mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "adv/emergency_screen.h"
#include "base/task.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "script/commands/sound/script_bgm.h"
#include "script/interpreter_fixture.h"
#include "support/pixels.h"
#include "support/wav_writer.h"

namespace {

class BackgroundSounds : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    UseToneSounds({"bg/rain.wav", "bg/wind.wav", "m.wav", "alarm.wav", "music/theme.ogg", "crowd",
                   "a.wav", "b.wav", "v.wav"});
    WritePng((folder_ / "data" / "cover.png").string(), 8, 8, KitPixel{0, 0, 255, 255});
    // A reset reads the name plates again; without them the scripts would stop.
    std::ofstream(folder_ / "data" / "nameplate.xml") << "<name/>";
    settings_->namePlateFile = "nameplate.xml";
  }
  void TearDown() override {
    EndToneSounds();
    Interpreter::TearDown();
  }
  static bool Plays(const CSound& sound) {
    return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
  }
  // The mix of the next frames holds sound once a stop's short ramp is over.
  static bool MixHears() {
    const std::vector<float> mix = KitTestMixSamples(800);
    return std::any_of(mix.begin() + 400, mix.end(), [](float s) { return s != 0.0f; });
  }
  // A new game with the saved sounds put back, as a load does before it restores them.
  void ResetKeepingRecords() {
    Frame();  // a load comes frames after the sounds started
    std::vector<uint8_t> block(kGameSaveRecordSize);
    std::memcpy(block.data(), g_gameData->gameSaveRecord, block.size());
    const SoundInfo sounds = g_gameData->scriptSaveData.soundInfo;
    host_->Reset();
    std::memcpy(g_gameData->gameSaveRecord, block.data(), block.size());
    g_gameData->scriptSaveData.soundInfo = sounds;
  }
  void Press(int key) {
    KitTestKeyDown(key);
    Frame();
    KitTestKeyUp(key);
  }
};

TEST_F(BackgroundSounds, TheSameBackgroundSoundPlaysOnWithoutRestarting) {
  EXPECT_TRUE(host_->PlayBackgroundSE("bg\\rain.wav", false));
  EXPECT_TRUE(Plays(main_->backgroundSe.Current()));
  EXPECT_EQ(Record().backgroundSeState.playing, 1);
  EXPECT_STREQ(Record().backgroundSeState.name, "bg\\rain.wav");
  EXPECT_EQ(Record().backgroundSeState.loop, 0);
  Frame();
  EXPECT_TRUE(host_->PlayBackgroundSE("bg\\rain.wav", true));
  EXPECT_EQ(KitTestCallCount(KitCall::LoadSoundMem), 1);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  EXPECT_EQ(Record().backgroundSeState.loop, 0) << "nothing changed";

  // Stopped, it fades out over 120 frames; played again meanwhile, it comes back to full, and
  // once gone, it starts again.
  host_->StopBackgroundSE();
  EXPECT_EQ(Record().backgroundSeState.playing, 0);
  const CSound& rain = main_->backgroundSe.Current();
  EXPECT_EQ(rain.fadeRemaining, 120);
  Frames(2);
  host_->PlayBackgroundSE("bg\\rain.wav", true);
  EXPECT_EQ(Record().backgroundSeState.playing, 1);
  Frame();
  EXPECT_EQ(rain.factor, 1.0f);
  EXPECT_TRUE(Plays(rain));
  host_->StopBackgroundSE();
  Frames(120);
  host_->PlayBackgroundSE("bg\\rain.wav", true);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 2);
  EXPECT_TRUE(Plays(rain));

  // The second family keeps its own record.
  host_->PlayBackgroundHSE("bg\\wind.wav", true);
  EXPECT_TRUE(Plays(main_->backgroundHse.Current()));
  EXPECT_STREQ(Record().backgroundHseState.name, "bg\\wind.wav");
  EXPECT_STREQ(Record().backgroundSeState.name, "bg\\rain.wav");
}

TEST_F(BackgroundSounds, ANameOverTheRecordIsCutAtAWholeCharacterAndLogged) {
  // 85 three-byte characters fill 255 bytes; one more byte forces the cut before the last.
  std::string name = "x";
  for (int i = 0; i < 85; ++i) name += "\xE9\x9F\xB3";
  host_->PlayBackgroundSE(name, true);
  const std::string kept(Record().backgroundSeState.name);
  EXPECT_EQ(kept, name.substr(0, 1 + 84 * 3));
  EXPECT_NE(Log().find("longer than 255 bytes"), std::string::npos);
}

TEST_F(BackgroundSounds, BackgroundVoicesOnChannelsZeroAndThreeBothReturn) {
  host_->PlayBackgroundVoice(0, true, "a.wav", 0.5f);
  host_->PlayBackgroundVoice(3, true, "crowd", 1.0f);
  ResetKeepingRecords();
  for (int channel : {0, 3}) EXPECT_FALSE(Plays(main_->voice[channel].background)) << channel;

  host_->RestoreSounds();
  EXPECT_TRUE(Plays(main_->voice[0].background));
  EXPECT_EQ(main_->voice[0].background.gain, 0.5f);
  EXPECT_EQ(main_->voice[0].backgroundLetter, "A");
  EXPECT_TRUE(Plays(main_->voice[3].background));
  EXPECT_EQ(main_->voice[3].backgroundLetter, "C");
  for (int channel : {1, 2, 4}) EXPECT_EQ(main_->voice[channel].background.handle, -1);

  // A save that kept no voice per channel plays the block's one on channel 0.
  g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo.clear();
  ResetKeepingRecords();
  host_->RestoreSounds();
  EXPECT_TRUE(Plays(main_->voice[0].background));
  EXPECT_EQ(main_->voice[0].backgroundLetter, "C");
  EXPECT_EQ(main_->voice[3].background.handle, -1);
}

TEST_F(BackgroundSounds, RestoreReplaysWhatTheRecordsSayPlays) {
  PlayScriptBgm(true, 0, 0, false, 0.8f, 1.0f, "M.wav");
  host_->PlayBackgroundSE("bg\\rain.wav", true);
  host_->PlayBackgroundHSE("bg\\wind.wav", true);
  ResetKeepingRecords();
  EXPECT_FALSE(Plays(main_->bgm.Current()));
  EXPECT_FALSE(Plays(main_->backgroundSe.Current()));

  host_->RestoreSounds();
  EXPECT_EQ(main_->bgm.name, "m.wav");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_EQ(main_->bgm.Current().gain, 0.8f);
  EXPECT_TRUE(Plays(main_->backgroundSe.Current()));
  EXPECT_TRUE(Plays(main_->backgroundHse.Current()));

  // A record damaged in its levels plays at full volume; a stopped record plays nothing.
  Record().bgmState.volume = std::numeric_limits<float>::quiet_NaN();
  Record().backgroundSeState.playing = 0;
  ResetKeepingRecords();
  host_->RestoreSounds();
  EXPECT_EQ(main_->bgm.Current().gain, 1.0f);
  EXPECT_FALSE(Plays(main_->backgroundSe.Current()));
}

TEST_F(BackgroundSounds, TheEmergencyScreenSilencesTheStoryAndGivesItBackAfterAPress) {
  PlayScriptBgm(true, 0, 0, false, 1.0f, 1.0f, "m.wav");
  main_->PlayVoice(0, "v.wav", 1.0f);
  host_->PlayBackgroundVoice(0, true, "a.wav", 1.0f);
  main_->PlaySE(0, true, 1, "b.wav");
  host_->PlayBackgroundSE("bg\\rain.wav", true);
  Frame();

  auto* screen = new CEmergency("cover.png", "alarm.wav");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(main_->systemScreenOpen, 1);
  EXPECT_FALSE(Plays(main_->voice[0].voice));
  EXPECT_EQ(main_->voice[0].background.handle, -1);
  EXPECT_FALSE(Plays(main_->se[0]));
  EXPECT_FALSE(Plays(main_->backgroundSe.Current()));
  EXPECT_EQ(main_->bgm.name, "alarm.wav");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_EQ(Record().bgmState.playing, 1) << "the records are left as they are";
  EXPECT_STREQ(Record().bgmState.name, "m.wav");

  Frames(30);
  EXPECT_TRUE(HasTaskOfKind(kEmergencyKind));
  Press(kKeyZ);
  EXPECT_FLOAT_EQ(screen->alpha, 0.95f);
  Press(kKeyEscape);  // a second press changes nothing
  Frames(17);
  EXPECT_TRUE(HasTaskOfKind(kEmergencyKind));
  EXPECT_EQ(main_->systemScreenOpen, 1);
  Frame();  // the twentieth frame of the fade
  EXPECT_FALSE(HasTaskOfKind(kEmergencyKind));
  EXPECT_EQ(main_->systemScreenOpen, 0);
  EXPECT_EQ(main_->bgm.name, "m.wav");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_TRUE(Plays(main_->backgroundSe.Current()));
  EXPECT_TRUE(Plays(main_->voice[0].background));

  // Without a sound file the picture is shown in silence.
  PlayScriptBgm(true, 0, 0, false, 1.0f, 1.0f, "m.wav");
  auto* silent = new CEmergency("cover.png", "");
  EXPECT_TRUE(main_->bgm.name.empty());
  EXPECT_FALSE(Plays(main_->bgm.Current()));
  delete silent;
}

// The story as a player meets it: music and a crowd, a line, a choice whose second bar is
// clicked, the line it leads to; a load brings the sounds back; the script stops the music.
TEST_F(BackgroundSounds, AStorysChoiceAndSoundsComeBackAfterAResetAndStopWithTheScript) {
  WritePng((folder_ / "data" / "bar.png").string(), 200, 40, KitPixel{40, 40, 40, 255});
  host_->choiceLayout.barImage = "bar.png";
  host_->choiceLayout.baseX = 60;
  host_->choiceLayout.baseY = 120;
  Load(
      "BGM.PLAY(\"Music\\Theme.ogg\")\nVOICE.BACKGROUND.PLAY(3, \"crowd\")\n＠\nHello\n\n"
      "SELECT.TEXT(0, \"Stay\", \"\")\nSELECT.TEXT(1, \"Leave\", \"\")\nR = SELECT.WAIT()\n"
      "IF R = 1 { GOTO LEAVE }\n＠\nStaying\n\nLABEL LEAVE\n＠\nLeaving\n\n"
      "BGM.STOP()\nEND\n");
  Frame();
  ASSERT_EQ(host_->shown.size(), 1u);
  EXPECT_EQ(host_->shown[0].body, "Hello");
  host_->advances = 2;  // the first completes the line
  Frames(3);
  ASSERT_NE(host_->choiceButtons, nullptr);
  EXPECT_EQ(host_->GetChoiceCount(), 2);
  // The bars stand 44 dots apart around y 120: the second from 120 to 160. The choice holds
  // the input a moment after it opens.
  Frames(20);
  KitTestSetMousePoint(160, 140);
  KitTestSetMouseButtons(1);
  Frame();
  KitTestSetMouseButtons(0);
  Frames(2);
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(host_->choiceButtons, nullptr);
  EXPECT_EQ(host_->GetChoiceCount(), 0);
  ASSERT_EQ(host_->shown.size(), 2u);
  EXPECT_EQ(host_->shown[1].body, "Leaving");
  EXPECT_TRUE(MixHears());
  EXPECT_STREQ(Record().bgmState.name, "music\\theme.ogg");

  ResetKeepingRecords();
  EXPECT_FALSE(Plays(main_->bgm.Current()));
  EXPECT_FALSE(Plays(main_->voice[3].background));
  host_->RestoreSounds();
  EXPECT_EQ(main_->bgm.name, "music\\theme.ogg");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_TRUE(Plays(main_->voice[3].background));
  EXPECT_EQ(main_->voice[0].background.handle, -1) << "the crowd stays on its own channel";

  host_->advances = 2;
  Frames(3);
  EXPECT_EQ(Record().bgmState.playing, 0);
  EXPECT_FALSE(Plays(main_->bgm.Current()));
  main_->voice[3].StopBackground();
  StepSoundRegistry();
  EXPECT_FALSE(MixHears());
}

}  // namespace
