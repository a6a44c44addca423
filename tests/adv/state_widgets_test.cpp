// The widgets of the older statements saved with the story and shown again by a load: a round
// trip through a slot after a restart, a save without them, a damaged record, and the water
// gun.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "adv/window/message_window.h"
#include "settings/save/game_save_record.h"
#include "state_fixture.h"
#include "widgets/calendar/adv_calendar.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/calendar/date_display.h"
#include "widgets/gauges/life_bar.h"
#include "widgets/gauges/mini_money.h"
#include "widgets/gauges/money.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/watergun/water_gun.h"

namespace {

// One script brings up everything the round trip compares, with arguments that differ from each
// other so that a mixed-up field shows. Bar 2 is opened and bar 5 is only loaded, which gives both
// values of the opened flag. DONE is set last, so its value tells that every statement before it
// was run.
constexpr char kStory[] =
    "LAYER.LOAD(4, \"bg\\red.png\", 0, 0)\n"
    "LAYERSETLOOP 4, 0\n"
    "MONEY_OPEN\n"
    "MONEY_ADD 500\n"
    "MINIMONEY_OPEN\n"
    "DATE_SET 2026, 4, 3\n"
    "DATE_OPEN\n"
    "CALENDAR \"cal.png\", 10, 20\n"
    "CALENDARTIME \"time.png\", 30, 40\n"
    "DVSOPEN\n"
    "DVSGOTO 0, \"LEFT\"\n"
    "DVSGOSUB 1, \"RIGHT\"\n"
    "DVSMID\n"
    "OTOKOGILEVEL 75\n"
    "LIFEBAR_LOAD 2, \"bar2.png\"\n"
    "LIFEBAR_SETMAX 2, 300\n"
    "LIFEBAR_SETDIRECT 2, 120\n"
    "LIFEBAR_SETLEVEL 2, 7\n"
    "LIFEBAR_OPEN 2\n"
    "LIFEBAR_LOAD 5, \"bar5.png\"\n"
    "LIFEBAR_SETMAX 5, 50\n"
    "LIFEBAR_SETDIRECT 5, 20\n"
    "LIFEBAR_SETLEVEL 5, 3\n"
    "SSGITEMOPEN\n"
    "FACE \"face.png\", 10, 20\n"
    "SCENETITLE \"Two\"\n"
    "DONE = 1\n"
    "END\n";

class StateWidgets : public StateFixture {
 protected:
  // The slot holds a general task pointer, so the cast relies on nothing but the vibe button being
  // put there. An empty slot gives null, which the tests use as "not shown".
  CAdvVibeButton* Button() const {
    return static_cast<CAdvVibeButton*>(host_->taskSlots[kVibeButtonSlot]);
  }
  CAdvCalendar* Calendar() const { return host_->AdvCalendar(); }
  // Looks only at what the host holds, not at the record. The layer, the face and the scene title
  // are not covered and need their own checks.
  void ExpectNoWidgets() {
    EXPECT_EQ(Calendar(), nullptr);
    EXPECT_EQ(Button(), nullptr);
    EXPECT_EQ(host_->otokogiMeter, nullptr);
    for (CLifeBar* bar : host_->lifeBars) EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(host_->money, nullptr);
    EXPECT_EQ(host_->miniMoney, nullptr);
    EXPECT_EQ(host_->date, nullptr);
    EXPECT_EQ(host_->ssgItem, nullptr);
  }
};

// No frame is run between the restart and the checks, so the script cannot have opened the widgets
// again: what is found comes from the load.
TEST_F(StateWidgets, ALoadAfterARestartShowsEveryWidgetAsItWasSaved) {
  MakeHost({{"a.txt", kStory}});
  Frames(3);
  ASSERT_EQ(Var("DONE"), 1.0);
  ASSERT_NE(Button(), nullptr);
  // Pins the state before the save, so that the same 10 after the load means it was carried over.
  ASSERT_EQ(Button()->state, 10);
  // Kept in a local because the load writes the game data; the figures are then compared with the
  // amount at the time of the save.
  const int32_t money = g_gameData->GetMoney();
  ASSERT_TRUE(host_->SaveGame(1));

  Restart();
  MakeHost({{"a.txt", kStory}});
  ExpectNoWidgets();
  ASSERT_TRUE(host_->LoadGame(1));
  const GameSaveRecord& record = Record();

  CAdvLayer* layer = host_->GetLayer(4);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->loop);
  // The statement was given 0, yet the running layer holds 1 here.
  EXPECT_EQ(layer->loopFrame, 1);

