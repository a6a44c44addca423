/*
 * Vets one card file's records while they are read, replacing values that cannot be used and
 * logging what was wrong. For each element the caller runs StartCard first, which sets the
 * position and id text that later reports name, then Number and the value checks, and NoteId last.
 * Messages pass through Report, which stops listing at a bound, and the destructor logs what was
 * held back.
 */
#include "card/card_record_check.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

#include "base/log.h"
#include "card/card_master.h"
#include "card/rules/card_board.h"
#include "card/rules/card_phrases.h"
#include "kit/charset.h"

namespace {

// A card text (Shift_JIS bytes) fit for a log line.
std::string Shown(const std::string& cardText) {
  std::string shown;
  // Bytes that do not convert give a placeholder, so the log line still names the card and the
  // problem.
  if (!Cp932ToUtf8(cardText, shown)) return "(not Shift_JIS)";
  return shown;
}

// Texts logged in quotes are cut, so one long value cannot make a long line.
std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 40;
  std::string shown = Shown(text);
  // The limit counts UTF-8 bytes, not characters: Japanese text at three bytes a character keeps
  // about 13.
  if (shown.size() > kShown) shown = shown.substr(0, Utf8FittingLength(shown, kShown)) + "...";
  return "\"" + shown + "\"";
}

struct ReadNumber {
  int32_t value = 0;
  bool wholeText = false;  // the text is a number with nothing but spaces after it
  bool inRange = true;
};

ReadNumber ReadDecimal(const char* text) {
  ReadNumber read;
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE has to be removed
  // first.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // Reading 64 bits first lets values just past int32 be seen: 3000000000 is read exactly and then
  // clamped to 2147483647.
  if (value > INT32_MAX || (value == LLONG_MAX && errno == ERANGE)) {
    read.value = INT32_MAX;
    read.inRange = false;
  } else if (value < INT32_MIN || (value == LLONG_MIN && errno == ERANGE)) {
    read.value = INT32_MIN;
    read.inRange = false;
  } else {
    read.value = static_cast<int32_t>(value);
  }
  // No digits were found, as in "abc" or an empty text: the value stays 0 and wholeText stays
  // false.
  if (end == text) return read;
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // "12 " counts as whole; "12abc" and "12.5" keep the value 12 but are not whole, so Number
  // reports them.
  read.wholeText = *end == '\0';
  return read;
}

}  // namespace

CardRecordCheck::CardRecordCheck(std::string file) : file_(std::move(file)) {}

CardRecordCheck::~CardRecordCheck() {
  if (hidden_ > 0) {
    LogError("%s: %d cards have the id of a card of an earlier card file (the first: id %d); "
             "the earlier files' cards are used",
             file_.c_str(), hidden_, firstHiddenId_);
  }
  if (problems_ > kListedProblems) {
    LogError("%s: %d more problems in this file are not listed", file_.c_str(),
             problems_ - kListedProblems);
  }
}

void CardRecordCheck::Report(const std::string& text) {
  // Counts before comparing, so problem 50 is still listed and 51 is the first held back; 53
  // problems end as "3 more".
  if (++problems_ > kListedProblems) return;
  LogError("%s: %s: %s", file_.c_str(), CardLabel().c_str(), text.c_str());
}

std::string CardRecordCheck::CardLabel() const {
  std::string label = "card " + std::to_string(position_);
  if (!idText_.empty()) label += " (id " + Quoted(idText_) + ")";
  return label;
}

bool CardRecordCheck::StartCard(const char* idText) {
  ++position_;
  // Replaced even when null, or a report on a card without an id would carry the previous card's.
  idText_ = idText ? idText : "";
  if (!idText) {
    Report("no id; the card is skipped");
    return false;
  }
  // Other faults of the id are those of any number, logged as the card is read.
  if (ReadDecimal(idText).value == 0) {
    // Text without digits ends here too, since it reads as 0. "12x" reads as 12 and passes; Number
    // logs it afterwards.
    Report("the id reads as 0, which stands for no card; the card is skipped");
    return false;
  }
  return true;
}

int32_t CardRecordCheck::Number(const char* text, const char* attribute, const char* element) {
  if (!text) return 0;
  const ReadNumber read = ReadDecimal(text);
  if (read.wholeText && read.inRange) return read.value;
  std::string what = element ? std::string(element) + " " + attribute : std::string(attribute);
  what += " " + Quoted(text);
  // Text that is both out of range and followed by other characters is reported as out of range.
  what += !read.inRange ? " is out of range; " : " is not a whole number; ";
  Report(what + std::to_string(read.value) + " is used");
  return read.value;
}

void CardRecordCheck::CheckValues(CardData& card) {
  if (card.cost < 0) {
    Report("cost " + std::to_string(card.cost) + " is below 0; 0 is used");
    card.cost = 0;
  }
  if (card.point < 0) {
    Report("point " + std::to_string(card.point) + " is below 0; 0 (no stone set-up) is used");
    card.point = 0;
  } else if (card.point > kCardMaxStoneSlots) {
    Report("point " + std::to_string(card.point) + " is past the " +
           std::to_string(kCardMaxStoneSlots) + " stone slots; " +
           std::to_string(kCardMaxStoneSlots) + " is used");
    card.point = kCardMaxStoneSlots;
  }
}

void CardRecordCheck::CheckAbilities(const CardData& card) {
  for (size_t i = 0; i < card.abilities.size(); ++i) {
    const CardAbility& ability = card.abilities[i];
    // The record is left unchanged; an unknown ability keeps its place in the list.
    if (CardVocabularyKnows(ability.text, ability.target)) continue;
    Report("ability " + std::to_string(i + 1) + " " + Quoted(ability.text) + " with target " +
           Quoted(ability.target) + " is not one the battle knows; it does nothing");
  }
}

void CardRecordCheck::NoteId(int32_t id, bool heldByEarlierFile) {
  // emplace hands back the existing entry when the id is already there, so earlier->second is the
  // first card's position and `first` is false.
  auto [earlier, first] = positions_.emplace(id, position_);
  if (!first) {
    Report("id " + std::to_string(id) + " is that of card " + std::to_string(earlier->second) +
           " of this file; that card is used, this one is never found");
    // Leaving here counts an id hidden by an earlier file once, however often this file repeats
    // it.
    return;
  }
  if (heldByEarlierFile) {
    if (hidden_ == 0) firstHiddenId_ = id;
    ++hidden_;
  }
}
