// The graphic configuration screen over a main object, with a story host of the test's own that
// records what the screen asks of the story, and a configuration file in the test's data folder
// that holds every part on one page.
#include "system/config/normal_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_fixture.h"
#include "base/files/folders.h"
#include "base/float_to_int.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "support/captured_log.h"
#include "support/pixels.h"
#include "support/quiet_system_host.h"
#include "system/config/normal_config_rules.h"
#include "system/dialog/dialog_manager.h"

namespace {

using namespace normal_config;

// A story that records the calls of the configuration screen.
class RecordingStory : public QuietSystemHost {
 public:
  void ReturnToTitle() override { calls.push_back("ReturnToTitle"); }
  bool JumpToBacklogLine() override { return false; }
  // Locks and unlocks are only counted and stay out of calls, so a test can compare the last
  // entries of calls without them in between.
  void LockButtons() override { ++locks; }
  void UnlockButtons() override { ++unlocks; }
  void RecreateMessageWindow(const std::string& name, bool redisplay) override {
    // The flag becomes a suffix, so one string comparison covers both the name and the flag:
    // "window2" with true is recorded as "RecreateMessageWindow window2 redisplay".
    calls.push_back("RecreateMessageWindow " + name + (redisplay ? " redisplay" : ""));
  }
  void RecreateAdvMenus() override { calls.push_back("RecreateAdvMenus"); }
  void RecreateTopMenu(const std::string& name) override {
    calls.push_back("RecreateTopMenu " + name);
  }
  void RecreateBottomMenu(const std::string& name) override {
    calls.push_back("RecreateBottomMenu " + name);
  }
  bool IsDlcPresent(int32_t n) const override { return n == 3; }
  void SetMessageFont(const std::string& name) override {
    calls.push_back("SetMessageFont " + name);
  }
  void PlayVoice(const std::string& file) override { calls.push_back("PlayVoice " + file); }
  void ReplayFirstSound() override { calls.push_back("ReplayFirstSound"); }

