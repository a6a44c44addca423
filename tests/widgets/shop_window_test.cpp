// The shop window over a small item table: a card picked closes it with the choice in the
// script's variables and the story goes on; leaving by the back button or the right button hands
// back three zeros; card prices; the page turns; the table's reader.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adv/state_fixture.h"
#include "base/files/xml_load.h"
#include "kit/input.h"
#include "widgets/shop/adv_item.h"
#include "widgets/shop/item_table.h"
#include "widgets/shop/shop_window.h"

namespace {

constexpr int kCardWidth = 400;
constexpr int kCardHeight = 160;

// Offered in the shop: 11, 13 and 15 (12 is only sold, 14 has no price).
constexpr char kItems[] =
    "<items>\n"
    "  <mark bit=\"1\" file=\"Parts\\item\\mark_b.png\"/>\n"
    "  <item id=\"11\" name=\"Rice ball\" description=\"A little strength\" price=\"300\""
    " kind=\"0\" marks=\"2\"/>\n"
    "  <item id=\"12\" name=\"Old watch\" description=\"Sells well\" price=\"900\" kind=\"4\"/>\n"
    "  <item id=\"13\" name=\"Textbook\" description=\"Study\" price=\"1000\" kind=\"1\"/>\n"
    "  <item id=\"14\" name=\"Gift\" description=\"Free\" price=\"0\" kind=\"5\"/>\n"
    "  <item id=\"15\" name=\"Key\" description=\"Opens a door\" price=\"50\" kind=\"6\"/>\n"
    "</items>\n";

class ShopWindow : public StateFixture {
 protected:
  ShopWindow() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path item = folder_ / "data/Parts/item";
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
  }
  // Where card `place` of the open page is, at rest.
  void ClickCard(int place) {
    const CShopWindow* shop = host_->shopWindow;
    ASSERT_NE(shop, nullptr);
    ClickAt(shop->CardX(place) + kCardWidth / 2, shop->CardY(place) + kCardHeight / 2);
  }
  void RightClick() {
    KitTestSetMouseButtons(2);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(1);
  }
  void Settle() { Frames(CShopWindow::kSlideFrames + 2); }
};

TEST_F(ShopWindow, ASecondCardBoughtClosesTheShopWithItsChoiceAndTheStoryGoesOn) {
  MakeHost({{"a.txt",
             "ITEM_PRICEUP 13\nITEM_PRICEUP 13\nITEM_PRICEUP 13\n"
             "SHOPMODE_BUY\nBOUGHT = 1\nEND\n"}});
  Frames(2);
  ASSERT_NE(host_->shopWindow, nullptr);
  EXPECT_EQ(host_->scriptActive, 0);
  Settle();
  // Only what is offered makes cards and pages.
  EXPECT_EQ(host_->shopWindow->CardCount(), 3);
  EXPECT_EQ(host_->shopWindow->lastPage, 0);
  EXPECT_NE(Var("BOUGHT"), 1.0);

  ClickCard(1);
  ASSERT_NE(host_->shopWindow, nullptr);
  EXPECT_EQ(host_->shopWindow->state, 1);
  Settle();
  EXPECT_FALSE(HasTaskOfKind(kShopWindowTaskKind));
  EXPECT_EQ(host_->shopWindow, nullptr);
  EXPECT_EQ(host_->scriptActive, 1);
  EXPECT_EQ(Var("BOUGHT"), 1.0);
  EXPECT_EQ(Var("_ITEM"), 13.0);
  EXPECT_EQ(Var("_ITEMNO"), 1.0);
  // Three doublings of the price: 1000 x 8.
  EXPECT_EQ(Var("_PRICE"), 8000.0);
}

TEST_F(ShopWindow, LeavingByTheBackButtonOrTheRightButtonHandsBackThreeZeros) {
  for (bool back : {true, false}) {
    SCOPED_TRACE(back ? "back button" : "right button");
    MakeHost({{"a.txt", "ITEM_SOLDOUT 13, 1\nSHOPMODE_BUY\nLEFT = 1\nEND\n"}});
    Frames(2);
    Settle();
    // A sold-out card does not close the window and leaves no choice behind.
    ClickCard(1);
    Frames(3);
    ASSERT_NE(host_->shopWindow, nullptr);
    EXPECT_EQ(host_->shopWindow->state, 0);
    EXPECT_EQ(host_->shopWindow->chosenId, 0);
    if (back) {
      ClickAt(544 + 60, 495 + 20);
    } else {
      RightClick();
    }
    Settle();
    EXPECT_FALSE(HasTaskOfKind(kShopWindowTaskKind));
    EXPECT_EQ(Var("LEFT"), 1.0);
    EXPECT_EQ(Var("_ITEM"), 0.0);
    EXPECT_EQ(Var("_ITEMNO"), 0.0);
    EXPECT_EQ(Var("_PRICE"), 0.0);
    Restart();
  }
}

