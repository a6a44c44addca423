// What the emptying of the slots and a new game (the host's reset, run by every load, title
// return and scene replay) leave of the game before: each value set first and looked at after.
#include <functional>
#include <string>
#include <vector>

#include "base/task.h"
#include "kit/heap.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_save_record.h"
#include "state_fixture.h"

namespace {

class HostReset : public StateFixture {};

TEST_F(HostReset, EachValueOfTheGameBeforeGoesWithTheStepThatOwnsIt) {
  struct Case {
    const char* what;
    std::function<void(CAdvScript&, GameSaveRecord&)> set;
    std::function<bool(const CAdvScript&, const GameSaveRecord&)> emptied;
    bool byClearSlots;  // else only the reset empties it
  };
  const Case cases[] = {
      {"a slot's remembered skin",
       [](CAdvScript& h, GameSaveRecord&) {
         h.layerSkins[3] = {"summer", "chara\\mina.atlas"};
       },
       [](const CAdvScript& h, const GameSaveRecord&) {
         return h.layerSkins[3].skin.empty() && h.layerSkins[3].file.empty();
       },
       true},
      {"the dialog's answer and text",
       [](CAdvScript& h, GameSaveRecord&) {
         h.dialogAnswer = 0.0;
         h.dialogText = "Mina";
       },
       [](const CAdvScript& h, const GameSaveRecord&) {
         return h.dialogAnswer == 1.0 && h.dialogText.empty();
       },
       true},
      {"the card screens' results",
       [](CAdvScript& h, GameSaveRecord&) {
         h.cardBattleResult = 1.0;
         h.lastFaceHp = 4.0;
         h.lastWinCardId = 12.0;
         h.lastCardName = "Dragon";
       },
       [](const CAdvScript& h, const GameSaveRecord&) {
         return h.cardBattleResult == 0.0 && h.lastFaceHp == 0.0 && h.lastWinCardId == 0.0 &&
                h.lastCardName.empty();
       },
       true},
      {"the screen colour",
       [](CAdvScript&, GameSaveRecord&) { g_gameData->SetScreenColor(0.5f, 0.25f, 0.0f); },
       [](const CAdvScript&, const GameSaveRecord& r) {
         return r.values55455[0] == 1.0f && r.values55455[1] == 1.0f && r.values55455[2] == 1.0f;
       },
       false},
      {"the choice table",
       [](CAdvScript&, GameSaveRecord& r) { SetChoiceEntry(r, 0, 1, 1, "Go", "", 0, 0, 0); },
       [](const CAdvScript&, const GameSaveRecord& r) { return CountChoiceEntries(r) == 0; },
       false},
      {"the menus' switches and shown marks",
       [](CAdvScript& h, GameSaveRecord& r) {
         h.topMenuEnabled = h.bottomMenuEnabled = 0;
         r.story.topMenuShown = r.story.bottomMenuShown = 0;
       },
       [](const CAdvScript& h, const GameSaveRecord& r) {
         return h.topMenuEnabled == 1 && h.bottomMenuEnabled == 1 && r.story.topMenuShown == 1 &&
                r.story.bottomMenuShown == 1;
       },
       false},
      {"the chat mode", [](CAdvScript&, GameSaveRecord& r) { r.smartPhoneChatMode = 1; },
       [](const CAdvScript&, const GameSaveRecord& r) { return r.smartPhoneChatMode == 0; }, false},
  };
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  for (const bool reset : {false, true}) {
    for (const Case& c : cases) c.set(*host_, Record());
    if (reset) {
      host_->Reset();
    } else {
      host_->ClearSlots();
    }
    for (const Case& c : cases) {
      EXPECT_EQ(c.emptied(*host_, Record()), reset || c.byClearSlots)
          << c.what << (reset ? " after a reset" : " after the slots were emptied");
    }
  }
}

// The menus switch themselves on when they are made; a new game whose menus find no room in the
// task heap must not keep the last game's MENU OFF either, which would refuse every automatic
// save.
TEST_F(HostReset, ANewGameSwitchesTheMenusOnEvenWhenTheyCannotBeMade) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  host_->topMenuEnabled = host_->bottomMenuEnabled = 0;
  std::vector<void*> filler;
  for (size_t size = size_t{1} << 20; size >= 8; size /= 2) {
    while (void* block = BlockHeapAlloc(g_taskHeap, size)) filler.push_back(block);
  }
  host_->Reset();
  for (void* block : filler) BlockHeapFree(g_taskHeap, block);
  ASSERT_EQ(host_->TopMenu(), nullptr);
  ASSERT_EQ(host_->BottomMenu(), nullptr);
  EXPECT_EQ(host_->topMenuEnabled, 1);
  EXPECT_EQ(host_->bottomMenuEnabled, 1);
}

}  // namespace
