/*
 * Runs script expressions through the interpreter's thread and checks the value, the token left
 * current and the reported errors. One fixture evaluates a text directly; the other runs a looping
 * script for several frames, once by reading the text each time and once with remembered
 * expressions, and demands the same outcome. Both share the host, the log and the global game
 * data, so running flag, log and variables are put back before each evaluation or run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "interpreter_fixture.h"

namespace {

class Expressions : public Interpreter {
 protected:
  // Evaluates the text from its first token; the token after it is left current.
  double Eval(const std::string& text) {
    // An earlier error can leave the flag cleared, as the deep nesting test shows, and its report
    // would still be in the log; both are reset so one case cannot affect the next.
    host_->scriptsRunning = 1;
    g_pendingLogText.clear();
    thread_ = &Load(text);
    return thread_->EvalExpression();
  }
  // Borrowed from Load and replaced by each Eval, so it is null until the first one; tests read
  // the token left behind through it.
  CScriptThread* thread_ = nullptr;
};

TEST_F(Expressions, EdgeCasesGiveTheirValues) {
  // The key has no blank, while the case below writes "A(1, 2)": the lookup works only if the
  // composed name drops it.
  g_gameData->scriptSaveData.script.Variable.SetNumber("A(1,2)", 5.0);
  g_gameData->scriptSaveData.script.Variable.SetNumber("BIG", 1e300);
  struct Case {
    const char* text;
    double value;
    const char* error = "";  // a report the evaluation makes, "" for none
  };
  // MOD truncates both operands first (7.9 becomes 7, and 7 MOD 2 is 1) and the result takes the
  // dividend's sign. AND and OR have equal rank and group from the left: 1 OR 0 AND 0 is (1 OR 0)
  // AND 0, so 0, where AND first would give 1. INT leaves 3.7 as it is. -2147483648 MOD -1 needs
  // its own case because the quotient does not fit 32 bits, which C++ leaves undefined. After a
  // syntax error the value reached so far is kept, as in 1 + *.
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
      {"5 MOD 0", 0, "0で割ろうとしました"},
      {"5 MOD 0.5", 0},  // a divisor that truncates to 0 but is not 0 gives 0, no error
      {"-5 MOD -0.9", 0},
      {"1 / 0", std::numeric_limits<double>::infinity(), "0で割ろうとしました"},
      {"(1 + 2", 3, "')'が足りません"},
      {"1 + *", 1, "文法が違います"},
      {"1 + BUTTON.GET", 1, "文法が違います"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
    // The result must also be left in tokenNumber, where code that reads the thread instead of the
    // return value finds it.
    EXPECT_EQ(thread_->tokenNumber, c.value) << c.text;
    if (c.error[0]) {
      EXPECT_NE(Log().find(c.error), std::string::npos) << c.text << ": " << Log();
    } else {
      // Without an expected error the log must be entirely empty, so an unwanted report fails the
      // case too.
      EXPECT_EQ(Log(), "") << c.text;
    }
  }
}

TEST_F(Expressions, AValueCommandAloneGivesZeroAndStaysCurrent) {
  EXPECT_EQ(Eval("BUTTON.GET(1)"), 0.0);
  // The evaluation does not step past the command, so the caller can still act on it. Inside a
  // larger expression, as in 1 + BUTTON.GET above, the same command is a reported syntax error.
  EXPECT_EQ(thread_->token, 537);
  EXPECT_EQ(Log(), "");
}

TEST_F(Expressions, NotANumberComparesUnequalAndTruncatesToZero) {
  g_gameData->scriptSaveData.script.Variable.SetNumber("N", std::nan(""));
  EXPECT_EQ(Eval("N = N"), 0.0);
  EXPECT_EQ(Eval("N <> N"), 1.0);
  // Both comparisons are false for NaN, so the two sides, which would cover every ordinary number,
  // give 0 OR 0.
  EXPECT_EQ(Eval("N < 1 OR N >= 1"), 0.0);
  EXPECT_EQ(Eval("N MOD 3"), 0.0);
  // NOT gives 1 only for a value equal to 0; NaN is not, so it counts as true.
  EXPECT_EQ(Eval("NOT N"), 0.0);
  EXPECT_TRUE(std::isnan(Eval("N + 1")));
  // The index is truncated like a MOD operand, so NaN becomes 0 and the composed name is A(0).
  Eval("A(N) + 1");
  EXPECT_EQ(g_gameData->lastVariableName, "A(0)");
}

TEST_F(Expressions, DeepNestingIsReportedInsteadOfExhaustingTheStack) {
  // 300 levels must pass the nesting bound and the 200 used below must stay under it; a change of
  // the bound has to keep it between them.
  const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  Eval(deep);
  EXPECT_NE(Log().find("文法が違います"), std::string::npos);
  EXPECT_FALSE(host_->scriptsRunning);
  // Within the bound the value comes through.
  EXPECT_EQ(Eval(std::string(200, '(') + "4" + std::string(200, ')')), 4.0);
  EXPECT_EQ(Log(), "");
  std::string nested;
  // Array indices are expressions themselves, so nesting through names has to count towards the
  // bound just as parentheses do.
  for (int i = 0; i < 300; ++i) nested += "A(";
  nested += "1" + std::string(300, ')');
  Eval(nested);
  EXPECT_NE(Log().find("文法が違います"), std::string::npos);
}

// Expressions, assignments and IF conditions run again are served from what their first reading
// computed; every run must end as reading the text each time does, whatever changes between
// frames.
class RememberedExpressions : public Interpreter {
 protected:
  // Token and read position are compared along with the values, so a remembered expression must
  // also leave the thread exactly where reading the text would.
  struct Outcome {
    std::vector<double> values;
    std::string lastName;
    std::string log;
    int32_t token;
    int32_t readPos;
    bool running;
    bool operator==(const Outcome&) const = default;
  };

  Outcome RunFrames(const std::string& text, bool memo, const std::function<void()>& change) {
    ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
    for (const char* name : {"I", "J", "K", "X", "B"}) table.SetNumber(name, 0.0);
    // One case turns K into a keyword, and the table outlives the run; without this the second run
    // would start with the keyword instead of the variable.
    table.LookUp("K").sym = kTokenVariable;
    host_->scriptsRunning = 1;
    host_->expressionMemo.enabled = memo;
    g_pendingLogText.clear();
    CScriptThread& thread = Load({{"a.txt", text}}, 1);
    for (int frame = 0; frame < 8; ++frame) {
      // The change falls after three frames, when the loop's lines have been run and can already
      // be remembered.
      if (frame == 3) change();
      Frame();
    }
    Outcome outcome{{},
                    g_gameData->lastVariableName,
                    Log(),
                    thread.token,
                    thread.readPos,
                    host_->scriptsRunning != 0};
    for (const char* name : {"I", "J", "K", "X", "B"}) outcome.values.push_back(Var(name));
    return outcome;
  }
};

TEST_F(RememberedExpressions, RunAsTheTextReadEachTimeDoes) {
  // One pass of the loop a frame.
  const auto loop = [](const std::string& more) {
    return "I = 0\n"
           "LABEL L\n"
           "I = I + 1\n"
           "J = (I * 2 - 1) MOD 4 + K\n"
           "B = NOT (I MOD 2 = 0) AND I <> 4 OR -I < -5\n"
           "IF I >= 3 THEN K = K + 10\n" +
           more +
           "END\n"
           "IF I < 7 THEN GOTO L\n";
  };
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  struct Case {
    const char* what;
    std::string text;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing changes", loop(""), [] {}},
      {"a divisor reaches zero on the fourth pass", loop("X = 1 / (4 - I)\n"), [] {}},
      {"a lone operator's divisor is zero on some passes", loop("X = 1 / B\nX = I MOD B\n"), [] {}},
      {"a divisor is a fraction below one", loop("X = I MOD ((B + 1) / 4) + 1\n"), [] {}},
      {"the table is replaced", loop(""),
       [&table] {
         // The replaced table holds new symbols and K = 100, so anything remembered about the old
         // symbols must not supply K's value.
         ScriptSymbolTable loaded = table;
         loaded.SetNumber("K", 100);
         table = std::move(loaded);
       }},
      {"the text is changed in place", loop(""),
       [this] {
         // Both edits keep the length: I * 2 becomes I + 2 and K + 10 becomes K + 20, so neither
         // size nor position tells that the text changed.
         std::string& text = host_->scriptText.text;
         text[text.find("* 2")] = '+';
         text[text.find("K + 10") + 4] = '2';
       }},
      {"a name read in an expression becomes a keyword", loop(""),
       [&table] { table.LookUp("K").sym = kTokenPrint; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome read = RunFrames(c.text, false, c.change);
    const uint64_t hits = host_->expressionMemo.hits;
    const Outcome remembered = RunFrames(c.text, true, c.change);
    // The comparison proves nothing unless the second run was really served from memory, so the
    // hit count must have grown.
    EXPECT_GT(host_->expressionMemo.hits, hits);
    // The parts are compared one by one first so that a failure shows which differs; the whole
    // outcome then adds token, position and running flag.
    EXPECT_EQ(remembered.values, read.values);
    EXPECT_EQ(remembered.lastName, read.lastName);
    EXPECT_EQ(remembered.log, read.log);
    EXPECT_EQ(remembered, read);
  }
}

}  // namespace
