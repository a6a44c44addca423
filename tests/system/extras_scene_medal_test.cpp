// The scene lists and the medal list over the player's records: which scenes are shown, locked
// or chosen, that the scene a cell shows is the one that replays (child pictures and skipped
// children before it included), and that medals are numbered by the ones the table defines.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/main_fixture.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "support/pixels.h"
#include "support/quiet_system_host.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/medal_system.h"
#include "system/extras/scene_replay_system.h"
#include "system/extras/scene_system2.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_main_links.h"

namespace {

class RecordingHost : public QuietSystemHost {
 public:
  void StartSceneReplay(const std::string& label, int32_t returnLine) override {
    replays.emplace_back(label, returnLine);
  }
  bool Medal(int32_t n, SystemMedal* medal) const override {
    for (const auto& [number, defined] : medals) {
      if (number != n) continue;
      if (medal) *medal = defined;
      return true;
    }
    return false;
  }
  std::vector<std::pair<std::string, int32_t>> replays;
  std::vector<std::pair<int32_t, SystemMedal>> medals;
};

class ExtrasScenes : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    previousHost_ = g_systemHost;
    g_systemHost = &host_;
  }
  void TearDown() override {
    DeleteTasksOfKind(3);
    g_systemHost = previousHost_;
    MainFixture::TearDown();
  }
  CGlobalFlag& Flags() { return main_->globalFlag; }
  // kind 0 a scene, 1 a child over the parent's thumbnail, 2 a scene shown unchecked.
  void Record(int kind, const std::string& label, const std::string& parent = "") {
    SceneReplayRecord record;
    record.hasCount = kind;
    record.label = label;
    record.image = "scene\\" + label + ".png";
    record.seenKey = label;
    record.parent = parent;
    record.x = kind == 1 ? 10 : 0;
    Flags().sceneReplayRecords.push_back(record);
  }
  void Seen(const std::string& label) { Flags().seenScenes[label] = 1; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }

  RecordingHost host_;
  CSystemHost* previousHost_ = nullptr;
};

TEST_F(ExtrasScenes, ScenesSeenUncheckedOrOpenedByTheDebugSwitchCanBeChosen) {
  Record(0, "seen");
  Record(0, "unseen");
  Record(2, "unchecked");
  Record(1, "child", "seen.png");
  Seen("seen");
  Seen("child");
  for (const bool openAll : {false, true}) {
    SCOPED_TRACE(openAll);
    g_globalConfig->debugOpenAllGallery = openAll;
    SceneLayout layout;
    auto* list = new CSceneSystem2(7, &layout);
    const CThumbnailSelect& grid = *list->grid;
    ASSERT_EQ(grid.entryCount, 3);
    // Seen, but no thumbnail file: the placeholder stands in.
    EXPECT_EQ(grid.entries[0].main.image, "thumbnail\\empty.png");
    EXPECT_TRUE(grid.entries[0].main.selectable);
    EXPECT_EQ(grid.entries[1].main.selectable, openAll);
    EXPECT_TRUE(grid.entries[2].main.selectable);
    EXPECT_EQ(grid.entries[0].overlays[0].image, "thumbnail\\child.png");
    delete list;

    // The older list gives children cells of their own.
    auto* older = new CSceneReplaySystem(7);
    EXPECT_EQ(older->grid->entryCount, 4);
    EXPECT_EQ(older->grid->entries[1].main.selectable, openAll);
    EXPECT_TRUE(SystemScreenOpen());
    delete older;
    EXPECT_FALSE(SystemScreenOpen());
  }
}

TEST_F(ExtrasScenes, TheSceneACellShowsIsTheOneThatReplays) {
  // Before the chosen scene: a scene with a seen child over it, and an unseen child skipped.
  Record(0, "first");
  Record(1, "firstChild", "first.png");
  Record(1, "hiddenChild", "first.png");
  Record(0, "second");
  Record(0, "third");
  for (const char* label : {"first", "firstChild", "second", "third"}) Seen(label);
  SceneLayout layout;
  auto* list = new CSceneSystem2(42, &layout);
  // first 0, its child 1, second 2, third 3.
  CSpriteButtonCtrl& set = *list->grid->buttonSet;
  ASSERT_NE(set.GetButton(3), nullptr);
  set.result = 3;
  set.decided = true;
  list->Update();
  list->Update();  // deleted by its close
  ASSERT_EQ(host_.replays.size(), 1u);
  EXPECT_EQ(host_.replays[0].first, "third");
  EXPECT_EQ(host_.replays[0].second, 42);

  // The child overlay replays the child.
  list = new CSceneSystem2(42, &layout);
  list->grid->buttonSet->result = 1;
  list->Update();
  list->Update();
  ASSERT_EQ(host_.replays.size(), 2u);
  EXPECT_EQ(host_.replays[1].first, "firstChild");

  // The page buttons' results belong to the grid.
  list = new CSceneSystem2(42, &layout);
  list->grid->buttonSet->result = CThumbnailSelect::kNextButton;
  list->Update();
  EXPECT_EQ(list->state, CSceneSystem2::kBrowsing);
  delete list;
}

