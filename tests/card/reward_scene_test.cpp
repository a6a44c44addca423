// The reward scenes on a 1280 x 720 headless game: the roulette's layouts, pick and end, the
// single-card reward and the card pack, with the faults of missing cards and empty entries.
#include <algorithm>
#include <vector>

#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/cards/card.h"
#include "card/rewards/card_get.h"
#include "card/rewards/card_get_pack.h"
#include "card/rewards/card_roulette.h"
#include "card/rules/card_random.h"
#include "card_scene_fixture.h"
#include "settings/save/game_data.h"

// Gives the reward scenes their pictures, one card record for each of four rarities, and an empty
// collection. The scenes and their cards are separate tasks, so the tests follow them through
// Cards() and LiveHandle instead of trusting raw pointers once frames have run.
class RewardScene : public CardScene {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    CardScene::SetUp();
    for (const char* name : {"card/roulette/01.png", "card/roulette/02.png", "card/roulette/03.png",
                             "card/roulette/back.png"}) {
      WritePicture(name, 100, 140, kFace);
    }
    LoadCards(
        "<card id=\"12\" power=\"2\" toughness=\"3\"><name>剣士</name><rarity>basic</rarity>"
        "<type>neuro</type></card>\n"
        "<card id=\"13\" power=\"1\" toughness=\"1\"><name>弓兵</name><rarity>rare</rarity>"
        "<type>neuro</type></card>\n"
        "<card id=\"14\"><name>魔女</name><rarity>originrare</rarity><type>magia</type></card>\n"
        "<card id=\"15\"><name>竜</name><rarity>specialrare</rarity><type>neuro</type></card>\n");
    // Starting from an empty collection lets the tests compare it exactly with what a scene gave.
    g_gameData->saveCardDeck.ids.clear();
  }
  // Collects the card tasks alive at the moment of the call. Cards still fading after their scene
  // has ended are included, and the pointers are good only until a frame ends one of them.
  static std::vector<CCard*> Cards() {
    std::vector<CCard*> cards;
    WalkTasks([&](Task* task) {
      if (auto* card = dynamic_cast<CCard*>(task)) cards.push_back(card);
    });
    return cards;
  }
};

TEST_F(RewardScene, RouletteLaysOutTwoRowsAndShowsAtMostTwenty) {
  using Places = std::vector<std::pair<int32_t, int32_t>>;
  // The upper row takes half the count, rounded down, at steps of 200 centred on 0: four cards
  // start at -300.
  EXPECT_EQ(CCardRoulette::Layout(8), (Places{{-300, -150},
                                              {-100, -150},
                                              {100, -150},
                                              {300, -150},
                                              {-300, 150},
                                              {-100, 150},
                                              {100, 150},
                                              {300, 150}}));
  // The lower row starts at the upper row's x and is not centred by itself. Three cards give one
  // above at 0 and two below at 0 and 200.
  EXPECT_EQ(CCardRoulette::Layout(3), (Places{{0, -150}, {0, 150}, {200, 150}}));
  const Places twenty = CCardRoulette::Layout(25);
  ASSERT_EQ(twenty.size(), 20u);
  // 25 is cut to 20, ten in a row, so both rows start at -900.
  EXPECT_EQ(twenty[0], std::make_pair(-900, -150));
  EXPECT_EQ(twenty[10], std::make_pair(-900, 150));

  // The first three arguments are how many entries of kinds 0, 1 and 2 there are. The kinds are
  // sorted before the comparison so that the test does not depend on their order in the slots.
  auto* roulette = new CCardRoulette(3, 3, 2, 60, 1);
  EXPECT_EQ(Cards().size(), 8u);
  std::vector<int32_t> kinds;
  for (const auto& slot : roulette->slots) kinds.push_back(slot.second);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2}));
  // The first roulette's cards go before the scene itself, so the count of 20 below holds the
  // second roulette's cards alone; its 30 entries are cut to 20.
  DeleteTasksOfKind(CCard::kKind);
  delete roulette;

  new CCardRoulette(10, 10, 10, 60, 1);
  EXPECT_EQ(Cards().size(), 20u);
}

