// The quick menus on a headless game: the slide in and out and its linger, tablet mode, the
// hotkeys and gestures against missing, inactive and active buttons, a scene replay's dimmed
// buttons, the volume slider while muted, the window-mode switch that falls back and the
// calendar button.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/menus/adv_menu.h"
#include "adv/window/message_window.h"
#include "app/main_fixture.h"
#include "base/log.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "support/pixels.h"
#include "system/config/system_config.h"
#include "system/dialog/dialog_manager.h"
#include "widgets/calendar/adv_calendar.h"

namespace {

constexpr int kAreaBottom = 40;
// The tall "hide" button reaches below the area.
constexpr int kHideX = 28 * 30, kHideBelowAreaY = 60;
// A place in the area on no button.
constexpr int kAreaX = 1200, kAreaY = 20;
constexpr int kAwayX = 640, kAwayY = 400;

std::string ButtonXml(const char* name, int index, const char* image = "b.png") {
  return "<" + std::string(name) + " x=\"" + std::to_string(index * 30) + "\" y=\"5\" normal=\"" +
         image + "\" over=\"" + image + "\" on=\"" + image + "\"/>";
}

class MenuTest : public MainFixture {
 protected:
  MenuTest() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    g_dataFolder = (folder_ / "data").string() + "/";
    std::filesystem::create_directories(folder_ / "data/kuv/menu");
    WritePng((folder_ / "data/kuv/menu/b.png").string(), 20, 20, {200, 200, 200, 255});
    WritePng((folder_ / "data/kuv/menu/tall.png").string(), 20, 80, {200, 200, 200, 255});
    settings_->menuFile = "kuv\\menu\\menu.xml";
    settings_->menuFolder = "kuv\\menu\\";
    settings_->configDesign.gameData.maxSize = 4;
    WriteMenu("15");
    host_ = new CAdvScript();
    main_->script = host_;
  }
  void TearDown() override {
    KitTestRefuseFullScreen(false);
    ShutdownTaskSystem();
    g_dataFolder.clear();
    MainFixture::TearDown();
  }

