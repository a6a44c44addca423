// The system, staff-roll, window and face statements on a headless game: dialogs answered as a
// player answers them, EXEC's program, random numbers, the menus' designs, the staff roll's items
// and the message window's face and parts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/menus/adv_menu.h"
#include "adv/window/message_window.h"
#include "base/files/path_utils.h"
#include "base/task.h"
#include "interpreter_fixture.h"
#include "io/input.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "support/wait_for_sign.h"
#include "system/dialog/dialog_manager.h"
#include "system/extras/staff_roll.h"

namespace {

// The tests load a script and either step whole frames, where a dialog or menu has to live on, or
// call the thread's Run directly, where the effect is immediate. Results are read from script
// variables, the task list, the log, the host's windows or the screen's pixels. A dialog is
// reached by searching the tasks, then answered by a call or a key press, and needs its closing
// frames before the script sees the answer. Variables keep their values across loads, so flags are
// set back by hand before they are used again.
class SystemStatements : public Interpreter {
 protected:
  void TearDown() override {
    ShutdownTaskSystem();
    Interpreter::TearDown();
  }
  // Null when no dialog is open. The kind is compared first, which is what makes the cast valid.
  // The pointer must not be used after the dialog has closed, so tests call this again instead of
  // keeping it.
  CDialogManager* Dialog() {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  // Takes the task heap away, as a game without one runs; the host's window goes with it.
  void DropTaskHeap() {
    ShutdownTaskSystem();
    // The host would otherwise keep pointers to objects that ended with the task system, and the
    // next frame could follow them.
    host_->taskSlots[kMessageWindowSlot] = nullptr;
    host_->effectController = nullptr;
  }
  // The key is down for exactly one frame. Its release is seen only by the next frame, which the
  // caller has to run.
  void PressKey(int key) {
    KitTestKeyDown(key);
    Frame();
    KitTestKeyUp(key);
  }
  // Reads the string side of a variable, where Var gives its number.
  std::string Text(const std::string& name) {
    return g_gameData->scriptSaveData.script.Variable.LookUp(name).strValue;
  }
};

// The first three are things a player can do; kNoHeap means that no dialog can be made at all.
enum class Reply { kYes, kNo, kEscape, kNoHeap };

TEST_F(SystemStatements, YesNoDialogGivesZeroForYesAndOneOtherwise) {
  struct Case {
    const char* what;
    Reply reply;
    double answer;
  };
  // The row without a heap has to come last, since nothing in this test starts the task system
  // again.
  const Case cases[] = {{"yes", Reply::kYes, 0.0},
                        {"no", Reply::kNo, 1.0},
                        {"Escape", Reply::kEscape, 1.0},
                        {"no task heap", Reply::kNoHeap, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.reply == Reply::kNoHeap) DropTaskHeap();
    // An earlier yes must not answer this question.
    host_->dialogAnswer = 0.0;
    // The 5 shows that the answer is really written, and B tells whether the thread got past the
    // question.
    Load("A = 5\nA = DIALOG.YESNO(\"Go on?\")\nB = 1\nEND\n");
    // B still holds 1 from the row before and would make the thread look as if it had gone on
    // already.
    SetScriptVariable("B", 0.0);
    Frame();
    CDialogManager* dialog = Dialog();
    if (c.reply == Reply::kNoHeap) {
      EXPECT_EQ(dialog, nullptr);
    } else {
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->text, "Go on?");
      EXPECT_EQ(*g_scriptMain.systemScreenOpen, 1);
      // The story holds while the question stands (and the last answer's press has rested).
      Frames(31);
      EXPECT_EQ(Var("B"), 0.0);
      if (c.reply == Reply::kEscape) {
        // Escape takes the way through the keyboard input, while yes and no are handed to the
        // dialog directly.
        PressKey(kKeyEscape);
      } else {
        dialog->Answer(c.reply == Reply::kYes ? CDialogManager::kAnswerYes
                                              : CDialogManager::kAnswerNo);
        Frame();
      }
      Frames(CDialogManager::kCloseFrames);
      EXPECT_EQ(Dialog(), nullptr);
      EXPECT_EQ(*g_scriptMain.systemScreenOpen, 0);
    }
    // The dialog is gone by now; this frame lets the thread pick up the answer and run on to B.
    Frame();
    EXPECT_EQ(Var("A"), c.answer);
    EXPECT_EQ(Var("B"), 1.0);
  }
}

TEST_F(SystemStatements, InputDialogLimitsItsFieldAndHandsBackTheText) {
  struct Case {
    int characters;
    // In bytes, with the terminator: three for each character plus one, and at most 127. So 10
    // gives 31 and 42 gives 127, while 50 would need 151 and is held at 127. A negative maximum
    // also gets the full 127.
    int limit;
  };
  // A maximum of 0 leaves room for the terminator alone.
  const Case cases[] = {{50, 127}, {42, 127}, {10, 31}, {1, 4}, {0, 1}, {-3, 127}};
  for (const Case& c : cases) {
    Load("T = DIALOG.INPUT.TEXT(\"Name?\", \"Kuv\", " + std::to_string(c.characters) + ")\nEND\n");
    Frame();
    CDialogManager* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inputLimit, c.limit) << c.characters;
    EXPECT_EQ(dialog->text, "Name?");
    // With a limit of 4 the three letters and the terminator just fit; with a limit of 1 the
    // default has no room and the field starts empty.
    EXPECT_EQ(dialog->InputText(), c.limit > 1 ? "Kuv" : "") << c.characters;
    // Deleting the dialog ends the question without an answer or closing frames. The frame after
    // it lets the thread move on before the next script is loaded.
    delete dialog;
    Frame();
  }
  // A default longer than the field is cut at a whole character: 43 three-byte characters
  // (129 bytes) keep 42.
  std::string longText;
  for (int i = 0; i < 43; ++i) longText += "あ";
  Load("T = DIALOG.INPUT.TEXT(\"Name?\", \"" + longText + "\", 50)\nEND\n");
  Frame();
  CDialogManager* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  // 42 characters of three bytes are 126 bytes, which with the terminator fill the limit of 127
  // exactly.
  EXPECT_EQ(dialog->InputText(), longText.substr(0, 126));
  // Confirmed, the typed text reaches the variable; cancelled, the default stays.
  std::snprintf(dialog->inputBuffer.data(), dialog->inputBuffer.size(), "%s", "Mio");
  dialog->Answer(CDialogManager::kAnswerYes);
  Frames(CDialogManager::kCloseFrames + 2);
  EXPECT_EQ(Text("T"), "Mio");
  Load("T = DIALOG.INPUT.TEXT(\"Name?\", \"Kuv\", 8)\nEND\n");
  // Lets the pause after the previous answer run out, so that the Escape press is taken.
  Frames(31);
  PressKey(kKeyEscape);
  Frames(CDialogManager::kCloseFrames + 1);
  EXPECT_EQ(Text("T"), "Kuv");
}

