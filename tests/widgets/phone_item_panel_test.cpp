// The item panel and the item-get views on the adventure host: clicks on the listed items send
// the main thread to their labels, a second open retires the first panel, the shown flag and a
// save bring back exactly one panel, and long names are cut at a whole character.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/state_fixture.h"
#include "io/button_set.h"
#include "settings/save/record_text.h"
#include "widgets/phone/ssg_item_notice.h"
#include "widgets/phone/ssg_item_panel.h"

namespace {

constexpr int kItemWidth = 200;
constexpr int kItemHeight = 50;
constexpr KitPixel kLit{30, 160, 90, 255};

constexpr char kItems[] =
    "SSGITEMADD \"key\"\n"
    "SSGITEMGOTO \"key\", \"USE_KEY\"\n"
    "SSGITEMADD \"map\"\n"
    "SSGITEMADD \"coin\"\n"
    "SSGITEMGOTO \"coin\", \"USE_COIN\"\n"
    "SSGITEMDISABLE \"coin\"\n";
// The main thread idles in a long frame wait, which reads no input, so clicks reach the panel.
constexpr char kTail[] =
    "LABEL IDLE\n"
    "WAIT.FRAME(100000)\n"
    "GOTO IDLE\n"
    "LABEL USE_KEY\n"
    "USED = 1\n"
    "GOTO IDLE\n"
    "LABEL FALLBACK\n"
    "USED = 2\n"
    "GOTO IDLE\n"
    "LABEL USE_COIN\n"
    "USED = 3\n"
    "GOTO IDLE\n";

class ItemPanel : public StateFixture {
 protected:
  ItemPanel() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path ssg = folder_ / "data/parts/ssg";
    std::filesystem::create_directories(ssg);
    WritePng((ssg / "smartphone_base.png").string(), 300, 600, kLit);
    WritePng((ssg / "smartphone_base_black.png").string(), 300, 600, {10, 10, 10, 255});
    WritePng((ssg / "item_g_base.png").string(), kItemWidth, kItemHeight, {250, 250, 250, 255});
    WritePng((ssg / "item_g_base_over.png").string(), kItemWidth, kItemHeight,
             {250, 220, 220, 255});
  }
  void Start(const std::string& script) { MakeHost({{"a.txt", "USED = 0\n" + script + kTail}}); }
  int Panels() { return CountTasksOfKind(CAdvEffectSSGItem::kKind); }
  // The centre of the button of the k-th listed item of an open panel.
  void ClickItem(int k) {
    ClickAt(CAdvEffectSSGItem::kBaseX + 27 + kItemWidth / 2, 128 + 8 + 62 * k + kItemHeight / 2);
  }
  bool Holds(const char* name) {
    for (const SmartPhoneItemEntry& entry : Record().smartPhoneItems) {
      if (entry.used && RecordText(entry.name) == name) return true;
    }
    return false;
  }
};

TEST_F(ItemPanel, AClickOnAnItemSendsTheMainThreadWhereItsLabelsSay) {
  struct Case {
    const char* item;
    int row;
    bool withDefault;
    double used;  // 0: the thread went nowhere
    bool held;
    bool panelStays;
  };
  const Case cases[] = {
      {"key", 0, true, 1.0, false, false},  // its own label; the item is used up
      {"map", 1, true, 2.0, true, false},   // the default label; the item stays
      {"map", 1, false, 0.0, true, true},   // nowhere to go: nothing happens
      {"coin", 2, true, 0.0, true, true},   // disabled: listed but not clickable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.withDefault ? " with default" : ""));
    Restart();
    Start(std::string(kItems) + (c.withDefault ? "SSGDEFAULTITEMGOTO \"FALLBACK\"\n" : "") +
          "SSGITEMOPEN\n");
    Frames(60);
    CAdvEffectSSGItem* panel = host_->ssgItem;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->state, CAdvEffectSSGItem::kOpen);
    ASSERT_NE(panel->buttons, nullptr);
    EXPECT_EQ(Record().ssgItemShown, 1);
    ClickItem(c.row);
    Frames(2);
    EXPECT_EQ(Var("USED"), c.used);
    EXPECT_EQ(Holds(c.item), c.held);
    if (c.panelStays) {
      EXPECT_EQ(panel->state, CAdvEffectSSGItem::kOpen);
      EXPECT_NE(panel->buttons, nullptr);
      continue;
    }
    EXPECT_EQ(panel->buttons, nullptr);
    // Used, the panel gives up its flag at once, then darkens for 30 frames and swings out for 30.
    EXPECT_EQ(Record().ssgItemShown, 0);
    Frames(60);
    EXPECT_EQ(Panels(), 0);
    EXPECT_EQ(Record().ssgItemShown, 0);
  }
}