  // The top menu with every button the tests press, sliding in from 40 dots above over `time`
  // frames (no attribute when empty); and an element with no buttons at all.
  void WriteMenu(const std::string& time) {
    const std::string timeAttribute = time.empty() ? "" : " time=\"" + time + "\"";
    std::string buttons;
    const std::pair<const char*, int> plain[] = {
        {"save", 1},        {"quicksave", 2},   {"load", 4},      {"quickload", 5}, {"config", 7},
        {"volume", 13},     {"volumemute", 14}, {"automode", 19}, {"skip", 20},     {"backlog", 21},
        {"windowmode", 23}, {"calendar", 27},   {"next", 32},     {"back", 33},
    };
    for (const auto& [name, index] : plain) buttons += ButtonXml(name, index);
    buttons += ButtonXml("hide", 28, "tall.png");
    buttons +=
        "<soundvolume x=\"450\" y=\"5\" normal=\"b.png\" over=\"b.png\">"
        "<slider x=\"450\" y=\"30\" normal=\"tall.png\" cursor=\"b.png\" bar=\"b.png\"/>"
        "</soundvolume>";
    std::ofstream(folder_ / "data/kuv/menu/menu.xml")
        << "<advtopmenu><position x=\"0\" y=\"0\" height=\"40\" hiddenx=\"0\" hiddeny=\"-40\""
        << timeAttribute << "/><area left=\"-1\" right=\"1280\" top=\"-1\" bottom=\"" << kAreaBottom
        << "\"/><button>" << buttons << "</button></advtopmenu>"
        << "<emptymenu><position height=\"40\" hiddeny=\"-40\" time=\"15\"/></emptymenu>";
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  void PointAt(int x, int y) { KitTestSetMousePoint(x, y); }
  // The menu called in by the pointer and fully in.
  void ShowMenu() {
    PointAt(kAreaX, kAreaY);
    Frames(20);
    ASSERT_EQ(Menu()->state, CAdvMenu::kShown);
  }
  void Key(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
  }
  // A drag of (dx, dy) from the middle of the screen, let go in the last frame.
  void Drag(int dx, int dy) {
    PointAt(kAwayX, kAwayY);
    Frames(1);
    KitTestSetMouseButtons(InputMouseLeft);
    Frames(1);
    PointAt(kAwayX + dx, kAwayY + dy);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(1);
  }
  CAdvMenu* Menu() { return host_->TopMenu(); }
  // The backlog gestures need no button, so whichever menu runs first takes them.
  bool BacklogOpened() {
    return host_->TopMenu()->buttonsSuspended || host_->BottomMenu()->buttonsSuspended;
  }
  CDialogManager* Dialog() {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  // The page of the configuration or save/load screen just opened, empty when none was.
  std::string ScreenPage() {
    std::string page;
    WalkTasks([&page](Task* task) {
      if (task->kind == kConfigScreenKind) page = static_cast<CSystemConfig*>(task)->pageText;
    });
    return page;
  }
  // Everything a case may have opened or switched, gone again.
  void Settle() {
    DeleteTasksOfKind(CDialogManager::kKind);
    DeleteTasksOfKind(kConfigScreenKind);
    main_->systemScreenOpen = 0;
    host_->autoMode = host_->skipMode = 0;
    host_->inSceneReplay = 0;
    host_->lineWasRead = 0;
    KitTestReleaseAllInput();
    Frames(31);
  }

  CAdvScript* host_ = nullptr;  // owned by the main object
};

TEST_F(MenuTest, SlidesInOverItsTimeAndOutAfterTheLinger) {
  struct Case {
    const char* time;
    int frames;  // a slide shorter than a frame takes one
  };
  for (const Case& c : {Case{"15", 15}, Case{"0", 1}, Case{"", 1}}) {
    SCOPED_TRACE(c.time);
    WriteMenu(c.time);
    host_->RecreateTopMenu("advtopmenu");
    PointAt(kAwayX, kAwayY);
    Frames(2);
    ASSERT_EQ(Menu()->state, CAdvMenu::kHidden);
    EXPECT_FLOAT_EQ(Menu()->slideY, -40.0f);

    PointAt(kAreaX, kAreaY);
    Frames(1);
    EXPECT_EQ(Menu()->state, CAdvMenu::kOpening);
    Frames(c.frames - 1);
    if (c.frames > 1) {
      EXPECT_EQ(Menu()->state, CAdvMenu::kOpening);
      EXPECT_GT(Menu()->alpha, 0.3f);
      EXPECT_LT(Menu()->alpha, 1.0f);
      EXPECT_LT(Menu()->slideY, 0.0f);
    }
    Frames(1);
    EXPECT_EQ(Menu()->state, CAdvMenu::kShown);
    EXPECT_FLOAT_EQ(Menu()->slideY, 0.0f);
    EXPECT_FLOAT_EQ(Menu()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(Menu()->buttonSet->offsetY, 0.0f);

    // The pointer gone, the menu stays 90 frames, then slides out.
    PointAt(kAwayX, kAwayY);
    Frames(CAdvMenu::kLingerFrames);
    EXPECT_EQ(Menu()->state, CAdvMenu::kShown);
    Frames(1);
    EXPECT_EQ(Menu()->state, CAdvMenu::kClosing);
    Frames(c.frames);
    EXPECT_EQ(Menu()->state, CAdvMenu::kHidden);
    EXPECT_FLOAT_EQ(Menu()->slideY, -40.0f);
    EXPECT_NEAR(Menu()->alpha, 0.3f, 1e-6);
  }
}

TEST_F(MenuTest, APointerRestingOnAButtonKeepsTheMenu) {
  ShowMenu();
  PointAt(kHideX + 10, kHideBelowAreaY);
  Frames(300);
  EXPECT_EQ(Menu()->state, CAdvMenu::kShown);
  PointAt(kAwayX, kAwayY);
  Frames(CAdvMenu::kLingerFrames + 1);
  EXPECT_EQ(Menu()->state, CAdvMenu::kClosing);
}

// A choice open while the pointer rests in the menu's corner stays on the screen and takes no
// click meant for the menu.
TEST_F(MenuTest, AChoiceStaysInSightWhileThePointerCallsTheMenu) {
  constexpr int kChoiceX = 600, kChoiceY = 300;
  constexpr KitPixel kGreen{0, 200, 0, 255};
  WritePng((folder_ / "data/choice.png").string(), 40, 20, kGreen);
  // The other menu, which would take the hold back each frame, stays out of it: the pointer
  // rests in the corner of the menu that runs last.
  host_->BottomMenu()->unusable = 1;
  host_->choiceButtons = new CSpriteButtonCtrl();
  host_->choiceButtons->AddSimpleButton(0, "choice.png", kChoiceX, kChoiceY, true);
  PointAt(kAwayX, kAwayY);
  Frames(2);
  ShowMenu();
  Frames(30);
  const KitPixel shown = KitTestReadPixel(main_->mainScreen, kChoiceX + 20, kChoiceY + 10);
  EXPECT_EQ(shown.g, kGreen.g);
  EXPECT_EQ(shown.r, 0);
  EXPECT_FALSE(host_->choiceButtons->suspended);
  KitTestSetMouseButtons(InputMouseLeft);
  Frames(1);
  KitTestSetMouseButtons(0);
  Frames(1);
  EXPECT_EQ(host_->choiceButtons->GetResult(), -1);
}

TEST_F(MenuTest, TabletModeShowsTheMenuInPlaceAndOnlyDimsIt) {
  PointAt(kAwayX, kAwayY);
  Frames(2);
  options_->enableTabletMode = true;
  PointAt(kAreaX, kAreaY);
  Frames(1);
  EXPECT_EQ(Menu()->state, CAdvMenu::kOpening);
  EXPECT_FLOAT_EQ(Menu()->slideY, 0.0f);
  EXPECT_LT(Menu()->alpha, 0.5f);
  Frames(15);
  EXPECT_EQ(Menu()->state, CAdvMenu::kShown);
  // Away past the linger and the slide: dimmed where it stands.
  PointAt(kAwayX, kAwayY);
  Frames(CAdvMenu::kLingerFrames + 16);
  EXPECT_EQ(Menu()->state, CAdvMenu::kHidden);
  EXPECT_FLOAT_EQ(Menu()->slideY, 0.0f);
  EXPECT_NEAR(Menu()->alpha, 0.3f, 1e-6);
}

TEST_F(MenuTest, HotkeysAndGesturesActOnlyForAnActiveButton) {
  enum Mode { kMissing, kInactive, kActive };
  struct Case {
    const char* name;
    std::function<void()> press;
    int button;
    // How the button is made inactive (it is active otherwise).
    std::function<void()> makeInactive;
    std::function<bool()> acted;
  };
  auto replay = [this] { host_->inSceneReplay = 1; };
  auto dim = [this](int index) {
    return [this, index] { Menu()->Button(index)->clickable = false; };
  };
  auto dialog = [this](int kind, int number) {
    return [this, kind, number] {
      const CDialogManager* d = Dialog();
      return d && d->dialogKind == kind && d->number == number;
    };
  };
  auto page = [this](const char* name) { return [this, name] { return ScreenPage() == name; }; };
  const Case cases[] = {
      {"F2", [this] { Key(kKeyF2); }, CAdvMenu::kConfig, dim(CAdvMenu::kConfig),
       page("mainconfig")},
      {"flick down", [this] { Drag(0, 300); }, CAdvMenu::kConfig, dim(CAdvMenu::kConfig),
       page("mainconfig")},
      {"F3", [this] { Key(kKeyF3); }, CAdvMenu::kSave, replay, page("save")},
      {"F4", [this] { Key(kKeyF4); }, CAdvMenu::kLoad, replay, page("load")},
      // The quick slot is the last slot the save screens list: 4 - 1.
      {"F5", [this] { Key(kKeyF5); }, CAdvMenu::kQuickSave, replay, dialog(5, 3)},
      {"F6", [this] { Key(kKeyF6); }, CAdvMenu::kQuickLoad, replay, dialog(7, 3)},
      {"F7", [this] { Key(kKeyF7); }, CAdvMenu::kAutoMode, dim(CAdvMenu::kAutoMode),
       [this] { return host_->autoMode == 1; }},
      {"flick right", [this] { Drag(300, 0); }, CAdvMenu::kAutoMode, dim(CAdvMenu::kAutoMode),
       [this] { return host_->autoMode == 1; }},
      // Skip is inactive on an unread line unless the player allows skipping those.
      {"F8", [this] { Key(kKeyF8); }, CAdvMenu::kSkip, [] {},
       [this] { return host_->skipMode == 1; }},
      {"F9", [this] { Key(kKeyF9); }, CAdvMenu::kNext, replay, dialog(14, 0)},
  };
  for (const Case& c : cases) {
    for (Mode mode : {kMissing, kInactive, kActive}) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      host_->RecreateTopMenu(mode == kMissing ? "emptymenu" : "advtopmenu");
      Settle();
      if (mode == kMissing) {
        ASSERT_EQ(Menu()->Button(c.button), nullptr);
      } else if (mode == kInactive) {
        c.makeInactive();
      } else if (c.button == CAdvMenu::kSkip) {
        host_->lineWasRead = 1;
      }
      Frames(1);
      if (mode != kMissing) {
        ASSERT_EQ(Menu()->Button(c.button)->clickable, mode == kActive);
      }
      c.press();
      EXPECT_EQ(c.acted(), mode == kActive);
    }
  }
  Settle();
}

TEST_F(MenuTest, TheBacklogAndBackGesturesNeedNoButton) {
  host_->RecreateTopMenu("emptymenu");
  Settle();
  // The wheel and a flick up open the backlog only while the message window is open.
  KitTestTurnWheel(1.0);
  Frames(1);
  EXPECT_FALSE(BacklogOpened());
  host_->MessageWindow()->Open();
  Frames(40);
  for (const auto& open : std::initializer_list<std::function<void()>>{[this] {
                                                                         KitTestTurnWheel(1.0);
                                                                         Frames(1);
                                                                       },
                                                                       [this] { Drag(0, -300); }}) {
    open();
    EXPECT_TRUE(BacklogOpened());
    Frames(2);
  }
  // Over an open smartphone the backlog stays shut, whichever way it is asked for.
  host_->backlogWindow->Close();
  Frames(40);
  host_->OpenSmartPhone();
  Frames(1);
  KitTestTurnWheel(1.0);
  Frames(1);
  EXPECT_FALSE(host_->backlogWindow->IsVisible());
  Menu()->pendingAction = 21;
  Frames(1);
  EXPECT_FALSE(host_->backlogWindow->IsVisible());
  host_->CloseSmartPhone();
  Frames(1);
  KitTestTurnWheel(1.0);
  Frames(1);
  EXPECT_TRUE(host_->backlogWindow->IsVisible());
  // A flick left is a cancel press in the next frame, or in a replay the question to leave it.
  host_->backlogWindow->Close();
  host_->MessageWindow()->Close();
  Frames(40);
  Drag(-300, 0);
  EXPECT_TRUE(main_->input.pendingRightClick);
  Settle();
  host_->inSceneReplay = 1;
  Drag(-300, 0);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogExitScene);
  Settle();
}

TEST_F(MenuTest, AReplayDimsSavingLoadingAndNext) {
  host_->inSceneReplay = 1;
  Frames(1);
  for (int index : {CAdvMenu::kSave, CAdvMenu::kQuickSave, CAdvMenu::kLoad, CAdvMenu::kQuickLoad,
                    CAdvMenu::kNext}) {
    EXPECT_FALSE(Menu()->Button(index)->clickable) << index;
  }
  EXPECT_TRUE(Menu()->Button(CAdvMenu::kConfig)->clickable);
  host_->inSceneReplay = 0;
  Frames(1);
  for (int index : {CAdvMenu::kSave, CAdvMenu::kQuickSave, CAdvMenu::kLoad, CAdvMenu::kQuickLoad,
                    CAdvMenu::kNext}) {
    EXPECT_TRUE(Menu()->Button(index)->clickable) << index;
  }
}

TEST_F(MenuTest, SlidersWriteTheirOptionOnlyWhenMoved) {
  options_->masterVolume = 80;
  options_->masterMute = true;
  ShowMenu();
  CButton* slider = Menu()->Button(CAdvMenu::kSoundVolumeSlider);
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);  // muted shows 0
  EXPECT_FALSE(Menu()->Button(CAdvMenu::kVolume)->active);
  EXPECT_TRUE(Menu()->Button(CAdvMenu::kVolumeMute)->active);

