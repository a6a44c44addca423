#include "widgets/gauges/money.h"

#include "settings/save/game_data.h"

namespace {

MoneyState* SavedMoney() {
  return g_gameData && g_gameData->gameSaveRecord ? &g_gameData->gameSaveRecord->moneyState
                                                  : nullptr;
}

}  // namespace

CMoney::CMoney() : Task(3195.0f) {
  kind = 56;
}

void CMoney::Update() {
  if (state == 1) delete this;
}

void CMoney::Open() {
  if (state == 0) return;
  state = 0;
  counter = 0;
  visible = true;
  if (const MoneyState* saved = SavedMoney()) {
    moneyFigure = saved->money;
    repaymentFigure = saved->repayment;
  }
}

void CMoney::AddMoney(int64_t amount) {
  if (!g_gameData || !SavedMoney()) return;
  g_gameData->AddMoney(amount);
  moneyFigure = g_gameData->GetMoney();
  lastPopup = amount;
  ++popups;
}

void CMoney::SubMoney(int64_t amount) {
  if (!g_gameData || !SavedMoney()) return;
  g_gameData->AddMoney(-amount);
  moneyFigure = g_gameData->GetMoney();
  lastPopup = -amount;
  ++popups;
}

void CMoney::AddRepayment(int64_t amount) {
  if (!g_gameData || !SavedMoney()) return;
  g_gameData->AddRepayment(amount);
  repaymentFigure = g_gameData->GetRepayment();
  lastPopup = amount;
  ++popups;
}

void CMoney::SubRepayment(int64_t amount) {
  if (!g_gameData || !SavedMoney()) return;
  g_gameData->AddRepayment(-amount);
  repaymentFigure = g_gameData->GetRepayment();
  lastPopup = -amount;
  ++popups;
}
