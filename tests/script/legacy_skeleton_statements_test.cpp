// The single-word skin and animation statements on skeleton layers and on the message window's
// face: the skin worn and remembered, what plays on each track and what waits behind it, and that
// a name the skeleton lacks, a still picture, an empty slot or one out of range change nothing
// while the next statement still runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "adv/window/message_window.h"
#include "base/float_to_int.h"
#include "display/spine/spine_object.h"
#include "display/sprite.h"
#include "legacy_layer_fixture.h"
#include "settings/global_config.h"
#include "settings/save/game_save_record.h"
#include "support/skeleton_files.h"

namespace {

constexpr const char* kGirl = "sk\\girl.atlas";    // skins normal, 裸, ボンデージ
constexpr const char* kPlain = "sk\\plain.atlas";  // skins normal, casual

// What one track of a skeleton plays: the current animation with its loop flag, then the names
// queued behind it, "" for an empty track; e.g. "idle (loop) wave".
std::string TrackText(const CSpine& spine, int track) {
  const SpineTrackEntry* entry = spine.state->GetCurrent(track);
  std::string text;
  for (; entry; entry = entry->next.get()) {
    if (!text.empty()) text += " ";
    text += entry->animation->name;
    if (entry == spine.state->GetCurrent(track) && entry->loop) text += " (loop)";
  }
  return text;
}

// The skin a skeleton wears: "" while it wears the one it was loaded with.
std::string Worn(const CSpine& spine) {
  return spine.skinName;
}

class LegacySkeletonStatements : public LegacyLayerFixture {
 protected:
  void SetUp() override {
    LegacyLayerFixture::SetUp();
    WriteSkeleton(game_, "data/sk/girl", {"normal", "裸", "ボンデージ"});
    WriteSkeleton(game_, "data/sk/plain", {"normal", "casual"});
  }
  // Slot 1 holds a freshly loaded skeleton; the slot remembers no skin.
  CSpine& FreshLayer(const char* file) {
    host_->ReleaseLayer(1);
    host_->layerSkins[1] = {};
    CAdvLayer* layer = LoadSlot(1, file);
    EXPECT_TRUE(layer && layer->IsSpine()) << Log();
    return *layer->sprite->spine;
  }
  // The message window shows a freshly loaded face (none for ""); the game data keeps no face
  // names.
  CSprite* FreshFace(const char* file) {
    CAdvText* window = host_->MessageWindow();
    EXPECT_NE(window, nullptr);
    window->SetFace(file);
    g_gameData->faceSkinName.clear();
    g_gameData->faceAnimationName.clear();
    g_gameData->faceAnimationOnce = 0;
    return window->faceSprite;
  }
  // Runs the lines with the skin mode set, from a clear log; N tells that the next line ran.
  void RunIn(int skinMode, const std::string& lines) {
    g_globalConfig->skinMode = skinMode;
    g_pendingLogText.clear();
    Run(lines);
  }
};

TEST_F(LegacySkeletonStatements, LayerSkinWearsTheCostumeOfTheSkinModeAndRemembersIt) {
  struct Case {
    int mode;
    const char* file;
    const char* line;
    const char* worn;  // also what the slot remembers
    bool logs;
  };
  const Case cases[] = {
      {0, kGirl, "LAYERSKIN 1, \"ボンデージ\"", "ボンデージ", false},
      {1, kGirl, "LAYERSKIN 1, \"normal\"", "裸", false},
      {2, kGirl, "LAYERSKIN 1, \"normal\"", "裸", false},  // no 裸エプロン: the bare skin
      {3, kGirl, "LAYERSKIN 1, \"normal\"", "ボンデージ", false},
      {1, kPlain, "LAYERSKIN 1, \"casual\"", "casual", false},  // no costume: the requested skin
      {2, kPlain, "LAYERSKIN 1, \"casual\"", "casual", false},
      {0, kGirl, "LAYERSKIN 1, \"nosuch\"", "", true},
      {3, kPlain, "LAYERSKIN 1, \"nosuch\"", "", true},
      {0, kGirl, "LAYERSKIN 1, 5", "", false},
      {0, kGirl, "LAYERSKIN 9, \"裸\"\nLAYERSKIN 131, \"裸\"\nLAYERSKIN -1, \"裸\"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SCOPED_TRACE(c.mode);
    CSpine& spine = FreshLayer(c.file);
    RunIn(c.mode, c.line);
    EXPECT_EQ(Worn(spine), c.worn);
    EXPECT_EQ(Layer(1)->skinName, c.worn);
    EXPECT_EQ(host_->layerSkins[1].skin, c.worn);
    EXPECT_EQ(host_->layerSkins[1].file, *c.worn ? Layer(1)->fileName : "");
    EXPECT_EQ(Log().find("nosuch") != std::string::npos, c.logs) << Log();
    EXPECT_EQ(Log().empty(), !c.logs) << Log();
    EXPECT_EQ(Var("N"), 1.0);
  }

  // The slot dresses the same skeleton alike when it is loaded there again, and no other one.
  FreshLayer(kGirl);
  RunIn(0, "LAYERSKIN 1, \"ボンデージ\"");
  host_->ReleaseLayer(1);
  EXPECT_EQ(Worn(*LoadSlot(1, kGirl)->sprite->spine), "ボンデージ");
  host_->ReleaseLayer(1);
  EXPECT_EQ(Worn(*LoadSlot(1, kPlain)->sprite->spine), "");
}

TEST_F(LegacySkeletonStatements, LayerAnimationsPlayOrQueueOnTheirTrack) {
  struct Case {
    const char* lines;
    const char* track0;
    const char* track1;
    const char* base;  // the animation the layer comes back to after a reload
    bool logs;
  };
  const Case cases[] = {
      {"LAYERANIMATION 1, \"walk\"", "walk (loop)", "", "walk", false},
      {"LAYERANIMATION 1, \"wave\", 1", "wave", "", "", false},
      {"LAYERANIMATION 1, \"wave\", 0", "wave (loop)", "", "wave", false},
      {"LAYERANIMATION 1, \"idle\"\nLAYERANIMATION 1, \"nosuch\"", "idle (loop)", "", "idle", true},
      {"LAYERANIMATION 1, 5", "", "", "", false},
      {"LAYERANIMATION 1, \"idle\"\nLAYERADDANIMATION 1, \"wave\"", "idle (loop) wave", "", "idle",
       false},
      {"LAYERANIMATION 1, \"idle\"\nLAYERADDANIMATION 1, \"wave\", 1, 0.5", "idle (loop)", "wave",
       "wave", false},
      {"LAYERANIMATION 1, \"idle\"\nLAYERADDANIMATION 1, \"nosuch\", 1", "idle (loop)", "", "idle",
       true},
      {"LAYERADDANIMATION 1, 5, 1", "", "", "", false},
      {"LAYERADDANIMATION 9, \"wave\", 1\nLAYERADDANIMATION 131, \"wave\", 1\n"
       "LAYERANIMATION 131, \"wave\"\nLAYERANIMATION -1, \"wave\"",
       "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CSpine& spine = FreshLayer(kGirl);
    RunIn(0, c.lines);
    EXPECT_EQ(TrackText(spine, 0), c.track0);
    EXPECT_EQ(TrackText(spine, 1), c.track1);
    EXPECT_EQ(Layer(1)->baseAnimation, c.base);
    EXPECT_EQ(Log().find("nosuch") != std::string::npos, c.logs) << Log();
    EXPECT_EQ(Log().empty(), !c.logs) << Log();
    EXPECT_EQ(Var("N"), 1.0);
  }
  // The queued entry waits the delay the line gives.
  FreshLayer(kGirl);
  RunIn(0, "LAYERADDANIMATION 1, \"wave\", 1, 0.5");
  EXPECT_FLOAT_EQ(Layer(1)->sprite->spine->state->GetCurrent(1)->delay, 0.5f);
}

TEST_F(LegacySkeletonStatements, StillPicturesTakeNoSkinOrAnimationQuietly) {
  LoadSlot(2, "bg\\red.png");
  RunIn(2, "LAYERSKIN 2, \"裸\"\nLAYERANIMATION 2, \"walk\", 1\nLAYERADDANIMATION 2, \"wave\"");
  EXPECT_EQ(Layer(2)->sprite->kind, kSpriteImage);
  EXPECT_EQ(Layer(2)->skinName, "");
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Var("N"), 1.0);

  FreshFace("bg\\red.png");
  RunIn(2, "FACESKIN \"裸\"\nFACEANIMATION \"walk\"\nFACEADDANIMATION \"wave\"");
  EXPECT_EQ(host_->MessageWindow()->faceSprite->kind, kSpriteImage);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Var("N"), 1.0);

  // Without any face the statements do nothing and keep nothing.
  FreshFace("");
  RunIn(0, "FACESKIN \"裸\"\nFACEANIMATION \"walk\"\nFACEADDANIMATION \"wave\"");
  EXPECT_EQ(g_gameData->faceSkinName, "");
  EXPECT_EQ(g_gameData->faceAnimationName, "");
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacySkeletonStatements, FaceSkinAndAnimationsOnTheMessageWindowsSkeleton) {
  struct Case {
    int mode;
    const char* file;
    const char* lines;
    const char* worn;  // also the skin the game data keeps
    const char* track0;
    const char* track1;
    const char* kept;  // the animation the game data keeps, with its once flag
    int once;
    bool logs;
  };
  const Case cases[] = {
      {0, kGirl, "FACESKIN \"ボンデージ\"", "ボンデージ", "", "", "", 0, false},
      {1, kGirl, "FACESKIN \"normal\"", "裸", "", "", "", 0, false},
      {2, kGirl, "FACESKIN \"normal\"", "裸", "", "", "", 0, false},
      {3, kGirl, "FACESKIN \"normal\"", "ボンデージ", "", "", "", 0, false},
      {2, kPlain, "FACESKIN \"casual\"", "casual", "", "", "", 0, false},
      {0, kGirl, "FACESKIN \"nosuch\"", "", "", "", "", 0, true},
      {0, kGirl, "FACESKIN 5", "", "", "", "", 0, false},
      {0, kGirl, "FACEANIMATION \"walk\"", "", "walk", "", "walk", 1, false},
      {0, kGirl, "FACEANIMATION \"walk\", 0", "", "walk (loop)", "", "walk", 0, false},
      {0, kGirl, "FACEANIMATION \"walk\", 2", "", "walk (loop)", "", "walk", 0, false},
      // A new animation replaces the looping one at once.
      {0, kGirl, "FACEANIMATION \"idle\", 0\nFACEANIMATION \"walk\"", "", "walk", "", "walk", 1,
       false},
      {0, kGirl, "FACEANIMATION \"idle\", 0\nFACEANIMATION \"nosuch\"", "", "idle (loop)", "",
       "idle", 0, true},
      {0, kGirl, "FACEANIMATION 5", "", "", "", "", 0, false},
      {0, kGirl, "FACEADDANIMATION \"wave\"", "", "", "wave", "", 0, false},
      {0, kGirl, "FACEADDANIMATION \"wave\", 3", "", "wave", "", "", 0, false},
      {0, kGirl, "FACEANIMATION \"idle\", 0\nFACEADDANIMATION \"wave\", 0, 0.5", "",
       "idle (loop) wave", "", "idle", 0, false},
      {0, kGirl, "FACEADDANIMATION \"nosuch\"", "", "", "", "", 0, true},
      {0, kGirl, "FACEADDANIMATION 5, 1", "", "", "", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    SCOPED_TRACE(c.mode);
    CSprite* face = FreshFace(c.file);
    ASSERT_TRUE(face && face->kind == kSpriteSkeleton) << Log();
    RunIn(c.mode, c.lines);
    EXPECT_EQ(Worn(*face->spine), c.worn);
    EXPECT_EQ(g_gameData->faceSkinName, c.worn);
    EXPECT_EQ(TrackText(*face->spine, 0), c.track0);
    EXPECT_EQ(TrackText(*face->spine, 1), c.track1);
    EXPECT_EQ(g_gameData->faceAnimationName, c.kept);
    EXPECT_EQ(g_gameData->faceAnimationOnce, c.once);
    EXPECT_EQ(Log().find("nosuch") != std::string::npos, c.logs) << Log();
    EXPECT_EQ(Log().empty(), !c.logs) << Log();
    EXPECT_EQ(Var("N"), 1.0);
  }
}

TEST_F(LegacySkeletonStatements, ASavedPivotFarOutStillGivesTheSkeletonLayerASize) {
  host_->ReleaseLayer(1);
  CAdvLayer* layer = LoadSlot(1, kPlain);
  ASSERT_TRUE(layer && layer->IsSpine()) << Log();
  AdvLayerSaveRecord record{};
  layer->SaveToRecord(record);
  // A damaged save: the skeleton's extent is twice its pivot, which must not overflow.
  for (const int32_t pivot : {INT32_MAX, INT32_MIN}) {
    record.pivotX = record.pivotY = pivot;
    layer->LoadFromRecord(record);
    EXPECT_EQ(layer->GetImageWidth(), pivot > 0 ? 2 * kDrawLimit : -2 * kDrawLimit);
    EXPECT_EQ(layer->GetImageHeight(), layer->GetImageWidth());
  }
}

}  // namespace