TEST_F(ShopWindow, SellingListsTheOwnedItemsAtHalfPriceOnPagesThatTurnOncePerPress) {
  std::string script;
  for (int i = 0; i < 13; ++i) script += "ITEM_GET " + std::to_string(i % 2 ? 13 : 15) + "\n";
  // An owned id the table lacks shows the table's first record.
  script += "ITEM_GET 77\nSHOPMODE_SELL\nEND\n";
  MakeHost({{"a.txt", script}});
  Frames(2);
  Settle();
  CShopWindow* shop = host_->shopWindow;
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->lastPage, 2);
  ASSERT_EQ(shop->CardCount(), 6);
  EXPECT_EQ(shop->pageCards[0]->price, 25);
  EXPECT_EQ(shop->pageCards[1]->price, 500);
  // The cards have dropped in with the window and show their backgrounds where they stand.
  const std::vector<KitPixel> screen = KitTestReadGraph(screen_);
  for (int place : {0, 5}) {
    const int x = shop->CardX(place) + 20;
    const int y = shop->CardY(place) + 20;
    EXPECT_EQ(screen[static_cast<size_t>(y * width_ + x)], (KitPixel{230, 230, 240, 255})) << place;
  }

  // Up from the first page goes to the last; a held key turns one page only.
  KitTestKeyDown(kKeyUp);
  Frames(5);
  KitTestKeyUp(kKeyUp);
  Frames(1);
  EXPECT_EQ(shop->page, 2);
  ASSERT_EQ(shop->CardCount(), 2);
  EXPECT_EQ(shop->pageItems[0], 4);
  EXPECT_EQ(shop->pageItems[1], 0);
  Key(kKeyDown);
  EXPECT_EQ(shop->page, 0);

  // The item list takes its number from the whole listing: ITEM_DELETE of it removes that one.
  ClickCard(1);
  Settle();
  EXPECT_EQ(Var("_ITEMNO"), 1.0);
  EXPECT_EQ(Var("_ITEM"), 13.0);
  EXPECT_EQ(Var("_PRICE"), 500.0);
}

TEST_F(ShopWindow, WithoutItsTableTheShopOpensEmptyAndSaysSo) {
  std::filesystem::remove(folder_ / "data/Parts/item/item.xml");
  MakeHost({{"a.txt", "ITEM_GET 11\nSHOPMODE_BUY\nITEMMODE\nEND\n"}});
  Frames(2);
  ASSERT_NE(host_->shopWindow, nullptr);
  EXPECT_EQ(host_->shopWindow->CardCount(), 0);
  EXPECT_EQ(host_->shopWindow->lastPage, 0);
  EXPECT_TRUE(Logged("item.xml 読み込みに失敗しました"));
  RightClick();
  Settle();
  // The owned item without a record still shows a card.
  Frames(2);
  ASSERT_NE(host_->shopWindow, nullptr);
  EXPECT_EQ(host_->shopWindow->CardCount(), 1);
}

TEST(ShopCards, PricesStayWithinTheirRangeWhateverTheFactor) {
  struct Case {
    int32_t base;
    int32_t mode;
    double factor;
    int32_t price;
  };
  const Case cases[] = {
      {1000, CShopWindow::kBuy, 8.0, 8000},
      {1001, CShopWindow::kSell, 8.0, 500},  // half, whatever the factor
      {-1001, CShopWindow::kSell, 1.0, 0},
      {1000, CShopWindow::kItemList, 1.0, 1000},
      // Beyond the int range before the clamp: taken in double, not wrapped.
      {1000, CShopWindow::kBuy, 2.0e9, 999999999},
      {2147483647, CShopWindow::kBuy, 2.0e9, 999999999},
      {-5, CShopWindow::kBuy, 2.0e9, 0},
      {7, CShopWindow::kBuy, 0.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " x " + std::to_string(c.factor));
    EXPECT_EQ(ItemCardPrice(c.base, c.mode, c.factor), c.price);
  }
  EXPECT_EQ(FormatYenPrice(0), "￥0");
  EXPECT_EQ(FormatYenPrice(999), "￥999");
  EXPECT_EQ(FormatYenPrice(1000), "￥1,000");
  EXPECT_EQ(FormatYenPrice(999999999), "￥999,999,999");
  EXPECT_EQ(FormatYenPrice(-1234567), "￥-1,234,567");
}

TEST(ShopItemTable, LongTextsAreCutAtAWholeCharacterAndBadRecordsSkipped) {
  g_pendingLogText.clear();
  const std::string longName = std::string(62, 'n') + "あ";  // 65 bytes: the "あ" does not fit
  const std::string xml = "<items><mark bit=\"5\" file=\"x.png\"/>"
                          "<mark bit=\"2\" file=\"c.png\"/>"
                          "<item id=\"0\" price=\"5\"/><item id=\"3\" price=\"-1\"/>"
                          "<item id=\"4\" name=\"" + longName + "\" price=\"7\" marks=\"13\"/>"
                          "</items>";
  TiXmlDocument document;
  ASSERT_TRUE(ParseXmlText(document, xml.data(), xml.size(), "item.xml"));
  auto table = std::make_unique<std::array<ItemData, 128>>();
  int32_t count = 0;
  ItemTableMarks marks;
  ReadItemTable(document, *table, count, marks);
  ASSERT_EQ(count, 1);
  EXPECT_EQ((*table)[0].id, 4);
  EXPECT_EQ((*table)[0].name, std::string(62, 'n'));
  EXPECT_EQ(marks.records[0], 5);
  EXPECT_EQ(marks.files[2], "c.png");
  EXPECT_EQ(marks.files[0], "");
  EXPECT_NE(g_pendingLogText.find("cut to 62"), std::string::npos) << g_pendingLogText;
  EXPECT_NE(g_pendingLogText.find("mark bit 5"), std::string::npos);
  g_pendingLogText.clear();
}

}  // namespace
