// Damaged card data files: values that do not read, values the battle cannot use, cards without
// an id or with an id met before, and ability phrases the battle does not know are each logged
// once with the file, the card, the fault and what is used; the rest of the file loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "card/card_master.h"
#include "card/card_record_check.h"
#include "kit/charset.h"
#include "rules_fixture.h"
#include "support/game_globals.h"

namespace {

// The cards (UTF-8) as a CP932 card document.
std::string CardDocument(const std::string& cardsUtf8) {
  std::string bytes;
  EXPECT_TRUE(Utf8ToCp932("<cardgame>" + cardsUtf8 + "</cardgame>", bytes));
  return bytes;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(CardRecordCheck, EachDamagedValueIsLoggedOnceWithWhatIsUsedInstead) {
  struct Case {
    const char* name;
    std::string card;  // the second card of the file; the first is clean
    bool kept;
    int32_t CardData::*field;  // checked when kept
    int32_t value;
    std::string logged;  // empty: nothing
  };
  const Case cases[] = {
      {"a clean card", R"(<card id="7" cost="2" point="4"/>)", true, &CardData::cost, 2, ""},
      {"no id", R"(<card cost="2"/>)", false, nullptr, 0,
       "cards.xml: card 2: no id; the card is skipped"},
      {"an id that is no number", R"(<card id="abc"/>)", false, nullptr, 0,
       "cards.xml: card 2 (id \"abc\"): the id reads as 0, which stands for no card; the card "
       "is skipped"},
      {"text after an id", R"(<card id="7a"/>)", true, &CardData::id, 7,
       "card 2 (id \"7a\"): id \"7a\" is not a whole number; 7 is used"},
      {"id 0", R"(<card id="0"/>)", false, nullptr, 0, "the card is skipped"},
      {"a cost below 0", R"(<card id="7" cost="-5"/>)", true, &CardData::cost, 0,
       "cards.xml: card 2 (id \"7\"): cost -5 is below 0; 0 is used"},
      {"a point past the stones", R"(<card id="7" point="15"/>)", true, &CardData::point, 10,
       "point 15 is past the 10 stone slots; 10 is used"},
      {"a point below 0", R"(<card id="7" point="-2"/>)", true, &CardData::point, 0,
       "point -2 is below 0; 0 (no stone set-up) is used"},
      {"text after a number", R"(<card id="7" power="3x"/>)", true, &CardData::power, 3,
       "power \"3x\" is not a whole number; 3 is used"},
      {"no number at all", R"(<card id="7" toughness="strong"/>)", true, &CardData::toughness, 0,
       "toughness \"strong\" is not a whole number; 0 is used"},
      {"a number out of range", R"(<card id="7" toughness="99999999999"/>)", true,
       &CardData::toughness, INT32_MAX, "toughness \"99999999999\" is out of range; 2147483647"},
      {"spaces around a number read", R"(<card id=" 7 " cost=" 3 "/>)", true, &CardData::cost, 3,
       ""},
      {"an unknown phrase",
       R"(<card id="7"><abilities target="だれか">なにもしない</abilities></card>)", true,
       &CardData::id, 7,
       "card 2 (id \"7\"): ability 1 \"なにもしない\" with target \"だれか\" is not one the "
       "battle knows; it does nothing"},
      {"a bad number of an ability",
       R"(<card id="7"><abilities probability="5%">デッキ変更</abilities></card>)", true,
       &CardData::id, 7, "abilities probability \"5%\" is not a whole number; 5 is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    CardDatabase database;
    const std::string xml = CardDocument(R"(<card id="1" cost="1"/>)" + c.card +
                                         R"(<card id="2" cost="1"/>)");
    ASSERT_TRUE(database.ParseText(xml.data(), xml.size(), "cards.xml"));
    // The cards around it load whatever happens to it.
    EXPECT_NE(database.FindCardSilently(1), nullptr);
    EXPECT_NE(database.FindCardSilently(2), nullptr);
    ASSERT_EQ(database.Cards().size(), c.kept ? 3u : 2u);
    if (c.kept) {
      EXPECT_EQ(database.Cards()[1].*c.field, c.value);
    }
    if (c.logged.empty()) {
      EXPECT_EQ(g_pendingLogText.find("cards.xml"), std::string::npos) << g_pendingLogText;
    } else {
      EXPECT_EQ(Occurrences(g_pendingLogText, c.logged), 1u) << g_pendingLogText;
    }
    // id 0 stands for no card: no record ever answers to it.
    EXPECT_EQ(database.FindCardSilently(0), nullptr);
  }
}

TEST(CardRecordCheck, ARepeatedIdIsLoggedAndTheFirstCardIsFound) {
  LogCapture log;
  CardDatabase database;
  const std::string first = CardDocument(
      R"(<card id="5"><name>A</name></card><card id="6"/><card id="5"><name>B</name></card>)");
  ASSERT_TRUE(database.ParseText(first.data(), first.size(), "one.xml"));
  EXPECT_TRUE(log.Has("one.xml: card 3 (id \"5\"): id 5 is that of card 1 of this file; that "
                      "card is used, this one is never found"))
      << g_pendingLogText;
  EXPECT_EQ(database.FindCard(5)->name, "A");

  // A later file may cover cards of an earlier one: one line for the whole file.
  g_pendingLogText.clear();
  const std::string second =
      CardDocument(R"(<card id="6"/><card id="5"><name>C</name></card><card id="8"/>)");
  ASSERT_TRUE(database.ParseText(second.data(), second.size(), "two.xml"));
  EXPECT_EQ(g_pendingLogText.find("two.xml: card"), std::string::npos) << g_pendingLogText;
  EXPECT_TRUE(log.Has("two.xml: 2 cards have the id of a card of an earlier card file (the "
                      "first: id 6); the earlier files' cards are used"))
      << g_pendingLogText;
  EXPECT_EQ(database.FindCard(5)->name, "A");
  EXPECT_NE(database.FindCardSilently(8), nullptr);
}

TEST(CardRecordCheck, AFileFullOfFaultsListsABoundedNumberOfThem) {
  LogCapture log;
  std::string cards;
  const int count = CardRecordCheck::kListedProblems + 30;
  for (int id = 1; id <= count; ++id) {
    cards += "<card id=\"" + std::to_string(id) + "\" cost=\"-1\"/>";
  }
  CardDatabase database;
  const std::string xml = CardDocument(cards);
  ASSERT_TRUE(database.ParseText(xml.data(), xml.size(), "bad.xml"));
  EXPECT_EQ(database.Cards().size(), static_cast<size_t>(count));
  EXPECT_EQ(Occurrences(g_pendingLogText, "is below 0"),
            static_cast<size_t>(CardRecordCheck::kListedProblems));
  EXPECT_TRUE(log.Has("bad.xml: 30 more problems in this file are not listed"))
      << g_pendingLogText.substr(g_pendingLogText.size() - 300);
}

// The load-time phrase check and the resolver agree on what the battle knows.
class PhraseCheck : public CardRulesTest {};

TEST_F(PhraseCheck, AnAbilityLoggedAtLoadIsOneTheResolverDoesNotKnow) {
  struct Case {
    const char* text;
    const char* target;
    bool known;
  };
  const Case cases[] = {
      {"デッキ変更", "none.json", true},              // a board phrase, any target
      {"消滅", "相手手札にある必殺技カード1枚", true},  // a destroy pair
      {"2ダメージ", "攻撃してきた相手ネウロ1体", true},  // a damage amount and whom it strikes
      {"2ダメージ", "だれか", false},                   // an amount that strikes nobody
      {"消滅", "だれか", false},
      {"なにもしない", "だれか", false},
  };
  std::string cards =
      R"(<card id="900" toughness="20"><type>face</type></card>)"
      R"(<card id="901" toughness="20"><type>face</type></card>)";
  for (size_t i = 0; i < std::size(cases); ++i) {
    cards += "<card id=\"" + std::to_string(100 + i) + "\"><type>neuro</type><abilities target=\"" +
             cases[i].target + "\">" + cases[i].text + "</abilities></card>";
  }
  LoadCards(cards);
  const std::string loadLog = g_pendingLogText;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text + std::string(" / ") + c.target);
    const std::string card = "(id \"" + std::to_string(100 + i) + "\")";
    EXPECT_EQ(loadLog.find(card + ": ability 1") != std::string::npos, !c.known) << loadLog;

    g_pendingLogText.clear();
    rand_.Pad(20);
    shuffle_.Pad(20);
    CardBattleState* self = OnField(Player(), static_cast<int32_t>(100 + i));
    ASSERT_NE(self, nullptr);
    Player().ResolveAbility(self, nullptr);
    EXPECT_EQ(log_.Has("不明なアビリティ"), !c.known) << g_pendingLogText;
    rand_.numbers.clear();
    shuffle_.numbers.clear();
  }
}

}  // namespace
