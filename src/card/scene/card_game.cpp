/*
 * Plays one card battle as a single task, from the opening banner to the fade back to the story.
 * The constructor loads the card data, silences the story's buttons and lists the pictures to
 * decode; Update then counts frames and at frame 120 has BuildBoards make the battle and its two
 * board tasks. From then on Update steps the battle and CheckOutcome looks for a loser, writing
 * the card results once and starting the result picture. End deletes the scene itself, so no
 * member may be touched after it. Draw only reads the counters that Update advances.
 */
#include "card/scene/card_game.h"

#include "base/log.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/cards/card_image_path.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_random.h"
#include "card/scene/card_picture_warmup.h"
#include "card/scene/card_player.h"
#include "card/scene/card_scene_links.h"
#include "display/screen_host.h"
#include "display/transition/transition.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/sound_host.h"
#include "system/system_host.h"

namespace {

constexpr const char* kOpeningEffect = "card\\effect\\vespin\\FeatherBomb.efk";
constexpr const char* kEndEffect = "card\\effect\\vespin\\Benediction.efk";
constexpr const char* kBanner = "card\\battlestart.png";
constexpr const char* kWinImage = "card\\battlewin.png";
constexpr const char* kLoseImage = "card\\battlelose.png";
constexpr const char* kLoseSound = "card\\se\\lose.wav";
// The banner counter starts after this many updates: update 61 sets bannerFrames to 1, so the
// banner shows during updates 61 to 299 and the opening effect lasts until update 539.
constexpr int32_t kBannerStart = 60;
constexpr float kFaceBelowBoard = 5.0f;
constexpr int32_t kTransitionFrames = 120;

void LoadEffect(CSprite& sprite, const char* name) {
  sprite.Load(false, false, false, false, true, name);
  sprite.SetPlaySpeed(0.5f);
}

// The centred flag makes the picture sit around the point given to Draw, which is the screen
// centre for the banner and the result.
void LoadCentred(CSprite& sprite, const char* name) {
  sprite.Load(false, false, false, false, true, name);
  sprite.centred = true;
}

void ScreenCentre(int32_t* x, int32_t* y) {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  *x = width / 2;
  *y = height / 2;
}

// A line of the face's battle set-up voices, or empty.
std::string SetupVoice(const CardData* face) {
  // A missing card record gives an empty line, which PlayFaceVoices takes as nothing to play.
  if (!face) return {};
  return CardTextToUtf8(face->PickVoiceLine(kCardVoiceBattleSetup, &MainCardRandomSource()));
}

}  // namespace

CCardGame::CCardGame(int32_t playerHp, int32_t playerId, int32_t enemyHp, int32_t enemyId,
                     int32_t limit)
    : Task(kPriority),
      playerFaceId(playerId),
      enemyFaceId(enemyId),
      playerFaceHp(playerHp),
      enemyFaceHp(enemyHp),
      timeLimit(limit < 0 ? 0 : limit),
      links(std::make_unique<CardSceneLinks>()),
      warmup(std::make_unique<CardPictureWarmup>()) {
  kind = kKind;
  // Must come before PlayFaceVoices and Prepare, which both look the face ids up in the card
  // database.
  LoadCardData();
  HoldCardBattle();
  if (CSystemHost* story = SystemStory()) {
    story->LockButtons();
    story->HideMessageWindow();
  }
  PlayFaceVoices();
  LoadEffect(openingEffect, kOpeningEffect);
  LoadCentred(bannerSprite, kBanner);
  loseSound.Load(kLoseSound);
  warmup->Prepare(playerFaceId, enemyFaceId);
}

// The boards go before the battle because each CCardPlayer keeps a reference to a CardBoard inside
// it. The links member outlives this body, so the battle can still release its cards through it
// while being reset.
CCardGame::~CCardGame() {
  // Through the live table: a board deleted behind the scene is not deleted again.
  for (const LiveHandle<CCardPlayer>& handle : links->boards) delete handle.Get();
  playerBoard = enemyBoard = nullptr;
  // The battle frees every card through its task, then the effects and popups go.
  battle.reset();
  DeleteTasksOfKind(CCard::kKind);
  warmup.reset();
  // Balances the HoldCardBattle call of the constructor.
  ReleaseCardBattle();
  if (CSystemHost* story = SystemStory()) story->UnlockButtons();
}