  ASSERT_NE(host_->money, nullptr);
  EXPECT_EQ(host_->money->state, 0);
  EXPECT_EQ(host_->money->moneyFigure.value, money);
  ASSERT_NE(host_->miniMoney, nullptr);
  EXPECT_EQ(host_->miniMoney->moneyFigure.value, money);
  ASSERT_NE(host_->date, nullptr);
  // The unary plus reads the field into a temporary, so EXPECT_EQ binds its reference to that and
  // not to the field inside the record.
  EXPECT_EQ(+record.date.month, 4);

  ASSERT_NE(Calendar(), nullptr);
  EXPECT_EQ(Calendar()->image, "cal.png");
  EXPECT_EQ(Calendar()->x, 10.0f);
  EXPECT_EQ(Calendar()->y, 20.0f);
  EXPECT_EQ(Calendar()->timeImage, "time.png");
  EXPECT_EQ(Calendar()->timeX, 30);
  EXPECT_EQ(Calendar()->timeY, 40);

  CAdvVibeButton* button = Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->state, 10);
  EXPECT_EQ(button->labels[0], "LEFT");
  EXPECT_EQ(button->labels[1], "RIGHT");
  EXPECT_EQ(button->gosub, 1);
  EXPECT_TRUE(button->choiceButtons);

  ASSERT_NE(host_->otokogiMeter, nullptr);
  EXPECT_EQ(host_->otokogiMeter->state, 3);
  // 75 from the script becomes 75 / 100 = 0.75, which a float holds exactly, so an exact
  // comparison works.
  EXPECT_EQ(host_->otokogiMeter->level, 0.75f);

  struct Bar {
    int n;
    const char* image;
    int32_t maximum, value, level;
    uint8_t opened;
  };
  for (const Bar& b : {Bar{2, "bar2.png", 300, 120, 7, 1}, Bar{5, "bar5.png", 50, 20, 3, 0}}) {
    SCOPED_TRACE(b.n);
    CLifeBar* bar = host_->lifeBars[static_cast<size_t>(b.n)];
    ASSERT_NE(bar, nullptr);
    // A bar works on the record's own entry, not on a copy, so the next save sees its changes. The
    // checks below read through this pointer, hence the assert.
    ASSERT_EQ(bar->record, &record.lifeBars[b.n]);
    EXPECT_STREQ(bar->record->imageName, b.image);
    EXPECT_EQ(+bar->record->maximum, b.maximum);
    EXPECT_EQ(+bar->record->value, b.value);
    EXPECT_EQ(+bar->record->level, b.level);
    EXPECT_EQ(bar->record->opened, b.opened);
    // The drawn figures hold their own numbers and must be set from the record as well.
    EXPECT_EQ(bar->valueFigure.value, b.value);
    EXPECT_EQ(bar->levelFigure.value, b.level);
  }
  EXPECT_NE(host_->ssgItem, nullptr);
  EXPECT_EQ(record.ssgItemShown, 1);

  ASSERT_NE(host_->MessageWindow(), nullptr);
  EXPECT_EQ(host_->MessageWindow()->faceRecord.filename, "face.png");
  EXPECT_EQ(g_gameData->sceneTitle, "Two");

  // A story saved with none of them shows none, even loaded over one that shows them all; and
  // a new game leaves none in the record for the next save.
  Restart();
  // Slot 2 is saved before any frame is run, with no widget open.
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  ASSERT_TRUE(host_->SaveGame(2));
  ASSERT_TRUE(host_->LoadGame(1));
  // Shows that slot 1 did bring the widgets up; without it the check after loading slot 2 could
  // pass on an empty screen.
  ASSERT_NE(Button(), nullptr);
  ASSERT_TRUE(host_->LoadGame(2));
  ExpectNoWidgets();
  EXPECT_EQ(g_gameData->sceneTitle, "");
  ASSERT_TRUE(host_->LoadGame(1));
  // Slot 1 has just filled the record. Saving and loading slot 3 after the reset shows that the
  // record was cleared too, not just the widgets on screen.
  host_->Reset();
  ASSERT_TRUE(host_->SaveGame(3));
  ASSERT_TRUE(host_->LoadGame(3));
  ExpectNoWidgets();
}

