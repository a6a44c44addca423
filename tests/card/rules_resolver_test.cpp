// The ability resolver, one row per phrase or pair of phrases. The phrases reach the resolver
// through a Shift_JIS card file, so a literal that differs from the game's fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "card/rules/card_board.h"
#include "card/rules/card_phrases.h"
#include "rules_fixture.h"

namespace {

// Units 1 (3/4, cost 1), 2 (1/6, cost 2), 3 (5/5, cost 3, soldier), 10 (general 2/3), 30 (1/1,
// cost 5) and 11-16 (5/5, cost 1: phantom, attacker, kakasi, cyber, animal, elfe); 4 magia,
// 20 deadly, 96 the miracle card (magia), 645 the furnace, 306-308 the fairies; faces 900
// (passer, 20) and 901 (15).
const char* const kBaseCards = R"(
<card id="1" power="3" toughness="4" cost="1"><rarity>basic</rarity><type>neuro</type></card>
<card id="2" power="1" toughness="6" cost="2"><rarity>basic</rarity><type>neuro</type></card>
<card id="3" power="5" toughness="5" cost="3"><rarity>basic</rarity><type>neuro</type>
  <subtype>soldier</subtype></card>
<card id="10" power="2" toughness="3" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>general</subtype></card>
<card id="4" cost="1"><rarity>basic</rarity><type>magia</type></card>
<card id="20" cost="1"><rarity>basic</rarity><type>deadly</type></card>
<card id="96" cost="3"><rarity>basic</rarity><type>magia</type></card>
<card id="645" toughness="6"><rarity>basic</rarity><type>alma</type></card>
<card id="306" power="2" toughness="2"><rarity>basic</rarity><type>neuro</type></card>
<card id="307" power="1" toughness="4"><rarity>basic</rarity><type>neuro</type></card>
<card id="308" power="1" toughness="1"><rarity>basic</rarity><type>neuro</type></card>
<card id="900" toughness="20"><rarity>basic</rarity><type>face</type>
  <profession>passer</profession></card>
<card id="901" toughness="15"><rarity>basic</rarity><type>face</type></card>
<card id="11" power="5" toughness="5" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>phantom</subtype></card>
<card id="12" power="5" toughness="5" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>attacker</subtype></card>
<card id="13" power="5" toughness="5" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>kakasi</subtype></card>
<card id="14" power="5" toughness="5" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>cyber</subtype></card>
<card id="15" power="5" toughness="5" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>animal</subtype></card>
<card id="16" power="5" toughness="5" cost="1"><rarity>basic</rarity><type>neuro</type>
  <subtype>elfe</subtype></card>
<card id="30" power="1" toughness="1" cost="5"><rarity>basic</rarity><type>neuro</type></card>
)";

// One abilities element of a generated card. Load writes the strings into the XML without
// escaping, so a text holding < or & would break the whole card file. The defaults describe an
// ability with no count, no ecstasy condition and no card id that passes its probability test with
// any number below 100.
struct Ability {
  const char* text;
  const char* target;
  // Says how often or how long the effect acts: 最大行動ポイント repeats it once per stone slot, 効果 once
  // per card in the tally of destroyed cards, and 3秒 makes a stop last 180 frames.
  const char* count = "";
  // The test passes when the drawn number is below this value, so 30 accepts 0 to 29 and fails at
  // 30. The board's sure chance lifts the limit to 90, where 89 still passes.
  int probability = 100;
  // With 1 the ability acts only while the own face is below 30 % of its starting toughness, for
  // example 5 of 20, which is 25 %. With 2 that same condition has to be false. A refusal draws no
  // number, so such a row scripts none.
  int ecstasy = 0;
  // Card id for the phrases that take, play or add a particular card, such as カードを場に出す with 3. The
  // other rows leave it 0.
  int id = 0;
};

// Case holds callbacks that take a Resolver, and Resolver takes lists of Case, so one of the two
// has to be declared ahead. A reference parameter is content with the incomplete type.
class Resolver;

// One row of a table: the abilities given to the resolving card, the board prepared before the
// resolution, the scripted draws and the expectations afterwards. The position in the table
// matters too, because it decides the id of the generated card. A null setup is skipped.
struct Case {
  const char* name;
  std::vector<Ability> abilities;
  std::function<void(Resolver&)> setup;
  // In a strict run a leftover number fails the row, and a missing one fails inside
  // ScriptedRandom. In a padded run these come first and zeros follow. Draws made by setup do not
  // count, since the list is installed after it.
  std::vector<uint32_t> numbers;  // the main stream, all of it used
  std::function<void(Resolver&)> check;
};

// The card whose abilities resolve is a unit on the player's board; the player's board has the
// face 900, the opponent's the face 901.
class Resolver : public CardRulesTest {
 public:
  // Builds one card file for the whole table: the base cards plus a 2/3 neuro per case whose id is
  // kFirstCaseId plus the case's index. RunCase finds the card by the same sum, so both must be
  // given the same table in the same order.
  void Load(const std::vector<Case>& cases) {
    std::string cards = kBaseCards;
    for (size_t i = 0; i < cases.size(); ++i) {
      cards += "<card id=\"" + std::to_string(kFirstCaseId + i) +
               "\" power=\"2\" toughness=\"3\"><rarity>basic</rarity><type>neuro</type>";
      // The abilities keep the order of the row, and many rows depend on it: a first ability sets
      // the tally or the stones that a later one reads, or ends the resolution before the later
      // one is reached.
      for (const Ability& a : cases[i].abilities) {
        cards += std::string("<abilities target=\"") + a.target + "\" count=\"" + a.count +
                 "\" probability=\"" + std::to_string(a.probability) + "\" ecstasy=\"" +
                 std::to_string(a.ecstasy) + "\" id=\"" + std::to_string(a.id) + "\">" + a.text +
                 "</abilities>";
      }
      cards += "</card>";
    }
    // LoadCards stops at its own failed assertion without ending the test that called Load, so
    // after a broken card file the cases still run and report further failures. Look at the first
    // message.
    LoadCards(cards);
  }

  // With `padded` the given numbers are followed by zeros on both streams, and how many are
  // drawn is not checked: a zero passes every test and picks the first card a pick accepts.
  void RunCase(const Case& c, size_t index, bool padded = false) {
    // Adds the row's name to each failure below, including those raised inside the setup and check
    // lambdas, which would otherwise show just a source position shared with no case name.
    SCOPED_TRACE(c.name);
    // A new battle per case keeps boards, hands, decks and tallies from leaking into the next row.
    // The card database is loaded once and shared, and the captured log is not cleared, so a
    // logged text can stem from an earlier row.
    battle_ = std::make_unique<CardBattle>(&database_, sink_, rand_, shuffle_);
    // LoadCards linked the boards of the battle it made itself. This battle has new boards, so the
    // links have to be set again before a card is put down.
    Player().opponent = &Enemy();
    Enemy().opponent = &Player();
    sink_.lines.clear();
    // Both scripts are emptied before the board is set up. What an earlier row left over would
    // otherwise feed this row's draws and shift its results.
    rand_.numbers.clear();
    shuffle_.numbers.clear();
    // The face goes down before the unit, which fixes the indices the checks use: field[0] is the
    // face, field[1] the resolving card, and units put by setup start at field[2]. On the enemy's
    // board, without a resolving card, they start at field[1].
    Player().PlaceFaceCard(500, 220, 900, 0);
    Enemy().PlaceFaceCard(-500, -220, 901, 0);
    // Both streams are still empty here, even in a padded run, so a random draw while this card
    // enters the field would fail the row as running dry.
    self = OnField(Player(), static_cast<int32_t>(kFirstCaseId + index));
    // Cleared so that a row without an attacker does not pass on a card from the battle of an
    // earlier row. Setup fills it where the phrase needs one.
    attacker = nullptr;
    // The zeros are in place before setup runs, so that a setup may itself cause draws. Numbers
    // that a setup adds to the shuffle stream would come after these zeros.
    if (padded) {
      shuffle_.Pad(kPadding);
      rand_.Pad(kPadding);
    }
    if (c.setup) c.setup(*this);
    // Replaces whatever setup left in the main stream, so the first number the resolver draws is
    // the first one of the row. Doing this before setup would let setup use up the row's numbers.
    rand_.numbers.assign(c.numbers.begin(), c.numbers.end());
    if (padded) rand_.Pad(kPadding);
    const size_t given = c.numbers.size();
    // Setup may have drawn numbers as well. Starting again from 0 makes the counter cover the
    // resolution alone.
    rand_.used = 0;
    Player().ResolveAbility(self, attacker);
    // The counter rises only for numbers handed out, so this equality catches a resolution that
    // draws too few. One that draws too many is reported by the scripted stream itself when it
    // runs dry.
    if (!padded) {
      EXPECT_EQ(static_cast<size_t>(rand_.used), given) << "numbers drawn";
    }
    // Runs after the resolution on the same battle. An ASSERT inside a check leaves just that
    // lambda, so the remaining rows of the table still run.
    if (c.check) c.check(*this);
  }