CCardGame* CCardGame::Current() {
  CCardGame* found = nullptr;
  WalkTasks([&](Task* task) {
    if (task->kind != kKind) return;
    // The kind alone is not enough: CCardPlayer uses 69 as well, so the cast tells the scene from
    // its boards. The last match of the walk is the one returned.
    if (auto* game = dynamic_cast<CCardGame*>(task)) found = game;
  });
  return found;
}

void CCardGame::PlayFaceVoices() {
  const CardDatabase* database = GetCardDatabase();
  const CardData* playerFace = database ? database->FindCard(playerFaceId) : nullptr;
  const CardData* enemyFace = database ? database->FindCard(enemyFaceId) : nullptr;
  const std::string playerLine = SetupVoice(playerFace);
  if (!playerLine.empty()) {
    // The player's line takes the shared voice channel 0, stopping what it was playing, while the
    // opponent's line uses the scene's own voice, so neither start cuts off the other.
    if (CVoice* channel = VoiceChannel(0)) {
      channel->Stop();
      channel->Play(false, 0, playerLine, 1.0f);
    }
  }
  const std::string enemyLine = SetupVoice(enemyFace);
  if (!enemyLine.empty()) voice.Play(false, 0, enemyLine, 1.0f);
}

void CCardGame::Update() {
  ++frameCounter;
  if (frameCounter > kBannerStart) ++bannerFrames;
  // The limit counts updates from the first one, opening included: a limit of 120 ends the scene
  // on update 120, before the boards are built. Zero switches it off. The return is needed because
  // End has deleted this object.
  if (timeLimit > 0 && --timeLimit == 0) {
    End();
    return;
  }
  int32_t cx = 0;
  int32_t cy = 0;
  ScreenCentre(&cx, &cy);
  openingEffect.Update(static_cast<float>(cx), static_cast<float>(cy), ++effectFrame, 1.0f, 1.0f,
                       1.0f, 0.0f);
  // The opening decodes the pictures the build will show, a share an update.
  if (frameCounter <= kBuildFrame) warmup->Step(frameCounter, kBuildFrame);
  // Comes after the warm-up step of the same update, so the pictures are already held when the
  // cards ask for them.
  if (frameCounter == kBuildFrame) BuildBoards();
  if (battle) {
    // Checked before the step, since stepping would read the state of a card that is already gone.
    if (!CardSceneLinks::CardsIntact(battle->Arena())) {
      LogError("カードバトルのカードが外から削除されました");
      End();
      return;
    }
    battle->Step();
    // The battle keeps stepping while the outcome shows; CheckOutcome leaves early by then.
    CheckOutcome();
  }
  if (gameOver) {
    endEffect.Update(static_cast<float>(cx), static_cast<float>(cy), ++endEffectFrame, 1.0f, 1.0f,
                     1.0f, 0.0f);
    // CheckOutcome runs earlier in the same update, so the deciding update already counts as 1 and
    // the scene ends on the 360th, 359 updates later.
    if (++endFrames >= kEndFrames) End();
  }
}

void CCardGame::BuildBoards() {
  battle = std::make_unique<CardBattle>(GetCardDatabase(), *links, MainCardRandomSource(),
                                        GetCardShuffleSource());
  // The maker has to be in place before battle->BuildBoards, so that the cards made there are held
  // by card tasks.
  battle->Arena().SetMaker(links.get());

  // The board tasks come first: the opening hands already play the boards' sounds.
  playerBoard = new CCardPlayer(battle->Player());
  enemyBoard = new CCardPlayer(battle->Enemy());
  if (playerBoard) {
    links->boards[0] = LiveHandle<CCardPlayer>(playerBoard);
    playerBoard->SetDeckButton("card\\deck\\cardpick_R.png", "card\\deck\\cardpick_R_over.png",
                               1130.0f, 360.0f);
    playerBoard->SetFastButton("card\\button_fast.png", "card\\button_fast_over.png", 60.0f,
                               690.0f);
    playerBoard->SetStoneRow(1200.0f, 200.0f);
  }
  if (enemyBoard) {
    links->boards[1] = LiveHandle<CCardPlayer>(enemyBoard);
    enemyBoard->SetDeckButton("card\\deck\\cardpick_L.png", "card\\deck\\cardpick_L_over.png",
                              150.0f, 360.0f);
    enemyBoard->SetStoneRow(20.0f, 200.0f);
  }

  CardBattleSetup setup;
  setup.playerFaceId = playerFaceId;
  setup.enemyFaceId = enemyFaceId;
  setup.playerFaceHp = playerFaceHp;
  setup.enemyFaceHp = enemyFaceHp;
  // These point into the warm-up's own vectors, or are null for a face without a record; the
  // warm-up is freed only after the battle.
  setup.playerFaceDeck = warmup->Deck(0);
  setup.enemyFaceDeck = warmup->Deck(1);
  LogicalScreenSize(&setup.screenWidth, &setup.screenHeight);
  battle->Player().isAutomatic = 0;
  battle->Enemy().isAutomatic = 1;
  battle->BuildBoards(setup);
  // A face card lies just below the boards, whose stone counts stand over its corner.
  for (CardBoard* board : {&battle->Player(), &battle->Enemy()}) {
    CCard* face = CCard::Owning(board->FaceCard());
    if (face) face->basePriority = CCardPlayer::kPriority - kFaceBelowBoard;
  }
}

