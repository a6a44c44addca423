#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "card/rules/card_arena.h"
#include "card/rules/card_board.h"
#include "rules_fixture.h"

namespace {

// Faces 900 (player), 901 (opponent), 902 (point 12), 903 (rose: brings the furnace); units 1
// (attacker 3/4, cost 1), 2 (defender 1/6, cost 2), 3 (soldier 5/5, cost 3); spells 4 (magia),
// 5 (mana), 6 (alma 2), 645 (the furnace, alma 6); 7 a counter unit; 8 the card of a link of
// 1 and 2, 9 the card of a one-id link.
const char* const kCards = R"(
<card id="900" toughness="20"><name>hero</name><rarity>basic</rarity><type>face</type>
  <profession>initium</profession><deck>player.json</deck></card>
<card id="901" toughness="15"><name>rival</name><rarity>basic</rarity><type>face</type>
  <deck>enemy.json</deck></card>
<card id="902" toughness="10" point="12"><name>wide</name><rarity>basic</rarity>
  <type>face</type></card>
<card id="903" toughness="10"><name>rose</name><rarity>basic</rarity><type>face</type>
  <profession>rose</profession></card>
<card id="904" toughness="10"><name>lost deck</name><rarity>basic</rarity><type>face</type>
  <deck>missing.json</deck></card>
<card id="1" power="3" toughness="4" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype></card>
<card id="2" power="1" toughness="6" cost="2"><rarity>basic</rarity><type>neuro</type>
  <subtype>defender</subtype></card>
<card id="3" power="5" toughness="5" cost="3"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype><subtype>soldier</subtype></card>
<card id="4" cost="1"><rarity>basic</rarity><type>magia</type></card>
<card id="5" cost="1"><rarity>basic</rarity><type>mana</type></card>
<card id="6" toughness="2" cost="1"><rarity>basic</rarity><type>alma</type></card>
<card id="645" toughness="6"><rarity>basic</rarity><type>alma</type></card>
<card id="7" power="1" toughness="3" cost="1"><rarity>basic</rarity><type>neuro</type>
  <activate>【カウンター】</activate>
  <abilities target="攻撃してきた相手ネウロ1体">2ダメージ</abilities></card>
<card id="8"><rarity>basic</rarity><type>magia</type>
  <deckactivate id1="1" id2="2">連携</deckactivate></card>
<card id="9"><rarity>basic</rarity><type>magia</type>
  <deckactivate id1="1">連携</deckactivate></card>
)";

class CardBoardTest : public CardRulesTest {
 protected:
  void SetUp() override {
    LoadCards(kCards);
    // Nobody acts on its own unless a test says so.
    Player().isAutomatic = 0;
    Enemy().isAutomatic = 0;
  }
  // Frames of the whole battle.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) battle_->Step();
  }
  static void FillMeters(CardBattleState* card, bool attack, bool block) {
    if (attack) card->attackMeter = 100.0f;
    if (block) card->blockMeter = 100.0f;
  }
};

TEST_F(CardBoardTest, StonesSpendLowestFirstAndRechargeWithTheReadySound) {
  CardBoard& board = Player();
  board.deck.ids = {1};  // not defeated by an empty deck
  board.stoneSlots = 4;
  board.stones = {100.0f, 50.0f, 100.0f, 100.0f};
  EXPECT_FALSE(board.SpendStones(0));
  EXPECT_FALSE(board.SpendStones(4));
  EXPECT_EQ(board.ReadyStones(), 3);
  EXPECT_TRUE(board.SpendStones(2));
  EXPECT_FLOAT_EQ(board.stones[0], 0.0f);
  EXPECT_FLOAT_EQ(board.stones[2], 0.0f);
  EXPECT_FLOAT_EQ(board.stones[3], 100.0f);
  EXPECT_EQ(board.SpendAllStones(), 1);
  board.RefillStones(2);
  EXPECT_EQ(board.ReadyStones(), 2);
  EXPECT_FLOAT_EQ(board.stones[2], 0.0f);
  EXPECT_EQ(board.refillFlash, 120);
  for (int i = 0; i < 8; ++i) board.AddStoneSlot();
  EXPECT_EQ(board.stoneSlots, 10);

  // A stone at 89.9 reaches 90 in one frame and is ready (with its sound) the next; refilled
  // stones make no sound.
  board.stoneSlots = 2;
  board.stones = {89.9f, 100.0f};
  board.Update();
  EXPECT_GE(board.stones[0], 90.0f);
  EXPECT_LT(board.stones[0], 100.0f);
  EXPECT_FALSE(sink_.Has("sound 0 card\\se\\attackok.wav"));
  board.Update();
  EXPECT_FLOAT_EQ(board.stones[0], 100.0f);
  EXPECT_EQ(sink_.Count("sound 0 card\\se\\attackok.wav"), 1);
}

