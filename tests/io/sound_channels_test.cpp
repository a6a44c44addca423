/*
 * Checks the sound classes through the kit's test hooks: the mixed samples show when a sound is
 * heard, and the call log shows which volume, pan or play call reached the kit. Sounds enter a
 * global registry when built, and StepSoundRegistry advances them once a frame, so RunFrames
 * alternates mixing and stepping. Volumes come from the global options, the sound's own factor and
 * gain, and the voice and system screen reachable through g_soundHost. The fixture sets up these
 * globals before each test and clears them afterwards, since they point at objects that die with
 * the test.
 */
#include "io/sound_channels.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"

namespace {

constexpr int kRate = 48000;
// 48000 / 60 = 800 samples. The short tone of 480 samples therefore ends inside the frame in which
// it starts.
constexpr int kFrameSamples = kRate / 60;  // one frame at 60 frames per second
constexpr int kToneSamples = kRate / 100;  // 10 ms

// Sample indices where the left channel starts to sound after silence.
std::vector<int> BurstStarts(const std::vector<float>& mixed) {
  std::vector<int> starts;
  bool sounding = false;
  // The samples are interleaved stereo, so i moves by two and i / 2 is the sample index. One
  // sample under the threshold ends a burst, so this suits only tones that stay above 0.01 in size
  // while they sound.
  for (size_t i = 0; i < mixed.size(); i += 2) {
    const bool now = mixed[i] > 0.01f || mixed[i] < -0.01f;
    if (now && !sounding) starts.push_back(static_cast<int>(i / 2));
    sounding = now;
  }
  return starts;
}

int LastVolume() {
  const std::vector<double> args = KitTestLastArgs(KitCall::ChangeVolumeSoundMem);
  // -1 means that no volume call has been logged since the last reset, which keeps it apart from a
  // pushed volume of 0.
  return args.empty() ? -1 : static_cast<int>(args[0]);
}

class SoundChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("sound_channels");
    g_userDataFolder = folder_->Path().string() + "/";
    g_dataFolder = (folder_->Path() / "data").string() + "/";
    g_saveDataFolder = (folder_->Path() / "save").string() + "/";
    options_ = std::make_unique<CGlobalConfig>();
    g_globalConfig = options_.get();
    folder_->Write("data/tone.wav", MakeToneWav(kToneSamples));
    folder_->Write("data/long.wav", MakeToneWav(kRate));
    folder_->Write("data/v01.wav", MakeToneWav(kRate));
    KitTestSetManualMixer(true);
    KitTestResetCallLog();
  }
  void TearDown() override {
    // The host may still hold pointers to a test's local voice and flag, so it is cleared before
    // the rest is taken down.
    g_soundHost = SoundHost();
    InitSoundMem();
    KitTestSetManualMixer(false);
    // The global only borrows the options that options_ owns, so it is emptied before they are
    // destroyed.
    g_globalConfig = nullptr;
    options_.reset();
    g_dataFolder.clear();
    g_saveDataFolder.clear();
    g_userDataFolder.clear();
    folder_.reset();
  }

  // Frames of sound: mix one frame's samples, then the frame's sound step.
  std::vector<float> RunFrames(int frames) {
    std::vector<float> mixed;
    for (int i = 0; i < frames; ++i) {
      // Mixing comes before the step, so a play that ends within the frame is noticed at the end
      // of that same frame, and a replay is first heard in the next one.
      const std::vector<float> frame = KitTestMixSamples(kFrameSamples);
      mixed.insert(mixed.end(), frame.begin(), frame.end());
      StepSoundRegistry();
    }
    return mixed;
  }

  std::optional<TempFolder> folder_;
  std::unique_ptr<CGlobalConfig> options_;
};

TEST_F(SoundChannels, PlayCountGivesThatManyPlaysBackToBack) {
  // A count of 0 still plays once.
  for (const auto& [count, plays] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{0, 1}}) {
    CSE se;
    ASSERT_TRUE(se.Load("tone.wav"));
    se.Play(false, 0, 0, count);
    // Each replay starts with the frame after the one in which the last play ended.
    std::vector<int> expected;
    // For three plays the starts are 0, 800 and 1600. The six frames run below leave room for a
    // surplus play to show up.
    for (int i = 0; i < plays; ++i) expected.push_back(i * kFrameSamples);
    EXPECT_EQ(BurstStarts(RunFrames(6)), expected) << count;
    EXPECT_EQ(CheckSoundMem(se.handle), 0) << count;
  }
}

