// The money panels through the money statements: the amounts kept within 0 and their maximum
// with or without a panel (sums beyond 32 bits included), the popups and the change sound of an
// open panel, the days left on the calendar tab, and the slide and count on screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/task.h"
#include "script/interpreter_fixture.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/gauge_figures.h"
#include "widgets/gauges/mini_money.h"
#include "widgets/gauges/money.h"

namespace {

constexpr int32_t kMax = 999999999;

class GaugesMoney : public Interpreter {
 protected:
  void Run(const std::string& lines) {
    Load(lines + "\nEND\n");
    Frame();
  }
  GameSaveRecord& R() { return Record(); }
  // The score popups alive, oldest first.
  std::vector<int64_t> Popups() {
    std::vector<int64_t> amounts;
    WalkTasks([&](Task* task) {
      if (task->kind == kAddScoreKind) amounts.push_back(static_cast<CAdvAddScore*>(task)->amount);
    });
    return amounts;
  }
};

TEST_F(GaugesMoney, AmountsStayWithinZeroAndTheMaximumWithAPanelOpenOrClosed) {
  struct Case {
    const char* set;
    const char* change;
    int32_t money;
    int32_t repayment;
    int64_t popup;
  };
  const Case cases[] = {
      {"MONEY_SET 999999999, 7", "MONEY_ADD 5", kMax, 7, 5},
      {"MONEY_SET 3000, 7", "MONEY_SUB 5000", 0, 7, -5000},
      {"MONEY_SET 2000000000, 7", "MONEY_SUB 1", kMax, 7, -1},
      // Sums past 2^31 in either direction.
      {"MONEY_SET 999999999, 7", "MONEY_ADD 2000000000", kMax, 7, 2000000000},
      {"MONEY_SET 5, 7", "MONEY_SUB -2147483647", kMax, 7, 2147483647},
      {"MONEY_SET -5, 7", "MONEY_SUB 2147483647", 0, 7, -2147483647},
      {"MONEY_SET 10, 7", "MONEY_ADD -2147483648", 0, 7, -2147483647},
      {"MONEY_SET 10, 7", "MONEY_SUB -2147483647", kMax, 7, 2147483647},
      {"MONEY_SET 999999999, 7", "MINIMONEY_ADD 2000000000", kMax, 7, 2000000000},
      {"MONEY_SET 0, 999999999", "REPAYMENT_ADD 2000000000", 0, kMax, 2000000000},
      {"MONEY_SET 0, 100", "REPAYMENT_SUB 150", 0, 0, -150},
      {"MONEY_SET 0, -5", "REPAYMENT_SUB -2147483647", 0, kMax, 2147483647},
  };
  for (const bool open : {false, true}) {
    Run(open ? "MONEY_OPEN\nMINIMONEY_OPEN" : "MONEY_CLOSE\nMINIMONEY_CLOSE");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(open ? "open: " : "closed: ") + c.change);
      Run(c.set);
      DeleteTasksOfKind(kAddScoreKind);
      Run(c.change);
      EXPECT_EQ(+R().moneyState.money, c.money);
      EXPECT_EQ(+R().moneyState.repayment, c.repayment);
      EXPECT_EQ(Var("_MONEY"), c.money);
      if (open) {
        EXPECT_EQ(Popups(), std::vector<int64_t>{c.popup});
        // The panel that took the change shows it; MONEY_SET refreshes no panel.
        const std::string change = c.change;
        if (change.rfind("MINIMONEY", 0) == 0) {
          EXPECT_EQ(host_->miniMoney->moneyFigure.value, c.money);
        } else if (change.rfind("REPAYMENT", 0) == 0) {
          EXPECT_EQ(host_->money->repaymentFigure.value, c.repayment);
        } else {
          EXPECT_EQ(host_->money->moneyFigure.value, c.money);
        }
      } else {
        EXPECT_TRUE(Popups().empty());
      }
    }
  }
}

