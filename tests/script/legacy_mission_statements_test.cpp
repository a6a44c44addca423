// The mission and SSG statements the executor runs itself, on the real adventure host: mission
// cards and SSG choices in the choice table, the glass effect, the SSG item records, the item
// panel and the item-get notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adv/effects/synesthesia_glass.h"
#include "interpreter_fixture.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/phone/ssg_item_view.h"
#include "widgets/phone/ssg_item_view2.h"

namespace {

// Runs mission and SSG statements for one frame and compares what they leave in the game record,
// in the host's pointers and among the live tasks. Run puts the lines between N = 0 and N = 1, so
// N tells whether the script got through them within that frame. Item looks up a held item by
// name, and Notices collects the announcement tasks of one class. Record and host state carry over
// between the runs of a test, so later steps build on earlier ones.
class LegacyMissionStatements : public Interpreter {
 protected:
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  // Unused entries are skipped, so a name left behind in a freed entry does not count as held. The
  // pointer leads into the record itself; null means that the item is not held.
  const SmartPhoneItemEntry* Item(const std::string& name) {
    for (const SmartPhoneItemEntry& entry : Record().smartPhoneItems) {
      if (entry.used && name == entry.name) return &entry;
    }
    return nullptr;
  }
  template <typename View>
  static std::vector<const View*> Notices() {
    std::vector<const View*> views;
    // The walk meets tasks of many classes, and the cast picks out those of the wanted one.
    WalkTasks([&](Task* task) {
      if (auto* view = dynamic_cast<View*>(task)) views.push_back(view);
    });
    return views;
  }
};

TEST_F(LegacyMissionStatements, NewItemsAreHeldAndAnnouncedBelowEachOther) {
  // The second "key" adds neither a notice nor a record: three notices appear and the count of
  // "key" stays 1.
  Run("SSGITEMADD \"key\"\nSSGITEMADD \"map\"\nSSGITEMADD \"coin\"\nSSGITEMADD \"key\"");
  const auto views = Notices<CAdvEffectSSGItemView>();
  ASSERT_EQ(views.size(), 3u);
  std::vector<float> ys;
  for (const CAdvEffectSSGItemView* view : views) ys.push_back(view->y);
  // Sorting frees the check from the order in which the tasks are walked. The notices stand 80
  // apart: 32, 112, 192.
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<float>{32.0f, 112.0f, 192.0f}));
  // They come in from the right edge, above the story.
  EXPECT_LE(views[0]->x, 1280.0f);
  EXPECT_GT(views[0]->x, 980.0f);
  EXPECT_EQ(views[0]->GetPriority(), 4500.0f);
  for (const char* name : {"key", "map", "coin"}) {
    ASSERT_NE(Item(name), nullptr) << name;
    EXPECT_EQ(int32_t{Item(name)->count}, 1);
    EXPECT_EQ(Item(name)->enabled, 1);
  }
  // The second kind of notice has its own place at 220 and is not counted among the first kind,
  // which still number three.
  Run("SSGITEMADD2 \"gem\"");
  const auto seconds = Notices<CAdvEffectSSGItemView2>();
  ASSERT_EQ(seconds.size(), 1u);
  EXPECT_EQ(seconds[0]->y, 220.0f);
  EXPECT_EQ(Notices<CAdvEffectSSGItemView>().size(), 3u);
  EXPECT_EQ(Var("N"), 1.0);
  // The item pictures and sounds are not in this game: missing, they are only noted.
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

