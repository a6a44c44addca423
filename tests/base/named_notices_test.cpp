#include "base/named_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "base/log.h"
#include "kit/system.h"
#include "support/game_globals.h"

namespace {

// Each name is told once; past the bound no name is told again, and one line of the engine's log
// says so once.
TEST(NamedNotices, TellsEachNameOnceUpToItsBound) {
  LogCapture log;
  InstallKitLogSink();
  NamedNotices notices("missing pictures");
  EXPECT_TRUE(notices.First("a.png"));
  EXPECT_FALSE(notices.First("a.png"));
  for (size_t i = 1; i < OncePerName::kMaxNames; ++i) {
    ASSERT_TRUE(notices.First("n" + std::to_string(i)));
  }
  EXPECT_TRUE(g_pendingLogText.empty()) << g_pendingLogText;
  EXPECT_FALSE(notices.First("past.png"));
  EXPECT_FALSE(notices.First("later.png"));
  EXPECT_EQ(g_pendingLogText, "Error:4096 missing pictures have been logged; any more are not\n");
  EXPECT_FALSE(notices.First("a.png"));
  SetKitLogSink(nullptr);
}

}  // namespace
