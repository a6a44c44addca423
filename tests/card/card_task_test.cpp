// The card task: its eased moves and flips, its drawn quad, what it shows of the hits and changes
// its state announces, its self-deletion, its description window and the picture generator.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "card/card_live_handle.h"
#include "card/card_master.h"
#include "card/cards/card.h"
#include "card/cards/card_desc.h"
#include "card/cards/card_effects.h"
#include "card/cards/card_figure_effect.h"
#include "card/cards/card_image_generator.h"
#include "card/cards/card_image_path.h"
#include "card_scene_fixture.h"
#include "display/effect_runtime.h"
#include "support/effect_files.h"

namespace {

constexpr const char* kFaceName = "card\\face.png";
constexpr const char* kBackName = "card\\card_back1.png";

// The id text "0007" is the name under which this record's picture is looked for in card/cardimg
// and its art in card/loadimg, so tests that write 0007.png depend on it.
CardData Unit(int32_t toughness) {
  CardData card;
  card.id = 7;
  card.idText = "0007";
  card.typeFlags = kCardTypeNeuro;
  card.power = 2;
  card.toughness = toughness;
  return card;
}

// Card records hold their texts as CP932 bytes, while the literals of this file are UTF-8, so
// names and descriptions go through here before they are put in a record.
std::string Cp932(const std::string& utf8) {
  std::string bytes;
  Utf8ToCp932(utf8, bytes);
  return bytes;
}

}  // namespace

class CardTask : public CardScene {
 protected:
  void SetUp() override {
    CardScene::SetUp();
    WritePicture("card/face.png", 40, 60, kFace);
  }
  // The position is an offset from the middle of the screen: at (0, 0) the card is drawn around
  // (160, 120). The new task is found by the task walk, so a test need not keep the pointer.
  CCard* PictureCard(int x = 0, int y = 0) {
    return new CCard(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, kFaceName,
                     kBackName);
  }
  // The popups are made inside the card's own calls and never handed back, so they are gathered by
  // walking the running tasks.
  static std::vector<CCardFigureEffect*> Popups() {
    std::vector<CCardFigureEffect*> popups;
    WalkTasks([&](Task* task) {
      if (auto* popup = dynamic_cast<CCardFigureEffect*>(task)) popups.push_back(popup);
    });
    return popups;
  }
  // Matches any part of the effect's file name, so callers give no folder. A task of another type
  // casts to null and adds 0.
  static int EffectsNamed(const std::string& part) {
    int count = 0;
    WalkTasks([&](Task* task) {
      auto* effect = dynamic_cast<CCardEffects*>(task);
      count += effect && effect->effectFile.find(part) != std::string::npos;
    });
    return count;
  }
};

TEST_F(CardTask, MoveToEasesOutAndLandsOnTheTarget) {
  CCard* card = PictureCard();
  card->MoveTo(4, 100, -100);
  // The steps shrink evenly: 40, 30, 20 and 10 are 4, 3, 2 and 1 tenths of the way. The y target
  // is the negative of the x target, so one list serves both axes.
  const int expected[] = {40, 70, 90, 100};
  for (int x : expected) {
    UpdateAllTasks();
    EXPECT_EQ(card->state.motion.x, x);
    EXPECT_EQ(card->state.motion.y, -x);
  }
  // One update beyond the four of the move must not carry the card past its target.
  UpdateAllTasks();
  EXPECT_EQ(card->state.motion.x, 100);
}

TEST_F(CardTask, FlipTurnsAtItsMiddleAndEndsFlat) {
  struct Case {
    int frames;
    int turnsAt;  // the update on which the side changes
  };
  // A flip of one frame has no whole middle frame, as 1 / 2 is 0 in integers. It must still turn
  // on its only update, and its width must stay finite, which a division by that half would break.
  for (const Case c : {Case{20, 10}, Case{2, 1}, Case{1, 1}}) {
    SCOPED_TRACE(c.frames);
    CCard* card = PictureCard();
    card->Flip(c.frames);
    for (int update = 1; update <= c.frames; ++update) {
      UpdateAllTasks();
      EXPECT_EQ(card->IsFaceUp(), update < c.turnsAt) << update;
      EXPECT_TRUE(std::isfinite(card->state.motion.widthFactor));
    }
    EXPECT_FLOAT_EQ(card->state.motion.widthFactor, 1.0f);
    // Without this the next case's updates would step this card as well.
    delete card;
  }
}

