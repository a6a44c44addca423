// The extra menu headless through the main object's frames: its cells and their loader, the
// large view it opens, its embedded player and what closing it writes.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>

#include "io/imgui_screen_hold.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "support/pixels.h"
#include "system/extras/gallery_system2_sub.h"
#include "system/extras/system_extra.h"
#include "system/extras_bgm_fixture.h"
#include "system/system_main_links.h"

namespace {

// Opens the extra menu on a small layout file and works it as a player would, by clicking its
// ImGui items by label and running frames. Constructing the menu reads the settings, the layout
// and the first page's entries, so files and flags must be ready before Open. Thumbnails load
// later, a cell at a time, and opening and closing take an animation's worth of frames. The large
// view and the player are reached through the menu, and the menu deletes itself once its closing
// ends.
class ExtraMenu : public ExtrasScreenFixture {
 protected:
  void SetUp() override {
    ExtrasScreenFixture::SetUp();
    settings_->extraFile = "kuv\\extra\\extra.xml";
    WriteData("kuv/extra/extra.xml",
              "<config><thumbnail width=\"100\" height=\"50\"/></config>"
              "<gallery><thumbnail folder=\"thumbs\\\"/><event folder=\"ev\\\"/></gallery>"
              "<extra><text><galleryTitle><jpn>画像</jpn><eng>Pictures</eng></galleryTitle>"
              "<sceneTitle><eng>Scenes</eng></sceneTitle></text></extra>");
    std::filesystem::create_directories(folder_ / "data" / "thumbs");
    std::filesystem::create_directories(folder_ / "data" / "ev");
  }
  CGlobalFlag& Flags() { return *g_systemMain.globalFlag; }
  void Thumbnail(const std::string& name, int w, int h) {
    WritePng((folder_ / "data" / "thumbs" / name).string(), w, h, KitPixel{0, 200, 0, 255});
  }
  // A gallery entry of one seen picture.
  void SeenEntry(int32_t entry, const std::string& image) {
    Flags().AddGalleryVariant(entry, 0, 0, image);
    // The key comes from the program's own function, so the entry counts as seen whatever form
    // that key takes.
    Flags().seenPictures[MakePictureKey(image)] = 1;
  }
  CSystemExtra* Open() { return new CSystemExtra("extra"); }
};

TEST_F(ExtraMenu, CellsRunToTheLargestEntryAndLoadOneThumbnailAFrame) {
  SeenEntry(0, "one.png");
  Flags().AddGalleryVariant(1, 0, 0, "hidden.png");
  // The picture is a film, but its thumbnail is looked up as movie.png: the name is kept and the
  // extension replaced.
  SeenEntry(3, "movie.ogv");
  Thumbnail("one.png", 80, 40);
  Thumbnail("movie.png", 60, 30);
  CSystemExtra* menu = Open();
  ASSERT_EQ(menu->entries.size(), 4u) << "entry 2 is missing: a locked cell, and 3 is shown";
  EXPECT_EQ(menu->entries[0].thumbnailPath, "thumbs\\one.png");
  EXPECT_EQ(menu->entries[1].thumbnailPath, "") << "unseen";
  EXPECT_EQ(menu->entries[2].thumbnailPath, "") << "a gap in the numbers";
  EXPECT_EQ(menu->entries[3].thumbnailPath, "thumbs\\movie.png");
  EXPECT_EQ(menu->thumbnailSize.x, 100.0f);
  EXPECT_EQ(menu->file.galleryTitle[0], "\uE3B6 画像");
  EXPECT_EQ(menu->file.sceneTitle[0], "") << "no Japanese label in the file";

  for (int frame = 1; frame <= 4; ++frame) {
    Frames(1);
    // The cursor moves one cell a frame, also over cells without a thumbnail. Frame 1 loads cell
    // 0, frames 2 and 3 pass the locked cells 1 and 2, and frame 4 loads cell 3, so the loaded
    // count runs 1, 1, 1, 2.
    EXPECT_EQ(menu->loadCursor, frame);
    int loaded = 0;
    for (const ExtraListEntry& entry : menu->entries) loaded += entry.picture ? 1 : 0;
    EXPECT_EQ(loaded, frame >= 4 ? 2 : 1) << frame;
  }
  // The width of the loaded file, not the 100 that the layout gives for a cell.
  EXPECT_EQ(menu->entries[3].width, 60.0f);

  // The scene tab: a kind-2 record shows without being seen, an unseen one is locked.
  Flags().AddSceneReplayRecord("S1", "scene\\s1.png", "s1", "", 0, 0);
  Flags().AddSceneReplayRecord("S2", "scene\\s2.png", "s2", "", 0, 0);
  Flags().sceneReplayRecords[1].hasCount = 2;
  ASSERT_TRUE(Click("extra_scene_tab"));
  EXPECT_EQ(menu->page, CSystemExtra::kScenePage);
  // The scene page replaces the four picture cells with one for each scene record.
  ASSERT_EQ(menu->entries.size(), 2u);
  EXPECT_EQ(menu->entries[0].thumbnailPath, "");
  // The record's own folder is dropped for the layout's thumbnail folder. No such file was
  // written, so the path is made from the name alone.
  EXPECT_EQ(menu->entries[1].thumbnailPath, "thumbs\\s2.png");
}

TEST_F(ExtraMenu, AHugeEntryNumberGivesNoMoreThanTheCellLimit) {
  SeenEntry(0, "one.png");
  // One cell for every number would mean two billion of them. The list is cut at its end, so the
  // first entry keeps its place.
  SeenEntry(2000000000, "far.png");
  CSystemExtra* menu = Open();
  EXPECT_EQ(menu->entries.size(), static_cast<size_t>(CSystemExtra::kMaxEntries));
  EXPECT_EQ(menu->entries[0].thumbnailPath, "thumbs\\one.png");
}

TEST_F(ExtraMenu, ALargeViewTakesTheScreenAndAnEntryWithoutPicturesGivesItBackAtOnce) {
  SeenEntry(0, "one.png");
  Flags().galleryEntries[0].push_back(GalleryVariant{});  // an empty variant makes no page
  // The first variant is the key picture and the second is empty, so this one makes the view's
  // single page.
  Flags().galleryEntries[0].push_back(GalleryVariant{GalleryImage{"big.png", 0, 0}});
  SeenEntry(1, "two.png");
  Thumbnail("one.png", 80, 40);
  Thumbnail("two.png", 80, 40);
  // Large pictures come from the layout's event folder "ev", apart from the thumbnails.
  WritePng((folder_ / "data" / "ev" / "big.png").string(), 64, 64, KitPixel{9, 9, 9, 255});
  CSystemExtra* menu = Open();
  // The opening animation must be over before a cell is clicked.
  Frames(CSystemExtra::kAnimationFrames + 2);
  ASSERT_EQ(menu->state, CSystemExtra::kOpen);
  EXPECT_TRUE(ImGuiScreenOpen());

  ASSERT_TRUE(Click("extra_cell_0"));
  auto* view = FindTask<CGallerySystem2Sub>(CGallerySystem2Sub::kKind);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->pageCount, 1);
  EXPECT_FALSE(ImGuiScreenOpen()) << "the view is no ImGui screen";
  Frames(1);
  EXPECT_FALSE(menu->windowBuilt) << "the menu waits under the view";
  // Takes the view away without its fade; the menu notices in the next frame and claims the screen
  // again.
  DeleteTasksOfKind(CGallerySystem2Sub::kKind);
  Frames(1);
  EXPECT_TRUE(ImGuiScreenOpen());

