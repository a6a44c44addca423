/*
 * Runs one card's battle state: damage, heals, statuses, voices and the ways a card ends. Boards
 * and abilities call the operations, which change values at once or queue them, and Step then
 * advances motion, timers, queues and meters by one frame. Results travel back through fields that
 * the board polls: event for triggers, removed for destruction, and the meters for attacking and
 * blocking. What should be seen or heard goes to the sink, and the state works the same without
 * one. Ending is two-staged: an end method arms the auto-delete, and a later Step sets deleted.
 */
#include "card/rules/card_battle_state.h"

#include <algorithm>

#include "card/card_master.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_phrases.h"
#include "card/rules/card_random.h"

namespace {

constexpr const char* kEffectFast = "card\\effect\\lumora\\fast.efk";
constexpr const char* kEffectFastAttack = "card\\effect\\lumora\\fastAttack.efk";
constexpr const char* kEffectStop = "card\\effect\\lumora\\stop.efk";
constexpr const char* kEffectSlow = "card\\effect\\lumora\\slow.efk";
constexpr const char* kEffectShadowAssault = "card\\effect\\lumora\\shadowassult.efk";
constexpr const char* kEffectExtinction = "card\\effect\\lumora\\Extinction.efk";
constexpr const char* kEffectExtinctionPlayer = "card\\effect\\lumora\\ExtinctionPlayer.efk";
constexpr const char* kEffectToughness = "card\\effect\\lumora\\Toughness.efk";
constexpr const char* kEffectToughnessPlayer = "card\\effect\\lumora\\ToughnessPlayer.efk";
constexpr const char* kEffectPower = "card\\effect\\lumora\\power.efk";
constexpr const char* kEffectPowerPlayer = "card\\effect\\lumora\\powerPlayer.efk";
constexpr const char* kEffectPointPlayer = "card\\effect\\lumora\\pointPlayer.efk";
constexpr const char* kEffectLossOfBlood = "card\\effect\\vespin\\LossOfBlood.efk";
constexpr const char* kEffectBossDeath = "card\\effect\\corvel\\boss_death.efk";

constexpr const char* kSoundFast = "card\\se\\fast.wav";
constexpr const char* kSoundExtinction = "card\\se\\Extinction.WAV";
constexpr const char* kSoundToughness = "card\\se\\Toughness.WAV";
constexpr const char* kSoundToughnessPlayer = "card\\se\\ToughnessPlayer.WAV";
constexpr const char* kSoundPower = "card\\se\\power.WAV";
constexpr const char* kSoundPowerPlayer = "card\\se\\powerPlayer.WAV";
constexpr const char* kSoundPointPlayer = "card\\se\\pointPlayer.WAV";
constexpr const char* kSoundSmallBlast = "card\\se\\小爆発１.ogg";
constexpr const char* kSoundDamage = "card\\se\\damage.WAV";
constexpr const char* kSoundBossCrash = "card\\se\\bosscrash.wav";

// The fade and end of a card leaving the game.
constexpr int32_t kVanishFrames = 30;
// Step takes 1 off per frame, so a hit shakes the card for 16 frames.
constexpr float kShakeOnHit = 16.0f;

int32_t ClampValue(int32_t value) {
  return std::clamp(value, 0, 99);
}

}  // namespace

void CardBattleState::InitFromRecord(const CardData* card) {
  record = card;
  if (!card) return;
  // Values of 0 skip their setter, so their icons stay off.
  if (card->cost > 0) SetCost(card->cost);
  if (card->power > 0) SetPower(card->power);
  if (card->toughness > 0) SetToughness(card->toughness);
  hasDescription = !card->desc.empty();
  const uint32_t subtype = card->subtypeFlags;
  float attack = 0.0f;
  float block = 0.0f;
  if (subtype & (kCardSubtypeAttacker | kCardSubtypeDefender)) {
    attack = block = kCardRateOrdinary;
  }
  // The later tests override the earlier ones. An attacker with power 3 gets 0.2 attack and 0.1
  // block, one with power 0 keeps 0.1 for both, and a card that is also a defender ends at 0.05
  // and 0.5. With neither subtype both rates stay 0 and the meters do not fill by themselves.
  if ((subtype & kCardSubtypeAttacker) && card->power > 0) attack = kCardRateAttackerAttack;
  if (subtype & kCardSubtypeDefender) {
    attack = kCardRateDefenderAttack;
    block = kCardRateDefenderBlock;
  }
  attackRate = baseAttackRate = attack;
  blockRate = baseBlockRate = block;
}

