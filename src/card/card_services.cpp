#include "card/card_services.h"

#include "base/rand.h"
#include "settings/save/save_card_host.h"

namespace {

CardDatabase* g_installedCardDatabase = nullptr;
CRand* g_installedCardRand = nullptr;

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
  static CRand standIn;
  return g_installedCardRand ? *g_installedCardRand : standIn;
}
