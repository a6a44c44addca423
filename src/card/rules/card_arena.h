// Every card state of one battle, in creation order. Boards only point at the states, and a
// card leaves every board list before it can end, so an ended card is never read.
//
// Without a maker the arena owns the states, steps them (StepAll) and frees the ended ones. With
// a maker (the battle scene, whose card tasks hold the states) the maker makes each state and
// frees it in ReleaseState; the tasks step their states, and the scene calls FreeEnded once per
// frame after they did, so the boards forget an ended card before its task goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "card/rules/card_battle_state.h"

struct CardData;
class CardBattleSink;
class CardRandomSource;

class CardStateMaker {
 public:
  virtual ~CardStateMaker() = default;
  // A state for the record at (x, y) at the scale, its record values set and its battle-start
  // voice played (as a card task's constructor does); null when none can be made. A state
  // without sink or random source gets the arena's.
  virtual CardBattleState* MakeState(const CardData& record, int32_t x, int32_t y, float scale) = 0;
  // The state ended (or the battle is over): the maker frees it; it is not read again.
  virtual void ReleaseState(CardBattleState* state) = 0;
};

class CardArena {
 public:
  CardArena(CardBattleSink& sink, CardRandomSource& rand) : sink_(sink), rand_(rand) {}
  ~CardArena();
  CardArena(const CardArena&) = delete;
  CardArena& operator=(const CardArena&) = delete;

  // Cards made from now on come from the maker (null: the arena's own).
  void SetMaker(CardStateMaker* maker) { maker_ = maker; }

  // A card of the record at (x, y) and the scale; it plays its battle-start voice. Null when the
  // maker could not make one.
  CardBattleState* Create(const CardData& record, int32_t x, int32_t y, float scale);

  // Each card's step in creation order, then FreeEnded.
  void StepAll(const std::function<void(CardBattleState*)>& forget);
  // Each card that ended is passed to `forget` (the boards drop any pointer they still hold),
  // announced and freed.
  void FreeEnded(const std::function<void(CardBattleState*)>& forget);

  const std::vector<CardBattleState*>& Cards() const { return cards_; }
  bool Holds(const CardBattleState* card) const;

 private:
  void Release(CardBattleState* card);

  CardBattleSink& sink_;
  CardRandomSource& rand_;
  CardStateMaker* maker_ = nullptr;
  uint32_t nextSerial_ = 0;
  std::vector<CardBattleState*> cards_;
  std::vector<std::unique_ptr<CardBattleState>> owned_;
};
