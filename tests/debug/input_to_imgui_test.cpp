// The debug windows over a running story take the input they want: a wheel step or a click on
// a window, on the menu bar or beside an open menu reaches ImGui and not the story, whether the
// button is held for a frame or let go within one; the windows open each at a place of its own.
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "adv/backlog/backlog_window.h"
#include "story_debug_fixture.h"

namespace {

constexpr char kStory[] =
    "\n＠\nFirst.\n\n"
    "\n＠\nSecond.\n\n"
    "\n＠\nThird.\n\n";

// A point on no debug window and not on the menu bar.
constexpr int kStoryX = 1100, kStoryY = 650;

class InputToImGui : public StoryDebugFixture {
 protected:
  // The left button down and up again: held for a frame, or both between two polls of the
  // devices, as a quick tap comes.
  void LeftClick(bool quick) {
    if (quick) {
      KitInputMouseButtonEvent(kMouseLeft, true);
      KitInputMouseButtonEvent(kMouseLeft, false);
      Frames(1);
      KitInputStartPoll();
    } else {
      KitTestSetMouseButtons(kMouseLeft);
      Frames(1);
      KitTestSetMouseButtons(0);
    }
    Frames(3);
  }
  void PointAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    Frames(2);
  }
  // A point inside the window's body.
  static void InsideWindow(const char* title, int* x, int* y) {
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    ASSERT_NE(window, nullptr) << title;
    *x = static_cast<int>(window->Pos.x + window->Size.x / 2);
    *y = static_cast<int>(window->Pos.y + window->Size.y / 2);
  }
};

TEST_F(InputToImGui, AWheelStepOrAClickForImGuiNeverReachesTheStory) {
  // A menu without buttons: the wheel's backlog needs none.
  UseTopMenu("");
  MakeHost({{"a.txt", kStory}});
  host_->RecreateTopMenu("advtopmenu");
  Frames(3);
  Debug().logWindowOpen = false;
  Debug().layerWindowOpen = true;
  Frames(40);
  ASSERT_EQ(host_->lastMessageText, "First.");

  int windowX = 0;
  int windowY = 0;
  InsideWindow("LAYER INFORMAION", &windowX, &windowY);
  struct Place {
    const char* what;
    std::function<void()> before;
    bool onAWindow;  // the wheel scrolls an ImGui window there
  };
  const Place places[] = {
      {"a debug window", [&] { PointAt(windowX, windowY); }, true},
      {"the menu bar", [&] { PointAt(kStoryX, 5); }, true},
      {"beside a menu opened on the bar",
       [&] {
         Click(" ウィンドウ");
         ASSERT_FALSE(GImGui->OpenPopupStack.empty()) << "the menu is open";
         PointAt(kStoryX, kStoryY);
       },
       false},
  };
  for (const Place& place : places) {
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(std::string(place.what) + (quick ? ", quick click" : ", held click"));
      place.before();
      GImGui->WheelingWindow = nullptr;
      KitTestTurnWheel(1.0);
      Frames(1);
      EXPECT_FALSE(host_->backlogWindow->IsVisible());
      if (place.onAWindow) {
        EXPECT_NE(GImGui->WheelingWindow, nullptr) << "ImGui got the wheel";
      }
      LeftClick(quick);
      EXPECT_EQ(host_->lastMessageText, "First.");
      // The menu the click closed, or the window it focused, took it.
      EXPECT_TRUE(GImGui->OpenPopupStack.empty());
      Frames(40);
    }
  }

  // Away from every window the story has the wheel and the click, held or quick.
  const char* next[] = {"Second.", "Third."};
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick click" : "held click");
    PointAt(kStoryX, kStoryY);
    KitTestTurnWheel(1.0);
    Frames(1);
    EXPECT_TRUE(host_->backlogWindow->IsVisible());
    host_->backlogWindow->Close();
    Frames(40);
    LeftClick(quick);
    Frames(40);
    EXPECT_EQ(host_->lastMessageText, next[quick ? 1 : 0]);
  }
}

