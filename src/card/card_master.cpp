/*
 * Turns card XML into CardData records and answers lookups by id. File and in-memory loads meet in
 * ReadCards, which walks the card elements, lets a CardRecordCheck accept or skip them, has
 * ReadCard build the record and then appends it. Records stay in load order in cards_, and
 * firstIndex_ maps an id to the index of its first record, so the two have to change together.
 * Faulty words and numbers are logged and dropped or replaced, so a bad value does not stop the
 * load. Lookups return pointers into cards_, which a later load or Clear can invalidate.
 */
#include "card/card_master.h"

#include <tinyxml.h>

#include <cstring>
#include <utility>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "base/rand.h"
#include "card/card_record_check.h"
#include "card/card_services.h"
#include "card/rules/card_random.h"

namespace {

struct FlagWord {
  const char* word;
  uint32_t flag;
};

// The position is the rarity value that RarityOf returns, so the order must match CardRarity:
// "originrare" at index 2 gives kCardRarityOriginRare.
constexpr const char* kRarityWords[] = {"basic", "rare", "originrare", "specialrare"};

constexpr FlagWord kTypeWords[] = {
    {"magia", kCardTypeMagia}, {"neuro", kCardTypeNeuro},     {"alma", kCardTypeAlma},
    {"mana", kCardTypeMana},   {"sacred", kCardTypeSacred},   {"deadly", kCardTypeDeadly},
    {"face", kCardTypeFace},   {"collect", kCardTypeCollect}, {"story", kCardTypeStory},
};

// The bits for "attacker" and "defender" must agree with kCardSubtypeAttacker and
// kCardSubtypeDefender in the header.
constexpr FlagWord kSubtypeWords[] = {
    {"attacker", 0x1},  {"defender", 0x2}, {"kakasi", 0x4},   {"fairy", 0x8},   {"elfe", 0x10},
    {"soldier", 0x20},  {"general", 0x40}, {"magical", 0x80}, {"pixie", 0x100}, {"skull", 0x200},
    {"phantom", 0x400}, {"animal", 0x800}, {"cyber", 0x1000},
};

struct ProfessionWord {
  const char* word;
  uint32_t flag;
  const char* displayName;  // Shift_JIS, or null
};

// A word with a null display name sets its flag but adds nothing to professionNames. Names that
// exist are joined there without a separator, in the order of the card's elements.
constexpr ProfessionWord kProfessionWords[] = {
    {"initium", 0x1, "\x83\x43\x83\x6a\x83\x65\x83\x42\x83\x45\x83\x80"},   // イニティウム
    {"dolphino", 0x2, "\x83\x68\x83\x8b\x83\x74\x83\x42\x81\x5b\x83\x6d"},  // ドルフィーノ
    {"rose", 0x4, "\x83\x8d\x81\x5b\x83\x59"},                              // ローズ
    {"passer", 0x8, nullptr},
    {"lupus", 0x10, nullptr},
    {"aranea", 0x20, nullptr},
    {"finis", 0x40, nullptr},
    {"sentai", 0x80, nullptr},
    {"mors", 0x100, nullptr},
};

// "連携" in Shift_JIS: the text of a linked-deck rule.
constexpr char kLinkText[] = "\x98\x41\x8c\x67";

// Indexed by CardVoiceKind, so the order must follow that enum. Element names are matched against
// these spellings exactly; changing "voice_atack" here would leave that list empty for data that
// spells it so.
constexpr const char* kVoiceElements[kCardVoiceKindCount] = {
    "voice_battle_setup",
    "voice_battle_start",
    "voice_giveup_check",
    "voice_giveup",
    "voice_apology",
    "voice_praise",
    "voice_surprise",
    "voice_trouble",
    "voice_atack",
    "voice_damage",
    "voice_lose",
    "voice_ex_lose",
    "voice_sp_damage",
    "voice_sp_heal",
    "voice_sp_atack_support",
    "voice_sp_defense_support",
    "voice_last_card",
    "voice_last_card_neuro",
};

std::string TextAttribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  // A std::string must not be built from null, so an absent attribute becomes empty text and
  // callers cannot tell it from an empty one.
  return value ? value : "";
}

