// What each phrase of the ability vocabulary does.
#include <algorithm>

#include "base/files/folders.h"
#include "card/card_master.h"
#include "card/cards/card_image_path.h"
#include "card/rules/card_ability_resolver.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_random.h"

using namespace card_resolver;

namespace {

// These tests share one signature so that DestroyFromList can take any of them; this one spares
// the card given as self.
bool IsUnitOtherThan(const CardBattleState* c, const CardBattleState* self) {
  return c->IsUnit() && c != self;
}
bool IsUnitAny(const CardBattleState* c, const CardBattleState*) {
  return c->IsUnit();
}
bool IsAny(const CardBattleState*, const CardBattleState*) {
  return true;
}
// Reads the card's present cost, not the record's, so a unit whose cost was lowered to 2 counts as
// well.
bool IsCheapUnit(const CardBattleState* c, const CardBattleState*) {
  return c->IsUnit() && c->cost <= 2;
}
// Tests a type bit and does not ask for a unit.
bool IsAlma(const CardBattleState* c, const CardBattleState*) {
  return (c->TypeFlags() & kCardTypeAlma) != 0;
}

// Doubling the toughness avoids the rounding of a halved record value: with 25 on the record, 12
// passes (24 <= 25) and 13 does not (26). Without a face card or its record the answer is false.
bool FaceAtMostHalf(const CardBoard& board) {
  const CardBattleState* face = board.FaceCard();
  return face && face->record && face->toughness * 2 <= face->record->toughness;
}

}  // namespace