TEST_F(GaugesMoney, TheChangeSoundPlaysForMoreMoneyAndLessDebt) {
  UseToneSounds({"Parts/money/up.wav"});
  Run("MONEY_SET 999999999, 100\nMONEY_OPEN\nMINIMONEY_OPEN");
  struct Case {
    const char* line;
    int plays;  // in all so far
  };
  const Case cases[] = {
      {"MONEY_ADD 5", 1},      {"MONEY_SUB 5", 1},     {"REPAYMENT_ADD 5", 1},
      {"REPAYMENT_SUB 5", 2},  {"MINIMONEY_ADD 5", 3}, {"MINIMONEY_SUB 5", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run(c.line);
    Frames(3);  // past the sounds' cooldown
    EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), c.plays);
  }
  EndToneSounds();
}

TEST_F(GaugesMoney, DaysLeftInTheMonth) {
  struct Case {
    int32_t year, month, day, left;
  };
  const Case cases[] = {
      {2024, 1, 31, 1},  {2023, 12, 31, 1},      {2023, 2, 28, 1},  {2024, 2, 28, 1},
      {2024, 2, 1, 28},  {2100, 2, 1, 27},       {2000, 2, 1, 28},  {2024, 4, 1, 29},
      {2024, 1, 0, 31},  {2024, 1, -100, 31},    {2024, 1, 40, 1},  {2024, 1, INT32_MIN, 31},
      // A month the table does not have (a new game holds month 0) is read nowhere.
      {2024, 0, 10, 1},  {2024, 13, 10, 1},      {2024, -1, 1, 1},  {2024, INT32_MIN, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
    DateState date{};
    date.year = c.year;
    date.month = c.month;
    date.day = c.day;
    EXPECT_EQ(DaysLeftInMonth(date), c.left);
  }

  // The tab follows the date while the panel is open.
  Run("DATE_SET 2024, 1, 20\nMONEY_OPEN");
  ASSERT_NE(host_->money, nullptr);
  EXPECT_EQ(host_->money->daysLeft, 11);
  Run("DATE_SET 2024, 2, 29");
  Frame();
  EXPECT_EQ(host_->money->daysLeft, 1);
  Run("DATE_SET 2024, 0, 0");
  Frame();
  EXPECT_EQ(host_->money->daysLeft, 1);
}

TEST_F(GaugesMoney, ThePanelSlidesInCountsToTheNewAmountAndLeaves) {
  Run("MONEY_SET 1000, 0\nMONEY_OPEN");
  CMoney* money = host_->money;
  ASSERT_NE(money, nullptr);
  Frames(80);
  EXPECT_EQ(money->slideX, 0.0f);

  Run("MONEY_ADD 500");
  EXPECT_EQ(money->moneyFigure.value, 1500);
  // It starts from the old amount (a draw or so may have passed).
  EXPECT_LT(ShownFigureValue(money->moneyFigure), 1100);
  Frames(10);
  const int64_t midway = ShownFigureValue(money->moneyFigure);
  EXPECT_GT(midway, 1000);
  EXPECT_LT(midway, 1500);
  Frames(100);
  EXPECT_EQ(ShownFigureValue(money->moneyFigure), 1500);
  EXPECT_EQ(money->moneyFigure.digitString, "1500");

  // Closing, it holds still under a system screen, then goes after 80 frames in all.
  Run("MONEY_CLOSE");
  EXPECT_EQ(host_->money, nullptr);
  EXPECT_EQ(R().moneyShown, 0);
  Frames(40);
  main_->systemScreenOpen = 1;
  Frames(100);
  EXPECT_EQ(CountTasksOfKind(56), 1);
  main_->systemScreenOpen = 0;
  Frames(38);
  EXPECT_EQ(CountTasksOfKind(56), 1);
  Frames(3);
  EXPECT_EQ(CountTasksOfKind(56), 0);
}

}  // namespace
