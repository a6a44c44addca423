// The sample game's card data as make_sample_assets writes it, read back through the game's own
// card table and deck reader: every file loads, every deck holds thirty playable cards, every
// trigger and ability phrase is one the battle knows, and the story's battle between Mina and
// Sota is won by playing the hand and lost by playing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../../tools/card_assets.h"
#include "base/files/folders.h"
#include "base/rand.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card_image_path.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_phrases.h"
#include "rules_fixture.h"

namespace {

class SampleCards : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(card_assets::WriteCardData(folder_.Path() / "data", error)) << error;
    std::filesystem::create_directories(folder_.Path() / "save");
    g_saveDataFolder = (folder_.Path() / "save").string() + "/";
    SetCardServices(&database_, nullptr);
  }
  void TearDown() override {
    SetCardServices(nullptr, nullptr);
    g_saveDataFolder.clear();
  }

  TempFolder folder_{"sample_cards", true};
  DataFolders data_{"data"};
  CardDatabase database_;
};

// An ability the resolver acts on: a pair row of its effect and target, or an amount row of its
// effect with a target row of the same group.
bool KnownAbility(const CardAbility& ability) {
  const std::vector<CardPhraseRow>& rows = CardVocabulary();
  for (const CardPhraseRow& row : rows) {
    if (row.role == kRowPair && (row.anyEffect || row.effect == ability.text) &&
        (row.anyTarget || row.target == ability.target)) {
      return true;
    }
    if (row.role != kRowAmount || row.effect != ability.text) continue;
    for (const CardPhraseRow& target : rows) {
      if (target.role == kRowTarget && target.group == row.group &&
          (target.anyTarget || target.target == ability.target)) {
        return true;
      }
    }
  }
  return false;
}

TEST_F(SampleCards, EveryFileLoadsAndEveryPhraseIsTheBattles) {
  for (const char* file : kCardDataFiles) {
    SCOPED_TRACE(file);
    CardDatabase one;
    EXPECT_TRUE(one.ParseFile(g_dataFolder + file)) << g_pendingLogText;
  }
  database_.LoadAll();
  ASSERT_EQ(database_.Cards().size(), std::size(card_assets::kLooks));

  std::set<std::string> triggers;
  for (int word = kWordSummonCharge; word <= kWordCounter; ++word) {
    triggers.insert(CardWordText(static_cast<CardWord>(word)));
  }
  for (const CardData& card : database_.Cards()) {
    SCOPED_TRACE(card.id);
    char idText[8];
    std::snprintf(idText, sizeof(idText), "%04d", card.id);
    EXPECT_EQ(card.idText, idText) << "the card pictures are named after the id as written";
    EXPECT_FALSE(card.name.empty());
    for (const std::string& activate : card.activates) {
      EXPECT_EQ(triggers.count(activate), 1u) << CardTextToUtf8(activate);
    }
    for (const CardAbility& ability : card.abilities) {
      EXPECT_TRUE(KnownAbility(ability))
          << CardTextToUtf8(ability.text) << " / " << CardTextToUtf8(ability.target);
    }
    if (card.id == 12) {
      EXPECT_NE(database_.FindCard(card.abilities.at(0).id), nullptr);
    }
  }
  // The cards the battle knows by number, and the two faces with their deck names.
  const CardData* miracle = database_.FindCard(96);
  const CardData* furnace = database_.FindCard(645);
  ASSERT_NE(miracle, nullptr);
  ASSERT_NE(furnace, nullptr);
  EXPECT_TRUE(furnace->typeFlags & kCardTypeAlma);
  const CardData* sota = database_.FindCard(card_assets::kSotaFace);
  ASSERT_NE(sota, nullptr);
  EXPECT_TRUE(sota->professionFlags & 0x4) << "a rose face opens with the furnace";
  // A counter card stands among them.
  int counters = 0;
  for (const CardData& card : database_.Cards()) {
    counters += card.HasActivate(CardWordText(kWordCounter)) ? 1 : 0;
  }
  EXPECT_GE(counters, 1);
}

TEST_F(SampleCards, TheDecksHoldThirtyPlayableCardsWithinTheCopyLimits) {
  database_.LoadAll();
  for (const int face : {card_assets::kMinaFace, card_assets::kSotaFace}) {
    SCOPED_TRACE(face);
    const CardData* record = database_.FindCard(face);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->typeFlags & kCardTypeFace);
    CardDeck deck;
    ASSERT_TRUE(deck.LoadJson(WithDataFolder("card\\deck\\" + record->deck)));
    ASSERT_EQ(deck.ids.size(), 30u);
    deck.ApplyCopyLimits();
    EXPECT_EQ(deck.ids.size(), 30u) << "no copy over the limits";
    for (const int32_t id : deck.ids) {
      const CardData* card = database_.FindCard(id);
      ASSERT_NE(card, nullptr) << id;
      EXPECT_EQ(card->typeFlags & (kCardTypeFace | kCardTypeStory | kCardTypeCollect), 0u) << id;
      // The deck editor offers only cards that share a profession with the face.
      EXPECT_NE(card->professionFlags & record->professionFlags, 0u) << id;
    }
  }
  // The collection the story hands out is more than Mina's deck, so the editor has a choice.
  CardDeck collection;
  ASSERT_TRUE(collection.LoadJson(WithDataFolder("card\\deck\\collection.json")));
  collection.ApplyCopyLimits();
  EXPECT_GT(collection.ids.size(), 30u);
  for (const int32_t id : card_assets::DeckIds(card_assets::kMinaDeck)) {
    EXPECT_TRUE(collection.RemoveOne(id)) << "the collection covers Mina's deck: " << id;
  }
}

