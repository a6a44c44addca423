// EXTRA.OPEN() in a running story: a scene chosen on the scene page replays from its label, the
// menu gone with the story's reset, and SCENEEND brings the main thread back to the top.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "adv/state_fixture.h"
#include "io/imgui_backend.h"
#include "io/imgui_screen_hold.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/global_flag.h"
#include "support/imgui_clicks.h"
#include "system/extras/system_extra.h"
#include "system/system_main_links.h"

namespace {

class ExtraMenuStory : public StateFixture {
 protected:
  ExtraMenuStory() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGuiBackendSetKeyMap();
    settings_->extraFile = "kuv\\extra\\extra.xml";
    std::filesystem::create_directories(folder_ / "data/kuv/extra");
    std::filesystem::create_directories(folder_ / "data/thumbnail");
    std::ofstream(folder_ / "data/kuv/extra/extra.xml") << "<config/>";
    WritePng((folder_ / "data/thumbnail/one.png").string(), 80, 40, KitPixel{0, 200, 0, 255});
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    DeleteTasksOfKind(CSystemExtra::kKind);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    std::filesystem::current_path(previousFolder_);
    StateFixture::TearDown();
  }
  bool Click(const char* label) {
    return ImGuiClickItemOfNextFrame([this](int count) { Frames(count); }, label);
  }

  std::filesystem::path previousFolder_;
};

TEST_F(ExtraMenuStory, ASceneChosenOnTheScenePageReplaysAndSceneEndComesBack) {
  MakeHost({{"a.txt",
             "EXTRA.OPEN()\nWAIT.KEY()\nEND\nSCENE ONE\nR = R + 5\nSCENEEND\nEND\n"}});
  CGlobalFlag& flags = *g_systemMain.globalFlag;
  flags.AddSceneReplayRecord("ONE", "scene\\one.png", "one", "", 0, 0);
  flags.MarkSceneSeen("one");
  Frames(CSystemExtra::kAnimationFrames + 2);
  ASSERT_TRUE(HasTaskOfKind(CSystemExtra::kKind));
  EXPECT_TRUE(ImGuiScreenOpen());

  ASSERT_TRUE(Click("extra_scene_tab"));
  Frames(2);
  ASSERT_TRUE(Click("extra_cell_0"));
  EXPECT_EQ(host_->inSceneReplay, 1);
  EXPECT_FALSE(HasTaskOfKind(CSystemExtra::kKind)) << "the story's reset took the menu";
  EXPECT_FALSE(ImGuiScreenOpen());

  // The scene runs once; SCENEEND goes back to the top, where the menu opens again.
  Frames(5);
  EXPECT_EQ(Var("R"), 5.0);
  EXPECT_EQ(host_->inSceneReplay, 0);
  EXPECT_TRUE(HasTaskOfKind(CSystemExtra::kKind));
}

}  // namespace
