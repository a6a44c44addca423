// Arbitrary bytes as a card data XML file.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/rules/card_random.h"

// Loads a card table from the input, looks up each card it holds and reads its voice lines and
// ability text, then fills a deck while the card services point at that table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CardDatabase database;
  database.ParseText(reinterpret_cast<const char*>(data), size, "fuzz.xml");
  SetCardServices(&database, nullptr);
  for (const CardData& card : database.Cards()) {
    database.FindCard(card.id);
    for (int kind = 0; kind < kCardVoiceKindCount; ++kind) card.PickVoiceLine(kind, &MainCardRandomSource());
    card.AbilityText(0);
  }
  CardDeck deck;
  deck.FillAll();
  deck.RollPackCard();
  // The table is a local, so the card services must let go of it before the function returns.
  SetCardServices(nullptr, nullptr);
  g_pendingLogText.clear();
  return 0;
}
