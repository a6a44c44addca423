// A player replays a scene from the scene list over a running story: the list opens at the
// script's statement, a click on the scene seen starts its replay at its label, the list is gone
// and forgotten, and the scene's end brings the main thread back to the list's label.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adv/state_fixture.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "support/pixels.h"
#include "system/extras/scene_system2.h"
#include "system/extras/thumbnail_select.h"

namespace {

constexpr char kStory[] =
    "N = 1\n"
    "SCENEREPLAY.DATA.ADD(\"S1\", \"scene\\s1.png\")\n"
    "SCENEREPLAY.DATA.ADD(\"S2\", \"scene\\s2.png\")\n"
    "SCENEREPLAY.OPEN(BACK)\n"
    "KWAIT 100000\n"
    "LABEL BACK\n"
    "M = 5\n"
    "KWAIT 100000\n"
    "SCENE S1\n"
    "R = 10\n"
    "KWAIT 60\n"
    "SCENEEND\n"
    "KWAIT 100000\n";

class SceneScenario : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data / "system/scene");
    std::filesystem::create_directories(data / "thumbnail");
    std::ofstream(data / "system/scene/scene.xml")
        << "<scenemode x=\"20\" y=\"20\" stepx=\"120\" stepy=\"100\" column=\"2\" row=\"1\"/>";
    settings_->sceneFile = "system\\scene\\scene.xml";
    settings_->sceneFolder = "system\\scene\\";
    for (const char* name : {"s1", "s2", "empty"}) {
      WritePng((data / "thumbnail" / (std::string(name) + ".png")).string(), 80, 60,
               {90, 90, 90, 255});
    }
  }
};

TEST_F(SceneScenario, TheSceneChosenReplaysAndItsEndComesBackToTheList) {
  MakeHost({{"a.txt", kStory}});
  main_->globalFlag.seenScenes["S1"] = 1;
  g_globalConfig->extraScenePage = 0;
  Frames(20);
  ASSERT_NE(host_->sceneList, nullptr);
  CThumbnailSelect& grid = *host_->sceneList->grid;
  ASSERT_EQ(grid.entryCount, 2);
  EXPECT_FALSE(grid.buttonSet->GetButton(1)->clickable);

  ClickAt(60, 50);
  Frames(3);
  EXPECT_EQ(host_->sceneList, nullptr);
  EXPECT_EQ(FindTask<CSceneSystem2>(CSceneSystem2::kKind), nullptr);
  EXPECT_EQ(host_->inSceneReplay, 1);
  Frames(20);
  EXPECT_EQ(Var("R"), 10.0);
  EXPECT_NE(Var("M"), 5.0);
  Frames(120);
  // The scene ran to its end and the story came back to the list's label.
  EXPECT_EQ(host_->inSceneReplay, 0);
  EXPECT_EQ(Var("M"), 5.0);
  EXPECT_FALSE(Logged("no scene")) << g_pendingLogText;
}

}  // namespace