TEST_F(SoundChannels, SecondPlayWaitsForOneMoreUpdate) {
  CSE se;
  se.Play(false, 0, 0, 1);
  EXPECT_EQ(se.cooldown, 0) << "an unloaded sound refuses before the cooldown";
  ASSERT_TRUE(se.Load("tone.wav"));
  se.Play(false, 0, 0, 1);
  // Refused, because the first play's cooldown is still running. It stands at 1, so a single
  // registry step lets the next play through.
  se.Play(false, 0, 0, 1);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  EXPECT_EQ(se.cooldown, 1);
  StepSoundRegistry();
  se.Play(false, 0, 0, 1);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 2);
}

// One row of the volume table. The sound is made and loaded first, then setup changes the options
// or the sound, and a single Update must push the given level on the kit's scale of 0 to 255.
struct VolumeCase {
  const char* what;
  std::function<std::unique_ptr<CSound>()> make;
  std::function<void(UserOptions&, CSound&)> setup;
  int pushed;
  const char* backgroundLetter = nullptr;  // voice channel 0 speaks "v01.wav" when set
  bool systemScreen = false;
};

// Returns a factory instead of a sound, because a sound registers itself as soon as it is built.
// Each case thus creates its own and drops it at the end of its turn.
template <typename T>
std::function<std::unique_ptr<CSound>()> Make() {
  return [] { return std::make_unique<T>(); };
}

void NoSetup(UserOptions&, CSound&) {}

TEST_F(SoundChannels, EachKindPushesItsVolume) {
  // The level is a percentage turned into 0 to 255 and cut to an integer: music at its default of
  // 70 gives 178.5, so 178. An effect's gain enters the percentage and then scales the result
  // again: 0.5 gives 127, then 63. Ducking leaves about two thirds, 119 against 178 for music and
  // 169 against 255 for the others.
  const VolumeCase cases[] = {
      {"plain sound: master x factor", Make<CSound>(),
       [](UserOptions& o, CSound& s) {
         // 80 x 0.5 = 40 percent, and 40 / 100 x 255 = 102.
         o.masterVolume = 80;
         s.factor = 0.5f;
       },
       102},
      {"sound effect", Make<CSE>(), NoSetup, 255},
      {"sound effect gain counts twice", Make<CSE>(),
       [](UserOptions&, CSound& s) { s.gain = 0.5f; }, 63},
      {"master and pair truncate", Make<CSE>(),
       [](UserOptions& o, CSound&) {
         // 50 percent of 50 percent is 25, and 25 / 100 x 255 = 63.75, cut to 63.
         o.masterVolume = 50;
         o.soundEffectVolume = 50;
       },
       63},
      {"H sound effect follows the ero pair", Make<CHSE>(),
       [](UserOptions& o, CSound&) {
         o.eroSoundEffectVolume = 40;
         // The plain pair is at 0, so a result of 102 shows that this kind does not read it.
         o.soundEffectVolume = 0;
       },
       102},
      {"system sound ignores fades", Make<CSystemSound>(),
       [](UserOptions&, CSound& s) { s.factor = 0.25f; }, 255},
      {"music", Make<CBGMObject>(), NoSetup, 178},
      {"music at half level", Make<CBGMObject>(), [](UserOptions&, CSound& s) { s.factor = 0.5f; },
       89},
      {"music ducks under voice 0", Make<CBGMObject>(), NoSetup, 119, ""},
      {"music without the voice boost", Make<CBGMObject>(),
       [](UserOptions& o, CSound&) { o.enableVoiceBoost = false; }, 178, ""},
      {"music ignores system screens", Make<CBGMObject>(), NoSetup, 178, nullptr, true},
      {"background effect ducks under voice 0", Make<CBackgroundSEObject>(), NoSetup, 169, ""},
      {"background effect ducks under a system screen", Make<CBackgroundSEObject>(),
       [](UserOptions& o, CSound&) { o.enableVoiceBoost = false; }, 169, nullptr, true},
      {"background H effect follows the ero pair", Make<CBackgroundHSEObject>(),
       [](UserOptions& o, CSound&) {
         o.eroSoundEffectVolume = 40;
         // Muting the plain pair must not touch this kind, which follows the ero volume of 40
         // alone.
         o.soundEffectMute = true;
       },
       102},
      {"voice", Make<CVoiceObject>(), [](UserOptions& o, CSound&) { o.voiceVolume = 40; }, 102},
      {"background voice alone", Make<CBackgroundVoiceObject>(), NoSetup, 255},
      {"background voice under a voice of its letter", Make<CBackgroundVoiceObject>(), NoSetup, 0,
       "V"},
      {"background voice under another voice", Make<CBackgroundVoiceObject>(), NoSetup, 169, "B"},
  };
  for (const VolumeCase& c : cases) {
    CGlobalConfig& options = *g_globalConfig;
    // The options object is shared by all rows, so the changes of the row before must be undone.
    options.ResetToDefaults();
    CVoice voice0;
    uint8_t systemScreenOpen = c.systemScreen ? 1 : 0;
    // The host borrows two locals of this turn of the loop. They are declared before the sound and
    // so outlive it.
    g_soundHost = {&voice0, &systemScreenOpen};
    if (c.backgroundLetter) {
      voice0.Play(false, 0, "v01.wav", 1.0f);
      // The voice takes its own letter, V, from the file name. A background letter equal to it
      // silences the background voice, while another letter such as B only ducks it.
      voice0.backgroundLetter = c.backgroundLetter;
    }
    std::unique_ptr<CSound> sound = c.make();
    ASSERT_TRUE(sound->Load("long.wav")) << c.what;
    c.setup(options, *sound);
    // Loading and setup may log calls too, so the log is emptied just before the Update under
    // test.
    KitTestResetCallLog();
    // Updates this one sound instead of stepping the registry, where the sounds of voice0 are
    // listed as well and could overwrite the last logged volume.
    sound->Update();
    EXPECT_EQ(LastVolume(), c.pushed) << c.what;
  }
}

