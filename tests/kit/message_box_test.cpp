#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/system.h"

namespace {

TEST(HeadlessMessageBox, AnswersQuestionsFromTheEnvironmentAndOkBoxesWithYes) {
  struct Case {
    const char* answerVariable;  // null: unset
    bool yesNo;
    bool expected;
  };
  const Case cases[] = {
      {nullptr, true, false}, {"yes", true, true},    {"no", true, false},
      {"YES!", true, false},  {nullptr, false, true}, {"no", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answerVariable ? c.answerVariable : "(unset)") +
                 (c.yesNo ? " yes/no" : " ok"));
    if (c.answerVariable) {
      setenv("KUV_MESSAGEBOX_ANSWER", c.answerVariable, 1);
    } else {
      unsetenv("KUV_MESSAGEBOX_ANSWER");
    }
    EXPECT_EQ(ShowKitMessageBox("Update now?", "kuv", kMessageBoxQuestion, c.yesNo), c.expected);
  }
  unsetenv("KUV_MESSAGEBOX_ANSWER");
  EXPECT_TRUE(ShowKitMessageBox(nullptr, nullptr, kMessageBoxError));
}

}  // namespace
