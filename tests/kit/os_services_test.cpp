#include "kit/os_services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace {

TEST(SpecialFolders, FollowTheEnvironmentElseTheHomeFolder) {
  struct Case {
    KitSpecialFolder folder;
    const char* xdg;  // null: unset
    const char* expected;
  };
  const Case cases[] = {
      {kFolderApplicationData, "/data/home", "/data/home"},
      {kFolderApplicationData, "/data/home/", "/data/home"},
      {kFolderApplicationData, nullptr, "/home/player/.local/share"},
      {kFolderApplicationData, "", "/home/player/.local/share"},
      {kFolderApplicationData, "relative/path", "/home/player/.local/share"},
      {kFolderMyDocuments, "/docs", "/docs"},
      {kFolderMyDocuments, nullptr, "/home/player/Documents"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    const char* variable =
        c.folder == kFolderApplicationData ? "XDG_DATA_HOME" : "XDG_DOCUMENTS_DIR";
    ScopedEnv xdg(variable, c.xdg);
    std::string path;
    ASSERT_TRUE(GetKitSpecialFolder(c.folder, &path)) << variable << "=" << (c.xdg ? c.xdg : "");
    EXPECT_EQ(path, c.expected) << variable << "=" << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(TempFolder, EndsWithASlash) {
  {
    ScopedEnv tmp("TMPDIR", "/var/scratch");
    EXPECT_EQ(GetKitTempFolder(), "/var/scratch/");
  }
  {
    ScopedEnv tmp("TMPDIR", "/var/scratch/");
    EXPECT_EQ(GetKitTempFolder(), "/var/scratch/");
  }
  {
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(GetKitTempFolder(), "/tmp/");
  }
}

// Runs the lock in a child process and reports whether the child got it.
bool ChildAcquiresLock() {
  const pid_t child = fork();
  if (child == 0) {
    // Dropping the descriptor inherited from the holder makes the child a second start; the
    // holder's lock stays, as it belongs to the holder's open file.
    ReleaseSingleInstanceLock();
    _exit(AcquireSingleInstanceLock("lock-test") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SingleInstance, SecondProcessIsRefusedWhileTheFirstHoldsTheLock) {
  char base[] = "/tmp/kuv-lock-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  // The data folder does not exist yet: the lock makes it.
  const std::string dataHome = std::string(base) + "/share/nested";
  ScopedEnv xdg("XDG_DATA_HOME", dataHome.c_str());

  ASSERT_TRUE(AcquireSingleInstanceLock("lock-test"));
  EXPECT_TRUE(std::filesystem::exists(dataHome + "/lock-test.lock"));
  EXPECT_TRUE(AcquireSingleInstanceLock("lock-test")) << "the holder asking again";
  EXPECT_FALSE(ChildAcquiresLock());
  ReleaseSingleInstanceLock();
  EXPECT_TRUE(ChildAcquiresLock());

  std::filesystem::remove_all(base);
}

TEST(SingleInstance, AForkedHelperThatOutlivesTheHolderDoesNotKeepTheLock) {
  char base[] = "/tmp/kuv-lock-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  ScopedEnv xdg("XDG_DATA_HOME", base);

  ASSERT_TRUE(AcquireSingleInstanceLock("lock-test"));
  // A child forked without exec keeps the descriptor open, as a message box's helper does.
  const pid_t helper = fork();
  if (helper == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(helper, 0);
  EXPECT_FALSE(ChildAcquiresLock());
  ReleaseSingleInstanceLock();
  EXPECT_TRUE(ChildAcquiresLock()) << "the helper still holds the lock";

  kill(helper, SIGKILL);
  waitpid(helper, nullptr, 0);
  std::filesystem::remove_all(base);
}

}  // namespace
