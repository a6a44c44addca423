#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "interpreter_fixture.h"

namespace {

class Expressions : public Interpreter {
 protected:
  // Evaluates the text from its first token; the token after it is left current.
  double Eval(const std::string& text) {
    host_->scriptsRunning = 1;
    g_pendingLogText.clear();
    thread_ = &Load(text);
    return thread_->EvalExpression();
  }
  CScriptThread* thread_ = nullptr;
};

TEST_F(Expressions, EdgeCasesGiveTheirValues) {
  g_gameData->scriptSaveData.script.Variable.SetNumber("A(1,2)", 5.0);
  g_gameData->scriptSaveData.script.Variable.SetNumber("BIG", 1e300);
  struct Case {
    const char* text;
    double value;
    const char* error = "";  // a report the evaluation makes, "" for none
  };
  const Case cases[] = {
      {"7 / 2", 3.5},
      {"7 MOD 2", 1},
      {"7.9 MOD 2", 1},
      {"-7 MOD 2", -1},
      {"-7 MOD 3", -1},
      {"INT 3.7", 3.7},
      {"2 * -3", -6},
      {"2 - -3", 5},
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"NOT 0", 1},
      {"NOT 5", 0},
      {"3 AND 4", 1},
      {"0 OR 0", 0},
      {"1 OR 0 AND 0", 0},
      {"1 AND NOT 0", 1},
      {"1 < 2", 1},
      {"2 <> 2", 0},
      {"2 >= 2", 1},
      {"2 <= 1", 0},
      {"3 > 2", 1},
      {"3 = 3", 1},
      {"1 < 2 < 0", 1},  // one comparison: the second "<" ends the expression
      {"A(1, 2) + 1", 6},
      {"UNSET * 2", 0},
      {"BIG MOD 7", 1},  // saturates at 2147483647
      {"-2147483648 MOD -1", 0},
      {"5 MOD 0.5", 0, "0で割ろうとしました"},
      {"1 / 0", std::numeric_limits<double>::infinity(), "0で割ろうとしました"},
      {"(1 + 2", 3, "')'が足りません"},
      {"1 + *", 1, "文法が違います"},
      {"1 + BUTTON.GET", 1, "文法が違います"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
    EXPECT_EQ(thread_->tokenNumber, c.value) << c.text;
    if (c.error[0]) {
      EXPECT_NE(Log().find(c.error), std::string::npos) << c.text << ": " << Log();
    } else {
      EXPECT_EQ(Log(), "") << c.text;
    }
  }
}

TEST_F(Expressions, AValueCommandAloneGivesZeroAndStaysCurrent) {
  EXPECT_EQ(Eval("BUTTON.GET(1)"), 0.0);
  EXPECT_EQ(thread_->token, 537);
  EXPECT_EQ(Log(), "");
}

TEST_F(Expressions, NotANumberComparesUnequalAndTruncatesToZero) {
  g_gameData->scriptSaveData.script.Variable.SetNumber("N", std::nan(""));
  EXPECT_EQ(Eval("N = N"), 0.0);
  EXPECT_EQ(Eval("N <> N"), 1.0);
  EXPECT_EQ(Eval("N < 1 OR N >= 1"), 0.0);
  EXPECT_EQ(Eval("N MOD 3"), 0.0);
  EXPECT_EQ(Eval("NOT N"), 0.0);
  EXPECT_TRUE(std::isnan(Eval("N + 1")));
  Eval("A(N) + 1");
  EXPECT_EQ(g_gameData->lastVariableName, "A(0)");
}

TEST_F(Expressions, DeepNestingIsReportedInsteadOfExhaustingTheStack) {
  const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  Eval(deep);
  EXPECT_NE(Log().find("文法が違います"), std::string::npos);
  EXPECT_FALSE(host_->scriptsRunning);
  // Within the bound the value comes through.
  EXPECT_EQ(Eval(std::string(200, '(') + "4" + std::string(200, ')')), 4.0);
  EXPECT_EQ(Log(), "");
  std::string nested;
  for (int i = 0; i < 300; ++i) nested += "A(";
  nested += "1" + std::string(300, ')');
  Eval(nested);
  EXPECT_NE(Log().find("文法が違います"), std::string::npos);
}

}  // namespace