  // Only its first variant: a view without pages, which goes by itself.
  ASSERT_TRUE(Click("extra_cell_1"));
  // The view needs its fade to go, and the extra frames let the menu take the screen back and
  // build its window.
  Frames(CGallerySystem2Sub::kFadeFrames + 5);
  EXPECT_FALSE(HasTaskOfKind(CGallerySystem2Sub::kKind));
  EXPECT_TRUE(ImGuiScreenOpen());
  EXPECT_TRUE(menu->windowBuilt);
}

TEST_F(ExtraMenu, TheEmbeddedPlayerHasNoTracksSoItsButtonsChooseAndPlayNothing) {
  CSystemExtra* menu = Open();
  Frames(CSystemExtra::kAnimationFrames + 2);
  ASSERT_TRUE(Click("extra_player"));
  ASSERT_TRUE(menu->player.windowOpen);
  // Clears the log after the window is open, so that the counts below cover the three buttons
  // alone.
  KitTestResetCallLog();
  for (const char* button : {"bgm_play", "bgm_next", "bgm_previous"}) {
    // The click must succeed, which shows that the button is there and that it is the empty list
    // that makes it do nothing.
    EXPECT_TRUE(Click(button)) << button;
    Frames(1);
  }
  // -1 means no track. Next and previous must not step away from it when there is nothing to step
  // to.
  EXPECT_EQ(menu->player.currentIndex, -1);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 0);
  EXPECT_EQ(KitTestCallCount(KitCall::LoadSoundMem), 0);
}

