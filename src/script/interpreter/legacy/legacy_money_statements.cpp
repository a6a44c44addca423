// The money, shop and item statements the executor runs itself. The money and the repayment
// change through their display when it is open (counting, with a popup), else in the game
// record; either way the new amount is published in _MONEY or _REPAYMENT. The shop modes hold
// the thread while the shop window lives. Amounts are summed in 64 bits before they are
// clamped, so no amount wraps around.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/task.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kMoneyOpen = 4170;
constexpr int32_t kMoneyClose = 4171;
constexpr int32_t kMoneySet = 4172;
constexpr int32_t kMoneyAdd = 4173;
constexpr int32_t kMoneySub = 4174;
constexpr int32_t kRepaymentAdd = 4175;
constexpr int32_t kRepaymentSub = 4176;
constexpr int32_t kMiniMoneyOpen = 4177;
constexpr int32_t kMiniMoneyClose = 4178;
constexpr int32_t kMiniMoneyAdd = 4179;
constexpr int32_t kMiniMoneySub = 4180;
constexpr int32_t kShopBuy = 4181;
constexpr int32_t kShopSell = 4182;
constexpr int32_t kShopWait = 4183;
constexpr int32_t kItemMode = 4184;
constexpr int32_t kItemWait = 4185;
constexpr int32_t kItemSoldOut = 4186;
constexpr int32_t kItemPriceUp = 4187;
constexpr int32_t kItemGet = 4188;
constexpr int32_t kItemDelete = 4189;

// The shop window's task kind; the shop waits end when none lives.
constexpr int32_t kShopTaskKind = 62;
constexpr int32_t kShopBuyMode = 1;
constexpr int32_t kShopSellMode = 2;
constexpr int32_t kItemListMode = 0;
constexpr float kMaxPriceFactor = 2000000000.0f;

void PublishMoney() {
  if (LegacySaveRecord()) SetScriptVariable("_MONEY", g_gameData->GetMoney());
}

void PublishRepayment() {
  if (LegacySaveRecord()) SetScriptVariable("_REPAYMENT", g_gameData->GetRepayment());
}

// The money by a signed amount: through the open display (the small one when `mini`), else in
// the record.
void ChangeMoney(CScriptThread& thread, int64_t amount, bool mini) {
  if (!thread.host.ChangeMoneyOnDisplay(mini, amount) && LegacySaveRecord()) {
    g_gameData->AddMoney(amount);
  }
  PublishMoney();
}

void ChangeRepayment(CScriptThread& thread, int64_t amount) {
  if (!thread.host.ChangeRepaymentOnDisplay(amount) && LegacySaveRecord()) {
    g_gameData->AddRepayment(amount);
  }
  PublishRepayment();
}

void MoneySet(CScriptThread& thread) {
  const int32_t money = ReadLegacyInteger(thread);
  const int32_t repayment = ReadLegacyIntegerAfterComma(thread);
  if (!LegacySaveRecord()) return;
  g_gameData->SetMoney(money);
  g_gameData->SetRepayment(repayment);
  PublishMoney();
  PublishRepayment();
}

void ItemSoldOut(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t flag = ReadLegacyIntegerAfterComma(thread);
  if (LegacySaveRecord()) g_gameData->SetItemSoldOut(id, flag != 0);
}

void ItemPriceUp(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  if (!LegacySaveRecord()) return;
  const float doubled = 2.0f * g_gameData->GetItemPriceFactor(id);
  g_gameData->SetItemPriceFactor(id, std::min(doubled, kMaxPriceFactor));
}

void ItemGet(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  if (!LegacySaveRecord()) return;
  g_gameData->AddOwnedItem(id);
  SetScriptVariable("_ITEM(" + std::to_string(id) + ")", 1.0);
}

// The shop wait: the thread holds while the shop window lives, then reads on.
ScriptTurn ShopWait(CScriptThread& thread) {
  if (HasTaskOfKind(kShopTaskKind)) return ScriptTurn::kStop;
  thread.NextToken();
  return ScriptTurn::kNext;
}

}  // namespace

bool RunLegacyMoneyStatement(CScriptThread& thread, ScriptTurn& turn) {
  CScriptHost& host = thread.host;
  ScriptTurn next = ScriptTurn::kNext;
  switch (thread.token) {
    case kMoneyOpen:
      host.OpenMoney();
      thread.NextToken();
      break;
    case kMoneyClose:
      host.CloseMoney();
      thread.NextToken();
      break;
    case kMiniMoneyOpen:
      host.OpenMiniMoney();
      thread.NextToken();
      break;
    case kMiniMoneyClose:
      host.CloseMiniMoney();
      thread.NextToken();
      break;
    case kMoneySet:
      MoneySet(thread);
      break;
    case kMoneyAdd:
      ChangeMoney(thread, ReadLegacyInteger(thread), false);
      break;
    case kMoneySub:
      ChangeMoney(thread, -int64_t{ReadLegacyInteger(thread)}, false);
      break;
    case kMiniMoneyAdd:
      ChangeMoney(thread, ReadLegacyInteger(thread), true);
      break;
    case kMiniMoneySub:
      ChangeMoney(thread, -int64_t{ReadLegacyInteger(thread)}, true);
      break;
    case kRepaymentAdd:
      ChangeRepayment(thread, ReadLegacyInteger(thread));
      break;
    case kRepaymentSub:
      ChangeRepayment(thread, -int64_t{ReadLegacyInteger(thread)});
      break;
    case kShopBuy:
    case kShopSell:
      host.OpenShopWindow(thread.token == kShopBuy ? kShopBuyMode : kShopSellMode);
      thread.token = kShopWait;
      next = ScriptTurn::kStop;
      break;
    case kItemMode:
      host.OpenShopWindow(kItemListMode);
      thread.token = kItemWait;
      next = ShopWait(thread);
      break;
    case kShopWait:
    case kItemWait:
      next = ShopWait(thread);
      break;
    case kItemSoldOut:
      ItemSoldOut(thread);
      break;
    case kItemPriceUp:
      ItemPriceUp(thread);
      break;
    case kItemGet:
      ItemGet(thread);
      break;
    case kItemDelete: {
      const int32_t position = ReadLegacyInteger(thread);
      if (LegacySaveRecord()) g_gameData->RemoveOwnedItemAt(position);
      break;
    }
    default:
      return false;
  }
  turn = next;
  return true;
}
