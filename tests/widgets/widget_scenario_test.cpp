// The widgets as a story uses them, end to end through the main object's frames: a date, money
// and a life bar on screen, a shop visit that pays for what was bought, an item on the phone's
// panel, a quick save with all of it open and a quick load in a new game, the item used, and a
// click map answering over a character.
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adv/state_fixture.h"
#include "io/imgui_backend.h"
#include "kit/input.h"
#include "support/imgui_clicks.h"
#include "system/dialog/dialog_manager.h"
#include "widgets/calendar/date_display.h"
#include "widgets/gauges/gauge_figures.h"
#include "widgets/gauges/life_bar.h"
#include "widgets/gauges/money.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/shop/shop_window.h"

namespace {

constexpr int kCardWidth = 400;
constexpr int kCardHeight = 160;
constexpr int kItemWidth = 200;
constexpr int kItemHeight = 50;

// Offered in the shop: 11 and 13.
constexpr char kItems[] =
    "<items>\n"
    "  <item id=\"11\" name=\"Rice ball\" description=\"A little strength\" price=\"300\""
    " kind=\"0\"/>\n"
    "  <item id=\"13\" name=\"Textbook\" description=\"Study\" price=\"1000\" kind=\"1\"/>\n"
    "</items>\n";

constexpr char kStory[] =
    "DATE_SET 2024, 4, 7\n"
    "DATE_OPEN\n"
    "MONEY_SET 3000, 7\n"
    "MONEY_OPEN\n"
    "LIFEBAR_LOAD 0, \"bar.png\"\n"
    "LIFEBAR_SET 0, 40\n"
    "LIFEBAR_OPEN 0\n"
    "SHOPMODE_BUY\n"
    "BOUGHT = 1\n"
    "MONEY_SUB _PRICE\n"
    "SSGITEMADD \"key\"\n"
    "SSGITEMGOTO \"key\", \"USE_KEY\"\n"
    "SSGITEMOPEN\n"
    "LABEL IDLE\n"
    "WAIT.FRAME(100000)\n"
    "GOTO IDLE\n"
    "LABEL USE_KEY\n"
    "USED = 1\n"
    "LAYER_LOAD 5, \"girl.png\"\n"
    "SELECT_MOUSECLICK \"map.png\", 50, 40\n"
    "CLICKED = 1\n"
    "END\n";

class WidgetScenario : public StateFixture {
 protected:
  WidgetScenario() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    UseTopMenu(MenuButton("quicksave", 900) + MenuButton("quickload", 950));
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;

    const std::filesystem::path data = folder_ / "data";
    const std::filesystem::path item = data / "Parts/item";
    std::filesystem::create_directories(item);
    for (const char* card : {"item_recovery", "item_training", "item_reception", "item_sell",
                             "item_special", "item_key"}) {
      WritePng((item / (std::string(card) + ".png")).string(), kCardWidth, kCardHeight,
               {230, 230, 240, 255});
    }
    WritePng((item / "back_game.png").string(), 120, 40, {20, 20, 20, 255});
    WritePng((item / "button_left.png").string(), 40, 40, {20, 20, 20, 255});
    WritePng((item / "button_right.png").string(), 40, 40, {20, 20, 20, 255});
    std::ofstream(item / "item.xml") << kItems;

    const std::filesystem::path ssg = data / "Parts/ssg";
    std::filesystem::create_directories(ssg);
    WritePng((ssg / "smartphone_base.png").string(), 300, 600, {30, 160, 90, 255});
    WritePng((ssg / "item_g_base.png").string(), kItemWidth, kItemHeight, {250, 250, 250, 255});
    WritePng((ssg / "item_g_base_over.png").string(), kItemWidth, kItemHeight,
             {250, 220, 220, 255});

    WritePng((data / "bar.png").string(), 200, 20, {200, 40, 40, 255});
    // The character covers 200 x 200 from the corner; the map is region 3.
    WritePng((data / "girl.png").string(), 200, 200, {10, 20, 30, 255});
    WritePng((data / "map.png").string(), 100, 100, {3, 200, 0, 255});
  }
  void TearDown() override {
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }

