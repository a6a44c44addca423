// The card game's "CARD" menu on the debug menu bar, between the tools and the system settings:
// drawn and opened through the main object's frames with the card table loaded, with no ImGui
// assertion.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/folders.h"
#include "card/card_services.h"
#include "debug_fixture.h"
#include "kit/charset.h"

namespace {

class CardMenu : public DebugFixture {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    g_dataFolder = (folder_ / "data").string() + "/";
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932(
        "<cardgame>\n"
        "<card id=\"900\" toughness=\"20\"><name>勇者</name><rarity>basic</rarity>"
        "<type>face</type><profession>passer</profession></card>\n"
        "<card id=\"1\" power=\"3\" toughness=\"4\" cost=\"1\"><name>剣士</name>"
        "<rarity>basic</rarity><type>neuro</type><subtype>attacker</subtype></card>\n"
        "</cardgame>\n",
        bytes));
    std::filesystem::create_directories(folder_ / "data/card/data");
    std::ofstream(folder_ / "data/card/data/card.xml", std::ios::binary) << bytes;
    LoadCardData();
    ASSERT_NE(GetCardDatabase(), nullptr);
  }
  void TearDown() override {
    DebugFixture::TearDown();
    g_dataFolder.clear();
  }
  static float Left(const char* label) {
    KitTestItemRect rect{};
    EXPECT_TRUE(KitTestImGuiItemRect(label, &rect)) << label;
    return rect.x0;
  }
};

TEST_F(CardMenu, StandsBetweenTheToolsAndTheSystemSettingsAndOpens) {
  Frames(2);
  EXPECT_LT(Left(" ツール"), Left("CARD"));
  EXPECT_LT(Left("CARD"), Left(" システム設定"));
  Click("CARD");
  Frames(2);
  int x = 0;
  int y = 0;
  EXPECT_TRUE(KitTestImGuiItemCentre("PLAYER", &x, &y));
  EXPECT_TRUE(KitTestImGuiItemCentre("ENEMY TOUGHNESS-10", &x, &y));
  // Its card table opens too.
  KitTestSetMousePoint(x, y);
  ASSERT_TRUE(KitTestImGuiItemCentre("PLAYER", &x, &y));
  KitTestSetMousePoint(x, y);
  Frames(3);
  EXPECT_TRUE(KitTestImGuiItemCentre("1:剣士", &x, &y));
}

}  // namespace