int32_t CardBattleState::Id() const {
  return record ? record->id : 0;
}

uint32_t CardBattleState::TypeFlags() const {
  return record ? record->typeFlags : 0;
}

uint32_t CardBattleState::SubtypeFlags() const {
  return record ? record->subtypeFlags : 0;
}

bool CardBattleState::IsFace() const {
  return (TypeFlags() & kCardTypeFace) != 0;
}

bool CardBattleState::IsUnit() const {
  return (TypeFlags() & kCardTypeNeuro) != 0;
}

void CardBattleState::SetCost(int32_t value) {
  cost = ClampValue(value);
  showCost = true;
}

void CardBattleState::SetPower(int32_t value) {
  power = ClampValue(value);
  showPower = true;
}

void CardBattleState::SetToughness(int32_t value) {
  toughness = ClampValue(value);
  showToughness = true;
}

bool CardBattleState::TakeDamage(int32_t amount, int32_t delay) {
  // Truncated toward zero, as the float product is stored into an integer.
  const float scaled = static_cast<float>(damageAdd + amount) * damageScale;
  // With damageAdd 1, amount 4 and scale 0.5 the product is 2.5 and the damage 2. The cap keeps
  // the cast within int32_t range, and a negative product counts as 0.
  int32_t damage = scaled > 0.0f ? static_cast<int32_t>(std::min(scaled, 1.0e6f)) : 0;
  if (oneDamageHits > 0) {
    --oneDamageHits;
    damage = 1;
  }
  if (damage != amount) PlayPowerPlayer();
  // A forecast from the toughness and barriers of this moment: hits still waiting in the queue are
  // not counted, and a heal landing before a delayed hit can still save the card.
  const bool lethal = barrierHits == 0 && damage >= toughness;
  if (delay <= 0) {
    ApplyDamage(damage);
  } else {
    damageQueue.push_back({delay, damage, false});
  }
  return lethal;
}

void CardBattleState::ApplyDamage(int32_t amount) {
  // One barrier is used up per landing hit, whatever its size, and the hit then causes no shake or
  // voice.
  if (barrierHits > 0) {
    --barrierHits;
    if (sink) sink->OnFigurePopup(*this, 0, kCardFigureDamage);
    return;
  }
  if (sink) sink->OnFigurePopup(*this, amount, kCardFigureDamage);
  SetToughness(std::max(0, toughness - amount));
  shake = kShakeOnHit;
  if (amount > 4) PlayVoice(kCardVoiceSurprise);
  if (toughness > 0) {
    PlayDamageEffect();
    if (IsFace()) PlayVoice(kCardVoiceDamage);
    return;
  }
  // A card already destroyed is not destroyed again: its triggers and voices ran once.
  if (removed) return;
  // HandleEvents runs the destruction triggers on event 12, and RemoveDestroyed later takes the
  // card off the field because of removed.
  event = 12;
  removed = true;
  if (IsFace()) {
    PlayVoice(kCardVoiceLose);
    SpawnEffect(0, kEffectBossDeath, kSoundBossCrash);
    PlayDamageEffect();
  }
}

// Works on toughness alone: even when it ends at 0, neither removed nor event 12 is set, unlike in
// ApplyDamage. The popup shows the requested delta, so +5 on a toughness of 97 shows 5 although
// the value stops at 99.
void CardBattleState::ChangeToughness(int32_t delta, bool mayDestroy) {
  if (removed) return;
  SetToughness(toughness + delta);
  // SetToughness has already clamped to 0 or more. Toughness 2 with delta -5 therefore gives 0
  // here, which becomes 1 unless mayDestroy is set.
  if (toughness < 1) toughness = mayDestroy ? 0 : 1;
  if (sink) sink->OnFigurePopup(*this, delta, delta < 0 ? kCardFigureLoss : kCardFigureGain);
  SpawnEffect(0, kEffectToughness, kSoundToughness);
}

void CardBattleState::ChangePower(int32_t delta) {
  SetPower(std::max(1, power + delta));
  if (sink) sink->OnFigurePopup(*this, delta, kCardFigureGain);
  SpawnEffect(0, kEffectPower, kSoundPower);
}

void CardBattleState::LowerCost() {
  SetCost(std::max(1, cost - 1));
  if (sink) sink->OnFigurePopup(*this, -1, kCardFigureGain);
  SpawnEffect(0, kEffectPower, kSoundPower);
}

