// The host's money displays and shop window: made when the script opens them, forgotten when it
// closes them, and the display bytes of the game record kept in step so a load reopens them.
#include "adv/adv_script.h"
#include "settings/save/game_data.h"
#include "widgets/gauges/mini_money.h"
#include "widgets/gauges/money.h"
#include "widgets/shop/shop_window.h"

namespace {

// Taking the setter as a member pointer lets both displays share one guard: without a game record
// nothing is written.
void SetShown(void (CGameData::*set)(uint8_t), uint8_t shown) {
  if (g_gameData && g_gameData->gameSaveRecord) (g_gameData->*set)(shown);
}

}  // namespace

// An open display is reused, but Open is called on it again either way.
void CAdvScript::OpenMoney() {
  if (!money) money = new CMoney();
  if (money) money->Open();
  SetShown(&CGameData::SetMoneyShown, 1);
}

void CAdvScript::CloseMoney() {
  // A display already in state 1 keeps its frame count instead of starting over.
  if (money && money->state != 1) {
    money->state = 1;
    money->frame = 0;
  }
  // The display is not deleted here, only forgotten, so a later OpenMoney makes a new one rather
  // than reviving this one.
  money = nullptr;
  SetShown(&CGameData::SetMoneyShown, 0);
}

void CAdvScript::OpenMiniMoney() {
  if (!miniMoney) miniMoney = new CMiniMoney();
  if (miniMoney) miniMoney->Open();
  SetShown(&CGameData::SetMiniMoneyShown, 1);
}

void CAdvScript::CloseMiniMoney() {
  if (miniMoney && miniMoney->state != 1) {
    miniMoney->state = 1;
    miniMoney->frame = 0;
  }
  miniMoney = nullptr;
  SetShown(&CGameData::SetMiniMoneyShown, 0);
}

// False tells the caller that the chosen display is not open. True is returned even for an amount
// of 0, which changes nothing. SubMoney takes a positive size, so -300 becomes SubMoney(300).
bool CAdvScript::ChangeMoneyOnDisplay(bool mini, int64_t amount) {
  if (mini) {
    if (!miniMoney) return false;
    if (amount > 0) miniMoney->AddMoney(amount);
    if (amount < 0) miniMoney->SubMoney(-amount);
    return true;
  }
  if (!money) return false;
  if (amount > 0) money->AddMoney(amount);
  if (amount < 0) money->SubMoney(-amount);
  return true;
}

// Only the full money display takes repayments, so an open mini display alone still gives false.
bool CAdvScript::ChangeRepaymentOnDisplay(int64_t amount) {
  if (!money) return false;
  if (amount > 0) money->AddRepayment(amount);
  if (amount < 0) money->SubRepayment(-amount);
  return true;
}

// A window that is already open is switched to the new mode. Any mode other than buy or sell
// selects the item mode.
void CAdvScript::OpenShopWindow(int32_t mode) {
  if (!shopWindow) shopWindow = new CShopWindow();
  if (!shopWindow) return;
  switch (mode) {
    case CShopWindow::kBuy:
      shopWindow->SetBuyMode();
      break;
    case CShopWindow::kSell:
      shopWindow->SetSellMode();
      break;
    default:
      shopWindow->SetItemMode();
      break;
  }
}