  // Pointing at the volume button shows the slider and keeps the volume.
  PointAt(450 + 10, 15);
  Frames(3);
  EXPECT_TRUE(slider->active);
  EXPECT_EQ(options_->masterVolume, 80);
  slider->SetValue(40.0f);
  Frames(1);
  EXPECT_EQ(options_->masterVolume, 40);

  // Unmuted and away, the slider follows the option, which another screen may change.
  options_->masterMute = false;
  options_->masterVolume = 65;
  PointAt(kAreaX, kAreaY);
  Frames(CAdvMenu::kSliderLingerFrames + 2);
  EXPECT_FALSE(slider->active);
  EXPECT_FLOAT_EQ(slider->GetValue(), 65.0f);
  EXPECT_EQ(options_->masterVolume, 65);
}

TEST_F(MenuTest, WindowModeFallsBackToAWindowWhenFullScreenIsRefused) {
  struct Case {
    bool refused;
    uint8_t safeMode;
    int32_t expected;
  };
  for (const Case& c : {Case{false, 0, 1}, Case{true, 0, 0}, Case{false, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.refused) + " " + std::to_string(c.safeMode));
    options_->windowMode = 0;
    options_->ApplyWindowMode();
    KitTestRefuseFullScreen(c.refused);
    main_->safeMode = c.safeMode;
    ShowMenu();
    Frames(1);
    EXPECT_EQ(Menu()->Button(CAdvMenu::kWindowMode)->clickable, c.safeMode == 0);
    Menu()->buttonSet->result = CAdvMenu::kWindowMode;
    Frames(1);
    EXPECT_EQ(options_->windowMode, c.expected);
    EXPECT_EQ(Menu()->buttonSet->result, -1);
  }
}