TEST_F(SystemStatements, ExecStartsTheProgramOnlyAfterAYes) {
  // The program leaves a marker in its own folder, where it runs.
  const std::string folder = "kuv_exec_" + std::to_string(::getpid());
  std::string native = GetCurrentFolder() + folder;
  // The game's paths may use backslashes, which the standard file functions on this platform would
  // take as part of a name.
  std::replace(native.begin(), native.end(), '\\', '/');
  const std::filesystem::path path = native;
  std::filesystem::create_directories(path);
  {
    // The inner block closes the stream, so the script is fully written before it is made
    // executable and started.
    std::ofstream program(path / "mark.sh");
    program << "#!/bin/sh\necho ran > marker\n";
  }
  // Gives the owner the execute right, which a newly written file lacks.
  std::filesystem::permissions(path / "mark.sh", std::filesystem::perms::owner_all);
  const std::string text = "EXEC(\"" + folder + "/mark.sh\")\nDONE = 1\nEND\n";

  for (Reply reply : {Reply::kNo, Reply::kNoHeap, Reply::kYes}) {
    // While recording is on, a start is only noted and the program does not run, so the marker can
    // come only from the real run further down.
    KitTestRecordProgramStarts(true);
    if (reply == Reply::kNoHeap) {
      DropTaskHeap();
    } else if (!g_taskHeap) {
      // Brings the heap back after the row without one, as the yes row needs a dialog again.
      StartTaskSystem();
    }
    // An earlier yes must not start the program unasked.
    host_->dialogAnswer = 0.0;
    SetScriptVariable("DONE", 0.0);
    Load(text);
    Frame();
    // Without a heap there is nothing to answer: the script goes on by itself and nothing may be
    // started.
    if (CDialogManager* dialog = Dialog()) {
      ASSERT_NE(reply, Reply::kNoHeap);
      EXPECT_EQ(dialog->dialogKind, kDialogScriptYesNo);
      dialog->Answer(reply == Reply::kYes ? CDialogManager::kAnswerYes : CDialogManager::kAnswerNo);
    }
    Frames(CDialogManager::kCloseFrames + 2);
    EXPECT_EQ(Var("DONE"), 1.0);
    EXPECT_EQ(KitTestStartedPrograms().size(), reply == Reply::kYes ? 1u : 0u);
  }
  KitTestRecordProgramStarts(false);

  // Once for real: the program runs in its folder and writes its marker.
  SetScriptVariable("DONE", 0.0);
  Load(text);
  Frame();
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->Answer(CDialogManager::kAnswerYes);
  Frames(CDialogManager::kCloseFrames + 2);
  // The program runs as a process of its own and may finish later than the frames, so its marker
  // is waited for. The folder can be removed only after that.
  EXPECT_TRUE(WaitForSign([&] { return std::filesystem::exists(path / "marker"); }));
  std::filesystem::remove_all(path);

  // A program outside the game's folder is not offered.
  KitTestRecordProgramStarts(true);
  // The names go up by a backslash path, climb out after starting inside the folder, give an
  // absolute path, and give nothing. The second shows that looking at the first part of the path
  // is not enough.
  for (const char* name : {"..\\x.sh", "a/../../x.sh", "/bin/true", ""}) {
    SCOPED_TRACE(name);
    SetScriptVariable("DONE", 0.0);
    Load(std::string("EXEC(\"") + name + "\")\nDONE = 1\nEND\n");
    Frame();
    EXPECT_EQ(Dialog(), nullptr);
    // A refused name does not hold the thread: DONE is set within the same frame.
    EXPECT_EQ(Var("DONE"), 1.0);
  }
  // Switching the recording off and on again has emptied the list, which held the start from the
  // yes row.
  EXPECT_TRUE(KitTestStartedPrograms().empty());
  EXPECT_NE(Log().find("is not a program in the game's folder"), std::string::npos) << Log();
  KitTestRecordProgramStarts(false);
}

