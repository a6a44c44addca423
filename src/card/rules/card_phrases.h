// The vocabulary that card texts are compared with: trigger keywords, count and repeat phrases,
// and every effect and target phrase the ability resolver knows, kept in one table as UTF-8 and
// converted once to the Shift_JIS bytes (CP932) of the card data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Single words, looked up by name.
enum CardWord : int {
  kWordSummonCharge,   // 【サモンチャージ】
  kWordBurst,          // 【バースト】
  kWordCountdown,      // 【カウント】
  kWordLastEnchant,    // 【ラストエンチャント】
  kWordRegenerate,     // 【リジェネレート】
  kWordActiveChase,    // 【アクティブチェイス】
  kWordChainCharge,    // 【チェインジャージ】
  kWordCounter,        // 【カウンター】
  kWordLink,           // 連携
  kWordDeckChange,     // デッキ変更
  kWordRepeatTally,    // 効果
  kWordRepeatSlots,    // 最大行動ポイント
  kWordRepeatMiracles, // 自分の手札にある奇跡カードの枚数
  kWordDurationUnits,  // 自分の場にあるネウロの枚数
  kWordDurationFurnace,// 魔力炉のタフネスの数値×2
  kWordCountEnd
};

const std::string& CardWordText(CardWord word);

// Frames of a count phrase "カウント5" .. "カウント100"; 0 for any other text.
int32_t CountPhraseFrames(const std::string& count);
// Frames of a fixed duration phrase ("3秒" .. "60秒" and the count phrases); 0 for others.
int32_t DurationPhraseFrames(const std::string& count);

// One row of the resolver's vocabulary: in group `group`, an ability whose effect text equals
// `effect` (any when `anyEffect`) and whose target equals `target` (any when `anyTarget`) does
// `action`. Amount rows give an amount for the effect text; their action names the amount.
struct CardPhraseRow {
  int group = 0;
  int action = 0;
  bool anyEffect = false;
  bool anyTarget = false;
  std::string effect;  // CP932
  std::string target;  // CP932
};

// The rows in table order, converted once. A row whose text could not be converted is logged
// and never matches.
const std::vector<CardPhraseRow>& CardVocabulary();
