// The graphic save, load and select screen over a running story: which question a row asks in
// each mode, what a saved row shows, how the list copes with more slots than it can hold, and
// that a dialog over the screen has the input to itself.
#include "system/save/bookmark.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adv/state_fixture.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/input.h"
#include "save_rows.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_main_links.h"

namespace {

constexpr char kStory[] = "\n＠Aki,b02\nHello there.\n\nEND\n";

// The delete button right of the row.
constexpr int kDeleteX = 170;
constexpr int kDeleteY = 5;

// A sprite-form question of the dialog's kind: one button, closed by it or by Escape.
class SpriteQuestion : public Task {
 public:
  // Static, because a question deletes itself when it ends and the test reads the counts
  // afterwards. A test that uses them sets both to zero first.
  static inline int clicks = 0;
  static inline int cancels = 0;

  // Taking the dialog's kind makes task searches count this question as a dialog. While one is
  // alive, count it with CountTasksOfKind and leave Dialog() alone, since that casts whatever has
  // this kind to CDialogManager.
  SpriteQuestion(float x, float y) : Task(CDialogManager::kPriority) {
    kind = CDialogManager::kKind;
    set = new CSpriteButtonCtrl();
    // The question decides when its buttons go: the destructor destroys the set, so Update can
    // still read the result of a click from it.
    set->closeOnSelect = false;
    set->resetResultEachFrame = true;
    set->SetPriority(8501.0f);
    set->AddButton(CDialogManager::kAnswerYes, "save\\row.png", "save\\row.png", x, y, true);
  }
  ~SpriteQuestion() override {
    // The set may already be on its way out by its own path, so it is destroyed only while it
    // still lives.
    if (set->alive && !set->deleted) set->Destroy();
  }
  void Update() override {
    CInput* input = g_buttonHost.input;
    // A click wins over Escape in the same frame. The two must stay exclusive, because each branch
    // deletes this object and nothing may touch a member after that.
    if (set->result == CDialogManager::kAnswerYes) {
      ++clicks;
      delete this;
    } else if (input && input->IsCancelPressed()) {
      ++cancels;
      delete this;
    }
  }
  void Draw() override {}

  CSpriteButtonCtrl* set;
};

// Lays a known set of rows over the state fixture, so that clicks can be aimed by row number.
// Layout settings that a test changes are set before it opens the screen.
class BookmarkScreen : public StateFixture {
 protected:
  void SetUp() override {
    // The base comes first, because the lines below already use its folder and settings.
    StateFixture::SetUp();
    SaveLoadDesignSettings& layout = UseSaveRows(folder_, *settings_);
    WritePng((folder_ / "data/save/del.png").string(), 20, 20, KitPixel{200, 0, 0, 255});
    layout.deleteButton.enable = true;
    layout.deleteButton.file = layout.deleteButton.over = "save\\del.png";
    layout.deleteButton.position = {kDeleteX, kDeleteY};
    layout.title.enable = true;
  }

  // Slots 1 and 2 hold saves (2 the last), slot 3 a file that does not read; 0 and 4 are empty.
  void MakeSlots() {
    // The order matters: slot 2 is saved after slot 1 and so becomes the last save. A failed
    // ASSERT ends only this helper, and the calling test would go on with slots missing.
    ASSERT_TRUE(host_->SaveGame(1));
    ASSERT_TRUE(host_->SaveGame(2));
    // The name comes from SlotFileName, so the junk lies exactly where the screen looks for slot
    // 3. The temporary stream closes at the end of the statement, before anything reads the file.
    std::ofstream(g_saveDataFolder + g_gameData->SlotFileName(3), std::ios::binary) << "junk";
    ASSERT_EQ(options_->lastSaveNo, 2);
  }

