#include "card/rules/card_phrases.h"

#include <array>

#include "base/log.h"
#include "kit/charset.h"

namespace {

std::string ToCardText(const char* utf8) {
  std::string out;
  if (!Utf8ToCp932(utf8, out)) {
    LogError("card phrase cannot be written in Shift_JIS: %s", utf8);
    // A text no card can hold, so the phrase never matches.
    return std::string(1, '\0');
  }
  return out;
}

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

struct TimedPhrase {
  const char* utf8;
  int32_t frames;
};

constexpr TimedPhrase kCountPhrases[] = {
    {"カウント5", 300},   {"カウント10", 600},  {"カウント15", 900},  {"カウント20", 1200},
    {"カウント30", 1800}, {"カウント40", 2400}, {"カウント50", 3000}, {"カウント60", 3600},
    {"カウント70", 4200}, {"カウント80", 4800}, {"カウント90", 5400}, {"カウント100", 6000},
};

constexpr TimedPhrase kSecondPhrases[] = {
    {"3秒", 180}, {"5秒", 300}, {"7秒", 420}, {"10秒", 600}, {"60秒", 3600},
};

struct Converted {
  std::array<std::string, kWordCountEnd> words;
  std::vector<std::pair<std::string, int32_t>> counts;
  std::vector<std::pair<std::string, int32_t>> seconds;
};

const Converted& ConvertedWords() {
  static const Converted converted = [] {
    Converted c;
    for (int i = 0; i < kWordCountEnd; ++i) c.words[i] = ToCardText(kWordsUtf8[i]);
    for (const TimedPhrase& p : kCountPhrases) c.counts.emplace_back(ToCardText(p.utf8), p.frames);
    for (const TimedPhrase& p : kSecondPhrases) {
      c.seconds.emplace_back(ToCardText(p.utf8), p.frames);
    }
    return c;
  }();
  return converted;
}

}  // namespace

const std::string& CardWordText(CardWord word) {
  static const std::string none;
  if (word < 0 || word >= kWordCountEnd) return none;
  return ConvertedWords().words[word];
}

int32_t CountPhraseFrames(const std::string& count) {
  for (const auto& [text, frames] : ConvertedWords().counts) {
    if (text == count) return frames;
  }
  return 0;
}

int32_t DurationPhraseFrames(const std::string& count) {
  for (const auto& [text, frames] : ConvertedWords().seconds) {
    if (text == count) return frames;
  }
  return CountPhraseFrames(count);
}

const std::vector<CardPhraseRow>& CardVocabulary() {
  static const std::vector<CardPhraseRow> rows;
  return rows;
}
