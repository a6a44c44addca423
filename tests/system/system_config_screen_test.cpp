// The configuration screen as the player meets it: opening and closing, what closing writes and
// hands on, the dialogs over it, and its settings as clicked.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>

#include "display/transition/transition.h"
#include "io/imgui_screen_hold.h"
#include "io/sound.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "support/bytes.h"
#include "support/captured_log.h"
#include "support/pixels.h"
#include "support/wav_writer.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_main_links.h"
#include "system_config_fixture.h"

namespace {

// Runs the configuration screen inside the main object, frame by frame: a test opens a page, sends
// keys or clicks, then checks the screen task, the global options, the files written and what the
// story host recorded. Opening and closing are animated, so tests run kAnimationFrames plus one
// frames before relying on an open or a deleted screen. Some tests also look into ImGui's internal
// windows and draw lists to check what was really drawn. A pointer to the screen is valid only
// until its closing animation ends.
bool Plays(const CSound& sound) {
  return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

class SystemConfigScreen : public SystemConfigFixture {
 protected:
  // The screen's settings file naming a second of tone for each of its sounds.
  void WriteSounds() {
    const std::string tone = MakeToneWav(48000);
    for (const char* name : {"cancel.wav", "close.wav", "open.wav", "ok.wav"})
      WriteGameFile(std::string("kuv/systemConfig/") + name, tone);
    // Must be written before the screen opens, because that is when it is read. Only the thumbnail
    // width is given, so the height keeps its default of 135.
    WriteGameFile("kuv/systemConfig/config.xml",
                  "<config><sound cancel=\"cancel.wav\" close=\"close.wav\" open=\"open.wav\""
                  " ok=\"ok.wav\"/><thumbnail width=\"160\"/></config>");
    KitTestSetManualMixer(true);
  }
};

TEST_F(SystemConfigScreen, EscapeIsIgnoredWhileOpeningAndClosesTheOpenScreen) {
  WriteSounds();
  // Opened without letting the animation finish, so that Escape arrives while the state is still
  // kOpening.
  main_->OpenConfigScreen("mainconfig");
  CSystemConfig* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->page, CSystemConfig::kPageSystem);
  EXPECT_EQ(screen->thumbnailWidth, 160.0f);
  EXPECT_EQ(screen->thumbnailHeight, 135.0f);
  EXPECT_TRUE(Plays(screen->openSound));

  Key(kKeyEscape);
  EXPECT_EQ(screen->state, CSystemConfig::kOpening);
  EXPECT_FALSE(Plays(screen->cancelSound));
  Frames(CSystemConfig::kAnimationFrames);
  ASSERT_EQ(screen->state, CSystemConfig::kOpen);
  EXPECT_EQ(screen->zoom, 1.0f);

  // The key is pressed by hand because Key() runs a second frame, which would shift the closing
  // animation against the frame counts below.
  KitTestKeyDown(kKeyEscape);
  Frames(1);
  KitTestKeyUp(kKeyEscape);
  EXPECT_EQ(screen->state, CSystemConfig::kClosing);
  EXPECT_TRUE(Plays(screen->cancelSound));
  EXPECT_TRUE(Plays(screen->closeSound));
  Frames(CSystemConfig::kAnimationFrames);
  // The screen still exists on this frame and is deleted on the next one. The assertion keeps the
  // reads of zoom and fade below from using a dead pointer.
  ASSERT_EQ(Screen(), screen);
  EXPECT_GT(screen->zoom, 0.8f);
  EXPECT_LT(screen->zoom, 0.82f);
  EXPECT_NEAR(screen->fade, 1.0f / 30.0f, 1e-5f);
  Frames(1);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(ImGuiScreenOpen());
  EXPECT_FALSE(SystemScreenOpen());
  KitTestSetManualMixer(false);
}

// Only "load" and "save" lead to their own pages here. Other texts, the empty one and even "sound"
// included, give page 0.
TEST_F(SystemConfigScreen, PageTextsChooseThePage) {
  for (const auto& [text, page] :
       {std::pair("mainconfig", 0), std::pair("", 0), std::pair("load", 7), std::pair("save", 6),
        std::pair("sound", 0)}) {
    EXPECT_EQ(CSystemConfig::PageFromText(text), page) << text;
  }
}

// The game folder has no settings, language or image files. Each of the two failures checked is
// logged, and the screen goes on with default sizes and an image table of full length.
TEST_F(SystemConfigScreen, WithoutItsFilesTheScreenStillOpensWithDefaults) {
  CapturedLog log;
  main_->OpenSaveScreen();
  CSystemConfig* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(log.Has("kuv\\systemConfig\\config.xml 読み込みに失敗しました")) << log.Text();
  EXPECT_TRUE(log.Has("言語ファイルの読み込みに失敗しました"));
  EXPECT_EQ(screen->page, CSystemConfig::kPageSave);
  EXPECT_EQ(screen->thumbnailWidth, 240.0f);
  EXPECT_EQ(screen->images.size(), 76u);
  EXPECT_GT(screen->screen.graph, -1);
  // Without a language text the label is just the icon and a space, and without an icon it is
  // empty.
  EXPECT_EQ(screen->Label("\uF108", "screenmode"), "\uF108 ");
  EXPECT_EQ(screen->Label("", "screenmode"), "");
  Frames(CSystemConfig::kAnimationFrames + 1);
  EXPECT_EQ(screen->state, CSystemConfig::kOpen);
}

// The first pass closes with the size it opened with and must not resize the text; the second goes
// from 1.0 to 1.5 and must do so exactly once.
TEST_F(SystemConfigScreen, ClosingSavesOptionsAndFlagsAndResizesTheTextOnlyAfterAChange) {
  for (const float newSize : {1.0f, 1.5f}) {
    SCOPED_TRACE(newSize);
    story_.fontSizes.clear();
    // Both files are removed in each pass, so finding them later proves that this closing wrote
    // them.
    std::filesystem::remove(g_userDataFolder + kUserOptionsFileName);
    std::filesystem::remove(g_userDataFolder + kGlobalFlagFileName);
    g_globalConfig->mainFontSize = 1.0f;
    g_globalConfig->padButtonMap = {1, 2, 4, 8};
    // The old size has to be stored before the screen opens and the new one set afterwards,
    // otherwise there is no change to notice.
    CSystemConfig* screen = OpenAndSettle("mainconfig");
    ASSERT_NE(screen, nullptr);
    g_globalConfig->mainFontSize = newSize;
    g_globalConfig->messageSpeed = 77;
    ASSERT_TRUE(Click("back"));
    EXPECT_EQ(screen->state, CSystemConfig::kClosing);
    // The back button only starts the closing. The resize must not come before the screen has
    // gone.
    EXPECT_TRUE(story_.fontSizes.empty());
    Frames(CSystemConfig::kAnimationFrames + 1);
    ASSERT_EQ(Screen(), nullptr);

    const std::string options = ReadText(g_userDataFolder + kUserOptionsFileName);
    UserOptions read;
    ASSERT_TRUE(ParseUserOptionsText(options.data(), options.size(), "options", read));
    EXPECT_EQ(read.messageSpeed, 77);
    EXPECT_EQ(read.mainFontSize, newSize);
    EXPECT_TRUE(std::filesystem::exists(g_userDataFolder + kGlobalFlagFileName));
    // The masks come from the first and fourth entries of the button map set above, 1 and 8.
    EXPECT_EQ(main_->input.decideMask, 1u);
    EXPECT_EQ(main_->input.skipMask, 8u);
    if (newSize == 1.0f) {
      EXPECT_TRUE(story_.fontSizes.empty());
    } else {
      EXPECT_EQ(story_.fontSizes, std::vector<float>{newSize});
    }
  }
}

TEST_F(SystemConfigScreen, WhileADialogLivesTheScreenStandsStillAndKeepsItsHold) {
  CSystemConfig* screen = OpenAndSettle("mainconfig");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(Click("title"));
  ASSERT_EQ(CountTasksOfKind(CDialogManager::kKind), 1);
  // The frame count is the screen's own clock; while the dialog lives it must not advance, and
  // Escape must not start the closing.
  const int32_t frames = screen->frameCount;
  // Escape reaches the dialog alone.
  KitTestKeyDown(kKeyEscape);
  Frames(1);
  EXPECT_EQ(screen->frameCount, frames);
  EXPECT_EQ(screen->state, CSystemConfig::kOpen);
  KitTestKeyUp(kKeyEscape);
  DeleteTasksOfKind(CDialogManager::kKind);
  // Checked before another frame runs: the dialog's end must not release the hold that the screen
  // still needs.
  EXPECT_TRUE(ImGuiScreenOpen());
  Frames(2);
  EXPECT_EQ(screen->state, CSystemConfig::kOpen);
  EXPECT_GT(screen->frameCount, frames);
  EXPECT_TRUE(ImGuiScreenOpen());
  EXPECT_TRUE(SystemScreenOpen());
  // Deleting the screen directly, without its closing animation, must release the hold as well.
  DeleteTasksOfKind(CSystemConfig::kKind);
  EXPECT_FALSE(ImGuiScreenOpen());
}

TEST_F(SystemConfigScreen, MenuButtonsSwitchPagesThroughACrossFadeAndRowsEditTheOptions) {
  g_globalConfig->effectMode = 2;
  CSystemConfig* screen = OpenAndSettle("mainconfig");
  ASSERT_NE(screen, nullptr);
  // A stored 2 shows the effects switch off and is stored as 1.
  EXPECT_EQ(g_globalConfig->effectMode, 1);
  ASSERT_TRUE(Click("effect"));
  // Off is stored as 1 and on as 3, so one click on the switch takes it from 1 to 3.
  EXPECT_EQ(g_globalConfig->effectMode, 3);

  ASSERT_TRUE(Click("textSettings"));
  // The page changes at once, while a separate transition task does the fading.
  EXPECT_EQ(screen->page, CSystemConfig::kPageText);
  EXPECT_EQ(CountTasksOfKind(kTransitionKind), 1);
  Frames(25);
  ASSERT_TRUE(Click("textSettings"));
  // Another click on the same button must leave one transition task, not two.
  EXPECT_EQ(CountTasksOfKind(kTransitionKind), 1);

  // The text size stays within 0.5..2.0 whatever was stored.
  g_globalConfig->mainFontSize = 5.0f;
  Frames(1);
  // The limited value is written back into the options, not just used for display: 5.0 becomes
  // 2.0.
  EXPECT_EQ(g_globalConfig->mainFontSize, 2.0f);

  for (const auto& [button, page] : {std::pair("inputSettings", CSystemConfig::kPageInput),
                                     std::pair("soundSettings", CSystemConfig::kPageSound),
                                     std::pair("otherSettings", CSystemConfig::kPageOther),
                                     std::pair("help", CSystemConfig::kPageHelp)}) {
    ASSERT_TRUE(Click(button));
    EXPECT_EQ(screen->page, page) << button;
  }
  ASSERT_TRUE(Click("quit"));
  CDialogManager* dialog = nullptr;
  WalkTasks([&dialog](Task* task) {
    if (task->kind == CDialogManager::kKind) dialog = static_cast<CDialogManager*>(task);
  });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->dialogKind, kDialogExit);
}

