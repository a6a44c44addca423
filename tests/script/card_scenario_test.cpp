// A story's card chapter played through the main object's frames on a 1280 x 720 headless game:
// a battle the test plays by clicking hand cards, its result and face toughness, a single-card
// reward, and the deck editor with its question at 29 cards; and the battle statement's
// arguments as the scene takes them.
#include <filesystem>
#include <string>

#include "card/card_deck.h"
#include "card/cards/card.h"
#include "card/editor/card_deck_manager.h"
#include "card/rewards/card_get.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_board.h"
#include "card/scene/card_game.h"
#include "card_command_fixture.h"
#include "system/dialog/dialog_manager.h"

namespace {

class CardChapter : public CardCommands {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    CardCommands::SetUp();
    for (const char* id : {"0001", "0002", "0012", "0900", "0901", "0902", "0021", "0022", "0023",
                           "0024", "0025", "0026", "0027"}) {
      WritePicture(std::string("card/cardimg/") + id + ".png", 100, 140);
    }
    WritePicture("card/card_back1.png", 100, 140);
    WritePicture("card/button_back.png", 80, 40);
    CardDeck deck;
    for (int i = 0; i < 5; ++i) deck.ids.insert(deck.ids.end(), {1, 2});
    WriteDeckFile("enemy.json", deck);
    // 28 cards, four of each unit: the editor's first addition makes the 29 it asks about.
    deck.ids.clear();
    for (int id = 21; id <= 27; ++id) deck.ids.insert(deck.ids.end(), 4, id);
    WriteDeckFile("hero.json", deck);
  }
  std::string MoreCards() override {
    std::string units;
    for (int id = 21; id <= 27; ++id) {
      units += "<card id=\"" + std::to_string(id) +
               "\" power=\"3\" toughness=\"3\" cost=\"1\"><name>兵" + std::to_string(id) +
               "</name><rarity>basic</rarity><type>neuro</type><profession>passer</profession>"
               "</card>\n";
    }
    return units +
           "<card id=\"900\" toughness=\"20\"><name>勇者</name><rarity>basic</rarity>"
           "<type>face</type><profession>passer</profession><deck>hero.json</deck></card>\n"
           "<card id=\"901\" toughness=\"20\"><name>好敵手</name><rarity>basic</rarity>"
           "<type>face</type><profession>passer</profession><deck>enemy.json</deck></card>\n"
           "<card id=\"902\" toughness=\"0\"><name>幻</name><rarity>basic</rarity>"
           "<type>face</type><profession>passer</profession><deck>enemy.json</deck></card>\n"
           "<card id=\"1\" power=\"3\" toughness=\"4\" cost=\"1\"><name>剣士</name>"
           "<rarity>basic</rarity><type>neuro</type><subtype>attacker</subtype>"
           "<profession>passer</profession></card>\n"
           "<card id=\"2\" power=\"1\" toughness=\"6\" cost=\"2\"><name>盾兵</name>"
           "<rarity>basic</rarity><type>neuro</type><subtype>defender</subtype>"
           "<profession>passer</profession></card>\n";
  }
  void WriteDeckFile(const std::string& name, const CardDeck& deck) {
    std::filesystem::create_directories(folder_ / "data" / "card" / "deck");
    ASSERT_TRUE(deck.SaveJson((folder_ / "data" / "card" / "deck" / name).string()));
  }
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frame();
    KitTestSetMouseButtons(0);
    Frame();
  }
  template <typename T>
  static T* First() {
    T* found = nullptr;
    WalkTasks([&](Task* task) {
      if (!found) found = dynamic_cast<T*>(task);
    });
    return found;
  }
  void AnswerDialog(int32_t answer) {
    CDialogManager* dialog = First<CDialogManager>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dialogKind, 21);
    dialog->Answer(answer);
    for (int i = 0; i < 60 && HasTaskOfKind(CDialogManager::kKind); ++i) Frame();
    ASSERT_FALSE(HasTaskOfKind(CDialogManager::kKind));
    Frame();
  }
};

