/*
 * Turns the phrases printed on cards into table rows, words and frame counts the rules can work
 * with. The phrases are written here as UTF-8 literals, converted to code page 932 on first use
 * and kept for the rest of the run, so each lookup is a plain byte comparison against card text in
 * that same encoding. Fixed words and timed phrases share one converted table, while the effect
 * and target vocabulary has its own, built in source order. A card's effect and target are
 * recognised either by one row naming both or by an amount row and a target row of the same group.
 */
#include "card/rules/card_phrases.h"

#include <array>
#include <iterator>
#include <utility>

#include "base/log.h"
#include "kit/charset.h"

namespace {

// Converts one literal to the encoding the lookups compare in. Callers get a usable string in
// either case, so one bad phrase costs only its own match and the rest of the table still works.
std::string ToCardText(const char* utf8) {
  std::string out;
  if (!Utf8ToCp932(utf8, out)) {
    // The UTF-8 original is logged because there is no converted form to show. Returning an empty
    // string instead of the one-NUL text would be wrong: it would equal an empty effect, target or
    // count field.
    LogError("card phrase cannot be written in Shift_JIS: %s", utf8);
    // A text no card can hold, so the phrase never matches.
    return std::string(1, '\0');
  }
  return out;
}

// Indexed by CardWord, so the order here must be the order of that enum; swapping two lines
// silently swaps two words. One string too many does not compile, but one too few leaves a null
// pointer at the end, which ConvertedWords would hand to ToCardText.
constexpr const char* kWordsUtf8[kWordCountEnd] = {
    "【サモンチャージ】",
    "【バースト】",
    "【カウント】",
    "【ラストエンチャント】",
    "【リジェネレート】",
    "【アクティブチェイス】",
    "【チェインジャージ】",
    "【カウンター】",
    "連携",
    "デッキ変更",
    "効果",
    "最大行動ポイント",
    "自分の手札にある奇跡カードの枚数",
    "自分の場にあるネウロの枚数",
    "魔力炉のタフネスの数値×2",
};

// A phrase with the time it stands for, counted in frames at 60 to the second: 3秒 is 3 * 60 = 180.
struct TimedPhrase {
  const char* utf8;
  int32_t frames;
};

// The number in the phrase is in seconds, so カウント5 gives 5 * 60 = 300 frames and カウント100 gives
// 6000. Only the listed values exist: the number is never parsed, so a card with another count
// needs a new entry here.
constexpr TimedPhrase kCountPhrases[] = {
    {"カウント5", 300},   {"カウント10", 600},  {"カウント15", 900},  {"カウント20", 1200},
    {"カウント30", 1800}, {"カウント40", 2400}, {"カウント50", 3000}, {"カウント60", 3600},
    {"カウント70", 4200}, {"カウント80", 4800}, {"カウント90", 5400}, {"カウント100", 6000},
};

// Durations written with the unit, on the same 60-frame scale. They are kept apart from the counts
// because CountPhraseFrames must not accept them; only DurationPhraseFrames looks at both lists.
constexpr TimedPhrase kSecondPhrases[] = {
    {"3秒", 180}, {"5秒", 300}, {"7秒", 420}, {"10秒", 600}, {"60秒", 3600},
};

// The converted form of the three small tables. The words keep their CardWord index, while the two
// timed lists are searched from front to back, which is cheap at this size.
struct Converted {
  std::array<std::string, kWordCountEnd> words;
  std::vector<std::pair<std::string, int32_t>> counts;
  std::vector<std::pair<std::string, int32_t>> seconds;
};

// The conversion runs inside a function-local static, so it happens once, on the first call, and
// C++ guarantees that threads arriving together wait for it. Returned references stay valid until
// the program shuts down.
const Converted& ConvertedWords() {
  static const Converted converted = [] {
    Converted c;
    // Fills every slot of the array, so CardWordText needs no check for a missing word beyond its
    // range test.
    for (int i = 0; i < kWordCountEnd; ++i) c.words[i] = ToCardText(kWordsUtf8[i]);
    for (const TimedPhrase& p : kCountPhrases) c.counts.emplace_back(ToCardText(p.utf8), p.frames);
    for (const TimedPhrase& p : kSecondPhrases) {
      c.seconds.emplace_back(ToCardText(p.utf8), p.frames);
    }
    return c;
  }();
  return converted;
}

// One vocabulary row as literals, so that the whole table can be constexpr. Rows are initialised
// by position: a field inserted or moved here means changing every row of kRows.
struct RowSource {
  int group;
  // The role decides which texts a row constrains. A pair row names its effect and may leave the
  // target open, an amount row always leaves the target open, and a target row always leaves the
  // effect open, so the last two say something complete only together.
  CardRowRole role;
  CardAction action;
  // Its meaning depends on the action. With kAmtFixed it is the signed amount, so パワー-3 carries
  // -3; with the subtype targets it is a bit mask, 0x40 for general. Pair rows leave it 0.
  int32_t value;
  bool tested;
  const char* effect;  // nullptr: any
  const char* target;  // nullptr: any
};

constexpr bool T = true;   // tested
constexpr bool N = false;  // not tested
// A null pointer, not an empty text: CardVocabulary turns null into the any flags, whereas ""
// would demand that the card's field be empty.
constexpr const char* kAny = nullptr;

// The whole vocabulary, in the order the resolver tries it.
constexpr RowSource kRows[] = {
    // Board-wide.
    {kGroupBoard, kRowPair, kActSureChance, 0, N, "確率効果を全て90％で成功",
     "使用者のネウロ(mors)全体"},
    {kGroupBoard, kRowPair, kActDeckChange, 0, N, "デッキ変更", kAny},
    {kGroupBoard, kRowPair, kActPlayAllMiracles, 0, N,
     "自分の手札にある全ての奇跡カードをコスト0で使用する", kAny},
    // Destroy.
    {kGroupDestroy, kRowPair, kActDestroyOpponentDeadlyInHand, 0, N, "消滅",
     "相手手札にある必殺技カード1枚"},
    {kGroupDestroy, kRowPair, kActDestroyThis, 0, N, "消滅", "このカード"},
    {kGroupDestroy, kRowPair, kActDestroyOwnUnit, 0, N, "消滅", "使用者ネウロ1体"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentUnit, 0, N, "消滅", "相手ネウロ1体"},
    {kGroupDestroy, kRowPair, kActDestroyOwnUnitsAll, 0, N, "消滅", "使用者ネウロ全て"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentUnitsAll, 0, N, "消滅", "相手ネウロ全て"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentWeakest, 0, N, "消滅",
     "一番パワーの小さい相手ネウロ1体"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentPower3, 0, N, "消滅",
     "パワー3以上の相手ネウロ1体"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentPower5, 0, N, "消滅",
     "パワー5以上の相手ネウロ1体"},
    {kGroupDestroy, kRowPair, kActDestroyOwnHandAll, 0, N, "消滅", "使用者手札全て"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentHandAll, 0, N, "消滅", "相手手札全て"},
    {kGroupDestroy, kRowPair, kActDiscardOwn1, 0, N, "消滅", "使用者手札1枚"},
    {kGroupDestroy, kRowPair, kActDiscardOwn2, 0, N, "消滅", "使用者手札2枚"},
    {kGroupDestroy, kRowPair, kActDiscardOpponent1, 0, N, "消滅", "相手手札1枚"},
    {kGroupDestroy, kRowPair, kActDiscardOpponent2, 0, N, "消滅", "相手手札2枚"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentCost2All, 0, N, "消滅",
     "コスト2以下の相手ネウロ全体"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentToughness6, 0, N, "消滅",
     "タフネス6以下の相手ネウロ1体"},
    {kGroupDestroy, kRowPair, kActOpponentDeckKeepThree, 0, N, "消滅",
     "相手デッキからランダム3枚以外"},
    {kGroupDestroy, kRowPair, kActOwnDeckKeepThree, 0, N, "消滅",
     "使用者デッキからランダム3枚以外"},
    {kGroupDestroy, kRowPair, kActDestroyOpponentDamaged, 0, N, "消滅",
     "タフネスが減っている相手ネウロ1体"},
    {kGroupDestroy, kRowPair, kActDestroyOwnOthersAll, 0, N, "消滅", "使用者の他のネウロすべて"},
    {kGroupDestroy, kRowPair, kActDestroyTwoOwnUnitsIfTwo, 0, N, "消滅",
     "自分ネウロが2体以上いるとき"},
    // Destroy with a bonus.
    {kGroupDestroyBonus, kRowPair, kActDiscardThenAddSlot, 0, N, "消滅したら最大数+1",
     "使用者手札1枚"},
    {kGroupDestroyBonus, kRowPair, kActDiscardThenDrawTwo, 0, N, "消滅したらカードを2枚引く",
     "使用者手札のコスト最小カード1枚"},
    // Stones.
    {kGroupStones, kRowPair, kActSpendAllOwn, 0, N, "全て消費", "使用者行動ポイント"},
    {kGroupStones, kRowPair, kActSpendAllOpponent, 0, N, "全て消費", "相手行動ポイント"},
    {kGroupStones, kRowPair, kActAddSlot, 0, N, "最大数+1", "使用者行動ポイント"},
    {kGroupStones, kRowPair, kActAddSlotIfFaceHalf, 0, N,
     "自分フェイスのHPが半分以下のとき、最大数+1", "使用者行動ポイント"},
    {kGroupStones, kRowPair, kActAddTwoSlotsIfFaceHalf, 0, N,
     "自分フェイスのHPが半分以下のとき、最大数+2", "使用者行動ポイント"},
    {kGroupStones, kRowPair, kActSpendOneOpponent, 0, N, "1つ消費", "相手行動ポイント"},
    // Cards into the hand and onto the field.
    {kGroupCards, kRowPair, kActTakeCard, 0, N, "カードを取得", kAny},
    {kGroupCards, kRowPair, kActTakeMiracle, 0, N, "奇跡カードを取得", kAny},
    {kGroupCards, kRowPair, kActReturnOpponentUnit, 0, N, "手札に戻す", "相手ネウロ1体"},
    {kGroupCards, kRowPair, kActReturnOwnUnit, 0, N, "手札に戻す", "使用者ネウロ1体"},
    {kGroupCards, kRowPair, kActReturnOpponentAll, 0, N, "手札に戻す", "相手ネウロ全て"},
    {kGroupCards, kRowPair, kActReturnOwnAll, 0, N, "手札に戻す", "使用者のネウロ全て"},
    {kGroupCards, kRowPair, kActFillHand, 0, N, "自分の手札が上限枚数になるまでカードを加える",
     kAny},
    {kGroupCards, kRowPair, kActDrawOneOwn, 0, T, "カードを1枚引く", "使用者プレイヤー"},
    {kGroupCards, kRowPair, kActDrawOneOpponent, 0, T, "カードを1枚引く", "相手プレイヤー"},
    {kGroupCards, kRowPair, kActDrawOneTally, 0, T, "カードを1枚引く", "使用者消滅枚数"},
    {kGroupCards, kRowPair, kActDrawOneFurnace, 0, T, "カードを1枚引く",
     "「魔力炉のタフネスの数値」と同じだけ"},
    {kGroupCards, kRowPair, kActDrawTwoOwn, 0, T, "カードを2枚引く", "使用者プレイヤー"},
    {kGroupCards, kRowPair, kActDrawTwoOpponent, 0, T, "カードを2枚引く", "相手プレイヤー"},
    {kGroupCards, kRowPair, kActDrawTallyForced, 0, T, "消滅した数だけカードを1枚引く",
     "使用者プレイヤー"},
    {kGroupCards, kRowPair, kActTakeSoldier, 0, N, "デッキにあるネウロ(soldier)カード1枚を取得",
     kAny},
    {kGroupCards, kRowPair, kActTakeSoldierIfGeneral, 0, N,
     "generalがあるとき、デッキにあるネウロ(soldier)カード1枚を取得", kAny},
    {kGroupCards, kRowPair, kActTakeTwoUnits, 0, N,
     "自分のデッキにあるネウロをランダムに2枚、手札に加える", kAny},
    {kGroupCards, kRowPair, kActTakeCostly, 0, N, "デッキにあるコスト5以上のカードを取得",
     "使用者プレイヤー"},
    {kGroupCards, kRowPair, kActDrawPerUnit, 0, N,
     "「自分の場にあるネウロの枚数」と同じだけ、カードを1枚引く", kAny},
    {kGroupCards, kRowPair, kActPlayCard, 0, N, "カードを場に出す", kAny},
    {kGroupCards, kRowPair, kActPlayRandomFairy, 0, N,
     "アタックフェアリーかガードフェアリーかエルフ義勇兵のどれかをランダムで1体出す", kAny},
    {kGroupCards, kRowPair, kActPlayGuardFairyCharged, 0, N,
     "自分の場にガードフェアリーを1体出し、【先制】を与える", kAny},
    {kGroupCards, kRowPair, kActPlayCardIfInDeck, 0, N, "デッキにあればカードを場に出す", kAny},
    {kGroupCards, kRowPair, kActPlayCheapUnitFromDeck, 0, N,
     "使用者のデッキにあるコスト1のネウロカード1枚を場に出す", kAny},
    // Meters, costs and statuses.
    {kGroupStatuses, kRowPair, kActZeroMetersOpponentUnit, 0, N, "0にする",
     "相手ネウロ1体の攻撃メーターと防御メーター"},
    {kGroupStatuses, kRowPair, kActLowerCostHand, 0, N, "コスト-1", "使用者手札全て"},
    {kGroupStatuses, kRowPair, kActMiracleCostZero, 0, N, "コストを0にする", "奇跡カード"},
    {kGroupStatuses, kRowPair, kActSlowOpponentUnit, 0, T, "【鈍重】", "相手ネウロ1体"},
    {kGroupStatuses, kRowPair, kActSlowTwoOpponentUnits, 0, T, "【鈍重】", "相手ネウロ2体"},
    {kGroupStatuses, kRowPair, kActSlowThis, 0, T, "【鈍重】", "このカード"},
    {kGroupStatuses, kRowPair, kActSlowAttacker, 0, T, "【鈍重】", "攻撃してきたネウロ"},
    {kGroupStatuses, kRowPair, kActSlowOwnAll, 0, T, "【鈍重】", "使用者ネウロ全て"},
    {kGroupStatuses, kRowPair, kActSlowOpponentAll, 0, T, "【鈍重】", "相手ネウロ全て"},
    {kGroupStatuses, kRowPair, kActChargeThis, 0, T, "【先制】", "このカード"},
    {kGroupStatuses, kRowPair, kActChargeNextUnit, 0, T, "【先制】", "次に場に出るネウロ1体"},
    {kGroupStatuses, kRowPair, kActChargeSoldiersAndGenerals, 0, T, "【先制】",
     "使用者ネウロ(general)"},
    {kGroupStatuses, kRowPair, kActChargeThisIfGeneral, 0, T, "generalがあるとき【先制】",
     "このカード"},
    {kGroupStatuses, kRowPair, kActChargeThisIfThreeOpponents, 0, N,
     "相手ネウロが3体以上なら【先制】", "このカード"},
    {kGroupStatuses, kRowPair, kActShadowAssault1This, 0, T, "【シャドーアサルト(1)】",
     "このカード"},
    {kGroupStatuses, kRowPair, kActShadowAssault1Phantoms, 0, T, "【シャドーアサルト(1)】",
     "使用者ネウロ(phantom)"},
    {kGroupStatuses, kRowPair, kActShadowAssault1OwnAll, 0, T, "【シャドーアサルト(1)】",
     "使用者ネウロ全体"},
    {kGroupStatuses, kRowPair, kActShadowAssault2This, 0, T, "【シャドーアサルト(2)】",
     "このカード"},
    {kGroupStatuses, kRowPair, kActShadowAssault2Phantoms, 0, T, "【シャドーアサルト(2)】",
     "使用者ネウロ(phantom)"},
    {kGroupStatuses, kRowPair, kActShadowAssault2OwnAll, 0, T, "【シャドーアサルト(2)】",
     "使用者ネウロ全体"},
    {kGroupStatuses, kRowPair, kActHasteOwnUnit, 0, T, "【軽快】", "使用者ネウロ1体"},
    {kGroupStatuses, kRowPair, kActHasteOwnAll, 0, T, "【軽快】", "使用者ネウロ全体"},
    {kGroupStatuses, kRowPair, kActHasteThis, 0, T, "【軽快】", "このカード"},
    {kGroupStatuses, kRowPair, kActStopOpponentUnit, 0, T, "【停止】", "相手ネウロ1体"},
    {kGroupStatuses, kRowPair, kActStopOpponentEachTested, 0, T, "【停止】",
     "相手ネウロ全体(一体ごとに判定)"},
    {kGroupStatuses, kRowPair, kActStopOpponentAll, 0, T, "【停止】", "相手ネウロ全体"},
    {kGroupStatuses, kRowPair, kActStopOwnAll, 0, T, "【停止】", "使用者ネウロ全体"},
    {kGroupStatuses, kRowPair, kActAbsorbThis, 0, T, "【アブソーブ】", "このカード"},
    {kGroupStatuses, kRowPair, kActDestroyOpponentAlmas, 0, N, "アルマ無効化", "相手プレイヤー"},
    {kGroupStatuses, kRowPair, kActForceBlockWeakest, 0, N, "強制防御させる",
     "タフネスが一番少ない相手ネウロ1体"},
    {kGroupStatuses, kRowPair, kActHasteOrSlowByCost, 0, N,
     "支払ったコストが6未満のとき、【鈍重】を得、支払ったコストが8以上のとき、【軽快】を得る",
     "このカード"},
    {kGroupStatuses, kRowPair, kActFaceBarrier, 0, N, "ダメージ無効", "使用者プレイヤー"},
    {kGroupStatuses, kRowPair, kActFaceOneDamage, 0, N, "ダメージ1", "使用者プレイヤー"},
    // Damage: amounts, then whom they strike.
    {kGroupDamage, kRowAmount, kAmtFixed, 1, N, "1ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 2, N, "2ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 3, N, "3ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 4, N, "4ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 5, N, "5ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 6, N, "6ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 7, N, "7ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 8, N, "8ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtOneDrawingANumber, 1, N, "1～2ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtFixed, 5, N, "「自分の場のネウロの最大攻撃力」と同じダメージ",
     kAny},
    {kGroupDamage, kRowAmount, kAmtFurnace, 0, N, "「魔力炉のタフネスの数値」と同じダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtOwnUnits, 0, N, "「自分の場にあるネウロの枚数」と同じダメージ",
     kAny},
    {kGroupDamage, kRowAmount, kAmtHandSize, 0, N, "「自分の手札の枚数」と同じダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtHandSize, 0, N, "「自分の他の手札の枚数」と同じダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtHandSizePlusOne, 0, N,
     "「自分の他の手札の枚数+1」と同じダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtTwoIfFaceBehind, 0, N,
     "自分フェイスのHPが相手フェイスのHPより少ないとき2ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtHalfFace, 0, N,
     "「現在の自分フェイスのHPの半分の数値( 切り下げ )」と同じダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtMiracles, 0, N,
     "自分の手札にある奇跡カードの枚数と同じだけ、1ダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtOwnGenerals, 0, N,
     "「自分の場にあるネウロ(general)の枚数」と同じダメージ", kAny},
    {kGroupDamage, kRowAmount, kAmtOwnSoldiers, 0, N,
     "「自分の場にあるネウロ(soldier)の枚数」と同じダメージ", kAny},
    {kGroupDamage, kRowTarget, kStrikeOpponentFace, 0, N, kAny, "相手プレイヤー"},
    {kGroupDamage, kRowTarget, kStrikeOwnFace, 0, N, kAny, "使用者プレイヤー"},
    {kGroupDamage, kRowTarget, kStrikeOpponentUnits, 0, N, kAny, "相手ネウロ全体"},
    {kGroupDamage, kRowTarget, kStrikeOwnUnits, 0, N, kAny, "使用者ネウロ全体"},
    {kGroupDamage, kRowTarget, kStrikeOwnOtherUnits, 0, N, kAny, "使用者の他のネウロ全体"},
    {kGroupDamage, kRowTarget, kStrikeOpponentFaceOrUnit, 0, N, kAny,
     "相手プレイヤーor相手ネウロ1体"},
    {kGroupDamage, kRowTarget, kStrikeOpponentUnit, 0, N, kAny, "相手ネウロ1体"},
    {kGroupDamage, kRowTarget, kStrikeAttacker, 0, N, kAny, "攻撃してきた相手ネウロ1体"},
    // Damage modifiers of the own face card.
    {kGroupDamageModifiers, kRowPair, kActFaceDamageMinus1, 0, N, "ダメージ-1", "使用者プレイヤー"},
    {kGroupDamageModifiers, kRowPair, kActFaceDamageMinus2, 0, N, "ダメージ-2", "使用者プレイヤー"},
    {kGroupDamageModifiers, kRowPair, kActFaceDamageHalf, 0, N, "ダメージ50%", "使用者プレイヤー"},
    // Power of this card.
    {kGroupThisPower, kRowPair, kActPowerOne, 0, N, "パワーを1にする", "このカード"},
    {kGroupThisPower, kRowPair, kActPowerHalf, 0, N, "パワーを半分にする", "このカード"},
    // Power changes.
    {kGroupPower, kRowAmount, kAmtFixed, 1, N, "パワー+1", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, 2, N, "パワー+2", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, 3, N, "パワー+3", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, 4, N, "パワー+4", kAny},
    {kGroupPower, kRowAmount, kAmtRandomZeroOrOne, 0, N, "パワー+0～2", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, -1, N, "パワー-1", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, -2, N, "パワー-2", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, -3, N, "パワー-3", kAny},
    {kGroupPower, kRowAmount, kAmtFixed, -4, N, "パワー-4", kAny},
    {kGroupPower, kRowAmount, kAmtMiracles, 0, N, "奇跡カードの枚数と同じだけ、パワー+1", kAny},
    {kGroupPower, kRowAmount, kAmtTwiceMiracles, 0, N, "奇跡カードの枚数と同じだけ、パワー+2",
     kAny},
    {kGroupPower, kRowAmount, kAmtOpponentUnits, 0, N, "相手ネウロの枚数と同じだけ、パワー+1",
     kAny},
    {kGroupPower, kRowAmount, kAmtOneIfGeneral, 0, N, "generalがあるときパワー+1", kAny},
    {kGroupPower, kRowTarget, kPowerOwnOthers, 0, N, kAny, "使用者の他のネウロ"},
    {kGroupPower, kRowTarget, kPowerOwnRandom, 0, N, kAny, "使用者ネウロ1体"},
    {kGroupPower, kRowTarget, kPowerOwnAll, 0, N, kAny, "使用者のネウロ全体"},
    {kGroupPower, kRowTarget, kPowerOwnAll, 0, N, kAny, "使用者ネウロ全体"},
    {kGroupPower, kRowTarget, kPowerOwnSubtype, 0x1, N, kAny, "使用者のネウロ(attacker)全体"},
    {kGroupPower, kRowTarget, kPowerOwnSubtype, 0x4, N, kAny, "使用者のネウロ(kakasi)全体"},
    {kGroupPower, kRowTarget, kPowerOwnSubtype, 0x1000, N, kAny, "使用者のネウロ(cyber)全体"},
    {kGroupPower, kRowTarget, kPowerOwnSubtype, 0x40, N, kAny, "使用者のネウロ(general)全体"},
    {kGroupPower, kRowTarget, kPowerOwnSubtype, 0x20, N, kAny, "使用者のネウロ(solder)全体"},
    {kGroupPower, kRowTarget, kPowerOwnSubtype, 0x800, N, kAny, "使用者のネウロ(animal)全体"},
    {kGroupPower, kRowTarget, kPowerOwnFirstSoldier, 0, N, kAny, "使用者のネウロ(solder)1体"},
    {kGroupPower, kRowTarget, kPowerThis, 0, N, kAny, "このカード"},
    {kGroupPower, kRowTarget, kPowerOpponentRandom, 0, N, kAny, "相手ネウロ1体"},
    {kGroupPower, kRowTarget, kPowerOpponentAll, 0, N, kAny, "相手ネウロ全体"},
    // Toughness: two settings first, then amounts and whom they reach.
    {kGroupToughness, kRowPair, kActFaceToOne, 0, N, "タフネス1", "使用者プレイヤー"},
    {kGroupToughness, kRowPair, kActFurnaceToZero, 0, N, "タフネスを0", "使用者の魔力炉"},
    {kGroupToughness, kRowAmount, kAmtFixed, 1, N, "タフネス+1", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 2, N, "タフネス+2", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 3, N, "タフネス+3", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 4, N, "タフネス+4", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, -1, N, "タフネス-1", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 1, N, "1回復", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 2, N, "2回復", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 3, N, "3回復", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 4, N, "4回復", kAny},
    {kGroupToughness, kRowAmount, kAmtFixed, 5, N, "5回復", kAny},
    {kGroupToughness, kRowAmount, kAmtFurnaceParity, 0, N,
     "使用者の魔力炉が偶数の時タフネス+1奇数の時+3", kAny},
    {kGroupToughness, kRowAmount, kAmtOpponentUnits, 0, N,
     "「相手の場にあるネウロの枚数」と同じだけ、魔力炉のタフネス-1", kAny},
    {kGroupToughness, kRowAmount, kAmtTally, 0, N, "消滅の数だけタフネス+1", kAny},
    {kGroupToughness, kRowAmount, kAmtHalfFurnace, 0, N,
     "「魔力炉のタフネスの数値の半分」と同じだけパワー+1", kAny},
    {kGroupToughness, kRowAmount, kAmtMiracles, 0, N,
     "自分の手札にある奇跡カードの枚数と同じだけ、自分の行動ポイントを1回復", kAny},
    {kGroupToughness, kRowAmount, kAmtOneIfGeneral, 0, N, "generalがあるときタフネス+1", kAny},
    {kGroupToughness, kRowTarget, kToughThis, 0, N, kAny, "このカード"},
    {kGroupToughness, kRowTarget, kToughOwnOthers, 0, N, kAny, "使用者の他のネウロ全体"},
    {kGroupToughness, kRowTarget, kToughOwnAll, 0, N, kAny, "使用者ネウロ全体"},
    {kGroupToughness, kRowTarget, kToughOwnFace, 0, N, kAny, "使用者プレイヤー"},
    {kGroupToughness, kRowTarget, kToughOwnRandom, 0, N, kAny, "使用者ネウロ1体"},
    {kGroupToughness, kRowTarget, kToughOwnSubtype, 0x4, N, kAny, "使用者のネウロ( kakasi )全体"},
    {kGroupToughness, kRowTarget, kToughOwnSubtype, 0x1000, N, kAny, "使用者のネウロ(cyber)全体"},
    {kGroupToughness, kRowTarget, kToughOwnSubtype, 0x40, N, kAny, "使用者のネウロ(general)全体"},
    {kGroupToughness, kRowTarget, kToughOwnSubtype, 0x20, N, kAny, "使用者のネウロ(solder)全体"},
    {kGroupToughness, kRowTarget, kToughOwnSubtype, 0x800, N, kAny, "使用者のネウロ(animal)全体"},
    {kGroupToughness, kRowTarget, kToughOwnSubtype, 0x10, N, kAny, "使用者のネウロ(elfe)全体"},
    {kGroupToughness, kRowTarget, kToughOwnFirstSoldier, 0, N, kAny, "使用者のネウロ(solder)1体"},
    {kGroupToughness, kRowTarget, kToughStones, 0, N, kAny, "使用者行動ポイント"},
    {kGroupToughness, kRowTarget, kToughFurnace, 0, N, kAny, "使用者の魔力炉"},
    {kGroupToughness, kRowTarget, kToughFurnace, 0, N, kAny, "魔力炉"},
};

}  // namespace