// The text-speed sample is typed in black; its box takes the style's child colour, so a game
// with a dark screen can keep it readable.
TEST_F(SystemConfigScreen, TheTextSpeedSampleStandsInTheStylesChildColour) {
  WriteGameFile("kuv/systemConfig/style.xml",
                "<style><childBg color=\"#F0E0C0\" alpha=\"100\"/></style>");
  CSystemConfig* screen = OpenAndSettle("mainconfig");
  ASSERT_NE(screen, nullptr);
  // Setting the page directly skips the menu button and its cross-fade.
  screen->page = CSystemConfig::kPageText;
  Frames(3);
  ImGuiWindow* sample = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    // ImGui builds a child window's name from its parent's name, its own and an id, so it is found
    // by a part of it.
    if (std::string(window->Name).find("TextSample") != std::string::npos) sample = window;
  }
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(sample->ParentWindow, nullptr);
  // The page scrolled to the box, which is filled in that colour.
  ImGuiWindow* pageWindow = sample->ParentWindow;
  // Turns the box's screen position into a scroll offset and leaves 40 pixels above it. With the
  // page at 100, the box at 900 and no scroll yet, this asks for 760, which puts the box at 140.
  // ImGui applies the scroll in a later frame, hence the frames that follow.
  ImGui::SetScrollY(pageWindow, sample->Pos.y - pageWindow->Pos.y + pageWindow->Scroll.y - 40.0f);
  Frames(3);
  const ImU32 light =
      ImGui::ColorConvertFloat4ToU32(ImVec4(0xF0 / 255.0f, 0xE0 / 255.0f, 0xC0 / 255.0f, 1.0f));
  // ImGui lays a child's background into its parent's draw list.
  int filled = 0;
  for (const ImDrawVert& vertex : pageWindow->DrawList->VtxBuffer) {
    // Alpha is masked out, since ImGui scales it by the style's alpha and uses zero alpha on
    // smoothed edges. A filled rectangle has at least four vertices.
    filled += (vertex.col & ~IM_COL32_A_MASK) == (light & ~IM_COL32_A_MASK);
  }
  EXPECT_GE(filled, 4);
}

