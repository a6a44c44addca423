// The single-word money, shop and item statements on the adventure host: the amounts in the game
// record and the variables that publish them, the displays they go through, the shop wait and
// the item lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/mini_money.h"
#include "widgets/gauges/money.h"
#include "widgets/shop/shop_window.h"

namespace {

class LegacyMoneyStatements : public Interpreter {
 protected:
  // Runs the lines; N is 1 when the statement after them ran in the same frame.
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  int32_t Money() { return Record().moneyState.money; }
  int32_t Repayment() { return Record().moneyState.repayment; }
  // The score popups alive, oldest first.
  std::vector<int64_t> Popups() {
    std::vector<int64_t> amounts;
    WalkTasks([&](Task* task) {
      if (task->kind == kAddScoreKind) amounts.push_back(static_cast<CAdvAddScore*>(task)->amount);
    });
    return amounts;
  }
};

TEST_F(LegacyMoneyStatements, AmountsStayWithinZeroAndTheirMaximumWithoutWrapping) {
  struct Case {
    const char* lines;
    int32_t money;
    int32_t repayment;
  };
  // The maximum of both is 999,999,999 in a new game.
  const Case cases[] = {
      {"MONEY_SET 999999800, 7\nMONEY_ADD 500", 999999999, 7},
      {"MONEY_SET 100, 7\nMONEY_SUB -100", 200, 7},
      {"MONEY_SET 3000, 7\nMONEY_SUB 5000", 0, 7},
      {"MONEY_SET 10, 20", 10, 20},
      // Stored as given; the next change clamps.
      {"MONEY_SET 2000000000, -5", 2000000000, -5},
      {"MONEY_SET 2000000000, 0\nMONEY_ADD 0", 999999999, 0},
      // Sums beyond 32 bits: each would wrap around and end at the wrong bound.
      {"MONEY_SET 999999999, 7\nMONEY_ADD 2000000000", 999999999, 7},
      {"MONEY_SET 5, 7\nMONEY_SUB -2147483647", 999999999, 7},
      {"MONEY_SET -5, 7\nMONEY_SUB 2147483647", 0, 7},
      {"MONEY_SET 999999999, 7\nMINIMONEY_ADD 2000000000", 999999999, 7},
      {"MONEY_SET 0, 999999999\nREPAYMENT_ADD 2000000000", 0, 999999999},
      {"MONEY_SET 0, -5\nREPAYMENT_SUB 2147483647", 0, 0},
      {"MONEY_SET 0, 100\nREPAYMENT_SUB -50\nREPAYMENT_ADD -30", 0, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Run(c.lines);
    EXPECT_EQ(Money(), c.money);
    EXPECT_EQ(Repayment(), c.repayment);
    EXPECT_EQ(Var("_MONEY"), c.money);
    EXPECT_EQ(Var("_REPAYMENT"), c.repayment);
    EXPECT_EQ(Var("N"), 1.0);
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyMoneyStatements, OpenDisplaysTakeTheChangesWithTheirPopups) {
  Run("MONEY_SET 999999990, 50\nMONEY_OPEN\nMINIMONEY_OPEN");
  CMoney* money = host_->money;
  CMiniMoney* mini = host_->miniMoney;
  ASSERT_NE(money, nullptr);
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(Record().moneyShown, 1);
  EXPECT_EQ(Record().miniMoneyShown, 1);
  EXPECT_EQ(money->moneyFigure.value, 999999990);

  // A zero change shows nothing; one at the maximum still shows its popup.
  Run("MONEY_ADD 0\nMONEY_OPEN");
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(host_->money, money);
  Run("MONEY_ADD 20");
  EXPECT_EQ(Popups(), (std::vector<int64_t>{20}));
  EXPECT_EQ(Money(), 999999999);
  EXPECT_EQ(money->moneyFigure.value, 999999999);
  Run("REPAYMENT_SUB 80");
  EXPECT_EQ(Popups(), (std::vector<int64_t>{20, -80}));
  EXPECT_EQ(Repayment(), 0);
  Run("MINIMONEY_SUB 2147483647");
  EXPECT_EQ(Popups(), (std::vector<int64_t>{20, -80, -2147483647}));
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(mini->moneyFigure.value, 0);
  EXPECT_EQ(Var("_MONEY"), 0.0);

  Run("MONEY_CLOSE\nMINIMONEY_CLOSE\nMONEY_ADD 40\nMINIMONEY_ADD 2");
  EXPECT_EQ(host_->money, nullptr);
  EXPECT_EQ(host_->miniMoney, nullptr);
  EXPECT_EQ(Record().moneyShown, 0);
  EXPECT_EQ(Record().miniMoneyShown, 0);
  EXPECT_EQ(Money(), 42);
  // Both slide away over 80 frames, then go.
  Frames(80);
  EXPECT_EQ(CountTasksOfKind(56), 0);
}

TEST_F(LegacyMoneyStatements, ShopModesHoldTheStoryUntilTheWindowCloses) {
  struct Case {
    const char* line;
    int32_t mode;
  };
  const Case cases[] = {
      {"SHOPMODE_BUY", CShopWindow::kBuy},
      {"SHOPMODE_SELL", CShopWindow::kSell},
      {"ITEMMODE", CShopWindow::kItemList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run(std::string("_ITEM = 9\n") + c.line);
    CShopWindow* shop = host_->shopWindow;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mode, c.mode);
    EXPECT_EQ(host_->scriptActive, 0);
    EXPECT_EQ(Var("_ITEM"), 0.0);
    Frames(3);
    EXPECT_EQ(Var("N"), 0.0);

    shop->chosenId = 5;
    shop->chosenNumber = 2;
    shop->chosenPrice = 800;
    shop->Close();
    Frames(CShopWindow::kSlideFrames + 1);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Var("_ITEM"), 5.0);
    EXPECT_EQ(Var("_ITEMNO"), 2.0);
    EXPECT_EQ(Var("_PRICE"), 800.0);
    EXPECT_EQ(host_->scriptActive, 1);
    EXPECT_EQ(host_->shopWindow, nullptr);
    EXPECT_FALSE(HasTaskOfKind(kShopWindowTaskKind));
  }
  // Closed without a choice, all three are 0.
  Run("_PRICE = 3\nITEMMODE");
  host_->shopWindow->Close();
  Frames(CShopWindow::kSlideFrames + 1);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Var("_PRICE"), 0.0);
}

TEST_F(LegacyMoneyStatements, ItemsAndShopEntries) {
  Run("ITEM_GET 7\nITEM_GET 8\nITEM_GET 7\nITEM_DELETE 0\nITEM_DELETE 594\nITEM_DELETE -1\n"
      "X = _ITEM(7)");
  EXPECT_EQ(+Record().ownedItems[0], 8);
  EXPECT_EQ(+Record().ownedItems[1], 7);
  EXPECT_EQ(+Record().ownedItems[2], 0);
  EXPECT_EQ(Var("_ITEM(7)"), 1.0);
  EXPECT_EQ(Var("_ITEM(8)"), 1.0);
  EXPECT_EQ(Var("X"), 1.0);
  EXPECT_EQ(Var("N"), 1.0);

  // A full list takes no more; deleting its last position empties that slot.
  for (int i = 0; i < 594; ++i) Record().ownedItems[i] = i + 1;
  Run("ITEM_GET 1000\nITEM_DELETE 593");
  EXPECT_EQ(+Record().ownedItems[592], 593);
  EXPECT_EQ(+Record().ownedItems[593], 0);

  Run("ITEM_PRICEUP 3\nITEM_PRICEUP 3\nITEM_SOLDOUT 4, 1\nITEM_SOLDOUT 3, 1\nITEM_SOLDOUT 4, 0");
  EXPECT_EQ(g_gameData->GetItemPriceFactor(3), 4.0f);
  EXPECT_EQ(g_gameData->GetItemPriceFactor(4), 1.0f);
  EXPECT_EQ(+Record().shop[0].itemId, 3);
  EXPECT_EQ(+Record().shop[0].soldOut, 1);
  EXPECT_EQ(+Record().shop[1].itemId, 4);
  EXPECT_EQ(+Record().shop[1].soldOut, 0);
  EXPECT_EQ(Var("N"), 1.0);

  // The factor stops at 2,000,000,000; a table full of other items takes no new one.
  Record().shop[0].priceFactor = 1.5e9f;
  for (int i = 1; i < 128; ++i) Record().shop[i].itemId = 100 + i;
  Run("ITEM_PRICEUP 3\nITEM_PRICEUP 99\nITEM_SOLDOUT 98, 1");
  EXPECT_EQ(g_gameData->GetItemPriceFactor(3), 2.0e9f);
  EXPECT_EQ(g_gameData->GetItemPriceFactor(99), 1.0f);
  for (int i = 0; i < 128; ++i) EXPECT_NE(+Record().shop[i].itemId, 98);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyMoneyStatements, AMissingCommaIsReported) {
  for (const char* line : {"MONEY_SET 10 20", "ITEM_SOLDOUT 3 1"}) {
    SCOPED_TRACE(line);
    g_pendingLogText.clear();
    host_->scriptsRunning = 1;
    Run(line);
    EXPECT_NE(Log().find("','がありません"), std::string::npos) << Log();
  }
}

}  // namespace