TEST_F(CardChapter, ABattleARewardAndTheDeckEditorRunAsTheStoryWaitsForEach) {
  g_gameData->saveCardDeck.ids = {1};
  Load(
      "R = CARD.ENGINE(20, 900, 901, 0, 6)\n"
      "H = CARD.CHECK.LASTFACEHP()\n"
      "BATTLEDONE = 1\n"
      "N = CARD.GET.ID(12, 0, 0)\n"
      "REWARDDONE = 1\n"
      "CARD.DECK.MANAGER(900)\n"
      "EDITORDONE = 1\n"
      "END\n");
  bool over = false;
  bool playerWon = false;
  double faceToughness = -1.0;
  int played = 0;
  for (int frame = 0; frame < 20000 && Var("BATTLEDONE") == 0.0; ++frame) {
    CCardGame* game = CCardGame::Current();
    if (game && game->Battle()) {
      CardBoard& player = game->Battle()->Player();
      // As the player's fast button sets it: three frames of four go undrawn.
      player.fastMode = true;
      const CardBattleState* face = player.FaceCard();
      faceToughness = face ? face->toughness : 0.0;
      if (game->gameOver) {
        over = true;
        playerWon = game->playerWon;
      }
      CCard* first = player.hand.empty() ? nullptr : CCard::Owning(*player.hand.front());
      if (!game->gameOver && first && player.ReadyStones() > 0) {
        const size_t before = player.hand.size();
        ClickAt(static_cast<int>(first->ScreenX()), static_cast<int>(first->ScreenY()));
        // The click's frames may end the battle, and the board with it.
        if (CCardGame::Current() == game && player.hand.size() < before) ++played;
        continue;
      }
    }
    // The result waits for the scene and every card, effect and popup.
    if (HasTaskOfKind(CCardGame::kKind) || HasTaskOfKind(CCard::kKind)) {
      ASSERT_EQ(Var("BATTLEDONE"), 0.0);
    }
    Frame();
  }
  ASSERT_TRUE(over);
  ASSERT_EQ(Var("BATTLEDONE"), 1.0);
  EXPECT_GT(played, 0);
  EXPECT_EQ(CCardGame::Current(), nullptr);
  EXPECT_EQ(Var("R"), playerWon ? 0.0 : 1.0);
  EXPECT_EQ(Var("H"), faceToughness);
  EXPECT_EQ(Var("H"), host_->lastFaceHp);

  // The reward names its card at once; two clicks turn and take it.
  EXPECT_EQ(Text("N"), "剣士");
  Frames(125);
  EXPECT_EQ(Var("REWARDDONE"), 0.0);
  ClickAt(640, 360);
  Frames(31);
  EXPECT_EQ(Var("REWARDDONE"), 0.0);
  ClickAt(100, 100);
  EXPECT_FALSE(HasTaskOfKind(CCardGet::kKind));
  Frame();
  EXPECT_EQ(Var("REWARDDONE"), 1.0);

  // The editor: the collection holds card 1, given before, and card 12 of the reward, which is
  // of no form the face has.
  CCardDeckManager* editor = First<CCardDeckManager>();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->deck.ids.size(), 28u);
  Frames(80);
  ASSERT_FALSE(editor->collectionRow.empty());
  const int id = editor->collectionRow.front().id;
  CCard* card = editor->collectionRow.front().card.Get();
  ASSERT_NE(card, nullptr);
  ClickAt(static_cast<int>(card->ScreenX()), static_cast<int>(card->ScreenY()));
  ASSERT_EQ(editor->deck.ids.size(), 29u);
  EXPECT_EQ(editor->deck.ids.front(), id);
  Frames(20);
  ClickAt(72, 36);  // back
  AnswerDialog(CDialogManager::kAnswerNo);
  ASSERT_EQ(First<CCardDeckManager>(), editor);
  EXPECT_EQ(Var("EDITORDONE"), 0.0);
  Frames(20);
  ClickAt(72, 36);
  AnswerDialog(CDialogManager::kAnswerYes);
  EXPECT_FALSE(HasTaskOfKind(CCardDeckManager::kKind));
  Frames(2);
  EXPECT_EQ(Var("EDITORDONE"), 1.0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "save" / "hero.json"));
}

// The statement hands the scene player HP, player face, enemy HP, enemy face and time limit in
// the scene's order: HP 15 against 6, an enemy face of toughness 0 that gets no face card, and a
// time limit of 1 that builds no board and leaves the last result.
TEST_F(CardChapter, TheBattleStatementsArgumentsReachTheScene) {
  host_->cardBattleResult = 7;
  Load(
      "R = CARD.ENGINE(15, 900, 901, 0, 6)\n"
      "END\n"
      "S = CARD.ENGINE(15, 900, 902, 0, 0)\n"
      "END\n"
      "T = CARD.ENGINE(20, 900, 901, 1, 6)\n"
      "TDONE = 1\n"
      "END\n");
  Frames(CCardGame::kBuildFrame + 1);
  CCardGame* game = CCardGame::Current();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->Battle(), nullptr);
  ASSERT_NE(game->Battle()->Player().FaceCard(), nullptr);
  ASSERT_NE(game->Battle()->Enemy().FaceCard(), nullptr);
  EXPECT_EQ(game->Battle()->Player().FaceCard()->toughness, 15);
  EXPECT_EQ(game->Battle()->Enemy().FaceCard()->toughness, 6);
  delete game;
  Frames(3);
  EXPECT_EQ(Var("R"), 7.0);

  Frames(CCardGame::kBuildFrame + 1);
  game = CCardGame::Current();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->Battle(), nullptr);
  EXPECT_EQ(game->Battle()->Enemy().FaceCard(), nullptr);
  host_->cardBattleResult = 4;
  delete game;
  Frames(3 + CCardGame::kBuildFrame);
  EXPECT_EQ(CCardGame::Current(), nullptr);
  EXPECT_EQ(Var("T"), 4.0);
  EXPECT_EQ(Var("TDONE"), 1.0);
}

}  // namespace