TEST_F(LegacyMissionStatements, ItemRecordsKeepLabelsAndSwitches) {
  Run("SSGITEMADD \"key\"\nSSGITEMGOTO \"key\", \"OPEN_DOOR\"\nSSGITEMDISABLE \"key\"\n"
      "SSGDEFAULTITEMGOTO \"NOTHING\"\nSSGITEMREFRESH");
  ASSERT_NE(Item("key"), nullptr);
  EXPECT_STREQ(Item("key")->label, "OPEN_DOOR");
  EXPECT_EQ(Item("key")->enabled, 0);
  EXPECT_STREQ(Record().ssgDefaultLabel, "NOTHING");
  // Giving a label to an item that is not held creates no record for it.
  Run("SSGITEMENABLE \"key\"\nSSGITEMGOTO \"none\", \"X\"");
  EXPECT_EQ(Item("key")->enabled, 1);
  EXPECT_EQ(Item("none"), nullptr);

  // A label longer than its field is cut inside it.
  Run("SSGDEFAULTITEMGOTO \"" + std::string(300, 'L') + "\"");
  EXPECT_EQ(std::string(Record().ssgDefaultLabel), std::string(127, 'L'));
  EXPECT_NE(Log().find("cut to 127 bytes"), std::string::npos) << Log();
  // The cut label was logged on purpose; without clearing it the empty-log check at the end would
  // fail.
  g_pendingLogText.clear();

  // Removal takes out one item by name, and the reset then empties the entries still in use, here
  // "map" and "coin".
  Run("SSGITEMREMOVE \"key\"\nSSGITEMADD \"map\"\nSSGITEMADD \"coin\"\nSSGITEMRESET");
  for (const SmartPhoneItemEntry& entry : Record().smartPhoneItems) EXPECT_EQ(entry.used, 0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyMissionStatements, MissionCardsAndSsgChoicesFillTheChoiceTable) {
  host_->choiceLayout.baseX = 100;
  host_->choiceLayout.baseY = 200;
  host_->choiceLayout.textX = 5;
  host_->choiceLayout.textY = 6;
  host_->choiceLayout.stepX = 10;
  host_->choiceLayout.stepY = 40;
  Record().choiceX = 300;
  Record().choiceY = 50;
  // Mission cards use the coordinates they are given and leave the running choice position alone.
  // Choice 5 takes that position, 300, 50. Choice 6, which names a picture, stands at base plus
  // text offset: 100 + 5 and 200 + 6. Both choices advance the position by one step, so it ends at
  // 300 + 2 * 10 and 50 + 2 * 40.
  Run("ADDMISSION 3, 10, 20, \"card.png\", \"Find it\"\n"
      "ADDDISABLEMISSION 4, 11, 21, \"card2.png\", \"Later\"\n"
      "ADDSSGSELECT 5, \"Ask\"\nADDSSGSELECT 6, \"Tell\", \"over.png\"\nMISSIONSELECTSTART 1, 2");
  const ScriptButtonEntry* entries = Record().scriptButtons;
  // The braces make a temporary int32_t, so the macro binds its reference to a copy and not to the
  // record's own field.
  EXPECT_EQ(int32_t{entries[3].kind}, 4);
  EXPECT_EQ(int32_t{entries[3].state}, 6);
  EXPECT_STREQ(entries[3].text1, "card.png");
  EXPECT_STREQ(entries[3].text2, "Find it");
  EXPECT_EQ(int32_t{entries[3].x}, 10);
  EXPECT_EQ(int32_t{entries[3].y}, 20);
  // A disabled card differs from an enabled one in its state, 7 in place of 6.
  EXPECT_EQ(int32_t{entries[4].state}, 7);
  EXPECT_EQ(int32_t{entries[5].kind}, 5);
  EXPECT_STREQ(entries[5].text1, "Ask");
  EXPECT_EQ(int32_t{entries[5].x}, 300);
  EXPECT_EQ(int32_t{entries[5].y}, 50);
  EXPECT_STREQ(entries[6].text2, "over.png");
  EXPECT_EQ(int32_t{entries[6].x}, 105);
  EXPECT_EQ(int32_t{entries[6].y}, 206);
  EXPECT_EQ(int32_t{Record().choiceX}, 320);
  EXPECT_EQ(int32_t{Record().choiceY}, 130);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");

  Run("ADDMISSION 200, 1, 2, \"a\", \"b\"");
  EXPECT_NE(Log().find("ボタンIDにその値は指定できません"), std::string::npos) << Log();
  // An id out of range must not spill into another entry, so the whole table is swept except for 3
  // to 6, which the first run filled.
  for (int32_t n = 0; n < kScriptButtonEntries; ++n) {
    if (n < 3 || n > 6) {
      EXPECT_EQ(int32_t{entries[n].state}, 0) << n;
    }
  }
}

TEST_F(LegacyMissionStatements, GlassAndItemPanelComeAndGo) {
  // The first argument is added to 3000 to give the priority, so 5 gives 3005 and 7 gives 3007.
  // The alpha is a percentage: 50 is stored as 0.5.
  Run("SSGSTART 5\nSSGCOLOR 10, 20, 30\nSSGALPHA 50");
  CAdvEffectSynesthesiaGlass* glass = host_->glassEffect;
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->GetPriority(), 3005.0f);
  EXPECT_EQ(glass->targetR, 10);
  EXPECT_EQ(glass->targetB, 30);
  EXPECT_EQ(glass->strength, 0.5f);
  Run("SSGSTART 7, 1, 2");
  // The pointer is read from the host again, since the second start may have put another glass in
  // place of the first.
  ASSERT_NE(host_->glassEffect, nullptr);
  EXPECT_EQ(host_->glassEffect->GetPriority(), 3007.0f);
  // With the glass gone, the colour and alpha statements have nothing to act on and must not bring
  // one back.
  Run("SSGEND\nSSGCOLOR 1, 2, 3\nSSGALPHA 10");
  EXPECT_EQ(host_->glassEffect, nullptr);

  Run("SSGITEMOPEN");
  ASSERT_NE(host_->ssgItem, nullptr);
  EXPECT_EQ(Record().ssgItemShown, 1);
  // The second close finds no panel and the script still runs on.
  Run("SSGITEMCLOSE\nSSGITEMCLOSE");
  EXPECT_EQ(host_->ssgItem, nullptr);
  // The closed panel gives up its flag at once, then darkens and swings out.
  EXPECT_EQ(Record().ssgItemShown, 0);
  // The host has already let go of the panel; these frames give its closing time to run and show
  // that it does not raise the flag again.
  Frames(60);
  EXPECT_EQ(Record().ssgItemShown, 0);
  EXPECT_EQ(Var("N"), 1.0);
  // The item pictures and sounds are not in this game: missing, they are only noted.
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

}  // namespace
