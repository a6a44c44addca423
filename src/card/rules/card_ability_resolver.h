// The ability resolver's working state for one card (used by the resolver's two source files).
#pragma once

#include <cstdint>
#include <vector>

#include "card/rules/card_board.h"
#include "card/rules/card_phrases.h"

struct CardAbility;
struct CardBattleState;

namespace card_resolver {

// Effect and sound paths are handed to the battle sink as they stand; the doubled backslashes are
// single ones in the string.
inline constexpr const char* kEffectMoveAttack = "card\\effect\\lumora\\moveAttack.efk";
inline constexpr const char* kEffectMoveHeal = "card\\effect\\lumora\\moveHeal.efk";
inline constexpr const char* kEffectMoveExtinction = "card\\effect\\lumora\\MoveExtinction.efk";
inline constexpr const char* kEffectMovePowerup = "card\\effect\\lumora\\MovePowerup.efk";
inline constexpr const char* kEffectFastAttack = "card\\effect\\lumora\\fastAttack.efk";
inline constexpr const char* kSoundFast = "card\\se\\fast.wav";

// Flight time in frames of the effects sent by Fly and FlyToStones.
inline constexpr int32_t kTravelFrames = 15;
// The duration used when an ability's count phrase names none.
inline constexpr int32_t kNoDuration = 9999;
// Random tries before RandomUnit falls back to a scan and RandomUnitWhere gives up.
inline constexpr int kSelectionTries = 20;
inline constexpr int32_t kDestroyStagger = 30;

// Bit masks. Subtypes and professions are separate sets that reuse values: 0x20 is in both, so a
// mask must only be tested against its own field.
inline constexpr uint32_t kSubtypeSoldier = 0x20;
inline constexpr uint32_t kSubtypeGeneral = 0x40;
inline constexpr uint32_t kSubtypePhantom = 0x400;
inline constexpr uint32_t kProfessionPasser = 0x8;
inline constexpr uint32_t kProfessionAranea = 0x20;
inline constexpr uint32_t kProfessionFinis = 0x40;

}  // namespace card_resolver

// One resolution: the values shared by a card's abilities and the phrase actions.
class CardAbilityResolver {
 public:
  // The card must be non-null and have a record, which ResolveAbility checks first. The opponent
  // is read from the board once, here, and may be null.
  CardAbilityResolver(CardBoard& board, CardBattleState* card, CardBattleState* attacker)
      : board_(board), opp_(board.opponent), card_(card), attacker_(attacker) {}

  // Meant for one call per object, since tally_ and stop_ are not reset.
  void Run();

 private:
  using Cards = std::vector<CardBattleState*>;

  bool ConditionsHold(const CardAbility& ability) const;
  void WorkOutValues(const CardAbility& ability);
  bool Test() const;
  uint32_t Draw(uint32_t n) const;
  bool RunGroup(int group, const CardAbility& ability);
  bool RunPair(const CardPhraseRow& row, const CardAbility& ability);
  bool RunAmountGroup(int group, const CardAbility& ability);
  bool Amount(const CardPhraseRow& row, int32_t* amount) const;
  // The strike argument is the zero-based number of the repeat.
  bool Strike(CardAction action, int32_t amount, int32_t strike);
  bool ChangePowers(const CardPhraseRow& row, int32_t amount);
  bool ChangeToughnesses(const CardPhraseRow& row, int32_t amount);

  // Selections.
  CardBattleState* RandomUnit(CardBoard* board, const CardBattleState* exclude,
                              bool acceptFace) const;
  // A plain function pointer, so the test cannot capture anything from the resolver.
  CardBattleState* RandomUnitWhere(CardBoard* board, bool (*accept)(const CardBattleState*)) const;
  CardBattleState* WeakestUnit(CardBoard* board) const;
  CardBattleState* FirstUnitWithPower(CardBoard* board, int32_t power) const;
  Cards Units(CardBoard* board, const CardBattleState* exclude) const;
  Cards NonFace(CardBoard* board) const;
  // Looks at the card's own board only.
  bool BoardHasGeneral() const {
    return board_.UnitCountOfSubtype(card_resolver::kSubtypeGeneral) > 0;
  }

  // Actions on cards.
  void Destroy(CardBoard* owner, CardBattleState* target, int32_t delay);
  int32_t DestroyFromList(CardBoard* owner, bool inHand,
                          bool (*select)(const CardBattleState*, const CardBattleState*));
  bool Discard(CardBoard* board, uint32_t typeMask);
  void Fly(const CardBattleState* to, const char* effect) const;
  void FlyToStones() const;
  void DrawAndPlayFree(int32_t cardId);

  // Held by reference, so the board must outlive the resolver.
  CardBoard& board_;
  CardBoard* opp_;
  CardBattleState* card_;
  CardBattleState* attacker_;
  // Starts at 1 and is kept from one ability to the next; a repeat by tally runs once if nothing
  // has changed it.
  int32_t tally_ = 1;
  // This and the next four values are set again by WorkOutValues before each ability acts.
  int32_t furnace_ = 0;                            // F
  int32_t miracles_ = 0;                           // M
  int32_t duration_ = card_resolver::kNoDuration;  // D
  int32_t probability_ = 100;                      // P
  int32_t repeats_ = 1;                            // R
  // Once set, the remaining groups and the card's later abilities are skipped.
  bool stop_ = false;
};
