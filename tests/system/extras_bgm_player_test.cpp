// The music room: choosing tracks over separators, what reaches the mixer, the advance after a
// play-once track, and a room with no tracks or a track that cannot be loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "system/extras/bgm_player.h"
#include "system/extras_bgm_fixture.h"

namespace {

// Rows: 0 "A", 1 separator, 2 "B", 3 separator, 4 separator, 5 "C".
BgmPlayerState ListWithSeparators() {
  BgmPlayerState player;
  for (const char* title : {"A", "", "B", "", "", "C"}) {
    BgmEntry entry;
    entry.title = title;
    player.entries.push_back(entry);
  }
  return player;
}

TEST(BgmPlayerChoice, PreviousAndNextStepOverOneSeparatorAndStopAtTheEnds) {
  struct Case {
    const char* what;
    int32_t from;
    bool next;
    int32_t to;
  };
  const Case cases[] = {
      {"next over a separator", 0, true, 2},
      {"next over one of two separators lands on the second", 2, true, 4},
      {"next from the last row goes to the first", 5, true, 0},
      {"next with nothing chosen", -1, true, 0},
      {"previous over a separator", 2, false, 0},
      {"previous over one of two separators lands on the first", 5, false, 3},
      {"previous on the first row stays", 0, false, 0},
      {"previous with nothing chosen", -1, false, 0},
  };
  for (const Case& c : cases) {
    BgmPlayerState player = ListWithSeparators();
    player.currentIndex = c.from;
    if (c.next) {
      BgmPlayerNext(player);
    } else {
      BgmPlayerPrevious(player);
    }
    EXPECT_EQ(player.currentIndex, c.to) << c.what;
    EXPECT_TRUE(player.playRequest) << c.what;
  }
}

TEST(BgmPlayerChoice, WithoutTracksNoButtonChoosesOrAsksForPlay) {
  BgmPlayerState player;
  BgmPlayerPlay(player);
  BgmPlayerNext(player);
  BgmPlayerPrevious(player);
  BgmPlayerChoose(player, 0);
  EXPECT_EQ(player.currentIndex, -1);
  EXPECT_FALSE(player.playRequest);
  // A request left over with nothing to play starts nothing and reads no entry.
  player.playRequest = true;
  StepBgmPlayer(player);
  EXPECT_FALSE(player.playRequest);
  EXPECT_EQ(CurrentBgmEntry(player), nullptr);
}

class BgmRoom : public ExtrasScreenFixture {
 protected:
  void SetUp() override {
    ExtrasScreenFixture::SetUp();
    settings_->bgmFile = "kuv\\bgm\\bgm.xml";
    settings_->bgmFolder = "kuv\\bgm\\";
  }
  void WriteRoom(const std::string& rows) {
    WriteData("kuv/bgm/bgm.xml", "<bgmmode><default cover=\"\"/>" + rows + "</bgmmode>");
  }
  CSystemBGMMode* OpenWindow() {
    auto* room = new CSystemBGMMode();
    Frames(CSystemBGMMode::kOpeningFrames);
    EXPECT_EQ(room->state, CSystemBGMMode::kOpen);
    EXPECT_TRUE(Click("bgm_icon"));
    EXPECT_TRUE(room->player.windowOpen);
    return room;
  }
  static CBGM& Music() { return *g_soundHost.bgm; }
  // A click, and the update after it, which starts what the click asked for.
  bool Press(const char* label) {
    const bool clicked = Click(label);
    Frames(1);
    return clicked;
  }
};

TEST_F(BgmRoom, AChosenRowPlaysWithItsLoopPointsAndItsLength) {
  WriteTone("bgm/one.wav", 2);
  WriteTone("bgm/two.wav", 3);
  WriteRoom(
      "<bgm title=\"One\" composer=\"X\" file=\"bgm/one.wav\" in=\"4800\" out=\"48000\"/>"
      "<bgm title=\"\"/>"
      "<track title=\"Two\" file=\"bgm/two.wav\" repeat=\"1\"/>");
  CSystemBGMMode* room = OpenWindow();
  ASSERT_EQ(room->player.entries.size(), 3u);
  EXPECT_EQ(room->player.entries[0].length, 2);
  EXPECT_EQ(room->player.entries[1].length, 0) << "a separator is not measured";
  EXPECT_EQ(room->player.entries[2].length, 3) << "every element after the first <bgm> counts";

  KitTestResetCallLog();
  ASSERT_TRUE(Press("bgm_row_0"));
  EXPECT_EQ(room->player.currentIndex, 0);
  EXPECT_EQ(Music().name, "bgm/one.wav");
  const int handle = Music().Current().handle;
  ASSERT_NE(handle, -1);
  EXPECT_EQ(KitTestLastArgs(KitCall::SetLoopAreaSamplePosSoundMem),
            (std::vector<double>{4800, 48000, static_cast<double>(handle)}));
  EXPECT_EQ(KitTestLastArgs(KitCall::PlaySoundMem),
            (std::vector<double>{static_cast<double>(handle), DX_PLAYTYPE_LOOP, 1}));
  EXPECT_TRUE(BgmPlayerMusicPlaying());

  // Next steps over the separator; stop silences the music and keeps the choice.
  ASSERT_TRUE(Press("bgm_next"));
  EXPECT_EQ(room->player.currentIndex, 2);
  EXPECT_EQ(Music().name, "bgm/two.wav");
  ASSERT_TRUE(Press("bgm_stop"));
  EXPECT_FALSE(BgmPlayerMusicPlaying());
  EXPECT_EQ(Music().name, "");
  EXPECT_EQ(room->player.currentIndex, 2);

  // The room goes at once and leaves the music as it is.
  ASSERT_TRUE(Press("bgm_play"));
  EXPECT_TRUE(BgmPlayerMusicPlaying());
  DeleteTasksOfKind(CSystemBGMMode::kKind);
  Frames(2);
  EXPECT_TRUE(BgmPlayerMusicPlaying());
  EXPECT_EQ(Music().name, "bgm/two.wav");
}

TEST_F(BgmRoom, WithHoldOffAnEndedPlayOnceTrackFadesAndTheNextStartsAfter240Frames) {
  WriteTone("bgm/one.wav", 2);
  WriteTone("bgm/two.wav", 2);
  WriteRoom(
      "<bgm title=\"One\" file=\"bgm/one.wav\" repeat=\"1\"/>"
      "<bgm title=\"Two\" file=\"bgm/two.wav\"/>");
  CSystemBGMMode* room = OpenWindow();
  ASSERT_TRUE(Press("bgm_hold"));
  EXPECT_FALSE(room->player.hold);
  ASSERT_TRUE(Press("bgm_row_0"));
  ASSERT_EQ(Music().name, "bgm/one.wav");

  int frames = 0;
  int endedAt = -1;
  while (Music().name != "bgm/two.wav" && frames < 1000) {
    Frames(1);
    ++frames;
    if (endedAt < 0 && room->player.ended > 0) {
      endedAt = frames;
      EXPECT_NEAR(room->player.progress, 1.0f, 0.01f);
    }
  }
  // Two seconds of music, less the frames the clicks took, then 240 frames of fade and wait.
  ASSERT_GT(endedAt, 0);
  EXPECT_NEAR(endedAt, 120, 6);
  EXPECT_NEAR(frames - endedAt, 242, 2);
  EXPECT_EQ(room->player.currentIndex, 1);
  EXPECT_EQ(room->player.ended, 0);
}

// A looping track of whole seconds never plays at its length, and one looping an area before its
// end never reaches it; each still counts as ended after one pass, and with hold off the next
// track follows. With hold on the ended loop stays and sounds on.
TEST_F(BgmRoom, ALoopingTrackEndsAfterOnePassWhereverItsLoopEnds) {
  WriteTone("bgm/whole.wav", 1);
  WriteTone("bgm/next.wav", 1);
  WriteRoom(
      "<bgm title=\"Whole\" file=\"bgm/whole.wav\"/>"
      "<bgm title=\"Area\" file=\"bgm/whole.wav\" in=\"12000\" out=\"24000\"/>"
      "<bgm title=\"Next\" file=\"bgm/next.wav\"/>");
  CSystemBGMMode* room = OpenWindow();
  // Frames from the click to the first jump back: the whole second, or the half second before
  // the loop end, less the frame the click took.
  const auto framesToEnd = [&] {
    for (int frames = 1; frames <= 200; ++frames) {
      Frames(1);
      if (room->player.ended > 0) return frames;
    }
    return -1;
  };
  ASSERT_TRUE(Press("bgm_row_1"));
  EXPECT_NEAR(framesToEnd(), 30, 4) << "the loop area";
  EXPECT_TRUE(BgmPlayerMusicPlaying());
  EXPECT_EQ(room->player.currentIndex, 1) << "hold is on";

  ASSERT_TRUE(Press("bgm_hold"));
  ASSERT_FALSE(room->player.hold);
  ASSERT_TRUE(Press("bgm_row_0"));
  EXPECT_NEAR(framesToEnd(), 60, 4) << "the whole sound";
  Frames(kBgmAdvanceFrames + 2);
  EXPECT_EQ(room->player.currentIndex, 1);
  EXPECT_EQ(Music().name, "bgm/whole.wav");
  EXPECT_EQ(room->player.ended, 0);
}

TEST_F(BgmRoom, HoldKeepsAnEndedTrackAndAnUnreadableTrackShowsNoProgress) {
  WriteTone("bgm/one.wav", 1);
  WriteRoom(
      "<bgm title=\"One\" file=\"bgm/one.wav\" repeat=\"1\"/>"
      "<bgm title=\"Gone\" file=\"bgm/missing.wav\"/>");
  CSystemBGMMode* room = OpenWindow();
  ASSERT_TRUE(Press("bgm_row_0"));
  Frames(120);
  EXPECT_GT(room->player.ended, 0);
  EXPECT_EQ(room->player.currentIndex, 0) << "hold is on: the ended track stays";

  ASSERT_TRUE(Press("bgm_row_1"));
  EXPECT_EQ(room->player.entries[1].length, 0);
  EXPECT_EQ(room->player.currentIndex, 1);
  EXPECT_EQ(room->player.progress, 0.0f);
  EXPECT_FALSE(std::isnan(room->player.progress));
  EXPECT_FALSE(BgmPlayerMusicPlaying());
}

TEST_F(BgmRoom, AnEmptyListOrAMissingFileGivesARoomWhoseButtonsDoNothing) {
  for (bool withFile : {true, false}) {
    if (withFile) WriteRoom("");
    if (!withFile) std::filesystem::remove(folder_ / "data" / "kuv" / "bgm" / "bgm.xml");
    CSystemBGMMode* room = OpenWindow();
    EXPECT_TRUE(room->player.entries.empty());
    KitTestResetCallLog();
    for (const char* button : {"bgm_play", "bgm_next", "bgm_previous", "bgm_pause"}) {
      EXPECT_TRUE(Press(button)) << button;
    }
    EXPECT_EQ(room->player.currentIndex, -1);
    EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 0);
    EXPECT_EQ(KitTestCallCount(KitCall::LoadSoundMem), 0);
    delete room;
  }
}

}  // namespace
