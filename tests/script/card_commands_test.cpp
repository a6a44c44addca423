// The CARD statements run by the main object's frames: card slots (out of range, and cards a
// battle deleted), value statements and their result variable, the pack and merge rules of the
// collections, the waits of the roulette, the single-card reward and the battle, and the shared
// collection's file when it is damaged.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "card/card_deck.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/rewards/card_get.h"
#include "card/rewards/card_roulette.h"
#include "card/scene/card_game.h"
#include "card_command_fixture.h"
#include "script/commands/card/card_collections.h"
#include "script/commands/item_list.h"

namespace {

TEST_F(CardCommands, SlotsOutOfRangeAndSlotsWhoseCardIsGoneAreLeftAlone) {
  CScriptThread& thread = Load(
      "CARD.LOAD(0, \"f.png\", \"b.png\", 10, 20)\n"
      "CARD.LOAD(1024, \"f.png\", \"b.png\", 0, 0)\n"
      "CARD.LOAD(-1, \"f.png\", \"b.png\", 0, 0)\n"
      "CARD.FLIP(1024, 20)\n"
      "CARD.MOVE(-1, 0, 5, 5)\n"
      "CARD.MOVE(0, 0, 30, 40)\n"
      "CARD.SCALE(0, 30, 50, 200)\n"
      "CARD.FLIP(1, 20)\n"
      "END\n"
      "CARD.MOVE(0, 0, 50, 60)\n"
      "CARD.BACK(0, 20)\n"
      "CARD.LOAD(1023, \"f.png\", \"b.png\", 0, 0)\n"
      "DONE = 1\n"
      "END\n");
  Frame();
  ASSERT_EQ(CardCount(), 1);
  EXPECT_NE(Log().find("CARD.LOAD: slot 1024"), std::string::npos);
  EXPECT_NE(Log().find("CARD.LOAD: slot -1"), std::string::npos);
  CCard* card = thread.cardObjects[0].Get();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->state.motion.x, 30);
  EXPECT_EQ(card->state.motion.y, 40);
  EXPECT_FLOAT_EQ(card->state.motion.targetScaleX, 0.5f);
  EXPECT_FLOAT_EQ(card->state.motion.targetScaleY, 2.0f);

  // A battle's end deletes every card; the slot still names it.
  DeleteTasksOfKind(CCard::kKind);
  EXPECT_EQ(thread.cardObjects[0].Get(), nullptr);
  Frames(3);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(thread.cardObjects[0].Get(), nullptr);
  EXPECT_NE(thread.cardObjects[1023].Get(), nullptr);
  EXPECT_EQ(CardCount(), 1);
}

TEST_F(CardCommands, ValueStatementsWriteTheAssignedVariableInTheSameFrame) {
  g_gameData->saveCardDeck.ids = {12, 5};
  host_->lastFaceHp = 17;
  host_->lastWinCardId = 5;
  Load(
      "B = 12\n"
      // B is read as an argument after the statement took A as its result.
      "A = CARD.CHECK.ID(B)\n"
      "C = CARD.CHECK.ID(3)\n"
      "H = CARD.CHECK.LASTFACEHP()\n"
      "W = CARD.CHECK.LASTWINCARD.ID()\n"
      "AFTER = 1\n"
      "END\n");
  Frame();
  EXPECT_EQ(Var("A"), 1.0);
  EXPECT_EQ(Var("B"), 12.0);
  EXPECT_EQ(Var("C"), 0.0);
  EXPECT_EQ(Var("H"), 17.0);
  EXPECT_EQ(Var("W"), 5.0);
  EXPECT_EQ(Var("AFTER"), 1.0);
  // The host's fields are the card results the scenes write.
  EXPECT_EQ(&GetCardResults(), static_cast<CardResults*>(host_));
}