// Runs the actions that need no amount; Strike, ChangePowers and ChangeToughnesses take those that
// do. False means that the action has no case here, and nothing was done. Results pass between the
// phrases of an ability through members: tally_ carries a count to a later phrase, and stop_ turns
// the rest off. opp_ can be null, so a case that dereferences it tests it first or has already
// found a card on that board.
bool CardAbilityResolver::RunPair(const CardPhraseRow& row, const CardAbility& ability) {
  CardBoard* own = &board_;
  // The cases only raise these flags; the matching effects are played from the acting card after
  // the switch, once each however many cards were hit.
  bool flourishDestroy = false;
  bool flourishPower = false;
  bool flourishPoint = false;
  switch (row.action) {
    // --- board-wide ---
    case kActSureChance:
      board_.sureChance = true;
      break;
    case kActDeckChange:
      // The deck name is card text (Shift_JIS); file names are UTF-8.
      board_.ReplaceDeck(WithDataFolder("card\\deck\\" + CardTextToUtf8(ability.target)));
      break;
    case kActPlayAllMiracles: {
      int32_t played = 0;
      // The index moves on only when the card at it stays, since a play is counted on to take the
      // card out of the hand and shift the next one into its place. With Miracle, another card,
      // Miracle in hand, i stays 0, goes to 1, and the tally ends at 2. A full field ends the loop
      // early.
      for (size_t i = 0; i < board_.hand.size() && board_.field.size() < kCardFieldLimit;) {
        if (board_.hand[i]->Id() == kCardIdMiracle &&
            board_.PlayFromHand(static_cast<int32_t>(i), true)) {
          ++played;
        } else {
          ++i;
        }
      }
      tally_ = played;
      break;
    }

    // --- destroy ---
    case kActDestroyOpponentDeadlyInHand:
      flourishDestroy = Discard(opp_, kCardTypeDeadly);
      break;
    case kActDestroyThis:
      Destroy(own, card_, 0);
      break;
    case kActDestroyOwnUnit: {
      // The second argument keeps the acting card out of the draw, and false keeps the face card
      // out. The result is null when no unit is left to choose.
      CardBattleState* target = RandomUnit(own, card_, false);
      // Called without a test of the target, here and in the cases below, so Destroy has to accept
      // null.
      Destroy(own, target, 0);
      flourishDestroy = target != nullptr;
      break;
    }
    case kActDestroyOpponentUnit: {
      CardBattleState* target = RandomUnit(opp_, nullptr, false);
      Destroy(opp_, target, 0);
      flourishDestroy = target != nullptr;
      break;
    }
    case kActDestroyOwnUnitsAll:
      // The count goes to tally_ for a later phrase such as kActDrawOneTally. The effect plays
      // even when nothing was destroyed.
      tally_ = DestroyFromList(own, false, IsUnitOtherThan);
      flourishDestroy = true;
      break;
    case kActDestroyOpponentUnitsAll:
      // Leaves tally_ as it was, and the effect needs at least one destroyed unit.
      flourishDestroy = DestroyFromList(opp_, false, IsUnitAny) > 0;
      break;
    case kActDestroyOpponentWeakest: {
      CardBattleState* target = WeakestUnit(opp_);
      Destroy(opp_, target, 0);
      flourishDestroy = target != nullptr;
      break;
    }
    case kActDestroyOpponentPower3:
    case kActDestroyOpponentPower5: {
      CardBattleState* target =
          FirstUnitWithPower(opp_, row.action == kActDestroyOpponentPower3 ? 3 : 5);
      Destroy(opp_, target, 0);
      flourishDestroy = target != nullptr;
      break;
    }
    case kActDestroyOwnHandAll:
      // The true picks the hand instead of the field, and IsAny lets cards through that are not
      // units.
      tally_ = DestroyFromList(own, true, IsAny);
      flourishDestroy = true;
      break;
    case kActDestroyOpponentHandAll:
      tally_ = DestroyFromList(opp_, true, IsAny);
      flourishDestroy = true;
      break;
    case kActDiscardOwn1:
      flourishDestroy = Discard(own, 0);
      break;
    case kActDiscardOwn2:
      flourishDestroy = Discard(own, 0);
      // Discard stands first in the expression on purpose: with the flag first, a successful first
      // discard would short-circuit and skip the second.
      flourishDestroy = Discard(own, 0) || flourishDestroy;
      break;
    case kActDiscardOpponent1:
      flourishDestroy = Discard(opp_, 0);
      break;
    case kActDiscardOpponent2:
      flourishDestroy = Discard(opp_, 0);
      flourishDestroy = Discard(opp_, 0) || flourishDestroy;
      break;
    case kActDestroyOpponentCost2All:
      flourishDestroy = DestroyFromList(opp_, false, IsCheapUnit) > 0;
      break;
    case kActDestroyOpponentToughness6: {
      // Present toughness up to and including 6.
      CardBattleState* target =
          RandomUnitWhere(opp_, [](const CardBattleState* c) { return c->toughness < 7; });
      Destroy(opp_, target, 0);
      flourishDestroy = target != nullptr;
      break;
    }
    case kActOpponentDeckKeepThree:
      if (opp_) opp_->deck.KeepThree();
      break;
    case kActOwnDeckKeepThree:
      board_.deck.KeepThree();
      break;
    case kActDestroyOpponentDamaged: {
      CardBattleState* target = RandomUnitWhere(opp_, [](const CardBattleState* c) {
        // Damage shows as a difference from the record's toughness; a card without a record is
        // never picked.
        return c->record && c->toughness != c->record->toughness;
      });
      Destroy(opp_, target, 0);
      flourishDestroy = target != nullptr;
      break;
    }
    case kActDestroyOwnOthersAll:
      // The same sweep as kActDestroyOwnUnitsAll, but without the extinction effect.
      tally_ = DestroyFromList(own, false, IsUnitOtherThan);
      break;
    case kActDestroyTwoOwnUnitsIfTwo:
      if (board_.UnitCount() < 2) {
        // The two units are the price: when they are not there, nothing is destroyed and the
        // abilities that follow are called off.
        stop_ = true;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        CardBattleState* target = RandomUnit(own, card_, false);
        Destroy(own, target, 0);
        flourishDestroy = flourishDestroy || target != nullptr;
      }
      break;

    // --- destroy with a bonus ---
    case kActDiscardThenAddSlot:
      // tally_ is read after Discard has run, and the slot needs both a successful discard and a
      // tally above zero.
      if (Discard(own, 0) && tally_ > 0) board_.AddStoneSlot();
      flourishDestroy = true;
      break;
    case kActDiscardThenDrawTwo:
      if (Discard(own, 0) && tally_ > 0) {
        board_.DrawCard(0, 0, false, 0);
        board_.DrawCard(0, 0, false, 0);
      }
      flourishDestroy = true;
      break;

    // --- stones ---
    case kActSpendAllOwn:
      tally_ = board_.SpendAllStones();
      flourishPoint = true;
      break;
    case kActSpendAllOpponent:
      // Without an opponent the tally becomes 0, so a later phrase does not work with an older
      // count.
      tally_ = opp_ ? opp_->SpendAllStones() : 0;
      flourishPoint = true;
      break;
    case kActAddSlot:
      board_.AddStoneSlot();
      FlyToStones();
      flourishPoint = true;
      break;
    case kActAddSlotIfFaceHalf:
    case kActAddTwoSlotsIfFaceHalf: {
      const int times = row.action == kActAddSlotIfFaceHalf ? 1 : 2;
      for (int i = 0; i < times; ++i) {
        // Tested before each slot; with the face above half, neither the slot nor the effect
        // comes.
        if (FaceAtMostHalf(board_)) {
          board_.AddStoneSlot();
          flourishPoint = true;
        }
      }
      break;
    }
    case kActSpendOneOpponent:
      if (opp_) opp_->SpendStones(1);
      flourishPoint = true;
      break;

    // --- cards into the hand and onto the field ---
    case kActTakeCard:
      // Whatever the target says, the card is the ability's own id.
      board_.DrawCard(0, ability.id, true, 0);
      flourishPower = true;
      break;
    case kActTakeMiracle:
      // The arguments of DrawCard are a type mask, a card id, a force flag and a subtype mask,
      // where 0 leaves the choice open. A forced draw goes ahead even with an empty deck.
      board_.DrawCard(kCardTypeMagia, 0, true, 0);
      flourishPower = true;
      break;
    case kActReturnOpponentUnit: {
      CardBattleState* target = RandomUnit(opp_, nullptr, false);
      if (target) {
        // ReturnToHand takes an index into the field, so the drawn pointer is looked up again; it
        // came from this field, so the search finds it.
        const auto it = std::find(opp_->field.begin(), opp_->field.end(), target);
        opp_->ReturnToHand(static_cast<int32_t>(it - opp_->field.begin()));
      }
      break;
    }
    case kActReturnOwnUnit: {
      CardBattleState* target = RandomUnit(own, card_, false);
      if (target) {
        const auto it = std::find(own->field.begin(), own->field.end(), target);
        own->ReturnToHand(static_cast<int32_t>(it - own->field.begin()));
      }
      break;
    }
    case kActReturnOpponentAll:
    case kActReturnOwnAll: {
      CardBoard* board = row.action == kActReturnOpponentAll ? opp_ : own;
      // Walks the list from NonFace and not the field itself, because each return changes the
      // field. The index is therefore found anew for each card, and a card that has left in the
      // meantime is skipped.
      for (CardBattleState* c : NonFace(board)) {
        const auto it = std::find(board->field.begin(), board->field.end(), c);
        if (it != board->field.end()) {
          board->ReturnToHand(static_cast<int32_t>(it - board->field.begin()));
        }
      }
      break;
    }
    case kActFillHand: {
      // The size is taken once before drawing: read inside the loop condition, it would grow with
      // each draw and stop the filling about halfway.
      const int32_t n = static_cast<int32_t>(board_.hand.size());
      if (n != static_cast<int32_t>(kCardHandLimit)) {
        for (int32_t i = 0; i < static_cast<int32_t>(kCardHandLimit) - n; ++i) {
          board_.DrawCard(0, ability.id, false, 0);
        }
      }
      break;
    }
    case kActDrawOneOwn:
      board_.DrawCard(0, 0, false, 0);
      break;
    case kActDrawOneOpponent:
      if (opp_) opp_->DrawCard(0, 0, false, 0);
      break;
    case kActDrawOneTally:
      // Draws as many cards as an earlier phrase left in tally_, none at 0; kActDrawTallyForced
      // does the same with forced draws.
      for (int32_t i = 0; i < tally_; ++i) board_.DrawCard(0, 0, false, 0);
      break;
    case kActDrawOneFurnace:
      for (int32_t i = 0; i < furnace_; ++i) board_.DrawCard(0, 0, false, 0);
      break;
    case kActDrawTwoOwn:
      board_.DrawCard(0, 0, false, 0);
      board_.DrawCard(0, 0, false, 0);
      break;
    case kActDrawTwoOpponent:
      if (opp_) {
        opp_->DrawCard(0, 0, false, 0);
        opp_->DrawCard(0, 0, false, 0);
      }
      break;
    case kActDrawTallyForced:
      for (int32_t i = 0; i < tally_; ++i) board_.DrawCard(0, 0, true, 0);
      break;
    case kActTakeSoldier:
      // Type and subtype are both given, so the draw asks for a soldier among the cards of that
      // type.
      board_.DrawCard(kCardTypeNeuro, 0, false, kSubtypeSoldier);
      break;
    case kActTakeSoldierIfGeneral:
      if (BoardHasGeneral()) board_.DrawCard(kCardTypeNeuro, 0, false, kSubtypeSoldier);
      break;
    case kActTakeTwoUnits:
      board_.DrawCard(kCardTypeNeuro, 0, false, 0);
      board_.DrawCard(kCardTypeNeuro, 0, false, 0);
      break;
    case kActTakeCostly: {
      // Takes the card out of the deck and gives its id, or 0 when the deck has none that fits.
      const int32_t id = board_.deck.TakeFirstCostly();
      // Taken out of the deck already: drawn even when the deck is now empty.
      if (id != 0) board_.DrawCard(0, id, true, 0);
      break;
    }
    case kActDrawPerUnit: {
      const int32_t units = board_.UnitCount();
      for (int32_t i = 0; i < units; ++i) board_.DrawCard(0, 0, true, 0);
      break;
    }
    case kActPlayCard:
      DrawAndPlayFree(ability.id);
      break;
    case kActPlayRandomFairy: {
      static constexpr int32_t kFairies[] = {kCardIdAttackFairy, kCardIdGuardFairy,
                                             kCardIdElfVolunteer};
      // Draw(3) gives an index from 0 to 2, so the 3 has to change together with the length of
      // kFairies.
      DrawAndPlayFree(kFairies[Draw(3)]);
      break;
    }
    case kActPlayGuardFairyCharged:
      DrawAndPlayFree(kCardIdGuardFairy);
      // Counts on a played card being the last one on the field; the test covers an empty field,
      // where back() would be undefined.
      if (!board_.field.empty()) board_.field.back()->ApplyCharge(9999);
      break;
    case kActPlayCardIfInDeck:
      // The deck is asked first, so no card is made when the id is not in it.
      if (board_.deck.Contains(ability.id) && board_.DrawCard(0, ability.id, true, 0)) {
        board_.deck.RemoveOne(ability.id);
        // The card just drawn is the last in the hand, so its index is the size less one: 3 in a
        // hand of four.
        board_.PlayFromHand(static_cast<int32_t>(board_.hand.size()) - 1, true);
        board_.deck.RemoveOne(ability.id);
      }
      break;
    case kActPlayCheapUnitFromDeck: {
      const int32_t id = board_.deck.TakeFirstCheapUnit();
      if (id != 0 && board_.DrawCard(0, id, true, 0)) {
        board_.deck.RemoveOne(id);
        board_.PlayFromHand(static_cast<int32_t>(board_.hand.size()) - 1, true);
      }
      break;
    }

    // --- meters, costs and statuses ---
    case kActZeroMetersOpponentUnit:
      if (CardBattleState* target = RandomUnit(opp_, nullptr, false)) {
        // Both meters are cleared, so the unit loses its progress towards attacking and blocking
        // alike.
        target->attackMeter = target->blockMeter = 0.0f;
        flourishPower = true;
      }
      break;
    case kActLowerCostHand:
      for (CardBattleState* c : board_.hand) c->LowerCost();
      flourishPower = true;
      break;
    case kActMiracleCostZero:
      for (CardBattleState* c : board_.hand) {
        if (c->Id() == kCardIdMiracle) c->SetCost(0);
      }
      flourishPower = true;
      break;
    case kActSlowOpponentUnit:
      // The length comes from duration_, and the effect plays even when there was no unit to slow.
      if (CardBattleState* target = RandomUnit(opp_, nullptr, false)) target->ApplySlow(duration_);
      flourishPower = true;
      break;
    case kActSlowTwoOpponentUnits:
      for (int i = 0; i < 2; ++i) {
        // The two draws are independent, so the same unit can be picked both times.
        if (CardBattleState* target = RandomUnit(opp_, nullptr, false)) {
          target->ApplySlow(duration_);
        }
      }
      flourishPower = true;
      break;
    case kActSlowThis:
      card_->ApplySlow(duration_);
      flourishPower = true;
      break;
    case kActSlowAttacker:
      // attacker_ is null when no attack led to this ability; then neither the slow nor the effect
      // happens.
      if (attacker_) attacker_->ApplySlow(duration_);
      flourishPower = attacker_ != nullptr;
      break;
    case kActSlowOwnAll:
      for (CardBattleState* c : NonFace(own)) c->ApplySlow(duration_);
      flourishPower = true;
      break;
    case kActSlowOpponentAll:
      for (CardBattleState* c : NonFace(opp_)) c->ApplySlow(duration_);
      flourishPower = true;
      break;
    case kActChargeThis:
      card_->ApplyCharge(duration_);
      flourishPower = true;
      break;
    case kActChargeNextUnit:
      // Charges nothing now: the flag stays on the board for a unit to come.
      board_.chargeNextUnit = true;
      flourishPower = true;
      break;
    case kActChargeSoldiersAndGenerals:
      // Two passes, so soldiers are charged before generals, and a card with both subtypes is
      // charged in each pass.
      for (CardBattleState* c : NonFace(own)) {
        if (c->SubtypeFlags() & kSubtypeSoldier) c->ApplyCharge(0);
      }
      for (CardBattleState* c : NonFace(own)) {
        if (c->SubtypeFlags() & kSubtypeGeneral) c->ApplyCharge(0);
      }
      flourishPower = true;
      break;
    case kActChargeThisIfGeneral:
      if (BoardHasGeneral()) {
        card_->ApplyCharge(duration_);
        flourishPower = true;
      }
      break;
    case kActChargeThisIfThreeOpponents:
      if (opp_ && opp_->UnitCount() >= 3) {
        card_->ApplyCharge(duration_);
        flourishPower = true;
      }
      break;
    case kActShadowAssault1This:
    case kActShadowAssault2This:
      card_->ApplyShadowAssault(row.action == kActShadowAssault1This ? 1 : 2);
      flourishPower = true;
      break;
    case kActShadowAssault1Phantoms:
    case kActShadowAssault2Phantoms:
      // No card is left out here, so the acting card is included when it is a phantom itself.
      for (CardBattleState* c : Units(own, nullptr)) {
        if (c->SubtypeFlags() & kSubtypePhantom) {
          c->ApplyShadowAssault(row.action == kActShadowAssault1Phantoms ? 1 : 2);
        }
      }
      flourishPower = true;
      break;
    case kActShadowAssault1OwnAll:
    case kActShadowAssault2OwnAll:
      for (CardBattleState* c : NonFace(own)) c->ApplyShadowAssault(2);
      flourishPower = true;
      break;
    case kActHasteOwnUnit:
      // With nullptr as the exclusion, the acting card can be drawn too.
      if (CardBattleState* target = RandomUnit(own, nullptr, false)) target->ApplyHaste(duration_);
      flourishPower = true;
      break;
    case kActHasteOwnAll:
      for (CardBattleState* c : Units(own, nullptr)) c->ApplyHaste(duration_);
      flourishPower = true;
      break;
    case kActHasteThis:
      card_->ApplyHaste(duration_);
      flourishPower = true;
      break;
    case kActStopOpponentUnit:
      if (CardBattleState* target = RandomUnit(opp_, nullptr, false)) target->ApplyStop(duration_);
      flourishPower = true;
      break;
    case kActStopOpponentEachTested:
      for (CardBattleState* c : NonFace(opp_)) {
        // Asked once for each card, so some of the opponent's cards may stop while others go on.
        if (Test()) c->ApplyStop(duration_);
      }
      flourishPower = true;
      break;
    case kActStopOpponentAll:
      for (CardBattleState* c : NonFace(opp_)) c->ApplyStop(duration_);
      flourishPower = true;
      break;
    case kActStopOwnAll:
      for (CardBattleState* c : NonFace(own)) c->ApplyStop(duration_);
      flourishPower = true;
      break;
    case kActAbsorbThis:
      // absorb is a plain field set directly below, so its effect and sound are started by hand.
      card_->SpawnEffect(0, kEffectFastAttack, kSoundFast);
      card_->absorb = duration_;
      flourishPower = true;
      break;
    case kActDestroyOpponentAlmas:
      tally_ = DestroyFromList(opp_, false, IsAlma);
      flourishDestroy = true;
      break;
    case kActForceBlockWeakest: {
      CardBattleState* weakest = nullptr;
      for (CardBattleState* c : Units(opp_, nullptr)) {
        // The strict comparison keeps the earlier card on a tie: toughness 4, 2, 2 picks the
        // second card.
        if (!weakest || c->toughness < weakest->toughness) weakest = c;
      }
      if (weakest) {
        weakest->blockMeter = 100.0f;
        flourishPower = true;
      }
      break;
    }
    case kActHasteOrSlowByCost:
      // Uses the count an earlier phrase left in tally_: 6 or more brings haste, 5 or less slow.
      if (tally_ > 5) {
        card_->ApplyHaste(9999);
      } else {
        card_->ApplySlow(9999);
      }
      flourishPower = true;
      break;
    case kActFaceBarrier:
    case kActFaceOneDamage:
      // The counters are set to 1, not raised, so a second use before the first is spent adds
      // nothing. The effect plays on the face card itself, which is why no flag is raised.
      if (CardBattleState* face = board_.FaceCard()) {
        if (row.action == kActFaceBarrier) {
          face->barrierHits = 1;
        } else {
          face->oneDamageHits = 1;
        }
        face->PlayPowerPlayer();
      }
      break;

    // --- damage modifiers of the own face card; they last the battle ---
    case kActFaceDamageMinus1:
    case kActFaceDamageMinus2:
    case kActFaceDamageHalf:
      if (CardBattleState* face = board_.FaceCard()) {
        // Set, not added up: minus 2 after minus 1 leaves -2. The scale is a separate field, so
        // the half can stand beside either of them.
        if (row.action == kActFaceDamageMinus1) face->damageAdd = -1;
        if (row.action == kActFaceDamageMinus2) face->damageAdd = -2;
        if (row.action == kActFaceDamageHalf) face->damageScale = 0.5f;
        flourishPower = true;
      }
      break;

    // --- power of this card ---
    case kActPowerOne:
      card_->SetPower(1);
      flourishPower = true;
      break;
    case kActPowerHalf:
      // Integer division rounds down: 5 becomes 2, and 1 becomes 0.
      card_->SetPower(card_->power / 2);
      flourishPower = true;
      break;

    // --- toughness settings ---
    case kActFaceToOne:
      if (CardBattleState* face = board_.FaceCard()) {
        // Goes through TakeDamage instead of setting the value, asking for the toughness less one:
        // 20 asks for 19, and 1 asks for 0.
        face->TakeDamage(face->toughness - 1, 0);
        card_->PlayToughnessPlayer();
      }
      break;
    case kActFurnaceToZero:
      if (CardBattleState* furnace = board_.FurnaceCard()) {
        furnace->SetToughness(0);
        card_->PlayToughnessPlayer();
      }
      break;

    default:
      // Leaves before the effects, so the caller can hand the row to another handler with nothing
      // changed.
      return false;
  }
  if (flourishDestroy) card_->PlayExtinctionPlayer();
  if (flourishPower) card_->PlayPowerPlayer();
  if (flourishPoint) card_->PlayPointPlayer();
  return true;
}

