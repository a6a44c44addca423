/*
 * Tests how card XML becomes records, how records are found by id and how a voice line is picked
 * from one. Most tests wrap a few elements in a document, parse it into a fresh database and
 * inspect the resulting record together with the log, since bad words are reported there while the
 * card is still kept. The file tests write XML into a temporary data folder and load the whole
 * set, where the order of the files decides which record of a repeated id is found.
 */
#include "card/card_master.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/rand.h"
#include "card/card_services.h"
#include "card/rules/card_random.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// Shift_JIS texts the card files carry.
const std::string kLink = "\x98\x41\x8c\x67";                                     // 連携
const std::string kInitium = "\x83\x43\x83\x6a\x83\x65\x83\x42\x83\x45\x83\x80";  // イニティウム
const std::string kRose = "\x83\x8d\x81\x5b\x83\x59";                             // ローズ

std::string CardXml(const std::string& cards) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<cardgame>\n" + cards + "</cardgame>\n";
}

class CardMaster : public ::testing::Test {
 protected:
  // The voice test installs a generator that lives in its own body; clearing the services keeps a
  // later test from reaching it.
  void TearDown() override { SetCardServices(nullptr, nullptr); }
  // The only card of a one-card document.
  CardData ParseOne(const std::string& card) {
    CardDatabase database;
    std::string xml = CardXml(card);
    EXPECT_TRUE(database.ParseText(xml.data(), xml.size(), "test.xml"));
    EXPECT_EQ(database.Cards().size(), 1u);
    // Returned by value, because the record belongs to a database that ends with this function. A
    // failed parse is recorded by EXPECT, which does not return, so the empty table needs its own
    // answer before front() is called.
    return database.Cards().empty() ? CardData() : database.Cards().front();
  }
  bool Logged(const std::string& text) const { return log_.Has(text); }

  LogCapture log_;
};

TEST_F(CardMaster, ReadsEveryFieldOfACard) {
  // Attribute and element names have to match as spelled here: blockspped fills blockSpeed and
  // voice_atack fills the attack lines. The cost 5x shows that reading stops at the first
  // character that is no digit, giving 5.
  CardData card = ParseOne(
      "<card id=\"0012\" power=\"3\" toughness=\"-4\" cost=\"5x\" attackspeed=\"6\" "
      "blockspped=\"7\" point=\"8\">"
      "<name>Knight</name><rarity>originrare</rarity>"
      "<type>magia</type><subtype>attacker</subtype><subtype>zzz</subtype>"
      "<profession>rose</profession>"
      "<desc>line1</desc><story>once</story>"
      "<abilities target=\"enemy\" count=\"2\" arena=\"field\" id=\"9\" maxpoint=\"10\" "
      "probability=\"30\" ecstasy=\"1\" miracle=\"2\">strike</abilities>"
      "<activate>onDraw</activate><activate/><target>all</target>"
      "<flag>f1</flag><flag>f2</flag><deck>face01.json</deck>"
      "<voice_atack>atk1.ogg</voice_atack><voice_last_card_neuro>last.ogg</voice_last_card_neuro>"
      "</card>");
  // The number drops the leading zeros, while idText keeps the id as written.
  EXPECT_EQ(card.id, 12);
  EXPECT_EQ(card.idText, "0012");
  EXPECT_EQ(card.name, "Knight");
  EXPECT_EQ(card.rarity, kCardRarityOriginRare);
  EXPECT_EQ(card.power, 3);
  EXPECT_EQ(card.toughness, -4);
  EXPECT_EQ(card.cost, 5);
  EXPECT_EQ(card.attackSpeed, 6);
  EXPECT_EQ(card.blockSpeed, 7);
  EXPECT_EQ(card.point, 8);
  EXPECT_EQ(card.typeFlags, kCardTypeMagia);
  // The unknown word zzz sets no flag and does not disturb attacker, but it is kept in
  // subtypeWord.
  EXPECT_EQ(card.subtypeFlags, kCardSubtypeAttacker);
  EXPECT_EQ(card.subtypeWord, "zzz");
  EXPECT_EQ(card.professionFlags, 0x4u);
  EXPECT_EQ(card.professionNames, kRose);
  EXPECT_EQ(card.desc, "line1\n");
  EXPECT_EQ(card.story, "once\n");
  ASSERT_EQ(card.abilities.size(), 1u);
  EXPECT_EQ(card.AbilityText(0), "strike");
  EXPECT_EQ(card.AbilityTarget(0), "enemy");
  EXPECT_EQ(card.AbilityCount(0), "2");
  EXPECT_EQ(card.AbilityArena(0), "field");
  // With one ability, index 1 is just past the end; it and -1 give an empty text instead of a read
  // outside the list.
  EXPECT_EQ(card.AbilityText(1), "");
  EXPECT_EQ(card.AbilityText(-1), "");
  EXPECT_EQ(card.abilities[0].id, 9);
  EXPECT_EQ(card.abilities[0].maxPoint, 10);
  EXPECT_EQ(card.abilities[0].probability, 30);
  EXPECT_EQ(card.abilities[0].ecstasy, 1);
  EXPECT_EQ(card.abilities[0].miracle, 2);
  // The empty activate element adds no entry, so the list has one item and not two.
  EXPECT_EQ(card.activates, std::vector<std::string>{"onDraw"});
  EXPECT_TRUE(card.HasActivate("onDraw"));
  EXPECT_FALSE(card.HasActivate("ondraw"));
  EXPECT_EQ(card.targets, std::vector<std::string>{"all"});
  // Only the first flag element counts; f2 is left out.
  EXPECT_EQ(card.flagTexts, std::vector<std::string>{"f1"});
  EXPECT_EQ(card.deck, "face01.json");
  EXPECT_EQ(card.voices[kCardVoiceAttack], std::vector<std::string>{"atk1.ogg"});
  EXPECT_EQ(card.voices[kCardVoiceLastCardNeuro], std::vector<std::string>{"last.ogg"});
  EXPECT_TRUE(card.voices[kCardVoiceBattleStart].empty());
}