TEST_F(CardTask, ZeroFrameTurnsActOnlyWhereTheyShould) {
  CCard* card = PictureCard();
  card->Flip(0);
  // A turn of zero frames to the back, like a flip of zero frames, leaves the card face up even
  // after an update.
  card->ShowBack(0);
  UpdateAllTasks();
  EXPECT_TRUE(card->IsFaceUp());
  card->state.motion.side = 1;
  // Towards the front a turn of zero frames does act, and at once: no update runs between this
  // call and the check.
  card->ShowFront(0);
  EXPECT_TRUE(card->IsFaceUp());
}

TEST_F(CardTask, DrawsItsFaceCentredAndItsBackOnceTurned) {
  CCard* card = PictureCard();
  main_->Frame(true);
  // 40 x 60 around the screen centre (160, 120).
  EXPECT_EQ(Pixel(160, 120), kFace);
  // The card covers x from 140 to 180 and y from 90 to 150. This point lies just inside a corner,
  // and the next two lie three pixels outside the left and top edges.
  EXPECT_EQ(Pixel(142, 100), kFace);
  EXPECT_NE(Pixel(137, 120), kFace);
  EXPECT_NE(Pixel(160, 87), kFace);
  card->ShowBack(2);
  Frames(2);
  EXPECT_EQ(Pixel(160, 120), kBack);
}

TEST_F(CardTask, AFullMeterGlowsRedBesideTheCardAndBlueBeyondItsRightEdge) {
  const CardData record = Unit(3);
  CCard* card = new CCard(0.0f, 0.0f, record, 1.0f, 1.0f);
  // Held still, so that the pulse stays at 0 and only the meters' own boxes show.
  card->stepsState = false;
  card->state.onField = true;
  card->state.attackRate = card->state.blockRate = 0.1f;
  card->state.attackMeter = card->state.blockMeter = 100.0f;
  main_->Frame(true);
  // The face picture is the back here (no numbered picture): 40 x 60 around (160, 120).
  EXPECT_EQ(Pixel(138, 120), (KitPixel{255, 0, 0, 255}));
  // The card itself shows its blue back, so the red found two pixels left of its edge at 140 can
  // only come from the meter.
  EXPECT_EQ(Pixel(160, 120), kBack);
  const KitPixel beyond = Pixel(181, 120);
  EXPECT_EQ(beyond.r, 0);
  EXPECT_GT(beyond.b, 150);
  // The meters are still full here; leaving the field alone must put the glow out.
  card->state.onField = false;
  main_->Frame(true);
  EXPECT_NE(Pixel(138, 120), (KitPixel{255, 0, 0, 255}));
}

TEST_F(CardTask, ARecordShowsItsNumberedPictureElseTheBack) {
  const CardData record = Unit(3);
  EXPECT_EQ(GetCardImagePath(record), "card\\card_back1.png");
  // The same record is asked for again once its picture exists, so an answer remembered from the
  // first call would fail here.
  WritePicture("card/cardimg/0007.png", 8, 8, kFace);
  EXPECT_EQ(GetCardImagePath(record), "card\\cardimg\\0007.png");
}

TEST_F(CardTask, AMissingPictureDrawsNothingAndIsLoggedOnce) {
  CapturedLog log;
  new CCard(0.0f, 0.0f, 1.0f, 1.0f, "card\\missing.png", kBackName);
  // Several frames are drawn so that a message logged on each draw would show up as a second match
  // below.
  Frames(3);
  const std::string message = "CARD画像データが見つかりません{card\\missing.png]";
  const size_t first = log.Text().find(message);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.Text().find(message, first + 1), std::string::npos);
  EXPECT_NE(Pixel(160, 120), kFace);
  EXPECT_NE(Pixel(160, 120), kBack);
}

