// Whole battles between two automatic boards: invariants every frame, one loser, and a
// transcript that repeats run after run and matches the stored one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "base/rand.h"
#include "card/rules/card_battle.h"
#include "rules_fixture.h"

namespace {

// Faces 900 and 901 name the two deck files. Cards 645 and 8 are in neither deck: 645 is the
// furnace that a rose face such as 901 brings, and 8 comes to the hand through the link of 1 and
// 2. Cards 7 and 13 carry 50 % chances, so the course of a battle depends on the random numbers.
// Changing a record can change the stored transcript.
const char* const kBattleCards = R"(
<card id="900" toughness="20"><name>hero</name><rarity>basic</rarity><type>face</type>
  <profession>passer</profession><deck>player.json</deck>
  <voice_damage>hero_hurt1</voice_damage><voice_damage>hero_hurt2</voice_damage>
  <voice_damage>hero_hurt3</voice_damage><voice_lose>hero_lose</voice_lose></card>
<card id="901" toughness="20"><name>rival</name><rarity>basic</rarity><type>face</type>
  <profession>rose</profession><deck>enemy.json</deck></card>
<card id="1" power="3" toughness="4" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype><voice_atack>a1</voice_atack><voice_atack>a2</voice_atack></card>
<card id="2" power="1" toughness="6" cost="2"><rarity>basic</rarity><type>neuro</type>
  <subtype>defender</subtype></card>
<card id="3" power="5" toughness="5" cost="3"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype><subtype>soldier</subtype></card>
<card id="10" power="2" toughness="3" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype><subtype>general</subtype><activate>【サモンチャージ】</activate>
  <abilities target="使用者ネウロ全体">パワー+1</abilities></card>
<card id="4" cost="1"><rarity>basic</rarity><type>magia</type>
  <activate>【サモンチャージ】</activate>
  <abilities target="相手プレイヤーor相手ネウロ1体" count="最大行動ポイント">1ダメージ</abilities></card>
<card id="5" cost="0"><rarity>basic</rarity><type>mana</type><activate>【サモンチャージ】</activate>
  <abilities target="使用者行動ポイント">最大数+1</abilities></card>
<card id="6" toughness="2" cost="1"><rarity>basic</rarity><type>alma</type>
  <activate>【カウント】</activate>
  <abilities target="相手ネウロ全体" count="カウント5">1ダメージ</abilities></card>
<card id="7" power="1" toughness="3" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>defender</subtype><activate>【カウンター】</activate>
  <abilities target="攻撃してきた相手ネウロ1体" probability="50">2ダメージ</abilities></card>
<card id="11" cost="2"><rarity>basic</rarity><type>magia</type>
  <activate>【サモンチャージ】</activate><abilities target="相手ネウロ1体">消滅</abilities></card>
<card id="12" cost="2"><rarity>basic</rarity><type>magia</type><activate>【バースト】</activate>
  <abilities target="相手ネウロ全体" count="3秒">【停止】</abilities></card>
<card id="13" power="2" toughness="2" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype><activate>【ラストエンチャント】</activate>
  <abilities target="使用者プレイヤー" probability="50">カードを1枚引く</abilities></card>
<card id="14" cost="1"><rarity>basic</rarity><type>magia</type>
  <activate>【サモンチャージ】</activate>
  <abilities target="相手ネウロ全て">手札に戻す</abilities></card>
<card id="645" toughness="6"><rarity>basic</rarity><type>alma</type></card>
<card id="8" power="4" toughness="4" cost="2"><rarity>basic</rarity><type>neuro</type>
  <deckactivate id1="1" id2="2">連携</deckactivate></card>
)";

// 24 ids each. Their order matters as well as their number, because the shuffle starts from it; a
// reordered list plays another battle.
const char* const kPlayerDeck = "1,1,2,2,3,3,10,10,4,4,5,5,6,7,7,11,12,13,13,14,1,2,3,10";
const char* const kEnemyDeck = "1,1,1,2,2,3,3,3,10,4,4,5,6,6,7,11,11,12,13,14,2,3,10,1";

