// The ability resolver: walks a card's abilities, tests their conditions and carries out the
// phrases of the vocabulary (card_phrases.cpp) group by group.
#include "card/rules/card_ability_resolver.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "base/log.h"
#include "card/card_master.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_board.h"
#include "card/rules/card_phrases.h"
#include "card/rules/card_random.h"
#include "kit/charset.h"

namespace {

using namespace card_resolver;

// Unknown phrases are logged once each; the set is bounded so bad data cannot grow it forever.
constexpr size_t kMaxLoggedPhrases = 256;

// Bytes that do not convert are replaced by a fixed note, so the log never receives raw card text.
std::string ShownText(const std::string& cardText) {
  std::string shown;
  if (!Cp932ToUtf8(cardText, shown)) return "(not Shift_JIS)";
  return shown;
}

void LogUnknownPhrase(const CardAbility& ability) {
  // Static, so the set is shared by all resolvers for the life of the process. The newline in the
  // key keeps text "ab" with target "c" apart from "a" with "bc".
  static std::set<std::string> logged;
  const std::string key = ability.text + '\n' + ability.target;
  // The size is tested before the insert: once the set is full, even a phrase not seen before
  // stays unlogged.
  if (logged.size() >= kMaxLoggedPhrases || !logged.insert(key).second) return;
  LogError("不明なアビリティ[%s][%s]", ShownText(ability.text).c_str(),
           ShownText(ability.target).c_str());
}

bool RowMatches(const CardPhraseRow& row, const CardAbility& ability) {
  return CardPhraseRowMatches(row, ability.text, ability.target);
}

}  // namespace

// Abilities that play cards wake the chain triggers of the field, whose abilities may play
// cards again: card data could nest this without end, so the depth is bounded.
constexpr int kMaxResolveDepth = 16;

// Entry point for one card. The static depth is shared by all boards, so a chain that bounces
// between both sides is counted as one nesting.
void CardBoard::ResolveAbility(CardBattleState* card, CardBattleState* attacker) {
  static int depth = 0;
  if (!card || !card->record) return;
  // The outermost call sees depth 0, so sixteen levels can run (0 to 15) and a call nested below
  // them returns without acting.
  if (depth >= kMaxResolveDepth) {
    LogError("card %d: abilities nested too deep; this one does nothing", card->Id());
    return;
  }
  // Must stay paired with the decrement below. A return between them would leave the count raised,
  // and after enough of those every ability would be refused.
  ++depth;
  CardAbilityResolver(*this, card, attacker).Run();
  --depth;
}

// Takes the abilities in record order; each is checked, has its values worked out and is then
// offered to every group in ascending order, so one ability may act in several groups.
void CardAbilityResolver::Run() {
  // A copy: the record stays, but an ability may end the card's battle meanwhile.
  const std::vector<CardAbility> abilities = card_->record->abilities;
  for (const CardAbility& ability : abilities) {
    if (stop_) break;
    if (!ConditionsHold(ability)) continue;
    // Worked out anew for each ability, so a later one sees the counts an earlier one left behind.
    // Within one ability the values stay as they were before its first group ran.
    WorkOutValues(ability);
    bool matched = false;
    for (int group = kGroupBoard; group <= kGroupToughness && !stop_; ++group) {
      if (RunGroup(group, ability)) matched = true;
    }
    // Matched means that the phrase was recognised, not that it had an effect: a failed chance or
    // an amount of zero is not logged.
    if (!matched) LogUnknownPhrase(ability);
  }
}

