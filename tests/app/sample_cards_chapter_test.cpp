// The sample game's card chapter, headless: a copy of sample/ with its generated files, played
// through the main object with clicks from the night's choice to the two battles, the roulette,
// the reward card and the deck editor, and back to midnight.
#include <gtest/gtest.h>

#include <string>

#include "../../tools/card_assets.h"
#include "../../tools/choice_bars.h"
#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "app/main_object.h"
#include "app/sample_game_fixture.h"
#include "base/task.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/cards/card_desc.h"
#include "card/editor/card_deck_manager.h"
#include "card/rewards/card_get.h"
#include "card/rewards/card_roulette.h"
#include "card/rules/card_battle.h"
#include "card/scene/card_game.h"
#include "display/text/text.h"
#include "kit/testing.h"
#include "script/interpreter/script_host.h"

namespace {

constexpr int kCardKind = 68;
// Inside the battle's fast button (120 by 28 dots at the screen's lower left).
constexpr int kFastButtonX = 70, kFastButtonY = 700;

template <typename T>
T* FirstTask() {
  T* found = nullptr;
  WalkTasks([&](Task* task) {
    if (!found) found = dynamic_cast<T*>(task);
  });
  return found;
}

class SampleCardChapter : public SampleGameTest {
 protected:
  SampleCardChapter() { sessionOptions_.startUpEffects = true; }

  // The opening: a click cuts the movie short, one more leaves the title. The chapter is read
  // from its texts and tasks, so a frame every three seconds is drawn and those whose pixels are
  // read.
  void Begin() override {
    SetDrawn(Drawn::kNowAndThen, 180);
    Frames(1);
    Click();
    Frames(40);
    Click();
    ASSERT_TRUE(WaitFor("駅ビルの屋上から", 120)) << Text();
  }

  bool Shows(const char* words) const { return Text().find(words) != std::string::npos; }
  bool WaitFor(const char* words, int frames) {
    for (int i = 0; i < frames && !Shows(words); ++i) Frames(1);
    return Shows(words);
  }
  bool WaitForEither(const char* one, const char* other, int frames) {
    for (int i = 0; i < frames && !Shows(one) && !Shows(other); ++i) Frames(1);
    return Shows(one) || Shows(other);
  }
  // Clicks on through the lines until one holds `words` (a click completes a line still typing,
  // the next moves on).
  bool ClickTo(const char* words, int clicks = 40) {
    for (int i = 0; i < clicks && !Shows(words); ++i) {
      Click();
      for (int f = 0; f < 30 && !Shows(words) && !ChoiceOpen(); ++f) Frames(1);
      if (ChoiceOpen()) return false;
    }
    return Shows(words);
  }
  // Leaves the line shown: a click completes it when it is still typing, the next moves on.
  // A click can fall while the screen still holds the input (after a scene); it is given again
  // until the story moves on to the scene `T` the next statement opens.
  template <typename T>
  void LeaveInto() {
    for (int i = 0; i < 6 && !FirstTask<T>(); ++i) {
      if (MessageWindow() && !MessageWindow()->IsMessageComplete()) Click();
      if (!FirstTask<T>()) Click();
      for (int f = 0; f < 20 && !FirstTask<T>(); ++f) Frames(1);
    }
  }
  double Variable(const char* name) { return Main()->script->FindSymbol(name, 1).value; }
  std::string VariableText(const char* name) {
    return Main()->script->FindSymbol(name, 1).strValue;
  }
  static void ClickOnBoard(SampleSession& game, int x, int y) { game.ClickAt(640 + x, 360 + y); }

  // Each board's count of cards left is drawn under its deck button, 32 dots in from the
  // button's corner, in 24-dot black figures: they show through the deck picture's badge
  // window, over the table's light spot, as black dots the deck picture itself never has.
  // Read in a frame drawn once the opening hands have left the decks.
  void ExpectDeckCountsShow(CardBattle& battle) {
    auto dealing = [&battle] {
      for (const CardBoard* board : {&battle.Player(), &battle.Enemy()}) {
        for (const CardBattleState* card : board->hand) {
          if (card->motion.moveRemaining != 0) return true;
        }
      }
      return false;
    };
    for (int i = 0; i < 300 && dealing(); ++i) Frames(1);
    DrawnFrame();
    for (const auto& place : card_assets::kDeckPlaces) {
      SCOPED_TRACE(place[0]);
      int black = 0;
      for (int y = place[1] + 32; y < place[1] + 56; ++y) {
        for (int x = place[0] + 32; x < place[0] + 58; ++x) {
          const KitPixel p = ScreenPixel(x, y);
          black += p.r < 16 && p.g < 16 && p.b < 16;
        }
      }
      EXPECT_GT(black, 10) << "the deck count's figures";
    }
  }

