// A fuzzed card table and two decks play a whole automatic battle under a frame cap. Input: the
// card XML, a zero byte, then 16-bit little-endian card ids (the first half the player's deck,
// the second half the opponent's). The faces are the table's first two face cards.
#include "card/rules/card_battle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/log.h"
#include "base/rand.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_random.h"

namespace {

constexpr int kFrameCap = 3000;
constexpr size_t kMaxDeck = 60;

void CheckBoard(CardBattle& battle, CardBoard& board) {
  if (board.hand.size() > 7 || board.field.size() > 7 || board.stoneSlots < 1 ||
      board.stoneSlots > 10) {
    std::abort();
  }
  for (const auto* list : {&board.hand, &board.field}) {
    for (const CardBattleState* card : *list) {
      if (!battle.Arena().Holds(card) || card->toughness < 0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t xmlSize = 0;
  while (xmlSize < size && data[xmlSize] != 0) ++xmlSize;
  CardDatabase database;
  database.ParseText(reinterpret_cast<const char*>(data), xmlSize, "fuzz.xml");
  SetCardServices(&database, nullptr);

  CardBattleSetup setup;
  for (const CardData& card : database.Cards()) {
    if (!(card.typeFlags & kCardTypeFace)) continue;
    if (setup.playerFaceId == 0) {
      setup.playerFaceId = card.id;
    } else if (setup.enemyFaceId == 0) {
      setup.enemyFaceId = card.id;
    }
  }
  std::vector<int32_t> ids;
  for (size_t i = xmlSize + 1; i + 1 < size && ids.size() < 2 * kMaxDeck; i += 2) {
    ids.push_back(static_cast<int32_t>(data[i] | (data[i + 1] << 8)));
  }
  setup.givenDecks = true;
  setup.playerDeck.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() / 2));
  setup.enemyDeck.assign(ids.begin() + static_cast<std::ptrdiff_t>(ids.size() / 2), ids.end());

  CRand main;
  main.Seed(4357);
  CRand shuffle;
  shuffle.Seed(1);
  CardRandFromCRand mainSource(main);
  CardRandFromCRand shuffleSource(shuffle);
  CardBattleSink sink;
  {
    CardBattle battle(&database, sink, mainSource, shuffleSource);
    battle.BuildBoards(setup);
    battle.Player().isAutomatic = 1;
    while (battle.Loser() == 0 && battle.Frame() < kFrameCap) {
      battle.Step();
      CheckBoard(battle, battle.Player());
      CheckBoard(battle, battle.Enemy());
    }
  }
  SetCardServices(nullptr, nullptr);
  g_pendingLogText.clear();
  return 0;
}