// All conditions an ability carries must hold; a field left at zero asks for nothing.
bool CardAbilityResolver::ConditionsHold(const CardAbility& ability) const {
  const CardBattleState* face = board_.FaceCard();
  // Without a face card this is 0 and both conditions below are false: ecstasy 1 then fails,
  // ecstasy 2 or more passes, and a positive maxPoint fails.
  const uint32_t professions = face && face->record ? face->record->professionFlags : 0;
  // The profession test comes first and also guards the pointer, since nonzero flags imply a face.
  // With a starting value of 20 the limit is about 6, so toughness 5 meets it and 7 does not.
  const bool faceCondition =
      (professions & (kProfessionPasser | kProfessionFinis)) != 0 &&
      static_cast<float>(face->toughness) < 0.3f * static_cast<float>(board_.faceStartHp);
  const bool stoneCondition = (professions & kProfessionAranea) != 0 && board_.stoneSlots > 5;
  if (ability.ecstasy == 1 && !faceCondition) return false;
  if (ability.ecstasy >= 2 && faceCondition) return false;
  if (ability.miracle > 0 && board_.MiraclesInHand() < ability.miracle) return false;
  // Only the sign of maxPoint counts here; the limit itself is the fixed one in stoneCondition,
  // six slots or more.
  if (ability.maxPoint > 0 && !stoneCondition) return false;
  return true;
}

void CardAbilityResolver::WorkOutValues(const CardAbility& ability) {
  const CardBattleState* furnace = board_.FurnaceCard();
  furnace_ = furnace ? furnace->toughness : 0;
  miracles_ = board_.MiraclesInHand();
  duration_ = DurationPhraseFrames(ability.count);
  // Zero means the count phrase names no fixed duration, so the words that depend on the board are
  // tried next. A furnace toughness of 3 gives 360 frames.
  if (duration_ == 0) {
    if (ability.count == CardWordText(kWordDurationUnits)) {
      duration_ = board_.UnitCount();
    } else if (ability.count == CardWordText(kWordDurationFurnace)) {
      duration_ = furnace_ * 120;
    } else {
      duration_ = kNoDuration;
    }
  }
  probability_ = ability.probability;
  // A floor, not a bonus: 40 becomes 90 while 95 stays.
  if (board_.sureChance && probability_ < 90) probability_ = 90;
  // The count phrase is read a second time, now for repeats; anything but these three words means
  // once. A count of 0 is possible, and the repeat loops then do nothing.
  if (ability.count == CardWordText(kWordRepeatTally)) {
    repeats_ = tally_;
  } else if (ability.count == CardWordText(kWordRepeatSlots)) {
    repeats_ = board_.stoneSlots;
  } else if (ability.count == CardWordText(kWordRepeatMiracles)) {
    repeats_ = miracles_;
  } else {
    repeats_ = 1;
  }
}

// Zero stands for "no chance given" and passes without drawing. Otherwise a draw from 0 to 99 must
// lie below the value, so 90 passes on 0 to 89, and 100 passes too but still uses up a number.
bool CardAbilityResolver::Test() const {
  if (probability_ == 0) return true;
  return static_cast<int32_t>(Draw(100)) < probability_;
}

// Without a random source the result is 0: positive chances then pass and random picks take the
// first entry.
uint32_t CardAbilityResolver::Draw(uint32_t n) const {
  CardRandomSource* rand = board_.Links().rand;
  return rand ? DrawModulo(*rand, n) : 0;
}

// Damage, power and toughness phrases combine an amount row with a target row; other groups use
// pair rows, which describe the whole action. Returns whether the phrase was recognised.
bool CardAbilityResolver::RunGroup(int group, const CardAbility& ability) {
  if (group == kGroupDamage || group == kGroupPower || group == kGroupToughness) {
    bool matched = false;
    if (group == kGroupToughness) {
      // Toughness has both kinds of row. Its pair rows run before the amount, and no chance is
      // drawn for them here.
      for (const CardPhraseRow& row : CardVocabulary()) {
        if (row.group == group && row.role == kRowPair && RowMatches(row, ability)) {
          matched = true;
          RunPair(row, ability);
        }
      }
    }
    // The call stands left of the || so that it runs even when a pair row has already matched.
    return RunAmountGroup(group, ability) || matched;
  }
  bool matched = false;
  for (const CardPhraseRow& row : CardVocabulary()) {
    if (stop_) break;
    if (row.group != group || row.role != kRowPair || !RowMatches(row, ability)) continue;
    matched = true;
    // The chance is drawn separately for each tested row, after the match is recorded.
    if (row.tested && !Test()) continue;
    RunPair(row, ability);
  }
  return matched;
}