TEST_F(SoundChannels, MasterMuteSilencesEveryKind) {
  g_globalConfig->masterMute = true;
  const std::function<std::unique_ptr<CSound>()> kinds[] = {Make<CSound>(),
                                                            Make<CSE>(),
                                                            Make<CHSE>(),
                                                            Make<CSystemSound>(),
                                                            Make<CBGMObject>(),
                                                            Make<CBackgroundSEObject>(),
                                                            Make<CBackgroundHSEObject>(),
                                                            Make<CVoiceObject>(),
                                                            Make<CBackgroundVoiceObject>()};
  for (const auto& make : kinds) {
    std::unique_ptr<CSound> sound = make();
    ASSERT_TRUE(sound->Load("long.wav"));
    KitTestResetCallLog();
    sound->Update();
    // A 0 here means that silence was really pushed; no push at all would read as -1.
    EXPECT_EQ(LastVolume(), 0);
  }
}

TEST_F(SoundChannels, VolumeIsPushedOnlyWhenItChanges) {
  CBGMObject bgm;
  CSE se;
  ASSERT_TRUE(bgm.Load("long.wav"));
  ASSERT_TRUE(se.Load("long.wav"));
  // The first step pushes the starting volumes and fills the caches. Only after it does a logged
  // call mean a change.
  StepSoundRegistry();
  KitTestResetCallLog();
  StepSoundRegistry();
  EXPECT_EQ(KitTestCallCount(KitCall::ChangeVolumeSoundMem), 0);
  // The music's gain alone changes nothing it computes; the effect's gain is in its volume.
  bgm.gain = 0.5f;
  StepSoundRegistry();
  EXPECT_EQ(KitTestCallCount(KitCall::ChangeVolumeSoundMem), 0);
  se.gain = 0.5f;
  StepSoundRegistry();
  EXPECT_EQ(KitTestCallCount(KitCall::ChangeVolumeSoundMem), 1);
  EXPECT_EQ(LastVolume(), 63);
  // The next level change carries the music's gain: int(int(70 x 0.5 / 100 x 255) x 0.5).
  bgm.factor = 0.5f;
  StepSoundRegistry();
  EXPECT_EQ(LastVolume(), 44);
  // A sound without a handle pushes nothing, but its cache still follows v.
  CSE unloaded;
  StepSoundRegistry();
  EXPECT_EQ(unloaded.volumeCache, 100.0f);
}