TEST_F(SystemStatements, RandomGetDrawsFromBaseToBasePlusSpan) {
  // Both begin outside the possible range, so the first draw replaces them.
  int lowest = 100, highest = -100;
  // END holds the thread until the next frame: one draw of each a frame.
  Load("LABEL L\nN = RANDOM.GET(1, 6)\nZ = RANDOM.GET(0, 0)\nEND\nGOTO L\n");
  for (int i = 0; i < 300; ++i) {
    Frame();
    const int n = static_cast<int>(Var("N"));
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
    ASSERT_EQ(Var("Z"), 0.0);
  }
  // Both ends are included: base 1 and span 6 give the seven values 1 to 7. If they are drawn
  // evenly, 300 draws practically cannot miss either end.
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 7);
}

TEST_F(SystemStatements, StaffRollItemsStartAtTheCursorAndSizesOutsideTheRangeAreIgnored) {
  Load(
      "STAFFROLL.NAME.TEXT(\"a\")\nSTAFFROLL.NAME.TEXT(\"Music\", \"b\")\n"
      "STAFFROLL.SPACER(120)\nSTAFFROLL.NAME.TEXT.CENTER(\"Art\", \"c\")\n"
      "STAFFROLL.TEXT.SIZE(0)\nSTAFFROLL.TEXT.OFFICIAL.SIZE(300)\nEND\n");
  host_->threads[0]->Run();
  CStaffRoll* roll = host_->StaffRoll();
  ASSERT_NE(roll, nullptr);
  struct Item {
    int x;
    int start;
  };
  // The name, then a name with its official text beside it, then a centred name alone.
  const std::vector<Item> expected = {{700, 0}, {700, 60}, {400, 60}, {CStaffRoll::kCentred, 240}};
  // Each name moves the cursor on by 60 frames. The first starts at 0, the second and its official
  // text share 60, the spacer takes the cursor from 120 to 240 for the centred name, and 300 is
  // left at the end.
  ASSERT_EQ(roll->items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const StaffRollItem& item = roll->items[i];
    ASSERT_NE(item.picture, nullptr) << i;
    // A centred item's place depends on the width of its drawn text, so it is worked out from the
    // picture.
    const int x = expected[i].x == CStaffRoll::kCentred ? kWidth / 2 - item.picture->width / 2
                                                        : expected[i].x;
    EXPECT_EQ(item.x, x) << i;
    EXPECT_EQ(item.startFrame, expected[i].start) << i;
    // Items start at the screen's lower edge. The official text at x 400 sits 3 pixels lower than
    // the name beside it.
    EXPECT_EQ(item.y, kHeight + (expected[i].x == 400 ? 3 : 0)) << i;
  }
  EXPECT_EQ(roll->cursor, 300);
  // The sizes 0 and 300 were both refused, so the two texts keep 32 and 24.
  EXPECT_EQ(roll->nameText.size, 32);
  EXPECT_EQ(roll->officialText.size, 24);
  // The second close finds no staff roll and must do nothing.
  Load("STAFFROLL.CLOSE()\nSTAFFROLL.CLOSE()\nEND\n");
  host_->threads[0]->Run();
  EXPECT_EQ(host_->StaffRoll(), nullptr);
}