TEST_F(ExtrasScenes, TheOlderListStartsTheReplayOfItsChoiceAndLetsItsGridGo) {
  Record(0, "a");
  Record(0, "b");
  Seen("b");
  auto* list = new CSceneReplaySystem(5);
  list->grid->buttonSet->result = 1;
  Frames(2);
  ASSERT_EQ(host_.replays.size(), 1u);
  EXPECT_EQ(host_.replays[0].first, "b");
  EXPECT_EQ(list->state, CSceneReplaySystem::kClosing);
  EXPECT_EQ(list->grid, nullptr);
}

TEST_F(ExtrasScenes, MedalsAreNumberedByTheDefinedOnesAndOnlyThoseGotTakeClicks) {
  host_.medals = {{3, {"Three", "on3.png", "off3.png", "third medal"}},
                  {8, {"Eight", "on8.png", "off8.png", "eighth medal"}},
                  {9, {"Nine", "on9.png", "off9.png", ""}}};
  Flags().medals[8].have = 2;
  Flags().medals[9].have = 0;
  MedalLayout layout;
  auto* list = new CMedalSystem(&layout);
  const CThumbnailSelect& grid = *list->grid;
  ASSERT_EQ(grid.entryCount, 3);
  EXPECT_EQ(grid.entries[0].main.image, "off3.png");
  EXPECT_FALSE(grid.entries[0].main.selectable);
  EXPECT_TRUE(grid.entries[0].caption.empty());
  EXPECT_EQ(grid.entries[1].main.image, "on8.png");
  EXPECT_TRUE(grid.entries[1].main.selectable);
  EXPECT_EQ(grid.entries[1].subCaption, "Eight");
  EXPECT_EQ(grid.entries[1].caption, "eighth medal");
  EXPECT_EQ(grid.entries[2].main.image, "off9.png");
  EXPECT_EQ(grid.TagOfButton(1), 8);
  EXPECT_EQ(grid.originX, 320);
  EXPECT_EQ(grid.stepX, 100);
  delete list;
}

// The system file holds its tables side by side at the top; the layout is found after the
// first of them, and nested inside one as well.
TEST_F(ExtrasScenes, TheMedalLayoutIsFoundBesideOrInsideTheSystemFilesOtherTables) {
  const char* const files[] = {
      "<advsystem><base color=\"#000000\"/></advsystem><medalholder/>"
      "<medalmode x=\"480\" y=\"200\" stepx=\"200\" stepy=\"160\" column=\"2\" row=\"1\">"
      "<next x=\"916\" y=\"216\" file=\"next.png\"/></medalmode>",
      "<advsystem><medalmode x=\"480\" y=\"200\" stepx=\"200\" stepy=\"160\" column=\"2\" "
      "row=\"1\"><next x=\"916\" y=\"216\" file=\"next.png\"/></medalmode></advsystem>",
  };
  for (const char* text : files) {
    TiXmlDocument document;
    document.Parse(text);
    MedalLayout layout;
    ASSERT_TRUE(ReadMedalLayout(document, &layout)) << text;
    EXPECT_EQ(layout.grid.x, 480);
    EXPECT_EQ(layout.grid.columns, 2);
    EXPECT_EQ(layout.next.file, "next.png");
    EXPECT_EQ(layout.next.x, 916);
  }
  TiXmlDocument none;
  none.Parse("<advsystem/><medalholder/>");
  MedalLayout layout;
  EXPECT_FALSE(ReadMedalLayout(none, &layout));
}

class ExtrasMedalCaptions : public ExtrasScenes {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    ExtrasScenes::SetUp();
    std::filesystem::create_directories(folder_ / "data");
    g_dataFolder = (folder_ / "data").string() + "/";
    WritePng((folder_ / "data" / "on2.png").string(), 96, 96, {200, 100, 50, 255});
  }
  void TearDown() override {
    ExtrasScenes::TearDown();
    g_dataFolder.clear();
  }
  // Bright dots where the captions stand, below and right of the grid.
  int CaptionDots() {
    int dots = 0;
    for (int y = 440; y < 560; ++y) {
      for (int x = 250; x < 900; ++x) {
        const KitPixel p = KitTestReadPixel(screen_, x, y);
        if (p.r > 200 && p.g > 200 && p.b > 200) ++dots;
      }
    }
    return dots;
  }
};

// An earned medal's title and text slide in with its panel while the pointer is over it, and
// leave with it.
TEST_F(ExtrasMedalCaptions, AnEarnedMedalShowsItsTitleAndTextUnderThePointer) {
  host_.medals = {{2, {"Two", "on2.png", "off2.png", "second medal"}}};
  Flags().medals[2].have = 2;
  MedalLayout layout;
  auto* list = new CMedalSystem(&layout);
  CButton* button = list->grid->buttonSet->GetButton(0);
  ASSERT_NE(button, nullptr);
  KitTestSetMousePoint(static_cast<int>(button->GetX()) + 8, static_cast<int>(button->GetY()) + 8);
  Frames(30);
  EXPECT_EQ(button->panelState, 1);
  EXPECT_GT(CaptionDots(), 100);
  KitTestSetMousePoint(5, 700);
  Frames(30);
  EXPECT_EQ(CaptionDots(), 0);
  delete list;
}

}  // namespace