TEST_F(RewardScene, RoulettePickIsKnownAtTheClickAndTheSceneEndsWithItsCards) {
  auto* roulette = new CCardRoulette(1, 1, 1, 10, 0);
  // The scene deletes itself at its end, so the handle, not the raw pointer, is what may be asked
  // afterwards.
  LiveHandle<CCardRoulette> handle(roulette);
  // Shown (60), hidden (120), one shuffle move (10 frames) although no round is asked for.
  for (int i = 0; i < 200 && roulette->state != CCardRoulette::kChoose; ++i) main_->Frame(true);
  // 60 + 120 + 10 is 190 frames, inside the loop's limit of 200; a scene that hangs in an earlier
  // state fails here.
  ASSERT_EQ(roulette->state, CCardRoulette::kChoose);
  EXPECT_EQ(roulette->chosenKind, -1);
  main_->Frame(true);
  // A reference into the scene's own list: the loop below recognises the pick by its address. It
  // must not be used once the scene has ended.
  const auto& slot = roulette->slots[1];
  CCard* card = slot.first.Get();
  ASSERT_NE(card, nullptr);
  // The shuffle moves the cards, so the click position is read from the card itself and not from
  // Layout().
  ClickAt(static_cast<int>(card->ScreenX()), static_cast<int>(card->ScreenY()));
  main_->Frame(true);
  EXPECT_EQ(roulette->chosenKind, slot.second);
  EXPECT_EQ(roulette->state, CCardRoulette::kReveal);
  // When the others turn, they turn dimmed and the pick stands out at full strength.
  Frames(60);
  for (const auto& other : roulette->slots) {
    ASSERT_NE(other.first.Get(), nullptr);
    EXPECT_EQ(other.first.Get()->dim, &other == &slot ? 0 : 1);
  }
  Frames(120 + 125);
  // By now the reveal is over and the scene has removed itself along with all its cards.
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_TRUE(Cards().empty());
  EXPECT_FALSE(HasTaskOfKind(CCard::kKind));
}

TEST_F(RewardScene, ARouletteWithoutEntriesEndsAtOnceWithNoPick) {
  auto* roulette = new CCardRoulette(0, 0, 0, 60, 3);
  // An empty roulette still lives until its first frame, which makes it valid to read chosenKind
  // and take a handle before that frame.
  LiveHandle<CCardRoulette> handle(roulette);
  EXPECT_EQ(roulette->chosenKind, -1);
  EXPECT_TRUE(Cards().empty());
  main_->Frame(true);
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_FALSE(HasTaskOfKind(CCardRoulette::kKind));
}

TEST_F(RewardScene, ASingleCardIsGivenAtOnceTurnedByAClickAndTakenByTheNext) {
  // The name and the id are recorded in the constructor, so the card belongs to the player before
  // any click; the clicks just turn it and close the scene.
  auto* scene = new CCardGet(12, 0, 0);
  EXPECT_EQ(GetCardResults().lastCardName, "剣士");
  EXPECT_EQ(g_gameData->saveCardDeck.ids, std::vector<int32_t>{12});
  LiveHandle<CCard> card(Cards().at(0));
  EXPECT_FALSE(card.Get()->IsFaceUp());
  Frames(125);
  ClickAt(640, 360);
  // 31 frames are enough for the turn to finish. The scene must still be there, since the first
  // click turns the card and does not take it.
  Frames(31);
  ASSERT_NE(card.Get(), nullptr);
  EXPECT_TRUE(card.Get()->IsFaceUp());
  EXPECT_TRUE(HasTaskOfKind(CCardGet::kKind));
  // Away from the card in the centre: once it is face up, a click anywhere takes it.
  ClickAt(100, 100);
  EXPECT_FALSE(HasTaskOfKind(CCardGet::kKind));
  EXPECT_NE(card.Get(), nullptr);  // it fades for 120 frames
  // One frame more than the fade. The card outlives its scene, which is why it is followed by its
  // own handle.
  Frames(121);
  EXPECT_EQ(card.Get(), nullptr);
  (void)scene;
}

