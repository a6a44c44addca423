/*
 * Exercises the main object that the fixture builds over a 320 x 240 screen: its defaults, sound
 * channels, card collection, screens, run and camera. Most tests call one of its methods and then
 * read its public fields, the globals it owns or the kit's call log. The sound tests add tone
 * files and a mixer stepped by hand, so volume changes are looked at after StepSoundRegistry.
 * Tests that delete the object themselves must null main_, since the fixture's TearDown deletes it
 * too.
 */
#include "app/main_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "adv/adv_script.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "display/curve_table.h"
#include "kit/sound.h"
#include "main_fixture.h"
#include "settings/save/game_data.h"
#include "support/wav_writer.h"

namespace {

using MainObject = MainFixture;

TEST_F(MainObject, ConstructorSetsTheRootAndTheDefaults) {
  EXPECT_EQ(g_main, main_);
  EXPECT_NE(g_taskHeap, nullptr);
  EXPECT_EQ(main_->frameRate.fps, 60u);
  EXPECT_EQ(main_->quakeAmplitude, 8);
  EXPECT_EQ(main_->axisMode, 1);
  EXPECT_EQ(main_->imguiVisible, 1);
  // The camera is centred on the screen, here at (160, 120), with a zoom of 1 meaning unscaled.
  EXPECT_EQ(main_->cameraCentre.x, kWidth / 2);
  EXPECT_EQ(main_->cameraCentre.y, kHeight / 2);
  EXPECT_EQ(main_->cameraZoomX.Value(), 1.0f);
  EXPECT_EQ(main_->focalLength, 1024.0f);
  EXPECT_EQ(main_->usedCharBitmap.size(), kUsedCharWords);
  // The named-object table starts with its 100 entries empty.
  ASSERT_EQ(main_->layerHandler.entries.size(), 100u);
  for (const LayerHandlerEntry& entry : main_->layerHandler.entries) {
    EXPECT_EQ(entry.object, nullptr);
    EXPECT_TRUE(entry.name.empty());
  }
}

// Sounds of the tests below: a second of tone in a data folder of the test's own.
class MainObjectSounds : public MainFixture {
 protected:
  // The base comes first because the tone files are written under the folder it creates.
  // UseToneSounds also clears the call log, so the call counts in these tests start from zero.
  void SetUp() override {
    MainFixture::SetUp();
    UseToneSounds({"se/a.wav", "v.wav", "m.wav"});
  }
  // Reverse order of SetUp: the mixer and data folder are put back before the base ends the kit
  // and removes the files.
  void TearDown() override {
    EndToneSounds();
    MainFixture::TearDown();
  }
};

TEST_F(MainObjectSounds, PlaySeOutsideChannelsZeroToFifteenChangesNoChannel) {
  // 16 and -1 lie just past either end of the range. The zero load count shows that the channel is
  // rejected before the file is loaded, not merely left unplayed.
  for (int channel : {16, -1}) main_->PlaySE(channel, false, 1, "se\\a.wav");
  EXPECT_EQ(KitTestCallCount(KitCall::LoadSoundMem), 0);
  for (const CSE& se : main_->se) EXPECT_FALSE(se.loaded);
  main_->PlaySE(15, false, 1, "se\\a.wav");
  EXPECT_EQ(CheckSoundMem(main_->se[15].handle), 1);
  main_->PlayVoice(16, "v.wav", 1.0f);
  for (const CVoice& v : main_->voice) EXPECT_TRUE(v.fileName.empty());
}

TEST_F(MainObjectSounds, VoiceChannelZeroDucksTheMusicUntilVoicesStop) {
  main_->bgm.Play(true, 0, 0, "m.wav");
  const CBGMObject& music = main_->bgm.objects[main_->bgm.current];
  EXPECT_EQ(music.volumeCache, 70.0f);
  main_->PlayVoice(0, "v.wav", 1.0f);
  // The duck reaches the music at the registry's step: 70 / 1.5 is about 46.7. The return to 70
  // after StopVoices is checked after a step as well.
  StepSoundRegistry();
  EXPECT_EQ(music.volumeCache, 70.0f / 1.5f);
  main_->StopVoices();
  // Stopping keeps the voice loaded; only ReleaseVoices below gives up its handle and file name.
  // The single DeleteSoundMem call covers the whole test, so the stop deleted nothing.
  EXPECT_TRUE(main_->voice[0].voice.loaded);
  StepSoundRegistry();
  EXPECT_EQ(music.volumeCache, 70.0f);

  main_->ReleaseVoices();
  EXPECT_EQ(KitTestCallCount(KitCall::DeleteSoundMem), 1);
  EXPECT_EQ(main_->voice[0].voice.handle, -1);
  EXPECT_FALSE(main_->voice[0].voice.loaded);
  EXPECT_TRUE(main_->voice[0].fileName.empty());
}

TEST_F(MainObjectSounds, AMovieStopsEffectsVoicesAndMusicButNotTheBackgroundSounds) {
  main_->bgm.Play(true, 0, 0, "m.wav");
  // Set directly, so the name is known to be filled before the stop and its emptiness afterwards
  // is the stop's doing.
  main_->bgm.name = "m.wav";
  main_->PlaySE(3, false, 1, "se\\a.wav");
  main_->hse[4].Load("se\\a.wav");
  main_->hse[4].Play(false, 0, 0, 1);
  main_->backgroundSe.Play(true, 0, "se\\a.wav");
  main_->PlayVoice(2, "v.wav", 1.0f);
  main_->StopAllSoundsForMovie();
  // A handle of -1 means the sound was released. Effects and voices end that way, while the music
  // keeps its handle and merely no longer plays.
  EXPECT_EQ(main_->se[3].handle, -1);
  EXPECT_EQ(main_->hse[4].handle, -1);
  EXPECT_EQ(main_->voice[2].voice.handle, -1);
  EXPECT_TRUE(main_->bgm.name.empty());
  const CBGMObject& music = main_->bgm.objects[main_->bgm.current];
  EXPECT_NE(music.handle, -1) << "the music is stopped, not released";
  EXPECT_EQ(CheckSoundMem(music.handle), 0);
  EXPECT_EQ(CheckSoundMem(main_->backgroundSe.Current().handle), 1);
}

TEST_F(MainObject, LoadCardDataLoadsTheCollectionOnce) {
  CardDeck saved;
  saved.ids = {7, 8, 9};
  ASSERT_TRUE(saved.SaveJson(g_saveDataFolder + "player.json"));
  main_->LoadCardData();
  ASSERT_NE(main_->globalCardDeck, nullptr);
  CardDatabase* database = main_->cardDatabase;
  CardDeck* deck = main_->globalCardDeck;
  EXPECT_EQ(deck->ids, (std::vector<int32_t>{7, 8, 9}));
  // Emptied in memory only, the file still holding 7, 8 and 9: a second read would bring them
  // back, and the pointer checks would catch replaced objects.
  deck->ids.clear();
  main_->LoadCardData();
  EXPECT_EQ(main_->cardDatabase, database);
  EXPECT_EQ(main_->globalCardDeck, deck);
  EXPECT_TRUE(deck->ids.empty()) << "the second call read the file again";
}

TEST_F(MainObject, DeletingTheMainObjectSavesTheCardCollection) {
  const std::string path = g_saveDataFolder + "player.json";
  main_->LoadCardData();
  main_->globalCardDeck->ids = {42};
  delete main_;
  // Keeps TearDown from deleting the object a second time. The save folder's path stays set until
  // TearDown, so the file can still be read back here.
  main_ = nullptr;
  EXPECT_EQ(g_main, nullptr);
  CardDeck loaded;
  ASSERT_TRUE(loaded.LoadJson(path));
  EXPECT_EQ(loaded.ids, (std::vector<int32_t>{42}));
}

// The destructor writes the collection only once it was loaded, so a run that never touched the
// cards leaves no player.json behind.
TEST_F(MainObject, DeletingWithoutCardDataWritesNoCollection) {
  delete main_;
  main_ = nullptr;
  EXPECT_FALSE(std::filesystem::exists(g_saveDataFolder + "player.json"));
}

TEST_F(MainObject, ScreensOpenByTheirDesignTypeAndUnknownTypesOpenNothing) {
  struct Case {
    int32_t type;
    int screens;
  };
  // Screens are counted by their kind: a screen may bring button sets and a transition along.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.type);
    // The load screen goes by bookmarkType and the config screen by configType, so both are set to
    // the case's type.
    g_defaultSettings->configDesign.bookmarkType = c.type;
    g_defaultSettings->configDesign.configType = c.type;
    main_->OpenLoadScreen();
    EXPECT_EQ(CountTasksOfKind(kConfigScreenKind), c.screens);
    EXPECT_TRUE(main_->OpenConfigScreen(""));
    // The load screen is still open when the config screen joins it, and both are of one kind, so
    // types 0 and 1 count 2 and type 2 counts 0. OpenConfigScreen returns true even when it opens
    // nothing.
    EXPECT_EQ(CountTasksOfKind(kConfigScreenKind), 2 * c.screens);
    // The screens stay until the player leaves them.
    DeleteTasksOfKind(kConfigScreenKind);
    main_->Frame(true);
    main_->Frame(true);
  }
}