void CCardGame::CheckOutcome() {
  // Keeps the results, the sound and the picture to a single run, although this is called after
  // each step.
  if (gameOver) return;
  // 0 means that nobody has fallen yet, 1 that the player lost; any other value is handled as a
  // win.
  const int loser = battle->Loser();
  if (loser == 0) return;
  gameOver = true;
  // A face id without a card record leaves its board without cards: it falls at once, and the
  // log says why.
  if (loser == 1 && !battle->Player().faceRecord) {
    LogError(
        "card battle: the player's face card %d has no card record; the player's board had "
        "no cards and fell, so the battle is lost",
        playerFaceId);
  }
  if (loser == 2 && !battle->Enemy().faceRecord) {
    LogError(
        "card battle: the opponent's face card %d has no card record; its board had no "
        "cards and fell at once",
        enemyFaceId);
  }
  CardResults& results = GetCardResults();
  LoadEffect(endEffect, kEndEffect);
  if (loser == 1) {
    LoadCentred(resultSprite, kLoseImage);
    // A loss is stored as 1 and a win as 0, so a reader must not take 1 for success.
    results.cardBattleResult = 1.0;
    if (loseSound.loaded) loseSound.Play(false, 0, 0, 1);
  } else {
    LoadCentred(resultSprite, kWinImage);
    results.cardBattleResult = 0.0;
    playerWon = true;
  }
  // The player's face card is read after a win and after a loss alike; without one the HP is
  // stored as 0.
  const CardBattleState* face = battle->Player().FaceCard();
  results.lastFaceHp = face ? face->toughness : 0.0;
  results.lastWinCardId = battle->Player().lastWinCardId;
}

// Input is blocked for as many frames as the transition runs, so the two must keep sharing one
// constant. Callers have to return at once, as the object is gone afterwards.
void CCardGame::End() {
  new CSuperTransition(kTransitionFrames, 255, false, "");
  // The battle's last picture fades over the story, whose next line already shows under it: a
  // press on that picture is the battle's, not one that takes the line away unseen.
  if (CInput* input = g_buttonHost.input) input->BlockInput(kTransitionFrames);
  delete this;
}

void CCardGame::Draw() {
  int32_t cx = 0;
  int32_t cy = 0;
  ScreenCentre(&cx, &cy);
  if (bannerFrames > 0 && bannerFrames < kBannerFrames) {
    // Grows from 1 to 1.5 as it fades out.
    const int32_t b = bannerFrames;
    const float alpha = 1.0f - static_cast<float>(b) / kBannerFrames;
    // b * (481 - b) / 2 is the sum 240 + 239 + ... over b terms and reaches 28920 at b = 240, so
    // growth is fast at first and then slows. At b = 120 it is 21660, giving a scale of about 1.37
    // at half opacity.
    const float scale = 1.0f + 0.5f * static_cast<float>(b * (481 - b) / 2) / 28920.0f;
    bannerSprite.Draw(0, cx, cy, alpha, scale, scale, 0.0f, 0);
  }
  if (bannerFrames < kOpeningEffectFrames) {
    openingEffect.Draw(effectFrame, cx, cy, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  }
  if (gameOver && endFrames < kEndFrames) {
    const int32_t e = endFrames;
    const float alpha = 1.0f - static_cast<float>(e) / kEndFrames;
    // The same easing as the banner over 360 frames, where the full sum is 64980: at e = 180 it is
    // 48690, so the scale is about 1.37 and the alpha 0.5.
    const float scale = 1.0f + 0.5f * static_cast<float>((2 * kEndFrames - e + 1) * e / 2) /
                                   static_cast<float>(kEndFrames * (kEndFrames + 1) / 2);
    resultSprite.Draw(0, cx, cy, alpha, scale, scale, 0.0f, 0);
    endEffect.Draw(endEffectFrame, cx, cy, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  }
}
