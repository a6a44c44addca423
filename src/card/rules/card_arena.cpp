#include "card/rules/card_arena.h"

#include <algorithm>

#include "card/card_master.h"
#include "card/rules/card_battle_sink.h"

CardArena::~CardArena() {
  for (auto& card : cards_) sink_.OnCardDeleted(*card);
}

CardBattleState* CardArena::Create(const CardData& record, int32_t x, int32_t y, float scale) {
  auto card = std::make_unique<CardBattleState>();
  card->sink = &sink_;
  card->rand = &rand_;
  card->serial = nextSerial_++;
  card->motion.x = card->motion.startX = card->motion.targetX = x;
  card->motion.y = card->motion.startY = card->motion.targetY = y;
  card->motion.scaleX = card->motion.scaleY = scale;
  card->motion.startScaleX = card->motion.startScaleY = scale;
  card->motion.targetScaleX = card->motion.targetScaleY = scale;
  card->InitFromRecord(&record);
  CardBattleState* made = card.get();
  cards_.push_back(std::move(card));
  sink_.OnCardCreated(*made);
  made->PlayVoice(kCardVoiceBattleStart);
  return made;
}

void CardArena::StepAll(const std::function<void(CardBattleState*)>& forget) {
  // Cards made during a step (none are, today) wait for the next frame.
  const size_t count = cards_.size();
  for (size_t i = 0; i < count; ++i) cards_[i]->Step();
  FreeEnded(forget);
}

void CardArena::FreeEnded(const std::function<void(CardBattleState*)>& forget) {
  auto ended = std::stable_partition(cards_.begin(), cards_.end(),
                                     [](const auto& card) { return !card->deleted; });
  for (auto it = ended; it != cards_.end(); ++it) {
    if (forget) forget(it->get());
    sink_.OnCardDeleted(**it);
  }
  cards_.erase(ended, cards_.end());
}

bool CardArena::Holds(const CardBattleState* card) const {
  return std::any_of(cards_.begin(), cards_.end(),
                     [card](const auto& held) { return held.get() == card; });
}