// The bad values are written straight into the live record and the screen is rebuilt from it, so
// no slot file takes part.
TEST_F(StateWidgets, ADamagedRecordRebuildsWhatItCanAndReadsNoTextPastItsField) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  host_->Reset();
  GameSaveRecord& record = Record();
  LifeBarState& bar = record.lifeBars[3];
  bar.present = 1;
  // Fills the field to its last byte, leaving no terminator to stop a read.
  std::memset(bar.imageName, 'x', sizeof bar.imageName);
  bar.opened = 1;
  bar.maximum = std::numeric_limits<int32_t>::max();
  bar.value = std::numeric_limits<int32_t>::max();
  bar.level = std::numeric_limits<int32_t>::max();
  record.vibeButtonValue0 = 99;
  std::memset(record.widgetText893819, 'g', sizeof record.widgetText893819);
  record.value894332 = 0x5A5A5A5A;
  // NaN fails every ordered comparison, so a plain range clamp can let it through.
  SetOtokogiMeterLevel(record, std::numeric_limits<float>::quiet_NaN());
  std::memset(record.calendarImage, 'c', sizeof record.calendarImage);
  std::memset(record.calendarTimeImage, 't', sizeof record.calendarTimeImage);

  ASSERT_TRUE(host_->ResumeFromSaveData());
  CLifeBar* restored = host_->lifeBars[3];
  ASSERT_NE(restored, nullptr);
  // The last byte gives way to a terminator, so one x fewer than the field's size remains.
  EXPECT_EQ(std::string(restored->record->imageName), std::string(sizeof bar.imageName - 1, 'x'));
  // The largest int32 is cut to 9999 for the maximum and the value, and to 99 for the level
  // figure.
  EXPECT_EQ(+restored->record->maximum, 9999);
  EXPECT_EQ(+restored->record->value, 9999);
  EXPECT_EQ(restored->levelFigure.value, 99);

  ASSERT_NE(Button(), nullptr);
  // The saved 99 is logged and the button still appears, in state 2.
  EXPECT_EQ(Button()->state, 2);
  EXPECT_EQ(Button()->labels[0], std::string(255, 'g'));
  EXPECT_TRUE(Logged("saved level 99"));

  ASSERT_NE(host_->otokogiMeter, nullptr);
  EXPECT_FALSE(std::isnan(host_->otokogiMeter->level));

  ASSERT_NE(Calendar(), nullptr);
  // Unlike the bar's name, a calendar name may use its whole field, so all its bytes are kept and
  // none beyond.
  EXPECT_EQ(Calendar()->image, std::string(sizeof record.calendarImage, 'c'));
  EXPECT_EQ(Calendar()->timeImage, std::string(sizeof record.calendarTimeImage, 't'));
}

// The water gun is the story's from the statement that offers it: a save from before then loads
// without it, one from after with it, also after a restart; the title return has none.
TEST_F(StateWidgets, TheWaterGunComesWithTheSavesMadeAfterTheStoryOfferedIt) {
  // The label is where the title return at the end of the test jumps to.
  const std::vector<ScriptFile> story = {{"a.txt", "WATERGUN.ON()\nEND\nLABEL TITLE\nEND\n"}};
  MakeHost(story);
  // No frame has run yet, so this save is from before WATERGUN.ON.
  ASSERT_TRUE(host_->SaveGame(2));
  Frames(2);
  ASSERT_NE(CWaterGun::Current(), nullptr);
  ASSERT_TRUE(host_->SaveGame(1));

  ASSERT_TRUE(host_->LoadGame(2));
  EXPECT_EQ(CWaterGun::Current(), nullptr);
  ASSERT_TRUE(host_->LoadGame(1));
  EXPECT_NE(CWaterGun::Current(), nullptr);

  Restart();
  MakeHost(story);
  ASSERT_EQ(CWaterGun::Current(), nullptr);
  // Switched off first, so that finding it on afterwards can only be the work of the load.
  options_->waterGunAvailable = false;
  ASSERT_TRUE(host_->LoadGame(1));
  EXPECT_NE(CWaterGun::Current(), nullptr);
  EXPECT_TRUE(options_->waterGunAvailable) << "the switch is offered again";
  host_->ReturnToTitle("TITLE");
  EXPECT_EQ(CWaterGun::Current(), nullptr);
}

}  // namespace