void CardBattleState::QueueHeal(int32_t frames, int32_t amount, bool mayDestroy) {
  // Even with 0 frames the change waits for the next StepBattle, which counts down before it
  // tests.
  healQueue.push_back({frames, amount, mayDestroy});
}

void CardBattleState::ApplyHaste(int32_t frames) {
  attackRate *= 1.3f;
  blockRate *= 1.3f;
  hasteFrames = frames;
  slowFrames = 0;
  stopFrames = 0;
  SpawnEffect(0, kEffectFast, kSoundFast);
}

void CardBattleState::ApplySlow(int32_t frames) {
  slowFrames = frames;
  hasteFrames = 0;
  stopFrames = 0;
  attackRate *= 0.7f;
  blockRate *= 0.7f;
  SpawnEffect(0, kEffectSlow, kSoundFast);
}

void CardBattleState::ApplyStop(int32_t frames) {
  attackRate = 0.0f;
  blockRate = 0.0f;
  stopFrames = frames;
  hasteFrames = 0;
  slowFrames = 0;
  SpawnEffect(0, kEffectStop, kSoundFast);
}

void CardBattleState::ApplyCharge(int32_t frames) {
  // CardBoard::Attack looks at the meter and not at wait, so a charged card can strike while its
  // wait still runs; blocking does require wait to be 0.
  attackMeter = 100.0f;
  blockMeter = 100.0f;
  chargeFrames = frames;
  SpawnEffect(0, kEffectFastAttack, kSoundFast);
}

void CardBattleState::ApplyShadowAssault(int32_t n) {
  shadowAssault = n;
  SpawnEffect(0, kEffectShadowAssault, kSoundFast);
}

// The last ability with a positive count wins. Without one, countFrames keeps its value.
// SettleAfterAbility calls this again to restart the count of an alma card that stays on the
// field.
void CardBattleState::InitCountdown() {
  if (!record) return;
  for (const CardAbility& ability : record->abilities) {
    const int32_t frames = CountPhraseFrames(ability.count);
    if (frames > 0) countFrames = frames;
  }
}

void CardBattleState::PlayLossEffect() {
  SpawnEffect(0, kEffectLossOfBlood, kSoundSmallBlast, 1.5f);
  onField = false;
  // A face gets neither the fade nor the auto-delete, so it remains visible after its board has
  // dropped it.
  if (!IsFace()) {
    motion.FadeOut(kVanishFrames);
    clickable = false;
    motion.ArmAutoDelete(kVanishFrames);
  }
}

void CardBattleState::PlayExtinction(int32_t delay) {
  SpawnEffect(delay, kEffectExtinction, kSoundExtinction);
  onField = false;
  // Step does nothing while waitFrames runs, so the fade and the auto-delete armed below begin
  // only after the delay. The effect is announced now and carries the same delay itself.
  waitFrames = std::max(0, delay);
  motion.FadeOut(kVanishFrames);
  clickable = false;
  motion.ArmAutoDelete(kVanishFrames);
}

// Touches only the card: the caller must take it out of the hand or field list itself.
void CardBattleState::FadeAway(int32_t frames) {
  onField = false;
  clickable = false;
  motion.FadeOut(frames);
  motion.ArmAutoDelete(frames);
}

void CardBattleState::PlayDamageEffect() {
  SpawnEffect(0, kEffectLossOfBlood, kSoundDamage);
}

void CardBattleState::PlayExtinctionPlayer() {
  SpawnEffect(0, kEffectExtinctionPlayer, kSoundFast);
}

void CardBattleState::PlayToughnessPlayer() {
  SpawnEffect(0, kEffectToughnessPlayer, kSoundToughnessPlayer);
}

void CardBattleState::PlayPowerPlayer() {
  SpawnEffect(0, kEffectPowerPlayer, kSoundPowerPlayer);
}

void CardBattleState::PlayPointPlayer() {
  SpawnEffect(0, kEffectPointPlayer, kSoundPointPlayer);
}

void CardBattleState::SpawnEffect(int32_t delay, const std::string& effect,
                                  const std::string& sound, float scale) {
  if (!sink) return;
  CardEffectCall call;
  call.card = this;
  // Start and destination are equal, which marks a still effect. The position is read now, so a
  // delayed effect does not follow a card that moves on.
  call.x = call.toX = static_cast<float>(motion.x);
  call.y = call.toY = static_cast<float>(motion.y);
  call.scale = scale;
  call.delay = delay;
  call.effect = effect;
  call.sound = sound;
  sink->OnEffect(call);
}