TEST_F(CardTask, AHitShowsItsDamageFlourishAndDestruction) {
  struct Case {
    int amount, damageAdd;
    float damageScale;
    int oneDamageHits, barrierHits, toughness;
    bool lethal;
    int shown, toughnessAfter;
    bool flourish, destroyed;
  };
  // Traced: (3 + 1) * 2 = 8 leaves 10 - 8 = 2; a one-damage hit turns 3 into 1 and leaves 9; a
  // barrier turns 3 into 0 and leaves 2; a plain 5 on 5 leaves 0 and destroys the card. The
  // flourish comes with the first two, not with the blocked or the plain hit.
  const Case cases[] = {
      {3, 1, 2.0f, 0, 0, 10, false, 8, 2, true, false},
      {3, 0, 1.0f, 1, 0, 10, false, 1, 9, true, false},
      {3, 0, 1.0f, 0, 1, 2, false, 0, 2, false, false},
      {5, 0, 1.0f, 0, 0, 5, true, 5, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount * 100 + c.toughness);
    const CardData record = Unit(c.toughness);
    CCard* card = new CCard(0.0f, 0.0f, record, 1.0f, 1.0f);
    card->state.damageAdd = c.damageAdd;
    card->state.damageScale = c.damageScale;
    card->state.oneDamageHits = c.oneDamageHits;
    card->state.barrierHits = c.barrierHits;
    EXPECT_EQ(card->TakeDamage(c.amount, 0), c.lethal);
    const auto popups = Popups();
    // A hit stopped by a barrier still gets its popup, which then shows 0.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->value, c.shown);
    EXPECT_EQ(popups[0]->digits, kCardDamageDigits);
    EXPECT_EQ(card->state.toughness, c.toughnessAfter);
    EXPECT_EQ(EffectsNamed("powerPlayer.efk"), c.flourish ? 1 : 0);
    EXPECT_EQ(card->state.removed, c.destroyed);
    EXPECT_EQ(card->state.event, c.destroyed ? 12 : 0);
    // The next case counts exactly one popup again, so those of this case, and its effects, must
    // be gone by then.
    DeleteTasksOfKind(CCard::kKind);
  }
}

TEST_F(CardTask, AToughnessChangePopsUpItsDeltaInTheMatchingDigits) {
  struct Case {
    int toughness, delta;
    bool mayDestroy;
    int after;
    const char* digits;
  };
  // 3 - 5 would be -2: it is held at 1 when the change may not destroy the card, and at 0 when it
  // may.
  const Case cases[] = {
      {3, -5, false, 1, kCardToughnessLostDigits},
      {3, -5, true, 0, kCardToughnessLostDigits},
      {2, 3, false, 5, kCardRaisedDigits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta * 10 + c.mayDestroy);
    const CardData record = Unit(c.toughness);
    CCard* card = new CCard(0.0f, 0.0f, record, 1.0f, 1.0f);
    card->ChangeToughness(c.delta, c.mayDestroy);
    EXPECT_EQ(card->state.toughness, c.after);
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    // The popup shows the change asked for, not the one applied: -5 even where toughness only fell
    // from 3 to 1.
    EXPECT_EQ(popups[0]->value, c.delta);
    EXPECT_EQ(popups[0]->digits, c.digits);
    EXPECT_EQ(EffectsNamed("Toughness.efk"), 1);
    DeleteTasksOfKind(CCard::kKind);
  }
}

TEST_F(CardTask, LossAndExtinctionEndTheCardAfterTheirFades) {
  const CardData record = Unit(3);
  CCard* lost = new CCard(0.0f, 0.0f, record, 1.0f, 1.0f);
  // The card deletes itself during an update, which would leave the plain pointer dangling; the
  // handle gives null instead. It lives through 30 updates and goes on the 31st.
  LiveHandle<CCard> lostHandle(lost);
  lost->state.PlayLossEffect();
  for (int i = 0; i < 30; ++i) UpdateAllTasks();
  EXPECT_NE(lostHandle.Get(), nullptr);
  UpdateAllTasks();
  EXPECT_EQ(lostHandle.Get(), nullptr);

  CCard* gone = new CCard(0.0f, 0.0f, record, 1.0f, 1.0f);
  LiveHandle<CCard> goneHandle(gone);
  gone->state.PlayExtinction(20);
  // Whole frames are run here because the check reads pixels. With no numbered picture the card
  // would show its back, so a missing back colour means it is hidden.
  for (int i = 0; i < 20; ++i) {
    main_->Frame(true);
    EXPECT_NE(Pixel(160, 120), kBack);  // hidden while it waits
  }
  EXPECT_EQ(EffectsNamed("Extinction.efk"), 1);
  // After the wait of 20 the fade takes as long as that of a loss, so the card goes on update 20 +
  // 30 + 1 = 51.
  for (int i = 0; i < 30; ++i) UpdateAllTasks();
  EXPECT_NE(goneHandle.Get(), nullptr);
  UpdateAllTasks();
  EXPECT_EQ(goneHandle.Get(), nullptr);
}