  CardBattleState* PlayerFace() { return Player().FaceCard(); }
  CardBattleState* EnemyFace() { return Enemy().FaceCard(); }
  CardBattleState* Put(CardBoard& board, int32_t id) { return OnField(board, id); }
  CardBattleState* Hold(CardBoard& board, int32_t id) { return InHand(board, id); }
  bool Logged(const std::string& text) const { return log_.Has(text); }

  // Far above the ids of the base cards, the highest of which is 901, so a generated card cannot
  // replace one of them in the card file.
  static constexpr int32_t kFirstCaseId = 5000;
  // Enough zeros for a long resolution. A pick that keeps refusing index 0 uses twenty and its
  // test one more, so 400 covers nineteen such strikes, which take 399. Running out would fail the
  // row.
  static constexpr int kPadding = 400;
  // The resolving card, set by RunCase before setup so that setup can change its power or
  // toughness. Checks read it even after it has left the field.
  CardBattleState* self = nullptr;
  CardBattleState* attacker = nullptr;
};

// `first`, then `zeros` zeros.
std::vector<uint32_t> WithZeros(std::vector<uint32_t> first, int zeros) {
  first.insert(first.end(), static_cast<size_t>(zeros), 0u);
  return first;
}

// Counts the cards of one id in a field or a hand, so a check can tell which card went and not
// just that the size changed. Duplicates count separately: two soldiers on a field give 2.
int Count(const std::vector<CardBattleState*>& cards, int32_t id) {
  int n = 0;
  for (const CardBattleState* c : cards) n += c->Id() == id ? 1 : 0;
  return n;
}

