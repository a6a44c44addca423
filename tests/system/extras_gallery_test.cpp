// The galleries' models and large view: page turns over locked pages, a view with nothing to
// show, the page dots, the zoom limits a picture's size sets, an entry variant without a picture
// and a gap in the entry numbers, and the percentage of pictures seen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_fixture.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/sprite.h"
#include "io/button.h"
#include "io/button_set.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/global_flag.h"
#include "settings/global_config.h"
#include "support/captured_log.h"
#include "support/pixels.h"
#include "support/skeleton_files.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/gallery_system.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/gallery_system2_sub.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_main_links.h"

namespace {

// Drives the picture galleries and the large view through real frames of the main object. Tests
// fill a view or the global flags by hand, then call a method directly or let Frames run the
// tasks, and read the public fields back. Pictures are looked up through the global data folder,
// which SetUp points at a temporary folder, so it must be set before anything loads. A view that
// closes deletes itself at the end of its fade, and a pointer to it must not be used after that.
// Views that are not run to that point are deleted by the test or in TearDown.
class ExtrasGallery : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    std::filesystem::create_directories(folder_ / "data");
    g_dataFolder = (folder_ / "data").string() + "/";
  }
  // Remaining tasks go while the main object still stands, because several tests end with a view
  // or gallery alive. The data folder is a global, so it is cleared last to keep this test's path
  // from reaching the next one.
  void TearDown() override {
    DeleteTasksOfKind(CGallerySystem2Sub::kKind);
    DeleteTasksOfKind(3);
    MainFixture::TearDown();
    g_dataFolder.clear();
  }
  // The name may hold subfolders, as in "cg/large/small.png"; they are made first because writing
  // a file does not create its folder.
  void Picture(const std::string& name, int w, int h) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    WritePng(path.string(), w, h, {200, 100, 50, 255});
  }
  // A view of pages named by the pattern: 'L' locked, anything else open.
  CGallerySystem2Sub* View(const std::string& pattern) {
    auto* view = new CGallerySystem2Sub();
    for (char c : pattern) {
      view->AddPage(c == 'L' ? "" : "p.png", 0, 0, c == 'L');
      // The helper counts the pages itself. The limits tested below rest on this count: with "UUU"
      // it must be 3 for a turn from page 2 to find the end.
      ++view->pageCount;
    }
    return view;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  CGlobalFlag& Flags() { return main_->globalFlag; }
};

TEST_F(ExtrasGallery, PagesTurnOverLockedOnesAndCloseWhenNoneIsLeft) {
  struct Case {
    const char* pattern;
    int from;
    int direction;
    int page;
    bool closes;
  };
  // From page 0 of "ULU" the turn skips locked page 1 and lands on 2. In "ULL" pages 1 and 2 are
  // both locked, so the view closes and page stays 0 instead of pointing at a locked page. "LUU"
  // is the same towards the front, and "UUU" from 2 shows that there is no wrap to the first page.
  const Case cases[] = {
      {"UUU", 0, 1, 1, false}, {"ULU", 0, 1, 2, false}, {"ULLU", 3, -1, 0, false},
      {"ULL", 0, 1, 0, true},  {"LUU", 1, -1, 1, true}, {"UUU", 2, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " from " + std::to_string(c.from));
    CGallerySystem2Sub* view = View(c.pattern);
    view->page = c.from;
    // No frame runs here, so both the new page and the closing state must be set within the call.
    view->GoPage(c.direction);
    EXPECT_EQ(view->page, c.page);
    EXPECT_EQ(view->visState == CGallerySystem2Sub::kClosing, c.closes);
    delete view;
  }
}

// A page turn slides the outgoing picture away, faster each frame while it fades; the slide
// ends with it. Escape long after the turn then fades the picture out where it stands, and
// nothing grows without bound meanwhile.
TEST_F(ExtrasGallery, ThePageTurnsSlideEndsWithTheOutgoingPictureAndAnEscapeFadesInPlace) {
  Picture("p.png", 1280, 720);
  CGallerySystem2Sub* view = View("UU");
  // View has only filled the page list; this call loads the first picture, which the turn then
  // slides away.
  view->ShowPage(view->page);
  // Runs past the fade in before the key goes down, since a new view is still in kAppearing after
  // its first frame.
  Frames(CGallerySystem2Sub::kFadeFrames + 1);
  KitTestKeyDown(kKeyRight);
  // The key is down for a single frame. A second turn from page 1, the last of two, would close
  // the view.
  Frames(1);
  KitTestKeyUp(kKeyRight);
  ASSERT_EQ(view->page, 1);
  EXPECT_NE(view->slideVX, 0.0f);
  Frames(25);
  EXPECT_EQ(view->slideVX, 0.0f);
  // Long enough for a speed that kept multiplying to overflow a float to infinity, which the
  // isfinite check would catch.
  Frames(1200);
  EXPECT_TRUE(std::isfinite(view->prevX));
  // Taken before Escape, so that the comparison ten frames into the fade shows any sideways
  // movement.
  const float x = view->x;
  KitTestKeyDown(kKeyEscape);
  Frames(1);
  KitTestKeyUp(kKeyEscape);
  ASSERT_EQ(view->visState, CGallerySystem2Sub::kClosing);
  Frames(10);
  EXPECT_FLOAT_EQ(view->x, x);
  // With the eleven frames already run since Escape this outlasts the fade. The view has deleted
  // itself by then, so nothing may be read through the pointer.
  Frames(CGallerySystem2Sub::kFadeFrames);
  EXPECT_FALSE(HasTaskOfKind(CGallerySystem2Sub::kKind));
}

