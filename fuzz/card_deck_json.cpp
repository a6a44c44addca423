// Arbitrary bytes as a card list file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"

namespace {

// Parses the input as a deck while the card services point at a fixed three-card table, and aborts
// if a deck that parses does not survive being written and read again. The services are cleared at
// the end of each input.
CardDatabase& SmallTable() {
  // Built on the first call and kept for the whole process, so later inputs reuse the same table.
  static CardDatabase database = [] {
    CardDatabase table;
    const std::string xml =
        "<cardgame><card id=\"1\" cost=\"1\"><type>neuro</type><rarity>basic</rarity></card>"
        "<card id=\"2\" cost=\"6\"><type>mana</type><rarity>rare</rarity></card>"
        "<card id=\"3\"><type>face</type><rarity>basic</rarity></card></cardgame>";
    table.ParseText(xml.data(), xml.size(), "table");
    return table;
  }();
  return database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetCardServices(&SmallTable(), nullptr);
  CardDeck deck;
  if (deck.ParseJson(reinterpret_cast<const char*>(data), size, "fuzz.json")) {
    // What was read is written and read back alike.
    CardDeck again;
    const std::string text = deck.BuildJson();
    if (!again.ParseJson(text.data(), text.size(), "round trip") || again.ids != deck.ids ||
        again.version != deck.version || again.type != deck.type) {
      std::abort();
    }
    // These run only after the comparison, so whatever they change in the deck cannot affect the
    // round trip.
    deck.RebuildView();
    deck.RollPackCard();
    deck.TakeFirstCostly();
    deck.TakeFirstCheapUnit();
    deck.ApplyCopyLimits();
  }
  SetCardServices(nullptr, nullptr);
  g_pendingLogText.clear();
  return 0;
}
