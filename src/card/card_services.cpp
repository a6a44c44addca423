/*
 * Holds the links through which card code reaches objects owned elsewhere, and supplies fallbacks
 * while they are absent. The setters store plain pointers without taking ownership, so an owner
 * has to reset its link before the object goes. Getters read the link at each call, so a change
 * takes effect at once.
 */
#include "card/card_services.h"

#include "base/rand.h"
#include "card/rules/card_random.h"
#include "settings/save/game_data.h"
#include "settings/save/save_card_host.h"

namespace {

CardDatabase* g_installedCardDatabase = nullptr;
CRand* g_installedCardRand = nullptr;
CardMainLinks g_cardMainLinks;
CardRandomSource* g_cardShuffleSource = nullptr;
int32_t g_cardBattleHolds = 0;
CardResults* g_hostCardResults = nullptr;

}  // namespace

void SetCardServices(CardDatabase* database, CRand* rand) {
  g_installedCardDatabase = database;
  g_installedCardRand = rand;
  g_saveCardHost.cardDataLoaded = database != nullptr;
}

CardDatabase* GetCardDatabase() {
  return g_installedCardDatabase;
}

CRand& GetCardRand() {
  // Static, so its sequence carries on from call to call instead of restarting.
  static CRand standIn;
  return g_installedCardRand ? *g_installedCardRand : standIn;
}

void SetCardMainLinks(const CardMainLinks& links) {
  g_cardMainLinks = links;
  // Links without a loader drop the outstanding holds, so CardBattleOpen turns false even if a
  // holder did not release.
  if (!links.loadCardData) g_cardBattleHolds = 0;
}

void LoadCardData() {
  if (g_cardMainLinks.loadCardData) g_cardMainLinks.loadCardData();
}

CardDeck* GetGlobalCardDeck() {
  // The link points at the owner's pointer variable, so a collection made after the links were
  // installed is still found.
  return g_cardMainLinks.globalCardDeck ? *g_cardMainLinks.globalCardDeck : nullptr;
}

CardDeck* GetSaveCardDeck() {
  return g_gameData ? &g_gameData->saveCardDeck : nullptr;
}

void SetBattleFastMode(bool on) {
  if (g_cardMainLinks.battleFastMode) *g_cardMainLinks.battleFastMode = on ? 1 : 0;
}

bool BattleFastMode() {
  return g_cardMainLinks.battleFastMode && *g_cardMainLinks.battleFastMode != 0;
}

void HoldCardBattle() {
  ++g_cardBattleHolds;
}

void ReleaseCardBattle() {
  // A release may come after the holds were reset; without the test the count would go negative
  // and swallow the next hold.
  if (g_cardBattleHolds > 0) --g_cardBattleHolds;
}

bool CardBattleOpen() {
  return g_cardBattleHolds > 0;
}

CardResults& GetCardResults() {
  static CardResults results;
  return g_hostCardResults ? *g_hostCardResults : results;
}

void SetCardResults(CardResults* results) {
  g_hostCardResults = results;
}

void SetCardShuffleSource(CardRandomSource* source) {
  g_cardShuffleSource = source;
}

CardRandomSource& GetCardShuffleSource() {
  if (g_cardShuffleSource) return *g_cardShuffleSource;
  // Seeded once, as the C library's generator is: each run shuffles alike.
  static CRand rand;
  static CardRandFromCRand standIn(rand);
  return standIn;
}