// Deals one strike of `amount` damage to the target or targets the action names; false when the
// action is not a strike. `strike` is the number of this blow within a series and only spaces out
// the blows at random targets, which are drawn anew on each call.
bool CardAbilityResolver::Strike(CardAction action, int32_t amount, int32_t strike) {
  CardBoard* own = &board_;
  // A null target is ignored here, so the cases below can pass a lookup or a draw straight in.
  auto hit = [&](CardBattleState* target, int32_t delay, bool marked) {
    if (!target) return;
    Fly(target, kEffectMoveAttack);
    const bool lethal = target->TakeDamage(amount, delay);
    // A lethal hit is credited to the acting card only when marked; strikes at whole groups of
    // units are not.
    if (lethal && marked) board_.lastWinCardId = card_->Id();
  };
  switch (action) {
    case kStrikeOpponentFace:
      hit(opp_ ? opp_->FaceCard() : nullptr, 0, true);
      break;
    case kStrikeOwnFace:
      hit(own->FaceCard(), 0, true);
      break;
    case kStrikeOpponentUnits:
      for (CardBattleState* c : Units(opp_, nullptr)) hit(c, 0, false);
      break;
    case kStrikeOwnUnits:
      for (CardBattleState* c : Units(own, nullptr)) hit(c, 0, false);
      break;
    case kStrikeOwnOtherUnits:
      for (CardBattleState* c : Units(own, card_)) hit(c, 0, false);
      break;
    case kStrikeOpponentFaceOrUnit:
      // The true lets the face card into the draw. The delay keeps the blows of a series apart:
      // strike 2 waits 10 here, and 20 in the case below.
      hit(RandomUnit(opp_, nullptr, true), 5 * strike, true);
      break;
    case kStrikeOpponentUnit:
      hit(RandomUnit(opp_, nullptr, false), 10 * strike, true);
      break;
    case kStrikeAttacker:
      hit(attacker_, 0, true);
      break;
    default:
      return false;
  }
  return true;
}

