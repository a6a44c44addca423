/*
 * Creates the card states of a battle, steps them and removes those marked deleted, telling the
 * sink about each arrival and departure. One list holds every state in creation order, while a
 * second owns just those built here; the rest go back to the maker. Ended cards are forgotten by
 * the caller, announced and then released, in that order, because both callbacks still receive the
 * card.
 */
#include "card/rules/card_arena.h"

#include <algorithm>

#include "card/card_master.h"
#include "card/rules/card_battle_sink.h"

CardArena::~CardArena() {
  for (CardBattleState* card : cards_) {
    sink_.OnCardDeleted(*card);
    Release(card);
  }
}

CardBattleState* CardArena::Create(const CardData& record, int32_t x, int32_t y, float scale) {
  CardBattleState* made = nullptr;
  if (maker_) {
    made = maker_->MakeState(record, x, y, scale);
    if (!made) return nullptr;
    if (!made->sink) made->sink = &sink_;
    if (!made->rand) made->rand = &rand_;
  } else {
    auto card = std::make_unique<CardBattleState>();
    made = card.get();
    owned_.push_back(std::move(card));
    made->sink = &sink_;
    made->rand = &rand_;
    CardMotion& motion = made->motion;
    motion.x = motion.startX = motion.targetX = x;
    motion.y = motion.startY = motion.targetY = y;
    motion.scaleX = motion.scaleY = motion.startScaleX = motion.startScaleY = scale;
    motion.targetScaleX = motion.targetScaleY = scale;
    made->InitFromRecord(&record);
  }
  // Serials rise with creation and are not handed out again when a card ends.
  made->serial = nextSerial_++;
  cards_.push_back(made);
  sink_.OnCardCreated(*made);
  if (!maker_) made->PlayVoice(kCardVoiceBattleStart);
  return made;
}

void CardArena::StepAll(const std::function<void(CardBattleState*)>& forget) {
  // Cards made during a step wait for the next frame.
  const size_t count = cards_.size();
  // Indexed because a step may add cards and reallocate the list, which would invalidate
  // iterators.
  for (size_t i = 0; i < count; ++i) cards_[i]->Step();
  FreeEnded(forget);
}

void CardArena::FreeEnded(const std::function<void(CardBattleState*)>& forget) {
  // The stable form keeps the survivors in creation order.
  auto ended = std::stable_partition(cards_.begin(), cards_.end(),
                                     [](const CardBattleState* card) { return !card->deleted; });
  const std::vector<CardBattleState*> gone(ended, cards_.end());
  cards_.erase(ended, cards_.end());
  for (CardBattleState* card : gone) {
    if (forget) forget(card);
    sink_.OnCardDeleted(*card);
    Release(card);
  }
}

// Compares addresses only and never reads through the pointer.
bool CardArena::Holds(const CardBattleState* card) const {
  return std::find(cards_.begin(), cards_.end(), card) != cards_.end();
}

void CardArena::Release(CardBattleState* card) {
  // Ownership is looked up per card, so states built before a maker was set are still freed here.
  auto own = std::find_if(owned_.begin(), owned_.end(),
                          [card](const auto& held) { return held.get() == card; });
  if (own != owned_.end()) {
    owned_.erase(own);
  } else if (maker_) {
    maker_->ReleaseState(card);
  }
}
