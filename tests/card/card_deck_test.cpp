/*
 * Tests a deck that is a plain list of card ids, whose limits, costs and filters come from records
 * in a card table. The fixture parses a small XML table, seeds a random generator and installs
 * both as the shared card services, then withdraws them after the test body. Tests mostly put ids
 * straight into the list, call a deck operation and compare the list, the view, the rolled id, the
 * JSON file or the global log text.
 */
#include "card/card_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "base/log.h"
#include "base/rand.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// A small card table installed as the run's, in a temporary game folder.
class CardDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.Path() / "save");
    // The closing slash matters: SavePath only joins two strings, so deck.json would otherwise
    // become savedeck.json beside the folder.
    g_saveDataFolder = (folder_.Path() / "save").string() + "/";

    // id: type, subtype, profession, rarity, cost
    const std::string xml =
        "<cardgame>"
        "<card id=\"1\" cost=\"1\"><type>neuro</type><subtype>attacker</subtype>"
        "<profession>initium</profession><rarity>basic</rarity></card>"
        "<card id=\"2\" cost=\"5\"><type>magia</type><subtype>defender</subtype>"
        "<profession>rose</profession><rarity>rare</rarity></card>"
        "<card id=\"3\" cost=\"1\"><type>mana</type><rarity>basic</rarity></card>"
        "<card id=\"4\"><type>collect</type><rarity>originrare</rarity></card>"
        "<card id=\"5\" cost=\"7\"><type>story</type><type>neuro</type>"
        "<rarity>specialrare</rarity></card>"
        "<card id=\"6\"><type>face</type><rarity>basic</rarity></card>"
        "<card id=\"7\" cost=\"1\"><type>magia</type><rarity>basic</rarity></card>"
        "<card id=\"10000\"><rarity>basic</rarity></card>"
        "</cardgame>";
    ASSERT_TRUE(database_.ParseText(xml.data(), xml.size(), "cards.xml"));
    // A fixed seed repeats the same draws in every run, so the share measured in the pack test
    // cannot vary between runs.
    rand_.Seed(12345);
    SetCardServices(&database_, &rand_);
    // Cleared after parsing, so a test that expects an empty log sees only what its own calls
    // wrote.
    g_pendingLogText.clear();
  }
  void TearDown() override {
    // The services were given the addresses of fixture members, so they are withdrawn while
    // database_ and rand_ still exist.
    SetCardServices(nullptr, nullptr);
    g_saveDataFolder.clear();
  }
  std::string SavePath(const std::string& name) const { return g_saveDataFolder + name; }
  void WriteText(const std::string& name, const std::string& text) {
    folder_.Write("save/" + name, text);
  }
  std::string ReadText(const std::string& name) { return folder_.Contents("save/" + name); }
  // Sets the ids without AddCard, so a test can start with surplus copies or with ids that have no
  // record.
  static CardDeck DeckOf(std::vector<int32_t> ids) {
    CardDeck deck;
    deck.ids = std::move(ids);
    return deck;
  }

  TempFolder folder_{"card_deck", true};
  DataFolders data_{"data"};
  LogCapture log_;
  CardDatabase database_;
  CRand rand_;
};

TEST_F(CardDeckTest, NewDeckIsEmptyWithVersionOne) {
  CardDeck deck;
  EXPECT_EQ(deck.title, "");
  EXPECT_EQ(deck.version, 1);
  EXPECT_EQ(deck.type, 0);
  EXPECT_EQ(deck.professionFilter | deck.typeFilter | deck.subtypeFilter, 0u);
  EXPECT_EQ(deck.rarityFilter, 0);
  EXPECT_TRUE(deck.ids.empty());
  EXPECT_TRUE(deck.view.empty());
}

