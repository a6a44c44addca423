// The sample's card battle heard through the kit's mixer: its last seconds, where a face falls,
// the boss crash, the hit and the WIN or LOSE sound start together, over the story's music and
// rain, which play on under the battle.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../tools/card_assets.h"
#include "../../tools/story_sounds.h"
#include "../../tools/title_sounds.h"
#include "card/cards/card.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_board.h"
#include "card/scene/card_game.h"
#include "card_scene_fixture.h"

namespace {

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

class SampleBattleSound : public CardScene {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    CardScene::SetUp();
    std::string error;
    const std::filesystem::path data = folder_ / "data";
    ASSERT_TRUE(card_assets::WriteCardData(data, error)) << error;
    ASSERT_TRUE(card_assets::WriteCardSounds(data, error)) << error;
    LoadCardData();
    ASSERT_NE(GetCardDatabase(), nullptr);
    KitTestSetManualMixer(true);
  }
  void TearDown() override {
    KitTestSetManualMixer(false);
    CardScene::TearDown();
  }

  // Runs a battle of the sample's faces and decks, both boards automatic, with the face of
  // `loser` (0 Mina, 1 Sota) one hit from falling; mixes every frame from the build to the end
  // of the outcome's sound. The loudest mixed sample.
  float BattleEndPeak(int loser) {
    auto* game = new CCardGame(20, card_assets::kMinaFace, 15, card_assets::kSotaFace, 0);
    Frames(CCardGame::kBuildFrame);
    CardBattle* battle = game->Battle();
    EXPECT_NE(battle, nullptr);
    if (!battle) return 1.0f;
    battle->Player().isAutomatic = 1;
    // Only the sound is measured: fast play leaves three frames of four undrawn.
    battle->Player().fastMode = true;
    for (int side = 0; side < 2; ++side) {
      CardBattleState* face = battle->Board(side).FaceCard();
      EXPECT_NE(face, nullptr);
      if (face) face->toughness = side == loser ? 1 : 99;
    }
    float peak = 0.0f;
    int afterEnd = 0;
    for (int frame = 0; frame < 60 * 60 * 5 && afterEnd < 120; ++frame) {
      main_->Frame(true);
      peak = std::max(peak, Peak(KitTestMixSamples(800)));
      if (CCardGame::Current() != game) break;
      if (game->gameOver) ++afterEnd;
    }
    EXPECT_EQ(afterEnd, 120) << "the battle came to its end";
    if (CCardGame::Current() == game) {
      EXPECT_EQ(game->playerWon, loser == 1);
      delete game;
    }
    Frames(3);
    return peak;
  }
};

TEST_F(SampleBattleSound, TheEndOfABattleNeverReachesFullScaleOverTheStorysMusicAndRain) {
  // The music and the rain may stand at any point of their loops when the battle ends, at the
  // full volume a player may set: their peaks are the room they leave.
  const float story = Peak(title_sounds::Theme()) + Peak(story_sounds::Rain());
  for (const int loser : {0, 1}) {
    SCOPED_TRACE(loser == 0 ? "Mina's face falls: LOSE" : "Sota's face falls: WIN");
    const float battle = BattleEndPeak(loser);
    EXPECT_GT(battle, 0.05f) << "the end of the battle is heard";
    EXPECT_LT(battle + story, 1.0f) << "battle " << battle << ", music and rain " << story;
  }
}

}  // namespace