  // The question's "yes", found where the popup noted it, then clicked.
  void AnswerYes(int key, const char* popup) {
    Key(key);
    ASSERT_NO_FATAL_FAILURE(ImGuiClickYes([this](int count) { Frames(count); }, popup));
    Frames(CDialogManager::kCloseFrames + 2);
  }
  void ClickItem(int k) {
    ClickAt(CAdvEffectSSGItem::kBaseX + 27 + kItemWidth / 2, 128 + 8 + 62 * k + kItemHeight / 2);
  }
};

TEST_F(WidgetScenario, AShopVisitAnItemAndAClickMapSurviveAQuickSaveAndLoad) {
  // Four slots: the quick save takes the last.
  settings_->configDesign.gameData.maxSize = 4;
  MakeHost({{"a.txt", kStory}});
  Frames(3);
  ASSERT_NE(host_->date, nullptr);
  ASSERT_NE(host_->money, nullptr);
  ASSERT_NE(host_->lifeBars[0], nullptr);
  CShopWindow* shop = host_->shopWindow;
  ASSERT_NE(shop, nullptr);
  Frames(CShopWindow::kSlideFrames + 2);

  // The second card: the textbook, at its price.
  ClickAt(shop->CardX(1) + kCardWidth / 2, shop->CardY(1) + kCardHeight / 2);
  Frames(CShopWindow::kSlideFrames + 2);
  EXPECT_EQ(host_->shopWindow, nullptr);
  EXPECT_EQ(Var("BOUGHT"), 1.0);
  EXPECT_EQ(Var("_ITEM"), 13.0);
  EXPECT_EQ(Var("_PRICE"), 1000.0);
  // The money counts down to what is left.
  EXPECT_EQ(+Record().moneyState.money, 2000);
  const int64_t midway = ShownFigureValue(host_->money->moneyFigure);
  EXPECT_GT(midway, 2000);
  Frames(120);
  EXPECT_EQ(ShownFigureValue(host_->money->moneyFigure), 2000);
  ASSERT_NE(host_->ssgItem, nullptr);
  EXPECT_EQ(host_->ssgItem->state, CAdvEffectSSGItem::kOpen);

  AnswerYes(kKeyF5, "QUICK SAVE");
  ASSERT_TRUE(SlotExists(3));

  Restart();
  MakeHost({{"a.txt", kStory}});
  // The new game idles with nothing open; the load brings everything back.
  host_->threads.front()->Goto("IDLE");
  Frames(3);
  EXPECT_EQ(host_->ssgItem, nullptr);
  AnswerYes(kKeyF6, "QUICK LOAD");
  Frames(60);
  EXPECT_EQ(host_->shopWindow, nullptr);
  ASSERT_NE(host_->date, nullptr);
  ASSERT_NE(host_->money, nullptr);
  EXPECT_EQ(+Record().moneyState.money, 2000);
  EXPECT_EQ(+Record().date.month, 4);
  EXPECT_EQ(+Record().date.day, 7);
  ASSERT_NE(host_->lifeBars[0], nullptr);
  EXPECT_EQ(+Record().lifeBars[0].value, 40);
  ASSERT_NE(host_->ssgItem, nullptr);
  EXPECT_EQ(CountTasksOfKind(CAdvEffectSSGItem::kKind), 1);
  ASSERT_EQ(host_->ssgItem->state, CAdvEffectSSGItem::kOpen);

  // The item sends the main thread to its label, which waits on the click map.
  ClickItem(0);
  Frames(2);
  EXPECT_EQ(Var("USED"), 1.0);
  ASSERT_NE(host_->ClickMap(), nullptr);
  // A button's press leaves input empty for a quarter of a second; then the click is taken.
  Frames(15);
  ClickAt(60, 130);
  EXPECT_EQ(Var("CLICKED"), 1.0);
  EXPECT_EQ(Var("_COLOR"), 3.0);
  EXPECT_EQ(Var("_LAYER"), 5.0);
}

}  // namespace