// Collects the targets first and then treats them alike in one loop, so a new target group needs
// only a case that fills the list. False when the action does not change power.
bool CardAbilityResolver::ChangePowers(const CardPhraseRow& row, int32_t amount) {
  CardBoard* own = &board_;
  Cards targets;
  switch (row.action) {
    case kPowerOwnOthers:
      targets = Units(own, card_);
      break;
    case kPowerOwnRandom:
      // Can pick the acting card, which kPowerOwnOthers leaves out. With no unit the list stays
      // empty.
      if (CardBattleState* c = RandomUnit(own, nullptr, false)) targets.push_back(c);
      break;
    case kPowerOwnAll:
      targets = Units(own, nullptr);
      break;
    case kPowerOwnSubtype:
      for (CardBattleState* c : Units(own, card_)) {
        // In these rows `value` is a subtype mask; sharing one bit with it is enough.
        if (c->SubtypeFlags() & static_cast<uint32_t>(row.value)) targets.push_back(c);
      }
      break;
    case kPowerOwnFirstSoldier:
      for (CardBattleState* c : Units(own, card_)) {
        if (c->SubtypeFlags() & kSubtypeSoldier) {
          targets.push_back(c);
          // Leaves the loop over the units, so only the first soldier in field order gains; the
          // break after it ends the case.
          break;
        }
      }
      break;
    case kPowerThis:
      targets.push_back(card_);
      break;
    case kPowerOpponentRandom:
      if (CardBattleState* c = RandomUnit(opp_, nullptr, false)) targets.push_back(c);
      break;
    case kPowerOpponentAll:
      targets = Units(opp_, nullptr);
      break;
    default:
      return false;
  }
  for (CardBattleState* c : targets) {
    Fly(c, kEffectMovePowerup);
    c->ChangePower(amount);
  }
  // Plays on the acting card even when the list was empty.
  card_->PlayPowerPlayer();
  return true;
}