  int locks = 0;
  int unlocks = 0;
  // In the order the calls arrive, and never cleared, so the tests either search the list or
  // compare its last entries.
  std::vector<std::string> calls;
};

// A 20 x 20 button element at (x, y) with all three images.
std::string ButtonAt(const char* name, int x, int y) {
  return "<" + std::string(name) + " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" file=\"b.png\" over=\"b.png\" on=\"b.png\"/>";
}

// The off button starts 30 dots right of the on button. With 20-dot pictures a toggle is 50 dots
// wide, which fits the 60-dot columns ConfigXml gives it.
std::string TogglePart(const char* name, int x, int y) {
  return "<" + std::string(name) + ">" + ButtonAt("on", x, y) + ButtonAt("off", x + 30, y) + "</" +
         name + ">";
}

// The order here decides only the place in ConfigXml's grid. The 35 names fill seven rows of five,
// the last at y 132. One more name would open a row at y 154 whose buttons reach down to 174, over
// the effect buttons that start at 170.
const char* const kToggleNames[] = {"backlogjump",
                                    "longpressskip",
                                    "clickeffect",
                                    "effectmode2",
                                    "windowmode2",
                                    "dramaticmode",
                                    "dialogcheck",
                                    "network",
                                    "gamepad",
                                    "windowmode",
                                    "autosave",
                                    "savecheck",
                                    "loadcheck",
                                    "quicksavecheck",
                                    "quickloadcheck",
                                    "overwritecheck",
                                    "deletecheck",
                                    "returntitlecheck",
                                    "exitgamecheck",
                                    "voiceboost",
                                    "voicekeep",
                                    "voiceauto",
                                    "storyskip",
                                    "skipmode",
                                    "skipmodealpha",
                                    "skipmodefast",
                                    "fontbold",
                                    "fontedge",
                                    "fontshadow",
                                    "dataupload",
                                    "userflag01",
                                    "continueskipmode",
                                    "continueautomode",
                                    "stanbyvoiceautomode",
                                    "automaticwindowswitch"};

// Ten rows, 22 dots apart from y 200: the last one stands at 398 and ends at 418, still inside the
// 480 dots of the window.
const char* const kVolumeNames[] = {"mastervolume", "bgmvolume",   "sevolume",  "systemsevolume",
                                    "hsevolume",    "voicevolume", "bgvvolume", "autospeed",
                                    "messagespeed", "windowalpha"};

// Every part on "mainconfig", none over another (the toggles in a grid at the top); "soundconfig"
// holds two tabs and the back button; "empty" holds nothing.
std::string ConfigXml() {
  std::string main;
  int i = 0;
  for (const char* name : kToggleNames) {
    // The column is i % 5 and the row i / 5: "network" has i = 7 and goes to x = 10 + 60 * 2 =
    // 130, y = 22 * 1 = 22.
    main += TogglePart(name, 10 + 60 * (i % 5), 22 * (i / 5));
    ++i;
  }
  main += "<effect>" + ButtonAt("on", 10, 170) + ButtonAt("on2", 40, 170) +
          ButtonAt("off", 70, 170) + "</effect>";
  main += "<hvision>" + ButtonAt("on", 110, 170) + ButtonAt("ona", 140, 170) +
          ButtonAt("onb", 170, 170) + ButtonAt("off", 200, 170) + "</hvision>";
  main += ButtonAt("back", 400, 10) + ButtonAt("initialize", 400, 40) + ButtonAt("exit", 400, 70) +
          ButtonAt("title", 400, 100) + ButtonAt("soundtab", 430, 10) +
          ButtonAt("savetab", 430, 40);
  int y = 200;
  for (const char* name : kVolumeNames) {
    main += "<" + std::string(name) + "><slider x=\"40\" y=\"" + std::to_string(y) +
            "\" file=\"track.png\" button=\"b.png\"/><mutebutton x=\"10\" y=\"" +
            std::to_string(y) + "\" off=\"b.png\" on=\"b.png\"/></" + name + ">";
    y += 22;
  }
  // The key buttons start again at the height of the first slider and stand beside the sliders: a
  // track runs from x 40 to 140, and the first key button is at x 200.
  y = 200;
  // Four buttons for each action, in this order. The tests count on it: kKeyAssignFirst + 4 is the
  // bomb's b1, the first button after the shot's four.
  for (const char* action : {"shotbutton", "bombbutton", "rapidshotbutton", "skipbutton"}) {
    main += "<" + std::string(action) + ">" + ButtonAt("b1", 200, y) + ButtonAt("b2", 230, y) +
            ButtonAt("b3", 260, y) + ButtonAt("b4", 290, y) + "</" + action + ">";
    y += 22;
  }
  main += "<font>" + ButtonAt("down", 200, 300) + ButtonAt("up", 230, 300) +
          "<text x=\"260\" y=\"300\" size=\"12\" color=\"#FFFFFF\"/></font>";
  main +=
      "<charactervoice><voice00><slider x=\"400\" y=\"300\" file=\"track.png\" "
      "button=\"b.png\"/><mutebutton x=\"520\" y=\"300\" off=\"b.png\" on=\"b.png\"/>"
      "</voice00><area x1=\"0\" y1=\"0\" x2=\"640\" y2=\"480\"/></charactervoice>";
  const std::string sound =
      "<soundconfig>" + ButtonAt("back", 400, 10) + ButtonAt("maintab", 430, 10) + "</soundconfig>";
  return "<config x=\"0\" y=\"0\"><base file=\"base.png\"/><mainconfig>" + main + "</mainconfig>" +
         sound + "<empty/></config>";
}

// Gives each test a data folder with the configuration file and its pictures, and puts the
// recording story in place of the global host. A test opens a page with Open, acts on it through
// Choose, Click or Key, and then reads the options, the screen or the story's record.
class NormalConfigTest : public MainFixture {
 protected:
  // Set in the constructor because it runs before SetUp, so the base fixture's SetUp already finds
  // this size. The layout of ConfigXml is made for it.
  NormalConfigTest() {
    width_ = 640;
    height_ = 480;
  }
  void SetUp() override {
    MainFixture::SetUp();
    g_dataFolder = (folder_ / "data").string() + "/";
    std::filesystem::create_directories(folder_ / "data/kuv/config");
    for (const char* image : {"b.png", "base.png"}) {
      WritePng((folder_ / "data/kuv/config" / image).string(), 20, 20, {200, 200, 200, 255});
    }
    WritePng((folder_ / "data/kuv/config/track.png").string(), 100, 20, {90, 90, 90, 255});
    std::ofstream(folder_ / "data/kuv/config/config.xml") << ConfigXml();
    // Named with backslashes and relative to the data folder; it is the same file that the line
    // above wrote under data/kuv/config.
    settings_->configFile = "kuv\\config\\config.xml";
    settings_->configFolder = "kuv\\config\\";
    // story_ is a member and goes away with the fixture, so the global pointer must be given its
    // former host back in TearDown or it would dangle.
    previousHost_ = g_systemHost;
    g_systemHost = &story_;
  }
  void TearDown() override {
    // The tasks are deleted while story_ is still the host, so anything they ask of the story on
    // their way out reaches a live object. This also clears away a screen or dialog that a failed
    // test left open.
    DeleteTasksOfKind(CDialogManager::kKind);
    DeleteTasksOfKind(CNormalConfig::kKind);
    g_systemHost = previousHost_;
    g_dataFolder.clear();
    MainFixture::TearDown();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  // One frame with the key down and one with it up, so that two calls in a row are two separate
  // presses and not one long one.
  void Key(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
  // The pointer moves a frame before the button goes down, so the press comes when the pointer
  // already rests on its target. The two frames after the release leave time for the decision to
  // be taken.
  void Click(int x, int y) {
    KitTestSetMousePoint(x, y);
    Frames(1);
    KitTestSetMouseButtons(InputMouseLeft);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  // The screen opened as the main object opens it, past the sets' first frames that take no
  // decision.
  CNormalConfig* Open(const std::string& page) {
    // The pointer is not kept: the screen is a task that WalkTasks finds by its kind, and Screen
    // looks it up again after the frames have run.
    new CNormalConfig(false, false, page);
    Frames(20);
    return Screen();
  }
  // Null when no screen is open, which is how the tests see that one has closed. A tab replaces
  // the task, so a pointer taken before a tab is chosen must not be used after it.
  static CNormalConfig* Screen() {
    CNormalConfig* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CNormalConfig::kKind) found = static_cast<CNormalConfig*>(task);
    });
    return found;
  }
  static CDialogManager* Dialog() {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  // A press of the main set's button as the set reports it, taken by the screen's next update.
  void Choose(int32_t index) {
    // Works without the pointer, so it reaches buttons wherever they stand. The two ASSERTs leave
    // only this helper: a missing button fails the test, but the caller goes on with its next
    // line.
    CNormalConfig* screen = Screen();
    ASSERT_NE(screen, nullptr);
    CButton* button = screen->mainSet->GetButton(index);
    ASSERT_NE(button, nullptr) << index;
    button->Press();
    // Press alone changes the button; the screen learns of the decision from the set's result, so
    // both are needed before the frame runs.
    screen->mainSet->result = index;
    Frames(1);
  }

  RecordingStory story_;
  CSystemHost* previousHost_ = nullptr;
};

TEST_F(NormalConfigTest, EachToggleAndSliderIsBoundToItsOption) {
  CNormalConfig* screen = Open("mainconfig");
  ASSERT_NE(screen, nullptr);
  CGlobalConfig& o = *options_;
  struct Case {
    // An off of -1 marks a mute button, which has no partner and is skipped below. In a pair the
    // off button carries the opposite value: for the backlog jump, button 5 is bound to true and
    // button 6 to false.
    int32_t on, off;
    bool* option;
    bool onValue;
  };
  // Two rows point into the screen's own parts instead of the options. The effect mode is a number
  // from 1 to 3, not a flag, so its toggle sets a flag of the screen, which then turns it into the
  // number; the windowed toggle has such a flag as well.
  const Case cases[] = {
      {5, 6, &o.enableBacklogJump, true},
      {7, 8, &o.enableLongPressSkip, true},
      {9, 10, &o.enableClickEffect, true},
      {0x60, 0x61, &screen->parts.effect3, true},
      {0x5E, 0x5F, &screen->parts.windowed, true},
      {0x59, 0x5A, &o.enableDramaticMode, true},
      {0x57, 0x58, &o.enableDialogCheck, true},
      {0x6C, 0x6D, &o.enableNetwork, true},
      {0x6E, 0x6F, &o.enablePad, true},
      {0x52, 0x53, &o.enableAutoSave, true},
      {0x66, 0x67, &o.enableVoiceBoost, true},
      {0x68, 0x69, &o.enableVoiceKeep, true},
      {0x6A, 0x6B, &o.voiceAutoSwitch, true},
      {0x74, 0x75, &o.enableStorySkip, true},
      {0x20, 0x21, &o.enableSkipMode, true},
      {0x22, 0x23, &o.enableSkipModeAlpha, true},
      {0x24, 0x25, &o.enableSkipModeFast, true},
      {0x27, 0x28, &o.enableFontBold, true},
      {0x29, 0x2A, &o.enableFontEdge, true},
      {0x2B, 0x2C, &o.enableFontShadow, true},
      {0x70, 0x71, &o.enableDataUpload, true},
      {0x36, 0x37, &o.userFlag1, true},
      {0x2D, 0x2E, &o.ContinueSkipmodeAfterChoice, true},
      {0x2F, 0x30, &o.ContinueAutomodeAfterChoice, true},
      {0x31, 0x32, &o.StandbyForSoundReproductionInAutomode, true},
      {0x33, 0x34, &o.AutomaticWindowSwitching, true},
      {0x41, -1, &o.masterMute, true},
      {0x44, -1, &o.bgmMute, true},
      {0x47, -1, &o.soundEffectMute, true},
      {0x4A, -1, &o.systemSoundMute, true},
      {0x4D, -1, &o.eroSoundEffectMute, true},
      {0x64, -1, &o.voiceMute, true},
      {0x50, -1, &o.backgroundVoiceMute, true},
  };
  for (const Case& c : cases) {
    for (int32_t index : {c.on, c.off}) {
      if (index < 0) continue;
      const CButton* button = screen->mainSet->GetButton(index);
      ASSERT_NE(button, nullptr) << index;
      // This compares addresses, not values, so a button bound to the wrong option fails even when
      // both options happen to hold the same value.
      EXPECT_EQ(button->boundFlag, c.option) << index;
      EXPECT_EQ(button->boundValue, index == c.on ? c.onValue : !c.onValue) << index;
    }
  }
  // The don't-ask toggles: "on" shows the dialog, "off" silences it.
  for (const DontAskPart& part : kDontAskParts) {
    // Off comes first so that the on button has a true flag to clear. The other way round, a flag
    // that was false from the start would pass the second check with nothing done.
    Choose(part.off);
    EXPECT_TRUE(o.disableDialog[part.dialogKind]) << part.element;
    Choose(part.on);
    EXPECT_FALSE(o.disableDialog[part.dialogKind]) << part.element;
  }
  // The sliders start at their options and write them back when moved.
  struct SliderCase {
    int32_t index;
    int32_t* option;
  };
  const SliderCase sliders[] = {{0x43, &o.bgmVolume},         {0x46, &o.soundEffectVolume},
                                {0x49, &o.systemSoundVolume}, {0x4C, &o.eroSoundEffectVolume},
                                {0x63, &o.voiceVolume},       {0x4F, &o.backgroundVoiceVolume},
                                {0x3D, &o.automodeSpeed},     {0x3C, &o.messageSpeed},
                                {0x26, &o.windowAlpha},       {0x40, &o.masterVolume}};
  for (const SliderCase& s : sliders) {
    CButton* slider = screen->mainSet->GetButton(s.index);
    ASSERT_NE(slider, nullptr) << s.index;
    // Setting the value moves the slider only. The option is a whole number that the screen writes
    // in its next update, hence the frame before the check.
    slider->SetValue(33.0f);
    Frames(1);
    EXPECT_EQ(*s.option, 33) << s.index;
  }
  // Moving the system-sound and voice sliders plays their tests.
  EXPECT_NE(std::find(story_.calls.begin(), story_.calls.end(), "ReplayFirstSound"),
            story_.calls.end());
  // The entry is compared whole, trailing space included, because PlayVoice puts the file name
  // straight after that space.
  EXPECT_NE(std::find(story_.calls.begin(), story_.calls.end(), "PlayVoice "), story_.calls.end());
  // The character voices live in a button set of their own. The first voice has its slider at
  // kCharacterFirst and its mute button at the next index, and both belong to entry 0 of the
  // option arrays.
  CButton* character = screen->characterSet->GetButton(kCharacterFirst);
  ASSERT_NE(character, nullptr);
  character->SetValue(25.0f);
  Frames(1);
  EXPECT_EQ(o.characterVoiceVolume[0], 25);
  EXPECT_EQ(screen->characterSet->GetButton(kCharacterFirst + 1)->boundFlag,
            &o.characterVoiceMute[0]);
}

TEST_F(NormalConfigTest, DecisionsSetTheOptionsTheyStandFor) {
  CGlobalConfig& o = *options_;
  Open("mainconfig");
  struct Case {
    int32_t index;
    const int32_t* field;
    int32_t expected;
  };
  // The cases run in order on one open page, each from the state the one before it left. So the
  // font steps show the wrap between two choices: up from 0 gives 1, up again gives 0, and down
  // from 0 gives 1.
  const Case cases[] = {
      {kEffect1, &o.effectMode, 1},
      {kEffect2, &o.effectMode, 2},
      {kEffect3, &o.effectMode, 3},
      {kSkin2, &o.skinMode, 2},
      {kSkin0, &o.skinMode, 0},
      {kUserConfigOn, &o.userConfigNumber, 1},
      {kFontUp, &o.messageFontChoice, 1},
      {kFontUp, &o.messageFontChoice, 0},
      {kFontDown, &o.messageFontChoice, 1},
  };
  for (const Case& c : cases) {
    Choose(c.index);
    EXPECT_EQ(*c.field, c.expected) << c.index;
  }
  EXPECT_EQ(story_.calls.back(), "SetMessageFont ＭＳ 明朝");
  // The radio look follows the option, also when it changed elsewhere.
  o.skinMode = 3;
  // The option was changed behind the screen's back, so the selected look can only be right if the
  // update reads the option again and does not rely on the last press.
  Frames(1);
  EXPECT_TRUE(Screen()->mainSet->GetButton(kSkin3)->selected);
  EXPECT_FALSE(Screen()->mainSet->GetButton(kSkin0)->selected);
  // With the "effectmode2" toggle on the page the toggle decides: effect 3 or 2.
  Choose(0x61);
  // 0x61 is the toggle's off button, so the flag it is bound to becomes false and the mode 2; 0x60
  // would give 3.
  EXPECT_EQ(o.effectMode, 2);
  EXPECT_TRUE(Screen()->mainSet->GetButton(kEffect2)->selected);

  // The bomb takes b1, which the shot held: the shot takes the bomb's bit.
  Choose(kKeyAssignFirst + 4);
  // The entries are the shot, the bomb, the rapid shot and the skip. Before the press the shot
  // held 16 and the bomb 32. The two change places and the others stay, so no two actions share a
  // bit.
  EXPECT_EQ(o.padButtonMap, (std::array<int32_t, 4>{32, 16, 64, 128}));

  // The automatic window switch: off, the usual window and menus; on, the ones the story chose.
  Choose(kWindowSwitchOff);
  EXPECT_FALSE(o.AutomaticWindowSwitching);
  const std::vector<std::string> off = {"RecreateMessageWindow messagewindow redisplay",
                                        "RecreateAdvMenus"};
  // Only the last two entries are compared, in order, since calls still holds those of the earlier
  // steps.
  EXPECT_EQ(std::vector<std::string>(story_.calls.end() - 2, story_.calls.end()), off);
  ASSERT_NE(g_gameData, nullptr);
  // The names are filled in just before the switch goes on, as they are what the screen must hand
  // to the story: one window and two menus by name, where switching off asked for the usual ones.
  g_gameData->scriptSaveData.advMessageWindowSettingName = "window2";
  g_gameData->scriptSaveData.advTopMenuSettingName = "top2";
  g_gameData->scriptSaveData.advBottomMenuSettingName = "bottom2";
  Choose(kWindowSwitchOn);
  EXPECT_TRUE(o.AutomaticWindowSwitching);
  const std::vector<std::string> on = {"RecreateMessageWindow window2 redisplay",
                                       "RecreateTopMenu top2", "RecreateBottomMenu bottom2"};
  EXPECT_EQ(std::vector<std::string>(story_.calls.end() - 3, story_.calls.end()), on);

  // The save tab is shown but cannot be chosen while the story's menus are off.
  EXPECT_TRUE(Screen()->mainSet->GetButton(0x8C)->clickable);
  // The page is closed and opened again after the change, so the check below looks at a newly
  // built tab button.
  story_.menuEnabled = false;
  Key(kKeyEscape);
  Open("mainconfig");
  EXPECT_FALSE(Screen()->mainSet->GetButton(0x8C)->clickable);
}

TEST_F(NormalConfigTest, AMissingPageOrFileBuildsNothingAndEscapeStillCloses) {
  struct Case {
    const char* file;
    const char* page;
  };
  // Four ways to have no toggles: a page with other parts only, a page without content, a page the
  // file does not have, and a file that does not exist.
  const Case cases[] = {
      {"kuv\\config\\config.xml", "soundconfig"},
      {"kuv\\config\\config.xml", "empty"},
      {"kuv\\config\\config.xml", "nosuchpage"},
      {"kuv\\config\\absent.xml", "mainconfig"},
  };
  for (const Case& c : cases) {
    settings_->configFile = c.file;
    // Set to true so that the last check of the loop means something: a toggle that was not built
    // must not write false into its option when the screen runs and closes.
    options_->enableBacklogJump = true;
    // The capture starts before the screen is made, because a failed load is logged while it is
    // being constructed. Each case has its own capture, so the message of one cannot count for
    // another.
    CapturedLog log;
    new CNormalConfig(false, false, c.page);
    // Both sides are truth values: the message must appear for the absent file and must not appear
    // for the other three cases.
    EXPECT_EQ(log.Has("absent.xml 読み込みに失敗しました"),
              std::string(c.file).find("absent") != std::string::npos)
        << c.page;
    Frames(20);
    CNormalConfig* screen = Screen();
    ASSERT_NE(screen, nullptr) << c.page;
    // No toggle part on any of these pages: buttons 5 and 6 are not built.
    EXPECT_EQ(screen->mainSet->GetButton(5), nullptr) << c.page;
    EXPECT_EQ(screen->mainSet->GetButton(6), nullptr) << c.page;
    // Even a screen with nothing on it counts as open, and Escape must clear the flag again.
    EXPECT_TRUE(main_->systemScreenOpen) << c.page;
    Key(kKeyEscape);
    EXPECT_EQ(Screen(), nullptr) << c.page;
    EXPECT_FALSE(main_->systemScreenOpen) << c.page;
    EXPECT_TRUE(options_->enableBacklogJump) << c.page;
  }
}

// The file with every place and size attribute's value replaced by `value`.
std::string WithPlaces(std::string xml, const std::string& value) {
  for (const char* name :
       {"x", "y", "x1", "y1", "x2", "y2", "width", "height", "buttonx", "buttony", "size"}) {
    // The leading space and the closing =" make the match exact: the search for x finds neither
    // buttonx nor x1.
    const std::string opening = std::string(" ") + name + "=\"";
    // The search goes on behind the value just written, with the positions of the changed string.
    // After x="400" becomes x="-1", it resumes 4 + 2 characters on, at the closing quote.
    for (size_t at = xml.find(opening); at != std::string::npos;
         at = xml.find(opening, at + opening.size() + value.size())) {
      const size_t start = at + opening.size();
      // Replaces only what stands between the quotes, whatever its length. xml is a copy, so the
      // caller can use its own text again for the next value.
      xml.replace(start, xml.find('"', start) - start, value);
    }
  }
  return xml;
}

// Every place and size of the file at the int limits, at -1 or no integer at all: held as the
// file is read, the page builds and draws, and Escape closes it.
TEST_F(NormalConfigTest, PlacesAtTheIntLimitsAreHeldAndThePageDraws) {
  std::string xml = ConfigXml();
  // A knob slider with its area and value (found before the plain one), a sample text, and the
  // scroll bar of the voices.
  xml.replace(xml.find("</charactervoice>"), 0,
              "<scrollbar x=\"0\" y=\"0\" buttonx=\"0\" buttony=\"0\" file=\"b.png\" "
              "bar=\"b.png\"/>");
  // 12 is the length of "<mainconfig>", so the new parts go directly behind the opening tag, ahead
  // of the plain elements of the same names.
  xml.replace(xml.find("<mainconfig>") + 12, 0,
              "<bgvvolume><knob file=\"b.png\"/><area x=\"0\" y=\"0\" width=\"100\" "
              "height=\"20\"/><value x=\"0\" y=\"0\" size=\"12\"/></bgvvolume>"
              "<messagespeed><sampletext x=\"0\" y=\"0\" size=\"12\" text=\"a\"/></messagespeed>");
  for (const char* value : {"2147483647", "-2147483648", "-1", "NaN", "1e30"}) {
    SCOPED_TRACE(value);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Open has it read. It has to be written anew for each value.
    std::ofstream(folder_ / "data/kuv/config/config.xml") << WithPlaces(xml, value);
    CNormalConfig* screen = Open("mainconfig");
    ASSERT_NE(screen, nullptr);
    // The x and y of the config element itself are replaced too, so the place of the whole screen
    // is put to the test and not only that of its parts.
    EXPECT_LE(std::abs(screen->screenX), kDrawLimit);
    EXPECT_LE(std::abs(screen->screenY), kDrawLimit);
    Frames(5);
    Key(kKeyEscape);
    // The screen must be gone before the next value, or Screen could find the old one and check
    // that.
    EXPECT_EQ(Screen(), nullptr);
  }
}

TEST_F(NormalConfigTest, ATabKeepsTheStoryHeldUntilTheLastPageCloses) {
  // Shown beforehand, so that the test can tell a window hidden by the screen and brought back at
  // the end from one that was never shown.
  story_.windowShown = true;
  Open("mainconfig");
  EXPECT_FALSE(story_.windowShown);
  options_->bgmVolume = 12;
  Choose(0x86);  // the sound tab
  // The tab closes the first screen and opens another, so the screen is looked up again here.
  CNormalConfig* next = Screen();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->pageName, "soundconfig");
  EXPECT_TRUE(next->reopened);
  // The new page cannot learn this from the story, where the window is already hidden. It has to
  // be handed on from the first page, or the last one to close would leave the window hidden.
  EXPECT_TRUE(next->messageWindowWasShown);
  EXPECT_FALSE(story_.windowShown);
  // No unlock between the pages: the story must not run on for even a frame while one page gives
  // way to the next.
  EXPECT_EQ(story_.unlocks, 0);
  EXPECT_TRUE(main_->systemScreenOpen);
  // The options were saved between the pages.
  std::ifstream saved(folder_ / kUserOptionsFileName);
  EXPECT_TRUE(saved.good());
  Frames(20);
  Choose(0x87);  // back to the main page
  EXPECT_EQ(Screen()->pageName, "mainconfig");
  EXPECT_FALSE(story_.windowShown);
  Frames(20);
  Choose(kBack);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(story_.windowShown);
  EXPECT_GE(story_.unlocks, 1);
  EXPECT_FALSE(main_->systemScreenOpen);
}

TEST_F(NormalConfigTest, ADialogOverTheScreenKeepsItsInputAndItsAnswerIsActedOnAfterwards) {
  CGlobalConfig& o = *options_;
  // Set to true because the button clicked below is the off button: only then does a click that
  // gets through show in the option.
  o.enableClickEffect = true;
  CNormalConfig* screen = Open("mainconfig");
  // The click-effect "off" button under the pointer; a dialog opens over the screen.
  CButton* off = screen->mainSet->GetButton(10);
  ASSERT_NE(off, nullptr);
  // Half of the 20-dot picture is added each way, so the click lands in the middle of the button.
  const int x = static_cast<int>(off->GetX()) + 10, y = static_cast<int>(off->GetY()) + 10;
  Choose(kInitialize);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogInitialize);
  Click(x, y);
  EXPECT_TRUE(o.enableClickEffect);
  // Escape answers the dialog, not the screen.
  Key(kKeyEscape);
  // The dialog stays for its closing frames after the answer, so it can only be expected to be
  // gone once they have run.
  Frames(CDialogManager::kCloseFrames);
  EXPECT_EQ(Dialog(), nullptr);
  ASSERT_EQ(Screen(), screen);
  Frames(31);
  // The same click at the same place now works, which proves that the earlier one was held back by
  // the dialog and did not simply miss the button.
  Click(x, y);
  EXPECT_FALSE(o.enableClickEffect);

