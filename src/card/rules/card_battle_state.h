// One card's state in a battle: its values, statuses, meters, queued hits and heals, and its
// motion. The rules of the boards and the ability resolver work on it; the card task (CCard)
// holds one, forwards its operations and draws from it. No task, sprite or drawing here: what
// the card shows or plays is announced to a CardBattleSink.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "card/rules/card_motion.h"

struct CardData;
class CardBattleSink;
class CardRandomSource;

// A hit or a toughness change waiting to land.
struct CardQueuedChange {
  int32_t frames = 0;
  int32_t amount = 0;
  bool flag = false;  // heal entries: may the change destroy the card
};

// Meter gain per frame by the card's subtype.
inline constexpr float kCardRateOrdinary = 0.1f;
inline constexpr float kCardRateAttackerAttack = 0.2f;
inline constexpr float kCardRateDefenderAttack = 0.05f;
inline constexpr float kCardRateDefenderBlock = 0.5f;
// A meter counts as full from here on; the step raises it to 100 when it passes 99.
inline constexpr float kCardMeterFull = 99.0f;

struct CardBattleState {
  // --- links (set by whoever makes the card) ---
  const CardData* record = nullptr;  // none for a card made from two images
  CardBattleSink* sink = nullptr;    // none: nothing is announced
  CardRandomSource* rand = nullptr;  // shake and voice picks; none: no shake, first line
  uint32_t serial = 0;               // creation order within its battle

  // --- display switches ---
  bool showCost = false;
  bool showPower = false;
  bool showToughness = false;
  bool clickable = false;
  bool draggable = false;
  bool hasDescription = false;
  bool hoverZoom = false;
  bool onField = false;  // active on the field: the meters fill
  bool removed = false;  // destroyed; toughness changes no longer apply
  bool ecstasyShown = false;
  // This frame's mouse state, set by the card task (or a test): the player's board plays the
  // first clicked hand card.
  bool hovered = false;
  bool clicked = false;

  // --- battle values ---
  int32_t power = 0;
  int32_t toughness = 0;
  int32_t cost = 0;
  int32_t wait = 0;  // frames before the meters fill again
  float attackMeter = 0.0f;
  float blockMeter = 0.0f;
  float attackRate = 0.0f;
  float blockRate = 0.0f;
  float baseAttackRate = 0.0f;
  float baseBlockRate = 0.0f;
  // Trigger state: 1 moving onto the field, 2 arrived, 4 attacked, 6 blocked, 10 count-down
  // ended, 12 destroyed; the board turns each into the next odd number when it handles it.
  int32_t event = 0;
  int32_t shadowAssault = 0;  // above 0: unblockable on the face, costs itself this much
  int32_t hasteFrames = 0;
  int32_t stopFrames = 0;
  int32_t chargeFrames = 0;
  int32_t slowFrames = 0;
  int32_t absorb = 0;         // above 0: each attack heals the own face by the attacker's power
  int32_t spareCounter1 = 0;  // count down while positive; nothing reads them
  int32_t spareCounter2 = 0;
  int32_t damageAdd = 0;  // incoming damage is (damageAdd + amount) x damageScale
  float damageScale = 1.0f;
  int32_t countFrames = 0;    // count-down of a count card
  int32_t barrierHits = 0;    // hits cancelled
  int32_t oneDamageHits = 0;  // hits reduced to 1

  // Single delayed damage and heal (0 frames: none), and the queues.
  int32_t delayedDamageFrames = 0;
  int32_t delayedDamageAmount = 0;
  int32_t delayedHealFrames = 0;
  int32_t delayedHealAmount = 0;
  std::deque<CardQueuedChange> damageQueue;
  std::deque<CardQueuedChange> healQueue;

  // --- motion and looks ---
  CardMotion motion;
  int32_t frameCounter = 0;
  int32_t waitFrames = 0;  // while positive the card neither steps nor draws
  float shake = 0.0f;
  int32_t shakeX = 0;  // offset of this frame's drawn position
  int32_t shakeY = 0;
  // Set once the self-deletion fired; the owner frees the state.
  bool deleted = false;

  // Values, rates and icons from the record; none leaves everything 0. The maker then plays
  // the battle-start voice (PlayVoice(kCardVoiceBattleStart)) once sink and rand are set.
  void InitFromRecord(const CardData* card);
  int32_t Id() const;
  uint32_t TypeFlags() const;
  uint32_t SubtypeFlags() const;
  bool IsFace() const;
  bool IsUnit() const;  // type neuro

  // Clamp to 0..99 and switch the matching icon on.
  void SetCost(int32_t value);
  void SetPower(int32_t value);
  void SetToughness(int32_t value);

  // A hit of `amount`: damage = max(0, trunc((damageAdd + amount) x damageScale)), or 1 while
  // oneDamageHits lasts (one used); a changed amount shows the power flourish. Delay 0 applies
  // it now, otherwise it joins damageQueue. True when the hit will kill: no barrier and damage
  // at least the current toughness.
  bool TakeDamage(int32_t amount, int32_t delay);
  // A hit landing: a barrier cancels it (popup 0); else toughness falls, popup, shake, voices,
  // and at 0 the card is destroyed (event 12, removed).
  void ApplyDamage(int32_t amount);
  // toughness + delta; nothing while removed. A result below 1 becomes 0 with mayDestroy, else
  // 1 (a change never destroys the card; the furnace may stand at 0).
  void ChangeToughness(int32_t delta, bool mayDestroy);
  // power + delta, at least 1.
  void ChangePower(int32_t delta);
  // cost - 1, at least 1; the popup shows -1 even when the cost stays.
  void LowerCost();
  // Queue a toughness change landing after `frames` (may it destroy: `mayDestroy`).
  void QueueHeal(int32_t frames, int32_t amount, bool mayDestroy);

  // Statuses, each announced with its effect and sound.
  void ApplyHaste(int32_t frames);   // rates x 1.3 now; stop and slow cleared
  void ApplySlow(int32_t frames);    // rates x 0.7 now; haste and stop cleared
  void ApplyStop(int32_t frames);    // rates 0; haste and slow cleared
  void ApplyCharge(int32_t frames);  // both meters full
  void ApplyShadowAssault(int32_t n);
  // Count-down from the last ability with a count phrase; 0 when none.
  void InitCountdown();

  // Ends: the loss (off the field; a non-face card fades over 30 and ends 31 steps later) and
  // the extinction after `delay` (hidden meanwhile, then the same fade and end).
  void PlayLossEffect();
  void PlayExtinction(int32_t delay);
  // Leaves the field for good: off the field, fades over `frames`, ends `frames` steps later.
  void FadeAway(int32_t frames);

  // Flourishes and plain effects shown on the card.
  void PlayDamageEffect();
  void PlayExtinctionPlayer();
  void PlayToughnessPlayer();
  void PlayPowerPlayer();
  void PlayPointPlayer();
  void SpawnEffect(int32_t delay, const std::string& effect, const std::string& sound,
                   float scale = 1.0f);
  // Voice list `kind` of the record: false when empty; else one line picked (the only one, or
  // Next() mod (count - 1)) and announced.
  bool PlayVoice(int32_t kind);

  // One frame: waitFrames, frame counter, move, scale, flip, shake, fade, self-deletion, then
  // the battle step (rates and statuses, count-down, queued hits and heals, arrival, meters).
  // The card task runs its hover, click and drawing around it.
  void Step();
  void StepBattle();
};