TEST_F(CardDeckTest, AddCardStopsAtTheCopyLimitOfItsType) {
  struct Case {
    const char* name;
    int32_t id;
    int adds;
    size_t kept;
  };
  // Each known card is added more often than its limit, so kept is the limit itself: six adds of
  // card 1 leave 4, 25 of mana card 3 leave 20. Card 5 is both story and neuro, and the story
  // limit of one wins over the ordinary four.
  const Case cases[] = {
      {"ordinary", 1, 6, 4}, {"mana", 3, 25, 20},   {"collect", 4, 2, 1},
      {"story", 5, 3, 1},    {"unknown", 99, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardDeck deck;
    for (int i = 0; i < c.adds; ++i) deck.AddCard(c.id);
    EXPECT_EQ(deck.ids, std::vector<int32_t>(c.kept, c.id));
  }
  EXPECT_EQ(g_pendingLogText, "");  // adding an unknown id says nothing
}

TEST_F(CardDeckTest, ApplyCopyLimitsKeepsTheFirstCopiesAndDropsUnknownIds) {
  CardDeck deck = DeckOf({1, 7, 1, 1, 1, 1, 7});
  deck.ApplyCopyLimits();
  // Of five copies of 1 the last is dropped; the others keep their places, and so do both 7s.
  EXPECT_EQ(deck.ids, (std::vector<int32_t>{1, 7, 1, 1, 1, 7}));

  deck = DeckOf({4, 42, 3, 4, 0});
  deck.ApplyCopyLimits();
  EXPECT_EQ(deck.ids, (std::vector<int32_t>{4, 3}));
  EXPECT_NE(g_pendingLogText.find("ID[42]のカードデータが見つかりませんでした"), std::string::npos);
}

TEST_F(CardDeckTest, FillAllHoldsEveryCardUpToItsLimitBelowId9999) {
  CardDeck deck = DeckOf({2, 2});
  deck.FillAll();
  // The two 2s already present are replaced, not added to, so card 2 ends with four copies and not
  // six. Mana card 3 also gets four here, although AddCard accepts twenty. Face card 6 is
  // included, and 10000 is left out by the id bound.
  EXPECT_EQ(deck.ids, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3,
                                            3, 4, 5, 6, 6, 6, 6, 7, 7, 7, 7}));
}

TEST_F(CardDeckTest, ListOperations) {
  CardDeck deck = DeckOf({7, 2, 1, 5, 1});
  EXPECT_TRUE(deck.Contains(5));
  EXPECT_FALSE(deck.Contains(3));
  EXPECT_EQ(deck.CardAt(1)->id, 2);
  EXPECT_EQ(deck.CardAt(5), nullptr);
  EXPECT_EQ(deck.CardAt(-1), nullptr);

  // A take returns the id and removes that copy. The costs run 1, 5, 1, 7, 1, so 2 is the first
  // costly card; the cheap take then removes the first 1 and leaves the second.
  EXPECT_EQ(deck.TakeFirstCostly(), 2);
  EXPECT_EQ(deck.TakeFirstCheapUnit(), 1);  // 7 costs 1 but is not neuro
  EXPECT_EQ(deck.ids, (std::vector<int32_t>{7, 5, 1}));
  EXPECT_TRUE(deck.RemoveOne(1));
  EXPECT_FALSE(deck.RemoveOne(1));
  // Of the remaining {7, 5}, card 5 costs 7 and is taken. Card 7 is neither costly nor neuro, so
  // both later takes return 0, meaning nothing found.
  EXPECT_EQ(deck.TakeFirstCostly(), 5);
  EXPECT_EQ(deck.TakeFirstCostly(), 0);
  EXPECT_EQ(deck.TakeFirstCheapUnit(), 0);

  // Ids without a record are passed by, never looked into.
  deck = DeckOf({77, 42});
  EXPECT_EQ(deck.CardAt(0), nullptr);
  EXPECT_EQ(deck.TakeFirstCostly(), 0);
  EXPECT_EQ(deck.ids.size(), 2u);

  const std::vector<int32_t> five = {1, 2, 3, 4, 5};
  for (long size : {0, 2, 3, 5}) {
    SCOPED_TRACE(size);
    deck = DeckOf(std::vector<int32_t>(five.begin(), five.begin() + size));
    deck.KeepThree();
    // Shorter decks stay whole; five ids become {1, 2, 3}. The 3L gives std::min two arguments of
    // the same type.
    EXPECT_EQ(deck.ids, std::vector<int32_t>(five.begin(), five.begin() + std::min(size, 3L)));
  }
}