// The value of the first child node when it is text; empty otherwise.
std::string ElementText(const TiXmlElement* element) {
  // Null is accepted so that the result of FirstChildElement can be passed straight in.
  if (!element) return std::string();
  const char* text = element->GetText();
  return text ? text : "";
}

template <class Visit>
void ForEachChild(const TiXmlElement& card, const char* name, Visit visit) {
  for (const TiXmlElement* child = card.FirstChildElement(name); child;
       child = child->NextSiblingElement(name)) {
    visit(*child);
  }
}

// Leaves out elements without text, so an index into the list counts just the elements that had
// some.
void AppendTexts(const TiXmlElement& card, const char* name, std::vector<std::string>& list) {
  ForEachChild(card, name, [&](const TiXmlElement& child) {
    std::string text = ElementText(&child);
    if (!text.empty()) list.push_back(std::move(text));
  });
}

// Every element's text followed by a line feed.
std::string JoinLines(const TiXmlElement& card, const char* name) {
  std::string joined;
  ForEachChild(card, name, [&](const TiXmlElement& child) {
    // An empty element still adds its line feed: "A" followed by an empty element gives "A\n\n".
    // No element at all gives an empty string.
    joined += ElementText(&child);
    joined += '\n';
  });
  return joined;
}

int32_t RarityOf(const std::string& word) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kRarityWords)); ++i) {
    if (word == kRarityWords[i]) return i;
  }
  return -1;
}

// The card element's attributes and children; `check` has started the card.
CardData ReadCard(const TiXmlElement& element, CardRecordCheck& check) {
  // The element is named just for children, told apart from the card by address, so a report says
  // "abilities maxpoint" for a child and plain "power" for the card itself.
  auto number = [&](const TiXmlElement& from, const char* name) {
    return check.Number(from.Attribute(name), name, &from == &element ? nullptr : from.Value());
  };
  CardData card;
  card.id = number(element, "id");
  card.idText = TextAttribute(element, "id");
  card.power = number(element, "power");
  card.toughness = number(element, "toughness");
  card.cost = number(element, "cost");
  card.attackSpeed = number(element, "attackspeed");
  card.blockSpeed = number(element, "blockspped");  // the data spells it so
  card.point = number(element, "point");
  card.name = ElementText(element.FirstChildElement("name"));

  int32_t rarity = RarityOf(ElementText(element.FirstChildElement("rarity")));
  // A missing rarity element reads as an empty word, which RarityOf does not find either, so it is
  // logged and becomes basic like an unknown word.
  if (rarity < 0) {
    LogError("不明なrarity");
    rarity = kCardRarityBasic;
  }
  card.rarity = rarity;

  ForEachChild(element, "type",
               [&](const TiXmlElement& child) { card.AddType(ElementText(&child)); });
  ForEachChild(element, "subtype",
               [&](const TiXmlElement& child) { card.AddSubtype(ElementText(&child)); });
  ForEachChild(element, "profession",
               [&](const TiXmlElement& child) { card.AddProfession(ElementText(&child)); });

  card.desc = JoinLines(element, "desc");
  ForEachChild(element, "abilities", [&](const TiXmlElement& child) {
    std::string text = ElementText(&child);
    // Returns before the numbers are read, so an ability without text takes no place in the list
    // and its attributes are not reported.
    if (text.empty()) return;
    card.AddAbility(text, TextAttribute(child, "target"), TextAttribute(child, "count"),
                    TextAttribute(child, "arena"), number(child, "id"), number(child, "maxpoint"),
                    number(child, "probability"), number(child, "ecstasy"),
                    number(child, "miracle"));
  });
  card.story = JoinLines(element, "story");
  AppendTexts(element, "activate", card.activates);

  ForEachChild(element, "deckactivate", [&](const TiXmlElement& child) {
    std::string text = ElementText(&child);
    if (text.empty()) return;
    CardLink link;
    link.kind = text == kLinkText ? 1 : 0;
    link.id1 = number(child, "id1");
    link.id2 = number(child, "id2");
    link.id3 = number(child, "id3");
    // Each comparison counts as 0 or 1, so ids 12, 0 and 7 give 2. A 0 may stand between two used
    // ids, so the count is not a limit for walking id1 to id3.
    link.idCount = (link.id1 != 0) + (link.id2 != 0) + (link.id3 != 0);
    card.deckLinks.push_back(link);
  });

  AppendTexts(element, "target", card.targets);
  // Pushed without a test for empty text, unlike the lists above, so that flagTexts[0] exists even
  // for a card without the element.
  card.flagTexts.push_back(ElementText(element.FirstChildElement("flag")));
  card.deck = ElementText(element.FirstChildElement("deck"));
  for (int kind = 0; kind < kCardVoiceKindCount; ++kind) {
    AppendTexts(element, kVoiceElements[kind], card.voices[kind]);
  }
  // The checks need the filled record: CheckValues may rewrite cost and point in it, and
  // CheckAbilities goes through the finished ability list.
  check.CheckValues(card);
  check.CheckAbilities(card);
  return card;
}

}  // namespace

