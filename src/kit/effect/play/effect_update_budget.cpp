#include "kit/effect/play/effect_update_budget.h"

#include <algorithm>

void EffectUpdateBudget::Start(EffectClock clock, int64_t start, int64_t share) {
  *this = EffectUpdateBudget{};
  clock_ = clock;
  deadline_ = start + share;
  spawnDeadline_ = start + share / 2;
}

bool EffectUpdateBudget::TakeSpawnStep() {
  if (spawnSteps_ >= kSpawnsPerUpdate) return false;
  ++spawnSteps_;
  return true;
}

bool EffectUpdateBudget::TakeEquationWork(size_t operators) {
  const int64_t cost =
      std::max<int64_t>(1, static_cast<int64_t>(std::min<size_t>(operators, kEquationWork + 1)));
  if (equationWork_ + cost > kEquationWork) return false;
  equationWork_ += cost;
  return true;
}

bool EffectUpdateBudget::TakeInstanceWork(int64_t work) {
  if (work > kInstanceWork - instanceWork_) return false;
  instanceWork_ += work;
  return true;
}

bool EffectUpdateBudget::Step(bool spawn) {
  if (OutOfTime(spawn)) return false;
  if (clock_ && ++sinceCheck_ >= kStepsPerCheck) {
    sinceCheck_ = 0;
    const int64_t now = clock_();
    spawnsOut_ = now >= spawnDeadline_;
    updatesOut_ = now >= deadline_;
  }
  return !OutOfTime(spawn);
}
