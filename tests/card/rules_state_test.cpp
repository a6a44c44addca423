/*
 * Drives a single card's battle state one frame at a time and compares its numbers, and the
 * effects it reports, with worked values. The card tests share a fixture that wires a card to a
 * recording sink and a scripted random source. A test sets up the record, attaches it where
 * needed, calls an action and then steps the frames a delayed result takes. Popups, voices and
 * effects come back as text lines in the sink, so their wording and order are part of what is
 * checked. The later tests need no fixture: they step card movement and flips directly and check
 * the phrase table and its frame counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "card/card_master.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_motion.h"
#include "card/rules/card_phrases.h"
#include "kit/charset.h"
#include "rules_fixture.h"

namespace {

// Card phrases are matched as CP932 bytes, so UTF-8 literals must be converted before they are
// stored or parsed. A failed conversion marks the test as failed but still returns whatever was
// written.
std::string Sjis(const char* utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp932(utf8, out));
  return out;
}

class CardStateTest : public ::testing::Test {
 protected:
  // The record is not attached here, so a test that needs it must set card_.record itself. Its id,
  // 11, is the first number in the popup and voice lines expected below.
  CardStateTest() {
    record_.id = 11;
    record_.typeFlags = kCardTypeNeuro;
    card_.sink = &sink_;
    card_.rand = &rand_;
  }
  CardData record_;
  CardBattleState card_;
  RecordingSink sink_;
  ScriptedRandom rand_;
};

TEST_F(CardStateTest, HitsGoThroughModifiersOneDamageAndBarrier) {
  struct Case {
    const char* name;
    int amount, damageAdd;
    float damageScale;
    int oneDamage, barrier, toughness;
    bool lethal;
    int toughnessAfter;
    const char* popup;
    bool flourish;
  };
  // Damage is (amount + damageAdd) * damageScale, cut to a whole number and held at zero or more:
  // (3 + 1) * 2 = 8 leaves 2 of 10, 3 * 0.5 = 1.5 counts as 1, and 1 - 2 = -1 counts as 0. A
  // one-damage hit then turns the 8 into 1, and a barrier turns the hit into 0. The flourish goes
  // with a changed add or scale, even when the final damage is 1 or 0.
  const Case cases[] = {
      {"add and scale", 3, 1, 2.0f, 0, 0, 10, false, 2, "popup 11 8 ", true},
      {"plain", 3, 0, 1.0f, 0, 0, 10, false, 7, "popup 11 3 ", false},
      {"one damage", 3, 1, 2.0f, 1, 0, 10, false, 9, "popup 11 1 ", true},
      {"barrier", 3, 0, 1.0f, 0, 1, 3, false, 3, "popup 11 0 ", false},
      {"half truncates", 3, 0, 0.5f, 0, 0, 10, false, 9, "popup 11 1 ", true},
      {"never below zero", 1, -2, 1.0f, 0, 0, 4, false, 4, "popup 11 0 ", true},
      {"lethal", 5, 0, 1.0f, 0, 0, 5, true, 0, "popup 11 5 ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new card for each case keeps removal and leftover counters from reaching the next one; the
    // sink is shared, so it is cleared instead.
    CardBattleState card;
    card.record = &record_;
    card.sink = &sink_;
    sink_.lines.clear();
    card.damageAdd = c.damageAdd;
    card.damageScale = c.damageScale;
    card.oneDamageHits = c.oneDamage;
    card.barrierHits = c.barrier;
    card.SetToughness(c.toughness);
    EXPECT_EQ(card.TakeDamage(c.amount, 0), c.lethal);
    EXPECT_EQ(card.toughness, c.toughnessAfter);
    EXPECT_EQ(sink_.Count(c.popup), 1);
    EXPECT_EQ(sink_.Has("effect card\\effect\\lumora\\powerPlayer.efk"), c.flourish);
    // The hit uses up the one-damage or barrier charge it met, taking the counter from 1 to 0.
    EXPECT_EQ(card.oneDamageHits, 0);
    EXPECT_EQ(card.barrierHits, 0);
    EXPECT_EQ(card.removed, c.toughnessAfter == 0);
    EXPECT_EQ(card.event, c.toughnessAfter == 0 ? 12 : 0);
  }
}

TEST_F(CardStateTest, QueuedHitLandsOnItsFrameAndADestroyedFaceLoses) {
  record_.typeFlags = kCardTypeFace;
  record_.voices[kCardVoiceLose] = {"lose.ogg"};
  card_.record = &record_;
  card_.SetToughness(4);
  // The lethal answer comes when the hit is queued, while toughness stays at 4 until the 60th
  // step.
  EXPECT_TRUE(card_.TakeDamage(4, 60));
  for (int frame = 1; frame < 60; ++frame) card_.StepBattle();
  EXPECT_EQ(card_.toughness, 4);
  card_.StepBattle();
  EXPECT_EQ(card_.toughness, 0);
  EXPECT_TRUE(card_.removed);
  EXPECT_TRUE(sink_.Has("voice 11 10 lose.ogg"));
  EXPECT_TRUE(sink_.Has("effect card\\effect\\corvel\\boss_death.efk + card\\se\\bosscrash.wav"));
  // A second hit on the destroyed card does not destroy it again.
  sink_.lines.clear();
  card_.ApplyDamage(2);
  EXPECT_FALSE(sink_.Has("voice"));
}

TEST_F(CardStateTest, ToughnessPowerAndCostChanges) {
  card_.record = &record_;
  card_.SetToughness(3);
  // The flag decides the floor: 3 - 5 stops at 1 without it and at 0 with it. Reaching 0 this way
  // does not remove the card, and the popup shows the requested -5, not the change actually made.
  card_.ChangeToughness(-5, false);
  EXPECT_EQ(card_.toughness, 1);
  card_.SetToughness(3);
  card_.ChangeToughness(-5, true);
  EXPECT_EQ(card_.toughness, 0);
  EXPECT_FALSE(card_.removed);
  EXPECT_EQ(sink_.Count("popup 11 -5 card\\card_figure03.png"), 2);
  card_.ChangeToughness(2, false);
  EXPECT_TRUE(sink_.Has("popup 11 2 card\\card_figure04.png"));
  // Once removed, the card ignores toughness changes, so it keeps the 2 it had just regained.
  card_.removed = true;
  card_.ChangeToughness(5, false);
  EXPECT_EQ(card_.toughness, 2);

  card_.SetPower(2);
  // A change stops at 1, whereas setting power directly, as below, is limited to 0 through 99.
  card_.ChangePower(-4);
  EXPECT_EQ(card_.power, 1);
  EXPECT_TRUE(sink_.Has("popup 11 -4 card\\card_figure04.png"));
  card_.SetCost(1);
  card_.LowerCost();
  EXPECT_EQ(card_.cost, 1);
  EXPECT_TRUE(sink_.Has("popup 11 -1 card\\card_figure04.png"));
  card_.SetPower(150);
  EXPECT_EQ(card_.power, 99);
  card_.SetPower(-3);
  EXPECT_EQ(card_.power, 0);
}

TEST_F(CardStateTest, StatusesShapeTheRatesAndMetersFillAfterTheWait) {
  card_.baseAttackRate = 0.2f;
  card_.baseBlockRate = 0.1f;
  card_.onField = true;
  struct Case {
    const char* name;
    void (CardBattleState::*apply)(int32_t);
    float attackRate;
  };
  const Case cases[] = {
      {"haste", &CardBattleState::ApplyHaste, 0.2f * 1.5f},
      {"slow", &CardBattleState::ApplySlow, 0.2f * 0.5f},
      {"stop", &CardBattleState::ApplyStop, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (card_.*c.apply)(2);
    card_.StepBattle();
    EXPECT_FLOAT_EQ(card_.attackRate, c.attackRate);
    // The status lasts two frames, so after three steps in all the rate is back at its base and
    // the next case starts clean.
    card_.StepBattle();
    card_.StepBattle();
    EXPECT_FLOAT_EQ(card_.attackRate, 0.2f);
  }
  // Haste and charge set together: the charge ends after one frame, the haste after ten.
  card_.ApplyHaste(10);
  card_.ApplyCharge(1);
  EXPECT_FLOAT_EQ(card_.attackMeter, 100.0f);
  card_.StepBattle();
  EXPECT_EQ(card_.chargeFrames, 0);
  EXPECT_EQ(card_.hasteFrames, 9);

  // The charge has already filled card_'s meter, so filling from zero needs another card. Its two
  // waiting frames add nothing, and the third step adds the first 50.
  CardBattleState fresh;
  fresh.onField = true;
  fresh.wait = 2;
  fresh.baseAttackRate = 50.0f;
  fresh.StepBattle();
  fresh.StepBattle();
  EXPECT_FLOAT_EQ(fresh.attackMeter, 0.0f);
  fresh.StepBattle();
  EXPECT_FLOAT_EQ(fresh.attackMeter, 50.0f);
  fresh.StepBattle();
  fresh.StepBattle();
  EXPECT_FLOAT_EQ(fresh.attackMeter, 100.0f);  // past 99 it is full
}

TEST_F(CardStateTest, CountdownShowsTheSecondsThenEnds) {
  record_.abilities.push_back({});
  // Five seconds at 60 frames each give the 300 frames expected below.
  record_.abilities.back().count = Sjis("カウント5");
  card_.record = &record_;
  card_.InitCountdown();
  ASSERT_EQ(card_.countFrames, 300);
  for (int frame = 0; frame < 299; ++frame) card_.StepBattle();
  EXPECT_EQ(card_.event, 0);
  card_.StepBattle();
  EXPECT_EQ(card_.event, 10);
  std::vector<std::string> popups;
  for (const std::string& line : sink_.lines) {
    if (line.rfind("popup", 0) == 0) popups.push_back(line);
  }
  const std::string image = " card\\card_figure06.png";
  // The starting 5 gets no popup; the first number shown is 4.
  EXPECT_EQ(popups, (std::vector<std::string>{"popup 11 4" + image, "popup 11 3" + image,
                                              "popup 11 2" + image, "popup 11 1" + image,
                                              "popup 11 0" + image}));
}

TEST_F(CardStateTest, ExtinctionHidesForItsDelayThenFadesAndEnds) {
  card_.record = &record_;
  card_.onField = true;
  card_.PlayExtinction(20);
  EXPECT_FALSE(card_.onField);
  EXPECT_TRUE(
      sink_.Has("effect card\\effect\\lumora\\Extinction.efk + card\\se\\Extinction.WAV "
                "after 20"));
  int steps = 0;
  // The step limit turns a card that is not deleted into a failed count instead of an endless
  // loop.
  while (!card_.deleted && steps < 1000) {
    card_.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 20 + 31);
}

// The battle's voices pick as the card record does, with the battle's own numbers.
TEST_F(CardStateTest, VoicePicksDrawFromTheBattleAndMayTakeTheLastLine) {
  record_.voices[kCardVoiceAttack] = {"a", "b", "c"};
  record_.voices[kCardVoiceDamage] = {"only"};
  card_.record = &record_;
  // With three lines to choose from, 5 wraps round to index 2, which is "c".
  rand_.Give({5});
  EXPECT_TRUE(card_.PlayVoice(kCardVoiceAttack));
  EXPECT_TRUE(card_.PlayVoice(kCardVoiceDamage));  // one line: no number drawn
  EXPECT_FALSE(card_.PlayVoice(kCardVoiceLose));
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"voice 11 8 c", "voice 11 9 only"}));
  EXPECT_EQ(rand_.used, 1);
}

TEST(CardMotion, MovesEaseOutAndFlipsTurnAtTheirMiddle) {
  CardMotion motion;
  motion.MoveTo(4, 100, 0);
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    motion.StepMoveScaleFlip();
    xs.push_back(motion.x);
  }
  // The steps shrink by equal amounts: 40, 30, 20 and 10 add up to the full 100.
  EXPECT_EQ(xs, (std::vector<int>{40, 70, 90, 100}));
  EXPECT_FALSE(motion.IsMoving());

  struct Case {
    int frames;
    int turnsAt;  // step on which the side changes
    int steps;    // steps until the flip is over
  };
  // The side changes halfway through, but a one-frame flip has no earlier step and turns on its
  // first.
  for (const Case c : {Case{20, 10, 20}, Case{2, 1, 2}, Case{1, 1, 1}}) {
    SCOPED_TRACE(c.frames);
    CardMotion flip;
    flip.Flip(c.frames);
    int turned = 0;
    int step = 0;
    while (flip.IsFlipping() && step < 100) {
      flip.StepMoveScaleFlip();
      ++step;
      if (flip.side == 1 && turned == 0) turned = step;
      EXPECT_GE(flip.widthFactor, 0.0f);
      EXPECT_LE(flip.widthFactor, 1.0f);
    }
    EXPECT_EQ(turned, c.turnsAt);
    EXPECT_EQ(step, c.steps);
    EXPECT_FLOAT_EQ(flip.widthFactor, 1.0f);
  }
  // Sent back down before its turn, a card turning up stays down; after the turn it flips again.
  CardMotion early;
  early.side = 1;
  early.ShowFront(30);
  early.ShowBack(60);
  EXPECT_FALSE(early.IsFlipping());
  EXPECT_EQ(early.FinalSide(), 1);
  CardMotion late;
  late.side = 1;
  late.ShowFront(2);
  // One step of a two-frame flip reaches the turn, so ShowBack has to start a new flip, and
  // FinalSide reports where that one will end.
  late.StepMoveScaleFlip();
  late.ShowBack(60);
  EXPECT_EQ(late.FinalSide(), 1);
  EXPECT_TRUE(late.IsFlipping());

  // No frames: a face-up card stays, a back-up card turns up at once.
  CardMotion still;
  still.Flip(0);
  EXPECT_EQ(still.side, 0);
  still.side = 1;
  still.Flip(0);
  EXPECT_EQ(still.side, 0);
}

TEST(CardPhrases, VocabularyIsShiftJisWithTheWaveDashOf932) {
  bool sawWave = false;
  for (const CardPhraseRow& row : CardVocabulary()) {
    // The length is given explicitly because a "\0" literal would compare as an empty string.
    EXPECT_NE(row.effect, std::string(1, '\0'));
    EXPECT_NE(row.target, std::string(1, '\0'));
    if (row.effect.find("\x81\x60") != std::string::npos) sawWave = true;
  }
  EXPECT_TRUE(sawWave);
  EXPECT_EQ(CountPhraseFrames(Sjis("カウント100")), 6000);
  EXPECT_EQ(DurationPhraseFrames(Sjis("7秒")), 420);
  // A number without its unit is not a duration and gives 0 frames.
  EXPECT_EQ(DurationPhraseFrames("7"), 0);
}

}  // namespace