// Works like ChangePowers for the cases that fill the list. The others do their change themselves
// and return true at once, which skips the shared loop and the closing effect.
bool CardAbilityResolver::ChangeToughnesses(const CardPhraseRow& row, int32_t amount) {
  CardBoard* own = &board_;
  auto heal = [&](CardBattleState* c) {
    Fly(c, kEffectMoveHeal);
    c->ChangeToughness(amount, false);
  };
  Cards targets;
  switch (row.action) {
    case kToughThis:
      // The acting card is its own target, so no effect has to fly to it.
      card_->ChangeToughness(amount, false);
      return true;
    case kToughOwnOthers:
      targets = Units(own, card_);
      break;
    case kToughOwnAll:
      targets = Units(own, nullptr);
      break;
    case kToughOwnFace:
      if (CardBattleState* face = own->FaceCard()) targets.push_back(face);
      break;
    case kToughOwnRandom:
      // Unlike the random power change, this draw leaves out the acting card.
      if (CardBattleState* c = RandomUnit(own, card_, false)) targets.push_back(c);
      break;
    case kToughOwnSubtype:
      for (CardBattleState* c : Units(own, card_)) {
        if (c->SubtypeFlags() & static_cast<uint32_t>(row.value)) targets.push_back(c);
      }
      break;
    case kToughOwnFirstSoldier:
      for (CardBattleState* c : Units(own, card_)) {
        if (c->SubtypeFlags() & kSubtypeSoldier) {
          c->ChangeToughness(amount, false);
          break;
        }
      }
      // True even when no soldier was found: the action was recognised, there was just nothing to
      // change.
      return true;
    case kToughStones:
      board_.RefillStones(amount);
      FlyToStones();
      return true;
    case kToughFurnace: {
      CardBattleState* furnace = own->FurnaceCard();
      if (!furnace) return true;
      // A loss may use up the furnace exactly but not overdraw it: with toughness 3, -3 goes
      // through and leaves 0, while -4 changes nothing and sets stop_.
      if (amount < 0 && furnace->toughness + amount < 0) {
        // The furnace cannot give what it has not: the rest of this card's abilities are off.
        stop_ = true;
        return true;
      }
      furnace->ChangeToughness(amount, true);
      // The healing effect flies only when the furnace is not paying.
      if (amount >= 0) Fly(furnace, kEffectMoveHeal);
      return true;
    }
    default:
      return false;
  }
  for (CardBattleState* c : targets) heal(c);
  card_->PlayToughnessPlayer();
  return true;
}
