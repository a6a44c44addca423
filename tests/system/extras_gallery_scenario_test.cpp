// A player in the gallery over a running story, by clicks, keys and the wheel through the main
// object's frames: a locked entry takes no click, an entry's large view holds the scripts, pages
// to its layered second page, zooms and pans, and closes on Escape; an entry without pages
// closes its view at once; the script's close keeps the page the player left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adv/state_fixture.h"
#include "base/task.h"
#include "io/button.h"
#include "io/button_set.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "support/pixels.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/gallery_system2_sub.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_main_links.h"

namespace {

constexpr char kStory[] =
    "N = 1\n"
    "GALLERY.OPEN()\n"
    "KWAIT 40\n"
    "N = 2\n"
    "KWAIT 300\n"
    "GALLERY.CLOSE()\n"
    "N = 3\n"
    "KWAIT 100000\n";

constexpr KitPixel kRed{255, 0, 0, 255};
constexpr KitPixel kBlue{0, 0, 255, 255};
constexpr KitPixel kGreen{0, 255, 0, 255};

// Two cells a page: A and B on the first, C on the second.
constexpr int kCellAX = 60, kCellAY = 50;
constexpr int kCellBX = 180, kCellBY = 50;

class GalleryScenario : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data / "system/gallery");
    std::filesystem::create_directories(data / "thumbnail");
    std::filesystem::create_directories(data / "cg");
    std::ofstream(data / "system/gallery/gallery.xml")
        << "<cgmode x=\"20\" y=\"20\" stepx=\"120\" stepy=\"100\" column=\"2\" row=\"1\""
        << " cgfolder=\"cg\\\"><thumbnail empty=\"/thumbnail/empty.png\" folder=\"thumbnail\\\"/>"
        << "</cgmode>";
    settings_->galleryFile = "system\\gallery\\gallery.xml";
    settings_->galleryFolder = "system\\gallery\\";
    for (const char* name : {"a", "b", "c", "empty"}) {
      WritePng((data / "thumbnail" / (std::string(name) + ".png")).string(), 80, 60,
               {90, 90, 90, 255});
    }
    WritePng((data / "cg/a1.png").string(), kWidth, kHeight, kRed);
    WritePng((data / "cg/a2.png").string(), kWidth, kHeight, kBlue);
    WritePng((data / "cg/layer.png").string(), 20, 20, kGreen);
  }

  void DeclareEntries() {
    CGlobalFlag& flags = main_->globalFlag;
    // A: its key picture, a page, and a page with a layer at (10, 10).
    flags.AddGalleryVariant(0, 0, 0, "a.png");
    flags.AddGalleryVariant(0, 0, 0, "a1.png");
    flags.AddGalleryVariant(0, 0, 0, "a2.png");
    flags.galleryEntries[0].back().push_back({"layer.png", 10, 10});
    // B, not seen; C, only its key picture.
    flags.AddGalleryVariant(1, 0, 0, "b.png");
    flags.AddGalleryVariant(1, 0, 0, "b1.png");
    flags.AddGalleryVariant(2, 0, 0, "c.png");
    for (const char* key : {"a", "a1", "a2", "layer", "c"}) flags.seenPictures[key] = 1;
  }

  CGallerySystem2* Gallery() { return host_->gallery; }
  CGallerySystem2Sub* View() { return FindTask<CGallerySystem2Sub>(CGallerySystem2Sub::kKind); }
  KitPixel Pixel(int x, int y) { return KitTestReadPixel(screen_, x, y); }
};

TEST_F(GalleryScenario, APlayerOpensPagesZoomsPansAndLeavesTheLargeView) {
  MakeHost({{"a.txt", kStory}});
  DeclareEntries();
  Frames(20);
  ASSERT_NE(Gallery(), nullptr);
  CThumbnailSelect& grid = *Gallery()->grid;
  ASSERT_EQ(grid.entryCount, 3);
  EXPECT_EQ(grid.lastPage, 1);

  // B shows the empty thumbnail and takes no click.
  CButton* b = grid.buttonSet->GetButton(1);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->clickable);
  EXPECT_EQ(grid.entries[1].main.image, "thumbnail/empty.png");
  ClickAt(kCellBX, kCellBY);
  Frames(2);
  EXPECT_EQ(View(), nullptr);

  // A opens its view on its first page; the scripts wait.
  ClickAt(kCellAX, kCellAY);
  Frames(1);
  CGallerySystem2Sub* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(SystemScreenOpen());
  EXPECT_EQ(view->pageCount, 2);
  EXPECT_EQ(view->page, 0);
  Frames(CGallerySystem2Sub::kFadeFrames + 5);
  EXPECT_EQ(view->visState, CGallerySystem2Sub::kShown);
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kRed);

  // Right: the second page, its layer drawn onto it.
  Key(kKeyRight);
  EXPECT_EQ(view->page, 1);
  Frames(30);
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlue);
  EXPECT_EQ(Pixel(20, 20), kGreen);
  EXPECT_EQ(Pixel(35, 35), kBlue);

  // A wheel notch zooms in; Right then pans instead of turning the page.
  KitTestTurnWheel(1);
  Frames(30);
  EXPECT_GT(view->scaleX, 1.0f);
  EXPECT_FLOAT_EQ(view->x, kWidth / 2.0f);
  KitTestKeyDown(kKeyRight);
  Frames(10);
  KitTestKeyUp(kKeyRight);
  Frames(1);
  EXPECT_EQ(view->page, 1);
  EXPECT_GT(view->panX, 0.0f);
  EXPECT_GT(view->x, kWidth / 2.0f);
  // The picture moved right: its layer with it.
  EXPECT_NE(Pixel(20, 20), kGreen);

  // The scripts stood still all along.
  EXPECT_EQ(Var("N"), 1.0);

  // Escape closes the view 30 frames later; the grid takes clicks again.
  Key(kKeyEscape);
  ASSERT_EQ(View(), view);
  EXPECT_EQ(view->visState, CGallerySystem2Sub::kClosing);
  Frames(CGallerySystem2Sub::kFadeFrames);
  EXPECT_EQ(View(), nullptr);
  Frames(2);
  EXPECT_FALSE(SystemScreenOpen());
  EXPECT_FALSE(grid.buttonSet->suspended);
  Frames(60);
  EXPECT_EQ(Var("N"), 2.0);

  // C, on the second page, has no page of its own: its view closes at once.
  KitTestKeyDown(kKeyDown);
  Frames(1);
  KitTestKeyUp(kKeyDown);
  Frames(35);
  EXPECT_EQ(grid.page, 1);
  ClickAt(kCellAX, kCellAY);
  Frames(1);
  view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->visState, CGallerySystem2Sub::kClosing);
  Frames(CGallerySystem2Sub::kFadeFrames + 2);
  EXPECT_EQ(View(), nullptr);

  // The script closes the gallery on the page the player left.
  g_globalConfig->extraGalleryPage = 0;
  Frames(300);
  EXPECT_EQ(Var("N"), 3.0);
  EXPECT_EQ(host_->gallery, nullptr);
  EXPECT_EQ(g_globalConfig->extraGalleryPage, 1);
  EXPECT_EQ(FindTask<CGallerySystem2>(CGallerySystem2::kKind), nullptr);
}

}  // namespace
