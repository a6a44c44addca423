// The generated sample game for the tests that read or play it: made once for a test suite (a
// copy of sample/ with the files make_sample_assets writes), and, for the tests that play it, a
// copy of the test's own started as the program starts it, on the test clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../tools/sample_session.h"

// The suite's generated sample; empty when make_sample_assets is not built or failed.
inline std::filesystem::path& SampleTemplate() {
  static std::filesystem::path folder;
  return folder;
}

// For a suite's SetUpTestSuite: the sample made beside the test program's make_sample_assets.
inline void MakeSampleTemplate() {
  namespace fs = std::filesystem;
  const fs::path maker = fs::read_symlink("/proc/self/exe").parent_path() / "make_sample_assets";
  if (!fs::exists(maker)) return;
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("kuv_sample_template_" + std::to_string(::getpid()));
  if (MakeSampleGame(fs::path(KUV_FIXTURES_DIR).parent_path().parent_path() / "sample", maker,
                     folder)) {
    SampleTemplate() = folder;
  }
}

// For a suite's TearDownTestSuite.
inline void RemoveSampleTemplate() {
  if (!SampleTemplate().empty()) std::filesystem::remove_all(SampleTemplate());
  SampleTemplate().clear();
}

class SampleGameTest : public ::testing::Test, protected SampleSession {
 protected:
  SampleGameTest() { sessionOptions_.testClock = true; }

  static void SetUpTestSuite() { MakeSampleTemplate(); }
  static void TearDownTestSuite() { RemoveSampleTemplate(); }

  // The game started from a copy of the sample of the test's own with `sessionOptions_`, then
  // Begin().
  void SetUp() override {
    namespace fs = std::filesystem;
    if (SampleTemplate().empty()) GTEST_SKIP() << "make_sample_assets is not built or failed";
    root_ = fs::path(::testing::TempDir()) /
            ("kuv_sample_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(SampleTemplate(), root_ / "game", fs::copy_options::recursive);
    ASSERT_TRUE(Start(root_ / "game", root_ / "user", sessionOptions_)) << Failure();
    Begin();
  }
  void TearDown() override {
    End();
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // What the suite does once the game has started (the opening played through, ...).
  virtual void Begin() {}

  SampleSessionOptions sessionOptions_;
  std::filesystem::path root_;
};