TEST_F(CardCommands, PacksTakeTheFilesIdsThenTheNumbersWithinTheCopyLimits) {
  WriteData("card/pack.json",
            R"({"root":{"title":"","version":1,"type":0,"deck":[12,7,7,99,12]}})");
  g_gameData->saveCardDeck.ids = {7, 12};
  Load(
      "CARD.GET.PACK(\"card\\pack.json\", 5, 5, \"card\\absent.json\")\n"
      "CARD.GET.PACK.SILENT(3)\n"
      "END\n");
  Frame();
  // File: 12, 7 (one copy of a collect card), 12; then 5 twice; then 3. Card 99 has no record.
  EXPECT_EQ(g_gameData->saveCardDeck.ids, (std::vector<int32_t>{7, 12, 12, 12, 5, 5, 3}));
}

TEST_F(CardCommands, SavingMergesTheSaveIntoTheSharedCollection) {
  struct Row {
    std::vector<int32_t> save;
    std::vector<int32_t> shared;
    std::vector<int32_t> merged;
  };
  const Row rows[] = {
      {{}, {3}, {3}},              // an empty save merges nothing
      {{3, 3, 5}, {}, {3, 3, 5}},  // an empty shared collection becomes a copy
      {{3, 3}, {3}, {3, 3}},       // the copies the shared one lacks
      {{3, 5, 3}, {5, 12}, {5, 12, 3, 3}},
      {{3, 3, 3, 3, 3, 3}, {3}, {3, 3, 3, 3}},  // within the copy limit
      {{7, 7, 99}, {12}, {12, 7}},              // a collect card once; no record, no card
  };
  for (const Row& row : rows) {
    CardDeck save;
    save.ids = row.save;
    CardDeck shared;
    shared.ids = row.shared;
    MergeIntoSharedCollection(save, shared);
    EXPECT_EQ(shared.ids, row.merged);
  }

  // Through the statements: the save's cards go to the shared collection, and back.
  g_gameData->saveCardDeck.ids = {3, 3};
  main_->globalCardDeck->ids = {3};
  Load(
      "CARD.SAVE.GLOBAL()\n"
      "END\n"
      "CARD.LOAD.GLOBAL()\n"
      "END\n");
  Frame();
  EXPECT_EQ(main_->globalCardDeck->ids, (std::vector<int32_t>{3, 3}));
  main_->globalCardDeck->ids = {12};
  Frame();
  EXPECT_EQ(g_gameData->saveCardDeck.ids, std::vector<int32_t>{12});
}

TEST_F(CardCommands, ARouletteGivesItsPickAndAnEmptyOrVanishedOneGivesMinusOne) {
  Load(
      "P = CARD.ROULETTE(0, 0, 0, 0, 0)\n"
      "AFTER = 1\n"
      "Q = CARD.ROULETTE(1, 1, 1, 10, 0)\n"
      "R = 5\n"
      "END\n"
      "S = CARD.ROULETTE(1, 1, 0, 10, 0)\n"
      "T = 5\n"
      "END\n");
  CScriptThread& thread = *host_->threads.front();
  Frame();
  EXPECT_EQ(Var("P"), -1.0);
  EXPECT_EQ(Var("AFTER"), 1.0);
  ASSERT_NE(thread.cardRoulette.Get(), nullptr);
  Frames(2);
  EXPECT_EQ(Var("R"), 0.0);
  thread.cardRoulette.Get()->chosenKind = 2;
  Frame();
  EXPECT_EQ(Var("Q"), 2.0);
  EXPECT_EQ(Var("R"), 5.0);
  DeleteTasksOfKind(CCardRoulette::kKind);
  DeleteTasksOfKind(CCard::kKind);

  // A roulette deleted before its pick (a reset) leaves nothing to wait for.
  Frame();
  ASSERT_NE(thread.cardRoulette.Get(), nullptr);
  EXPECT_EQ(Var("T"), 0.0);
  DeleteTasksOfKind(CCardRoulette::kKind);
  Frame();
  EXPECT_EQ(Var("S"), -1.0);
  EXPECT_EQ(Var("T"), 5.0);
}