TEST_F(CardBoardTest, DrawsTakeTheLastIdBurnAtSevenFilterAndRefuse) {
  CardBoard& board = Player();
  board.deck.ids = {2, 4, 1};
  ASSERT_TRUE(board.DrawCard(0, 0, false, 0));
  EXPECT_EQ(board.hand.back()->Id(), 1);
  EXPECT_EQ(board.deck.ids, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(board.hand.back()->motion.side, 1);  // turning face up for the player
  EXPECT_TRUE(sink_.Has("sound 0 card\\se\\トランプ切る音.ogg"));

  // Filtered: magia from the view, one copy out of the deck; the shuffle source shuffles.
  shuffle_.Give({0});
  ASSERT_TRUE(board.DrawCard(kCardTypeMagia, 0, false, 0));
  EXPECT_EQ(board.hand.back()->Id(), 4);
  EXPECT_EQ(board.deck.ids, (std::vector<int32_t>{2}));
  EXPECT_FALSE(board.DrawCard(kCardTypeMana, 0, false, 0));

  // A full hand burns its oldest card and still holds seven.
  while (board.hand.size() < 7) InHand(board, 3);
  CardBattleState* oldest = board.hand.front();
  ASSERT_TRUE(board.DrawCard(0, 2, false, 0));
  EXPECT_EQ(board.hand.size(), 7u);
  EXPECT_EQ(std::count(board.hand.begin(), board.hand.end(), oldest), 0);
  EXPECT_TRUE(sink_.Has("effect card\\effect\\lumora\\cure4.efk + card\\se\\魔法の波動１.ogg"));

  // An empty deck refuses plain draws, forced or not; a forced draw by id still works.
  board.deck.ids.clear();
  EXPECT_FALSE(board.DrawCard(0, 0, false, 0));
  EXPECT_FALSE(board.DrawCard(0, 0, true, 0));
  EXPECT_FALSE(board.DrawCard(0, 2, false, 0));
  EXPECT_TRUE(board.DrawCard(0, 2, true, 0));

  // The burnt card ends 60 frames on and leaves no pointer behind.
  Run(61);
  EXPECT_FALSE(battle_->Arena().Holds(oldest));
}

TEST_F(CardBoardTest, AnIdWithoutARecordMakesNoCard) {
  CardBoard& board = Player();
  board.deck.ids = {1, 777};
  const size_t cards = battle_->Arena().Cards().size();
  EXPECT_FALSE(board.DrawCard(0, 0, false, 0));
  EXPECT_TRUE(board.hand.empty());
  EXPECT_EQ(battle_->Arena().Cards().size(), cards);
  EXPECT_TRUE(log_.Has("ID[777]のカードデータが見つかりませんでした"));
  EXPECT_EQ(board.deck.ids, (std::vector<int32_t>{1}));
  EXPECT_FALSE(board.DrawCard(0, 555, true, 0));
  board.PlaceFaceCard(0, 0, 556, 10);
  EXPECT_TRUE(board.field.empty());
  EXPECT_FALSE(board.hasFace);
}

TEST_F(CardBoardTest, FacesSetTheDeckStonesAndFurnace) {
  WriteDeck("player.json", "1,2,3");
  struct Case {
    int32_t face;
    int32_t hp;
    size_t deck;        // ids after SetFace
    int32_t slots;      // stone slots after PlaceFaceCard
    int32_t toughness;  // of the face card; -1: no face card
    bool furnace;
  };
  const Case cases[] = {
      {900, 0, 3, 3, 20, false},
      {900, 7, 3, 3, 7, false},
      {902, 0, 0, 10, 10, false},  // a point of 12 is held to the 10 stones there are
      {903, 0, 0, 3, 10, true},
      {904, 0, 0, 3, 10, false},  // a deck file that is missing: an empty deck
      {999, 0, 0, 3, -1, false},  // no record: no face card, no deck
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    CardBattle battle(&database_, sink_, rand_, shuffle_);
    CardBoard& board = battle.Player();
    for (int i = 0; i < 3; ++i) shuffle_.Give({0});
    board.SetFace(c.face);
    EXPECT_EQ(board.deck.ids.size(), c.deck);
    shuffle_.numbers.clear();
    board.PlaceFaceCard(500, 220, c.face, c.hp);
    EXPECT_EQ(board.stoneSlots, c.slots);
    EXPECT_EQ(board.hasFace, c.toughness >= 0);
    if (c.toughness >= 0) {
      ASSERT_NE(board.FaceCard(), nullptr);
      EXPECT_EQ(board.FaceCard()->toughness, c.toughness);
      EXPECT_EQ(board.faceStartHp, c.toughness);
      if (c.face == 902) {
        EXPECT_EQ(board.ReadyStones(), 10);
      }
    }
    EXPECT_EQ(board.FurnaceCard() != nullptr, c.furnace);
  }
  EXPECT_TRUE(log_.Has("ID[999]のカードデータが見つかりませんでした"));
}

TEST_F(CardBoardTest, PlaysNeedRoomAndStones) {
  CardBoard& board = Player();
  CardBoard& enemy = Enemy();
  board.stoneSlots = 3;
  board.stones = {100.0f, 0.0f, 100.0f};
  CardBattleState* card = InHand(board, 2);  // cost 2
  board.chargeNextUnit = true;
  ASSERT_TRUE(board.PlayFromHand(0, false));
  EXPECT_EQ(board.ReadyStones(), 0);
  EXPECT_TRUE(card->onField);
  EXPECT_EQ(card->wait, 30);
  EXPECT_EQ(card->event, 1);
  EXPECT_FLOAT_EQ(card->motion.targetScaleX, 0.35f);
  EXPECT_FLOAT_EQ(card->attackMeter, 100.0f);  // the charged next unit
  EXPECT_FALSE(board.chargeNextUnit);
  EXPECT_TRUE(sink_.Has("sound 0 card\\se\\Sortie.wav"));

  InHand(board, 1);
  sink_.lines.clear();
  EXPECT_FALSE(board.PlayFromHand(0, false));  // no stone ready
  EXPECT_FALSE(board.PlayFromHand(5, true));   // no such card
  EXPECT_EQ(sink_.Count("sound 0 card\\se\\disable.wav"), 2);
  // The opponent's refusals are silent.
  InHand(enemy, 1);
  EXPECT_FALSE(enemy.PlayFromHand(0, false));
  EXPECT_FALSE(sink_.Has("sound 1 card\\se\\disable.wav"));

  // Seven field cards (a face among them) leave no room, even for free.
  board.PlaceFaceCard(500, 220, 900, 0);
  while (board.field.size() < 7) OnField(board, 1);
  InHand(board, 1);
  EXPECT_FALSE(board.PlayFromHand(static_cast<int32_t>(board.hand.size()) - 1, true));
}

TEST_F(CardBoardTest, BlockedAttackerHitsTheBlockerAndIsHitBack) {
  Enemy().PlaceFaceCard(-500, -220, 901, 0);
  CardBattleState* face = Enemy().FaceCard();
  CardBattleState* blocker = OnField(Enemy(), 2);
  CardBattleState* attacker = OnField(Player(), 1);
  FillMeters(blocker, false, true);
  FillMeters(attacker, true, false);
  Player().deck.ids = {1};
  Enemy().deck.ids = {1};
  rand_.Pad(1000);  // the shake of the hit cards
  battle_->Step();
  EXPECT_EQ(attacker->event, 4);
  EXPECT_EQ(blocker->event, 7);  // the opponent's board handled the block in the same frame
  EXPECT_EQ(blocker->wait, 119);
  EXPECT_TRUE(
      sink_.Has("effect card\\effect\\lumora\\blow6.efk + card\\se\\中国っぽい剣１.ogg after 50"));
  EXPECT_EQ(attacker->motion.targetX, static_cast<int32_t>(0.7f * -500.0f));
  // Both hits land 60 frames after the attack.
  Run(58);
  EXPECT_EQ(blocker->toughness, 6);
  EXPECT_EQ(attacker->toughness, 4);
  battle_->Step();
  EXPECT_EQ(blocker->toughness, 3);
  EXPECT_EQ(attacker->toughness, 3);
  EXPECT_EQ(face->toughness, 15);
}

TEST_F(CardBoardTest, UnblockedAttackTriggersCountersAndHitsTheFace) {
  Enemy().PlaceFaceCard(-500, -220, 901, 3);
  CardBattleState* face = Enemy().FaceCard();
  CardBattleState* counter = OnField(Enemy(), 7);
  CardBattleState* blocker = OnField(Enemy(), 2);
  CardBattleState* attacker = OnField(Player(), 1);
  FillMeters(attacker, true, false);
  FillMeters(blocker, false, true);
  attacker->shadowAssault = 1;  // cannot be blocked, and costs itself 1
  Player().deck.ids = {1};
  Enemy().deck.ids = {1};
  rand_.Give({99});  // the counter's probability test of 100 %
  rand_.Pad(1000);   // the shake of the hit cards
  battle_->Step();
  EXPECT_EQ(blocker->event, 3);               // did not block
  EXPECT_EQ(attacker->toughness, 4 - 2 - 1);  // counter 2 at once, shadow assault 1
  EXPECT_EQ(Player().lastWinCardId, 1);       // 3 power on a face of 3
  EXPECT_EQ(counter->event, 3);
  Run(59);
  EXPECT_EQ(face->toughness, 0);
  battle_->Step();  // the opponent's board sees its face gone
  EXPECT_TRUE(Enemy().defeated);
  EXPECT_TRUE(Enemy().field.empty());
  EXPECT_EQ(battle_->Loser(), 2);
  // Both boards freeze.
  const int32_t frames = Player().frameCounter;
  battle_->Step();
  EXPECT_EQ(Player().frameCounter, frames);
}

TEST_F(CardBoardTest, BoardWithoutFaceLosesOnlyWhenEverythingIsGone) {
  OnField(Enemy(), 1);
  Enemy().field.front()->SetToughness(1);
  Player().deck.ids = {1};
  battle_->Step();
  EXPECT_FALSE(Enemy().defeated);
  rand_.Pad(100);
  Enemy().field.front()->ApplyDamage(1);
  battle_->Step();
  EXPECT_TRUE(Enemy().defeated);
}

TEST_F(CardBoardTest, AutomaticPlayerChoosesAndSkips) {
  struct Case {
    const char* name;
    std::vector<int32_t> hand;
    std::vector<int32_t> deck;
    int32_t slots;
    float stone;
    std::vector<uint32_t> numbers;
    int played;  // id played, 0 none
    int32_t counterAfter;
  };
  const Case cases[] = {
      {"one card: no number drawn", {1}, {}, 3, 100.0f, {}, 1, 0},
      {"two cards: always the first", {2, 1}, {}, 3, 100.0f, {7}, 2, 0},
      {"empty hand: nothing", {}, {1, 1}, 3, 0.0f, {}, 0, 0},
      {"mana at ten slots waits", {5, 1}, {}, 10, 0.0f, {0}, 0, 30},
      {"refused, then a paid draw", {3, 1, 2, 1, 2}, {1, 1}, 3, 100.0f, {0, 10}, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardBattle battle(&database_, sink_, rand_, shuffle_);
    CardBoard& board = battle.Enemy();
    board.opponent = &battle.Player();
    battle.Player().opponent = &board;
    for (int32_t id : c.hand) board.DrawCard(0, id, true, 0);
    board.deck.ids = c.deck;
    board.stoneSlots = c.slots;
    board.stones.fill(0.0f);
    board.stones[0] = board.stones[1] = c.stone;
    board.aiCounter = 60;
    rand_.numbers.assign(c.numbers.begin(), c.numbers.end());
    const size_t deckBefore = board.deck.ids.size();
    board.Update();
    EXPECT_TRUE(rand_.numbers.empty());
    const int played = board.field.empty() ? 0 : board.field.back()->Id();
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(board.aiCounter, c.counterAfter);
    if (std::string(c.name) == "refused, then a paid draw") {
      EXPECT_EQ(board.deck.ids.size(), deckBefore - 1);
    }
  }
}

TEST_F(CardBoardTest, AlmaWearsThenLeavesAndTheFurnaceStays) {
  CardBattleState* alma = OnField(Player(), 6);
  CardBattleState* furnace = OnField(Player(), 645);
  CardBattleState* spell = OnField(Player(), 4);
  EXPECT_FALSE(Player().SettleAfterAbility(alma));
  EXPECT_EQ(alma->damageQueue.size(), 1u);
  for (int i = 0; i < 15; ++i) alma->StepBattle();
  EXPECT_EQ(alma->toughness, 1);
  EXPECT_TRUE(Player().SettleAfterAbility(alma));
  EXPECT_FALSE(Player().SettleAfterAbility(furnace));
  EXPECT_TRUE(Player().SettleAfterAbility(spell));
  EXPECT_EQ(Player().field, (std::vector<CardBattleState*>{furnace}));
}

TEST_F(CardBoardTest, LinksAreGrantedOnceAndNeedTwoIds) {
  Player().deck.ids = {1};
  OnField(Player(), 1);
  CardBattleState* second = OnField(Player(), 2);
  battle_->Step();
  ASSERT_EQ(Player().hand.size(), 1u);
  EXPECT_EQ(Player().hand.back()->Id(), 8);  // card 9's single id never counts
  // Gone and back: not granted again.
  Player().Forget(second);
  second->FadeAway(0);
  OnField(Player(), 2);
  Run(2);
  EXPECT_EQ(Player().hand.size(), 1u);
}

TEST_F(CardBoardTest, ReturningToAFullHandBurnsTheOldest) {
  CardBattleState* unit = OnField(Player(), 1);
  while (Player().hand.size() < 7) InHand(Player(), 3);
  Player().ReturnToHand(0);
  EXPECT_EQ(Player().hand.size(), 7u);
  EXPECT_EQ(Player().hand.back(), unit);
  EXPECT_FALSE(unit->onField);
  Player().PlaceFaceCard(0, 0, 900, 0);
  Player().ReturnToHand(0);  // the face card never returns
  EXPECT_EQ(Player().field.size(), 1u);
}

// The battle scene's card tasks hold the states: the arena asks them for each card and gives it
// back once it ended and every board forgot it.
TEST_F(CardBoardTest, MakerHoldsTheStatesAndGetsThemBackWhenTheyEnd) {
  class TaskLikeMaker : public CardStateMaker {
   public:
    CardBattleState* MakeState(const CardData& record, int32_t x, int32_t y, float) override {
      auto state = std::make_unique<CardBattleState>();
      state->motion.x = x;
      state->motion.y = y;
      state->InitFromRecord(&record);
      held.push_back(std::move(state));
      return held.back().get();
    }
    void ReleaseState(CardBattleState* state) override {
      released.push_back(state->Id());
      for (auto& h : held) {
        if (h.get() == state) h.reset();
      }
    }
    std::vector<std::unique_ptr<CardBattleState>> held;
    std::vector<int32_t> released;
  } maker;
  battle_->Arena().SetMaker(&maker);
  CardBattleState* first = InHand(Player(), 1);
  ASSERT_EQ(maker.held.size(), 1u);
  EXPECT_EQ(first, maker.held[0].get());
  EXPECT_EQ(first->sink, &sink_);
  while (Player().hand.size() < 7) InHand(Player(), 2);
  InHand(Player(), 3);  // burns the first card: it fades and ends 60 frames on
  for (int frame = 0; frame < 61; ++frame) {
    for (auto& state : maker.held) {
      if (state) state->Step();  // what the card tasks do
    }
    battle_->FreeEndedCards();
  }
  EXPECT_EQ(maker.released, (std::vector<int32_t>{1}));
  EXPECT_FALSE(battle_->Arena().Holds(first));
  EXPECT_EQ(Player().hand.size(), 7u);
  battle_.reset();  // the rest go back when the battle ends
  EXPECT_EQ(maker.released.size(), 8u);
}

}  // namespace