TEST_F(SystemStatements, WindowOpenTakesItsBracketsAndLeavesTheNextStatementCurrent) {
  // The assignment stands on the same line, so A becomes 1 only if reading goes on right behind
  // the closing bracket.
  Load("WINDOW.OPEN() A = 1\nWINDOW.CLOSE()\nEND\n");
  host_->threads[0]->Run();
  EXPECT_EQ(host_->windowOpens, 1);
  EXPECT_EQ(host_->windowCloses, 1);
  EXPECT_EQ(Var("A"), 1.0);
  EXPECT_EQ(Log().find("がありません"), std::string::npos) << Log();
  Load("WINDOW.OPEN\nEND\n");
  host_->threads[0]->Run();
  EXPECT_NE(Log().find("(がありません"), std::string::npos) << Log();
}

TEST_F(SystemStatements, WindowChangeToADesignTheTableLacksKeepsTheWindow) {
  UseToneSounds({});
  std::filesystem::create_directories(folder_ / "data");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a design is read from it.
  std::ofstream(folder_ / "data" / "mw.xml")
      << "<messagewindow x=\"0\"><font size=\"20\"/></messagewindow>"
         "<night x=\"4\"><font size=\"22\"/></night>";
  settings_->messageWindowFile = "mw.xml";
  // With switching on, a known design replaces the window at once; an unchanged window pointer
  // therefore shows that the name was refused.
  options_->AutomaticWindowSwitching = true;
  const CAdvText* before = host_->MessageWindow();
  Load("WINDOW.CHANGE(\"nosuch\")\nEND\n");
  host_->threads[0]->Run();
  EXPECT_EQ(host_->MessageWindow(), before);
  EXPECT_NE(Log().find("no design \"nosuch\""), std::string::npos) << Log();
  EXPECT_NE(g_gameData->windowDesignName, "nosuch");

  Load("WINDOW.CHANGE(\"night\")\nEND\n");
  host_->threads[0]->Run();
  ASSERT_NE(host_->MessageWindow(), nullptr);
  // The 4 comes from the night design's x; the default design has 0.
  EXPECT_EQ(host_->MessageWindow()->windowX, 4.0f);
  EXPECT_EQ(g_gameData->windowDesignName, "night");
  EndToneSounds();
}

