// The thumbnail grid under the galleries, scene lists and medals: how many pages its entries
// make, which button number each cell and overlay takes and what it stands for, the page buttons
// and keys that turn pages, and the guard against lists too long for the button slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_fixture.h"
#include "base/files/folders.h"
#include "io/button.h"
#include "io/button_set.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "support/captured_log.h"
#include "support/pixels.h"
#include "system/extras/thumbnail_select.h"

namespace {

class ExtrasGrid : public MainFixture {
 protected:
  void TearDown() override {
    delete grid_;
    MainFixture::TearDown();
  }
  CThumbnailSelect& Grid() {
    if (!grid_) {
      grid_ = new CThumbnailSelect();
      grid_->SetOwnerSlot(&grid_);
    }
    return *grid_;
  }
  void Add(const std::string& image, bool selectable = true, int tag = -1) {
    Grid().AddEntry("", image, selectable, "", 0, 0, "", 0, 0, tag);
  }
  CButton* Button(int index) { return Grid().buttonSet->GetButton(index); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }

  CThumbnailSelect* grid_ = nullptr;
};

TEST_F(ExtrasGrid, EntriesMakePagesOfColumnsTimesRowsAndOverlaysAddNone) {
  struct Case {
    int entries;
    int lastPage;
  };
  for (const Case c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{18, 1}, Case{19, 2}}) {
    SCOPED_TRACE(c.entries);
    delete grid_;
    for (int n = 0; n < c.entries; ++n) Add("t" + std::to_string(n) + ".png");
    Grid().AddOverlay("t0.png", 4, 4, "o.png", true);
    EXPECT_EQ(Grid().lastPage, c.lastPage);
  }
  // A layout without cells counts one a page.
  delete grid_;
  Grid().columns = 0;
  Grid().rows = -2;
  for (int n = 0; n < 3; ++n) Add("t.png");
  EXPECT_EQ(Grid().lastPage, 2);
  delete grid_;
  for (int n = 0; n < 19; ++n) Add("t" + std::to_string(n) + ".png");
  // A page written past the end shows the last one.
  Grid().page = 7;
  Grid().BuildPage();
  EXPECT_EQ(Grid().page, 2);
  EXPECT_NE(Button(18), nullptr);
  EXPECT_EQ(Button(17), nullptr);
}

TEST_F(ExtrasGrid, OverlaysAndEmptyImagesShiftTheNumbersOfLaterCells) {
  Add("a.png", true, 10);
  Add("", true, 11);  // no button, but a number
  Add("b.png", true, 12);
  Add("c.png", false, 13);
  Grid().AddOverlay("a.png", 5, 6, "a1.png", true, 20);
  Grid().AddOverlay("b.png", 0, 0, "b1.png", true, 21);
  Grid().AddOverlay("b.png", 0, 0, "b2.png", true, 22);
  Grid().AddOverlay("b.png", 0, 0, "b3.png", true, 23);
  Grid().AddOverlay("b.png", 0, 0, "b4.png", true, 24);  // replaces the third
  Grid().AddOverlay("c.png", 0, 0, "c1.png", true, 30);  // c takes no clicks: no overlay
  Grid().BuildPage();

  // a 0, its overlay 1, the empty cell 2, b 3, its overlays 4 5 6, c 7.
  const int expected[] = {10, 20, 11, 12, 21, 22, 24, 13};
  for (int index = 0; index < 8; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Grid().TagOfButton(index), expected[index]);
  }
  EXPECT_EQ(Grid().TagOfButton(8), -1);
  EXPECT_EQ(Button(2), nullptr);
  ASSERT_NE(Button(1), nullptr);
  EXPECT_EQ(Button(1)->GetX(), Button(0)->GetX() + 5);
  ASSERT_NE(Button(7), nullptr);
  EXPECT_FALSE(Button(7)->clickable);
  EXPECT_FALSE(Button(7)->dimWhenInactive);
}