TEST_F(ExtrasGallery, AViewWithNothingToShowClosesAtOnceAndLetsTheScreensGo) {
  for (const char* pattern : {"", "LLL"}) {
    SCOPED_TRACE(pattern);
    CGallerySystem2Sub* view = View(pattern);
    // A page equal to pageCount stands for no page at all: 0 for the empty pattern, 3 for "LLL".
    // It is one past the last valid index, so ShowPage has to accept it without reading a page.
    EXPECT_EQ(view->page, view->pageCount);
    view->ShowPage(view->page);
    EXPECT_EQ(view->current, nullptr);
    EXPECT_TRUE(SystemScreenOpen());
    Frames(1);
    EXPECT_EQ(view->visState, CGallerySystem2Sub::kClosing);
    // The view goes by itself here, which is why the loop has no delete. The system screen must be
    // released with it, or the second pattern would start with it still held.
    Frames(CGallerySystem2Sub::kFadeFrames + 1);
    EXPECT_FALSE(HasTaskOfKind(CGallerySystem2Sub::kKind));
    EXPECT_FALSE(SystemScreenOpen());
  }
}

TEST_F(ExtrasGallery, DotsCloseUpForManyPagesAndStopAtTheirLimit) {
  struct Case {
    int pages;
    float spacing;
  };
  // The counts sit on both sides of each step: 20 and 21, then 40 and 41. With 300 pages the
  // spacing stays at 16 and shrinks no further.
  for (const Case c : {Case{20, 32}, Case{21, 22}, Case{40, 22}, Case{41, 16}, Case{300, 16}}) {
    SCOPED_TRACE(c.pages);
    CGallerySystem2Sub* view = View(std::string(static_cast<size_t>(c.pages), 'U'));
    // The dot positions are read after one frame has run, with the view still appearing.
    Frames(1);
    ASSERT_EQ(view->visState, CGallerySystem2Sub::kAppearing);
    EXPECT_EQ(view->dotRecords[1].x - view->dotRecords[0].x, c.spacing);
    // The row is centred on the screen.
    const float half = static_cast<float>(static_cast<int>(c.pages * view->dotScale * 32) / 2);
    // Compared exactly, so the half width must drop fractions as the view does: a row 463 wide
    // gives 231, not 231.5.
    EXPECT_EQ(view->dotRecords[0].x, kWidth / 2 - half);
    delete view;
  }
  // Pages past the last dot still turn.
  CGallerySystem2Sub* view = View(std::string(300, 'U'));
  view->page = 298;
  view->GoPage(1);
  EXPECT_EQ(view->page, 299);
  // These frames draw a page that has no dot of its own; the view must neither step back nor
  // close.
  Frames(2);
  EXPECT_EQ(view->page, 299);
  EXPECT_NE(view->visState, CGallerySystem2Sub::kClosing);
  delete view;
}

TEST_F(ExtrasGallery, ThePictureSizeSetsTheZoomLimits) {
  Picture("cg/narrow.png", kWidth / 2, kHeight);
  Picture("cg/tall.png", kWidth, kHeight * 2);
  Picture("cg/huge.png", kWidth * 2, kHeight * 4);
  Picture("cg/small.png", 10, 10);
  Picture("cg/large/small.png", kWidth, kHeight);
  struct Case {
    const char* name;
    float scale, minimum, maximum;
    int contentW;
  };
  // In each row the opening scale is kWidth divided by the width of the picture used, and the
  // maximum is twice the minimum. The tall and huge pictures, at least two screens of pixels high,
  // open at their maximum and can only shrink. The others open at their minimum and can only grow:
  // narrow.png starts at 2 and ends at 4.
  const Case cases[] = {
      {"cg\\narrow.png", 2.0f, 2.0f, 4.0f, kWidth / 2},
      {"cg\\tall.png", 1.0f, 0.5f, 1.0f, kWidth},
      {"cg\\huge.png", 0.5f, 0.25f, 0.5f, kWidth * 2},
      // The large variant is shown when there is one.
      {"cg\\small.png", 1.0f, 1.0f, 2.0f, kWidth},
      // A missing picture counts as one dot.
      {"cg\\missing.png", static_cast<float>(kWidth), static_cast<float>(kWidth),
       2.0f * kWidth, 1},
  };
  CGallerySystem2Sub* view = View("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One view takes all the pictures in turn, so each load must replace the scale, limits and
    // width left by the one before.
    view->LoadPageImage(c.name);
    EXPECT_FLOAT_EQ(view->scaleX, c.scale);
    // One axis is read for each limit; the skeleton test below reads the other two, zoomMinY and
    // zoomMaxX.
    EXPECT_FLOAT_EQ(view->zoomMinX, c.minimum);
    EXPECT_FLOAT_EQ(view->zoomMaxY, c.maximum);
    EXPECT_EQ(view->contentW, c.contentW);
  }
  delete view;
}