// These rows run strictly: the resolver must draw exactly the scripted numbers. They therefore pin
// the order and number of the draws as well as the result, and a change that merely draws once
// more fails here although the board ends up the same.
TEST_F(Resolver, EveryPhraseDoesWhatItSays) {
  const std::vector<Case> cases = {
      {"sure chance lifts a 30 % test to 90 %",
       {{"確率効果を全て90％で成功", "使用者のネウロ(mors)全体"},
        {"1ダメージ", "相手プレイヤー", "", 30}},
       nullptr,
       {89},
       [](Resolver& r) {
         // The first ability draws nothing, so the single number 89 goes to the second one's test.
         // Against its own 30 it would fail. It passes against 90, and the face falls from 15 to
         // 14.
         EXPECT_TRUE(r.Player().sureChance);
         EXPECT_EQ(r.EnemyFace()->toughness, 14);
       }},
      {"a 30 % test fails at 30",
       {{"1ダメージ", "相手プレイヤー", "", 30}},
       nullptr,
       {30},
       [](Resolver& r) { EXPECT_EQ(r.EnemyFace()->toughness, 15); }},
      {"deck change loads and shuffles",
       {{"デッキ変更", "other.json"}},
       [](Resolver& r) {
         // The ability names the file in its target, and the resolver looks it up among the deck
         // files that WriteDeck fills. It has to exist before the resolution, which is why setup
         // writes it.
         r.WriteDeck("other.json", "1,2,3");
         // Shuffling three cards takes two draws. The check that this stream is empty afterwards
         // proves that the new deck was shuffled and that the shuffle left the main stream alone,
         // whose script for this row is empty.
         r.shuffle_.Give({0, 0});
       },
       {},
       [](Resolver& r) {
         EXPECT_EQ(r.Player().deck.ids.size(), 3u);
         EXPECT_TRUE(r.shuffle_.numbers.empty());
       }},
      {"miracles are played for free until the field holds seven",
       {{"自分の手札にある全ての奇跡カードをコスト0で使用する", ""},
        {"消滅した数だけカードを1枚引く", "使用者プレイヤー"}},
       [](Resolver& r) {
         // Six cards lie on the field, so there is room for one more before the limit of seven.
         for (int i = 0; i < 4; ++i) r.Put(r.Player(), 1);  // face, this card, 4 units
         // Card 4 is a magia too but not the miracle card. It sits between the miracles to show
         // that it is passed over and not played for free.
         r.Hold(r.Player(), 96);
         r.Hold(r.Player(), 4);
         r.Hold(r.Player(), 96);
         r.Hold(r.Player(), 96);
         r.Player().deck.ids = {2, 2, 2};
       },
       {0},
       [](Resolver& r) {
         // The six cards plus one miracle make seven. With a single 96 among them, card 4 cannot
         // be on the field, and the other two miracles have to stay in the hand.
         EXPECT_EQ(r.Player().field.size(), 7u);
         EXPECT_EQ(Count(r.Player().field, 96), 1);
         EXPECT_EQ(Count(r.Player().hand, 96), 2);
         EXPECT_EQ(Count(r.Player().hand, 2), 1);  // tally 1: one forced draw
       }},
      {"destroying this card takes it off the field; later abilities still act",
       {{"消滅", "このカード"}, {"1ダメージ", "相手プレイヤー"}},
       nullptr,
       {0},
       [](Resolver& r) {
         // The card is gone from the field list, yet its object is still readable and the second
         // ability still strikes the face for 1. Code that removes cards during a resolution must
         // keep the resolving one alive until the end.
         EXPECT_EQ(Count(r.Player().field, r.self->Id()), 0);
         EXPECT_FALSE(r.self->onField);
         EXPECT_EQ(r.EnemyFace()->toughness, 14);
         // The board-wide destruction effect belongs to the mass phrases and must not be announced
         // when this card destroys itself.
         EXPECT_FALSE(r.sink_.Has("effect card\\effect\\lumora\\ExtinctionPlayer.efk"));
       }},
      {"mass destruction is staggered by the cards kept before each",
       {{"消滅", "コスト2以下の相手ネウロ全体"}},
       [](Resolver& r) {
         // Removes the face as well, so that the cards kept before each destroyed one are units
         // alone and the delays can be counted off from the list below.
         r.Enemy().field.clear();
         for (int32_t id : {1, 3, 2, 3, 1}) r.Put(r.Enemy(), id);
       },
       {},
       [](Resolver& r) {
         // Field 1, 3, 2, 3, 1: the cheap ones have 0, 1 and 2 cards kept before them.
         EXPECT_EQ(r.Enemy().field.size(), 2u);
         // The two cards of cost 3 survive. Costs 1, 2 and 1 are all within the limit of 2.
         EXPECT_EQ(Count(r.Enemy().field, 3), 2);
         const std::string ext =
             "effect card\\effect\\lumora\\Extinction.efk + "
             "card\\se\\Extinction.WAV";
         // Count compares the start of a line, so this takes in the announcements with and without
         // a delay.
         EXPECT_EQ(r.sink_.Count(ext), 3);
         // The first cheap card has no kept card before it and its line carries no delay. The
         // other two wait 30 per kept card: 1 × 30 and 2 × 30, the values checked next.
         EXPECT_EQ(r.sink_.Count(ext + " after"), 2);
         EXPECT_TRUE(r.sink_.Has(ext + " after 30"));
         EXPECT_TRUE(r.sink_.Has(ext + " after 60"));
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\MoveExtinction.efk"), 3);
         // Announced once for the whole phrase, while the moving effect checked before it comes
         // once per destroyed card.
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\ExtinctionPlayer.efk"), 1);
       }},
      {"fewer than two units ends the resolution",
       {{"消滅", "自分ネウロが2体以上いるとき"}, {"1ダメージ", "相手プレイヤー"}},
       nullptr,
       {},
       [](Resolver& r) { EXPECT_EQ(r.EnemyFace()->toughness, 15); }},
      {"two units other than this card are destroyed; of two cards only the first is tried",
       {{"消滅", "自分ネウロが2体以上いるとき"}},
       [](Resolver& r) {
         r.Put(r.Player(), 1);
         r.Put(r.Player(), 2);
       },
       // Field: face, this, 1, 2: the number 2 picks card 1. Then face, this, 2: twenty tries
       // of indices 0 and 1 (the last entry is never tried) fail, and field order finds 2.
       WithZeros({2}, 20),
       [](Resolver& r) {
         // The face and this card are left. Both units are gone, the second one found by field
         // order after the random tries had failed, and this card was not taken although the tries
         // kept landing on its part of the field.
         EXPECT_EQ(r.Player().field.size(), 2u);
         EXPECT_EQ(r.Player().field[1], r.self);
       }},
      {"a random unit of an empty field selects nothing and draws nothing",
       {{"消滅", "相手ネウロ1体"}, {"【停止】", "相手ネウロ1体"}},
       [](Resolver& r) { r.Enemy().field.clear(); },
       {0},  // the stop's probability test only
       [](Resolver& r) {
         EXPECT_TRUE(r.Enemy().field.empty());
         // With no unit to select, the destruction must not announce its effect either.
         EXPECT_FALSE(r.sink_.Has("effect card\\effect\\lumora\\ExtinctionPlayer.efk"));
       }},
      {"a hand destroyed whole sets the tally that repeats the damage",
       {{"消滅", "使用者手札全て"}, {"3ダメージ", "相手プレイヤー", "効果"}},
       [](Resolver& r) {
         // Two cards in the hand make the tally 2. The damage ability has 効果 as its count and
         // strikes that many times, with one test per strike, hence two zeros in the script.
         r.Hold(r.Player(), 1);
         r.Hold(r.Player(), 2);
       },
       {0, 0},
       [](Resolver& r) {
         EXPECT_TRUE(r.Player().hand.empty());
         // Two strikes of 3 take the face from 15 to 9.
         EXPECT_EQ(r.EnemyFace()->toughness, 9);
       }},
      {"strikes on a random unit queue 0, 10 and 20 frames apart",
       {{"2ダメージ", "相手ネウロ1体", "最大行動ポイント"}},
       [](Resolver& r) {
         r.Put(r.Enemy(), 2);
         // The count 最大行動ポイント reads the number of stone slots, not the ready stones, so 3 gives
         // three strikes without a refill.
         r.Player().stoneSlots = 3;
       },
       // Field: face, 2: per strike a test and twenty tries of index 0 (the face, refused),
       // then field order gives card 2.
       WithZeros({}, 3 * 21),
       [](Resolver& r) {
         CardBattleState* unit = r.Enemy().field[1];
         // The first strike lands at once, 6 − 2 = 4. The other two wait in the queue and have not
         // been subtracted yet.
         EXPECT_EQ(unit->toughness, 4);
         // The first strike has no queue entry, so three strikes leave two. This has to be an
         // ASSERT, because the following lines index into the queue.
         ASSERT_EQ(unit->damageQueue.size(), 2u);
         EXPECT_EQ(unit->damageQueue[0].frames, 10);
         EXPECT_EQ(unit->damageQueue[1].frames, 20);
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\moveAttack.efk flying"), 3);
       }},
      {"strikes on the face or a unit queue 0, 5 and 10 frames apart; lethal marks the card",
       {{"5ダメージ", "相手プレイヤーor相手ネウロ1体", "最大行動ポイント"}},
       [](Resolver& r) {
         r.Put(r.Enemy(), 2);
         // Three strikes need two numbers each here, a test and a pick. Index 0 is the face, which
         // this target accepts, so the twenty refused tries of the row before do not occur and six
         // zeros are enough.
         r.Player().stoneSlots = 3;
         // Exactly the damage of one strike, so the first one is lethal and the two queued strikes
         // meet a face that is already at 0.
         r.EnemyFace()->SetToughness(5);
       },
       {0, 0, 0, 0, 0, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.EnemyFace()->toughness, 0);
         // The lethal strike does not cut the series short: the remaining two are still drawn for
         // and queued, here 5 frames apart where a strike on a unit alone uses 10.
         ASSERT_EQ(r.EnemyFace()->damageQueue.size(), 2u);
         EXPECT_EQ(r.EnemyFace()->damageQueue[0].frames, 5);
         EXPECT_EQ(r.EnemyFace()->damageQueue[1].frames, 10);
         // The board that dealt the lethal strike remembers which of its cards did it.
         EXPECT_EQ(r.Player().lastWinCardId, r.self->Id());
       }},
      {"ecstasy 1 needs the face below 30 % of its start",
       {{"1ダメージ", "相手プレイヤー", "", 100, 1}},
       [](Resolver& r) { r.PlayerFace()->SetToughness(5); },
       {0},
       [](Resolver& r) { EXPECT_EQ(r.EnemyFace()->toughness, 14); }},
      {"ecstasy 2 needs the face condition false",
       {{"1ダメージ", "相手プレイヤー", "", 100, 2}},
       [](Resolver& r) { r.PlayerFace()->SetToughness(5); },
       {},
       [](Resolver& r) { EXPECT_EQ(r.EnemyFace()->toughness, 15); }},
      {"returning the opponent's field leaves its face",
       {{"手札に戻す", "相手ネウロ全て"}},
       [](Resolver& r) {
         r.Put(r.Enemy(), 1);
         // A magia on the field is returned too, although the phrase speaks of units. Just the
         // face is exempt.
         r.Put(r.Enemy(), 4);
       },
       {},
       [](Resolver& r) {
         ASSERT_EQ(r.Enemy().field.size(), 1u);
         EXPECT_TRUE(r.Enemy().field[0]->IsFace());
         EXPECT_EQ(r.Enemy().hand.size(), 2u);
         // They had not turned up yet: they stay down.
         EXPECT_EQ(r.Enemy().hand[0]->motion.FinalSide(), 1);
       }},
      {"the opponent's stones are spent; the own row grows",
       {{"全て消費", "相手行動ポイント"}, {"最大数+1", "使用者行動ポイント"}},
       [](Resolver& r) { r.Enemy().RefillStones(2); },
       {},
       [](Resolver& r) {
         EXPECT_EQ(r.Enemy().ReadyStones(), 0);
         // A board starts with three slots, so one more makes four. The slot count grows even
         // though no stone is ready.
         EXPECT_EQ(r.Player().stoneSlots, 4);
         // One announcement per ability: the spending on the opponent's side and the new slot on
         // the own side.
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\pointPlayer.efk"), 2);
       }},
      {"power rounds each pass a test",
       {{"パワー+2", "使用者ネウロ全体", "最大行動ポイント"}, {"パワー+0～2", "このカード"}},
       [](Resolver& r) {
         r.Put(r.Player(), 1);
         // Two slots make two rounds of +2. Their tests take 0 and 99, and both pass because the
         // probability is 100.
         r.Player().stoneSlots = 2;
       },
       {0, 99, 1, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.Player().field[2]->power, 3 + 4);
         // Base 2, two rounds of +2, then +1. The size of the 0～2 bonus comes from the scripted 1,
         // which is drawn before that ability's own test takes the final 0.
         EXPECT_EQ(r.self->power, 2 + 4 + 1);
       }},
      {"toughness: this card never below 1; face and stones healed",
       {{"タフネス-1", "このカード"},
        {"2回復", "使用者プレイヤー"},
        {"1回復", "使用者行動ポイント"}},
       [](Resolver& r) {
         // One below its usual limit: −1 would bring it to 0, but for this card the phrase stops
         // at 1 and does not destroy it.
         r.self->SetToughness(1);
         r.PlayerFace()->SetToughness(10);
       },
       {0, 0, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.self->toughness, 1);
         EXPECT_EQ(r.PlayerFace()->toughness, 12);
         // No stone was ready at the start, so healing the action points by 1 makes one ready.
         EXPECT_EQ(r.Player().ReadyStones(), 1);
       }},
      {"a furnace that would go below 0 ends the resolution",
       {{"タフネス-1", "使用者の魔力炉"}, {"1ダメージ", "相手プレイヤー"}},
       [](Resolver& r) { r.Put(r.Player(), 645)->SetToughness(0); },
       {0},
       [](Resolver& r) {
         // The furnace stays at 0 and does not become −1. Its test has already used the one
         // scripted number, and the damage that follows is not reached, so the face keeps 15.
         EXPECT_EQ(r.Player().FurnaceCard()->toughness, 0);
         EXPECT_EQ(r.EnemyFace()->toughness, 15);
       }},
      {"the furnace may fall to 0 and feeds F",
       {{"「魔力炉のタフネスの数値」と同じダメージ", "相手プレイヤー"}, {"タフネス-1", "魔力炉"}},
       [](Resolver& r) { r.Put(r.Player(), 645)->SetToughness(1); },
       {0, 0},
       [](Resolver& r) {
         // Order matters: the damage reads the furnace while it still stands at 1, and after that
         // the furnace drops to 0. The other way round the strike would be worth 0.
         EXPECT_EQ(r.Player().FurnaceCard()->toughness, 0);
         EXPECT_EQ(r.EnemyFace()->toughness, 14);
       }},
      {"stop for three seconds after a passed test; a failed one does nothing",
       {{"【停止】", "相手ネウロ1体", "3秒"}, {"【停止】", "相手ネウロ1体", "3秒", 50}},
       [](Resolver& r) {
         // The numbers are used as follows: 0 passes the first test, 1 picks field[1], and 50
         // fails the second test against 50. A failed test makes no pick, so three numbers are
         // enough.
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {0, 1, 50},
       [](Resolver& r) {
         // Three seconds at 60 frames each. The second ability added nothing to it.
         EXPECT_EQ(r.Enemy().field[1]->stopFrames, 180);
         EXPECT_EQ(r.Enemy().field[2]->stopFrames, 0);
       }},
      {"damage modifiers on the own face last",
       {{"ダメージ-1", "使用者プレイヤー"}, {"ダメージ50%", "使用者プレイヤー"}},
       nullptr,
       {},
       [](Resolver& r) {
         // Both modifiers stay on the face side by side, the addition and the factor. Setting the
         // second does not wipe out the first, and neither draws a number.
         EXPECT_EQ(r.PlayerFace()->damageAdd, -1);
         EXPECT_FLOAT_EQ(r.PlayerFace()->damageScale, 0.5f);
       }},
      {"cards are played onto the field: by id and a random fairy",
       {{"カードを場に出す", "", "", 100, 0, 3},
        {"アタックフェアリーかガードフェアリーかエルフ義勇兵のどれかをランダムで1体出す", ""}},
       nullptr,
       {4},
       [](Resolver& r) {
         EXPECT_EQ(Count(r.Player().field, 3), 1);
         // The fairies are 306, 307 and 308, and the number 4 leaves 4 mod 3 = 1, the second one.
         // Playing card 3 by id draws nothing, so this is the single number of the row.
         EXPECT_EQ(Count(r.Player().field, 307), 1);
         EXPECT_TRUE(r.Player().hand.empty());
       }},
      {"a counter strikes the attacker",
       {{"2ダメージ", "攻撃してきた相手ネウロ1体"}},
       [](Resolver& r) { r.attacker = r.Put(r.Enemy(), 1); },
       {0},
       [](Resolver& r) { EXPECT_EQ(r.attacker->toughness, 2); }},
      {"the opponent's deadly card is taken from its hand",
       {{"消滅", "相手手札にある必殺技カード1枚"}},
       [](Resolver& r) {
         // A unit is held in front of the deadly card, so taking simply the first card of the hand
         // would fail. The choice goes by type and draws no number.
         r.Hold(r.Enemy(), 1);
         r.Hold(r.Enemy(), 20);
       },
       {},
       [](Resolver& r) {
         ASSERT_EQ(r.Enemy().hand.size(), 1u);
         EXPECT_EQ(r.Enemy().hand[0]->Id(), 1);
       }},
      {"an unknown phrase does nothing and is logged",
       {{"なにもしない", "だれも"}},
       nullptr,
       {},
       [](Resolver& r) {
         // The message holds both texts in brackets, effect first, and is compared as UTF-8
         // although the phrases reached the resolver as CP932. An unknown phrase does not stop at
         // a test either, as the empty script shows.
         EXPECT_TRUE(r.Logged("不明なアビリティ[なにもしない][だれも]"));
         EXPECT_EQ(r.EnemyFace()->toughness, 15);
       }},
  };
  Load(cases);
  // The index handed over selects the generated card, so a row may be moved within the table but
  // the table must not change between Load and this loop.
  for (size_t i = 0; i < cases.size(); ++i) RunCase(cases[i], i);
}

