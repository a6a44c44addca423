// The caption popup: it slides in from the nearer side, rests, slides out and goes, drawing its
// base picture where it stands; it holds still under a system screen.
#include <gtest/gtest.h>

#include <string>

#include "base/task.h"
#include "click_fixture.h"
#include "widgets/popups/information_display.h"

namespace {

constexpr KitPixel kBase{200, 0, 0, 255};

class InfoPopup : public ClickFixture {
 protected:
  void SetUp() override {
    ClickFixture::SetUp();
    WritePicture("base.png", 40, 20, {{0, 0, 40, 20, kBase}});
    host_->chapter.image = "base.png";
    host_->chapter.y = 100;
  }
  CInformationDisplay* Popup() {
    CInformationDisplay* found = nullptr;
    WalkTasks([&](Task* task) {
      if (task->kind == CInformationDisplay::kKind) found = static_cast<CInformationDisplay*>(task);
    });
    return found;
  }
  // Opens a popup with the chapter look at x and returns it after the frame that made it.
  CInformationDisplay* Open(int x, int frames) {
    host_->chapter.x = x;
    Run("INFORMATIONDISPLAY \"\", " + std::to_string(frames));
    return Popup();
  }
};

TEST_F(InfoPopup, ItSlidesInRestsAndSlidesOutDrawingItsPicture) {
  CInformationDisplay* popup = Open(200, 30);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Var("N"), 1.0) << "the script does not wait";
  const PopupSlide& slide = popup->slide;
  // Right of the middle of the 320-dot screen: it comes from 1280 whatever the screen's width.
  EXPECT_EQ(slide.exitX, 1280);
  // The frame that made it also moved it once; halfway in it covered 30 x 91 / 2 of 1830.
  Frames(29);
  EXPECT_EQ(slide.timer, 30);
  EXPECT_FLOAT_EQ(slide.drawX, 1280.0f + (slide.x - 1280.0f) * 1365.0f / 1830.0f);
  Frames(30);
  EXPECT_EQ(slide.state, PopupSlide::kResting);
  EXPECT_EQ(slide.drawX, slide.x);
  const int restX = static_cast<int>(slide.x);
  const KitPixel shown = KitTestReadPixel(screen_, restX + 5, 105);
  EXPECT_EQ(shown.r, kBase.r);
  EXPECT_EQ(KitTestReadPixel(screen_, restX - 2, 105).r, 0);

  // 30 frames at rest, 60 out.
  Frames(30);
  EXPECT_EQ(slide.state, PopupSlide::kSlidingOut);
  Frames(59);
  ASSERT_EQ(Popup(), popup);
  Frame();
  EXPECT_EQ(Popup(), nullptr);
  Frame();
  EXPECT_EQ(KitTestReadPixel(screen_, restX + 5, 105).r, 0);
}

TEST_F(InfoPopup, TheSideItEntersFromAndAnEndlessRest) {
  struct Case {
    int x;
    int exitX;
  };
  // Exactly half the screen counts as the left side: it enters from minus the picture's width.
  for (const Case& c : {Case{161, 1280}, Case{160, -40}}) {
    DeleteTasksOfKind(CInformationDisplay::kKind);
    CInformationDisplay* popup = Open(c.x, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->slide.exitX, c.exitX) << c.x;
  }
  // A rest of 0 frames never ends.
  Frames(400);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->slide.state, PopupSlide::kResting);
}

TEST_F(InfoPopup, ASystemScreenHoldsItWhereItIs) {
  CInformationDisplay* popup = Open(0, 30);
  ASSERT_NE(popup, nullptr);
  Frames(10);
  const PopupSlide held = popup->slide;
  main_->systemScreenOpen = 1;
  Frames(100);
  EXPECT_EQ(popup->slide.timer, held.timer);
  EXPECT_EQ(popup->slide.drawX, held.drawX);
  main_->systemScreenOpen = 0;
  Frame();
  EXPECT_EQ(popup->slide.timer, held.timer + 1);
}

}  // namespace