TEST_F(MenuTest, TheCalendarButtonTakesTheCalendarOutOfSightAndBack) {
  const int x = CAdvMenu::kCalendar * 30 + 10, y = 15;
  // A press and its release over the button, then the frame the action runs in.
  auto click = [this, x, y] {
    PointAt(x, y);
    KitTestSetMouseButtons(InputMouseLeft);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  };
  ShowMenu();
  click();
  EXPECT_FALSE(Menu()->Button(CAdvMenu::kCalendar)->clickable) << "no calendar to act on";
  EXPECT_EQ(Menu()->pendingAction, 0);
  EXPECT_EQ(host_->AdvCalendar(), nullptr);

  host_->OpenAdvCalendar(100, 100, "kuv\\menu\\b.png");
  CAdvCalendar* calendar = host_->AdvCalendar();
  ASSERT_NE(calendar, nullptr);
  Frames(CAdvCalendar::kSlideFrames + 1);
  ASSERT_EQ(calendar->state, CAdvCalendar::kShown);
  EXPECT_TRUE(Menu()->Button(CAdvMenu::kCalendar)->clickable);
  click();
  EXPECT_EQ(calendar->state, CAdvCalendar::kHiding);
  Frames(CAdvCalendar::kSlideFrames + 1);
  EXPECT_EQ(calendar->state, CAdvCalendar::kHidden);
  click();
  EXPECT_EQ(calendar->state, CAdvCalendar::kShowing);
  Frames(CAdvCalendar::kSlideFrames + 1);
  EXPECT_EQ(calendar->state, CAdvCalendar::kShown);
  EXPECT_EQ(host_->AdvCalendar(), calendar);
}