// Returns a reference, so the fallback has to be static too: a local string would be gone before
// the caller could read it.
const std::string& CardWordText(CardWord word) {
  static const std::string none;
  // Covers negative values and kWordCountEnd itself, both of which would index outside the array.
  // The caller receives an empty string, not an error.
  if (word < 0 || word >= kWordCountEnd) return none;
  return ConvertedWords().words[word];
}

// Takes card text in code page 932; the same phrase in UTF-8 would not be found. An unknown or
// empty phrase gives 0, which no entry uses, so callers can read 0 as "no count".
int32_t CountPhraseFrames(const std::string& count) {
  for (const auto& [text, frames] : ConvertedWords().counts) {
    // The whole text must be equal. A prefix test would take カウント50 for カウント5 and give 300 frames
    // instead of 3000.
    if (text == count) return frames;
  }
  return 0;
}

// Accepts both ways of writing a time: 60秒 is found in the first list and カウント60 through the
// fallback, and both give 3600 frames.
int32_t DurationPhraseFrames(const std::string& count) {
  for (const auto& [text, frames] : ConvertedWords().seconds) {
    if (text == count) return frames;
  }
  // Also settles the failure case, since the result is 0 when neither list holds the phrase.
  return CountPhraseFrames(count);
}

// Converts the table once and returns the same vector on each call. The rows keep the order of
// kRows, which matters to anyone taking the first match, so new rows must be placed with care and
// the result must not be sorted.
const std::vector<CardPhraseRow>& CardVocabulary() {
  static const std::vector<CardPhraseRow> rows = [] {
    std::vector<CardPhraseRow> converted;
    // The final size is known, so the vector never has to reallocate and move the strings already
    // converted.
    converted.reserve(std::size(kRows));
    for (const RowSource& source : kRows) {
      CardPhraseRow row;
      row.group = source.group;
      row.role = source.role;
      row.action = source.action;
      row.value = source.value;
      row.tested = source.tested;
      // The flags are needed besides the texts: an open side leaves its string unfilled, and
      // without the flag CardPhraseRowMatches would compare the card's field with that string
      // instead of accepting everything.
      row.anyEffect = source.effect == nullptr;
      row.anyTarget = source.target == nullptr;
      // A null literal must not reach ToCardText, which would pass it on to the converter. If a
      // conversion fails, the row stays in the list with the one-NUL text and simply never
      // matches.
      if (source.effect) row.effect = ToCardText(source.effect);
      if (source.target) row.target = ToCardText(source.target);
      // The row is rebuilt on each pass, so its strings can be moved out instead of copied.
      converted.push_back(std::move(row));
    }
    return converted;
  }();
  return rows;
}

