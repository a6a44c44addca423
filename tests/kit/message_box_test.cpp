#include <gtest/gtest.h>

#include <string>

#include "kit/system.h"
#include "support/scoped_env.h"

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
    ScopedEnv answer("KUV_MESSAGEBOX_ANSWER", c.answerVariable);
    EXPECT_EQ(ShowKitMessageBox("Update now?", "kuv", kMessageBoxQuestion, c.yesNo), c.expected);
  }
  ScopedEnv noAnswer("KUV_MESSAGEBOX_ANSWER", nullptr);
  EXPECT_TRUE(ShowKitMessageBox(nullptr, nullptr, kMessageBoxError));
}

}  // namespace