// The same for each battle, so the seed given to Run() varies the main source alone.
constexpr uint32_t kShuffleSeed = 20261214;
// 108000 frames, half an hour at 60 frames a second. It keeps a battle that never ends from
// hanging the test.
constexpr int kFrameCap = 60 * 60 * 30;

// Joins the ids in list order, so a change of order alone counts as a change of the board. An
// empty list gives an empty text.
std::string Ids(const std::vector<CardBattleState*>& cards) {
  std::string text;
  for (const CardBattleState* c : cards) {
    text += (text.empty() ? "" : ",") + std::to_string(c->Id());
  }
  return text;
}

// One board in short: hand, field, deck count, ready stones over slots, and the face's toughness,
// for example "h[1,3] f[900] d20 s3/3 t20". A toughness of -1 means there is no face card. The
// stored transcript is compared byte for byte, so any change to this format needs a new one.
std::string BoardLine(CardBoard& board) {
  std::ostringstream line;
  const CardBattleState* face = board.FaceCard();
  line << "h[" << Ids(board.hand) << "] f[" << Ids(board.field) << "] d" << board.DeckCount()
       << " s" << board.ReadyStones() << "/" << board.stoneSlots << " t"
       << (face ? face->toughness : -1);
  return line.str();
}

// Plays complete battles without input. Run() builds a new battle from a seed, steps it, checks
// the rules after each step and returns the course of the battle as text, which the tests compare
// or discard.
class CardBattleRun : public CardRulesTest {
 public:
  void SetUp() override {
    LoadCards(kBattleCards);
    WriteDeck("player.json", kPlayerDeck);
    WriteDeck("enemy.json", kEnemyDeck);
  }

  // Runs one battle to its end; every frame's invariants are checked. The transcript holds a
  // line for every frame where a board changed.
  std::string Run(uint32_t seed) {
    // Generators, sources and sink are made anew for each run, so no random state carries over
    // from the one before. They are declared ahead of the battle and therefore outlive it, as it
    // is destroyed first.
    CRand main;
    main.Seed(seed);
    CRand shuffle;
    shuffle.Seed(kShuffleSeed);
    CardRandFromCRand mainSource(main);
    CardRandFromCRand shuffleSource(shuffle);
    RecordingSink sink;
    CardBattle battle(&database_, sink, mainSource, shuffleSource);
    CardBattleSetup setup;
    setup.playerFaceId = 900;
    setup.enemyFaceId = 901;
    battle.BuildBoards(setup);
    // With the player's board choosing its own plays too, the battle needs no input to reach an
    // end.
    battle.Player().isAutomatic = 1;

    std::string transcript;
    std::string last;
    std::set<const CardBattleState*> removedOnField;
    while (battle.Loser() == 0 && battle.Frame() < kFrameCap) {
      battle.Step();
      CheckInvariants(battle, &removedOnField);
      // A failed ASSERT in CheckInvariants() returns from that function only. Without this break
      // the loop would go on and report the same fault frame after frame.
      if (::testing::Test::HasFailure()) break;
      const std::string line = BoardLine(battle.Player()) + " | " + BoardLine(battle.Enemy());
      // Frames in which neither line changed are skipped, so the number written is the first frame
      // showing that state. Values outside BoardLine(), such as the meters, leave no trace here.
      if (line != last) {
        transcript += std::to_string(battle.Frame()) + " " + line + "\n";
        last = line;
      }
    }
    EXPECT_NE(battle.Loser(), 0) << "no board fell within the cap";
    // The two flags must differ: exactly one board has fallen, never both or neither.
    EXPECT_NE(battle.Player().defeated, battle.Enemy().defeated);
    transcript += "loser " + std::to_string(battle.Loser()) + " lastWin " +
                  std::to_string(battle.Player().lastWinCardId) + "\n";
    return transcript;
  }

