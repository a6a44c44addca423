// The staff roll headless through the main object's frames: when its lines start, where they
// rise on the screen, and how a system screen and closing the roll stop them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_fixture.h"
#include "base/task.h"
#include "display/surface.h"
#include "support/pixels.h"
#include "system/extras/staff_roll.h"
#include "system/extras/staff_roll_sub.h"
#include "system/system_main_links.h"

namespace {

constexpr KitPixel kRed{255, 0, 0, 255};

// The tests build a CStaffRoll directly, run whole frames of the main object, then check the
// roll's items, the rising elements and the screen's pixels.
class StaffRollTest : public MainFixture {
 protected:
  // The size is set before any SetUp runs; expected places such as 720, the bottom edge, depend on
  // it.
  StaffRollTest() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    std::filesystem::create_directories(folder_ / "data");
    g_dataFolder = (folder_ / "data").string() + "/";
  }
  // Some tests leave their roll alive, and a failed ASSERT can too, so rolls are deleted here
  // before the base fixture is taken down.
  void TearDown() override {
    DeleteTasksOfKind(CStaffRoll::kKind);
    g_dataFolder.clear();
    MainFixture::TearDown();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  // The rising elements in list order.
  static std::vector<CStaffRollSub*> Elements() {
    std::vector<CStaffRollSub*> found;
    WalkTasks([&found](Task* task) {
      if (task->kind == CStaffRollSub::kKind) found.push_back(static_cast<CStaffRollSub*>(task));
    });
    return found;
  }
};

TEST_F(StaffRollTest, LinesRiseAsFarApartAsTheirStartsAndANameOnlyTakesItsOfficialTextUncentred) {
  auto* roll = new CStaffRoll();
  roll->AddName(false, "First", "");
  roll->AddName(false, "Second", "Music");
  roll->Advance(120);
  roll->AddName(true, "Third", "Hidden");
  ASSERT_EQ(roll->items.size(), 4u) << "the centred name shows no official text";
  struct Expected {
    int32_t x;
    int32_t y;
    int32_t start;
  };
  // A name takes 60 frames of the cursor: First starts at 0 and Second at 60, its official text
  // with it. The cursor is then 120, Advance makes it 240 for Third, and it ends at 300. An x of
  // -1 stands for centred, worked out below from the drawn width.
  const Expected expected[] = {{700, 720, 0}, {700, 720, 60}, {400, 723, 60}, {-1, 720, 240}};
  for (size_t i = 0; i < roll->items.size(); ++i) {
    const StaffRollItem& item = roll->items[i];
    ASSERT_NE(item.picture, nullptr);
    const int32_t x = expected[i].x == -1 ? 640 - item.picture->width / 2 : expected[i].x;
    EXPECT_EQ(item.x, x) << i;
    EXPECT_EQ(item.y, expected[i].y) << i;
    EXPECT_EQ(item.startFrame, expected[i].start) << i;
  }
  EXPECT_EQ(roll->cursor, 300);

  // 250 frames pass the last start at 240, yet First has risen only about 250 of its 720 pixels,
  // so all four are alive together.
  Frames(250);
  const std::vector<CStaffRollSub*> rising = Elements();
  ASSERT_EQ(rising.size(), 4u);
  EXPECT_FLOAT_EQ(rising[1]->y - rising[0]->y, 60.0f) << "60 frames apart: 60 pixels below";
  EXPECT_FLOAT_EQ(rising[2]->y - rising[1]->y, 3.0f) << "the official text beside its name";
  EXPECT_FLOAT_EQ(rising[3]->y - rising[1]->y, 180.0f) << "across a spacer of 120";
  EXPECT_TRUE(roll->items[0].picture == nullptr) << "the element owns the picture now";
}

TEST_F(StaffRollTest, ACentredPictureOf301DotsStandsAt490AndRisesAPixelAFrame) {
  WritePng((folder_ / "data" / "logo.png").string(), 301, 20, kRed);
  auto* roll = new CStaffRoll();
  roll->AddCenteredImage("logo.png");
  ASSERT_EQ(roll->items.size(), 1u);
  // 640 - 301 / 2 is 640 - 150 = 490 in whole numbers, so the 301 columns end at 790.
  EXPECT_EQ(roll->items[0].x, 490);
  EXPECT_EQ(roll->cursor, 20 + 60);

  Frames(101);
  const std::vector<CStaffRollSub*> rising = Elements();
  ASSERT_EQ(rising.size(), 1u);
  const int top = static_cast<int>(rising[0]->y);
  EXPECT_LT(top, 720 - 90);
  EXPECT_GT(top, 720 - 110);
  // Its dots cover 490..790 of the rows it has reached.
  const int row = top + 10;
  EXPECT_EQ(KitTestReadPixel(screen_, 490, row), kRed);
  EXPECT_EQ(KitTestReadPixel(screen_, 790, row), kRed);
  EXPECT_NE(KitTestReadPixel(screen_, 489, row), kRed);
  EXPECT_NE(KitTestReadPixel(screen_, 791, row), kRed);
  EXPECT_NE(KitTestReadPixel(screen_, 640, top + 20 + 1), kRed);
}

TEST_F(StaffRollTest, ASystemScreenHoldsTheRollAndClosingItTakesTheRisingLinesAway) {
  auto* roll = new CStaffRoll();
  roll->AddName(false, "One", "");
  roll->AddName(false, "Two", "");
  Frames(10);
  ASSERT_EQ(Elements().size(), 1u);
  const float y = Elements()[0]->y;
  const int32_t counter = roll->frameCounter;

  SetSystemScreenOpen(true);
  // Were the counter running, 100 frames would carry it past 60 and start Two.
  Frames(100);
  SetSystemScreenOpen(false);
  EXPECT_EQ(roll->frameCounter, counter);
  ASSERT_EQ(Elements().size(), 1u) << "the second name has not started";
  EXPECT_EQ(Elements()[0]->y, y);
  // One frame moves the line one pixel: the held frames are not caught up.
  Frames(1);
  EXPECT_EQ(Elements()[0]->y, y - 1.0f);

  // A line added after the counter passed the cursor never starts.
  roll->cursor = 0;
  roll->AddName(false, "Late", "");
  // These take the counter past 60, so the two elements are One and Two; Late, with start 0, is
  // not among them.
  Frames(60);
  EXPECT_EQ(Elements().size(), 2u);

  // Closing the roll takes the rising lines at once.
  delete roll;
  EXPECT_EQ(CountTasksOfKind(CStaffRollSub::kKind), 0);
}

TEST_F(StaffRollTest, AnElementGoesOncePast32PixelsAboveTheTop) {
  WritePng((folder_ / "data" / "bar.png").string(), 10, 8, kRed);
  auto* roll = new CStaffRoll();
  roll->AddPicture("bar.png", 0, 0, 2.0f, 1.0f, 1.0f);
  // y falls by 2 a frame from 0; it goes once below -(8 + 32).
  int frames = 0;
  // Starts the element; otherwise the loop would find none and end at once.
  Frames(1);
  while (CountTasksOfKind(CStaffRollSub::kKind) > 0 && frames < 100) {
    Frames(1);
    ++frames;
  }
  // 20 frames reach -40, not yet below the limit; the 21st gives -42. One frame ran before the
  // count, and the range allows one either way.
  EXPECT_GE(frames, 19);
  EXPECT_LE(frames, 21);
  delete roll;
}

}  // namespace
