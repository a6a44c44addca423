// The ability resolver, one row per phrase or pair of phrases. The phrases reach the resolver
// through a Shift_JIS card file, so a literal that differs from the game's fails here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "card/rules/card_board.h"
#include "rules_fixture.h"

namespace {

// Units 1 (3/4, cost 1), 2 (1/6, cost 2), 3 (5/5, cost 3, soldier), 10 (general 2/3);
// 4 magia, 20 deadly, 96 the miracle card (magia), 645 the furnace, 307 the guard fairy;
// faces 900 (passer, 20) and 901 (15).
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
)";

struct Ability {
  const char* text;
  const char* target;
  const char* count = "";
  int probability = 100;
  int ecstasy = 0;
  int id = 0;
};

class Resolver;

struct Case {
  const char* name;
  std::vector<Ability> abilities;
  std::function<void(Resolver&)> setup;
  std::vector<uint32_t> numbers;  // the main stream, all of it used
  std::function<void(Resolver&)> check;
};

// The card whose abilities resolve is a unit on the player's board; the player's board has the
// face 900, the opponent's the face 901.
class Resolver : public CardRulesTest {
 public:
  void Load(const std::vector<Case>& cases) {
    std::string cards = kBaseCards;
    for (size_t i = 0; i < cases.size(); ++i) {
      cards += "<card id=\"" + std::to_string(kFirstCaseId + i) +
               "\" power=\"2\" toughness=\"3\"><rarity>basic</rarity><type>neuro</type>";
      for (const Ability& a : cases[i].abilities) {
        cards += std::string("<abilities target=\"") + a.target + "\" count=\"" + a.count +
                 "\" probability=\"" + std::to_string(a.probability) + "\" ecstasy=\"" +
                 std::to_string(a.ecstasy) + "\" id=\"" + std::to_string(a.id) + "\">" + a.text +
                 "</abilities>";
      }
      cards += "</card>";
    }
    LoadCards(cards);
  }

  void RunCase(const Case& c, size_t index) {
    SCOPED_TRACE(c.name);
    battle_ = std::make_unique<CardBattle>(&database_, sink_, rand_, shuffle_);
    Player().opponent = &Enemy();
    Enemy().opponent = &Player();
    sink_.lines.clear();
    rand_.numbers.clear();
    shuffle_.numbers.clear();
    Player().PlaceFaceCard(500, 220, 900, 0);
    Enemy().PlaceFaceCard(-500, -220, 901, 0);
    self = OnField(Player(), static_cast<int32_t>(kFirstCaseId + index));
    attacker = nullptr;
    if (c.setup) c.setup(*this);
    rand_.numbers.assign(c.numbers.begin(), c.numbers.end());
    const size_t given = c.numbers.size();
    rand_.used = 0;
    Player().ResolveAbility(self, attacker);
    EXPECT_EQ(static_cast<size_t>(rand_.used), given) << "numbers drawn";
    if (c.check) c.check(*this);
  }

  CardBattleState* PlayerFace() { return Player().FaceCard(); }
  CardBattleState* EnemyFace() { return Enemy().FaceCard(); }
  CardBattleState* Put(CardBoard& board, int32_t id) { return OnField(board, id); }
  CardBattleState* Hold(CardBoard& board, int32_t id) { return InHand(board, id); }
  bool Logged(const std::string& text) const { return log_.Has(text); }

  static constexpr int32_t kFirstCaseId = 5000;
  CardBattleState* self = nullptr;
  CardBattleState* attacker = nullptr;
};

// `first`, then `zeros` zeros.
std::vector<uint32_t> WithZeros(std::vector<uint32_t> first, int zeros) {
  first.insert(first.end(), static_cast<size_t>(zeros), 0u);
  return first;
}

int Count(const std::vector<CardBattleState*>& cards, int32_t id) {
  int n = 0;
  for (const CardBattleState* c : cards) n += c->Id() == id ? 1 : 0;
  return n;
}

