// A whole card battle without tasks or drawing: the two boards, every card state, the sink and
// the two random sources. One Step is one frame: board 0, board 1, then each card's step in
// creation order, then the cards that ended are freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "card/rules/card_arena.h"
#include "card/rules/card_board.h"

class CardDatabase;
class CardBattleSink;
class CardRandomSource;

// The board set-up of a battle, in board coordinates (relative to the screen centre).
struct CardBattleSetup {
  int32_t playerFaceId = 0;
  int32_t enemyFaceId = 0;
  int32_t playerFaceHp = 0;  // 0: the table toughness
  int32_t enemyFaceHp = 0;
  int32_t screenWidth = 1280;
  int32_t screenHeight = 720;
  // The faces' deck files as read beforehand (the battle scene reads them while its banner
  // shows), or null: each board then reads its face's file.
  const std::vector<int32_t>* playerFaceDeck = nullptr;
  const std::vector<int32_t>* enemyFaceDeck = nullptr;
  // Decks held in memory, used (shuffled) in place of the faces' deck files when set.
  bool givenDecks = false;
  std::vector<int32_t> playerDeck;
  std::vector<int32_t> enemyDeck;
};

class CardBattle {
 public:
  CardBattle(const CardDatabase* database, CardBattleSink& sink, CardRandomSource& rand,
             CardRandomSource& shuffle);
  CardBattle(const CardBattle&) = delete;
  CardBattle& operator=(const CardBattle&) = delete;

  // Builds both boards as the battle scene does: face and deck, deck and stone positions,
  // opening hand, field row, face card (the opponent's only when its table toughness is above
  // 0); then the boards face each other. Opponents 1619..1629 open with seven free plays.
  void BuildBoards(const CardBattleSetup& setup);

  // One frame: both boards' rules, then every card's step.
  void Step();
  // The boards' rules only, and the cards' steps (then FreeEndedCards).
  void StepBoards();
  void StepCards();
  // For a driver whose card tasks step the states (CardStateMaker): the boards forget the cards
  // that ended, which are then freed. Call once per frame after the cards stepped.
  void FreeEndedCards();

  // 0 while both stand; else the side that lost plus one (1 the player, 2 the opponent).
  int Loser() const;

  CardBoard& Player() { return player_; }
  CardBoard& Enemy() { return enemy_; }
  CardBoard& Board(int side) { return side == 0 ? player_ : enemy_; }
  CardArena& Arena() { return arena_; }
  int32_t Frame() const { return frame_; }

 private:
  std::vector<size_t> linkCards_;
  CardArena arena_;
  CardBattleLinks links_;
  CardBoard player_;
  CardBoard enemy_;
  int32_t frame_ = 0;
};
