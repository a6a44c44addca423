// A board's deck from its face card's deck file: the save folder before the data folder, a
// missing or damaged file logged, a deck name that would leave the folder refused, and a deck
// cut to the bound a battle deck has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card/face_deck.h"
#include "card/rules/card_board.h"
#include "rules_fixture.h"

namespace {

std::string Ids(int count, int id) {
  std::string ids;
  for (int i = 0; i < count; ++i) ids += (i ? "," : "") + std::to_string(id);
  return ids;
}

std::string DeckText(const std::string& ids) {
  return "{\"root\":{\"title\":\"t\",\"version\":1,\"type\":0,\"deck\":[" + ids + "]}}";
}

class FaceDeck : public CardRulesTest {
 protected:
  // Face 900 with the deck name given; card 1 a unit, card 2 another.
  void LoadFace(const std::string& deckName) {
    database_.Clear();
    LoadCards("<card id=\"900\" toughness=\"20\"><type>face</type><deck>" + deckName +
              "</deck></card><card id=\"1\"><type>neuro</type></card>"
              "<card id=\"2\"><type>neuro</type></card>");
    shuffle_.Pad(200);
    g_pendingLogText.clear();
  }
};

TEST_F(FaceDeck, TheBoardReadsTheDeckFileItCanAndSaysWhatWentWrong) {
  struct Case {
    const char* name;
    std::string deckName;
    std::string saved;    // the save folder's file; empty: none
    std::string shipped;  // the data folder's file; empty: none
    int cards;
    int firstId;  // every id of the deck
    std::string logged;
  };
  const Case cases[] = {
      {"the save folder's deck first", "d.json", DeckText(Ids(30, 2)), DeckText(Ids(30, 1)), 30,
       2, ""},
      {"the data folder's deck", "d.json", "", DeckText(Ids(40, 1)), 40, 1, ""},
      {"a damaged saved deck gives way to the data folder's", "d.json", "{\"root\":",
       DeckText(Ids(30, 1)), 30, 1, "d.json 読み込みに失敗しました"},
      {"no file at all", "d.json", "", "", 0, 0,
       "deck file d.json is neither in the save folder nor in"},
      {"ten thousand ids", "d.json", DeckText(Ids(10000, 2)), "", 60, 2,
       "d.json holds 10000 cards, more than a deck's 60: the first 60 are used, 9940 dropped"},
      {"no deck name", "", "", "", 0, 0, "face card 900 has no deck name"},
      {"a name that leaves the folder", "../d.json", DeckText(Ids(30, 2)), DeckText(Ids(30, 1)),
       0, 0, "face card 900: deck name \"../d.json\" is not a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadFace(c.deckName);
    std::filesystem::remove_all(folder_.Path() / "save");
    std::filesystem::remove_all(folder_.Path() / "data" / "card" / "deck");
    std::filesystem::create_directories(folder_.Path() / "save");
    if (!c.saved.empty()) folder_.Write("save/d.json", c.saved);
    if (!c.shipped.empty()) folder_.Write("data/card/deck/d.json", c.shipped);
    Player().SetFace(900);
    EXPECT_EQ(Player().DeckCount(), c.cards);
    for (int32_t id : Player().deck.ids) ASSERT_EQ(id, c.firstId);
    if (c.logged.empty()) {
      EXPECT_EQ(g_pendingLogText, "");
    } else {
      EXPECT_TRUE(log_.Has(c.logged)) << g_pendingLogText;
    }
  }
}

TEST_F(FaceDeck, AJapaneseDeckNameFindsTheFileTheDeckEditorSaves) {
  // The card file holds the name in Shift_JIS; the editor saves under its UTF-8 form.
  LoadFace("デッキ.json");
  folder_.Write("save/デッキ.json", DeckText(Ids(30, 2)));
  Player().SetFace(900);
  EXPECT_EQ(Player().DeckCount(), 30);
  EXPECT_EQ(g_pendingLogText, "");
}

TEST_F(FaceDeck, ADeckChangeReadsABoundedDeckAndLogsAMissingFile) {
  LoadFace("d.json");
  Player().deck.ids = {1, 1};
  Player().ReplaceDeck("data\\card\\deck\\none.json");
  EXPECT_EQ(Player().deck.ids, (std::vector<int32_t>{1, 1}));
  EXPECT_TRUE(log_.Has("deck file data\\card\\deck\\none.json is missing")) << g_pendingLogText;

  folder_.Write("data/card/deck/big.json", DeckText(Ids(500, 2)));
  Player().ReplaceDeck("data\\card\\deck\\big.json");
  EXPECT_EQ(Player().DeckCount(), static_cast<int32_t>(kMaxBattleDeckCards));
  EXPECT_TRUE(log_.Has("440 dropped")) << g_pendingLogText;
}

}  // namespace