TEST_F(Resolver, EveryPhraseDoesWhatItSays) {
  const std::vector<Case> cases = {
      {"sure chance lifts a 30 % test to 90 %",
       {{"確率効果を全て90％で成功", "使用者のネウロ(mors)全体"},
        {"1ダメージ", "相手プレイヤー", "", 30}},
       nullptr,
       {89},
       [](Resolver& r) {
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
         r.WriteDeck("other.json", "1,2,3");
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
         for (int i = 0; i < 4; ++i) r.Put(r.Player(), 1);  // face, this card, 4 units
         r.Hold(r.Player(), 96);
         r.Hold(r.Player(), 4);
         r.Hold(r.Player(), 96);
         r.Hold(r.Player(), 96);
         r.Player().deck.ids = {2, 2, 2};
       },
       {0},
       [](Resolver& r) {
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
         EXPECT_EQ(Count(r.Player().field, r.self->Id()), 0);
         EXPECT_FALSE(r.self->onField);
         EXPECT_EQ(r.EnemyFace()->toughness, 14);
         EXPECT_FALSE(r.sink_.Has("effect card\\effect\\lumora\\ExtinctionPlayer.efk"));
       }},
      {"mass destruction is staggered by the cards kept before each",
       {{"消滅", "コスト2以下の相手ネウロ全体"}},
       [](Resolver& r) {
         r.Enemy().field.clear();
         for (int32_t id : {1, 3, 2, 3, 1}) r.Put(r.Enemy(), id);
       },
       {},
       [](Resolver& r) {
         // Field 1, 3, 2, 3, 1: the cheap ones have 0, 1 and 2 cards kept before them.
         EXPECT_EQ(r.Enemy().field.size(), 2u);
         EXPECT_EQ(Count(r.Enemy().field, 3), 2);
         const std::string ext =
             "effect card\\effect\\lumora\\Extinction.efk + "
             "card\\se\\Extinction.WAV";
         EXPECT_EQ(r.sink_.Count(ext), 3);
         EXPECT_EQ(r.sink_.Count(ext + " after"), 2);
         EXPECT_TRUE(r.sink_.Has(ext + " after 30"));
         EXPECT_TRUE(r.sink_.Has(ext + " after 60"));
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\MoveExtinction.efk"), 3);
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
         EXPECT_EQ(r.Player().field.size(), 2u);
         EXPECT_EQ(r.Player().field[1], r.self);
       }},
      {"a random unit of an empty field selects nothing and draws nothing",
       {{"消滅", "相手ネウロ1体"}, {"【停止】", "相手ネウロ1体"}},
       [](Resolver& r) { r.Enemy().field.clear(); },
       {0},  // the stop's probability test only
       [](Resolver& r) {
         EXPECT_TRUE(r.Enemy().field.empty());
         EXPECT_FALSE(r.sink_.Has("effect card\\effect\\lumora\\ExtinctionPlayer.efk"));
       }},
      {"a hand destroyed whole sets the tally that repeats the damage",
       {{"消滅", "使用者手札全て"}, {"3ダメージ", "相手プレイヤー", "効果"}},
       [](Resolver& r) {
         r.Hold(r.Player(), 1);
         r.Hold(r.Player(), 2);
       },
       {0, 0},
       [](Resolver& r) {
         EXPECT_TRUE(r.Player().hand.empty());
         EXPECT_EQ(r.EnemyFace()->toughness, 9);
       }},
      {"strikes on a random unit queue 0, 10 and 20 frames apart",
       {{"2ダメージ", "相手ネウロ1体", "最大行動ポイント"}},
       [](Resolver& r) {
         r.Put(r.Enemy(), 2);
         r.Player().stoneSlots = 3;
       },
       // Field: face, 2: per strike a test and twenty tries of index 0 (the face, refused),
       // then field order gives card 2.
       WithZeros({}, 3 * 21),
       [](Resolver& r) {
         CardBattleState* unit = r.Enemy().field[1];
         EXPECT_EQ(unit->toughness, 4);
         ASSERT_EQ(unit->damageQueue.size(), 2u);
         EXPECT_EQ(unit->damageQueue[0].frames, 10);
         EXPECT_EQ(unit->damageQueue[1].frames, 20);
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\moveAttack.efk flying"), 3);
       }},
      {"strikes on the face or a unit queue 0, 5 and 10 frames apart; lethal marks the card",
       {{"5ダメージ", "相手プレイヤーor相手ネウロ1体", "最大行動ポイント"}},
       [](Resolver& r) {
         r.Put(r.Enemy(), 2);
         r.Player().stoneSlots = 3;
         r.EnemyFace()->SetToughness(5);
       },
       {0, 0, 0, 0, 0, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.EnemyFace()->toughness, 0);
         ASSERT_EQ(r.EnemyFace()->damageQueue.size(), 2u);
         EXPECT_EQ(r.EnemyFace()->damageQueue[0].frames, 5);
         EXPECT_EQ(r.EnemyFace()->damageQueue[1].frames, 10);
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
         EXPECT_EQ(r.Player().stoneSlots, 4);
         EXPECT_EQ(r.sink_.Count("effect card\\effect\\lumora\\pointPlayer.efk"), 2);
       }},
      {"power rounds each pass a test",
       {{"パワー+2", "使用者ネウロ全体", "最大行動ポイント"}, {"パワー+0～2", "このカード"}},
       [](Resolver& r) {
         r.Put(r.Player(), 1);
         r.Player().stoneSlots = 2;
       },
       {0, 99, 1, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.Player().field[2]->power, 3 + 4);
         EXPECT_EQ(r.self->power, 2 + 4 + 1);
       }},
      {"toughness: this card never below 1; face and stones healed",
       {{"タフネス-1", "このカード"},
        {"2回復", "使用者プレイヤー"},
        {"1回復", "使用者行動ポイント"}},
       [](Resolver& r) {
         r.self->SetToughness(1);
         r.PlayerFace()->SetToughness(10);
       },
       {0, 0, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.self->toughness, 1);
         EXPECT_EQ(r.PlayerFace()->toughness, 12);
         EXPECT_EQ(r.Player().ReadyStones(), 1);
       }},
      {"a furnace that would go below 0 ends the resolution",
       {{"タフネス-1", "使用者の魔力炉"}, {"1ダメージ", "相手プレイヤー"}},
       [](Resolver& r) { r.Put(r.Player(), 645)->SetToughness(0); },
       {0},
       [](Resolver& r) {
         EXPECT_EQ(r.Player().FurnaceCard()->toughness, 0);
         EXPECT_EQ(r.EnemyFace()->toughness, 15);
       }},
      {"the furnace may fall to 0 and feeds F",
       {{"「魔力炉のタフネスの数値」と同じダメージ", "相手プレイヤー"}, {"タフネス-1", "魔力炉"}},
       [](Resolver& r) { r.Put(r.Player(), 645)->SetToughness(1); },
       {0, 0},
       [](Resolver& r) {
         EXPECT_EQ(r.Player().FurnaceCard()->toughness, 0);
         EXPECT_EQ(r.EnemyFace()->toughness, 14);
       }},
      {"stop for three seconds after a passed test; a failed one does nothing",
       {{"【停止】", "相手ネウロ1体", "3秒"}, {"【停止】", "相手ネウロ1体", "3秒", 50}},
       [](Resolver& r) {
         r.Put(r.Enemy(), 1);
         r.Put(r.Enemy(), 2);
       },
       {0, 1, 50},
       [](Resolver& r) {
         EXPECT_EQ(r.Enemy().field[1]->stopFrames, 180);
         EXPECT_EQ(r.Enemy().field[2]->stopFrames, 0);
       }},
      {"damage modifiers on the own face last",
       {{"ダメージ-1", "使用者プレイヤー"}, {"ダメージ50%", "使用者プレイヤー"}},
       nullptr,
       {},
       [](Resolver& r) {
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
         r.Hold(r.Enemy(), 1);
         r.Hold(r.Enemy(), 20);
       },
       {},
       [](Resolver& r) {
         ASSERT_EQ(r.Enemy().hand.size(), 1u);
         EXPECT_EQ(r.Enemy().hand[0]->Id(), 1);
       }},
      {"an unknown phrase does nothing and is logged",
       {{"なにもしない", "だれか"}},
       nullptr,
       {},
       [](Resolver& r) {
         EXPECT_TRUE(r.Logged("不明なアビリティ[なにもしない][だれか]"));
         EXPECT_EQ(r.EnemyFace()->toughness, 15);
       }},
  };
  Load(cases);
  for (size_t i = 0; i < cases.size(); ++i) RunCase(cases[i], i);
}

}  // namespace
