// The vocabulary that card texts are compared with: trigger keywords, count and repeat phrases,
// and every effect and target phrase the ability resolver knows, kept in one table as UTF-8 and
// converted once to the Shift_JIS bytes (CP932) of the card data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Single words, looked up by name.
enum CardWord : int {
  kWordSummonCharge,     // 【サモンチャージ】
  kWordBurst,            // 【バースト】
  kWordCountdown,        // 【カウント】
  kWordLastEnchant,      // 【ラストエンチャント】
  kWordRegenerate,       // 【リジェネレート】
  kWordActiveChase,      // 【アクティブチェイス】
  kWordChainCharge,      // 【チェインジャージ】
  kWordCounter,          // 【カウンター】
  kWordLink,             // 連携
  kWordDeckChange,       // デッキ変更
  kWordRepeatTally,      // 効果
  kWordRepeatSlots,      // 最大行動ポイント
  kWordRepeatMiracles,   // 自分の手札にある奇跡カードの枚数
  kWordDurationUnits,    // 自分の場にあるネウロの枚数
  kWordDurationFurnace,  // 魔力炉のタフネスの数値×2
  kWordCountEnd
};

const std::string& CardWordText(CardWord word);

// Frames of a count phrase "カウント5" .. "カウント100"; 0 for any other text.
int32_t CountPhraseFrames(const std::string& count);
// Frames of a fixed duration phrase ("3秒" .. "60秒" and the count phrases); 0 for others.
int32_t DurationPhraseFrames(const std::string& count);

// What a row of the resolver's vocabulary does. Pair rows act on an effect and target phrase;
// amount rows turn an effect phrase into an amount; target rows say whom an amount reaches.
enum CardRowRole : int { kRowPair, kRowAmount, kRowTarget };

