// The battle scene on a 1280 x 720 headless game: the boards built at update 120 over the battle
// core, the time limit, faces without a face card or a record, the outcome written and the
// scene's end with every card, clicks on hand cards, and the "CARD" debug menu.
#include <algorithm>
#include <string>
#include <vector>

#include "card/card_master.h"
#include "card/cards/card.h"
#include "card/cards/card_desc.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_board.h"
#include "card/scene/card_debug_menu.h"
#include "card/scene/card_game.h"
#include "card/scene/card_player.h"
#include "card_scene_fixture.h"
#include "debug/imgui_frame.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "display/text/text.h"
#include "display/transition/transition.h"
#include "kit/draw.h"

namespace {

const char* const kSceneCards =
    "<card id=\"900\" toughness=\"20\"><name>勇者</name><rarity>basic</rarity><type>face</type>"
    "<profession>passer</profession><deck>player.json</deck></card>\n"
    "<card id=\"901\" toughness=\"20\"><name>好敵手</name><rarity>basic</rarity><type>face</type>"
    "<profession>passer</profession><deck>enemy.json</deck></card>\n"
    "<card id=\"902\" toughness=\"0\"><name>幻</name><rarity>basic</rarity><type>face</type>"
    "<profession>passer</profession><deck>enemy.json</deck></card>\n"
    "<card id=\"1\" power=\"3\" toughness=\"4\" cost=\"1\"><name>剣士</name><rarity>basic</rarity>"
    "<type>neuro</type><subtype>attacker</subtype></card>\n"
    "<card id=\"2\" power=\"1\" toughness=\"6\" cost=\"2\"><name>盾兵</name><rarity>basic</rarity>"
    "<type>neuro</type><subtype>defender</subtype></card>\n";

constexpr const char* kDeck = "1,2,1,2,1,2,1,2,1,2";

}  // namespace

class BattleScene : public CardScene {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    CardScene::SetUp();
    for (const char* id : {"0900", "0901", "0902", "0001", "0002"}) {
      WritePicture(std::string("card/cardimg/") + id + ".png", 40, 60, kFace);
    }
    WriteDeck("player.json");
    WriteDeck("enemy.json");
    LoadCards(kSceneCards);
  }
  void WriteDeck(const std::string& name) {
    WriteData("card/deck/" + name, std::string("{\"root\":{\"title\":\"t\",\"version\":1,"
                                               "\"type\":0,\"deck\":[") +
                                       kDeck + "]}}");
  }
  // A scene whose boards are built.
  CCardGame* Built(int32_t playerHp, int32_t enemyId) {
    auto* game = new CCardGame(playerHp, 900, 0, enemyId, 0);
    Frames(CCardGame::kBuildFrame);
    EXPECT_NE(game->Battle(), nullptr);
    return game;
  }
  static CardResults& Results() { return GetCardResults(); }
  static void SetResults(double value) {
    Results().cardBattleResult = Results().lastFaceHp = Results().lastWinCardId = value;
  }
};

// The opening's updates decode the pictures the build shows: by update 119 every card of both
// decks and both faces is held in the sprite cache, and the build deals from the decks read.
TEST_F(BattleScene, TheOpeningDecodesThePicturesOfBothDecksBeforeTheBuild) {
  auto* game = new CCardGame(15, 900, 0, 901, 0);
  Frames(CCardGame::kBuildFrame - 1);
  ASSERT_EQ(game->Battle(), nullptr);
  CSpriteHandler* cache = g_spriteHost.cache;
  ASSERT_NE(cache, nullptr);
  for (const char* name :
       {"card\\cardimg\\0900.png", "card\\cardimg\\0901.png", "card\\cardimg\\0001.png",
        "card\\cardimg\\0002.png", "card\\card_back1.png"}) {
    SCOPED_TRACE(name);
    // Held already: taking it once more makes two references, not a first load.
    const int32_t slot = cache->Acquire(false, false, true, name);
    EXPECT_GE(cache->References(slot), 2);
    cache->Release(cache->Get(slot));
  }
  Frames(1);
  ASSERT_NE(game->Battle(), nullptr);
  EXPECT_EQ(game->Battle()->Player().DeckCount() + 3, 10) << "the deck file's ten cards";
  delete game;
}