TEST_F(SoundChannels, MusicCrossFadesOverOneHundredTwentyFrames) {
  // The new music lasts four seconds, longer than the fade of 120 frames, which takes two. The old
  // one lasts a single second and goes on only because it loops.
  folder_->Write("data/b.wav", MakeToneWav(kRate * 4));
  CBGM bgm;
  bgm.Play(true, 0, 0, "long.wav");
  EXPECT_EQ(bgm.current, 1);
  EXPECT_EQ(bgm.objects[1].factor, 1.0f) << "with nothing playing, full level at once";
  EXPECT_EQ(bgm.objects[1].volumeCache, 70.0f);
  RunFrames(1);
  bgm.Play(true, 0, 0, "b.wav");
  // A new name goes to the other of the two objects, so the old music keeps its handle and can
  // fade out.
  ASSERT_EQ(bgm.current, 0);
  CBGMObject& next = bgm.objects[0];
  CBGMObject& old = bgm.objects[1];
  for (int frame = 1; frame <= 120; ++frame) {
    RunFrames(1);
    if (frame == 60 || frame == 120) {
      // Both levels move by 1/120 a frame. At frame 60 each stands at 0.5 and the new music's
      // cache at 35.
      const float rising = static_cast<float>(frame) / 120.0f;
      EXPECT_FLOAT_EQ(next.factor, rising) << frame;
      EXPECT_FLOAT_EQ(old.factor, 1.0f - rising) << frame;
      EXPECT_FLOAT_EQ(next.volumeCache, 70.0f * rising) << frame;
    }
  }
  EXPECT_EQ(next.factor, 1.0f);
  EXPECT_EQ(old.factor, 0.0f);
  EXPECT_EQ(CheckSoundMem(old.handle), 1) << "the old music plays on silently";
  // Once the fade is over neither level moves, so nothing more is pushed.
  KitTestResetCallLog();
  RunFrames(1);
  EXPECT_EQ(KitTestCallCount(KitCall::ChangeVolumeSoundMem), 0);
}

TEST_F(SoundChannels, MusicOfTheSameNameRestartsOnlyWhenStopped) {
  CBGM bgm;
  bgm.Play(true, 0, 0, "long.wav");
  RunFrames(1);
  KitTestResetCallLog();
  bgm.Play(true, 0, 0, "long.wav");
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 0);
  EXPECT_TRUE(bgm.IsPlaying());

  // Stopped through the kit, so the CBGM still remembers the name. The next Play must ask whether
  // the sound is running, not just compare names.
  StopSoundMem(bgm.objects[bgm.current].handle);
  bgm.Play(true, 0, 0, "long.wav");
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 1);
  EXPECT_EQ(bgm.current, 1) << "the same object";
  // Unlike the very first play, a restart begins at level 0 and reaches full level with the next
  // frame.
  EXPECT_EQ(bgm.objects[1].factor, 0.0f);
  RunFrames(1);
  EXPECT_EQ(bgm.objects[1].factor, 1.0f);
  EXPECT_TRUE(bgm.IsPlaying());
}

TEST_F(SoundChannels, BackgroundEffectsStartFromSilenceAndFollowTheirPair) {
  CBackgroundSE backgroundSe;
  CBackgroundHSE backgroundHse;
  // Two different volumes, so that a channel reading the wrong pair would show in its cache.
  g_globalConfig->soundEffectVolume = 40;
  g_globalConfig->eroSoundEffectVolume = 20;
  backgroundSe.Play(true, 0, "long.wav");
  backgroundHse.Play(true, 0, "long.wav");
  EXPECT_EQ(backgroundSe.objects[1].factor, 0.0f);
  RunFrames(1);
  EXPECT_EQ(backgroundSe.objects[1].factor, 1.0f);
  EXPECT_EQ(backgroundSe.objects[1].volumeCache, 40.0f);
  EXPECT_EQ(backgroundHse.objects[1].volumeCache, 20.0f);
}

TEST_F(SoundChannels, MissingNewNameStillTakesTheChannel) {
  CBGM bgm;
  bgm.Play(true, 0, 0, "long.wav");
  RunFrames(1);
  bgm.Play(true, 0, 0, "absent.wav");
  EXPECT_EQ(bgm.current, 0);
  EXPECT_FALSE(bgm.objects[0].loaded);
  EXPECT_EQ(bgm.name, "absent.wav");
  RunFrames(120);
  EXPECT_EQ(bgm.objects[1].factor, 0.0f);
  // The old music has only faded to 0, so this answer must come from the current object, which
  // holds no sound.
  EXPECT_FALSE(bgm.IsPlaying());
}

TEST_F(SoundChannels, NamesLoadFromTheDataFolderUnlessTheyHoldTheSaveFolder) {
  folder_->Write("save/mine.wav", MakeToneWav(kToneSamples));
  CSound sound;
  EXPECT_TRUE(sound.Load(g_saveDataFolder + "mine.wav"));
  // The file was written in lower case, so the lookup ignores case.
  EXPECT_TRUE(sound.Load("TONE.WAV"));
  // The file exists in the save folder, but a bare name is looked up in the data folder only.
  EXPECT_FALSE(sound.Load("mine.wav"));
  EXPECT_FALSE(sound.Load(""));
}