// Every row of the vocabulary, each on a small board: the card resolving is a 2/3 unit on the
// player's field beside the face 900 (20), the opponent has the face 901 (15). The random streams
// give zeros: every test passes and a pick takes the first card it accepts.
TEST_F(Resolver, EachRowOfTheVocabularyActsOnASmallBoard) {
  using R = Resolver;
  // Sets the draw pile directly, without a deck file or a shuffle. The cases capture this lambda
  // by reference, which is sound because it and the table live until the end of the test.
  const auto deck = [](CardBoard& board, std::vector<int32_t> ids) { board.deck.ids = ids; };
  const auto slowed = [](const CardBattleState* c) { return c->slowFrames > 0; };
  const auto hasted = [](const CardBattleState* c) { return c->hasteFrames > 0; };
  const auto stopped = [](const CardBattleState* c) { return c->stopFrames > 0; };
  // Compared exactly, since the 【先制】 phrases are expected to set the meter to precisely 100.
  const auto charged = [](const CardBattleState* c) { return c->attackMeter == 100.0f; };
  // The tally of destroyed cards: the player's two hand cards go first.
  const Ability tallyTwo{"消滅", "使用者手札全て"};
  // Goes with tallyTwo: these two cards are destroyed first and give a tally of 2 for the ability
  // that follows. Rows about the size of the hand use it alone.
  const auto holdTwo = [](R& r) {
    r.Hold(r.Player(), 1);
    r.Hold(r.Player(), 2);
  };
  const std::vector<Case> cases = {
      // Board-wide.
      {"sure chance",
       {{"確率効果を全て90％で成功", "使用者のネウロ(mors)全体"}},
       nullptr,
       {},
       [](R& r) { EXPECT_TRUE(r.Player().sureChance); }},
      {"deck change",
       {{"デッキ変更", "other.json"}},
       [](R& r) { r.WriteDeck("other.json", "1,2,3"); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().deck.ids.size(), 3u); }},
      {"every miracle played",
       {{"自分の手札にある全ての奇跡カードをコスト0で使用する", ""}},
       [](R& r) {
         // With the face and this card on the field, two more make four, below the limit of seven,
         // so both miracles are played.
         r.Hold(r.Player(), 96);
         r.Hold(r.Player(), 96);
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Player().field, 96), 2);
         EXPECT_TRUE(r.Player().hand.empty());
       }},
      // Destroy.
      {"the opponent's deadly card",
       {{"消滅", "相手手札にある必殺技カード1枚"}},
       [](R& r) {
         r.Hold(r.Enemy(), 1);
         r.Hold(r.Enemy(), 20);
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Enemy().hand, 20), 0); }},
      {"this card",
       {{"消滅", "このカード"}},
       nullptr,
       {},
       [](R& r) { EXPECT_FALSE(r.self->onField); }},
      {"an own unit",
       {{"消滅", "使用者ネウロ1体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         // This card stands before card 1 on the field but is passed over, so the other unit is
         // the one destroyed.
         EXPECT_EQ(Count(r.Player().field, 1), 0);
         EXPECT_TRUE(r.self->onField);
       }},
      {"an opposing unit",
       {{"消滅", "相手ネウロ1体"}},
       [](R& r) { r.Put(r.Enemy(), 1); },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Enemy().field, 1), 0); }},
      {"every own unit but this",
       {{"消滅", "使用者ネウロ全て"}},
       [](R& r) {
         r.Put(r.Player(), 1);
         r.Put(r.Player(), 2);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field.size(), 2u); }},
      {"every opposing unit",
       {{"消滅", "相手ネウロ全て"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().field.size(), 1u); }},
      {"the weakest opposing unit",
       {{"消滅", "一番パワーの小さい相手ネウロ1体"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         // Card 2 has power 1 and card 1 has power 3. The weaker one is put down second so that
         // taking the first unit would fail.
         r.Put(r.Enemy(), 2);
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 2), 0);
         EXPECT_EQ(Count(r.Enemy().field, 1), 1);
       }},
      {"the first opposing unit of power 3",
       {{"消滅", "パワー3以上の相手ネウロ1体"}},
       [](R& r) {
         // Powers 1, 3 and 5. Card 1 is the first in field order to reach 3, and it is taken
         // although card 3 is stronger.
         for (int32_t id : {2, 1, 3}) r.Put(r.Enemy(), id);
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 1), 0);
         EXPECT_EQ(r.Enemy().field.size(), 3u);
       }},
      {"the first opposing unit of power 5",
       {{"消滅", "パワー5以上の相手ネウロ1体"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 3);
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 3), 0);
         EXPECT_EQ(Count(r.Enemy().field, 1), 1);
       }},
      {"the own hand", {tallyTwo}, holdTwo, {}, [](R& r) { EXPECT_TRUE(r.Player().hand.empty()); }},
      {"the opposing hand",
       {{"消滅", "相手手札全て"}},
       [](R& r) {
         r.Hold(r.Enemy(), 1);
         r.Hold(r.Enemy(), 2);
       },
       {},
       [](R& r) { EXPECT_TRUE(r.Enemy().hand.empty()); }},
      {"one own hand card",
       {{"消滅", "使用者手札1枚"}},
       holdTwo,
       {},
       [](R& r) { EXPECT_EQ(r.Player().hand.size(), 1u); }},
      {"two own hand cards",
       {{"消滅", "使用者手札2枚"}},
       [](R& r) {
         for (int32_t id : {1, 2, 4}) r.Hold(r.Player(), id);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().hand.size(), 1u); }},
      {"one opposing hand card",
       {{"消滅", "相手手札1枚"}},
       [](R& r) {
         r.Hold(r.Enemy(), 1);
         r.Hold(r.Enemy(), 2);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().hand.size(), 1u); }},
      {"two opposing hand cards",
       {{"消滅", "相手手札2枚"}},
       [](R& r) {
         for (int32_t id : {1, 2, 4}) r.Hold(r.Enemy(), id);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().hand.size(), 1u); }},
      {"the cheap opposing units",
       {{"消滅", "コスト2以下の相手ネウロ全体"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 3);
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 1), 0);
         EXPECT_EQ(Count(r.Enemy().field, 3), 1);
       }},
      {"an opposing unit of toughness 6 or less",
       {{"消滅", "タフネス6以下の相手ネウロ1体"}},
       [](R& r) {
         // Toughness 4 and 6 both fit the phrase, so the scripted number decides between them. No
         // test is drawn ahead of the pick.
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {1},  // index 1 of face, 1, 2
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 1), 0);
         EXPECT_EQ(Count(r.Enemy().field, 2), 1);
       }},
      {"the opposing deck but three",
       {{"消滅", "相手デッキからランダム3枚以外"}},
       [&deck](R& r) {
         // Five cards leave two to be removed. Which three survive is random, so the check looks
         // at the number alone.
         deck(r.Enemy(), {1, 2, 3, 4, 10});
       },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().deck.ids.size(), 3u); }},
      {"the own deck but three",
       {{"消滅", "使用者デッキからランダム3枚以外"}},
       [&deck](R& r) {
         deck(r.Player(), {1, 2, 3, 4, 10});
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().deck.ids.size(), 3u); }},
      {"a damaged opposing unit",
       {{"消滅", "タフネスが減っている相手ネウロ1体"}},
       [](R& r) {
         // Card 1 stands at 2 of its 4 and counts as damaged. Card 2 is whole and must not be
         // chosen.
         r.Put(r.Enemy(), 1)->SetToughness(2);
         r.Put(r.Enemy(), 2);
       },
       {1},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 1), 0);
         EXPECT_EQ(Count(r.Enemy().field, 2), 1);
       }},
      {"the own other units",
       {{"消滅", "使用者の他のネウロすべて"}},
       [](R& r) {
         r.Put(r.Player(), 1);
         r.Put(r.Player(), 2);
       },
       {},
       [](R& r) {
         EXPECT_EQ(r.Player().field.size(), 2u);
         EXPECT_TRUE(r.self->onField);
       }},
      {"two own units when there are two",
       {{"消滅", "自分ネウロが2体以上いるとき"}},
       [](R& r) {
         r.Put(r.Player(), 1);
         r.Put(r.Player(), 2);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field.size(), 2u); }},
      // Destroy with a bonus: both need a tally, here the stones spent.
      {"a discard that adds a stone slot",
       {{"全て消費", "使用者行動ポイント"}, {"消滅したら最大数+1", "使用者手札1枚"}},
       [](R& r) {
         // Spending two stones sets the tally without touching the hand, which leaves card 1 there
         // for the discard.
         r.Player().RefillStones(2);
         r.Hold(r.Player(), 1);
       },
       {},
       [](R& r) {
         EXPECT_TRUE(r.Player().hand.empty());
         // Three slots become four. The bonus is a flat 1 and is not multiplied by the two stones
         // spent.
         EXPECT_EQ(r.Player().stoneSlots, 4);
       }},
      {"a discard that draws two",
       {{"全て消費", "使用者行動ポイント"},
        {"消滅したらカードを2枚引く", "使用者手札のコスト最小カード1枚"}},
       [&deck](R& r) {
         r.Player().RefillStones(2);
         r.Hold(r.Player(), 1);
         // Exactly the two cards to be drawn. Card 1 in the hand has another id, so the count of 2
         // cannot include it.
         deck(r.Player(), {2, 2});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 2), 2); }},
      // Stones.
      {"the own stones spent",
       {{"全て消費", "使用者行動ポイント"}},
       [](R& r) { r.Player().RefillStones(2); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().ReadyStones(), 0); }},
      {"the opposing stones spent",
       {{"全て消費", "相手行動ポイント"}},
       [](R& r) { r.Enemy().RefillStones(2); },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().ReadyStones(), 0); }},
      {"a stone slot",
       {{"最大数+1", "使用者行動ポイント"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.Player().stoneSlots, 4); }},
      {"a stone slot at half the face",
       {{"自分フェイスのHPが半分以下のとき、最大数+1", "使用者行動ポイント"}},
       [](R& r) { r.PlayerFace()->SetToughness(10); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().stoneSlots, 4); }},
      {"two stone slots at half the face",
       {{"自分フェイスのHPが半分以下のとき、最大数+2", "使用者行動ポイント"}},
       [](R& r) { r.PlayerFace()->SetToughness(10); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().stoneSlots, 5); }},
      {"one opposing stone spent",
       {{"1つ消費", "相手行動ポイント"}},
       [](R& r) { r.Enemy().RefillStones(2); },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().ReadyStones(), 1); }},
      // Cards into the hand and onto the field.
      {"a card taken by id",
       {{"カードを取得", "", "", 100, 0, 3}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 1); }},
      {"a miracle taken from the deck",
       {{"奇跡カードを取得", ""}},
       [&deck](R& r) {
         // Card 4 is a magia, and it is found behind a unit that does not fit the phrase.
         deck(r.Player(), {1, 4});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 4), 1); }},
      {"an opposing unit returned",
       {{"手札に戻す", "相手ネウロ1体"}},
       [](R& r) { r.Put(r.Enemy(), 1); },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 1), 0);
         EXPECT_EQ(Count(r.Enemy().hand, 1), 1);
       }},
      {"an own unit returned",
       {{"手札に戻す", "使用者ネウロ1体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         // The phrase picks one unit, and this card is not eligible even though it comes first on
         // the field.
         EXPECT_EQ(Count(r.Player().hand, 1), 1);
         EXPECT_TRUE(r.self->onField);
       }},
      {"the opposing field returned",
       {{"手札に戻す", "相手ネウロ全て"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().hand.size(), 2u); }},
      {"the own field returned with this card",
       {{"手札に戻す", "使用者のネウロ全て"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         // Unlike the destruction of all own units, this phrase takes the resolving card along:
         // the face alone stays, and this card and card 1 are both in the hand.
         EXPECT_EQ(r.Player().field.size(), 1u);
         EXPECT_EQ(r.Player().hand.size(), 2u);
       }},
      {"the hand filled with the ability's card",
       {{"自分の手札が上限枚数になるまでカードを加える", "", "", 100, 0, 1}},
       [&deck](R& r) {
         // One card is held already and six copies of card 1 are added, which makes the limit
         // seven. The deck holds no card 1, so the copies come from the ability's id and not from
         // the draw pile.
         r.Hold(r.Player(), 2);
         deck(r.Player(), {2});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 1), 6); }},
      {"one card drawn",
       {{"カードを1枚引く", "使用者プレイヤー"}},
       [&deck](R& r) { deck(r.Player(), {2}); },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 2), 1); }},
      {"one card drawn by the opponent",
       {{"カードを1枚引く", "相手プレイヤー"}},
       [&deck](R& r) { deck(r.Enemy(), {2}); },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Enemy().hand, 2), 1); }},
      {"a card drawn per card destroyed",
       {tallyTwo, {"カードを1枚引く", "使用者消滅枚数"}},
       [&deck, holdTwo](R& r) {
         holdTwo(r);
         // One card more than the tally of 2, so a resolver that draws too many shows up in the
         // count. The neighbouring draw rows leave a spare card for the same reason.
         deck(r.Player(), {3, 3, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 2); }},
      {"a card drawn per furnace toughness",
       {{"カードを1枚引く", "「魔力炉のタフネスの数値」と同じだけ"}},
       [&deck](R& r) {
         // Lowered from 6 to 2, so that the number of draws follows the current toughness and not
         // the value printed on the card.
         r.Put(r.Player(), 645)->SetToughness(2);
         deck(r.Player(), {3, 3, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 2); }},
      {"two cards drawn",
       {{"カードを2枚引く", "使用者プレイヤー"}},
       [&deck](R& r) {
         deck(r.Player(), {3, 3, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 2); }},
      {"two cards drawn by the opponent",
       {{"カードを2枚引く", "相手プレイヤー"}},
       [&deck](R& r) {
         deck(r.Enemy(), {3, 3, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Enemy().hand, 3), 2); }},
      {"cards drawn per card destroyed, forced",
       {tallyTwo, {"消滅した数だけカードを1枚引く", "使用者プレイヤー"}},
       [&deck, holdTwo](R& r) {
         holdTwo(r);
         deck(r.Player(), {3, 3, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 2); }},
      {"a soldier taken",
       {{"デッキにあるネウロ(soldier)カード1枚を取得", ""}},
       [&deck](R& r) {
         // The plain unit lies in front of the soldier. Drawing from the top would give card 1,
         // and the size check shows that nothing besides the soldier was taken.
         deck(r.Player(), {1, 3});
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Player().hand, 3), 1);
         EXPECT_EQ(r.Player().hand.size(), 1u);
       }},
      {"a soldier taken beside a general",
       {{"generalがあるとき、デッキにあるネウロ(soldier)カード1枚を取得", ""}},
       [&deck](R& r) {
         // Fulfils the condition of the phrase. A general has to be on the own field.
         r.Put(r.Player(), 10);
         deck(r.Player(), {1, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 1); }},
      {"two units taken",
       {{"自分のデッキにあるネウロをランダムに2枚、手札に加える", ""}},
       [&deck](R& r) {
         deck(r.Player(), {4, 1, 2});
       },
       {},
       [](R& r) {
         // The magia at the front is skipped, and the two units behind it come to the hand.
         EXPECT_EQ(r.Player().hand.size(), 2u);
         EXPECT_EQ(Count(r.Player().hand, 4), 0);
       }},
      {"a costly card taken",
       {{"デッキにあるコスト5以上のカードを取得", "使用者プレイヤー"}},
       [&deck](R& r) {
         deck(r.Player(), {1, 30});
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Player().hand, 30), 1);
         // The card is moved and not copied: it leaves the deck, and the cheap card stays.
         EXPECT_EQ(r.Player().deck.ids, std::vector<int32_t>{1});
       }},
      {"a card drawn per own unit",
       {{"「自分の場にあるネウロの枚数」と同じだけ、カードを1枚引く", ""}},
       [&deck](R& r) {
         r.Put(r.Player(), 1);
         deck(r.Player(), {3, 3, 3});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().hand, 3), 2); }},  // this card and 1
      {"a card played by id",
       {{"カードを場に出す", "", "", 100, 0, 3}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().field, 3), 1); }},
      {"a random fairy played",
       {{"アタックフェアリーかガードフェアリーかエルフ義勇兵のどれかをランダムで1体出す", ""}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().field, 306), 1); }},
      {"a charged guard fairy played",
       {{"自分の場にガードフェアリーを1体出し、【先制】を与える", ""}},
       nullptr,
       {},
       [charged](R& r) {
         // A card played last is at the end of the field. This is an ASSERT, because the next line
         // would otherwise test the meter of the wrong card.
         ASSERT_EQ(r.Player().field.back()->Id(), 307);
         EXPECT_TRUE(charged(r.Player().field.back()));
       }},
      {"a card of the deck played",
       {{"デッキにあればカードを場に出す", "", "", 100, 0, 3}},
       [&deck](R& r) {
         deck(r.Player(), {3, 1});
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Player().field, 3), 1);
         // Playing from the deck uses up the copy there. The row that plays a card by id without
         // such a condition works with no deck at all.
         EXPECT_EQ(r.Player().deck.ids, std::vector<int32_t>{1});
       }},
      {"a cheap unit of the deck played",
       {{"使用者のデッキにあるコスト1のネウロカード1枚を場に出す", ""}},
       [&deck](R& r) {
         // Cost 2 lies before cost 1, so the choice has to go by cost and not by position.
         deck(r.Player(), {2, 1});
       },
       {},
       [](R& r) { EXPECT_EQ(Count(r.Player().field, 1), 1); }},
      // Meters, costs and statuses.
      {"an opposing unit's meters emptied",
       {{"0にする", "相手ネウロ1体の攻撃メーターと防御メーター"}},
       [](R& r) { r.Put(r.Enemy(), 1)->attackMeter = 50.0f; },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().field[1]->attackMeter, 0.0f); }},
      {"the hand's costs lowered",
       {{"コスト-1", "使用者手札全て"}},
       [](R& r) { r.Hold(r.Player(), 2); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().hand[0]->cost, 1); }},
      {"miracles cost nothing",
       {{"コストを0にする", "奇跡カード"}},
       [](R& r) { r.Hold(r.Player(), 96); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().hand[0]->cost, 0); }},
      {"an opposing unit slowed",
       {{"【鈍重】", "相手ネウロ1体"}},
       [](R& r) { r.Put(r.Enemy(), 1); },
       {},
       [slowed](R& r) { EXPECT_TRUE(slowed(r.Enemy().field[1])); }},
      {"two opposing units slowed",
       {{"【鈍重】", "相手ネウロ2体"}},
       [](R& r) { r.Put(r.Enemy(), 1); },
       {},
       [slowed](R& r) { EXPECT_TRUE(slowed(r.Enemy().field[1])); }},
      {"this card slowed",
       {{"【鈍重】", "このカード"}},
       nullptr,
       {},
       [slowed](R& r) { EXPECT_TRUE(slowed(r.self)); }},
      {"the attacker slowed",
       {{"【鈍重】", "攻撃してきたネウロ"}},
       [](R& r) { r.attacker = r.Put(r.Enemy(), 1); },
       {},
       [slowed](R& r) { EXPECT_TRUE(slowed(r.attacker)); }},
      {"the own field slowed",
       {{"【鈍重】", "使用者ネウロ全て"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [slowed](R& r) {
         // The whole-field phrases with 使用者 include the card that resolves, so both units are
         // checked.
         EXPECT_TRUE(slowed(r.self));
         EXPECT_TRUE(slowed(r.Player().field[2]));
       }},
      {"the opposing field slowed",
       {{"【鈍重】", "相手ネウロ全て"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {},
       [slowed](R& r) {
         EXPECT_TRUE(slowed(r.Enemy().field[1]));
         EXPECT_TRUE(slowed(r.Enemy().field[2]));
       }},
      {"this card charged",
       {{"【先制】", "このカード"}},
       nullptr,
       {},
       [charged](R& r) { EXPECT_TRUE(charged(r.self)); }},
      {"the next unit charged",
       {{"【先制】", "次に場に出るネウロ1体"}},
       nullptr,
       {},
       [](R& r) { EXPECT_TRUE(r.Player().chargeNextUnit); }},
      {"soldiers and generals charged",
       {{"【先制】", "使用者ネウロ(general)"}},
       [](R& r) {
         r.Put(r.Player(), 3);
         r.Put(r.Player(), 10);
         r.Put(r.Player(), 1);
       },
       {},
       [charged](R& r) {
         // The target names the generals, but soldiers are charged with them. The plain unit put
         // down last shows that the rest of the field is left alone.
         EXPECT_TRUE(charged(r.Player().field[2]));
         EXPECT_TRUE(charged(r.Player().field[3]));
         EXPECT_FALSE(charged(r.Player().field[4]));
       }},
      {"this card charged beside a general",
       {{"generalがあるとき【先制】", "このカード"}},
       [](R& r) { r.Put(r.Player(), 10); },
       {},
       [charged](R& r) { EXPECT_TRUE(charged(r.self)); }},
      {"this card charged against three",
       {{"相手ネウロが3体以上なら【先制】", "このカード"}},
       [](R& r) {
         // Exactly the threshold of three. The opposing face lies on the same field and is not
         // meant to help reach it.
         for (int i = 0; i < 3; ++i) r.Put(r.Enemy(), 1);
       },
       {},
       [charged](R& r) { EXPECT_TRUE(charged(r.self)); }},
      {"shadow assault 1 on this card",
       {{"【シャドーアサルト(1)】", "このカード"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->shadowAssault, 1); }},
      {"shadow assault 1 on phantoms",
       {{"【シャドーアサルト(1)】", "使用者ネウロ(phantom)"}},
       [](R& r) {
         r.Put(r.Player(), 11);
         r.Put(r.Player(), 1);
       },
       {},
       [](R& r) {
         // The subtype decides: the phantom gets the value, and the plain unit beside it keeps 0.
         EXPECT_EQ(r.Player().field[2]->shadowAssault, 1);
         EXPECT_EQ(r.Player().field[3]->shadowAssault, 0);
       }},
      {"shadow assault on the own field",
       {{"【シャドーアサルト(1)】", "使用者ネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->shadowAssault, 2); }},
      {"shadow assault 2 on this card",
       {{"【シャドーアサルト(2)】", "このカード"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->shadowAssault, 2); }},
      {"shadow assault 2 on phantoms",
       {{"【シャドーアサルト(2)】", "使用者ネウロ(phantom)"}},
       [](R& r) { r.Put(r.Player(), 11); },
       {},
       [](R& r) {
         EXPECT_EQ(r.Player().field[2]->shadowAssault, 2);
         // This card has no subtype, so a phrase for phantoms passes it by even though it is the
         // card that resolves.
         EXPECT_EQ(r.self->shadowAssault, 0);
       }},
      {"shadow assault 2 on the own field",
       {{"【シャドーアサルト(2)】", "使用者ネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         EXPECT_EQ(r.self->shadowAssault, 2);
         EXPECT_EQ(r.Player().field[2]->shadowAssault, 2);
       }},
      {"an own unit hasted",
       {{"【軽快】", "使用者ネウロ1体"}},
       nullptr,
       {},
       [hasted](R& r) { EXPECT_TRUE(hasted(r.self)); }},
      {"the own units hasted",
       {{"【軽快】", "使用者ネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [hasted](R& r) {
         EXPECT_TRUE(hasted(r.self));
         EXPECT_TRUE(hasted(r.Player().field[2]));
       }},
      {"this card hasted",
       {{"【軽快】", "このカード"}},
       nullptr,
       {},
       [hasted](R& r) { EXPECT_TRUE(hasted(r.self)); }},
      {"an opposing unit stopped",
       {{"【停止】", "相手ネウロ1体"}},
       [](R& r) { r.Put(r.Enemy(), 1); },
       {},
       [stopped](R& r) { EXPECT_TRUE(stopped(r.Enemy().field[1])); }},
      {"each opposing unit stopped after its own test",
       {{"【停止】", "相手ネウロ全体(一体ごとに判定)", "", 50}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {0, 0, 50},  // the group's test, the first unit's, the second unit's fails
       [stopped](R& r) {
         EXPECT_TRUE(stopped(r.Enemy().field[1]));
         // The unit's own test draws 50 against a probability of 50 and fails, while the unit
         // before it stays stopped. One failure does not undo or end the others.
         EXPECT_FALSE(stopped(r.Enemy().field[2]));
       }},
      {"the opposing field stopped",
       {{"【停止】", "相手ネウロ全体"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {},
       [stopped](R& r) {
         EXPECT_TRUE(stopped(r.Enemy().field[1]));
         EXPECT_TRUE(stopped(r.Enemy().field[2]));
       }},
      {"the own field stopped",
       {{"【停止】", "使用者ネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [stopped](R& r) {
         EXPECT_TRUE(stopped(r.self));
         EXPECT_TRUE(stopped(r.Player().field[2]));
       }},
      {"this card absorbs",
       {{"【アブソーブ】", "このカード", "3秒"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->absorb, 180); }},
      {"opposing almas destroyed",
       {{"アルマ無効化", "相手プレイヤー"}},
       [](R& r) {
         // The furnace card is an alma, which this phrase removes. The neuro beside it stays.
         r.Put(r.Enemy(), 645);
         r.Put(r.Enemy(), 1);
       },
       {},
       [](R& r) {
         EXPECT_EQ(Count(r.Enemy().field, 645), 0);
         EXPECT_EQ(Count(r.Enemy().field, 1), 1);
       }},
      {"the least tough opposing unit made to block",
       {{"強制防御させる", "タフネスが一番少ない相手ネウロ1体"}},
       [](R& r) {
         // Toughness 6 is put down before 4, so the right choice is the second unit, field[2].
         r.Put(r.Enemy(), 2);
         r.Put(r.Enemy(), 1);
       },
       {},
       [](R& r) {
         EXPECT_EQ(r.Enemy().field[2]->blockMeter, 100.0f);
         EXPECT_EQ(r.Enemy().field[1]->blockMeter, 0.0f);
       }},
      {"a cheap payment slows this card",
       {{"支払ったコストが6未満のとき、【鈍重】を得、支払ったコストが8以上のとき、【軽快】を得る",
         "このカード"}},
       nullptr,
       {},
       [slowed](R& r) { EXPECT_TRUE(slowed(r.self)); }},
      {"a barrier on the own face",
       {{"ダメージ無効", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->barrierHits, 1); }},
      {"one damage on the own face",
       {{"ダメージ1", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->oneDamageHits, 1); }},
      // Damage modifiers of the own face.
      {"damage -1",
       {{"ダメージ-1", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->damageAdd, -1); }},
      {"damage -2",
       {{"ダメージ-2", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->damageAdd, -2); }},
      {"damage halved",
       {{"ダメージ50%", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_FLOAT_EQ(r.PlayerFace()->damageScale, 0.5f); }},
      // Power of this card.
      {"power set to 1",
       {{"パワーを1にする", "このカード"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->power, 1); }},
      {"power halved",
       {{"パワーを半分にする", "このカード"}},
       [](R& r) { r.self->SetPower(7); },
       {},
       [](R& r) { EXPECT_EQ(r.self->power, 3); }},
      // Toughness settings.
      {"the own face at 1",
       {{"タフネス1", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->toughness, 1); }},
      {"the furnace at 0",
       {{"タフネスを0", "使用者の魔力炉"}},
       [](R& r) { r.Put(r.Player(), 645); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().FurnaceCard()->toughness, 0); }},
      // Damage: every amount, and every target among them. The opposing face has 15.
      {"1 damage",
       {{"1ダメージ", "相手プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 14); }},
      {"2 damage to the own face",
       {{"2ダメージ", "使用者プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->toughness, 18); }},
      {"3 damage to the opposing units",
       {{"3ダメージ", "相手ネウロ全体"}},
       [](R& r) {
         r.Put(r.Enemy(), 2);
         r.Put(r.Enemy(), 3);
       },
       {},
       [](R& r) {
         // 6 − 3 and 5 − 3. The face on the same field keeps its 15, since the phrase is for
         // units.
         EXPECT_EQ(r.Enemy().field[1]->toughness, 3);
         EXPECT_EQ(r.Enemy().field[2]->toughness, 2);
         EXPECT_EQ(r.EnemyFace()->toughness, 15);
       }},
      {"4 damage to the own units",
       {{"4ダメージ", "使用者ネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 2); },
       {},
       [](R& r) {
         EXPECT_EQ(r.Player().field[2]->toughness, 2);
         EXPECT_EQ(r.PlayerFace()->toughness, 20);
       }},
      {"5 damage to the own other units",
       {{"5ダメージ", "使用者の他のネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 2); },
       {},
       [](R& r) {
         // 6 − 5 = 1 for the other unit. This card would not survive 5 with its toughness of 3,
         // and it is left out.
         EXPECT_EQ(r.Player().field[2]->toughness, 1);
         EXPECT_EQ(r.self->toughness, 3);
       }},
      {"6 damage to the face or a unit",
       {{"6ダメージ", "相手プレイヤーor相手ネウロ1体"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 9); }},
      {"7 damage to an opposing unit",
       {{"7ダメージ", "相手ネウロ1体"}},
       [](R& r) { r.Put(r.Enemy(), 2)->SetToughness(10); },
       {},
       [](R& r) {
         // Raised to 10 in setup so that it outlives the strike and the rest can be read: 10 − 7 =
         // 3. The pick refuses the face at index 0.
         EXPECT_EQ(r.Enemy().field[1]->toughness, 3);
         EXPECT_EQ(r.EnemyFace()->toughness, 15);
       }},
      {"8 damage to the attacker",
       {{"8ダメージ", "攻撃してきた相手ネウロ1体"}},
       [](R& r) {
         // The resolver receives the attacker from this field, which RunCase has just cleared, so
         // a counter phrase needs it set here.
         r.attacker = r.Put(r.Enemy(), 2);
         r.attacker->SetToughness(10);
       },
       {},
       [](R& r) { EXPECT_EQ(r.attacker->toughness, 2); }},
      {"1 or 2 damage",
       {{"1～2ダメージ", "相手プレイヤー"}},
       nullptr,
       {1},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 14); }},
      {"the strongest own power as damage",
       {{"「自分の場のネウロの最大攻撃力」と同じダメージ", "相手プレイヤー"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 10); }},
      {"the furnace as damage",
       {{"「魔力炉のタフネスの数値」と同じダメージ", "相手プレイヤー"}},
       [](R& r) { r.Put(r.Player(), 645)->SetToughness(4); },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 11); }},
      {"the own units as damage",
       {{"「自分の場にあるネウロの枚数」と同じダメージ", "相手プレイヤー"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 13); }},
      {"the hand as damage",
       {{"「自分の手札の枚数」と同じダメージ", "相手プレイヤー"}},
       holdTwo,
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 13); }},
      {"the other hand cards as damage",
       {{"「自分の他の手札の枚数」と同じダメージ", "相手プレイヤー"}},
       [](R& r) {
         // The resolving card lies on the field, so none of the held cards is left out: three
         // cards give 3 damage, 15 − 3 = 12. With the +1 phrase below two cards already reach the
         // same 12.
         for (int32_t id : {1, 2, 4}) r.Hold(r.Player(), id);
       },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 12); }},
      {"the other hand cards and one as damage",
       {{"「自分の他の手札の枚数+1」と同じダメージ", "相手プレイヤー"}},
       holdTwo,
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 12); }},
      {"2 damage while the own face is behind",
       {{"自分フェイスのHPが相手フェイスのHPより少ないとき2ダメージ", "相手プレイヤー"}},
       [](R& r) { r.PlayerFace()->SetToughness(10); },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 13); }},
      {"half the own face as damage",
       {{"「現在の自分フェイスのHPの半分の数値( 切り下げ )」と同じダメージ", "相手プレイヤー"}},
       [](R& r) { r.PlayerFace()->SetToughness(9); },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 11); }},
      {"the miracles in hand as damage",
       {{"自分の手札にある奇跡カードの枚数と同じだけ、1ダメージ", "相手プレイヤー"}},
       [](R& r) {
         r.Hold(r.Player(), 96);
         r.Hold(r.Player(), 96);
       },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 13); }},
      {"the own generals as damage",
       {{"「自分の場にあるネウロ(general)の枚数」と同じダメージ", "相手プレイヤー"}},
       [](R& r) {
         // Two generals give 2 damage. This card and the face are on the field as well and do not
         // count.
         r.Put(r.Player(), 10);
         r.Put(r.Player(), 10);
       },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 13); }},
      {"the own soldiers as damage",
       {{"「自分の場にあるネウロ(soldier)の枚数」と同じダメージ", "相手プレイヤー"}},
       [](R& r) { r.Put(r.Player(), 3); },
       {},
       [](R& r) { EXPECT_EQ(r.EnemyFace()->toughness, 14); }},
      // Power: every amount, and every target among them. This card has power 2.
      {"power +1 on the own others",
       {{"パワー+1", "使用者の他のネウロ"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         // 3 + 1 for the other unit, while this card keeps its 2.
         EXPECT_EQ(r.Player().field[2]->power, 4);
         EXPECT_EQ(r.self->power, 2);
       }},
      {"power +2 on an own unit",
       {{"パワー+2", "使用者ネウロ1体"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->power, 4); }},
      {"power +3 on the own units",
       {{"パワー+3", "使用者のネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         EXPECT_EQ(r.self->power, 5);
         EXPECT_EQ(r.Player().field[2]->power, 6);
       }},
      {"power +4 on the own units",
       {{"パワー+4", "使用者ネウロ全体"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->power, 6); }},
      {"power +0 to 2 on attackers",
       {{"パワー+0～2", "使用者のネウロ(attacker)全体"}},
       [](R& r) { r.Put(r.Player(), 12); },
       {1},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->power, 6); }},
      {"power -1 on kakasi",
       {{"パワー-1", "使用者のネウロ(kakasi)全体"}},
       [](R& r) { r.Put(r.Player(), 13); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->power, 4); }},
      {"power -2 on cyber",
       {{"パワー-2", "使用者のネウロ(cyber)全体"}},
       [](R& r) { r.Put(r.Player(), 14); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->power, 3); }},
      {"power -3 on animals",
       {{"パワー-3", "使用者のネウロ(animal)全体"}},
       [](R& r) { r.Put(r.Player(), 15); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->power, 2); }},
      {"power -4 on soldiers",
       {{"パワー-4", "使用者のネウロ(solder)全体"}},
       [](R& r) { r.Put(r.Player(), 3); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->power, 1); }},
      {"power per miracle on generals",
       {{"奇跡カードの枚数と同じだけ、パワー+1", "使用者のネウロ(general)全体"}},
       [](R& r) {
         r.Put(r.Player(), 10);
         // The miracles are counted in the hand. One of them gives the general 2 + 1 = 3.
         r.Hold(r.Player(), 96);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->power, 3); }},
      {"twice the miracles on the first soldier",
       {{"奇跡カードの枚数と同じだけ、パワー+2", "使用者のネウロ(solder)1体"}},
       [](R& r) {
         // Targets match by their exact text, so the spelling solder has to stay although the
         // card's subtype reads soldier. Two soldiers are needed to show that the phrase stops
         // after the first.
         r.Put(r.Player(), 3);
         r.Put(r.Player(), 3);
         r.Hold(r.Player(), 96);
       },
       {},
       [](R& r) {
         // One miracle counted twice: 5 + 2 × 1 = 7. The second soldier stays at 5.
         EXPECT_EQ(r.Player().field[2]->power, 7);
         EXPECT_EQ(r.Player().field[3]->power, 5);
       }},
      {"power per opposing unit on this card",
       {{"相手ネウロの枚数と同じだけ、パワー+1", "このカード"}},
       [](R& r) {
         // Two opposing units add 2 to this card's power of 2. The opposing face is not counted,
         // or the result would be 5.
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {},
       [](R& r) { EXPECT_EQ(r.self->power, 4); }},
      {"power +1 beside a general on an opposing unit",
       {{"generalがあるときパワー+1", "相手ネウロ1体"}},
       [](R& r) {
         // The general stands on the own side while the bonus goes to a unit of the opponent, so
         // the condition and the target are looked up on different boards.
         r.Put(r.Player(), 10);
         r.Put(r.Enemy(), 1);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Enemy().field[1]->power, 4); }},
      {"power -1 on the opposing units",
       {{"パワー-1", "相手ネウロ全体"}},
       [](R& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 3);
       },
       {},
       [](R& r) {
         EXPECT_EQ(r.Enemy().field[1]->power, 2);
         EXPECT_EQ(r.Enemy().field[2]->power, 4);
       }},
      // Toughness: every amount, and every target among them. This card has toughness 3.
      {"toughness +1 on this card",
       {{"タフネス+1", "このカード"}},
       nullptr,
       {},
       [](R& r) { EXPECT_EQ(r.self->toughness, 4); }},
      {"toughness +2 on the own others",
       {{"タフネス+2", "使用者の他のネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         EXPECT_EQ(r.Player().field[2]->toughness, 6);
         EXPECT_EQ(r.self->toughness, 3);
       }},
      {"toughness +3 on the own units",
       {{"タフネス+3", "使用者ネウロ全体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         EXPECT_EQ(r.self->toughness, 6);
         EXPECT_EQ(r.Player().field[2]->toughness, 7);
       }},
      {"toughness +4 on the own face",
       {{"タフネス+4", "使用者プレイヤー"}},
       [](R& r) { r.PlayerFace()->SetToughness(10); },
       {},
       [](R& r) { EXPECT_EQ(r.PlayerFace()->toughness, 14); }},
      {"toughness -1 on another own unit",
       {{"タフネス-1", "使用者ネウロ1体"}},
       [](R& r) { r.Put(r.Player(), 1); },
       {},
       [](R& r) {
         // The pick skips this card, and card 1 falls from 4 to 3.
         EXPECT_EQ(r.Player().field[2]->toughness, 3);
         EXPECT_EQ(r.self->toughness, 3);
       }},
      {"1 healed on kakasi",
       {{"1回復", "使用者のネウロ( kakasi )全体"}},
       [](R& r) { r.Put(r.Player(), 13); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->toughness, 6); }},
      {"2 healed on cyber",
       {{"2回復", "使用者のネウロ(cyber)全体"}},
       [](R& r) { r.Put(r.Player(), 14); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->toughness, 7); }},
      {"3 healed on generals",
       {{"3回復", "使用者のネウロ(general)全体"}},
       [](R& r) { r.Put(r.Player(), 10); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->toughness, 6); }},
      {"4 healed on soldiers",
       {{"4回復", "使用者のネウロ(solder)全体"}},
       [](R& r) { r.Put(r.Player(), 3); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->toughness, 9); }},
      {"5 healed on animals",
       {{"5回復", "使用者のネウロ(animal)全体"}},
       [](R& r) { r.Put(r.Player(), 15); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field[2]->toughness, 10); }},
      {"an even furnace gives elves 1",
       {{"使用者の魔力炉が偶数の時タフネス+1奇数の時+3", "使用者のネウロ(elfe)全体"}},
       [](R& r) {
         // The furnace starts at 6, an even value, so the elf gains 1 and not 3. The elf is put
         // down last, which is why the check can take the end of the field.
         r.Put(r.Player(), 645);
         r.Put(r.Player(), 16);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().field.back()->toughness, 6); }},
      {"the opposing units on the first soldier",
       {{"「相手の場にあるネウロの枚数」と同じだけ、魔力炉のタフネス-1",
         "使用者のネウロ(solder)1体"}},
       [](R& r) {
         r.Put(r.Player(), 3);
         r.Put(r.Player(), 3);
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {},
       [](R& r) {
         // The number of opposing units is added to the target's toughness, 5 + 2 = 7, although
         // the text speaks of −1 on the furnace. Two soldiers show again that the first one alone
         // is changed.
         EXPECT_EQ(r.Player().field[2]->toughness, 7);
         EXPECT_EQ(r.Player().field[3]->toughness, 5);
       }},
      {"the tally as ready stones",
       {tallyTwo, {"消滅の数だけタフネス+1", "使用者行動ポイント"}},
       holdTwo,
       {},
       [](R& r) { EXPECT_EQ(r.Player().ReadyStones(), 2); }},
      {"half the furnace on the furnace",
       {{"「魔力炉のタフネスの数値の半分」と同じだけパワー+1", "使用者の魔力炉"}},
       [](R& r) { r.Put(r.Player(), 645); },
       {},
       [](R& r) { EXPECT_EQ(r.Player().FurnaceCard()->toughness, 9); }},
      {"the miracles on the furnace",
       {{"自分の手札にある奇跡カードの枚数と同じだけ、自分の行動ポイントを1回復", "魔力炉"}},
       [](R& r) {
         r.Put(r.Player(), 645);
         r.Hold(r.Player(), 96);
       },
       {},
       [](R& r) { EXPECT_EQ(r.Player().FurnaceCard()->toughness, 7); }},
      {"toughness +1 beside a general",
       {{"generalがあるときタフネス+1", "このカード"}},
       [](R& r) { r.Put(r.Player(), 10); },
       {},
       [](R& r) { EXPECT_EQ(r.self->toughness, 4); }},
  };
  Load(cases);
  // Padded, so rows with an empty script still get their zeros and the number of draws is not
  // compared. The strict table above covers that.
  for (size_t i = 0; i < cases.size(); ++i) RunCase(cases[i], i, true);

  // Every row is read by some case: a pair row by its two texts, an amount or a target row
  // together with a row of the other kind of its group.
  std::vector<std::pair<std::string, std::string>> texts;
  // The remaining part does not use the battles that were run. It compares the texts of the table
  // with the vocabulary, so a row added there without a case here fails the test.
  for (const Case& c : cases) {
    for (const Ability& a : c.abilities) {
      std::string effect;
      std::string target;
      // The vocabulary holds its texts in CP932, so the UTF-8 literals of the cases are converted
      // before they are compared.
      ASSERT_TRUE(Utf8ToCp932(a.text, effect) && Utf8ToCp932(a.target, target));
      texts.emplace_back(effect, target);
    }
  }
  const std::vector<CardPhraseRow>& rows = CardVocabulary();
  // Tells whether a case with these two texts makes the resolver use this row. Matching the row is
  // not enough for an amount or a target, since neither does anything alone.
  const auto acts = [&rows](const CardPhraseRow& row, const std::string& effect,
                            const std::string& target) {
    if (!CardPhraseRowMatches(row, effect, target)) return false;
    if (row.role == kRowPair) return true;
    // An amount needs a target and a target needs an amount. Pairs have returned already. A new
    // role would be treated like a target here, so adding one means revisiting this line.
    const CardRowRole partner = row.role == kRowAmount ? kRowTarget : kRowAmount;
    return std::any_of(rows.begin(), rows.end(), [&](const CardPhraseRow& other) {
      // The partner has to come from the same group: an amount of damage beside a target that is
      // listed for toughness alone does not count as read.
      return other.group == row.group && other.role == partner &&
             CardPhraseRowMatches(other, effect, target);
    });
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool read = std::any_of(texts.begin(), texts.end(),
                                  [&](const auto& t) { return acts(rows[i], t.first, t.second); });
    std::string shown;
    // A row that accepts any effect has no effect text worth showing, so its target identifies it.
    // The text goes back to UTF-8 for the failure message, and the conversion result is ignored
    // because nothing else depends on it.
    Cp932ToUtf8(rows[i].anyEffect ? rows[i].target : rows[i].effect, shown);
    // An EXPECT, so one run lists all rows that no case reads and not just the first.
    EXPECT_TRUE(read) << "row " << i << ": " << shown;
  }
}

}  // namespace