TEST_F(SystemStatements, MenuChangeShowsTheNewDesignAtOnceOnlyWhenDesignsSwitch) {
  UseToneSounds({});
  std::filesystem::create_directories(folder_ / "data/menu");
  WritePng((folder_ / "data/menu/day.png").string(), 8, 8, {255, 0, 0, 255});
  WritePng((folder_ / "data/menu/night.png").string(), 8, 8, {0, 0, 255, 255});
  // Each menu always shown, its base picture at its corner: the top one at y 0, the bottom one
  // at y 200.
  auto design = [](const char* name, const char* picture, int y) {
    // The name serves as both the opening and the closing tag, so each call gives one complete
    // design.
    return "<" + std::string(name) + "><mode always=\"1\"/><base file=\"" + picture +
           "\"/><position x=\"0\" y=\"" + std::to_string(y) + "\"/></" + name + ">";
  };
  std::ofstream(folder_ / "data/menu/menu.xml")
      << design("advtopmenu", "day.png", 0) << design("advbottommenu", "day.png", 200)
      << design("nighttop", "night.png", 0) << design("nightbottom", "night.png", 200);
  settings_->menuFile = "menu\\menu.xml";
  settings_->menuFolder = "menu\\";
  const KitPixel day{255, 0, 0, 255}, night{0, 0, 255, 255};
  for (const bool switching : {false, true}) {
    SCOPED_TRACE(switching);
    options_->AutomaticWindowSwitching = switching;
    // Puts the day designs back on screen, as the row before has left the night names in
    // g_gameData.
    host_->RecreateAdvMenus();
    Frames(2);
    // The pictures are 8 by 8 with corners at y 0 and y 200, so the points at y 2 and y 202 lie
    // inside them.
    ASSERT_EQ(KitTestReadPixel(screen_, 2, 2), day);
    ASSERT_EQ(KitTestReadPixel(screen_, 2, 202), day);
    const CAdvMenu* top = host_->TopMenu();
    Load("MENU.CHANGE.TOP(\"nighttop\")\nMENU.CHANGE.BOTTOM(\"nightbottom\")\nEND\n");
    Frames(2);
    // The names are recorded whatever the option says; only the moment the picture changes depends
    // on it.
    EXPECT_EQ(g_gameData->topMenuDesignName, "nighttop");
    EXPECT_EQ(g_gameData->bottomMenuDesignName, "nightbottom");
    EXPECT_EQ(KitTestReadPixel(screen_, 2, 2), switching ? night : day);
    EXPECT_EQ(KitTestReadPixel(screen_, 2, 202), switching ? night : day);
    if (!switching) {
      EXPECT_EQ(host_->TopMenu(), top) << "the menu stays until a load";
    }
  }
  EndToneSounds();
}

TEST_F(SystemStatements, FaceAndPartsReachTheMessageWindow) {
  CAdvText* window = host_->MessageWindow();
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* text;
    float scaleX;
    float scaleY;
  };
  // The last two arguments are percentages: 250 gives 2.5 and 75 gives 0.75. A 0 counts as full
  // size for its own axis alone, and leaving both out gives full size on both.
  const Case cases[] = {{"FACE.LOAD(\"a\", 10, 20, 50, 0)", 0.5f, 1.0f},
                        {"FACE.LOAD(\"a\", 10, 20)", 1.0f, 1.0f},
                        {"FACE.LOAD(\"a\", 10, 20, 250, 75)", 2.5f, 0.75f}};
  for (const Case& c : cases) {
    Load(std::string(c.text) + "\nEND\n");
    host_->threads[0]->Run();
    EXPECT_EQ(window->faceX, 10) << c.text;
    EXPECT_EQ(window->faceY, 20) << c.text;
    EXPECT_FLOAT_EQ(window->faceScaleX, c.scaleX) << c.text;
    EXPECT_FLOAT_EQ(window->faceScaleY, c.scaleY) << c.text;
  }
  Load(
      "FACE.LOAD.PASTE(\"p\", 3, 4)\nFACE.FILTER.COLOR(50, 100, 150)\n"
      "WINDOW.PARTS.LOAD(2, \"p\", 5, 6)\nWINDOW.PARTS.LOAD(8, \"p\", 7, 7)\n"
      "WINDOW.PARTS.RELEASE(-1)\nEND\n");
  host_->threads[0]->Run();
  ASSERT_EQ(window->facePastes.size(), 1u);
  EXPECT_EQ(window->facePastes[0].x, 3);
  EXPECT_FLOAT_EQ(window->faceRed, 0.5f);
  // Filter colours are percentages too and may go above full strength: 150 gives 1.5.
  EXPECT_FLOAT_EQ(window->faceBlue, 1.5f);
  EXPECT_EQ(window->parts[2].inUse, 1);
  EXPECT_EQ(window->parts[2].x, 5);
  EXPECT_EQ(window->parts[2].y, 6);
  EXPECT_NE(Log().find("slot 8 is not one of 0..7"), std::string::npos) << Log();
  // For a release, -1 is refused as a slot number like any other outside 0 to 7; it does not stand
  // for all slots.
  EXPECT_NE(Log().find("slot -1 is not one of 0..7"), std::string::npos) << Log();
}

}  // namespace