  // A "yes" to the initializing dialog: the options go back to their defaults (the dialog's
  // action empties the don't-ask list), and the parts show them and keep working.
  o.masterVolume = 30;
  // Slider and option are both put at 30, so the 100 found on both further down can only come from
  // the reset.
  screen->mainSet->GetButton(0x40)->SetValue(30.0f);
  Choose(0x11);  // the save dialog silenced
  ASSERT_TRUE(o.disableDialog[1]);
  Choose(kInitialize);
  ASSERT_NE(Dialog(), nullptr);
  // The test resets the options itself in place of the dialog's action; Answer then delivers the
  // "yes", after which the screen has to take its parts from the options again.
  o.ResetToDefaults();
  Dialog()->Answer(CDialogManager::kAnswerYes);
  Frames(CDialogManager::kCloseFrames + 2);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(o.masterVolume, 100);
  EXPECT_EQ(TruncateToInt(screen->mainSet->GetButton(0x40)->GetValue()), 100);
  // The screen keeps its own flag for this toggle beside disableDialog[1], and the reset must
  // reach it too, or the toggle would go on showing the old choice.
  EXPECT_FALSE(screen->parts.dontAsk[0]);
  Choose(0x11);
  EXPECT_TRUE(o.disableDialog[1]);
  Choose(0x10);
  EXPECT_FALSE(o.disableDialog[1]);
  EXPECT_EQ(Screen(), screen);
}