TEST_F(CardCommands, ASingleCardRewardNamesItsCardAtOnceAndHoldsTheScript) {
  Load(
      "N = CARD.GET.ID(12, 0, 0)\n"
      "AFTER = 1\n"
      "M = CARD.GET.ID(99, 0, 0)\n"
      "DONE = 1\n"
      "END\n");
  Frame();
  EXPECT_EQ(Text("N"), "剣士");
  EXPECT_EQ(g_gameData->saveCardDeck.ids, std::vector<int32_t>{12});
  Frames(3);
  EXPECT_EQ(Var("AFTER"), 0.0);
  DeleteTasksOfKind(CCardGet::kKind);
  Frame();
  EXPECT_EQ(Var("AFTER"), 1.0);
  // No card of that id: an empty name, and the scene ends on its first update.
  EXPECT_EQ(Text("M"), "");
  Frames(2);
  EXPECT_EQ(Var("DONE"), 1.0);
}

// The battle scene makes no card before its boards are built: the statement waits on the scene
// as well as on every card, so that the result is the finished battle's.
TEST_F(CardCommands, TheBattleResultWaitsForTheSceneAndEveryCard) {
  host_->cardBattleResult = 7;
  Load(
      "R = CARD.ENGINE(20, 1, 2, 0, 6)\n"
      "AFTER = 1\n"
      "END\n");
  CScriptThread& thread = *host_->threads.front();
  Frame();
  ASSERT_TRUE(HasTaskOfKind(CCardGame::kKind));
  EXPECT_FALSE(HasTaskOfKind(CCard::kKind));
  Frames(3);
  EXPECT_EQ(Var("AFTER"), 0.0);
  EXPECT_EQ(Var("R"), 0.0);
  DeleteTasksOfKind(CCardGame::kKind);
  // A popup of the battle still playing.
  auto* card = new CCard(0.0f, 0.0f, 1.0f, 1.0f, "f.png", "b.png");
  card->DeleteAfter(3);
  host_->cardBattleResult = 1;
  Frame();
  EXPECT_EQ(Var("AFTER"), 0.0);
  Frames(5);
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(Var("AFTER"), 1.0);
  (void)thread;
}

// A shared collection file that does not read is moved aside before the game can write over it,
// and the run's collection is saved in its place.
TEST_F(CardCommands, ADamagedSharedCollectionIsKeptAside) {
  const std::filesystem::path file = folder_ / "save" / "player.json";
  const std::string damaged = "{\"deck\":[1,2,";
  struct Row {
    bool namesTaken;  // every damaged-copy name already in use: the file cannot be moved
  };
  for (const Row row : {Row{false}, Row{true}}) {
    delete main_;
    std::filesystem::remove_all(folder_ / "save");
    std::filesystem::create_directories(folder_ / "save");
    std::ofstream(file, std::ios::binary) << damaged;
    if (row.namesTaken) {
      for (int i = 0; i < 100; ++i) {
        std::ofstream(folder_ / "save" / ("player.json.damaged" + (i ? std::to_string(i) : "")))
            << "old";
      }
    }
    main_ = new CMain(width_, height_, 60, screen_);
    host_ = new ProbeHost();
    main_->script = host_;
    main_->LoadCardData();
    ASSERT_NE(main_->globalCardDeck, nullptr);
    EXPECT_TRUE(main_->globalCardDeck->ids.empty());
    g_gameData->saveCardDeck.ids = {3, 12};
    Load("CARD.SAVE.GLOBAL()\nEND\n");
    Frame();
    EXPECT_EQ(main_->globalCardDeck->ids, (std::vector<int32_t>{3, 12}));
    delete main_;
    main_ = nullptr;

    auto read = [](const std::filesystem::path& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    if (row.namesTaken) {
      EXPECT_EQ(read(file), damaged);
    } else {
      EXPECT_EQ(read(folder_ / "save" / "player.json.damaged"), damaged);
      CardDeck saved;
      ASSERT_TRUE(saved.LoadJson(g_saveDataFolder + "player.json"));
      EXPECT_EQ(saved.ids, (std::vector<int32_t>{3, 12}));
    }
  }
}

}  // namespace
