// A list of card ids with a title, version and type, four filter masks and a filtered view. It
// serves the shared card collection, the per-save collection, the decks and the working lists of
// the card scenes. Ids name records of the card table (card_services.h); 0 stands for no card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CardData;

// A card list file holding more ids than this is refused.
inline constexpr size_t kMaxCardDeckIds = 1000000;

// How many copies of the card a list may hold: 20 mana, 1 collect or story, 4 otherwise.
int CardCopyLimit(const CardData& card);

class CardDeck {
 public:
  bool Contains(int32_t id) const;
  // Removes the first copy; false when there is none.
  bool RemoveOne(int32_t id);
  // Appends the id when the card table has it (silently nothing otherwise), then applies the
  // copy limits.
  void AddCard(int32_t id);
  // Keeps the first copies of each id up to its limit, drops ids without a record; order stays.
  void ApplyCopyLimits();
  // Every card of ids 1..9998 up to its copy limit, in id order.
  void FillAll();
  // The record of the n-th id; none past the end or when the id has no record.
  const CardData* CardAt(int32_t n) const;
  void KeepThree();
  // Removes and returns the first id whose card costs 5 or more; 0 when none.
  int32_t TakeFirstCostly();
  // Removes and returns the first id of a neuro card of cost 1; 0 when none.
  int32_t TakeFirstCheapUnit();
  // view = ids through the filters, without face cards.
  void RebuildView();
  // One card of a card pack by rarity; leaves rarityFilter and view as the roll set them.
  int32_t RollPackCard();

  // Reads a card list file (found through the resource lookup). False when there is no such
  // file, or (logged) when it is not a card list; the deck is then unchanged. The ids are taken
  // as they stand, without copy limits.
  bool LoadJson(const std::string& path);
  // Replaces the file at the path (temporary file, then rename). False, logged, when it cannot
  // be written; the old file then stays.
  bool SaveJson(const std::string& path) const;

  // The card list in memory: parsed from bytes (same rules as LoadJson; `what` names the source
  // in log lines) and built as file text.
  bool ParseJson(const char* text, size_t size, const std::string& what);
  std::string BuildJson() const;

  uint32_t professionFilter = 0;  // 0 = off; else keep cards sharing a profession bit
  uint32_t typeFilter = 0;        // 0 = off; else keep cards sharing a type bit
  int32_t rarityFilter = 0;       // 0 = off; else keep cards of exactly this rarity
  uint32_t subtypeFilter = 0;     // 0 = off; else keep cards sharing a subtype bit
  std::string title;
  int32_t version = 1;
  int32_t type = 0;
  std::vector<int32_t> ids;   // one entry per copy, order kept
  std::vector<int32_t> view;  // valid after RebuildView
};