  // Checks both boards after one step. The caller keeps removedOnField between calls, because the
  // rule on removed cards spans two frames; the other rules need the present frame alone. It
  // returns void because the ASSERT macros require that.
  static void CheckInvariants(CardBattle& battle,
                              std::set<const CardBattleState*>* removedOnField) {
    std::set<const CardBattleState*> seen;
    std::set<const CardBattleState*> removedNow;
    for (int side = 0; side < 2; ++side) {
      CardBoard& board = battle.Board(side);
      ASSERT_LE(board.hand.size(), 7u);
      ASSERT_LE(board.field.size(), 7u);
      ASSERT_GE(board.stoneSlots, 1);
      ASSERT_LE(board.stoneSlots, 10);
      // Covers the whole array, including stones beyond the slots in use.
      for (float stone : board.stones) {
        ASSERT_GE(stone, 0.0f);
        ASSERT_LE(stone, 100.0f);
      }
      for (const auto* list : {&board.hand, &board.field}) {
        for (const CardBattleState* card : *list) {
          // Comes first because it looks at the pointer's value: a card already freed is reported
          // here before its toughness is read below.
          ASSERT_TRUE(battle.Arena().Holds(card));
          // The set is shared by both sides and both lists, so this also catches a card held in
          // hand and field at once, or by both boards.
          ASSERT_TRUE(seen.insert(card).second) << "a card in two lists";
          ASSERT_GE(card->toughness, 0);
        }
      }
      for (const CardBattleState* card : board.field) {
        if (!card->removed) continue;
        // A card destroyed is gone from the field by the end of the next frame.
        ASSERT_EQ(removedOnField->count(card), 0u) << "a removed card stayed on the field";
        // Remembered for the next call: a card found removed in frame 100 may be seen then, but
        // fails if it is still on the field in frame 101. The set is replaced, not added to, so a
        // later card that gets the same address is not mistaken for an old one.
        removedNow.insert(card);
      }
    }
    *removedOnField = removedNow;
  }
};

// With the fixtures in tests/fixtures this gives tests/card/data/battle_transcript.txt.
std::string StoredTranscriptPath() {
  // Beside this test, in the source tree (the fixtures folder is the tests folder's neighbour).
  return (std::filesystem::path(KUV_FIXTURES_DIR).parent_path() / "card" / "data" /
          "battle_transcript.txt")
      .string();
}

TEST_F(CardBattleRun, SeededBattleRepeatsTheStoredTranscript) {
  // A broken invariant stops the test right here, before anything can be written. The second run
  // with the same seed then shows whether the battle repeats within one process, apart from the
  // question of whether it matches the file.
  const std::string first = Run(4357);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Run(4357), first);
  // Writes the file when the variable is set, whatever its value. The temporary stream closes at
  // the end of the statement, so the read below sees the complete file, and such a run compares
  // the transcript with what it has just written.
  if (std::getenv("KUV_REGENERATE_CARD_TRANSCRIPT")) {
    std::ofstream(StoredTranscriptPath(), std::ios::binary) << first;
  }
  // Binary for reading and writing alike, so that line ends are not translated and the comparison
  // is the same on each platform.
  std::ifstream stored(StoredTranscriptPath(), std::ios::binary);
  ASSERT_TRUE(stored) << "no stored transcript; KUV_REGENERATE_CARD_TRANSCRIPT=1 writes it";
  std::stringstream bytes;
  bytes << stored.rdbuf();
  EXPECT_EQ(first, bytes.str());
}

// Looks for broken invariants and endless battles over 24 courses; the transcripts are ignored. It
// stops at the first seed that fails, and the trace names that seed.
TEST_F(CardBattleRun, SeedSweepRunsClean) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    Run(seed);
    if (HasFailure()) break;
  }
}

}  // namespace