TEST_F(BattleScene, BuildsBothBoardsAtUpdate120) {
  auto* game = new CCardGame(15, 900, 0, 901, 0);
  EXPECT_TRUE(CardBattleOpen());
  Frames(CCardGame::kBuildFrame - 1);
  EXPECT_EQ(game->Battle(), nullptr);
  EXPECT_EQ(Count<CCard>(), 0);
  Frames(1);
  ASSERT_NE(game->Battle(), nullptr);
  CardBattle& battle = *game->Battle();
  EXPECT_EQ(Count<CCardPlayer>(), 2);
  // Three cards in each hand and each face on its field, every one a card task.
  EXPECT_EQ(battle.Player().hand.size(), 3u);
  EXPECT_EQ(battle.Enemy().hand.size(), 3u);
  ASSERT_NE(battle.Player().FaceCard(), nullptr);
  ASSERT_NE(battle.Enemy().FaceCard(), nullptr);
  EXPECT_EQ(battle.Player().FaceCard()->toughness, 15);
  EXPECT_EQ(battle.Enemy().FaceCard()->toughness, 20);
  EXPECT_EQ(Count<CCard>(), static_cast<int>(battle.Arena().Cards().size()));
  for (const CardBattleState* state : battle.Arena().Cards()) {
    EXPECT_NE(CCard::Owning(*state), nullptr);
  }
  // Each face card is drawn just below the boards, so their stone counts stand over it.
  Frames(1);
  for (CardBoard* board : {&battle.Player(), &battle.Enemy()}) {
    const CCard* face = CCard::Owning(board->FaceCard());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetPriority(), CCardPlayer::kPriority - 5.0f);
  }
  EXPECT_EQ(battle.Player().isAutomatic, 0);
  EXPECT_EQ(battle.Enemy().isAutomatic, 1);
  // Board coordinates: the deck buttons' screen places less half the screen.
  EXPECT_EQ(battle.Player().deckX, 1130 - 640);
  EXPECT_EQ(battle.Enemy().deckX, 150 - 640);
  EXPECT_EQ(battle.Player().DeckCount(), 7);
}

// A white ground under the boards (the sample's table has a light spot under each deck count).
class WhiteGround : public Task {
 public:
  WhiteGround() : Task(CCardPlayer::kPriority - 10.0f) {}
  void Update() override {}
  void Draw() override { DrawBox(0, 0, 1280, 720, GetColor(255, 255, 255), 1); }
};