  // The light spots the deck counts are read on stand over the table for the battles only: with
  // no deck over them the table shows its dark felt where they were.
  void ExpectNoDeckSpots() {
    DrawnFrame();
    for (const auto& place : card_assets::kDeckPlaces) {
      SCOPED_TRACE(place[0]);
      const KitPixel p = ScreenPixel(place[0] + static_cast<int>(card_assets::kDeckBadgeX),
                                     place[1] + static_cast<int>(card_assets::kDeckBadgeY));
      EXPECT_LT(p.r + p.g + p.b, 3 * 128) << "a light spot left on the table";
    }
  }

  // Waits for the battle scene the story starts (`*scene`) and its boards.
  void WaitForTheBoards(CCardGame** scene) {
    for (int i = 0; i < 300 && !FirstTask<CCardGame>(); ++i) Frames(1);
    CCardGame* game = FirstTask<CCardGame>();
    ASSERT_NE(game, nullptr) << "the battle scene starts";
    for (int i = 0; i < 200 && IsLiveTask(game) && !game->Battle(); ++i) Frames(1);
    ASSERT_TRUE(IsLiveTask(game) && game->Battle()) << "the boards are built";
    *scene = game;
  }

  // Plays a battle to its end as the player would: whenever a stone is ready, a click on the
  // first hand card that can be paid for and stands still. Returns once the scene and every
  // card task are gone.
  void PlayBattle(int* playerDeckAtStart) {
    CCardGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForTheBoards(&game));
    if (playerDeckAtStart) *playerDeckAtStart = game->Battle()->Player().DeckCount();
    // The board's fast button leaves frames undrawn while the rules go on at one step a frame,
    // so the battle plays out the same at a fraction of the cost of drawing it (a battle leaves
    // the frames the fixture does not draw undrawn only in fast play). The board's buttons take
    // no click while they fade in: the click is given again until fast play is on.
    for (int i = 0; i < 30 && !game->Battle()->Player().fastMode; ++i) {
      ClickAt(kFastButtonX, kFastButtonY);
    }
    ASSERT_TRUE(game->Battle()->Player().fastMode) << "the fast button switches fast play on";
    ExpectDeckCountsShow(*game->Battle());
    constexpr int kFrameCap = 60 * 60 * 6;
    int frame = 0;
    for (; frame < kFrameCap && FirstTask<CCardGame>(); ++frame) {
      CCardGame* scene = FirstTask<CCardGame>();
      CardBattle* battle = scene->Battle();
      if (battle && !scene->gameOver && frame % 6 == 0) {
        CardBoard& player = battle->Player();
        for (CardBattleState* card : player.hand) {
          if (card->cost <= player.ReadyStones() && card->motion.moveRemaining == 0) {
            ClickOnBoard(*this, card->motion.x, card->motion.y);
            break;
          }
        }
      }
      Frames(1);
    }
    ASSERT_LT(frame, kFrameCap) << "the battle ends";
    for (int i = 0; i < 400 && HasTaskOfKind(kCardKind); ++i) Frames(1);
  }
  // A battle whose play another test checks, ended as soon as its boards are built: Sota's face
  // falls, in fast play (as the board's fast button sets it) so that its closing frames are left
  // undrawn.
  void EndBattleAtOnce() {
    CCardGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForTheBoards(&game));
    game->Battle()->Player().fastMode = true;
    game->Battle()->Enemy().defeated = true;
    for (int i = 0; i < 60 * 60 && FirstTask<CCardGame>(); ++i) Frames(1);
    ASSERT_EQ(FirstTask<CCardGame>(), nullptr) << "the battle ends";
    for (int i = 0; i < 400 && HasTaskOfKind(kCardKind); ++i) Frames(1);
  }

  // An evening spent under the water tower offers the cards at the night's choice, its third
  // bar (of three, stacked around the choices' middle); Sota's lines lead into the first battle.
  void IntoTheFirstBattle() {
    Main()->script->FindSymbol("WHERE", 1).value = 1.0;
    for (int i = 0; i < 20 && !ChoiceOpen(); ++i) {
      Click();
      Frames(20);
    }
    ASSERT_TRUE(ChoiceOpen());
    Frames(20);
    ClickAt(choice_bars::kLeft + choice_bars::kWidth / 2,
            choice_bars::kMiddle - 3 * choice_bars::kStep / 2 + 2 * choice_bars::kStep +
                choice_bars::kHeight / 2);
    ASSERT_TRUE(WaitFor("実は、カードを", 120)) << Text();
    ASSERT_TRUE(ClickTo("いいよ")) << Text();
    // Before the first battle Sota tells how it goes: the stones fill by themselves, a card is
    // drawn from the deck and played with a click once the stones pay for it, and the units on
    // the field attack and block by themselves, their marks saying when they are ready.
    ASSERT_TRUE(ClickTo("ひとりでにたまって")) << Text();
    ASSERT_TRUE(ClickTo("手札のカードは")) << Text();
    ASSERT_TRUE(ClickTo("場に出たカードは")) << Text();
    for (const char* label : {card_assets::kAttackReadyLabel, card_assets::kBlockReadyLabel}) {
      EXPECT_TRUE(Shows((std::string("「") + label + "」").c_str())) << "the marks' own words";
    }
    LeaveInto<CCardGame>();
  }

  // After the first battle: the line of its outcome, the roulette, the reward card and the deck
  // editor, up to Mina's line on the deck she saved.
  void FromTheOutcomeToTheEditedDeck() {
    ASSERT_FALSE(HasTaskOfKind(kCardKind));
    ASSERT_TRUE(WaitForEither("負けちゃった", "勝った", 120)) << Text();
    EXPECT_EQ(Variable("CARDRESULT"), Shows("負けちゃった") ? 1.0 : 0.0)
        << "the line follows the outcome";

    // The roulette: Sota says a card is picked with a click; a click on a card once they can be
    // chosen; its kind names the reward.
    ASSERT_TRUE(ClickTo("ごほうびのルーレット")) << Text();
    EXPECT_TRUE(Shows("カードを一枚クリック")) << Text();
    LeaveInto<CCardRoulette>();
    CCardRoulette* roulette = nullptr;
    for (int i = 0; i < 1200; ++i) {
      roulette = FirstTask<CCardRoulette>();
      if (roulette && roulette->state == CCardRoulette::kChoose) break;
      Frames(1);
    }
    ASSERT_NE(roulette, nullptr);
    ASSERT_EQ(roulette->state, CCardRoulette::kChoose);
    ExpectNoDeckSpots();
    const auto [x, y] = roulette->positions.at(0);
    ClickOnBoard(*this, x, y);
    // The next line waits for the cards to turn and gather (240 frames).
    ASSERT_TRUE(WaitFor("これにする", 300)) << Text();
    const int kind = static_cast<int>(Variable("CARDKIND"));
    ASSERT_TRUE(kind >= 0 && kind <= 2) << kind;
    const int reward = kind == 0 ? 7 : kind == 1 ? 9 : 950;
    EXPECT_EQ(Variable("CARDREWARD"), reward);

    // The reward card turns over on a click and goes on the next; its name is the line's.
    LeaveInto<CCardGet>();
    CCardGet* get = nullptr;
    for (int i = 0; i < 600 && !(get = FirstTask<CCardGet>()); ++i) Frames(1);
    ASSERT_NE(get, nullptr) << Text();
    for (int i = 0; i < 200 && IsLiveTask(get) && get->state != 2; ++i) Frames(1);
    ExpectNoDeckSpots();
    ClickAt(640, 360);
    Frames(40);
    Click();
    ASSERT_TRUE(WaitFor("」だって", 200)) << Text();
    const char* rewardName = nullptr;
    for (const card_assets::CardLook& look : card_assets::kLooks) {
      if (look.id == reward) rewardName = look.name;
    }
    ASSERT_NE(rewardName, nullptr);
    EXPECT_TRUE(Shows(rewardName)) << Text();
    EXPECT_EQ(VariableText("CARDNAME"), rewardName);

    // The deck editor: one more copy of the crows from the collection's second card, then back;
    // a deck of 31 is saved into the save folder under Mina's deck name.
    ASSERT_TRUE(ClickTo("デッキに入れるなら")) << Text();
    EXPECT_TRUE(Shows("三十枚以上")) << "the editor saves a deck of thirty cards or more";
    LeaveInto<CCardDeckManager>();
    for (int i = 0; i < 300 && !FirstTask<CCardDeckManager>(); ++i) Frames(1);
    ASSERT_NE(FirstTask<CCardDeckManager>(), nullptr);
    Frames(120);
    ClickOnBoard(*this, -300, 170);
    Frames(40);
    ClickAt(32 + 50, 16 + 20);
    ASSERT_TRUE(WaitFor("できた", 300)) << Text();
    CardDeck saved;
    ASSERT_TRUE(saved.LoadJson(g_saveDataFolder + "mina.json"));
    EXPECT_EQ(saved.ids.size(), 31u);
    EXPECT_EQ(saved.ids.front(), 2);
  }
};