TEST_F(CardDeckTest, RebuildViewAppliesEveryFilterAndAlwaysHidesFaceCards) {
  struct Case {
    const char* name;
    uint32_t profession, type, subtype;
    int32_t rarity;
    std::vector<int32_t> view;
  };
  // A filter of 0 lets everything through, and filters that are set must all match: magia gives 2
  // and 7, adding rare leaves 2. Within the type mask one shared bit is enough, so neuro or mana
  // admits 5 as well. Deck order and duplicates are kept, and 99 drops out for want of a record.
  const Case cases[] = {
      {"no filter", 0, 0, 0, 0, {1, 2, 3, 4, 5, 7, 1}},
      {"profession", 0x4, 0, 0, 0, {2}},
      {"type any bit", 0, kCardTypeNeuro | kCardTypeMana, 0, 0, {1, 3, 5, 1}},
      {"face type", 0, kCardTypeFace, 0, 0, {}},
      {"subtype", 0, 0, kCardSubtypeDefender, 0, {2}},
      {"rarity", 0, 0, 0, kCardRarityRare, {2}},
      {"type alone", 0, kCardTypeMagia, 0, 0, {2, 7}},
      {"combined and rarity", 0, kCardTypeMagia, 0, kCardRarityRare, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardDeck deck = DeckOf({1, 2, 6, 3, 4, 99, 5, 7, 1});
    deck.professionFilter = c.profession;
    deck.typeFilter = c.type;
    deck.subtypeFilter = c.subtype;
    deck.rarityFilter = c.rarity;
    deck.RebuildView();
    EXPECT_EQ(deck.view, c.view);
  }
}

TEST_F(CardDeckTest, RollPackCardChoosesARarityThenACard) {
  // No card of any rarity: nothing, whatever the draws.
  CardDeck empty;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(empty.RollPackCard(), 0);

  // Basic cards only: a roll that picks a higher rarity finds nothing. The share of such rolls
  // is 10/200 + 190/200 * 25/200 + 190/200 * 175/200 * 50/200, about 0.377.
  CardDeck basics = DeckOf({1, 3, 7});
  int nothing = 0;
  const int rolls = 4000;
  for (int i = 0; i < rolls; ++i) {
    int32_t id = basics.RollPackCard();
    if (id == 0) {
      ++nothing;
      EXPECT_NE(basics.rarityFilter, 0);
    } else {
      EXPECT_TRUE(id == 1 || id == 3 || id == 7) << id;
      EXPECT_EQ(basics.rarityFilter, 0);
    }
  }
  // Over 4000 rolls the standard deviation of the share is about 0.0077, so the margin of 0.03 is
  // nearly four deviations.
  EXPECT_NEAR(static_cast<double>(nothing) / rolls, 0.377, 0.03);

  // Every rarity can come out; the last step may also give a rare card.
  CardDeck mixed = DeckOf({1, 2, 4, 5, 6});
  // Apart from face card 6 the deck holds one card of each rarity, so whichever rarity is chosen
  // finds a card and 0 should not appear.
  std::map<int32_t, int> counts;
  for (int i = 0; i < rolls; ++i) ++counts[mixed.RollPackCard()];
  EXPECT_EQ(counts.count(0), 0u);
  EXPECT_EQ(counts.count(6), 0u);  // face cards never
  EXPECT_GT(counts[5], 0);
  EXPECT_GT(counts[4], 0);
  EXPECT_GT(counts[2], counts[4]);
  EXPECT_GT(counts[1], 0);
}

TEST_F(CardDeckTest, SavedListLoadsBackWithItsLayout) {
  CardDeck deck = DeckOf({1, 2, 2});
  deck.title = "\x83\x66\x83\x62\x83\x4e";  // Shift_JIS bytes pass through
  deck.version = 3;
  deck.type = 2;
  ASSERT_TRUE(deck.SaveJson(SavePath("player_1.json")));
  const std::string text = ReadText("player_1.json");
  // Lines end in CR LF and each level indents by four spaces, which puts the ids, one to a line,
  // at twelve.
  EXPECT_NE(text.find("\r\n    \"root\": {\r\n        \"title\": "), std::string::npos) << text;
  EXPECT_NE(text.find("\"deck\": [\r\n            1,\r\n            2,\r\n"), std::string::npos);

  CardDeck loaded;
  loaded.typeFilter = kCardTypeMagia;
  loaded.view = {9};
  ASSERT_TRUE(loaded.LoadJson(SavePath("player_1.json")));
  EXPECT_EQ(loaded.title, deck.title);
  EXPECT_EQ(loaded.version, 3);
  EXPECT_EQ(loaded.type, 2);
  EXPECT_EQ(loaded.ids, deck.ids);
  EXPECT_EQ(loaded.typeFilter, kCardTypeMagia);  // filters and view are not part of the file
  EXPECT_EQ(loaded.view, std::vector<int32_t>{9});
}

TEST_F(CardDeckTest, LoadedIdsStandAsWrittenUntilLimitsAreApplied) {
  WriteText("deck.json", R"({"root":{"title":"t","version":1,"type":0,"deck":[1,1,1,1,1,1,99]}})");
  CardDeck deck;
  ASSERT_TRUE(deck.LoadJson(SavePath("deck.json")));
  // LoadJson neither counts copies nor looks ids up; a caller that needs the limits kept has to
  // run ApplyCopyLimits afterwards.
  EXPECT_EQ(deck.ids, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 99}));
  deck.ApplyCopyLimits();
  EXPECT_EQ(deck.ids, (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST_F(CardDeckTest, MissingOrDamagedListLeavesTheDeckUnchanged) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    bool logged;
  };
  // A missing file fails silently, the other failures are logged. Several texts have a good title
  // and fail only at deck, so nothing may be stored before the whole file is accepted. Numbers are
  // not converted: 1.5 is not cut to 1, and 4294967296 is 2 to the 32nd, too large for a 32-bit
  // id.
  const Case cases[] = {
      {"missing file", nullptr, false},
      {"not JSON", "deck: 1, 2", true},
      {"no root", R"({"deck":[1]})", true},
      {"string id", R"({"root":{"title":"x","version":1,"type":0,"deck":["1"]}})", true},
      {"real id", R"({"root":{"title":"x","version":1,"type":0,"deck":[1.5]}})", true},
      {"id too large", R"({"root":{"title":"x","version":1,"type":0,"deck":[4294967296]}})", true},
      {"deck not an array", R"({"root":{"title":"x","version":1,"type":0,"deck":{"a":1}}})", true},
      {"title a number", R"({"root":{"title":5,"version":1,"type":0,"deck":[1]}})", true},
      {"deep nesting",
       "{\"root\":{\"deck\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    // The cases share one file name, so a leftover file would be loaded by a case that wants none.
    std::filesystem::remove(SavePath("list.json"));
    if (c.text) WriteText("list.json", c.text);
    CardDeck deck = DeckOf({2, 7});
    deck.title = "kept";
    EXPECT_FALSE(deck.LoadJson(SavePath("list.json")));
    EXPECT_EQ(deck.ids, (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(deck.title, "kept");
    EXPECT_EQ(g_pendingLogText.find("list.json 読み込みに失敗しました") != std::string::npos,
              c.logged)
        << g_pendingLogText;
  }
}

TEST_F(CardDeckTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  WriteText("player.json", "old");
  // A folder in the way of the temporary file makes the write fail.
  std::filesystem::create_directories(SavePath("player.json.tmp") + "/x");
  CardDeck deck = DeckOf({1});
  // The folder in the way holds another folder, so a plain delete of it would fail too.
  EXPECT_FALSE(deck.SaveJson(SavePath("player.json")));
  EXPECT_EQ(ReadText("player.json"), "old");
  EXPECT_NE(g_pendingLogText.find("player.json"), std::string::npos);
  EXPECT_FALSE(deck.SaveJson(SavePath("no_such_folder/player.json")));
}

}  // namespace