bool CardBattleState::PlayVoice(int32_t kind) {
  // The range test protects the index into voices. The result tells whether a line was picked,
  // even when there is no sink to play it.
  if (!record || kind < 0 || kind >= kCardVoiceKindCount) return false;
  const std::vector<std::string>& lines = record->voices[static_cast<size_t>(kind)];
  if (lines.empty()) return false;
  const std::string line = record->PickVoiceLine(kind, rand);
  if (sink) sink->OnVoice(*this, kind, line);
  return true;
}

void CardBattleState::Step() {
  if (deleted) return;
  // A waiting card is frozen completely: count-down, statuses and queued changes stand still too.
  if (waitFrames > 0) {
    --waitFrames;
    return;
  }
  ++frameCounter;
  motion.StepMoveScaleFlip();
  shakeX = shakeY = 0;
  if (shake > 0.0f) {
    if (rand) {
      // The low three bits give 0 to 7, so each offset lies between -4 and 3.
      shakeX = static_cast<int32_t>(rand->Next() & 7u) - 4;
      shakeY = static_cast<int32_t>(rand->Next() & 7u) - 4;
    }
    shake -= 1.0f;
  }
  // A card whose time is up skips its battle step, so nothing queued lands on it any more.
  if (motion.StepFadeAndAutoDelete()) {
    deleted = true;
    return;
  }
  StepBattle();
}

void CardBattleState::StepBattle() {
  // Starting again from the base rates each frame keeps statuses from compounding: an attack rate
  // of 0.2 is 0.3 on every hasted frame and 0.1 on every slowed one.
  attackRate = baseAttackRate;
  blockRate = baseBlockRate;
  if (hasteFrames > 0) {
    --hasteFrames;
    attackRate *= 1.5f;
    blockRate *= 1.5f;
  }
  if (chargeFrames > 0) --chargeFrames;
  if (stopFrames > 0) {
    attackRate = 0.0f;
    blockRate = 0.0f;
    --stopFrames;
  }
  if (slowFrames > 0) {
    --slowFrames;
    attackRate *= 0.5f;
    blockRate *= 0.5f;
  }
  if (spareCounter1 > 0) --spareCounter1;
  if (spareCounter2 > 0) --spareCounter2;

  if (countFrames > 0) {
    --countFrames;
    // The count drops before the test, so 180 frames show 2, 1 and 0 but not 3. The frame that
    // shows 0 also raises event 10, which starts the count-down trigger.
    if (countFrames % 60 == 0 && sink) {
      sink->OnFigurePopup(*this, countFrames / 60, kCardFigureCountdown);
    }
    if (countFrames == 0) event = 10;
  }

  if (delayedDamageFrames > 0 && --delayedDamageFrames == 0) ApplyDamage(delayedDamageAmount);
  if (delayedHealFrames > 0 && --delayedHealFrames == 0) {
    ChangeToughness(delayedHealAmount, false);
  }
  for (auto it = damageQueue.begin(); it != damageQueue.end();) {
    if (--it->frames <= 0) {
      // The amount is copied and the entry erased before the hit is applied, so the loop goes on
      // from the valid iterator that erase returns.
      const int32_t amount = it->amount;
      it = damageQueue.erase(it);
      ApplyDamage(amount);
    } else {
      ++it;
    }
  }
  // Queued heals land after queued hits. When a lethal hit and a heal fall due in the same frame,
  // the card is already removed and ChangeToughness ignores the heal.
  for (auto it = healQueue.begin(); it != healQueue.end();) {
    if (--it->frames <= 0) {
      const CardQueuedChange change = *it;
      it = healQueue.erase(it);
      ChangeToughness(change.amount, change.flag);
    } else {
      ++it;
    }
  }

  // LayOutField runs earlier in the frame, so a newly played card that has to travel is already
  // moving here. Event 2 then triggers its arrival abilities in the board's next HandleEvents.
  if (event == 1 && motion.moveRemaining == 0) event = 2;

  if (onField) {
    if (wait > 0) {
      --wait;
    } else {
      attackMeter += attackRate;
      blockMeter += blockRate;
      // A defender gains 0.5 block per frame and stands at exactly 99 after 198 frames without
      // wait, which Blocker already accepts; the next frame passes 99 and lifts the meter to 100.
      if (attackMeter > kCardMeterFull) attackMeter = 100.0f;
      if (blockMeter > kCardMeterFull) blockMeter = 100.0f;
    }
  }
}
