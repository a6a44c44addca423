// The bracketed argument list of the dotted statements, read from a thread's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interpreter_fixture.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_token.h"

namespace {

// Each test hands a whole statement to a script thread, has its bracketed list read into a
// PositionList, then checks the values by index and the token the thread stopped on.
class PositionListReading : public Interpreter {
 protected:
  // Reads the list after the statement that opens `text`, the thread's current token.
  bool Read(const std::string& text, PositionList& list) {
    // The thread is kept in the fixture so that a test can still look at its current token once
    // the reading is over.
    thread_ = &Load(text);
    return ReadPositionList(*thread_, list);
  }
  CScriptThread* thread_ = nullptr;
};

TEST_F(PositionListReading, PositionsHoldANumberAndATextEach) {
  struct Case {
    const char* text;
    int32_t count;
    double number0;
    std::string text1;
    int32_t integer2;
  };
  // A position read as the wrong type gives 0 or an empty text: with ("x", 4, -2.9), Number(0) is
  // 0 and Text(1) is "". Integer(2) drops the fraction towards zero, so -2.9 gives -2, and holds
  // large values at INT32_MAX or INT32_MIN + 1.
  const Case cases[] = {
      {"LAYER.ALPHA()\n", 0, 0.0, "", 0},
      {"LAYER.ALPHA(7)\n", 1, 7.0, "", 0},
      {"LAYER.ALPHA(1, \"bg\\a.png\", 2.9)\n", 3, 1.0, "bg\\a.png", 2},
      {"LAYER.ALPHA(\"x\", 4, -2.9)\n", 3, 0.0, "", -2},
      {"LAYER.ALPHA(1 + 2, \"\", 5000000000)\n", 3, 3.0, "", INT32_MAX},
      {"LAYER.ALPHA(0, 0, -5000000000)\n", 3, 0.0, "", INT32_MIN + 1},
  };
  for (const Case& c : cases) {
    PositionList list;
    EXPECT_TRUE(Read(c.text, list)) << c.text;
    EXPECT_EQ(list.count, c.count) << c.text;
    EXPECT_EQ(list.Number(0), c.number0) << c.text;
    EXPECT_EQ(list.Text(1), c.text1) << c.text;
    EXPECT_EQ(list.Integer(2), c.integer2) << c.text;
    EXPECT_EQ(thread_->token, ')') << "the token after the list stays current: " << c.text;
    // An index one past the last position, or below zero, must give the empty value too.
    EXPECT_EQ(list.Number(kPositionListSize), 0.0);
    EXPECT_EQ(list.Text(-1), "");
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(PositionListReading, TwentyPositionsAreReadAndMoreRefuseTheStatement) {
  std::string twenty = "LAYER.ALPHA(0";
  // The 0 is already in the text, so position i holds the number i and the last one holds 19.
  for (int i = 1; i < kPositionListSize; ++i) twenty += ", " + std::to_string(i);
  PositionList list;
  EXPECT_TRUE(Read(twenty + ")\n", list));
  EXPECT_EQ(list.count, kPositionListSize);
  EXPECT_EQ(list.Number(19), 19.0);
  EXPECT_EQ(Log(), "");

  EXPECT_FALSE(Read(twenty + ", 20, \"s\") A = 1\n", list));
  EXPECT_EQ(thread_->token, ')') << "the whole list is read past";
  EXPECT_NE(Log().find("more than 20"), std::string::npos) << Log();
}

}  // namespace