  // Opened as the game opens it, then left to settle: rows built and slid in, input taken.
  CBookmark* Open(const std::string& mode) {
    // Save and load go through the main object's own entry points; any other mode is handed
    // straight to the constructor. The new screen is not kept here but found again among the
    // tasks, so the result is null if it has closed itself.
    if (mode == "save") {
      main_->OpenSaveScreen();
    } else if (mode == "load") {
      main_->OpenLoadScreen();
    } else {
      new CBookmark(mode);
    }
    Frames(40);
    return Screen();
  }
  CBookmark* Screen() {
    CBookmark* found = nullptr;
    WalkTasks([&found](Task* task) {
      // The kind is what makes the cast valid. With several matches the last one walked is
      // returned, so tests remove one screen before they open the next.
      if (task->kind == CBookmark::kKind) found = static_cast<CBookmark*>(task);
    });
    return found;
  }
  CDialogManager* Dialog() {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  // Holds for a list that has not been scrolled, with row 0 at the top.
  static int RowY(int row) { return kRowY + row * kRowPitch; }
  // 20 pixels into the row is well left of the delete button, which starts at 170, so this click
  // can only mean the row itself.
  void ClickRow(int row) { ClickAt(kRowX + 20, RowY(row) + 15); }
  // The delete image is 20 x 20, so adding 10 each way hits its centre.
  void ClickDelete(int row) { ClickAt(kRowX + kDeleteX + 10, RowY(row) + kDeleteY + 10); }
  void Escape() {
    // The key is down for one frame, so one press is seen, and the two frames after it let the
    // screen or dialog act on it.
    KitTestKeyDown(kKeyEscape);
    Frames(1);
    KitTestKeyUp(kKeyEscape);
    Frames(2);
  }
  static CButton* RowButton(CBookmark* screen, int row) {
    return screen->slotList->GetButton(CBookmark::RowButton(row));
  }
};

// The slots are made once for all the cases. That works because no case answers its question, so
// nothing is saved, loaded or deleted between them.
TEST_F(BookmarkScreen, EachModeAsksTheQuestionOfTheRowsSlot) {
  MakeHost({{"a.txt", kStory}});
  MakeSlots();
  struct Case {
    const char* mode;
    int row;
    bool deleteButton;
    int dialogKind;  // 0: the row asks nothing
  };
  // Row numbers are slot numbers here, so the expected question follows from MakeSlots. Row 4 is
  // empty: save asks kDialogSave, load asks nothing and select asks kDialogDataSelect.
  const Case cases[] = {
      {"save", 4, false, kDialogSave},
      {"save", 1, false, kDialogOverwrite},
      {"save", 0, false, 0},  // the automatic save's row is never written from here
      {"save", 2, true, kDialogDelete},
      {"save", 3, false, kDialogSave},  // a slot that does not read is empty
      {"load", 1, false, kDialogLoad},
      {"load", 4, false, 0},
      {"load", 3, false, 0},
      {"select", 4, false, kDialogDataSelect},
      {"select", 3, false, kDialogDataSelect},
      {"select", 2, false, kDialogLoad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " row " + std::to_string(c.row));
    CBookmark* screen = Open(c.mode);
    ASSERT_NE(screen, nullptr);
    if (c.deleteButton) {
      ClickDelete(c.row);
    } else {
      ClickRow(c.row);
    }
    CDialogManager* dialog = Dialog();
    if (c.dialogKind == 0) {
      EXPECT_EQ(dialog, nullptr);
    } else {
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->dialogKind, c.dialogKind);
      EXPECT_EQ(dialog->number, c.row);
      EXPECT_EQ(screen->pendingDialog, c.dialogKind);
      // Deleted without an answer, so the slots stay as the next case expects them.
      delete dialog;
    }
    delete screen;
    Frames(2);
  }
}

TEST_F(BookmarkScreen, ASaveRowShowsItsSaveAndAnUnreadableSlotShowsNothing) {
  MakeHost({{"a.txt", kStory}});
  // Set before the saves are made, since row 1 must show the title its save was made with.
  g_gameData->scriptSaveData.saveTitle = "Chapter 1";
  MakeSlots();
  CBookmark* screen = Open("load");
  ASSERT_NE(screen, nullptr);
  CButton* saved = RowButton(screen, 1);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->textDecorations.size(), 1u);
  EXPECT_EQ(saved->textDecorations[0].text->text, "Chapter 1");
  EXPECT_NE(screen->slotList->GetButton(CBookmark::DeleteButton(1)), nullptr);
  EXPECT_TRUE(saved->clickable);
  // Slot 3 has a file of junk and slot 4 has no file; the player must not be able to tell them
  // apart.
  for (int row : {3, 4}) {
    SCOPED_TRACE(row);
    CButton* empty = RowButton(screen, row);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->textDecorations.empty());
    EXPECT_EQ(screen->slotList->GetButton(CBookmark::DeleteButton(row)), nullptr);
    EXPECT_FALSE(empty->clickable);
    EXPECT_FALSE(screen->rows[static_cast<size_t>(row)].holdsSave);
  }
}