void CardData::AddType(const std::string& word) {
  if (word.empty()) return;
  for (const FlagWord& entry : kTypeWords) {
    if (word == entry.word) {
      // Flags add up over repeated elements: "magia" and "mana" together give 0x1 | 0x8 = 0x9.
      typeFlags |= entry.flag;
      return;
    }
  }
  LogError("不明なtype[%s]", word.c_str());
}

void CardData::AddSubtype(const std::string& word) {
  if (word.empty()) return;
  // Set before the search, because the loop returns at the first match. A later element replaces
  // the word, while subtypeFlags keeps the bits of them all.
  subtypeWord = word;
  for (const FlagWord& entry : kSubtypeWords) {
    if (word == entry.word) {
      subtypeFlags |= entry.flag;
      return;
    }
  }
  LogError("不明なsubtype");
}

void CardData::AddProfession(const std::string& word) {
  if (word.empty()) return;
  // Counts words, not flags: unknown and repeated words count too, so "rose" given twice makes 2
  // with the single bit 0x4 set.
  ++professionCount;
  if (word == "*") {
    // Sets sixteen bits, more than the nine the table defines, and adds no display name.
    professionFlags |= kCardProfessionAll;
    return;
  }
  for (const ProfessionWord& entry : kProfessionWords) {
    if (word == entry.word) {
      professionFlags |= entry.flag;
      if (entry.displayName) professionNames += entry.displayName;
      return;
    }
  }
  LogError("不明なprofession[%s]", word.c_str());
}

void CardData::AddAbility(const std::string& text, const std::string& target,
                          const std::string& count, const std::string& arena, int32_t abilityId,
                          int32_t maxPoint, int32_t probability, int32_t ecstasy, int32_t miracle) {
  CardAbility ability;
  ability.text = text;
  ability.target = target;
  ability.count = count;
  ability.arena = arena;
  ability.id = abilityId;
  ability.maxPoint = maxPoint;
  // An absent attribute arrives here as 0, hence the default; a written 0 cannot be told from it
  // and also becomes 100.
  ability.probability = probability == 0 ? 100 : probability;
  ability.ecstasy = ecstasy;
  ability.miracle = miracle;
  abilities.push_back(std::move(ability));
}

std::string CardData::PickVoiceLine(int32_t kind, CardRandomSource* source) const {
  // `kind` indexes a fixed array, so it is checked before the access.
  if (kind < 0 || kind >= kCardVoiceKindCount) return std::string();
  const std::vector<std::string>& lines = voices[kind];
  if (lines.empty()) return std::string();
  if (lines.size() == 1 || !source) return lines.front();
  // At least two lines remain here, so the modulus is never 0. With three lines a drawn 7 gives 7
  // % 3 = 1, the second line.
  return lines[DrawModulo(*source, static_cast<uint32_t>(lines.size()))];
}

namespace {

const CardAbility* AbilityAt(const std::vector<CardAbility>& abilities, int32_t n) {
  // `n` counts from 0. The negative test has to come before the cast, which would turn -1 into a
  // huge index.
  if (n < 0 || static_cast<size_t>(n) >= abilities.size()) return nullptr;
  return &abilities[static_cast<size_t>(n)];
}

}  // namespace