// A description names a card's subtype and forms: the sample's cards name no subtype beyond the
// two that set a unit's meters, and no form but those of its two faces.
TEST_F(SampleCards, DescriptionsNameOnlyTheFormsOfTheSamplesFaces) {
  database_.LoadAll();
  const CardData* mina = database_.FindCard(card_assets::kMinaFace);
  const CardData* sota = database_.FindCard(card_assets::kSotaFace);
  ASSERT_TRUE(mina && sota);
  const uint32_t faceForms = mina->professionFlags | sota->professionFlags;
  for (const CardData& card : database_.Cards()) {
    SCOPED_TRACE(card.id);
    EXPECT_EQ(card.professionFlags & ~faceForms, 0u);
    EXPECT_TRUE(card.subtypeWord.empty() || card.subtypeWord == "attacker" ||
                card.subtypeWord == "defender")
        << card.subtypeWord;
  }
}

// How the player's side is played in a story battle: not at all, by the automatic player, or by a
// newcomer who looks at the hand every `pace` frames and plays its first card the stones pay for.
struct StoryPlayer {
  const char* name;
  bool automatic;
  int pace;  // 0: plays nothing
};

// One story battle (Mina at 20 against Sota at 15, as the chapter sets it) with the given seed;
// returns the side that fell, 0 when none did within a quarter of an hour.
int PlayStoryBattle(CardDatabase& database, uint32_t seed, const StoryPlayer& player) {
  CRand main;
  main.Seed(seed);
  CRand shuffle;
  shuffle.Seed(seed * 7919u);
  CardRandFromCRand mainSource(main);
  CardRandFromCRand shuffleSource(shuffle);
  RecordingSink sink;
  CardBattle battle(&database, sink, mainSource, shuffleSource);
  CardBattleSetup setup;
  setup.playerFaceId = card_assets::kMinaFace;
  setup.enemyFaceId = card_assets::kSotaFace;
  setup.playerFaceHp = 20;
  setup.enemyFaceHp = 15;
  battle.BuildBoards(setup);
  EXPECT_EQ(battle.Player().DeckCount(), 27) << "thirty less the opening hand";
  EXPECT_NE(battle.Enemy().FaceCard(), nullptr);
  CardBoard& mina = battle.Player();
  mina.isAutomatic = player.automatic ? 1 : 0;
  constexpr int kFrameCap = 60 * 60 * 15;
  while (battle.Loser() == 0 && battle.Frame() < kFrameCap) {
    if (player.pace > 0 && battle.Frame() % player.pace == 0) {
      for (size_t i = 0; i < mina.hand.size(); ++i) {
        if (mina.hand[i]->cost > mina.ReadyStones()) continue;
        mina.PlayFromHand(static_cast<int32_t>(i), false);
        break;
      }
    }
    battle.Step();
    sink.lines.clear();
  }
  return battle.Loser();
}

// The story's battles are the sample's lesson in cards, won by playing the hand as the stones
// allow: a newcomer who does so, quickly or slowly, wins at least seven in ten over a sweep of
// seeds (the deck editor leaves Mina's deck as it is, so the second battle is the first again
// with its own seed), and so does the automatic player; every battle ends, and a player who plays
// nothing falls to Sota's units every time.
TEST_F(SampleCards, TheStorysBattleIsWonByPlayingTheHandAndLostByPlayingNothing) {
  database_.LoadAll();
  constexpr uint32_t kSeeds = 30;
  const StoryPlayer players[] = {{"every frame", false, 1},
                                 {"every half second", false, 30},
                                 {"every two seconds", false, 120},
                                 {"automatic", true, 0}};
  for (const StoryPlayer& player : players) {
    SCOPED_TRACE(player.name);
    uint32_t won = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      const int loser = PlayStoryBattle(database_, seed, player);
      EXPECT_NE(loser, 0) << "seed " << seed << ": no side fell";
      won += loser == 2 ? 1 : 0;
    }
    EXPECT_GE(won * 10, kSeeds * 7) << "won " << won << " of " << kSeeds;
  }
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    EXPECT_EQ(PlayStoryBattle(database_, seed, {"nothing", false, 0}), 1) << "seed " << seed;
  }
}

// The relative luminance of a colour 0xRRGGBB, by which the contrast of text on its ground is
// measured.
double Luminance(unsigned colour) {
  double sum = 0.0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int channel = 0; channel < 3; ++channel) {
    const double c = static_cast<double>(colour >> (16 - 8 * channel) & 0xFF) / 255.0;
    sum += weights[channel] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// The battle's banners write their word and line in an ink that stands out from the band: a
// contrast of at least 3 to 1, as large text needs to be read.
TEST(SampleBanners, EachBannersInkStandsOutFromItsBand) {
  for (const card_assets::Banner& banner :
       {card_assets::kStartBanner, card_assets::kWinBanner, card_assets::kLoseBanner}) {
    SCOPED_TRACE(banner.word);
    const double ink = Luminance(banner.ink) + 0.05, band = Luminance(banner.colour) + 0.05;
    EXPECT_GE(std::max(ink, band) / std::min(ink, band), 3.0);
  }
}

}  // namespace
