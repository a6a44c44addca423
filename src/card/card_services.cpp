#include "card/card_services.h"

#include "base/rand.h"

namespace {

CardDatabase* g_installedCardDatabase = nullptr;
CRand* g_installedCardRand = nullptr;

}  // namespace

void SetCardServices(CardDatabase* database, CRand* rand) {
  g_installedCardDatabase = database;
  g_installedCardRand = rand;
}

CardDatabase* GetCardDatabase() {
  return g_installedCardDatabase;
}

CRand& GetCardRand() {
  static CRand standIn;
  return g_installedCardRand ? *g_installedCardRand : standIn;
}