std::string CardData::AbilityText(int32_t n) const {
  const CardAbility* ability = AbilityAt(abilities, n);
  return ability ? ability->text : std::string();
}

std::string CardData::AbilityTarget(int32_t n) const {
  const CardAbility* ability = AbilityAt(abilities, n);
  return ability ? ability->target : std::string();
}

std::string CardData::AbilityCount(int32_t n) const {
  const CardAbility* ability = AbilityAt(abilities, n);
  return ability ? ability->count : std::string();
}

std::string CardData::AbilityArena(int32_t n) const {
  const CardAbility* ability = AbilityAt(abilities, n);
  return ability ? ability->arena : std::string();
}

bool CardData::HasActivate(const std::string& text) const {
  // Compares whole texts byte for byte; a text that merely contains the wanted one does not match.
  for (const std::string& entry : activates) {
    if (entry == text) return true;
  }
  return false;
}

void CardDatabase::Clear() {
  // Both go together: an index left behind in firstIndex_ would point past the emptied vector.
  cards_.clear();
  firstIndex_.clear();
}

bool CardDatabase::LoadAll() {
  Clear();
  bool last = false;
  // A file that fails does not stop the ones after it. The order of the list decides which card is
  // found when two files share an id.
  for (const char* file : kCardDataFiles) last = ParseFile(g_dataFolder + file);
  return last;
}

bool CardDatabase::ParseFile(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return false;
  }
  // ReadCards copies the texts it needs into strings, so the records do not depend on this local
  // document.
  return ReadCards(document, path);
}

bool CardDatabase::ParseText(const char* text, size_t size, const std::string& what) {
  TiXmlDocument document;
  if (!ParseXmlText(document, text, size, what.c_str())) {
    LogError("%s 読み込みに失敗しました", what.c_str());
    return false;
  }
  return ReadCards(document, what);
}

bool CardDatabase::ReadCards(const TiXmlDocument& document, const std::string& what) {
  const TiXmlElement* root = document.FirstChildElement("cardgame");
  const TiXmlElement* first = root ? root->FirstChildElement("card") : nullptr;
  // Covers a missing "cardgame" root as well as a root without a "card" child; the table is left
  // as it was.
  if (!first) {
    LogError("ベースカードデータが見つかりません");
    return false;
  }
  // Made anew for each file, since positions and counts are per file; its destructor logs the
  // totals when this function returns.
  CardRecordCheck check(what);
  // Taken before anything is appended, so a smaller index means an earlier file. With 100 records
  // loaded, a find at 40 is an earlier file's card and one at 105 is a repeat within this file.
  const size_t fileStart = cards_.size();
  // Whatever its name, every element after the first card is a card.
  for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
    // Must be called for every element, skipped ones too, because it advances the position that
    // the log lines name.
    if (!check.StartCard(element->Attribute("id"))) continue;
    CardData card = ReadCard(*element, check);
    // The search has to precede Append, which adds this very id and may rehash the map,
    // invalidating the iterator.
    auto earlier = firstIndex_.find(card.id);
    check.NoteId(card.id, earlier != firstIndex_.end() && earlier->second < fileStart);
    Append(std::move(card));
  }
  return true;
}

void CardDatabase::Append(CardData&& card) {
  // emplace leaves an existing entry alone, so the first record wins. It runs before push_back,
  // when size() is still the new record's index: with 3 records stored, the new one gets 3. A
  // repeated id is stored all the same and stays visible through Cards().
  firstIndex_.emplace(card.id, cards_.size());
  cards_.push_back(std::move(card));
}

const CardData* CardDatabase::FindCardSilently(int32_t id) const {
  auto found = firstIndex_.find(id);
  return found == firstIndex_.end() ? nullptr : &cards_[found->second];
}

const CardData* CardDatabase::FindCard(int32_t id) const {
  // Null is an ordinary result that callers have to test, for instance while no file has been
  // loaded.
  const CardData* card = FindCardSilently(id);
  if (!card) LogError("ID[%d]のカードデータが見つかりませんでした", id);
  return card;
}
