/*
 * Keeps one update's running totals: a Take method adds its cost and agrees, or refuses and leaves
 * its total as it was. Start clears the totals, so it comes before the rest in each update.
 */
#include "kit/effect/play/effect_update_budget.h"

#include <algorithm>

void EffectUpdateBudget::Start(const EffectClocks* clocks, int64_t share, int32_t effects) {
  *this = EffectUpdateBudget{};
  effects_ = std::max(effects, 1);
  if (!clocks) return;
  updates_ = EffectTimeShare::From(*clocks, share);
  spawns_ = updates_;
  // A share of 7 puts the spawns' deadline 4 earlier, leaving them 3.
  spawns_.deadline -= share - share / 2;
  spawns_.work = share / 8;
}

int64_t EffectUpdateBudget::Part(int64_t total) const {
  return total / std::max(effects_, 2);
}

bool EffectUpdateBudget::TakeSpawnStep() {
  if (spawnSteps_ >= kSpawnsPerUpdate) return false;
  ++spawnSteps_;
  return true;
}

int64_t EffectUpdateBudget::EquationCost(size_t operators) {
  // Capping at one past the limit keeps the cast and later sum from overflowing, and such an
  // equation is still refused.
  return std::max<int64_t>(1, static_cast<int64_t>(std::min<size_t>(operators, kEquationWork + 1)));
}

bool EffectUpdateBudget::TakeEquationWork(size_t operators) {
  const int64_t cost = EquationCost(operators);
  if (equationWork_ + cost > kEquationWork) return false;
  equationWork_ += cost;
  return true;
}

bool EffectUpdateBudget::TakeInstanceWork(int64_t work) {
  // Compared by subtraction, so a huge work value cannot overflow a sum.
  if (work > kInstanceWork - instanceWork_) return false;
  instanceWork_ += work;
  return true;
}

bool EffectUpdateBudget::InTime(bool spawn) {
  if (OutOfTime(spawn)) return false;
  if (updates_.bounded && sinceReading_ >= kWorkPerReading) {
    sinceReading_ = 0;
    // The updates' share ends later than the spawns' and asks for more work.
    spawnsOut_ = spawns_.Spent();
    updatesOut_ = spawnsOut_ && updates_.Spent();
  }
  return !OutOfTime(spawn);
}