// The first matching row of each role wins, and both are needed for the phrase to count as
// recognised.
bool CardAbilityResolver::RunAmountGroup(int group, const CardAbility& ability) {
  const CardPhraseRow* amountRow = nullptr;
  for (const CardPhraseRow& row : CardVocabulary()) {
    if (row.group == group && row.role == kRowAmount && RowMatches(row, ability)) {
      amountRow = &row;
      break;
    }
  }
  if (!amountRow) return false;
  int32_t amount = 0;
  // Worked out once, before the target is looked up, so all repeats share one amount, even a
  // random one.
  Amount(*amountRow, &amount);
  const CardPhraseRow* targetRow = nullptr;
  for (const CardPhraseRow& row : CardVocabulary()) {
    if (row.group == group && row.role == kRowTarget && RowMatches(row, ability)) {
      targetRow = &row;
      break;
    }
  }
  if (!targetRow) return false;
  if (group == kGroupDamage) {
    if (amount <= 0) return true;
    for (int32_t r = 0; r < repeats_; ++r) {
      // Each strike draws its own chance: three repeats at 50 can land anywhere from none to three
      // times. The index r tells Strike which repeat it is.
      if (Test()) Strike(targetRow->action, amount, r);
    }
  } else if (group == kGroupPower) {
    // Only zero is skipped, so a negative amount goes through and lowers power.
    if (amount == 0) return true;
    for (int32_t r = 0; r < repeats_; ++r) {
      if (Test()) ChangePowers(*targetRow, amount);
    }
  } else {
    // Unlike damage and power, one draw decides for all repeats together.
    if (amount == 0 || !Test()) return true;
    for (int32_t r = 0; r < repeats_ && !stop_; ++r) ChangeToughnesses(*targetRow, amount);
  }
  return true;
}

// Turns an amount row into a number from the values of WorkOutValues or from the board as it is
// now.
bool CardAbilityResolver::Amount(const CardPhraseRow& row, int32_t* amount) const {
  const CardBattleState* face = board_.FaceCard();
  switch (row.action) {
    case kAmtFixed:
      *amount = row.value;
      break;
    case kAmtOneDrawingANumber:
      // The number drawn does not change the amount.
      Draw(0x7FFFFFFF);
      *amount = 1;
      break;
    case kAmtFurnace:
      *amount = furnace_;
      break;
    case kAmtOwnUnits:
      *amount = board_.UnitCount();
      break;
    case kAmtHandSize:
      *amount = static_cast<int32_t>(board_.hand.size());
      break;
    case kAmtHandSizePlusOne:
      *amount = static_cast<int32_t>(board_.hand.size()) + 1;
      break;
    // Strictly behind: equal toughness gives 0, as does a missing face on either side.
    case kAmtTwoIfFaceBehind: {
      const CardBattleState* other = opp_ ? opp_->FaceCard() : nullptr;
      *amount = face && other && face->toughness < other->toughness ? 2 : 0;
      break;
    }
    case kAmtHalfFace:
      *amount = face ? face->toughness / 2 : 0;
      break;
    case kAmtMiracles:
      *amount = miracles_;
      break;
    case kAmtTwiceMiracles:
      *amount = 2 * miracles_;
      break;
    case kAmtOwnGenerals:
      *amount = board_.UnitCountOfSubtype(kSubtypeGeneral);
      break;
    case kAmtOwnSoldiers:
      *amount = board_.UnitCountOfSubtype(kSubtypeSoldier);
      break;
    case kAmtOpponentUnits:
      *amount = opp_ ? opp_->UnitCount() : 0;
      break;
    case kAmtOneIfGeneral:
      *amount = BoardHasGeneral() ? 1 : 0;
      break;
    case kAmtRandomZeroOrOne:
      *amount = static_cast<int32_t>(Draw(2));
      break;
    // The card itself is checked because furnace_ is 0 both without a furnace and with one at
    // zero. None gives 0, an even value such as 4 gives 1, an odd one such as 5 gives 3.
    case kAmtFurnaceParity:
      *amount = board_.FurnaceCard() ? (furnace_ % 2 == 0 ? 1 : 3) : 0;
      break;
    case kAmtTally:
      *amount = tally_;
      break;
    case kAmtHalfFurnace:
      *amount = furnace_ / 2;
      break;
    // The output is left untouched; RunAmountGroup starts it at 0, so such a row has no effect.
    default:
      return false;
  }
  return true;
}