// Each board writes the number of cards left in its deck small and black where its deck button
// stands, 32 dots in from the button's corner: the screen there is that number as a 24-dot black
// text drawn by itself.
TEST_F(BattleScene, EachBoardWritesItsDeckCountSmallAndBlackAtItsDeckButton) {
  new WhiteGround();
  CCardGame* game = Built(15, 901);
  // The opening hands leave the decks for their rows.
  Frames(60);
  CardBattle& battle = *game->Battle();
  // The area around the number, inside the deck button.
  constexpr int kAreaX = 24, kAreaY = 26, kAreaW = 42, kAreaH = 36;
  const struct {
    const char* side;
    int x, y, count;
  } buttons[] = {{"player", 1130, 360, battle.Player().DeckCount()},
                 {"opponent", 150, 360, battle.Enemy().DeckCount()}};
  EXPECT_EQ(buttons[0].count, 7);
  // A board takes up its count in its own update, before the scene steps the battle: the frame
  // after shows the counts read here.
  Frames(1);
  ASSERT_EQ(battle.Player().DeckCount(), buttons[0].count);
  ASSERT_EQ(battle.Enemy().DeckCount(), buttons[1].count);

  const int expected = MakeScreen(width_, height_, false);
  SetDrawScreen(expected);
  DrawBox(0, 0, width_, height_, GetColor(255, 255, 255), 1);
  for (const auto& button : buttons) {
    CText count;
    count.fontName = g_defaultSettings->GetFontName();
    count.SetFontSize(24);
    count.SetColor(0x000000u);
    count.SetupFont();
    count.SetText(std::to_string(button.count));
    count.Draw(static_cast<float>(button.x + 32), static_cast<float>(button.y + 32), 999, 1.0f);
  }
  SetDrawScreen(screen_);

  for (const auto& button : buttons) {
    SCOPED_TRACE(button.side);
    int differing = 0, ink = 0;
    for (int y = button.y + kAreaY; y < button.y + kAreaY + kAreaH; ++y) {
      for (int x = button.x + kAreaX; x < button.x + kAreaX + kAreaW; ++x) {
        const KitPixel want = KitTestReadPixel(expected, x, y);
        differing += Pixel(x, y) == want ? 0 : 1;
        ink += want.r < 128 ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 20) << "the number leaves no ink";
    EXPECT_EQ(differing, 0);
  }
  DeleteGraph(expected);
}

// The scene draws above the cards and their description windows: the opening and result banners
// cover a card and a description under them when they first show, nearly whole.
TEST_F(BattleScene, TheBannersCoverTheCardsAndDescriptionsUnderThem) {
  constexpr KitPixel kBand{0, 255, 0, 255};
  WritePicture("card/battlestart.png", 200, 60, kBand);
  // The result band spans the screen, so it lies over the boards' deck and fast buttons too.
  WritePicture("card/battlewin.png", width_, height_, kBand);
  WritePicture("card/cardDescWindow.png", 60, 40, kBack);
  for (const char* button : {"deck/cardpick_R", "deck/cardpick_L", "button_fast"}) {
    WritePicture(std::string("card/") + button + ".png", 40, 40, KitPixel{255, 0, 0, 255});
  }
  const int cx = width_ / 2, cy = height_ / 2;
  auto coveredAt = [&](int x, int y) {
    const KitPixel shown = Pixel(x, y);
    return shown.r < 8 && shown.g > 247 && shown.b < 8;
  };
  auto covered = [&] { return coveredAt(cx, cy); };
  CCardGame* game = new CCardGame(15, 900, 0, 901, 0);
  // From the first update a card in the middle of the screen, and beside it a description
  // window reaching over the middle, as units and a description stand under a banner.
  new CCard(0.0f, 0.0f, 1.0f, 1.0f, "card\\cardimg\\0001.png", "card\\card_back1.png");
  new CCardDesc(static_cast<float>(cx - 16), static_cast<float>(cy),
                *GetCardDatabase()->FindCard(1));
  Frames(60);
  ASSERT_EQ(Pixel(cx, cy), kBack) << "the description over the card before the banner";
  // The opening banner shows from the 61st update, the result one at the update after the fall.
  Frames(1);
  EXPECT_TRUE(covered()) << "the opening banner";
  Frames(CCardGame::kBuildFrame - 61);
  ASSERT_NE(game->Battle(), nullptr);
  game->Battle()->Enemy().defeated = true;
  Frames(2);
  EXPECT_TRUE(covered()) << "the result banner";
  // The deck buttons at (1130, 360) and (150, 360), the fast button at (60, 690).
  EXPECT_TRUE(coveredAt(1150, 380)) << "the player's deck button";
  EXPECT_TRUE(coveredAt(170, 380)) << "the opponent's deck button";
  EXPECT_TRUE(coveredAt(80, 700)) << "the fast button";
}

TEST_F(BattleScene, ATimeLimitOfOneEndsAtTheFirstUpdateWithoutBoardOrResults) {
  SetResults(7.0);
  new CCardGame(0, 900, 0, 901, 1);
  Frames(1);
  EXPECT_EQ(Count<CCardGame>(), 0);
  EXPECT_EQ(Count<CSuperTransition>(), 1);
  EXPECT_FALSE(CardBattleOpen());
  Frames(CCardGame::kBuildFrame);
  EXPECT_EQ(Count<CCardPlayer>(), 0);
  EXPECT_FALSE(HasTaskOfKind(CCard::kKind));
  EXPECT_EQ(Results().cardBattleResult, 7.0);
  EXPECT_EQ(Results().lastFaceHp, 7.0);
}

TEST_F(BattleScene, FacesWithoutToughnessOrRecordGetNoFaceCard) {
  struct Case {
    int32_t enemyId;
    bool logged;
    int32_t deckCount;
  };
  const Case cases[] = {
      {902, false, 7},  // table toughness 0: no face card, the deck is dealt
      {999, true, 0},   // no record at all: no face card, an empty deck, logged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemyId);
    CapturedLog log;
    CCardGame* game = Built(0, c.enemyId);
    ASSERT_NE(game->Battle(), nullptr);
    CardBoard& enemy = game->Battle()->Enemy();
    EXPECT_EQ(enemy.FaceCard(), nullptr);
    EXPECT_EQ(enemy.DeckCount(), c.deckCount);
    EXPECT_EQ(log.Has("ID[999]のカードデータが見つかりませんでした"), c.logged);
    // The scene runs on.
    Frames(10);
    EXPECT_EQ(Count<CCardGame>(), 1);
    delete game;
    EXPECT_FALSE(HasTaskOfKind(CCard::kKind));
    EXPECT_EQ(Count<CCardPlayer>(), 0);
  }
}

TEST_F(BattleScene, AFaceWithoutARecordLeavesAnEmptyBoardThatFallsAndSaysWhy) {
  struct Case {
    const char* name;
    int32_t playerId;
    int32_t enemyId;
    double result;  // the side without cards loses
    double faceHp;
    const char* logged;
  };
  const Case cases[] = {
      {"the player's face", 999, 901, 1.0, 0.0,
       "the player's face card 999 has no card record; the player's board had no cards and fell, "
       "so the battle is lost"},
      {"the opponent's face", 900, 999, 0.0, 20.0,
       "the opponent's face card 999 has no card record; its board had no cards and fell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetResults(1.0 - c.result);  // the other outcome, left by a battle before
    CapturedLog log;
    new CCardGame(0, c.playerId, 0, c.enemyId, 0);
    Frames(CCardGame::kBuildFrame);
    EXPECT_EQ(Count<CCardPlayer>(), 2);
    for (int i = 0; i < CCardGame::kEndFrames + 5 && HasTaskOfKind(CCardGame::kKind); ++i) {
      Frames(1);
    }
    EXPECT_FALSE(HasTaskOfKind(CCardGame::kKind));
    EXPECT_FALSE(HasTaskOfKind(CCard::kKind));
    EXPECT_FALSE(CardBattleOpen());
    EXPECT_TRUE(log.Has("ID[999]のカードデータが見つかりませんでした"));
    EXPECT_TRUE(log.Has(c.logged)) << g_pendingLogText;
    EXPECT_EQ(Results().cardBattleResult, c.result);
    EXPECT_EQ(Results().lastWinCardId, 0.0);
    EXPECT_EQ(Results().lastFaceHp, c.faceHp);
    Frames(3);
  }
}

TEST_F(BattleScene, TheSceneEndsWithItsCardsOnceAFaceFallsAndWritesTheOutcome) {
  struct Case {
    CardDebugItem strikeOne;
    CardDebugItem strikeTwo;
    double result;
    double faceHp;
  };
  const Case cases[] = {
      // The opponent falls: the player won (0) with a face of 15.
      {CardDebugItem::kEnemyToughnessOne, CardDebugItem::kEnemyToughnessDown, 0.0, 15.0},
      // The player falls: 1, and no face is left.
      {CardDebugItem::kPlayerToughnessOne, CardDebugItem::kPlayerToughnessDown, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SetResults(7.0);
    CCardGame* game = Built(15, 901);
    RunCardDebugItem(c.strikeOne);
    RunCardDebugItem(c.strikeTwo);
    int frames = 0;
    while (!game->gameOver && frames < 120) {
      Frames(1);
      ++frames;
    }
    ASSERT_TRUE(game->gameOver);
    EXPECT_EQ(game->playerWon, c.result == 0.0);
    EXPECT_EQ(Results().cardBattleResult, c.result);
    EXPECT_EQ(Results().lastFaceHp, c.faceHp);
    EXPECT_EQ(Results().lastWinCardId, 0.0);
    // The outcome shows for 360 frames, the frame of the fall the first; the scene then goes
    // with every card, effect and popup.
    EXPECT_EQ(game->endFrames, 1);
    Frames(CCardGame::kEndFrames - 2);
    EXPECT_EQ(Count<CCardGame>(), 1);
    Frames(1);
    EXPECT_EQ(Count<CCardGame>(), 0);
    EXPECT_EQ(Count<CCardPlayer>(), 0);
    EXPECT_FALSE(HasTaskOfKind(CCard::kKind));
    EXPECT_FALSE(HasTaskOfKind(CCardGame::kKind));
    EXPECT_FALSE(CardBattleOpen());
    EXPECT_FALSE(BattleFastMode());
    Frames(3);
  }
}

TEST_F(BattleScene, CardTasksDeletedBehindTheSceneEndItWithoutTouchingThem) {
  // Another scene (a roulette, a card command) deletes every card task while the battle runs.
  SetResults(7.0);
  Built(0, 901);
  Frames(5);
  CapturedLog log;
  DeleteTasksOfKind(CCard::kKind);
  Frames(1);
  EXPECT_EQ(Count<CCardGame>(), 0);
  EXPECT_EQ(Count<CCardPlayer>(), 0);
  EXPECT_FALSE(CardBattleOpen());
  EXPECT_EQ(Results().cardBattleResult, 7.0);
  EXPECT_TRUE(log.Has("カードバトルのカードが外から削除されました"));
  Frames(3);
}

TEST_F(BattleScene, AClickOnAHandCardPlaysItOnlyWithAReadyStone) {
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    CCardGame* game = Built(0, 901);
    CardBoard& player = game->Battle()->Player();
    // The drawn cards settle into the hand row.
    Frames(60);
    if (!ready) player.stones.fill(0.0f);
    ASSERT_FALSE(player.hand.empty());
    CardBattleState* first = player.hand.front();
    CCard* card = CCard::Owning(*first);
    ASSERT_NE(card, nullptr);
    const size_t handBefore = player.hand.size();
    const int32_t stonesBefore = player.ReadyStones();
    ClickAt(static_cast<int>(card->ScreenX()), static_cast<int>(card->ScreenY()));
    Frames(1);
    const bool onField =
        std::find(player.field.begin(), player.field.end(), first) != player.field.end();
    EXPECT_EQ(onField, ready);
    if (ready) {
      EXPECT_EQ(player.hand.size(), handBefore - 1);
      EXPECT_LT(player.ReadyStones(), stonesBefore);
    } else {
      EXPECT_EQ(player.hand.size(), handBefore);
    }
    delete game;
    Frames(3);
  }
}

TEST_F(BattleScene, TheDebugMenuActsOnTheRunningBattleInsideAnImGuiFrame) {
  ImGuiFrame frame;
  const auto menu = [] { DrawCardDebugMenu(); };
  // Without a scene the menu draws and its items do nothing.
  frame.Draw(menu);
  RunCardDebugItem(CardDebugItem::kPlayerEcstasy);

  CCardGame* game = Built(20, 901);
  CardBoard& player = game->Battle()->Player();
  CardBoard& enemy = game->Battle()->Enemy();
  // A menu's first frames only measure it.
  const auto open = [&](const char* label) {
    ASSERT_TRUE(frame.Click(label, menu)) << label;
    frame.Draw(menu);
    frame.Draw(menu);
  };
  frame.Draw(menu);
  open("CARD");
  ASSERT_TRUE(frame.Click("PLAYER ECSTASY", menu));
  // An ecstasy puts a face of 20 below 30 % of it.
  EXPECT_EQ(player.FaceCard()->toughness, 5);

  RunCardDebugItem(CardDebugItem::kPlayerToughnessUp);
  EXPECT_EQ(player.FaceCard()->toughness, 15);
  RunCardDebugItem(CardDebugItem::kEnemyToughnessDown);
  EXPECT_EQ(enemy.FaceCard()->toughness, 10);
  const int32_t slots = player.stoneSlots;
  RunCardDebugItem(CardDebugItem::kPlayerAddMaxPoint);
  EXPECT_EQ(player.stoneSlots, slots + 1);
  EXPECT_GT(player.refillFlash, 0);
  RunCardDebugItem(CardDebugItem::kPlayerAi);
  EXPECT_EQ(player.isAutomatic, 1);
  // A chosen card is drawn and played for free, also without a ready stone.
  player.stones.fill(0.0f);
  const size_t fieldBefore = player.field.size();
  // The menu closed with its item; the pointer leaves it before it opens again.
  ImGui::GetIO().MousePos = ImVec2(1000.0f, 600.0f);
  frame.Draw(menu);
  open("CARD");
  open("PLAYER");
  // Entries are the id text and the name.
  ASSERT_TRUE(frame.Click("2:盾兵", menu));
  ASSERT_EQ(player.field.size(), fieldBefore + 1);
  EXPECT_EQ(player.field.back()->Id(), 2);
  delete game;
  frame.Draw(menu);
}
