// The dialogs and the configuration screens as a player goes through them over a running story:
// the graphic save screen from F3, the ImGui configuration screen from F2 (its text size and its
// quit question), the graphic load screen from F4 and the slot choice a script asks for, each
// driven only by keys and clicks through the main object's frames.
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adv/state_fixture.h"
#include "adv/window/message_window.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/imgui_backend.h"
#include "io/imgui_screen_hold.h"
#include "kit/input.h"
#include "save_rows.h"
#include "settings/global_config.h"
#include "support/bytes.h"
#include "support/imgui_clicks.h"
#include "system/config/system_config.h"
#include "system/dialog/dialog_manager.h"
#include "system/save/bookmark.h"
#include "system/system_main_links.h"

namespace {

constexpr char kStory[] =
    "\n＠\nLine A.\n\n"
    "＠\nLine B.\n\n"
    "＠\nLine C.\n\n"
    "BOOKMARK.SELECT()\n"
    "DONE = 1\n"
    "END\n";

// The story is clicked on well away from the rows and the top menu.
constexpr int kStoryX = 5;
constexpr int kStoryY = 400;

class ScreensScenario : public StateFixture {
 protected:
  ScreensScenario() {
    width_ = 1280;
    height_ = 720;
    // The scenario reads the screens' state, not their pixels.
    onlyLastFrameDrawn_ = true;
  }
  void SetUp() override {
    StateFixture::SetUp();
    // The top menu gives the keys: F2 the configuration, F3 the save, F4 the load screen.
    UseTopMenu(MenuButton("config", 900) + MenuButton("save", 950) + MenuButton("load", 1000));

    // The message window along the bottom, its text 20 dots high at the player's size 1.
    std::filesystem::create_directories(folder_ / "data/kuv/mw");
    std::ofstream(folder_ / "data/kuv/mw/messagewindow.xml")
        << "<messagewindow x=\"100\" y=\"520\" width=\"1000\" height=\"160\">"
        << "<font x=\"20\" y=\"20\" size=\"20\"/><prompt/></messagewindow>";
    settings_->messageWindowFile = "kuv\\mw\\messagewindow.xml";
    settings_->messageWindowFolder = "kuv\\mw\\";

    // The ImGui configuration screen, the graphic save and load screen.
    settings_->configDesign.configType = 0;
    SaveLoadDesignSettings& layout = UseSaveRows(folder_, *settings_);
    layout.thumbnail.enable = true;
    layout.thumbnail.position = {100, 2};
    layout.thumbnail.size = {40, 26};
    layout.timestamp.enable = true;
    layout.timestamp.position = {4, 4};

    // The dialog settings lay out the quit question alone in sprites.
    std::filesystem::create_directories(folder_ / "data/kuv/dialog");
    WritePng((folder_ / "data/kuv/dialog/bg.png").string(), 300, 120, {30, 30, 30, 255});
    WritePng((folder_ / "data/kuv/dialog/yes.png").string(), 50, 30, {0, 200, 0, 255});
    WritePng((folder_ / "data/kuv/dialog/no.png").string(), 50, 30, {200, 0, 0, 255});
    std::ofstream(folder_ / "data/kuv/dialog/dialog.xml")
        << "<dialog><exit x=\"400\" y=\"300\" file=\"bg.png\">"
        << "<yes x=\"20\" y=\"60\" normal=\"yes.png\" over=\"yes.png\"/>"
        << "<no x=\"200\" y=\"60\" normal=\"no.png\" over=\"no.png\"/></exit></dialog>";
    settings_->dialogFile = "kuv\\dialog\\dialog.xml";
    settings_->dialogFolder = "kuv\\dialog\\";

    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    DeleteTasksOfKind(CDialogManager::kKind);
    DeleteTasksOfKind(kConfigScreenKind);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }

  CDialogManager* Dialog() { return FindTask<CDialogManager>(CDialogManager::kKind); }
  CBookmark* Bookmark() { return FindTask<CBookmark>(CBookmark::kKind); }
  CSystemConfig* Config() { return FindTask<CSystemConfig>(CSystemConfig::kKind); }
  std::string Line() {
    CAdvText* window = host_->MessageWindow();
    return window ? window->currentText : std::string("(no window)");
  }
  // The story's next line, once the one shown has been read.
  void NextLine() {
    Frames(40);
    ClickAt(kStoryX, kStoryY);
    Frames(40);
  }