// --- selections ---

CardBattleState* CardAbilityResolver::RandomUnit(CardBoard* board, const CardBattleState* exclude,
                                                 bool acceptFace) const {
  if (!board) return nullptr;
  // The exclusion applies to the face as well as to units.
  auto accept = [&](const CardBattleState* c) {
    return c != exclude && (c->IsUnit() || (acceptFace && c->IsFace()));
  };
  const Cards& field = board->field;
  // An empty field offers nothing to pick; no number is drawn.
  if (field.empty()) return nullptr;
  for (int i = 0; i < kSelectionTries; ++i) {
    // The last entry is never tried.
    const size_t index = field.size() == 1 ? 0 : Draw(static_cast<uint32_t>(field.size() - 1));
    if (accept(field[index])) return field[index];
  }
  // After the random tries fail, the first acceptable card in field order is taken, so null means
  // that there is none. This is also how the last of several entries can be returned.
  for (CardBattleState* c : field) {
    if (accept(c)) return c;
  }
  return nullptr;
}

// Has no final scan, unlike RandomUnit, so null can be returned although a matching unit is on the
// field.
CardBattleState* CardAbilityResolver::RandomUnitWhere(
    CardBoard* board, bool (*accept)(const CardBattleState*)) const {
  if (!board || board->field.empty()) return nullptr;
  const Cards& field = board->field;
  for (int i = 0; i < kSelectionTries; ++i) {
    const size_t index = field.size() == 1 ? 0 : Draw(static_cast<uint32_t>(field.size() - 1));
    if (field[index]->IsUnit() && accept(field[index])) return field[index];
  }
  return nullptr;
}

// Units of power 99 or more are passed over, and a tie keeps the earlier card: of powers 4, 2, 2
// the second card is returned.
CardBattleState* CardAbilityResolver::WeakestUnit(CardBoard* board) const {
  if (!board) return nullptr;
  CardBattleState* weakest = nullptr;
  for (CardBattleState* c : board->field) {
    if (!c->IsUnit() || c->power >= 99) continue;
    if (!weakest || c->power < weakest->power) weakest = c;
  }
  return weakest;
}

// Takes the first in field order, not the strongest: with powers 3, 5, 9 and a minimum of 4 it
// returns the 5.
CardBattleState* CardAbilityResolver::FirstUnitWithPower(CardBoard* board, int32_t power) const {
  if (!board) return nullptr;
  for (CardBattleState* c : board->field) {
    if (c->IsUnit() && c->power >= power) return c;
  }
  return nullptr;
}

// Returns a separate list of pointers, so a caller can go through it while the field itself
// changes.
CardAbilityResolver::Cards CardAbilityResolver::Units(CardBoard* board,
                                                      const CardBattleState* exclude) const {
  Cards units;
  if (!board) return units;
  for (CardBattleState* c : board->field) {
    if (c->IsUnit() && c != exclude) units.push_back(c);
  }
  return units;
}