TEST_F(CardMaster, KeywordsMapToFlagsAndUnknownWordsAreLogged) {
  struct Case {
    const char* name;
    std::string children;
    uint32_t type, subtype, profession;
    int32_t professionCount;
    std::string professionNames;
    const char* logged;  // null: nothing
  };
  // Each known word adds its bit. Magia and mana give 0x9, the other seven types 0x1F6, and
  // together they fill the nine bits of 0x1FF. professionCount counts elements, not bits: the star
  // sets all of 0xFFFF yet counts one, and pirate sets none yet counts one. Names are joined
  // without a separator, and mors has a bit but no name.
  const Case cases[] = {
      {"two types", "<type>magia</type><type>mana</type>", 0x9, 0, 0, 0, "", nullptr},
      {"capitalised type", "<type>Magia</type>", 0, 0, 0, 0, "", "不明なtype[Magia]"},
      {"empty type", "<type></type><type/>", 0, 0, 0, 0, "", nullptr},
      {"every type",
       "<type>neuro</type><type>alma</type><type>sacred</type><type>deadly</type>"
       "<type>face</type><type>collect</type><type>story</type>",
       0x1F6, 0, 0, 0, "", nullptr},
      {"subtypes", "<subtype>cyber</subtype><subtype>pixie</subtype>", 0, 0x1100, 0, 0, "",
       nullptr},
      {"unknown subtype", "<subtype>Cyber</subtype>", 0, 0, 0, 0, "", "不明なsubtype"},
      {"all professions", "<profession>*</profession>", 0, 0, 0xFFFF, 1, "", nullptr},
      {"named professions", "<profession>initium</profession><profession>rose</profession>", 0, 0,
       0x5, 2, kInitium + kRose, nullptr},
      {"unnamed profession", "<profession>mors</profession>", 0, 0, 0x100, 1, "", nullptr},
      {"unknown profession counts", "<profession>pirate</profession>", 0, 0, 0, 1, "",
       "不明なprofession[pirate]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    // The rarity is always given, because a card without one logs a message and would spoil the
    // cases that expect an empty log.
    CardData card = ParseOne("<card id=\"1\"><rarity>basic</rarity>" + c.children + "</card>");
    EXPECT_EQ(card.typeFlags, c.type);
    EXPECT_EQ(card.subtypeFlags, c.subtype);
    EXPECT_EQ(card.professionFlags, c.profession);
    EXPECT_EQ(card.professionCount, c.professionCount);
    EXPECT_EQ(card.professionNames, c.professionNames);
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << g_pendingLogText;
    } else {
      EXPECT_EQ(g_pendingLogText, "");
    }
  }
}