// The chapter plays whole in two parts, each a test of its own: the first battle is played in
// the first and ended at once in the second.
TEST_F(SampleCardChapter, ABattleARouletteARewardAndTheDeckEditorFollowTheNightsChoice) {
  ASSERT_NO_FATAL_FAILURE(IntoTheFirstBattle());
  ASSERT_NO_FATAL_FAILURE(PlayBattle(nullptr));
  ASSERT_NO_FATAL_FAILURE(FromTheOutcomeToTheEditedDeck());
}

TEST_F(SampleCardChapter, TheSecondBattleDrawsFromTheEditedDeckAndLeadsBackToMidnight) {
  ASSERT_NO_FATAL_FAILURE(IntoTheFirstBattle());
  ASSERT_NO_FATAL_FAILURE(EndBattleAtOnce());
  ASSERT_NO_FATAL_FAILURE(FromTheOutcomeToTheEditedDeck());

  // The second battle draws from the edited deck: 31 less the opening hand.
  LeaveInto<CCardGame>();
  int deckAtStart = 0;
  ASSERT_NO_FATAL_FAILURE(PlayBattle(&deckAtStart));
  EXPECT_EQ(deckAtStart, 28);
  ASSERT_TRUE(WaitForEither("今度は、おれの勝ち", "参った", 120)) << Text();
  EXPECT_EQ(Variable("CARDRESULT"), Shows("今度は") ? 1.0 : 0.0);

  // Back to the night, at midnight.
  ASSERT_TRUE(ClickTo("いま風が吹いた")) << Text();
  ASSERT_TRUE(ClickTo("日付が変わるころ")) << Text();
}

