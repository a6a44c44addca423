/*
 * Checks what ShowKitMessageBox returns and prints when its answer comes from
 * KUV_MESSAGEBOX_ANSWER, from an installed face, or from the fallback to standard error. The face
 * and its two counters are globals, so the last test resets the counters for each case and removes
 * the face when done.
 */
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
  // An exact "yes" accepts a question, while "YES!", "no" and an unset variable decline it. An OK
  // box returns true even when the variable says "no".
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

TEST(HeadlessMessageBox, TextFromAGamesFilesReachesStandardErrorEscaped) {
  // A game's title quoted in the box's own lines.
  testing::internal::CaptureStderr();
  // The ESC and BEL bytes must come out as visible \x1b and \x07 text, while the newline and the
  // UTF-8 brackets pass through unchanged.
  ShowKitMessageBox("\xe3\x80\x8cT\x1b[2J\xe3\x80\x8d\nOK?", "t\x1b]0;x\x07", kMessageBoxInfo);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kuv: message box (info): t\\x1b]0;x\\x07: \xe3\x80\x8cT\\x1b[2J\xe3\x80\x8d\nOK?\n");
}

int g_faceCalls = 0;
int g_faceFailures = 0;  // calls that fail before the face shows its box

bool FlakyFace(const char*, const char*, KitMessageBoxIcon, bool, bool* answeredYes) {
  ++g_faceCalls;
  // With g_faceFailures at 2, calls 1 and 2 return false without touching answeredYes, and call 3
  // answers yes.
  if (g_faceCalls <= g_faceFailures) return false;
  *answeredYes = true;
  return true;
}

TEST(DesktopMessageBox, AFaceThatFailsIsTriedAgainBeforeStandardError) {
  struct Case {
    int failures;
    int expectedCalls;
    bool expectedAnswer;  // the face answers yes; standard error answers no
  };
  // Three calls are the limit: 100 failures still give 3 calls, then the answer is no.
  const Case cases[] = {{0, 1, true}, {2, 3, true}, {100, 3, false}};
  ScopedEnv noAnswer("KUV_MESSAGEBOX_ANSWER", nullptr);
  SetKitMessageBoxFace(FlakyFace);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    g_faceCalls = 0;
    g_faceFailures = c.failures;
    EXPECT_EQ(ShowKitMessageBox("Update now?", "kuv", kMessageBoxQuestion, true), c.expectedAnswer);
    EXPECT_EQ(g_faceCalls, c.expectedCalls);
  }
  SetKitMessageBoxFace(nullptr);
}

}  // namespace
