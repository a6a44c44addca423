// An old-style script played as the player plays it: a background, two characters, a choice,
// music and a timed wait, then a scene title that saves automatically, a line, and the automatic
// load, which brings the scene back as it was saved.
#include <filesystem>
#include <string>

#include "adv/window/message_window.h"
#include "io/button.h"
#include "kit/sound.h"
#include "settings/global_config.h"
#include "state_fixture.h"

namespace {

constexpr char kStory[] =
    "BG \"bg\\red.png\"\n"
    "CHARA 1, \"bg\\blue.png\"\n"
    "CHARA 2, \"bg\\red.png\"\n"
    "SELECT V, \"Stay\", \"Leave\"\n"
    "BGM \"music\\theme.ogg\"\n"
    "WAITMS 1000\n"
    "SCENETITLE \"Two\"\n"
    "＠\nThe rain kept on.\n\n"
    "AUTOLOADSYSTEM\n"
    "END\n";

// The thread's state while a timed wait holds it.
constexpr int kTimedWaitState = 4399;

bool Plays(const CSound& sound) {
  return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

class LegacyStoryScenario : public StateFixture {
 protected:
  bool AutoSaved() const { return SlotExists(options_->GetAutoSaveSlot()); }
  int ThreadState() const { return host_->threads.front()->token; }
};

TEST_F(LegacyStoryScenario, LeaveIsPickedTheSceneSavesAndTheAutomaticLoadBringsItBack) {
  options_->enableAutoSave = true;
  options_->autoSaveSlot = 0;
  MakeHost({{"a.txt", kStory}});
  // The background and the characters' waits run out before the choice opens.
  for (int i = 0; i < 120 && host_->choiceButtons == nullptr; ++i) Frames(1);
  ASSERT_NE(host_->choiceButtons, nullptr);
  ASSERT_NE(host_->GetLayer(0), nullptr);
  ASSERT_NE(host_->GetLayer(1), nullptr);
  ASSERT_NE(host_->GetLayer(2), nullptr);
  EXPECT_EQ(host_->GetLayer(0)->GetFileName(), "bg\\red.png");
  EXPECT_EQ(host_->GetLayer(1)->GetFileName(), "bg\\blue.png");
  EXPECT_FALSE(Plays(main_->bgm.Current()));

  // The bar is pressed and let go; the pick, the music and the timed wait follow in the frame
  // it is let go. WAITMS 1000 then holds the thread for 65 frames, before the scene title and
  // its save.
  Frames(20);
  CButton* leave = host_->choiceButtons->GetButton(1);
  ASSERT_NE(leave, nullptr);
  KitTestSetMousePoint(static_cast<int>(leave->GetX() + leave->GetWidth() / 2),
                       static_cast<int>(leave->GetY() + leave->GetHeight() / 2));
  KitTestSetMouseButtons(1);
  Frames(1);
  KitTestSetMouseButtons(0);
  int held = 0;
  for (int frame = 0; frame < 200; ++frame) {
    Frames(1);
    if (ThreadState() != kTimedWaitState) {
      if (held > 0) break;
      continue;
    }
    if (held == 0) {
      EXPECT_EQ(Var("V"), 1.0);
      EXPECT_EQ(host_->choiceButtons, nullptr);
      EXPECT_TRUE(Plays(main_->bgm.Current()));
      // The choice may have saved on its own; the scene title's save is watched from here.
      std::filesystem::remove(g_saveDataFolder +
                              g_gameData->SlotFileName(options_->GetAutoSaveSlot()));
    }
    EXPECT_FALSE(AutoSaved()) << "frame " << held;
    ++held;
  }
  EXPECT_EQ(held, 65);
  EXPECT_EQ(g_gameData->sceneTitle, "Two");
  EXPECT_TRUE(AutoSaved());
  for (int i = 0; i < 60 && !host_->MessageWindow(); ++i) Frames(1);
  ASSERT_NE(host_->MessageWindow(), nullptr);
  EXPECT_EQ(host_->MessageWindow()->currentText, "The rain kept on.");

  // The scene changes behind the save's back before the line is clicked away.
  host_->ReleaseLayer(1);
  host_->ReleaseLayer(2);
  StopSoundMem(main_->bgm.Current().handle);
  g_gameData->scriptSaveData.script.Variable.LookUp("V").value = 7;
  g_gameData->SetSceneTitle("");
  ASSERT_FALSE(Plays(main_->bgm.Current()));

  Frames(40);
  ClickAt(5, 200);
  Frames(2);
  EXPECT_EQ(Var("V"), 1.0);
  ASSERT_NE(host_->GetLayer(0), nullptr);
  ASSERT_NE(host_->GetLayer(1), nullptr);
  ASSERT_NE(host_->GetLayer(2), nullptr);
  EXPECT_EQ(host_->GetLayer(1)->GetFileName(), "bg\\blue.png");
  EXPECT_EQ(host_->GetLayer(2)->GetFileName(), "bg\\red.png");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_EQ(host_->choiceButtons, nullptr) << "the choice is not asked again";
  // The story resumed at the scene title, which ran again, and shows its line once more.
  EXPECT_EQ(g_gameData->sceneTitle, "Two");
  ASSERT_NE(host_->MessageWindow(), nullptr);
  EXPECT_EQ(host_->MessageWindow()->currentText, "The rain kept on.");
}

}  // namespace
