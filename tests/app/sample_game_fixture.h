// The generated sample game for the tests that read or play it: made once by the build (a copy of
// sample/ with the files make_sample_assets writes), and, for the tests that play it, a copy of
// the test's own started as the program starts it, on the test clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../tools/sample_session.h"

// The sample game with its generated files, made by the build (the sample_game target). Tests
// read it in place and never write in it: one that plays or changes the game works on a copy of
// its own (CopySampleGame).
inline const std::filesystem::path& SampleTemplate() {
  static const std::filesystem::path folder = KUV_SAMPLE_GAME_DIR;
  return folder;
}

// Why the sample cannot be used; empty when it is made.
inline std::string SampleTemplateMissing() {
  if (std::filesystem::exists(SampleTemplate() / "kuv.xml")) return {};
  return "the sample game is not made at " + SampleTemplate().string() +
         ": build the sample_game target";
}

// Copies the made sample to `folder` (replaced). False when the copy fails.
inline bool CopySampleGame(const std::filesystem::path& folder) {
  return CopyGameFolder(SampleTemplate(), folder);
}

class SampleGameTest : public ::testing::Test, protected SampleSession {
 protected:
  SampleGameTest() { sessionOptions_.testClock = true; }

  // The game started from a copy of the sample of the test's own with `sessionOptions_`, then
  // Begin().
  void SetUp() override {
    namespace fs = std::filesystem;
    ASSERT_EQ(SampleTemplateMissing(), "");
    root_ = fs::path(::testing::TempDir()) /
            ("kuv_sample_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    ASSERT_TRUE(CopySampleGame(root_ / "game"));
    ASSERT_TRUE(Start(root_ / "game", root_ / "user", sessionOptions_)) << Failure();
    Begin();
  }
  void TearDown() override {
    End();
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // What the suite does once the game has started (the opening played through, ...).
  virtual void Begin() {}

  // A dot of the main screen. Read after a frame left undrawn it would be a stale one: the read
  // fails the test (once for each such frame), and DrawnFrame() before it is the cure.
  KitPixel ScreenPixel(int x, int y) const {
    if (!LastFrameDrawn() && staleReadFrame_ != FramesDriven()) {
      staleReadFrame_ = FramesDriven();
      ADD_FAILURE() << "the screen is read after a frame left undrawn: DrawnFrame() draws one";
    }
    return KitTestReadPixel(Screen(), x, y);
  }

  SampleSessionOptions sessionOptions_;
  std::filesystem::path root_;

 private:
  mutable int staleReadFrame_ = -1;
};