TEST_F(SoundChannels, CompressedFormatsStayCompressed) {
  for (const auto& [name, type] :
       {std::pair{"a.wav", 0}, std::pair{"a.ogg", 2}, std::pair{"a.opus", 2}}) {
    CSound sound;
    // None of these files exist, so the result is ignored: the type is picked from the extension
    // before the load can fail.
    sound.Load(name);
    EXPECT_EQ(KitTestLastArgs(KitCall::SetCreateSoundDataType), std::vector<double>{double(type)})
        << name;
  }
}

TEST_F(SoundChannels, LoopPointsTheKitRefusesLoopTheWholeSound) {
  CSE se;
  ASSERT_TRUE(se.Load("tone.wav"));
  // The loop points run backwards, from 400 to 100.
  se.Play(true, 400, 100, 1);
  const std::vector<float> mixed = RunFrames(3);
  EXPECT_EQ(CheckSoundMem(se.handle), 1);
  // Three frames are 2400 samples and the tone has 480, so a single burst means that it repeats
  // without a gap.
  EXPECT_EQ(BurstStarts(mixed), std::vector<int>{0});
}

// A loop without points loops the whole sound, even when an earlier play of the same handle
// looped an area.
TEST_F(SoundChannels, ALoopWithoutPointsLoopsTheWholeSound) {
  CBGMObject music;
  ASSERT_TRUE(music.Load("long.wav"));
  music.Play(true, 100, 200, 1);
  RunFrames(3);
  music.Play(true, 0, 0, 1);
  RunFrames(30);  // half a second
  EXPECT_EQ(CheckSoundMem(music.handle), 1);
  // Thirty frames are 500 ms. A position held inside the earlier area would stay well below that,
  // and one that had not restarted from 0 would read about 550, outside the tolerance.
  EXPECT_NEAR(GetSoundCurrentTime(music.handle), 500, 20);
}

TEST_F(SoundChannels, VoiceRemembersItsLetterAndPlaysCentred) {
  CVoice voice;
  folder_->Write("data/voices/v01.wav", MakeToneWav(kToneSamples));
  voice.Play(false, 0, "voices\\v01.wav", 0.5f);
  // The folder is dropped, with a backslash accepted as separator, and the name is kept in upper
  // case. The letter is the first character of that name.
  EXPECT_EQ(voice.fileName, "V01.WAV");
  EXPECT_EQ(voice.letter, "V");
  EXPECT_EQ(voice.voice.gain, 0.5f);
  EXPECT_EQ(CheckSoundMem(voice.voice.handle), 1);
  EXPECT_EQ(KitTestLastArgs(KitCall::ChangePanSoundMem),
            (std::vector<double>{0, static_cast<double>(voice.voice.handle)}));
  // The letter is a whole character, not the first byte of its encoding.
  EXPECT_EQ(VoiceLetter("a/あいう.ogg"), "あ");

  ASSERT_TRUE(voice.background.Load("long.wav"));
  voice.backgroundLetter = "L";
  voice.StopBackground();
  EXPECT_EQ(voice.background.handle, -1);
  EXPECT_TRUE(voice.backgroundLetter.empty());
}

TEST_F(SoundChannels, RegistryHoldsEveryLiveSound) {
  // Counts are taken relative to this one, as the registry is global.
  const size_t before = g_soundRegistry.size();
  {
    CVoice voice;
    CSEHandler handler;
    handler.slots[7].sound = new CSE();
    handler.slots[7].name = "seven";
    // The voice brings two sounds, its own and the background one, and the slot brings the third.
    EXPECT_EQ(g_soundRegistry.size(), before + 3);
    // The handler owns the sound in its slot: Clear deletes it, and with that it leaves the
    // registry.
    handler.Clear();
    EXPECT_EQ(handler.slots[7].sound, nullptr);
    EXPECT_EQ(g_soundRegistry.size(), before + 2);
  }
  EXPECT_EQ(g_soundRegistry.size(), before);
  CSound sound;
  // Reports 1 when the sound was listed and 0 when it was already gone. The destructor runs
  // afterwards on a sound no longer in the registry.
  EXPECT_EQ(UnregisterSound(&sound), 1);
  EXPECT_EQ(UnregisterSound(&sound), 0);
}

}  // namespace