// Tests one row only and knows nothing of roles. For an amount or target row, true therefore means
// that half of the sentence fits, and the caller still has to find the other half in the same
// group.
bool CardPhraseRowMatches(const CardPhraseRow& row, const std::string& effect,
                          const std::string& target) {
  // The comparison is exact, with spaces, brackets and full-width signs counting as part of the
  // text. An open side is accepted whatever the card holds, even an empty field.
  return (row.anyEffect || row.effect == effect) && (row.anyTarget || row.target == target);
}

// Tells whether some action covers this effect and target, without saying which one. One matching
// pair row is enough, as with 消滅 on このカード; otherwise the loop collects amount and target matches
// per group and the halves are joined after it.
bool CardVocabularyKnows(const std::string& effect, const std::string& target) {
  // Per group: an amount row and a target row matched.
  std::array<bool, kGroupToughness + 1> amount{};
  // Kept per group because the same target text occurs in several: 相手ネウロ1体 marks both damage and
  // power. With a single flag, 3ダメージ on 使用者の魔力炉 would pass, though its amount belongs to damage
  // and its target to toughness.
  std::array<bool, kGroupToughness + 1> whom{};
  for (const CardPhraseRow& row : CardVocabulary()) {
    // Guards the array indexing below. The arrays end at kGroupToughness, so that must stay the
    // highest group; rows of a group added after it would be skipped here until the bounds are
    // widened.
    if (row.group < kGroupBoard || row.group > kGroupToughness) continue;
    if (!CardPhraseRowMatches(row, effect, target)) continue;
    const size_t group = static_cast<size_t>(row.group);
    if (row.role == kRowAmount) {
      // Only noted, not returned, because the target row comes later in the table and may not
      // match at all.
      amount[group] = true;
    } else if (row.role == kRowTarget) {
      // A target alone proves nothing: an unknown effect aimed at このカード still gets here, in power
      // and in toughness, and must end in false.
      whom[group] = true;
    } else if (row.group != kGroupDamage && row.group != kGroupPower) {
      // The damage and power groups act only through their amount and target rows.
      return true;
    }
  }
  // These are the groups that have amount and target rows. Toughness is listed although its pair
  // rows can already return from the loop, because it uses both forms: タフネス1 on 使用者プレイヤー is a
  // pair, while タフネス+2 on このカード is put together here.
  for (int group : {kGroupDamage, kGroupPower, kGroupToughness}) {
    // For 3ダメージ on 相手ネウロ1体, the damage group has both flags set and the answer is true. The power
    // group has only its target flag from the same text and would not pass on its own.
    if (amount[static_cast<size_t>(group)] && whom[static_cast<size_t>(group)]) return true;
  }
  // Reached when no pair row fitted and no group had both halves, which includes a known amount
  // with an unknown target.
  return false;
}