// Wider than Units: cards that are neither face nor unit are included.
CardAbilityResolver::Cards CardAbilityResolver::NonFace(CardBoard* board) const {
  Cards cards;
  if (!board) return cards;
  for (CardBattleState* c : board->field) {
    if (!c->IsFace()) cards.push_back(c);
  }
  return cards;
}

// --- actions on cards ---

void CardAbilityResolver::Destroy(CardBoard* owner, CardBattleState* target, int32_t delay) {
  if (!owner || !target) return;
  target->PlayExtinction(delay);
  // Both lists are cleared, so the caller need not know where the card lies.
  owner->RemoveFromField(target);
  owner->RemoveFromHand(target);
}

// Destroys every card of the field (or hand) that `select` picks; each waits 30 frames for every
// card kept before it in the list, and the mass-destruction effect flies to it.
int32_t CardAbilityResolver::DestroyFromList(CardBoard* owner, bool inHand,
                                             bool (*select)(const CardBattleState*,
                                                            const CardBattleState*)) {
  if (!owner) return 0;
  Cards& list = inHand ? owner->hand : owner->field;
  int32_t count = 0;
  // The index moves only past kept cards, because erasing shifts the next card into place. With
  // four cards and the second and fourth picked, the delays are 30 and 60 frames.
  for (size_t i = 0; i < list.size();) {
    CardBattleState* c = list[i];
    if (!select(c, card_)) {
      ++i;
      continue;
    }
    Fly(c, kEffectMoveExtinction);
    c->PlayExtinction(kDestroyStagger * static_cast<int32_t>(i));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    ++count;
  }
  return count;
}

// A type mask takes the first matching card in hand order; a mask of 0 draws one at random. False
// means nothing was discarded.
bool CardAbilityResolver::Discard(CardBoard* board, uint32_t typeMask) {
  if (!board || board->hand.empty()) return false;
  CardBattleState* picked = nullptr;
  if (typeMask != 0) {
    for (CardBattleState* c : board->hand) {
      if (c->TypeFlags() & typeMask) {
        picked = c;
        break;
      }
    }
  } else {
    const size_t n = board->hand.size();
    // As in the field selections, the last card is left out of the draw unless it is the only one.
    picked = board->hand[n == 1 ? 0 : Draw(static_cast<uint32_t>(n - 1))];
  }
  if (!picked) return false;
  Destroy(board, picked, 0);
  return true;
}

// Display only: sends an effect from the resolving card to the target and changes no battle state.
void CardAbilityResolver::Fly(const CardBattleState* to, const char* effect) const {
  CardBattleSink* sink = board_.Links().sink;
  if (!sink || !to) return;
  CardEffectCall call;
  call.card = to;
  call.x = static_cast<float>(card_->motion.x);
  call.y = static_cast<float>(card_->motion.y);
  call.toX = static_cast<float>(to->motion.x);
  call.toY = static_cast<float>(to->motion.y);
  call.flightFrames = kTravelFrames;
  call.effect = effect;
  sink->OnEffect(call);
}

// The goal is a point on the board and not a card, so call.card is not set.
void CardAbilityResolver::FlyToStones() const {
  CardBattleSink* sink = board_.Links().sink;
  if (!sink) return;
  CardEffectCall call;
  call.x = static_cast<float>(card_->motion.x);
  call.y = static_cast<float>(card_->motion.y);
  call.toX = static_cast<float>(board_.stoneX);
  call.toY = static_cast<float>(board_.stoneY);
  call.flightFrames = kTravelFrames;
  call.effect = kEffectMoveHeal;
  sink->OnEffect(call);
}

void CardAbilityResolver::DrawAndPlayFree(int32_t cardId) {
  // Playing by the last index relies on DrawCard having put the new card at the end of the hand;
  // when the draw fails nothing is played.
  if (board_.DrawCard(0, cardId, true, 0)) {
    board_.PlayFromHand(static_cast<int32_t>(board_.hand.size()) - 1, true);
  }
}
