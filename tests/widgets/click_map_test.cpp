// The click wait over a click map: the point, the topmost layer opaque there and the map's
// region, with every point off the map or off a picture reading 0; and the icon selector's rows.
#include <gtest/gtest.h>

#include <string>

#include "click_fixture.h"
#include "settings/save/game_save_record.h"
#include "widgets/click/icon_select.h"

namespace {

class ClickMap : public ClickFixture {
 protected:
  void SetUp() override {
    ClickFixture::SetUp();
    // Layer 5 covers 200 x 200 from the corner; layer 9 covers 120 x 120 above it, with a
    // transparent hole at 60..79. The map's left half is region 3, its right half region 7.
    WritePicture("girl.png", 200, 200, {{0, 0, 200, 200, {10, 20, 30, 255}}});
    WritePicture("front.png", 120, 120,
                 {{0, 0, 120, 120, {90, 90, 90, 255}}, {60, 60, 20, 20, {0, 0, 0, 0}}});
    WritePicture("map.png", 100, 100,
                 {{0, 0, 50, 100, {3, 200, 0, 255}}, {50, 0, 50, 100, {7, 0, 200, 255}}});
  }
};

TEST_F(ClickMap, AClickReportsThePointTheTopmostOpaqueLayerAndTheRegion) {
  ASSERT_TRUE(host_->CreateLayerFromSubImage(5, 0, 0, "girl.png"));
  ASSERT_TRUE(host_->CreateLayerFromSubImage(9, 0, 0, "front.png"));
  struct Case {
    const char* what;
    int x, y;
    int layer;
    int colour;
  };
  // The map stands at (50, 40).
  const Case cases[] = {
      {"region 3 over the character alone", 60, 130, 5, 3},
      {"both layers: the higher one", 100, 50, 9, 7},
      {"the higher layer's hole: the one below", 70, 70, 5, 3},
      {"left of and above the map", 20, 20, 9, 0},
      {"right of and below the map", 150, 150, 5, 0},
      {"no layer, no map", 250, 220, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run("SELECT_MOUSECLICK \"map.png\", 50, 40");
    ASSERT_NE(host_->ClickMap(), nullptr);
    Frames(2);
    EXPECT_EQ(Var("N"), 0.0);
    ClickAt(c.x, c.y);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Var("_X"), c.x);
    EXPECT_EQ(Var("_Y"), c.y);
    EXPECT_EQ(Var("_LAYER"), c.layer);
    EXPECT_EQ(Var("_COLOR"), c.colour);
    EXPECT_EQ(host_->ClickMap(), nullptr);
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(ClickMap, AMapThatDoesNotLoadGivesRegionZero) {
  Run("SELECT_MOUSECLICK \"absent.png\", 0, 0");
  ClickAt(10, 10);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Var("_COLOR"), 0.0);
  EXPECT_NE(Log().find("absent.png"), std::string::npos);
}

class IconRows : public ClickFixture {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    ClickFixture::SetUp();
    WritePicture("icon.png", 100, 40, {{0, 0, 100, 40, {0, 120, 0, 255}}});
    WritePicture("tall.png", 100, 60, {{0, 0, 100, 60, {0, 0, 120, 255}}});
  }
};

// Rows end after the icon that passes 1280 - 384 = 896: icon 8 stands at 800..899 and the next
// row starts below it, at its own height.
TEST_F(IconRows, IconsWrapBelowTheOverflowingIconAndAClickEndsTheWaitWithItsNumber) {
  std::string lines;
  for (int n = 0; n < 10; ++n) {
    lines += "SELECT_ICON_ADD " + std::to_string(n) + ", \"" + (n == 8 ? "tall" : "icon") +
             ".png\", \"tip\"\n";
  }
  Run(lines + "SELECT_ICON_ADD 12, \"icon.png\", \"tip\"");
  ASSERT_NE(host_->IconSelect(), nullptr);
  struct Case {
    const char* what;
    int x, y;
    int selected;
  };
  const Case cases[] = {
      {"the first icon", 50, 20, 0},
      {"the icon that passes the margin", 850, 50, 8},
      {"the first of the second row", 50, 80, 9},
      {"the gap left by an empty entry closes", 150, 80, 12},
      {"beside the icons", 600, 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run("SELECT_MOUSECLICK");
    Frames(2);
    EXPECT_EQ(Var("N"), 0.0);
    ClickAt(c.x, c.y);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Var("_SELECT"), c.selected);
  }

  // Drawn at half strength while not pointed at; a cleared entry is neither clicked nor drawn.
  Frame();
  EXPECT_GT(KitTestReadPixel(screen_, 50, 20).g, 0);
  Run("SELECT_ICON_INIT");
  Run("SELECT_MOUSECLICK");
  ClickAt(50, 20);
  EXPECT_EQ(Var("_SELECT"), -1.0);
  Frame();
  EXPECT_EQ(KitTestReadPixel(screen_, 50, 20).g, 0);
}

TEST_F(IconRows, ATooltipTooLongForTheRecordIsCutAtAWholeCharacter) {
  host_->OpenIconSelect();
  std::string text;
  for (int i = 0; i < 50; ++i) text += "あ";  // 150 bytes
  host_->AddSelectIcon(2, "icon.png", text);
  const IconSelectEntry& entry = Record().iconSelect[2];
  EXPECT_EQ(entry.inUse, 1);
  EXPECT_EQ(std::string(entry.text), text.substr(0, 126));
  EXPECT_EQ(std::string(entry.image), "icon.png");
  EXPECT_NE(Log().find("cut"), std::string::npos) << Log();
}

}  // namespace