TEST_F(ExtrasGallery, ASkeletonIsShownAtHalfSizeOverTwiceTheScreen) {
  TempFolder skeletons("gallery_skeleton");
  WriteSkeleton(skeletons, "cg", {});
  // Replaces the folder from SetUp, so the atlas is looked up among the skeleton files.
  g_dataFolder = skeletons.Path().string() + "/";
  CGallerySystem2Sub* view = View("");
  view->LoadPageImage("cg.atlas");
  ASSERT_EQ(view->current->kind, kSpriteSkeleton);
  // The content is two screens wide, and 2 * kWidth * 0.5 is again kWidth, so the skeleton opens
  // filling the width. That is also its smallest zoom.
  EXPECT_FLOAT_EQ(view->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(view->zoomMinY, 0.5f);
  EXPECT_FLOAT_EQ(view->zoomMaxX, 1.0f);
  EXPECT_EQ(view->contentW, kWidth * 2);
  EXPECT_EQ(view->contentH, kHeight * 2);
  delete view;
}

TEST_F(ExtrasGallery, EmptyVariantsMakeNoPageAndMissingEntriesAreLockedCells) {
  // Entry 0: a key picture, an empty variant (a part added with only its key), then a page.
  Flags().AddGalleryVariant(0, 0, 0, "k.png");
  Flags().galleryEntries[0].push_back({});
  Flags().AddGalleryVariant(0, 0, 0, "page.png");
  // Entry 1 is missing; entry 2 has only an empty variant after its key.
  Flags().AddGalleryVariant(2, 0, 0, "two.png");
  Flags().galleryEntries[2].push_back({});
  // Seen pictures are keyed by name without the extension: "k" stands for k.png.
  Flags().seenPictures["k"] = 1;
  Flags().seenPictures["page"] = 1;
  Picture("thumbnail/k.png", 8, 8);

  GalleryLayout layout;
  auto* gallery = new CGallerySystem2(&layout);
  CThumbnailSelect& grid = *gallery->grid;
  ASSERT_EQ(grid.entryCount, 3);
  EXPECT_TRUE(grid.entries[0].main.selectable);
  EXPECT_EQ(grid.entries[0].main.image, "thumbnail\\k.png");
  EXPECT_FALSE(grid.entries[1].main.selectable);
  EXPECT_EQ(grid.entries[1].main.image, "thumbnail\\empty.png");
  // An empty variant is not something seen.
  EXPECT_FALSE(grid.entries[2].main.selectable);

  CGallerySystem2Sub* view = gallery->OpenView(0);
  ASSERT_NE(view, nullptr);
  // The entry has three variants. The first is the key picture, which gives the thumbnail and no
  // page, and the empty one is passed over, so only page.png is left.
  ASSERT_EQ(view->pageCount, 1);
  EXPECT_EQ(view->pages[0].front().image, "page.png");
  EXPECT_EQ(view->page, 0);
  delete view;

  view = gallery->OpenView(2);
  EXPECT_EQ(view->pageCount, 0);
  EXPECT_EQ(view->current, nullptr);
  delete view;
  // The fixed gallery shows the empty picture for it.
  auto* fixed = new CGallerySystem();
  // Writes the result that a click on button 2 would leave; the first slide checked below,
  // two.png, is the key picture of entry 2.
  fixed->grid->buttonSet->result = 2;
  Flags().seenPictures["two"] = 1;
  fixed->Update();
  fixed->Update();
  // The cast gives auto a pointer type that the lambda can assign to; a bare nullptr would deduce
  // nullptr_t.
  auto* slides = static_cast<CGallerySystemSub*>(nullptr);
  WalkTasks([&slides](Task* task) {
    if (task->kind == CGallerySystemSub::kKind) slides = dynamic_cast<CGallerySystemSub*>(task);
  });
  ASSERT_NE(slides, nullptr);
  // Unlike the large view, which had no pages for this entry, this one counts the key picture as
  // well as the empty variant.
  ASSERT_EQ(slides->imageCount, 2);
  EXPECT_EQ(slides->imageNames[0], "cg\\two.png");
  EXPECT_EQ(slides->imageNames[1], "parts\\gallery\\empty.png");
  delete fixed;
}

TEST_F(ExtrasGallery, EntryNumbersPastTheGridsLimitAreLeftOutLogged) {
  CapturedLog log;
  Flags().AddGalleryVariant(3, 0, 0, "k.png");
  // The count is the largest entry number plus one, so a lone entry 3 gives 4 with cells 0 to 2 as
  // gaps. Entry 100000 would give 100001 and is cut to 512.
  EXPECT_EQ(GalleryEntryCount(Flags(), 512), 4);
  EXPECT_FALSE(log.Has("not shown"));
  Flags().AddGalleryVariant(100000, 0, 0, "far.png");
  EXPECT_EQ(GalleryEntryCount(Flags(), 512), 512);
  EXPECT_TRUE(log.Has("entries from 512 on are not shown")) << log.Text();
  CGlobalFlag none(GlobalFlagFile::None);
  EXPECT_EQ(GalleryEntryCount(none, 512), 0);
}

TEST_F(ExtrasGallery, TheAchievementIsSeenOverAllPicturesAfterTheKeys) {
  // With no pictures the total is zero, and the result must be 0 without a division.
  EXPECT_EQ(GalleryPercent(0, 0), 0);
  EXPECT_EQ(GalleryPercent(1, 3), 33);
  EXPECT_EQ(GalleryPercent(3, 3), 100);

  Flags().AddGalleryVariant(0, 0, 0, "k.png");
  Flags().seenPictures["k"] = 1;
  GalleryLayout layout;
  layout.achievement = true;
  auto* gallery = new CGallerySystem2(&layout);
  // Seen, but without its thumbnail: the empty one stands in.
  EXPECT_EQ(gallery->grid->entries[0].main.image, "thumbnail\\empty.png");
  EXPECT_TRUE(gallery->grid->entries[0].main.selectable);
  EXPECT_TRUE(gallery->achievementShown);
  // The one seen picture is the key, which counts neither as seen nor towards the total, so this
  // is 0 of 0.
  EXPECT_EQ(gallery->achievementPercent, 0);
  delete gallery;

  Flags().AddGalleryVariant(0, 0, 0, "a.png");
  // Adds a second picture to the variant that holds a.png. Pictures are counted, not variants: a
  // seen and b unseen make 1 of 2, or 50.
  Flags().galleryEntries[0].back().push_back({"b.png", 0, 0});
  Flags().seenPictures["a"] = 1;
  gallery = new CGallerySystem2(&layout);
  EXPECT_EQ(gallery->achievementPercent, 50);
  delete gallery;
}

TEST_F(ExtrasGallery, AnUnreadableFileLeavesAnEmptyGalleryThatStillCloses) {
  CapturedLog log;
  Flags().AddGalleryVariant(0, 0, 0, "k.png");
  // Without a layout argument the gallery reads its layout file, and SetUp has written none.
  auto* gallery = new CGallerySystem2();
  EXPECT_TRUE(log.Has("system\\gallery\\gallery.xml 読み込みに失敗しました")) << log.Text();
  EXPECT_EQ(gallery->grid->entryCount, 0);
  EXPECT_EQ(gallery->grid->buttonSet->GetButton(CThumbnailSelect::kNextButton), nullptr);
  // A leftover page number that Close must overwrite, even for a grid without entries.
  g_globalConfig->extraGalleryPage = 3;
  // Close removes the gallery at once, without a frame, so the pointer is dead after this line.
  gallery->Close();
  EXPECT_EQ(g_globalConfig->extraGalleryPage, 0);
  EXPECT_FALSE(HasTaskOfKind(CGallerySystem2::kKind));
}

TEST_F(ExtrasGallery, ALargeViewOutlivesItsGalleryAndClosesByItself) {
  Flags().AddGalleryVariant(0, 0, 0, "k.png");
  Flags().AddGalleryVariant(0, 0, 0, "p.png");
  GalleryLayout layout;
  auto* gallery = new CGallerySystem2(&layout);
  CGallerySystem2Sub* view = gallery->OpenView(0);
  ASSERT_EQ(view->pageCount, 1);
  gallery->Close();
  Frames(5);
  EXPECT_TRUE(HasTaskOfKind(CGallerySystem2Sub::kKind));
  // The gallery is gone by now, so it is the view that still holds the system screen.
  EXPECT_TRUE(SystemScreenOpen());
  view->StartClosing();
  Frames(CGallerySystem2Sub::kFadeFrames + 1);
  EXPECT_FALSE(HasTaskOfKind(CGallerySystem2Sub::kKind));
  EXPECT_FALSE(SystemScreenOpen());
}

}  // namespace