TEST_F(BookmarkScreen, AfterASaveOnlyTheSavedRowHasTheNewMark) {
  MakeHost({{"a.txt", kStory}});
  MakeSlots();
  CBookmark* screen = Open("save");
  ASSERT_NE(screen, nullptr);
  // The mark belongs to the last save, which is slot 2 after MakeSlots.
  EXPECT_EQ(RowButton(screen, 1)->markSprite, nullptr);
  EXPECT_NE(RowButton(screen, 2)->markSprite, nullptr);

  ClickRow(1);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->Answer(CDialogManager::kAnswerYes);
  // An ImGui-form dialog closes over its closing frames.
  Frames(CDialogManager::kCloseFrames + 3);
  EXPECT_EQ(Dialog(), nullptr);
  // Comparing with the old pointer shows that it is the same screen, not one closed and opened
  // anew. The row pointers must be fetched again through RowButton all the same.
  ASSERT_EQ(Screen(), screen) << "a save keeps the screen open";
  EXPECT_EQ(options_->lastSaveNo, 1);
  EXPECT_NE(RowButton(screen, 1)->markSprite, nullptr);
  EXPECT_EQ(RowButton(screen, 2)->markSprite, nullptr);
  // The result reads -1 again, so the second question below does not start with the first one's
  // yes.
  EXPECT_EQ(DialogResult(), -1);

  // A second save into an empty row moves the mark there, once the answer's input block ends.
  Frames(30);
  ClickRow(4);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogSave);
  Dialog()->Answer(CDialogManager::kAnswerYes);
  // An ImGui-form dialog closes over its closing frames.
  Frames(CDialogManager::kCloseFrames + 3);
  // The row changes in place: without reopening the screen, the once empty row 4 now holds a save
  // and has gained its delete button.
  EXPECT_TRUE(screen->rows[4].holdsSave);
  EXPECT_NE(screen->slotList->GetButton(CBookmark::DeleteButton(4)), nullptr);
  for (int row : {1, 2}) EXPECT_EQ(RowButton(screen, row)->markSprite, nullptr) << row;
  EXPECT_NE(RowButton(screen, 4)->markSprite, nullptr);
}