// A save made while a closed or used panel darkens and swings out brings no panel back: the
// story has passed the statement that closed it, and nothing would close it again.
TEST_F(ItemPanel, ASaveWhileAPanelSwingsOutBringsNoPanelBack) {
  const struct {
    const char* how;
    const char* script;
    bool click;
  } cases[] = {
      {"closed", "SSGITEMOPEN\nWAIT.FRAME(40)\nSSGITEMCLOSE\n", false},
      {"used", "SSGITEMOPEN\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Restart();
    Start(std::string(kItems) + c.script);
    Frames(45);
    if (c.click) {
      ClickItem(0);
      Frames(2);
      ASSERT_EQ(Var("USED"), 1.0);
    }
    // The panel is still on screen, dark, when the game is saved.
    const CAdvEffectSSGItem* panel = nullptr;
    WalkTasks([&](Task* task) {
      if (!panel) panel = dynamic_cast<const CAdvEffectSSGItem*>(task);
      return true;
    });
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->state, CAdvEffectSSGItem::kDecided);
    ASSERT_TRUE(host_->SaveGame(1));

    Restart();
    Start("");
    ASSERT_TRUE(host_->LoadGame(1));
    Frames(90);
    EXPECT_EQ(Panels(), 0);
    EXPECT_EQ(Record().ssgItemShown, 0);
  }
}

TEST_F(ItemPanel, TheOpenPanelIsDrawnLitBesideItsItems) {
  Start(std::string(kItems) + "SSGITEMOPEN\n");
  Frames(60);
  // Left of the item buttons, inside the lit picture.
  const KitPixel dot = KitTestReadPixel(screen_, CAdvEffectSSGItem::kBaseX + 10, 300);
  EXPECT_EQ(dot.r, kLit.r);
  EXPECT_EQ(dot.g, kLit.g);
  EXPECT_EQ(dot.b, kLit.b);
}

TEST_F(ItemPanel, ASecondOpenRetiresTheFirstAndALoadBringsBackOnePanel) {
  const std::string script = std::string(kItems) + "SSGITEMOPEN\nWAIT 40\nSSGITEMOPEN\n";
  Start(script);
  Frames(45);
  ASSERT_EQ(Panels(), 2);
  CAdvEffectSSGItem* newer = host_->ssgItem;
  CAdvEffectSSGItem* older = nullptr;
  WalkTasks([&](Task* task) {
    if (task->kind == CAdvEffectSSGItem::kKind && task != newer) {
      older = static_cast<CAdvEffectSSGItem*>(task);
    }
  });
  ASSERT_NE(older, nullptr);
  // The old panel lost its buttons at once: no click on it can move the thread.
  EXPECT_EQ(older->buttons, nullptr);
  EXPECT_EQ(older->state, CAdvEffectSSGItem::kDecided);
  // The old panel leaves; the flag stays with the new one.
  Frames(60);
  EXPECT_EQ(Panels(), 1);
  EXPECT_EQ(Record().ssgItemShown, 1);
  ASSERT_TRUE(host_->SaveGame(1));

  // A restarted game opens a panel of its own before the load.
  Restart();
  Start(script);
  Frames(1);
  ASSERT_EQ(Panels(), 1);
  ASSERT_TRUE(host_->LoadGame(1));
  EXPECT_EQ(Panels(), 1);
  EXPECT_EQ(Record().ssgItemShown, 1);
  Frames(60);
  ClickItem(0);
  Frames(2);
  EXPECT_EQ(Var("USED"), 1.0);

  // A new game takes every panel away, one still swinging out too.
  host_->OpenSsgItemPanel();
  host_->OpenSsgItemPanel();
  ASSERT_EQ(Panels(), 3);
  host_->Reset();
  EXPECT_EQ(Panels(), 0);
  EXPECT_EQ(Record().ssgItemShown, 0);
}

TEST_F(ItemPanel, NamesTooLongForTheRecordAreCutAtAWholeCharacter) {
  Start("");
  // 43 three-byte characters: 129 bytes, one more than the field holds with its terminator.
  std::string name;
  for (int i = 0; i < 43; ++i) name += "あ";
  g_pendingLogText.clear();
  g_gameData->AddSsgItem(name);
  EXPECT_EQ(RecordText(Record().smartPhoneItems[0].name), name.substr(0, 42 * 3));
  EXPECT_TRUE(Logged("cut to 126 bytes")) << g_pendingLogText;
  // The long name still finds the record it made.
  EXPECT_TRUE(g_gameData->HasSsgItem(name));
  g_gameData->SetSsgItemLabel(name, "L" + name);
  EXPECT_EQ(RecordText(Record().smartPhoneItems[0].label), "L" + name.substr(0, 42 * 3));
}

TEST_F(ItemPanel, ItemGetViewsStackAboveTheStoryAndLeaveByThemselves) {
  Start("SSGITEMADD \"key\"\nSSGITEMADD \"map\"\nSSGITEMADD2 \"gem\"\n");
  Frames(1);
  ASSERT_EQ(CountTasksOfKind(CSsgItemNotice::kKind), 3);
  WalkTasks([](Task* task) {
    if (task->kind == CSsgItemNotice::kKind) {
      EXPECT_EQ(task->GetPriority(), 4500.0f);
    }
  });
  // In 30, resting 360 (the plates) or 120 (the banner), out 30.
  Frames(200);
  EXPECT_EQ(CountTasksOfKind(CSsgItemNotice::kKind), 2);
  Frames(250);
  EXPECT_EQ(CountTasksOfKind(CSsgItemNotice::kKind), 0);
}

}  // namespace
