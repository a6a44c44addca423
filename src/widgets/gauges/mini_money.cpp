#include "widgets/gauges/mini_money.h"

#include "settings/save/game_data.h"

namespace {

bool HasRecord() {
  return g_gameData && g_gameData->gameSaveRecord;
}

}  // namespace

CMiniMoney::CMiniMoney() : Task(3196.0f) {
  kind = 56;
}

void CMiniMoney::Update() {
  if (state == 1) delete this;
}

void CMiniMoney::Open() {
  if (state == 0) return;
  state = 0;
  counter = 0;
  visible = true;
  if (HasRecord()) moneyFigure = g_gameData->GetMoney();
}

void CMiniMoney::AddMoney(int64_t amount) {
  if (!HasRecord()) return;
  g_gameData->AddMoney(amount);
  moneyFigure = g_gameData->GetMoney();
  lastPopup = amount;
  ++popups;
}

void CMiniMoney::SubMoney(int64_t amount) {
  AddMoney(-amount);
}