TEST_F(BookmarkScreen, MoreSlotsThanTheListHoldsStopAtTheLastRowThatFitsLoggedOnce) {
  settings_->configDesign.gameData.maxSize = 247;
  MakeHost({{"a.txt", kStory}});
  CBookmark* screen = Open("save");
  ASSERT_NE(screen, nullptr);
  // Rows are built over many frames and a negative buildCursor means done. The bound makes a build
  // that never ends fail at the next check instead of hanging.
  for (int frame = 0; frame < 2000 && screen->buildCursor >= 0; ++frame) Frames(1);
  ASSERT_LT(screen->buildCursor, 0);
  EXPECT_EQ(screen->lastRow, CBookmark::kLastFittingRow);
  ASSERT_EQ(screen->rows.size(), 247u);
  for (const CBookmark::Row& row : screen->rows) EXPECT_TRUE(row.built);
  EXPECT_NE(RowButton(screen, 246), nullptr);
  // Rows run from 0 to 246, and the last one's delete button takes number 498, just inside the
  // 0-499 the list accepts. Hence no complaint about a number outside that range may be logged.
  EXPECT_EQ(CBookmark::DeleteButton(246), 498);
  EXPECT_FALSE(Logged("outside 0-499"));
  const std::string message = "do not fit the list";
  size_t count = 0;
  // Counts each place the message occurs, since the test is about it being logged once and not
  // once per row or frame.
  for (size_t at = g_pendingLogText.find(message); at != std::string::npos;
       at = g_pendingLogText.find(message, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u);
}

TEST_F(BookmarkScreen, ASpriteDialogOverTheScreenTakesItsClicksAndEscapeAlone) {
  MakeHost({{"a.txt", kStory}});
  MakeSlots();
  CBookmark* screen = Open("load");
  ASSERT_NE(screen, nullptr);
  SpriteQuestion::clicks = SpriteQuestion::cancels = 0;

  // The question's button lies right over row 1, which would ask to load.
  new SpriteQuestion(kRowX, RowY(1));
  Frames(20);
  ClickRow(1);
  // Leaves time for a row that wrongly took the click to open its own question, which the count
  // below would find.
  Frames(5);
  EXPECT_EQ(SpriteQuestion::clicks, 1);
  // A dialog asked by the row would have the same kind as the question, so zero proves both that
  // the question ended and that the row stayed quiet.
  EXPECT_EQ(CountTasksOfKind(CDialogManager::kKind), 0) << "the row beneath asked nothing";
  EXPECT_EQ(Screen(), screen);

  new SpriteQuestion(kRowX, RowY(1));
  Frames(20);
  Escape();
  EXPECT_EQ(SpriteQuestion::cancels, 1);
  EXPECT_EQ(Screen(), screen) << "Escape closed the question only";
  EXPECT_TRUE(SystemScreenOpen());

  // Without a question, Escape leaves the load screen.
  Escape();
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(SystemScreenOpen());
}

TEST_F(BookmarkScreen, SelectOffersNoWayBackAndAChosenEmptyRowLetsTheScriptGoOn) {
  MakeHost({{"a.txt", "BOOKMARK.SELECT()\nDONE = 1\nEND\n"}});
  MakeSlots();
  // The script opens the screen itself, so there is no call to Open; the frames let it run that
  // far and the rows settle.
  Frames(40);
  CBookmark* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->mode, CBookmark::kModeSelect);
  EXPECT_EQ(screen->backSet->GetButton(CBookmark::kBackButton), nullptr);

  Escape();
  // Escape must neither close the screen nor raise a question, as the script waits for a choice.
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(Dialog(), nullptr);

  ClickRow(4);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogDataSelect);
  Dialog()->Answer(CDialogManager::kAnswerYes);
  // An ImGui-form dialog closes over its closing frames.
  Frames(CDialogManager::kCloseFrames + 3);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(SystemScreenOpen());
  // The chosen slot is left in bookmarkNo, and DONE is set only when the script gets past the
  // select line.
  EXPECT_EQ(g_gameData->scriptSaveData.bookmarkNo, 4);
  Frames(5);
  EXPECT_EQ(Var("DONE"), 1.0);
}

TEST_F(BookmarkScreen, EachModeShowsItsOwnBackgroundAtItsPlace) {
  const KitPixel kBlue{0, 0, 255, 255};
  const KitPixel kRed{255, 0, 0, 255};
  WritePng((folder_ / "data/save/blue.png").string(), 40, 40, kBlue);
  WritePng((folder_ / "data/save/red.png").string(), 40, 40, kRed);
  SaveLoadDesignSettings& layout = settings_->configDesign.gameData;
  for (ElementSettings* e : {&layout.backgroundSave, &layout.backgroundLoad}) {
    e->enable = true;
    e->position = {260, 100};
  }
  layout.backgroundSave.file = "save\\blue.png";
  layout.backgroundLoad.file = "save\\red.png";
  MakeHost({{"a.txt", kStory}});
  struct Case {
    const char* mode;
    KitPixel colour;
  };
  for (const Case& c : {Case{"save", kBlue}, Case{"load", kRed}}) {
    SCOPED_TRACE(c.mode);
    CBookmark* screen = Open(c.mode);
    ASSERT_NE(screen, nullptr);
    // A 40 x 40 image at (260, 100) covers x 260 to 299 and y 100 to 139. The probes take a pixel
    // near its first corner, the very last pixel, and one just left of it that must differ.
    EXPECT_EQ(KitTestReadPixel(screen_, 261, 101), c.colour);
    EXPECT_EQ(KitTestReadPixel(screen_, 299, 139), c.colour);
    EXPECT_NE(KitTestReadPixel(screen_, 259, 101), c.colour);
    delete screen;
    Frames(40);
  }
}

TEST_F(BookmarkScreen, AnUnknownModeIsLoggedAndCloses) {
  new CBookmark("print");
  // Checked before any frame runs, so the constructor itself must log the mode. The pointer is not
  // kept, because the screen goes away on its own.
  EXPECT_TRUE(Logged("print"));
  Frames(2);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(SystemScreenOpen());
}

}  // namespace