TEST_F(MainObject, RunEndsOnAQuitRequestAndTearsTheRunDown) {
  main_->fontsRequested = 0;
  // Requested before Run, which would otherwise keep running frames. Run itself frees the task
  // heap, curve table and script, so the later delete in TearDown meets them already null.
  main_->RequestQuit();
  main_->Run();
  EXPECT_EQ(g_taskHeap, nullptr);
  EXPECT_EQ(g_curveTable, nullptr);
  EXPECT_EQ(main_->script, nullptr);
}

TEST_F(MainObject, ResetCameraRestoresTheDefaults) {
  // Each value is first moved off its default, so the checks cannot pass on untouched fields.
  // Position and angle return to 0, but zoom returns to 1.
  main_->cameraX = {5.0f, 1.0f};
  main_->cameraZoomY = {3.0f, 0.5f};
  main_->cameraAngle = {30.0f, 0.0f};
  main_->focalLength = 3.0f;
  main_->ResetCamera();
  EXPECT_EQ(main_->cameraX.Value(), 0.0f);
  EXPECT_EQ(main_->cameraZoomY.Value(), 1.0f);
  EXPECT_EQ(main_->cameraAngle.Value(), 0.0f);
  EXPECT_EQ(main_->focalLength, 1024.0f);
}

}  // namespace
