// The card table: one master record per card, read once per run from the card data XML files.
// Card texts are Shift_JIS bytes kept exactly as the files hold them and compared byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TiXmlDocument;

// Element "rarity"; the card object picks its star by it, pack rolls filter by it.
enum CardRarity : int32_t {
  kCardRarityBasic = 0,
  kCardRarityRare = 1,
  kCardRarityOriginRare = 2,
  kCardRaritySpecialRare = 3,
};

// Type flags (element "type").
inline constexpr uint32_t kCardTypeMagia = 0x1;
inline constexpr uint32_t kCardTypeNeuro = 0x2;
inline constexpr uint32_t kCardTypeAlma = 0x4;
inline constexpr uint32_t kCardTypeMana = 0x8;
inline constexpr uint32_t kCardTypeSacred = 0x10;
inline constexpr uint32_t kCardTypeDeadly = 0x20;
// The battle's leader cards; never shown in filtered views.
inline constexpr uint32_t kCardTypeFace = 0x40;
inline constexpr uint32_t kCardTypeCollect = 0x80;
inline constexpr uint32_t kCardTypeStory = 0x100;

// Subtype flags (element "subtype") that the card object reads.
inline constexpr uint32_t kCardSubtypeAttacker = 0x1;
inline constexpr uint32_t kCardSubtypeDefender = 0x2;

// Profession "*": every profession.
inline constexpr uint32_t kCardProfessionAll = 0xFFFF;

// Index of CardData::voices; the element names are in card_master.cpp.
enum CardVoiceKind : int32_t {
  kCardVoiceBattleSetup = 0,
  kCardVoiceBattleStart = 1,
  kCardVoiceGiveupCheck = 2,
  kCardVoiceGiveup = 3,
  kCardVoiceApology = 4,
  kCardVoicePraise = 5,
  kCardVoiceSurprise = 6,
  kCardVoiceTrouble = 7,
  kCardVoiceAttack = 8,
  kCardVoiceDamage = 9,
  kCardVoiceLose = 10,
  kCardVoiceExLose = 11,
  kCardVoiceSpDamage = 12,
  kCardVoiceSpHeal = 13,
  kCardVoiceSpAttackSupport = 14,
  kCardVoiceSpDefenseSupport = 15,
  kCardVoiceLastCard = 16,
  kCardVoiceLastCardNeuro = 17,
};
inline constexpr int kCardVoiceKindCount = 18;

// One ability; the ability resolver interprets the texts.
struct CardAbility {
  std::string text;
  std::string target;
  std::string count;
  std::string arena;
  int32_t id = 0;
  int32_t maxPoint = 0;
  int32_t probability = 100;
  int32_t ecstasy = 0;
  int32_t miracle = 0;
};

// One "deckactivate" rule.
struct CardLink {
  int32_t kind = 0;  // 1 for the text "連携" (Shift_JIS), else 0
  int32_t id1 = 0;
  int32_t id2 = 0;
  int32_t id3 = 0;
  int32_t idCount = 0;  // how many of id1..id3 are not 0
};

class CardRandomSource;

struct CardData {
  int32_t id = 0;
  // The "id" attribute as written; card images are named after it.
  std::string idText;
  std::string name;
  int32_t rarity = kCardRarityBasic;
  uint32_t typeFlags = 0;
  int32_t power = 0;
  int32_t toughness = 0;
  int32_t cost = 0;
  int32_t attackSpeed = 0;
  int32_t blockSpeed = 0;
  int32_t point = 0;
  uint32_t subtypeFlags = 0;
  uint32_t professionFlags = 0;
  int32_t professionCount = 0;
  std::string professionNames;
  std::string desc;   // every "desc" text followed by a line feed
  std::string story;  // every "story" text followed by a line feed
  std::vector<CardAbility> abilities;
  std::vector<std::string> activates;
  std::vector<CardLink> deckLinks;
  std::vector<std::string> targets;
  // Always exactly one entry: the first "flag" text, or empty.
  std::vector<std::string> flagTexts;
  // A deck file name, for face cards.
  std::string deck;
  std::array<std::vector<std::string>, kCardVoiceKindCount> voices;
  // The last non-empty "subtype" word, known or not.
  std::string subtypeWord;

  // One keyword into the flag sets; an empty word does nothing, an unknown one is logged.
  void AddType(const std::string& word);
  void AddSubtype(const std::string& word);
  void AddProfession(const std::string& word);
  // A probability of 0 means the default, 100.
  void AddAbility(const std::string& text, const std::string& target, const std::string& count,
                  const std::string& arena, int32_t abilityId, int32_t maxPoint,
                  int32_t probability, int32_t ecstasy, int32_t miracle);

  // One line of voice list `kind`, every line as likely as the others: of several lines the one
  // at the source's next number modulo their count, the only line without drawing a number, the
  // first line when there is no source. Empty when the list is empty or `kind` is not a voice
  // kind.
  std::string PickVoiceLine(int32_t kind, CardRandomSource* source) const;

  // Texts of ability `n`; empty when there is no such ability.
  std::string AbilityText(int32_t n) const;
  std::string AbilityTarget(int32_t n) const;
  std::string AbilityCount(int32_t n) const;
  std::string AbilityArena(int32_t n) const;

  bool HasActivate(const std::string& text) const;
};

// The card data files in load order, relative to the data folder.
inline constexpr const char* kCardDataFiles[] = {
    "card\\data\\card_trial.xml",  "card\\data\\card.xml", "card\\data\\storycard.xml",
    "card\\data\\collectcard.xml", "card\\data\\face.xml",
};

// Nesting deeper than this is refused before parsing: the XML parser recurses per level.

class CardDatabase {
 public:
  // Empties the table and reads the five card data files in order; the result is that of the
  // last file.
  bool LoadAll();
  // Appends the cards of one file. True when it was read and held at least one card element.
  // A card without a usable id is skipped (id 0 stands for no card); values that do not read,
  // values the battle cannot use, repeated ids and unknown ability phrases are logged with the
  // value used (card_record_check.h).
  bool ParseFile(const std::string& path);
  // The same for a document held in memory; `what` names it in log lines.
  bool ParseText(const char* text, size_t size, const std::string& what);

  // The first record of the id in load order; none (logged) when no record has it.
  const CardData* FindCard(int32_t id) const;
  // The same without the message, for callers that only ask whether the card exists.
  const CardData* FindCardSilently(int32_t id) const;

  void Clear();
  const std::vector<CardData>& Cards() const { return cards_; }

 private:
  bool ReadCards(const TiXmlDocument& document, const std::string& what);
  void Append(CardData&& card);

  std::vector<CardData> cards_;
  // Id to the index of its first record; an earlier record hides later ones of the same id.
  std::unordered_map<int32_t, size_t> firstIndex_;
};