TEST_F(CardTask, AnEffectTaskLivesUntilItsEffectHasEnded) {
  WriteSmallEffect(folder_ / "data" / "card" / "effect" / "spark.efk", 3);
  ASSERT_TRUE(StartEffectRuntime(320, 240));
  struct Case {
    const char* file;
    int delay;
    int goneAfterFrame;
  };
  // A particle of 3 frames keeps its effect for six steps of the runtime, which come after the
  // tasks in a frame; an effect that never loaded ends the task on its first update.
  const Case cases[] = {{"card\\effect\\spark.efk", 0, 7},
                        {"card\\effect\\spark.efk", 3, 9},
                        {"card\\effect\\none.efk", 0, 1},
                        {"card\\effect\\none.efk", 3, 4}};
  // With no delay the six steps fall in frames 1 to 6 and the task goes in frame 7. With a delay
  // of 3 they fall in frames 3 to 8 and it goes in frame 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " after " + std::to_string(c.delay));
    new CCardEffects(0.0f, 0.0f, 1.0f, 1.0f, c.delay, c.file, "");
    for (int frame = 1; frame <= c.goneAfterFrame; ++frame) {
      // Counted before the frame runs, so the task must still be there as its last frame begins
      // and be gone right after it.
      EXPECT_EQ(Count<CCardEffects>(), 1) << "frame " << frame;
      main_->Frame(true);
    }
    EXPECT_EQ(Count<CCardEffects>(), 0);
    DeleteTasksOfKind(CCardEffects::kKind);
  }
  ShutDownEffectRuntime();
}

// Effects whose sound is the same file: those started in one frame are heard once, one started
// a frame later on top of it.
TEST_F(CardTask, EffectsStartingOneSoundInOneFrameAreHeardOnce) {
  UseToneSounds({"card/se/hit.wav"});
  // Gives the highest absolute sample of the next 400. Mixing moves the sounds on, so each call
  // hears a later stretch of them.
  auto loudest = [] {
    float peak = 0.0f;
    for (const float s : KitTestMixSamples(400)) peak = std::max(peak, std::fabs(s));
    return peak;
  };
  for (int i = 0; i < 3; ++i) new CCardEffects(0.0f, 0.0f, 1.0f, 1.0f, 0, "", "card\\se\\hit.wav");
  const float three = loudest();
  // Ends the frame, so that the effect made below counts as a start of its own and is not merged
  // with these three.
  main_->Frame(true);
  KitTestMixSamples(96000);  // the tone plays out

  new CCardEffects(0.0f, 0.0f, 1.0f, 1.0f, 0, "", "card\\se\\hit.wav");
  const float one = loudest();
  // If nothing sounded at all, both peaks would be 0 and the comparison below would pass without
  // proving anything.
  ASSERT_GT(one, 0.1f);
  EXPECT_NEAR(three, one, 0.01f) << "three in one frame";
  main_->Frame(true);
  // A delayed one starts in its own frame, over the first.
  new CCardEffects(0.0f, 0.0f, 1.0f, 1.0f, 1, "", "card\\se\\hit.wav");
  main_->Frame(true);
  // Two starts in different frames overlap, so their samples add up to twice the single peak.
  EXPECT_NEAR(loudest(), 2.0f * one, 0.02f) << "one more a frame later";
  EndToneSounds();
}