TEST_F(NormalConfigTest, AWindowModeToggleFallsBackToWindowedWhenRefused) {
  options_->windowMode = 0;
  Open("mainconfig");
  // Refused only after the page is open, so the refusal meets the change made by the toggle and
  // not the opening.
  KitTestRefuseFullScreen(true);
  Choose(0x5F);  // the windowed toggle off: full screen wanted
  Frames(1);
  EXPECT_EQ(options_->windowMode, 0);
  EXPECT_TRUE(Screen()->parts.windowed);
  // The refusal belongs to the kit and not to this fixture, so it is lifted here for the tests
  // that follow. The checks above are EXPECTs, which let the test reach this line even when they
  // fail.
  KitTestRefuseFullScreen(false);
}

TEST(NormalConfigRules, KeyBitsStayDistinct) {
  std::array<int32_t, 4> map{16, 32, 64, 128};
  // Action 0 asks for 32, which action 1 holds, so action 1 gets the 16 that action 0 gives up.
  AssignPadBit(map, 0, PadBitOfKey(1));
  EXPECT_EQ(map, (std::array<int32_t, 4>{32, 16, 64, 128}));
  // Action 3 asks for the bit it already has, and nothing moves.
  AssignPadBit(map, 3, PadBitOfKey(3));
  EXPECT_EQ(map, (std::array<int32_t, 4>{32, 16, 64, 128}));
  // There are only actions 0 to 3; an index of 4 leaves the map as it is instead of writing behind
  // its end.
  AssignPadBit(map, 4, 16);
  EXPECT_EQ(map, (std::array<int32_t, 4>{32, 16, 64, 128}));
  // Two font choices in a ring: one step down from 0 comes to 1, and one step up from 1 comes back
  // to 0.
  EXPECT_EQ(SteppedFontChoice(0, -1), 1);
  EXPECT_EQ(SteppedFontChoice(1, 1), 0);
}

}  // namespace