TEST_F(RewardScene, ASingleCardWithoutRecordGivesNothing) {
  CapturedLog log;
  // An old name is put in first, so that the empty result proves the scene cleared it.
  GetCardResults().lastCardName = "前";
  new CCardGet(99, 0, 0);
  EXPECT_TRUE(log.Has("ID[99]のカードデータが見つかりませんでした"));
  EXPECT_TRUE(Cards().empty());
  EXPECT_TRUE(g_gameData->saveCardDeck.ids.empty());
  EXPECT_EQ(GetCardResults().lastCardName, "");
  main_->Frame(true);
  EXPECT_FALSE(HasTaskOfKind(CCardGet::kKind));
}

TEST_F(RewardScene, APackOfFiveLiesAsTwoAndThreeAndIsAddedAtOnce) {
  // The upper row holds 5 / 2 = 2 cards and the lower one 3, at steps of 250, both starting at
  // -250. Index 4 is the third card below: -250 + 2 * 250 = 250.
  EXPECT_EQ(CCardGetPack::Place(0, 5), std::make_pair(-250, -120));
  EXPECT_EQ(CCardGetPack::Place(1, 5), std::make_pair(0, -120));
  EXPECT_EQ(CCardGetPack::Place(2, 5), std::make_pair(-250, 120));
  EXPECT_EQ(CCardGetPack::Place(4, 5), std::make_pair(250, 120));

  // A card of every rarity, so that every roll finds one.
  CardDeck pool;
  pool.ids = {12, 13, 14, 15};
  new CCardGetPack(5, pool);
  // Five cards come out of a pool of four ids, so drawing does not use up an id.
  EXPECT_EQ(g_gameData->saveCardDeck.ids.size(), 5u);
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 5u);
  Frames(61);
  int firstRow = 0;
  // Adds 1 for each card that has come to rest in the upper row.
  for (CCard* card : cards) firstRow += card->state.motion.y == -120;
  EXPECT_EQ(firstRow, 2);
}

TEST_F(RewardScene, APackTurnsItsCardsAndIsTakenByAClick) {
  WritePicture("card/allopen.png", 100, 40, kBack);
  CardDeck pool;
  pool.ids = {12, 13, 14, 15};
  auto* scene = new CCardGetPack(2, pool);
  LiveHandle<CCard> first(Cards().at(0));
  Frames(65);
  ClickAt(static_cast<int>(first.Get()->ScreenX()), static_cast<int>(first.Get()->ScreenY()));
  Frames(31);
  EXPECT_TRUE(first.Get()->IsFaceUp());
  // One of the two cards is still face down. The scene reaches state 4, where a click takes the
  // pack, after both are open.
  EXPECT_EQ(scene->state, 2);
  ClickAt(572, 671);  // all open
  Frames(61);
  for (CCard* card : Cards()) EXPECT_TRUE(card->IsFaceUp());
  EXPECT_EQ(scene->state, 4);
  // Clear of the cards and of the button, so this click can only take the pack.
  ClickAt(10, 10);
  EXPECT_FALSE(HasTaskOfKind(CCardGetPack::kKind));
  Frames(121);
  EXPECT_TRUE(Cards().empty());
}

TEST_F(RewardScene, AnEmptyPackPoolGivesNothingAndEnds) {
  CapturedLog log;
  CardDeck pool;
  // With nothing to choose from, the draw ends up at id 0, which has no record: the log names it,
  // no card is made and the collection stays empty.
  new CCardGetPack(3, pool);
  EXPECT_TRUE(Cards().empty());
  EXPECT_TRUE(g_gameData->saveCardDeck.ids.empty());
  EXPECT_TRUE(log.Has("ID[0]のカードデータが見つかりませんでした"));
  main_->Frame(true);
  EXPECT_FALSE(HasTaskOfKind(CCardGetPack::kKind));
}