TEST_F(ExtrasGrid, PageButtonsAreTakenByTheGridAndWrapOnlyByKeys) {
  for (int n = 0; n < 20; ++n) Add("t.png");
  Grid().SetNextButton("n.png", "n.png", 300, 200);
  Grid().SetPrevButton("p.png", "p.png", 0, 200);
  Grid().BuildPage();
  Frames(1);
  EXPECT_FALSE(Button(CThumbnailSelect::kPrevButton)->clickable);
  EXPECT_TRUE(Button(CThumbnailSelect::kNextButton)->clickable);

  Grid().buttonSet->result = CThumbnailSelect::kNextButton;
  Grid().buttonSet->decided = true;
  Frames(1);
  EXPECT_EQ(Grid().page, 1);
  EXPECT_EQ(Grid().buttonSet->result, -1);
  EXPECT_FALSE(Grid().buttonSet->decided);
  Grid().buttonSet->result = CThumbnailSelect::kNextButton;
  Frames(1);
  EXPECT_EQ(Grid().page, 2);
  Frames(1);
  EXPECT_FALSE(Button(CThumbnailSelect::kNextButton)->clickable);

  // Down held on the last page goes round to the first, then nothing for 30 frames.
  KitTestKeyDown(kKeyDown);
  Frames(1);
  EXPECT_EQ(Grid().page, 0);
  Frames(25);
  EXPECT_EQ(Grid().page, 0);
  Frames(10);
  EXPECT_EQ(Grid().page, 1);
  KitTestKeyUp(kKeyDown);
  Frames(40);
  KitTestKeyDown(kKeyUp);
  Frames(1);
  KitTestKeyUp(kKeyUp);
  EXPECT_EQ(Grid().page, 0);
}

TEST_F(ExtrasGrid, LongListsAreCutAtTheEntriesAndCellsTheSlotsHold) {
  CapturedLog log;
  for (int n = 0; n < 520; ++n) Add("t.png", true, n);
  EXPECT_EQ(Grid().entryCount, CThumbnailSelect::kMaxEntries);
  Grid().SetNextButton("n.png", "n.png", 300, 200);
  Grid().SetPrevButton("p.png", "p.png", 0, 200);
  // Page 55 of nine cells numbers them 495 to 503: none is made, the page buttons stay.
  Grid().page = 55;
  Grid().BuildPage();
  for (int index = 490; index < 500; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Button(index) != nullptr,
              index == CThumbnailSelect::kNextButton || index == CThumbnailSelect::kPrevButton);
  }
  EXPECT_EQ(Button(CThumbnailSelect::kNextButton)->GetX(), 300);
  Grid().page = 54;  // 486 to 494
  Grid().BuildPage();
  EXPECT_EQ(Grid().TagOfButton(494), 494);
  Grid().page = 56;
  Grid().BuildPage();
  EXPECT_EQ(Grid().TagOfButton(495), -1);
  EXPECT_EQ(Button(CThumbnailSelect::kPrevButton)->GetX(), 0);

  std::string text = log.Text();
  auto count = [&text](const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("more than 512 entries"), 1) << text;
  EXPECT_EQ(count("would reach the page buttons"), 1) << text;
}

TEST_F(ExtrasGrid, AMissingThumbnailGivesWayToItsStandInWhenItsPageIsBuilt) {
  std::filesystem::create_directories(folder_ / "data");
  g_dataFolder = (folder_ / "data").string() + "/";
  for (const char* name : {"here.png", "empty.png"}) {
    WritePng((folder_ / "data" / name).string(), 8, 8, {1, 2, 3, 255});
  }
  CapturedLog log;
  for (int n = 0; n < 10; ++n) {
    Add(n == 9 ? "gone.png" : "here.png");
    Grid().SetLastEntryMissingImage("empty.png");
  }
  Grid().BuildPage();
  EXPECT_EQ(Grid().entries[0].main.image, "here.png");
  // The second page's files are not looked up while the first is shown.
  EXPECT_EQ(Grid().entries[9].main.image, "gone.png");
  EXPECT_FALSE(log.Has("gone.png")) << log.Text();
  Grid().page = 1;
  Grid().BuildPage();
  EXPECT_EQ(Grid().entries[9].main.image, "empty.png");
  EXPECT_TRUE(log.Has("\"gone.png\" is missing")) << log.Text();
  // Looked up once: the page built again logs nothing more.
  const std::string logged = log.Text();
  Grid().BuildPage();
  EXPECT_EQ(log.Text(), logged);
  g_dataFolder.clear();
}

}  // namespace
