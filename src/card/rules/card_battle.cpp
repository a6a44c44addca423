/*
 * Wires two boards, the card arena and the random sources into one battle and advances it frame by
 * frame. The constructor gathers the shared pointers in a CardBattleLinks that both boards
 * receive. BuildBoards then fills the boards and makes them opponents, which the attack rules
 * need. A step runs the player's board, the enemy's board and then the cards, so a hit queued by a
 * board starts counting down in the same frame.
 */
#include "card/rules/card_battle.h"

#include "card/card_master.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_random.h"

namespace {

std::vector<size_t> FindLinkCards(const CardDatabase* database) {
  std::vector<size_t> indices;
  if (!database) return indices;
  const std::vector<CardData>& cards = database->Cards();
  for (size_t i = 0; i < cards.size(); ++i) {
    // Only the first link is tested; CardBoard::GrantLinks reads that same front entry without a
    // check and relies on this filter.
    if (!cards[i].deckLinks.empty() && cards[i].deckLinks.front().kind == 1) indices.push_back(i);
  }
  return indices;
}

CardBattleLinks MakeLinks(const CardDatabase* database, CardArena* arena, CardBattleSink* sink,
                          CardRandomSource* rand, CardRandomSource* shuffle,
                          const std::vector<size_t>* linkCards) {
  CardBattleLinks links;
  links.database = database;
  links.arena = arena;
  links.sink = sink;
  links.rand = rand;
  links.shuffle = shuffle;
  links.linkCards = linkCards;
  return links;
}

void UseDeck(CardBoard& board, const std::vector<int32_t>& ids) {
  board.deck.ids = ids;
  if (board.Links().shuffle) ShuffleCardIds(board.deck.ids, *board.Links().shuffle);
}

}  // namespace

// links_ points at arena_ and linkCards_, and both boards are built from links_, so these members
// must stay declared ahead of the boards.
CardBattle::CardBattle(const CardDatabase* database, CardBattleSink& sink, CardRandomSource& rand,
                       CardRandomSource& shuffle)
    : linkCards_(FindLinkCards(database)),
      arena_(sink, rand),
      links_(MakeLinks(database, &arena_, &sink, &rand, &shuffle, &linkCards_)),
      player_(links_, 0),
      enemy_(links_, 1) {}

void CardBattle::BuildBoards(const CardBattleSetup& setup) {
  const int32_t halfW = setup.screenWidth / 2;
  const int32_t halfH = setup.screenHeight / 2;

  player_.SetFace(setup.playerFaceId, setup.playerFaceDeck);
  if (setup.givenDecks) UseDeck(player_, setup.playerDeck);
  // On a 1280 x 720 screen the deck lands at (490, 0). It is placed before the opening hand
  // because DrawCard creates cards there.
  player_.deckX = 1130 - halfW;
  player_.deckY = 360 - halfH;
  player_.stoneX = 1200 - halfW;
  player_.stoneY = 200 - halfH;
  player_.DealOpeningHand(250, 1);
  player_.fieldX = 0;
  player_.fieldY = 100;
  player_.PlaceFaceCard(500, 220, setup.playerFaceId, setup.playerFaceHp);

  enemy_.SetFace(setup.enemyFaceId, setup.enemyFaceDeck);
  if (setup.givenDecks) UseDeck(enemy_, setup.enemyDeck);
  enemy_.deckX = 150 - halfW;
  enemy_.deckY = 360 - halfH;
  enemy_.stoneX = 20 - halfW;
  enemy_.stoneY = 200 - halfH;
  enemy_.DealOpeningHand(-250, -1);
  enemy_.fieldX = 0;
  enemy_.fieldY = -100;
  if (enemy_.faceRecord && enemy_.faceRecord->toughness > 0) {
    enemy_.PlaceFaceCard(-500, -220, setup.enemyFaceId, setup.enemyFaceHp);
  }

  player_.opponent = &enemy_;
  enemy_.opponent = &player_;

  if (setup.enemyFaceId >= 1619 && setup.enemyFaceId <= 1629) {
    for (int i = 0; i < 7; ++i) enemy_.DrawCard(0, 0, false, 0);
    // Index 0 each time, as every play shifts the hand forward.
    for (int i = 0; i < 7; ++i) enemy_.PlayFromHand(0, true);
  }
}

void CardBattle::Step() {
  StepBoards();
  StepCards();
}

void CardBattle::StepBoards() {
  ++frame_;
  player_.Update();
  enemy_.Update();
}

void CardBattle::StepCards() {
  arena_.StepAll([this](CardBattleState* card) {
    // Either board may list the card, so both drop their pointer.
    player_.Forget(card);
    enemy_.Forget(card);
  });
}

void CardBattle::FreeEndedCards() {
  arena_.FreeEnded([this](CardBattleState* card) {
    player_.Forget(card);
    enemy_.Forget(card);
  });
}

int CardBattle::Loser() const {
  if (player_.defeated) return 1;
  if (enemy_.defeated) return 2;
  return 0;
}