// With the music room's file named, the embedded player lists the room's tracks and plays a row,
// and its window opens clear of every icon of the menu's row.
TEST_F(ExtraMenu, TheEmbeddedPlayerListsTheMusicRoomsTracksAndLeavesTheIconsFree) {
  // Set before Open, because the track list is checked straight after construction.
  settings_->bgmFile = "kuv\\bgm\\bgm.xml";
  settings_->bgmFolder = "kuv\\bgm\\";
  WriteTone("bgm/one.wav", 2);
  WriteData("kuv/bgm/bgm.xml",
            "<bgmmode><bgm title=\"One\" file=\"bgm/one.wav\" in=\"4800\"/><bgm title=\"\"/>"
            "<bgm title=\"Two\" file=\"bgm/two.wav\" repeat=\"1\"/></bgmmode>");
  CSystemExtra* menu = Open();
  // The row with an empty title keeps its place, so "Two" has index 2. Its file was never written,
  // hence the length of 0, while one.wav is a tone of two seconds.
  ASSERT_EQ(menu->player.entries.size(), 3u);
  EXPECT_EQ(menu->player.entries[0].title, "One");
  EXPECT_EQ(menu->player.entries[0].length, 2);
  EXPECT_EQ(menu->player.entries[2].length, 0) << "a track that does not load";
  Frames(CSystemExtra::kAnimationFrames + 2);
  ASSERT_TRUE(Click("extra_player"));
  ASSERT_TRUE(menu->player.windowOpen);

  // Item centres can be asked for only while recording is on, and a frame must then be drawn to
  // fill them.
  KitTestRecordImGuiItems(true);
  Frames(1);
  for (const char* icon : {"extra_player", "extra_second", "extra_third", "extra_exit"}) {
    SCOPED_TRACE(icon);
    int x = 0, y = 0;
    ASSERT_TRUE(KitTestImGuiItemCentre(icon, &x, &y));
    KitTestSetMousePoint(x, y);
    // ImGui works out the hovered window from the mouse position at the start of a frame, so the
    // move needs frames to take effect.
    Frames(2);
    const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    ASSERT_NE(hovered, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests that the name
    // begins with "menu". If the player's window covered the icon, its name would be found
    // instead.
    EXPECT_EQ(std::string(hovered->Name).rfind("menu", 0), 0u) << hovered->Name;
  }
  ASSERT_TRUE(Click("bgm_row_0"));
  EXPECT_EQ(menu->player.currentIndex, 0);
  EXPECT_EQ(g_soundHost.bgm->name, "bgm/one.wav");
  EXPECT_TRUE(BgmPlayerMusicPlaying());
}

TEST_F(ExtraMenu, ExitClosesIn31FramesAndWritesTheFlagsAndTheOptions) {
  Open();
  Frames(CSystemExtra::kAnimationFrames + 2);
  const std::filesystem::path options = g_globalConfig->UserFilePath();
  const std::filesystem::path flags = g_userDataFolder + kGlobalFlagFileName;
  // Both files are removed first, so finding them later proves that closing wrote them. Removing a
  // file that does not exist is no error.
  std::filesystem::remove(options);
  std::filesystem::remove(flags);
  // The first value, 64, is expected in the input's decide mask at the end, so closing must also
  // pass the options on to the input.
  g_globalConfig->padButtonMap = {64, 128, 16, 32};

  ASSERT_TRUE(Click("extra_exit"));
  CSystemExtra* menu = FindTask<CSystemExtra>(CSystemExtra::kKind);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->state, CSystemExtra::kClosing);
  Frames(CSystemExtra::kAnimationFrames);
  // The menu is still there after the full animation length and goes in the one frame after it.
  // The pointer found above is dead from then on.
  EXPECT_TRUE(HasTaskOfKind(CSystemExtra::kKind));
  Frames(1);
  EXPECT_FALSE(HasTaskOfKind(CSystemExtra::kKind));
  EXPECT_TRUE(std::filesystem::exists(options));
  EXPECT_TRUE(std::filesystem::exists(flags));
  EXPECT_FALSE(ImGuiScreenOpen());
  EXPECT_EQ(main_->input.decideMask, 64u);
}

}  // namespace
