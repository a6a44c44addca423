// The checks of one card data file as its cards are read: numbers that do not read, values the
// battle cannot use, cards without an id or with an id met before, ability phrases the battle
// does not know. Each problem is logged once, naming the file, the card, what is wrong and what
// is used instead; the game goes on with that. A damaged file cannot flood the log: past a bound
// the problems are only counted, and the count is logged when the file is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct CardData;

class CardRecordCheck {
 public:
  // Problems of one file logged one by one; the rest are counted.
  static constexpr int kListedProblems = 50;

  explicit CardRecordCheck(std::string file);
  // Logs how many problems were not listed, and how many cards the earlier files hide.
  ~CardRecordCheck();
  CardRecordCheck(const CardRecordCheck&) = delete;
  CardRecordCheck& operator=(const CardRecordCheck&) = delete;

  // The next card element of the file, with its "id" attribute (null when absent). False, logged,
  // when the card has no id or one that reads as 0: it is skipped, since 0 stands for no card.
  bool StartCard(const char* idText);

  // A number attribute of the current card (`element` names the element when it is not the card
  // itself). Absent: 0 without a word. Otherwise read with the C library's rule (leading sign and
  // digits), clamped to int32; text that is not wholly a number, or out of range, is logged
  // with the value used.
  int32_t Number(const char* text, const char* attribute, const char* element = nullptr);

  // Values the battle cannot use are set to the nearest it can (logged): a cost below 0, a
  // stone count ("point") outside 0..10.
  void CheckValues(CardData& card);
  // Every ability whose phrase the battle does not know is logged: it does nothing.
  void CheckAbilities(const CardData& card);
  // The current card's id, and whether an earlier file already has a card of it. An id met
  // before in this file is logged at once; ids of earlier files are counted (one line per file,
  // since a later file may override an earlier one on purpose). The earlier card is the one found.
  void NoteId(int32_t id, bool heldByEarlierFile);

 private:
  void Report(const std::string& text);
  std::string CardLabel() const;

  std::string file_;
  int position_ = 0;  // 1-based among the file's card elements
  std::string idText_;
  int problems_ = 0;
  int hidden_ = 0;
  int32_t firstHiddenId_ = 0;
  // Id to the position of its first card in this file.
  std::unordered_map<int32_t, int> positions_;
};