TEST_F(CardTask, APopupRisesSlowerEachFrameAndEndsOnItsHundredAndFirstUpdate) {
  ShowCardFigure(100.0f, 200.0f, -4, kCardRaisedDigits);
  CCardFigureEffect* popup = First<CCardFigureEffect>();
  ASSERT_NE(popup, nullptr);
  UpdateAllTasks();
  EXPECT_FLOAT_EQ(popup->y, 192.0f);
  UpdateAllTasks();
  // Each rise is the one before divided by 1.1: first 8, from 200 to 192, then about 7.27.
  EXPECT_FLOAT_EQ(popup->y, 192.0f - 8.0f / 1.1f);
  // Two updates have run already, and this loop adds 98 to make 100, the last after which the
  // popup still exists.
  for (int i = 2; i < 100; ++i) UpdateAllTasks();
  EXPECT_EQ(Count<CCardFigureEffect>(), 1);
  UpdateAllTasks();
  EXPECT_EQ(Count<CCardFigureEffect>(), 0);
}

TEST_F(CardTask, TheDescriptionOpensOnTheFarSideWhileTheMouseRestsOnTheCard) {
  CardData record = Unit(3);
  record.name = Cp932("剣士");
  record.desc = Cp932("説明\n");
  CCard* card = new CCard(-100.0f, 0.0f, record, 1.0f, 1.0f);
  // The card's offset of -100 puts its middle at 160 - 100 = 60, right under this point.
  KitTestSetMousePoint(60, 120);
  Frames(2);
  ASSERT_TRUE(card->HasDescriptionWindow());
  CCardDesc* window = First<CCardDesc>();
  ASSERT_NE(window, nullptr);
  // Read from the task and not from pixels, as x 800 lies beyond the 320 wide screen.
  EXPECT_FLOAT_EQ(window->x, 800.0f);
  EXPECT_FLOAT_EQ(window->y, 130.0f);
  KitTestSetMousePoint(300, 10);
  main_->Frame(true);
  EXPECT_FALSE(card->HasDescriptionWindow());
  EXPECT_EQ(Count<CCardDesc>(), 0);
}

TEST_F(CardTask, TheDescriptionJoinsStoryDescriptionTypesAndForms) {
  CardData record = Unit(3);
  record.story = Cp932("物語\n");
  record.desc = Cp932("説明\n");
  record.typeFlags = kCardTypeMagia | kCardTypeMana;
  // The record's CP932 texts come out as UTF-8. Each type is followed by a wide space, the last
  // one too, and the line of forms stays even when there are none.
  EXPECT_EQ(BuildCardDescBody(record), "物語\n--\n説明\n--\nタイプ／マギア　マナ　\nフォーム／\n");
  record.rarity = kCardRarityRare;
  record.name = Cp932("剣士");
  EXPECT_EQ(BuildCardDescTitle(record), "剣士\nレア(★★)\n");
}

TEST_F(CardTask, ThePictureGeneratorWritesOnlyInsideItsFolder) {
  WritePicture("card/loadimg/0007.png", 8, 8, kFace);
  CapturedLog log;
  // An id text with a folder separator of either kind, or an empty one, is refused, since it
  // becomes part of the path written to.
  for (const char* idText : {"../0007", "..\\0007", "a/0007", "sub\\0007", ""}) {
    SCOPED_TRACE(idText);
    CardData record = Unit(3);
    record.idText = idText;
    EXPECT_FALSE(GenerateCardImage(record));
  }
  // This is where "../0007" would land, counted from the cardimg folder.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "data" / "card" / "0007.png"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "0007.png"));

  CardData plain = Unit(3);
  plain.idText = "0008";  // no art
  EXPECT_FALSE(GenerateCardImage(plain));

  const CardData record = Unit(3);
  ASSERT_TRUE(GenerateCardImage(record));
  png_image image{};
  // libpng refuses an image structure whose version is not set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  const std::string written = (folder_ / "data" / "card" / "cardimg" / "0007.png").string();
  ASSERT_TRUE(png_image_begin_read_from_file(&image, written.c_str()));
  // The written size is that of a whole card and does not follow the 8 x 8 art.
  EXPECT_EQ(image.width, 300u);
  EXPECT_EQ(image.height, 417u);
  // Only the header was read; as the read is never finished, libpng's state has to be freed by
  // hand.
  png_image_free(&image);
}