// The battle's last picture fades away over the story for two seconds, and the first line after
// the battle shows under it: a click on that picture is the battle's, not one that takes the line
// away unseen. Once the picture has gone, a click goes on from the line.
TEST_F(SampleCardChapter, AClickOnTheBattlesFadingPictureLeavesTheLineUnderItShown) {
  ASSERT_NO_FATAL_FAILURE(IntoTheFirstBattle());
  CCardGame* game = nullptr;
  ASSERT_NO_FATAL_FAILURE(WaitForTheBoards(&game));
  game->Battle()->Enemy().defeated = true;
  for (int i = 0; i < 60 * 60 && FirstTask<CCardGame>(); ++i) Frames(1);
  ASSERT_EQ(FirstTask<CCardGame>(), nullptr) << "the battle ends";
  Frames(40);
  ClickAt(640, 360);
  Frames(120);
  EXPECT_TRUE(Shows("勝った")) << Text();
  ASSERT_TRUE(ClickTo("くそ", 2)) << Text();
}

// The game started and nothing played: the card table as the game reads it and the design
// settings' face the description window writes with.
class SampleCardTexts : public SampleGameTest {};

// A card with a description opens a window over the field that lays out its story and
// description: a line ends where the card's text ends it, or at the first character that starts
// past the window's text area, which stays on that line with every closing mark after it, out to
// the window's rim. The sample's cards end every line themselves, inside the area.
TEST_F(SampleCardTexts, EveryDescriptionWindowKeepsItsLinesInsideItsTextArea) {
  CardDatabase database;
  ASSERT_TRUE(database.LoadAll());
  int windows = 0;
  for (const CardData& card : database.Cards()) {
    if (card.desc.empty()) continue;  // no window opens
    SCOPED_TRACE(card.id);
    auto* window = new CCardDesc(0.0f, 0.0f, card);
    const CText& body = window->body;
    ASSERT_FALSE(body.segments.empty());
    for (const TextSegment& glyph : body.segments) {
      // The labels' ideographic spaces draw nothing.
      if (glyph.kind != kSegmentGlyph || glyph.text == " " || glyph.text == "\u3000") continue;
      EXPECT_LE(glyph.x, body.areaWidth) << glyph.text << " at " << glyph.x << "," << glyph.y;
    }
    delete window;
    ++windows;
  }
  EXPECT_EQ(windows, 14);
}

}  // namespace
