// Every card state of one battle, in creation order. The arena owns them; boards only point at
// them, and a card leaves every board list before it can end, so an ended card is never read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "card/rules/card_battle_state.h"

struct CardData;
class CardBattleSink;
class CardRandomSource;

class CardArena {
 public:
  CardArena(CardBattleSink& sink, CardRandomSource& rand) : sink_(sink), rand_(rand) {}
  ~CardArena();
  CardArena(const CardArena&) = delete;
  CardArena& operator=(const CardArena&) = delete;

  // A card of the record at (x, y) and the scale; it plays its battle-start voice.
  CardBattleState* Create(const CardData& record, int32_t x, int32_t y, float scale);

  // Each card's step in creation order; cards that ended are then announced and freed, after
  // `forget` has been told of each (the boards drop any pointer they still hold).
  void StepAll(const std::function<void(CardBattleState*)>& forget);
  // Frees the ended cards only (for a driver whose card tasks step the cards themselves).
  void FreeEnded(const std::function<void(CardBattleState*)>& forget);

  const std::vector<std::unique_ptr<CardBattleState>>& Cards() const { return cards_; }
  bool Holds(const CardBattleState* card) const;

 private:
  CardBattleSink& sink_;
  CardRandomSource& rand_;
  uint32_t nextSerial_ = 0;
  std::vector<std::unique_ptr<CardBattleState>> cards_;
};