  void ClickRow(int row) { ClickAt(kRowX + 20, kRowY + row * kRowPitch + 15); }
  static CButton* RowButton(CBookmark* screen, int row) {
    return screen->slotList->GetButton(CBookmark::RowButton(row));
  }

  // Where the ImGui screen or popup noted the label in the last frame.
  bool ItemCentre(const char* label, int* x, int* y) {
    KitTestRecordImGuiItems(true);
    Frames(2);
    const bool found = KitTestImGuiItemCentre(label, x, y);
    KitTestRecordImGuiItems(false);
    return found;
  }
  // The mouse moved onto the item, pressed for a frame and let go.
  bool ClickItem(const char* label) {
    int x = 0;
    int y = 0;
    if (!ItemCentre(label, &x, &y)) return false;
    ImGuiClickAt([this](int count) { Frames(count); }, x, y, 2);
    return true;
  }
  // The popup's answer clicked; the popup then closes over its closing frames.
  void Answer(const char* popup, const char* answer) {
    Frames(CDialogManager::kOpenFrames);
    ASSERT_NE(ImGui::FindWindowByName(popup), nullptr) << popup;
    ASSERT_TRUE(ClickItem(answer)) << popup << " " << answer;
    Frames(CDialogManager::kCloseFrames + 1);
  }
};

TEST_F(ScreensScenario, APlayerSavesChangesTheTextSizeRefusesToQuitLoadsAndChoosesASlot) {
  MakeHost({{"a.txt", kStory}});
  ASSERT_NE(host_->TopMenu(), nullptr);
  Frames(40);
  ASSERT_EQ(Line(), "Line A.");

  // Over the story the quit question takes its sprite layout.
  {
    auto* question = new CDialogManager(kDialogExit, 0, "");
    EXPECT_EQ(question->form, CDialogManager::Form::kSprite);
    delete question;
    Frames(2);
  }

  // F3: the save screen; row 2 saved shows the picture, the date and the new mark.
  Key(kKeyF3);
  Frames(40);
  CBookmark* save = Bookmark();
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->mode, CBookmark::kModeSave);
  ClickRow(2);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogSave);
  EXPECT_EQ(Dialog()->number, 2);
  Answer("SAVE", "yes");
  EXPECT_EQ(Dialog(), nullptr);
  ASSERT_EQ(Bookmark(), save) << "a save keeps the screen open";
  EXPECT_TRUE(SlotExists(2));
  EXPECT_EQ(options_->lastSaveNo, 2);
  ASSERT_TRUE(save->rows[2].holdsSave);
  CButton* row = RowButton(save, 2);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->rectDecorations.size(), 1u) << "the row's picture";
  EXPECT_NE(row->rectDecorations[0].sprite, nullptr);
  ASSERT_EQ(row->textDecorations.size(), 1u) << "the row's date";
  const std::string date = row->textDecorations[0].text->text;
  ASSERT_EQ(date.size(), 16u) << date;
  EXPECT_EQ(date[4], '/');
  EXPECT_EQ(date[13], ':');
  EXPECT_NE(row->markSprite, nullptr);

  // Escape leaves the screen; the story goes on.
  Frames(40);
  Key(kKeyEscape);
  Frames(40);
  EXPECT_EQ(Bookmark(), nullptr);
  EXPECT_FALSE(SystemScreenOpen());
  NextLine();
  ASSERT_EQ(Line(), "Line B.");

  // F2: the configuration screen; the text size slider dragged on the text page.
  const float sizeBefore = host_->MessageWindow()->messageText.sizeScale;
  ASSERT_EQ(sizeBefore, 1.0f);
  Key(kKeyF2);
  Frames(CSystemConfig::kAnimationFrames + 1);
  CSystemConfig* config = Config();
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(config->state, CSystemConfig::kOpen);
  ASSERT_TRUE(ClickItem("textSettings"));
  EXPECT_EQ(config->page, CSystemConfig::kPageText);
  Frames(30);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(ItemCentre("fontsize", &x, &y));
  // The size row lies below the page's fold: the wheel over the page brings it up.
  KitTestSetMousePoint(640, 400);
  for (int turn = 0; turn < 30 && y > 600; ++turn) {
    KitTestTurnWheel(-1.0);
    Frames(10);
    ASSERT_TRUE(ItemCentre("fontsize", &x, &y));
  }
  ASSERT_LE(y, 600) << "the wheel scrolls the text page";
  KitTestSetMousePoint(x, y);
  Frames(1);
  KitTestSetMouseButtons(kMouseLeft);
  Frames(1);
  for (int step = 1; step <= 5; ++step) {
    KitTestSetMousePoint(x + 20 * step, y);
    Frames(1);
  }
  KitTestSetMouseButtons(0);
  Frames(1);
  const float newSize = g_globalConfig->mainFontSize;
  EXPECT_GT(newSize, 1.4f) << "dragged right of the middle";
  EXPECT_LT(newSize, 2.0f);
  EXPECT_EQ(host_->MessageWindow()->messageText.sizeScale, sizeBefore) << "not before closing";

  Key(kKeyEscape);
  Frames(CSystemConfig::kAnimationFrames);
  EXPECT_EQ(Config(), nullptr);
  EXPECT_FALSE(ImGuiScreenOpen());
  EXPECT_EQ(host_->MessageWindow()->messageText.sizeScale, newSize);
  EXPECT_EQ(Line(), "Line B.") << "the line is shown again, whole";
  const std::string stored = ReadText(g_userDataFolder + kUserOptionsFileName);
  UserOptions read;
  ASSERT_TRUE(ParseUserOptionsText(stored.data(), stored.size(), "options", read));
  EXPECT_EQ(read.mainFontSize, newSize);

  // F2 again, the quit icon: the question comes in ImGui over the ImGui screen; "no" keeps all.
  Key(kKeyF2);
  Frames(CSystemConfig::kAnimationFrames + 1);
  config = Config();
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(ClickItem("quit"));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogExit);
  EXPECT_EQ(Dialog()->form, CDialogManager::Form::kImGui);
  EXPECT_EQ(Dialog()->buttonSet, nullptr);
  Answer("EXIT", "no");
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Config(), config);
  EXPECT_FALSE(g_systemMain.quitRequested && *g_systemMain.quitRequested);
  Frames(5);
  Key(kKeyEscape);
  Frames(CSystemConfig::kAnimationFrames);
  EXPECT_EQ(Config(), nullptr);
  NextLine();
  ASSERT_EQ(Line(), "Line C.");

  // F4: the load screen; row 2 brings line A back.
  Key(kKeyF4);
  Frames(40);
  CBookmark* load = Bookmark();
  ASSERT_NE(load, nullptr);
  ASSERT_EQ(load->mode, CBookmark::kModeLoad);
  ClickRow(2);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogLoad);
  Answer("LOAD", "yes");
  Frames(40);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Bookmark(), nullptr);
  ASSERT_EQ(Line(), "Line A.");
  EXPECT_EQ(host_->MessageWindow()->messageText.sizeScale, newSize) << "the size is the player's";

  // The script's slot choice: an empty row chosen lets the script go on.
  NextLine();
  ASSERT_EQ(Line(), "Line B.");
  NextLine();
  ASSERT_EQ(Line(), "Line C.");
  NextLine();
  CBookmark* select = Bookmark();
  ASSERT_NE(select, nullptr);
  ASSERT_EQ(select->mode, CBookmark::kModeSelect);
  EXPECT_NE(Var("DONE"), 1.0) << "the script waits";
  ASSERT_FALSE(select->rows[3].holdsSave);
  ClickRow(3);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogDataSelect);
  Answer("DATASELECT", "yes");
  Frames(5);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Bookmark(), nullptr);
  EXPECT_EQ(g_gameData->scriptSaveData.bookmarkNo, 3);
  EXPECT_EQ(Var("DONE"), 1.0);
}

}  // namespace
