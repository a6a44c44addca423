#include "script/commands/card/card_collections.h"

#include <cstddef>
#include <string>
#include <unordered_map>

#include "base/files/folders.h"
#include "card/card_deck.h"
#include "script/commands/item_list.h"

CardDeck BuildCardPack(const ItemList& arguments, int32_t first) {
  CardDeck pack;
  const int32_t count = static_cast<int32_t>(arguments.items.size());
  for (int32_t i = first; i < count; ++i) {
    const std::string& name = arguments.Text(i);
    if (name.empty()) continue;
    CardDeck file;
    if (!file.LoadJson(WithDataFolder(name))) continue;
    pack.ids.insert(pack.ids.end(), file.ids.begin(), file.ids.end());
    pack.ApplyCopyLimits();
  }
  for (int32_t i = first; i < count; ++i) {
    const int32_t id = arguments.Integer(i);
    if (id != 0) pack.AddCard(id);
  }
  return pack;
}

void AddPackToCollection(const CardDeck& pack, CardDeck& collection) {
  collection.ids.insert(collection.ids.end(), pack.ids.begin(), pack.ids.end());
  collection.ApplyCopyLimits();
}

void MergeIntoSharedCollection(const CardDeck& save, CardDeck& shared) {
  if (save.ids.empty()) return;
  if (shared.ids.empty()) {
    shared.ids = save.ids;
  } else {
    // Counted once, so that collections of many cards merge in one pass. Copies appended past
    // a card's limit are dropped by the limits below, as adding them one by one would.
    std::unordered_map<int32_t, size_t> wanted;
    for (const int32_t id : save.ids) ++wanted[id];
    std::unordered_map<int32_t, size_t> held;
    for (const int32_t id : shared.ids) ++held[id];
    for (const int32_t id : save.ids) {
      size_t& have = held[id];
      for (; have < wanted[id]; ++have) shared.ids.push_back(id);
    }
  }
  shared.ApplyCopyLimits();
}