TEST_F(InputToImGui, EachWindowOpensAtAPlaceOfItsOwnInsideTheScreenAndStaysWhereMoved) {
  MakeHost({{"a.txt", kStory}});
  CDebugSystem& debug = Debug();
  for (bool* flag :
       {&debug.logWindowOpen, &debug.galleryInfoWindowOpen, &debug.sceneInfoWindowOpen,
        &debug.fileCheckInfoWindowOpen, &debug.fileCopyWindowOpen, &debug.layerWindowOpen,
        &debug.systemWindowOpen, &debug.variableWindowOpen, &debug.voiceWindowOpen,
        &debug.scriptViewOpen, &debug.engineEditorOpen, &debug.initialValueEditorOpen}) {
    *flag = true;
  }
  Frames(2);
  const char* titles[] = {
      "LOG WINDOW",       "GALLERY INFO WINDOW", "SCENE INFO WINDOW", "FILE CHECK INFO WINDOW",
      "FILE COPY WINDOW", "LAYER INFORMAION",    "SYSTEM INFORMAION", "VARIABLE INFORMAION",
      "VOICE INFORMAION", "Script View",         "基本設定",          "初期値設定"};
  std::vector<ImVec2> places;
  for (const char* title : titles) {
    SCOPED_TRACE(title);
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Active);
    EXPECT_GE(window->Pos.x, 0.0f);
    EXPECT_GE(window->Pos.y, 0.0f);
    EXPECT_LE(window->Pos.x + window->Size.x, 1280.0f);
    EXPECT_LE(window->Pos.y + window->Size.y, 720.0f);
    for (size_t k = 0; k < places.size(); ++k) {
      EXPECT_FALSE(places[k].x == window->Pos.x && places[k].y == window->Pos.y)
          << "at the place of " << titles[k];
    }
    places.push_back(window->Pos);
  }
  const ImGuiWindow* voice = ImGui::FindWindowByName("VOICE INFORMAION");
  EXPECT_EQ(voice->Pos.x, 128.0f);
  EXPECT_EQ(voice->Pos.y, 128.0f);

  // The LAYER window dragged by its title bar, closed and opened again, is where it was left.
  for (bool* flag :
       {&debug.logWindowOpen, &debug.galleryInfoWindowOpen, &debug.sceneInfoWindowOpen,
        &debug.fileCheckInfoWindowOpen, &debug.fileCopyWindowOpen, &debug.systemWindowOpen,
        &debug.variableWindowOpen, &debug.voiceWindowOpen, &debug.scriptViewOpen,
        &debug.engineEditorOpen, &debug.initialValueEditorOpen}) {
    *flag = false;
  }
  Frames(2);
  const ImGuiWindow* layer = ImGui::FindWindowByName("LAYER INFORMAION");
  const ImVec2 first = layer->Pos;
  const int grabX = static_cast<int>(first.x + 60);
  const int grabY = static_cast<int>(first.y + ImGui::GetFrameHeight() / 2);
  KitTestSetMousePoint(grabX, grabY);
  Frames(1);
  KitTestSetMouseButtons(kMouseLeft);
  Frames(1);
  for (int step = 1; step <= 4; ++step) {
    KitTestSetMousePoint(grabX + 40 * step, grabY + 25 * step);
    Frames(1);
  }
  KitTestSetMouseButtons(0);
  Frames(2);
  const ImVec2 moved = layer->Pos;
  EXPECT_EQ(moved.x, first.x + 160);
  EXPECT_EQ(moved.y, first.y + 100);
  debug.layerWindowOpen = false;
  Frames(2);
  debug.layerWindowOpen = true;
  Frames(2);
  EXPECT_EQ(layer->Pos.x, moved.x);
  EXPECT_EQ(layer->Pos.y, moved.y);
}

}  // namespace

namespace {

// Whatever frame ImGui takes the pointer or the keys in, or lets them go, the story gets no
// press that began or ended over a debug window.
TEST_F(InputToImGui, PressesAcrossTheFrameImGuiTakesOrDropsTheInputNeverReachTheStory) {
  auto homeShowsTheWindowsNow = [&] {
    Key(kKeyHome);
    Frames(2);
    ASSERT_FALSE(main_->imguiVisible);
    KitTestKeyDown(kKeyHome);
    Frames(1);
    KitTestKeyUp(kKeyHome);
  };
  struct Sequence {
    const char* what;
    std::function<void()> run;
  };
  const Sequence sequences[] = {
      {"clicked into the Script View and pressed Return within one frame",
       [&] {
         Debug().scriptViewOpen = true;
         Frames(2);
         int x = 0;
         int y = 0;
         ASSERT_TRUE(KitTestImGuiItemCentre("TextEditor", &x, &y));
         KitTestSetMousePoint(x, y);
         KitInputMouseButtonEvent(kMouseLeft, true);
         KitInputMouseButtonEvent(kMouseLeft, false);
         KitInputKeyEvent(kKeyReturn, true);
         KitInputKeyEvent(kKeyReturn, false);
         Frames(1);
         KitInputStartPoll();
       }},
      {"pressed on the story, let go over the menu bar",
       [&] {
         KitTestSetMousePoint(kStoryX, 90);
         KitTestSetMouseButtons(kMouseLeft);
         Frames(1);
         KitTestSetMousePoint(kStoryX, 5);
         KitTestSetMouseButtons(0);
       }},
      {"pressed on the menu bar, let go on the story",
       [&] {
         PointAt(kStoryX, 5);
         KitTestSetMouseButtons(kMouseLeft);
         Frames(1);
         KitTestSetMousePoint(kStoryX, 60);
         Frames(1);
         KitTestSetMouseButtons(0);
       }},
      {"moved onto the menu bar and clicked within one frame",
       [&] {
         KitTestSetMousePoint(kStoryX, 5);
         KitInputMouseButtonEvent(kMouseLeft, true);
         KitInputMouseButtonEvent(kMouseLeft, false);
         Frames(1);
         KitInputStartPoll();
       }},
      {"clicked on the menu bar within the frame Home shows it",
       [&] {
         KitTestSetMousePoint(kStoryX, 5);
         homeShowsTheWindowsNow();
         KitInputMouseButtonEvent(kMouseLeft, true);
         KitInputMouseButtonEvent(kMouseLeft, false);
         Frames(1);
         KitInputStartPoll();
       }},
      {"held on the menu bar from the frame Home shows it",
       [&] {
         KitTestSetMousePoint(kStoryX, 5);
         homeShowsTheWindowsNow();
         KitTestSetMouseButtons(kMouseLeft);
         Frames(80);
         KitTestSetMouseButtons(0);
       }},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.what);
    MakeHost({{"a.txt", kStory}});
    Frames(3);
    Debug().logWindowOpen = false;
    PointAt(kStoryX, kStoryY);
    Frames(10);
    ASSERT_EQ(host_->lastMessageText, "First.");
    sequence.run();
    Frames(10);
    EXPECT_EQ(host_->lastMessageText, "First.");
    Debug().scriptViewOpen = false;
    KitTestReleaseAllInput();
  }
}

}  // namespace