// A column's items start one item spacing after its edge: a help picture is centred in what is
// left, so one as wide as that room is drawn whole.
TEST_F(SystemConfigScreen, AHelpPictureIsCentredInItsColumnsRoom) {
  const std::filesystem::path picture = folder_ / "kuv/systemConfig/image/M_left-click.png";
  std::filesystem::create_directories(picture.parent_path());
  WritePng(picture.string(), 30, 30, KitPixel{200, 100, 50, 255});
  CSystemConfig* screen = OpenAndSettle("mainconfig");
  ASSERT_NE(screen, nullptr);
  screen->page = CSystemConfig::kPageHelp;
  Frames(3);
  ImGuiWindow* row = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (std::string(window->Name).find("helpMessage") != std::string::npos) row = window;
  }
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->ColumnsStorage.empty());
  const ImGuiOldColumns& columns = row->ColumnsStorage[0];
  // ImGui keeps column edges as fractions of the row's width. With the row at 100, offsets from 0
  // to 400 and a fraction of 0.25, the edge is at 200.
  const auto edge = [&](int n) {
    return row->Pos.x + columns.OffMinX +
           columns.Columns[n].OffsetNorm * (columns.OffMaxX - columns.OffMinX);
  };
  const float roomLeft = edge(0) + ImGui::GetStyle().ItemSpacing.x;
  const float roomRight = edge(1);
  // The picture's corners are the vertices that take the texture's corners.
  float left = -1.0f, right = -1.0f;
  for (const ImDrawVert& vertex : row->DrawList->VtxBuffer) {
    if (vertex.uv.x == 0.0f && vertex.uv.y == 0.0f) left = vertex.pos.x;
    if (vertex.uv.x == 1.0f && vertex.uv.y == 1.0f) right = vertex.pos.x;
  }
  ASSERT_GE(left, 0.0f);
  // The full 30 pixels show that the picture was neither scaled nor cut. The gaps on both sides
  // may then differ by a pixel.
  EXPECT_FLOAT_EQ(right - left, 30.0f);
  EXPECT_NEAR(left - roomLeft, roomRight - right, 1.0f);
}

TEST_F(SystemConfigScreen, TheSavePagesListTheirMenuOnlyWhileTheStoryMenusAreEnabled) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    // Set before opening, because it decides which menu the load page offers. Click returns false
    // for a button that was not drawn, so its result tells whether the entry is there.
    story_.menuEnabled = enabled;
    CSystemConfig* screen = OpenAndSettle("load");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Click("saveSettings"), enabled);
    EXPECT_EQ(screen->page, enabled ? CSystemConfig::kPageSave : CSystemConfig::kPageLoad);
    // The other settings pages are not offered from here even when the menus are enabled, while
    // the back button works in both passes.
    EXPECT_FALSE(Click("systemSettings"));
    EXPECT_TRUE(Click("back"));
    Frames(CSystemConfig::kAnimationFrames + 1);
    // The old screen must be gone before the next pass opens another.
    ASSERT_EQ(Screen(), nullptr);
  }
}

}  // namespace