TEST_F(MenuTest, AnUnreadableMenuFileLeavesAMenuThatDoesNothing) {
  std::filesystem::remove(folder_ / "data/kuv/menu/menu.xml");
  host_->RecreateTopMenu("advtopmenu");
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->unusable, 1);
  PointAt(kAreaX, kAreaY);
  Key(kKeyF5);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Menu()->state, CAdvMenu::kHidden);
}

TEST_F(MenuTest, ACutOffMenuFileIsReportedOnceForBothMenus) {
  std::ofstream(folder_ / "data/kuv/menu/menu.xml", std::ios::trunc)
      << "<advtopmenu><position x=\"0\" y=";
  // The lines gather in the pending text, with no window to take them.
  g_logSink = nullptr;
  g_pendingLogText.clear();
  host_->RecreateAdvMenus();
  EXPECT_EQ(host_->TopMenu()->unusable, 1);
  EXPECT_EQ(host_->BottomMenu()->unusable, 1);
  const auto count = [](const std::string& part) {
    size_t found = 0;
    for (size_t at = g_pendingLogText.find(part); at != std::string::npos;
         at = g_pendingLogText.find(part, at + 1)) {
      ++found;
    }
    return found;
  };
  EXPECT_EQ(count("XML error"), 1u) << g_pendingLogText;
  EXPECT_EQ(count("読み込みに失敗しました"), 1u) << g_pendingLogText;
}

}  // namespace