enum CardAction : int {
  // Board-wide.
  kActSureChance,
  kActDeckChange,
  kActPlayAllMiracles,
  // Destroy.
  kActDestroyOpponentDeadlyInHand,
  kActDestroyThis,
  kActDestroyOwnUnit,
  kActDestroyOpponentUnit,
  kActDestroyOwnUnitsAll,
  kActDestroyOpponentUnitsAll,
  kActDestroyOpponentWeakest,
  kActDestroyOpponentPower3,
  kActDestroyOpponentPower5,
  kActDestroyOwnHandAll,
  kActDestroyOpponentHandAll,
  kActDiscardOwn1,
  kActDiscardOwn2,
  kActDiscardOpponent1,
  kActDiscardOpponent2,
  kActDestroyOpponentCost2All,
  kActDestroyOpponentToughness6,
  kActOpponentDeckKeepThree,
  kActOwnDeckKeepThree,
  kActDestroyOpponentDamaged,
  kActDestroyOwnOthersAll,
  kActDestroyTwoOwnUnitsIfTwo,
  // Destroy with a bonus.
  kActDiscardThenAddSlot,
  kActDiscardThenDrawTwo,
  // Stones.
  kActSpendAllOwn,
  kActSpendAllOpponent,
  kActAddSlot,
  kActAddSlotIfFaceHalf,
  kActAddTwoSlotsIfFaceHalf,
  kActSpendOneOpponent,
  // Cards into the hand and onto the field.
  kActTakeCard,
  kActTakeMiracle,
  kActReturnOpponentUnit,
  kActReturnOwnUnit,
  kActReturnOpponentAll,
  kActReturnOwnAll,
  kActFillHand,
  kActDrawOneOwn,
  kActDrawOneOpponent,
  kActDrawOneTally,
  kActDrawOneFurnace,
  kActDrawTwoOwn,
  kActDrawTwoOpponent,
  kActDrawTallyForced,
  kActTakeSoldier,
  kActTakeSoldierIfGeneral,
  kActTakeTwoUnits,
  kActTakeCostly,
  kActDrawPerUnit,
  kActPlayCard,
  kActPlayRandomFairy,
  kActPlayGuardFairyCharged,
  kActPlayCardIfInDeck,
  kActPlayCheapUnitFromDeck,
  // Meters, costs and statuses.
  kActZeroMetersOpponentUnit,
  kActLowerCostHand,
  kActMiracleCostZero,
  kActSlowOpponentUnit,
  kActSlowTwoOpponentUnits,
  kActSlowThis,
  kActSlowAttacker,
  kActSlowOwnAll,
  kActSlowOpponentAll,
  kActChargeThis,
  kActChargeNextUnit,
  kActChargeSoldiersAndGenerals,
  kActChargeThisIfGeneral,
  kActChargeThisIfThreeOpponents,
  kActShadowAssault1This,
  kActShadowAssault1Phantoms,
  kActShadowAssault1OwnAll,
  kActShadowAssault2This,
  kActShadowAssault2Phantoms,
  kActShadowAssault2OwnAll,
  kActHasteOwnUnit,
  kActHasteOwnAll,
  kActHasteThis,
  kActStopOpponentUnit,
  kActStopOpponentEachTested,
  kActStopOpponentAll,
  kActStopOwnAll,
  kActAbsorbThis,
  kActDestroyOpponentAlmas,
  kActForceBlockWeakest,
  kActHasteOrSlowByCost,
  kActFaceBarrier,
  kActFaceOneDamage,
  // Damage amounts (the row's value, or worked out) and whom they strike.
  kAmtFixed,
  kAmtOneDrawingANumber,
  kAmtFurnace,
  kAmtOwnUnits,
  kAmtHandSize,
  kAmtHandSizePlusOne,
  kAmtTwoIfFaceBehind,
  kAmtHalfFace,
  kAmtMiracles,
  kAmtTwiceMiracles,
  kAmtOwnGenerals,
  kAmtOwnSoldiers,
  kAmtOpponentUnits,
  kAmtOneIfGeneral,
  kAmtRandomZeroOrOne,
  kAmtFurnaceParity,
  kAmtTally,
  kAmtHalfFurnace,
  kStrikeOpponentFace,
  kStrikeOwnFace,
  kStrikeOpponentUnits,
  kStrikeOwnUnits,
  kStrikeOwnOtherUnits,
  kStrikeOpponentFaceOrUnit,
  kStrikeOpponentUnit,
  kStrikeAttacker,
  // Damage modifiers of the own face card.
  kActFaceDamageMinus1,
  kActFaceDamageMinus2,
  kActFaceDamageHalf,
  // Power of this card.
  kActPowerOne,
  kActPowerHalf,
  // Power changes: whom they reach (the amounts are amount rows above).
  kPowerOwnOthers,
  kPowerOwnRandom,
  kPowerOwnAll,
  kPowerOwnSubtype,  // value: the subtype flag
  kPowerOwnFirstSoldier,
  kPowerThis,
  kPowerOpponentRandom,
  kPowerOpponentAll,
  // Toughness.
  kActFaceToOne,
  kActFurnaceToZero,
  kToughThis,
  kToughOwnOthers,
  kToughOwnAll,
  kToughOwnFace,
  kToughOwnRandom,
  kToughOwnSubtype,  // value: the subtype flag
  kToughOwnFirstSoldier,
  kToughStones,
  kToughFurnace,
};

// The groups, tried in this order for every ability.
enum CardPhraseGroup : int {
  kGroupBoard = 1,
  kGroupDestroy = 2,
  kGroupDestroyBonus = 3,
  kGroupStones = 4,
  kGroupCards = 5,
  kGroupStatuses = 6,
  kGroupDamage = 7,
  kGroupDamageModifiers = 8,
  kGroupThisPower = 9,
  kGroupPower = 10,
  kGroupToughness = 11,
};

// One row: in group `group`, an ability whose effect text equals `effect` (any when
// `anyEffect`) and whose target equals `target` (any when `anyTarget`) does `action`. `tested`
// rows first pass one probability test per ability.
struct CardPhraseRow {
  int group = 0;
  CardRowRole role = kRowPair;
  CardAction action = kActSureChance;
  int32_t value = 0;
  bool tested = false;
  bool anyEffect = false;
  bool anyTarget = false;
  std::string effect;  // CP932
  std::string target;  // CP932
};

// The rows in table order, converted once. A row whose text could not be converted is logged
// and never matches.
const std::vector<CardPhraseRow>& CardVocabulary();

// Whether a row matches an ability's effect and target texts (CP932).
bool CardPhraseRowMatches(const CardPhraseRow& row, const std::string& effect,
                          const std::string& target);

// Whether the resolver does anything with an ability of these texts: a pair row of a group that
// acts through pair rows, or an amount row and a target row of one amount group (damage, power,
// toughness). An ability it does not know does nothing in a battle.
bool CardVocabularyKnows(const std::string& effect, const std::string& target);