TEST_F(CardMaster, RarityByTableElseBasicWithAMessage) {
  struct Case {
    const char* element;
    int32_t rarity;
    bool logged;
  };
  // Matching is case-sensitive: Rare is as unknown as a missing element, and both fall back to
  // basic with a message.
  const Case cases[] = {
      {"<rarity>basic</rarity>", kCardRarityBasic, false},
      {"<rarity>rare</rarity>", kCardRarityRare, false},
      {"<rarity>specialrare</rarity>", kCardRaritySpecialRare, false},
      {"<rarity>Rare</rarity>", kCardRarityBasic, true},
      {"", kCardRarityBasic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    g_pendingLogText.clear();
    EXPECT_EQ(ParseOne(std::string("<card id=\"1\">") + c.element + "</card>").rarity, c.rarity);
    EXPECT_EQ(Logged("不明なrarity"), c.logged);
  }
}

TEST_F(CardMaster, TextListsAndDefaults) {
  CardData card = ParseOne(
      "<card id=\"1\"><rarity>basic</rarity><desc>a</desc><desc>b</desc><desc>c</desc>"
      "<abilities probability=\"0\">p0</abilities><abilities>none</abilities>"
      "<abilities probability=\"30\"/><abilities probability=\"-5\">neg</abilities>"
      "<deckactivate id1=\"3\" id3=\"7\">" +
      kLink +
      "</deckactivate><deckactivate id2=\"4\">other</deckactivate>"
      "<deckactivate id1=\"9\"></deckactivate></card>");
  EXPECT_EQ(card.desc, "a\nb\nc\n");
  EXPECT_EQ(card.story, "");
  ASSERT_EQ(card.abilities.size(), 3u);  // the one without text is dropped
  // A probability of 0 is treated like a missing one and becomes 100, while -5 stays. Since the
  // ability without text is dropped, index 2 is the fourth element.
  EXPECT_EQ(card.abilities[0].probability, 100);
  EXPECT_EQ(card.abilities[1].probability, 100);
  EXPECT_EQ(card.abilities[2].probability, -5);
  ASSERT_EQ(card.deckLinks.size(), 2u);
  EXPECT_EQ(card.deckLinks[0].kind, 1);
  EXPECT_EQ(card.deckLinks[0].id1, 3);
  EXPECT_EQ(card.deckLinks[0].id2, 0);
  EXPECT_EQ(card.deckLinks[0].id3, 7);
  // idCount tells how many ids were given, not how far they reach: id1 and id3 make 2 with id2
  // left at 0, so walking the first two would miss the 7.
  EXPECT_EQ(card.deckLinks[0].idCount, 2);
  EXPECT_EQ(card.deckLinks[1].kind, 0);
  EXPECT_EQ(card.deckLinks[1].idCount, 1);
  EXPECT_EQ(card.flagTexts, std::vector<std::string>{""});  // always one entry
}

TEST_F(CardMaster, NumbersReadLikeTheCLibraryButNeverOverflow) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Reading stops at the first character that does not fit, so 0x10 gives the 0 before the x.
  // Values beyond 32 bits are held at the nearest limit instead of wrapping round.
  const Case cases[] = {{"42", 42},
                        {" -7", -7},
                        {"+5", 5},
                        {"12abc", 12},
                        {"abc", 0},
                        {"", 0},
                        {"0x10", 0},
                        {"99999999999", INT32_MAX},
                        {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(
        ParseOne(std::string("<card id=\"1\" power=\"") + c.text +
                 "\"><rarity>basic</rarity></card>")
            .power,
        c.value);
  }
}

TEST_F(CardMaster, EveryElementAfterTheFirstCardIsACard) {
  CardDatabase database;
  std::string xml = CardXml(
      "<other id=\"1\"/><card id=\"2\"><rarity>basic</rarity></card>"
      "<!-- a comment --><extra id=\"3\"><rarity>rare</rarity></extra>");
  ASSERT_TRUE(database.ParseText(xml.data(), xml.size(), "test.xml"));
  // The element before the first card is skipped, the comment is not an element, and extra is read
  // as a card whatever its name, which leaves ids 2 and 3.
  ASSERT_EQ(database.Cards().size(), 2u);
  EXPECT_EQ(database.Cards()[0].id, 2);
  EXPECT_EQ(database.Cards()[1].id, 3);
  EXPECT_EQ(database.Cards()[1].rarity, kCardRarityRare);
}

// The one voice pick of the card game: the battle's voices and the set-up line both use it.
TEST_F(CardMaster, PickVoiceLineCanPickEveryLine) {
  // Gives the same number at each call and counts the calls, so a case can fix the draw and check
  // how many were used.
  struct Numbers final : CardRandomSource {
    uint32_t Next() override {
      ++used;
      return next;
    }
    uint32_t next = 0;
    int used = 0;
  };
  struct Case {
    int32_t kind;
    std::vector<std::string> lines;
    uint32_t number;
    const char* picked;
    int draws;
  };
  // The pick follows the number modulo the line count: 3 % 3 is 0 for A, 7 % 3 is 1 for B, 5 % 3
  // is 2 for C. With one line or none there is no choice, so no number is drawn and the random
  // sequence does not move on. A kind outside the table gives an empty text.
  const Case cases[] = {
      {kCardVoiceDamage, {}, 0, "", 0},
      {-1, {"A"}, 0, "", 0},
      {kCardVoiceKindCount, {"A"}, 0, "", 0},
      {kCardVoiceDamage, {"only"}, 5, "only", 0},
      {kCardVoiceDamage, {"A", "B", "C"}, 3, "A", 1},
      {kCardVoiceDamage, {"A", "B", "C"}, 7, "B", 1},
      {kCardVoiceDamage, {"A", "B", "C"}, 5, "C", 1},  // the last line too
      {kCardVoiceDamage, {"A", "B"}, 9, "B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.lines.size()));
    CardData card;
    // The lines go under the damage kind even when the case asks for another, so a bad kind has to
    // be refused by its own value.
    card.voices[kCardVoiceDamage] = c.lines;
    Numbers numbers;
    numbers.next = c.number;
    EXPECT_EQ(card.PickVoiceLine(c.kind, &numbers), c.picked);
    EXPECT_EQ(numbers.used, c.draws);
  }
  // Without a source the first line; with the main object's generator every line comes up.
  CardData card;
  card.voices[kCardVoiceDamage] = {"A", "B", "C"};
  EXPECT_EQ(card.PickVoiceLine(kCardVoiceDamage, nullptr), "A");
  CRand rand;
  rand.Seed(7);
  // Has to come before MainCardRandomSource is drawn from, as its numbers come from the generator
  // installed here. No database is needed to pick a line.
  SetCardServices(nullptr, &rand);
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) {
    picked.insert(card.PickVoiceLine(kCardVoiceDamage, &MainCardRandomSource()));
  }
  EXPECT_EQ(picked, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(CardMaster, DamagedDocumentsAreRefusedWithAMessage) {
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  };
  // A syntax error and a well-formed document without a cardgame or card element give different
  // messages. The nested cases must name the depth, so an ordinary syntax error would not satisfy
  // them.
  const Case cases[] = {
      {"empty", "", "読み込みに失敗しました"},
      {"not XML", "card data", "読み込みに失敗しました"},
      {"cut off", "<cardgame><card id=\"1\"><name>x</na", "読み込みに失敗しました"},
      {"no cardgame", "<cards><card id=\"1\"/></cards>", "ベースカードデータが見つかりません"},
      {"no card", "<cardgame><deck/></cardgame>", "ベースカードデータが見つかりません"},
      {"deep nesting",
       [] {
         // The tags are left open on purpose: the depth must be reported even though the document
         // is also incomplete.
         std::string deep = "<cardgame><card>";
         for (int i = 0; i < 100000; ++i) deep += "<a>";
         return deep;
       }(),
       "nested deeper"},
      {"deep nesting closed",
       [] {
         std::string deep;
         // The quoted value contains the two characters that close an empty element. A depth count
         // that ignored quotes would take each tag for a closed one and stay at the same level.
         for (int i = 0; i < 200; ++i) deep += "<a x='/>'>";
         for (int i = 0; i < 200; ++i) deep += "</a>";
         return "<cardgame><card>" + deep + "</card></cardgame>";
       }(),
       "nested deeper"},
      {"deep nesting behind a quote that is no attribute",
       [] {
         // This quote does not begin an attribute value. A depth count that took it for one would
         // skip to the quote added at the end and miss the 200 levels between.
         std::string deep = "<cardgame><card>< \">";
         for (int i = 0; i < 200; ++i) deep += "<a>";
         return deep + "\"";
       }(),
       "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    CardDatabase database;
    EXPECT_FALSE(database.ParseText(c.text.data(), c.text.size(), "bad.xml"));
    // Nothing half-read may stay behind, such as the card begun in the cut off case.
    EXPECT_TRUE(database.Cards().empty());
    EXPECT_TRUE(Logged(c.logged)) << g_pendingLogText;
  }
}

// The five files under a data folder in a temporary game folder.
class CardFiles : public CardMaster {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_.Path() / kCardFolder); }
  void WriteCardFile(const std::string& name, const std::string& text) {
    folder_.Write(kCardFolder + name, text);
  }

  static constexpr const char* kCardFolder = "data/card/data/";
  TempFolder folder_{"card_master", true};
  DataFolders data_{"data"};
};

TEST_F(CardFiles, LoadAllReadsTheFilesInOrderAndTheEarlierRecordOfAnIdWins) {
  WriteCardFile("card_trial.xml",
                CardXml("<card id=\"5\"><name>trial</name><rarity>basic</rarity></card>"));
  WriteCardFile("card.xml", CardXml("<card id=\"5\"><name>full</name><rarity>basic</rarity>"
                                    "</card><card id=\"6\"><rarity>basic</rarity></card>"));
  // storycard.xml is missing; collectcard.xml is broken.
  WriteCardFile("collectcard.xml", "<cardgame><card id=\"7\">");
  WriteCardFile("face.xml", CardXml("<card id=\"900\"><type>face</type><rarity>basic</rarity>"
                                    "<deck>enemy.json</deck></card>"));
  CardDatabase database;
  // True although two of the five files failed, so a caller cannot take it to mean that all were
  // read.
  EXPECT_TRUE(database.LoadAll());
  // Both records with id 5 stay in the table, along with 6 and 900; the search returns the first,
  // so card_trial.xml wins over card.xml.
  ASSERT_EQ(database.Cards().size(), 4u);
  ASSERT_NE(database.FindCard(5), nullptr);
  EXPECT_EQ(database.FindCard(5)->name, "trial");
  EXPECT_NE(database.FindCard(6), nullptr);
  EXPECT_EQ(database.FindCard(900)->deck, "enemy.json");
  EXPECT_TRUE(Logged("data\\card\\data\\storycard.xml 読み込みに失敗しました")) << g_pendingLogText;
  EXPECT_TRUE(Logged("data\\card\\data\\collectcard.xml 読み込みに失敗しました"));

  g_pendingLogText.clear();
  EXPECT_EQ(database.FindCard(7), nullptr);
  EXPECT_TRUE(Logged("ID[7]のカードデータが見つかりませんでした"));
  g_pendingLogText.clear();
  // Gives the same null as FindCard but leaves the log alone, for callers to whom a missing id is
  // no error.
  EXPECT_EQ(database.FindCardSilently(7), nullptr);
  EXPECT_EQ(g_pendingLogText, "");

  // Loading again starts from an empty table; the result is that of the last file.
  std::filesystem::remove(folder_.Path() / kCardFolder / "face.xml");
  EXPECT_FALSE(database.LoadAll());
  // The records are 5, 5 and 6; had the old four been kept, there would be seven.
  EXPECT_EQ(database.Cards().size(), 3u);
  EXPECT_EQ(database.FindCardSilently(900), nullptr);
}

}  // namespace
