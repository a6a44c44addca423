// Skeleton sprites: loading beside the atlas, the drawn pose by pixels, animation changes, mixes,
// play speed, skins, mirroring, big meshes across batches and damaged files.
#include "display/spine/spine_object.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "display/blend_mode.h"
#include "display/sprite.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// Builds small skeleton sprites from text and a two-colour page in a temporary folder, loads them,
// and judges the result by reading dots of an off-screen target. Update advances the animation and
// poses the bones, then Draw puts the posed attachments on the target, so the tests that draw call
// them in that order. Skeleton y runs up while screen y runs down, so with the sprite at (50, 50)
// and scale 1 a skeleton point (x, y) lands at (50 + x, 50 - y). The tests of animation timing
// step Update alone and look at track entries and bone rotation.
constexpr KitPixel kEmpty{0, 0, 0, 0};
constexpr KitPixel kRed{255, 0, 0, 255};
constexpr KitPixel kBlue{0, 0, 255, 255};

// An 8 x 4 page: red on the left half, blue on the right.
void WritePage(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 8;
  image.height = 4;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> dots;
  for (int i = 0; i < 32; ++i) {
    // i % 8 is the column, so dot 3 is red, dot 4 is blue and dot 8 starts the next row in red.
    const KitPixel c = i % 8 < 4 ? kRed : kBlue;
    dots.insert(dots.end(), {c.r, c.g, c.b, c.a});
  }
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, dots.data(), 0, nullptr));
}

// The two regions cover one colour each, so a dot on the target tells which region was drawn
// there.
const char kAtlas[] =
    "\ns.png\nsize: 8,4\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
    "red\n  xy: 0, 0\n  size: 4, 4\nblue\n  xy: 4, 0\n  size: 4, 4\n";

// A root with a 20 x 20 red region, an arm 30 to the right with a 10 x 10 blue mesh starting
// at it; an "alt" skin dresses the body in blue; "a", "b", "c" turn the arm.
const char kSkeleton[] = R"({"skeleton":{"spine":"3.8.99"},
  "bones":[{"name":"root"},{"name":"arm","parent":"root","x":30}],
  "slots":[{"name":"body","bone":"root","attachment":"red"},
           {"name":"arm","bone":"arm","attachment":"blade"}],
  "skins":[{"name":"default","attachments":{
     "body":{"red":{"width":20,"height":20}},
     "arm":{"blade":{"type":"mesh","path":"blue","uvs":[0,1,1,1,1,0,0,0],
                     "triangles":[0,1,2,2,3,0],"vertices":[0,-5,10,-5,10,5,0,5]}}}},
           {"name":"alt","attachments":{"body":{"red":{"name":"blue","width":20,"height":20}}}}],
  "animations":{
     "a":{"bones":{"arm":{"rotate":[{"time":0,"angle":10},{"time":1,"angle":10}]}}},
     "b":{"bones":{"arm":{"rotate":[{"time":0,"angle":20}]}}},
     "c":{"bones":{"arm":{"rotate":[{"time":0,"angle":60}]}}}}})";

// One bone holding a 40 x 20 blue mesh of 20 x 10 cells: 400 triangles, 1200 corners, more than
// the 800 vertices one bone's batch holds.
std::string BigMesh() {
  std::string uvs, vertices, triangles;
  for (int row = 0; row <= 10; ++row) {
    for (int column = 0; column <= 20; ++column) {
      uvs += std::to_string(column / 20.0) + "," + std::to_string(row / 10.0) + ",";
      vertices += std::to_string(column * 2) + "," + std::to_string(row * 2) + ",";
    }
  }
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 20; ++column) {
      // A row has 21 corners, so v + 21 lies one row on. The cell at row 1, column 2 has v = 23
      // and gives the triangles 23, 24, 45 and 23, 45, 44.
      const int v = row * 21 + column;
      for (int i : {v, v + 1, v + 22, v, v + 22, v + 21}) triangles += std::to_string(i) + ",";
    }
  }
  // JSON allows no comma after the last element of an array.
  uvs.pop_back();
  vertices.pop_back();
  triangles.pop_back();
  return R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"m"}],
    "skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","path":"blue","uvs":[)" +
         uvs + "],\"vertices\":[" + vertices + "],\"triangles\":[" + triangles + "]}}}}]}";
}

// Gives each test a known draw state, a 160 x 100 target and newly written s.png, s.atlas and
// s.json, which a test may overwrite before it loads them.
class SpineObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    SetBackBufferSize(640, 480);
    target_ = MakeScreen(160, 100, true);
    SetDrawScreen(target_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    // The blend was set straight in the kit, so what the cache remembers may no longer match it.
    ForgetBlendCache();
    WritePage(folder_ / "s.png");
    folder_.Write("s.atlas", kAtlas);
    folder_.Write("s.json", kSkeleton);
  }
  void TearDown() override { InitGraph(); }

  // Updates the sprite at (50, 50) and draws it on a cleared target.
  void Show(CSprite& sprite) {
    // Besides drawing, a call moves a playing animation on by one update.
    ClearDrawScreen();
    sprite.Update(50, 50, 0, 1.0f, 1.0f, 1.0f, 0.0f);
    sprite.Draw(0, 0, 0, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(target_, x, y); }
  static const SpineTrackEntry* Track0(const CSprite& sprite) {
    // Tests compare this pointer before and after a call to tell a restarted animation from one
    // left running.
    return sprite.spine->state->GetCurrent(0);
  }

  int target_ = -1;
  LogCapture log_;
  // Must stay above data_, which is built from its path.
  TempFolder folder_{"spine"};
  DataFolders data_{folder_.Path().string()};
};

TEST_F(SpineObjectTest, SetupPoseMirrorAndSkinsByPixels) {
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "s.atlas")) << g_pendingLogText;
  EXPECT_EQ(sprite.kind, kSpriteSkeleton);
  EXPECT_TRUE(sprite.IsPlaying());
  // The arm's joint is 30 to the right of 50, so the mesh starts at 80. Mirrored, the joint is at
  // 20 and the mesh runs left to 10; at scale 2 the joint is at 50 + 60 = 110 and the mesh is 20
  // wide.
  struct Case {
    float scaleX;
    const char* skin;
    KitPixel body;
    int meshX;  // left edge of the arm's mesh
  } cases[] = {{1, nullptr, kRed, 80},
               {-1, nullptr, kRed, 10},
               {2, nullptr, kRed, 110},
               {1, "alt", kBlue, 80}};
  for (const Case& c : cases) {
    // A row without a skin keeps the one already set, so the alt row has to come last.
    if (c.skin) {
      ASSERT_TRUE(sprite.SetSpineSkin(c.skin));
    }
    ClearDrawScreen();
    // The vertical scale stays positive, so a negative scaleX mirrors the figure without turning
    // it upside down.
    const float scaleY = c.scaleX < 0 ? -c.scaleX : c.scaleX;
    sprite.Update(50, 50, 0, 1.0f, c.scaleX, scaleY, 0.0f);
    sprite.Draw(0, 0, 0, 1.0f, c.scaleX, scaleY, 0.0f, 0);
    const int half = c.scaleX == 2 ? 20 : 10;  // the body's half size
    const int mesh = c.scaleX == 2 ? 20 : 10;  // the mesh's width
    const std::string label = "scale " + std::to_string(c.scaleX) + (c.skin ? " alt" : "");
    EXPECT_EQ(At(50, 50), c.body) << label;
    EXPECT_EQ(At(50 - half, 50 - half), c.body) << label;
    EXPECT_EQ(At(50 + half - 1, 50 + half - 1), c.body) << label;
    // At scale 1 the body covers 40..59, so 39 and 60 are the first empty dots on either side.
    EXPECT_EQ(At(50 - half - 1, 50), kEmpty) << label;
    EXPECT_EQ(At(50 + half, 50), kEmpty) << label;
    EXPECT_EQ(At(c.meshX, 50), kBlue) << label;
    EXPECT_EQ(At(c.meshX + mesh - 1, 50 + 4), kBlue) << label;
    EXPECT_EQ(At(c.meshX - 1, 50), kEmpty) << label;
    EXPECT_EQ(At(c.meshX + mesh, 50), kEmpty) << label;
  }
  // An unknown skin is refused and the current one stays; asking again for the current one still
  // succeeds.
  EXPECT_FALSE(sprite.SetSpineSkin("nothing"));
  EXPECT_EQ(sprite.spine->skinName, "alt");
  EXPECT_TRUE(sprite.SetSpineSkin("alt"));
}

// SetUp wrote both files with lower-case names. The upper-case name is tried as a full path on
// CSpine and then through the sprite's own loading.
TEST_F(SpineObjectTest, UpperCaseAtlasNameFindsTheLowerCaseSkeleton) {
  CSpine spine;
  EXPECT_TRUE(spine.Load(folder_ / "S.ATLAS", 1.0f)) << g_pendingLogText;
  CSprite sprite;
  EXPECT_TRUE(sprite.Load(false, false, true, false, true, "S.ATLAS")) << g_pendingLogText;
  EXPECT_EQ(sprite.anchorX, 0);
}

TEST_F(SpineObjectTest, AnimationsRestartOnlyWhenChangedAndQueueAlways) {
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "s.atlas"));
  CSpine& spine = *sprite.spine;
  spine.SetAnimation("a", 0, true);
  for (int i = 0; i < 10; ++i) sprite.Update(50, 50, 0, 1, 1, 1, 0);
  const SpineTrackEntry* entry = Track0(sprite);
  // Ten updates of 0.01 s have brought the track to 0.1 s. Setting the same name again must keep
  // that entry and its time.
  spine.SetAnimation("a", 0, true);
  EXPECT_EQ(Track0(sprite), entry);
  EXPECT_NEAR(entry->trackTime, 0.1f, 1e-5);
  EXPECT_NEAR(spine.skeleton->bones[1].rotation, 10, 1e-4);

  // Queueing, unlike setting, accepts the name already playing and hangs a second entry behind the
  // first.
  sprite.SetSpineAnimation("a", true, 0, 0);
  ASSERT_TRUE(Track0(sprite)->next);
  EXPECT_EQ(Track0(sprite)->next->animation->name, "a");
  EXPECT_EQ(spine.previousName, "a");

  // Time scale 2: 0.02 s of animation per update.
  sprite.SetPlaySpeed(2.0f);
  sprite.Update(50, 50, 0, 1, 1, 1, 0);
  // This is still the first entry: 0.1 + 0.02 = 0.12, where the queued one would have started its
  // own time.
  EXPECT_NEAR(Track0(sprite)->trackTime, 0.12f, 1e-5);
}

TEST_F(SpineObjectTest, ThirdAnimationMixesFromBothEarlierOnes) {
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "s.atlas"));
  CSpine& spine = *sprite.spine;
  const SpineSkeletonData& data = *spine.skeletonData;
  for (const char* name : {"a", "b", "c"}) {
    spine.SetAnimation(name, 0, true);
    for (int i = 0; i < 50; ++i) sprite.Update(50, 50, 0, 1, 1, 1, 0);
  }
  const SpineAnimation* a = data.FindAnimation("a");
  const SpineAnimation* b = data.FindAnimation("b");
  const SpineAnimation* c = data.FindAnimation("c");
  EXPECT_EQ(spine.stateData->GetMix(a, c), 0.4f);
  EXPECT_EQ(spine.stateData->GetMix(b, c), 0.4f);
  // Mixes hold for one direction: the way from "a" to "c" has one, the way back does not.
  EXPECT_EQ(spine.stateData->GetMix(c, a), 0.0f);
  EXPECT_NEAR(spine.skeleton->bones[1].rotation, 60, 1e-4);  // the mix is over after 0.5 s

  // From "c" held, back to "b": 0.2 s into its 0.4 s mix the arm stands halfway.
  spine.SetAnimation("b", 0, true);
  for (int i = 0; i < 20; ++i) sprite.Update(50, 50, 0, 1, 1, 1, 0);
  // "c" holds 60 degrees and "b" 20, so half of the mix gives 60 - 40 / 2 = 40.
  EXPECT_NEAR(spine.skeleton->bones[1].rotation, 40, 1e-3);
}

TEST_F(SpineObjectTest, SkeletonBiggerThanOneBatchIsDrawnWhole) {
  folder_.Write("big.atlas", kAtlas);
  folder_.Write("big.json", BigMesh());
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "big.atlas")) << g_pendingLogText;
  KitTestResetCallLog();
  Show(sprite);
  EXPECT_GE(KitTestCallCount(KitCall::DrawPrimitive2D), 2);
  // The mesh reaches 40 to the right and 20 up from (50, 50), that is x 50..89 and y 30..49.
  // Counting its 800 dots finds a triangle lost between two batches, which a few probes could
  // miss.
  int blue = 0;
  for (int y = 30; y < 50; ++y) {
    for (int x = 50; x < 90; ++x) blue += At(x, y) == kBlue;
  }
  EXPECT_EQ(blue, 40 * 20);
  EXPECT_EQ(At(90, 40), kEmpty);
  EXPECT_EQ(At(60, 50), kEmpty);
}

// A clipping triangle over the body's upper-left half, ending at the body: the arm after it is
// drawn whole.
TEST_F(SpineObjectTest, ClippingCutsTheSlotsUpToItsEnd) {
  std::string json = kSkeleton;
  // The clip slot goes first in the slot order, ahead of the body it has to cut. The 9 is the
  // length of the text searched for, which the new text repeats.
  json.replace(json.find(R"("slots":[)"), 9,
               R"("slots":[{"name":"clip","bone":"root","attachment":"c"},)");
  // The search text is longer than the 6 characters replaced, because "body" alone would first
  // match the slot's name.
  json.replace(json.find(R"("body":{"red")"), 6,
               R"("clip":{"c":{"type":"clipping","end":"body","vertexCount":3,
                  "vertices":[-10,10,10,10,-10,-10]}},"body")");
  folder_.Write("clip.atlas", kAtlas);
  folder_.Write("clip.json", json);
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "clip.atlas")) << g_pendingLogText;
  Show(sprite);
  // On the screen the triangle's corners are (40, 40), (60, 40) and (40, 60), so a dot is kept
  // while its distances from x 40 and y 40 add up to less than 20. The centre of (42, 42) gives
  // 2.5 + 2.5 = 5 and stays; that of (58, 42) gives 18.5 + 2.5 = 21 and is cut.
  EXPECT_EQ(At(42, 42), kRed);
  EXPECT_EQ(At(58, 42), kEmpty);
  EXPECT_EQ(At(42, 58), kEmpty);
  EXPECT_EQ(At(58, 58), kEmpty);
  EXPECT_EQ(At(85, 54), kBlue);
}

TEST_F(SpineObjectTest, UnknownAnimationsAndMissingPagesAreLogged) {
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "s.atlas"));
  CSpine& spine = *sprite.spine;
  spine.SetAnimation("a", 0, true);
  // Taken before the failing calls, to show that they leave the playing entry and its queue alone.
  const SpineTrackEntry* entry = Track0(sprite);
  spine.SetAnimation("walk", 0, true);
  spine.QueueAnimation("run", false, 0, 0);
  EXPECT_TRUE(log_.Has("s.atlas: the skeleton has no animation \"walk\""));
  EXPECT_TRUE(log_.Has("s.atlas: the skeleton has no animation \"run\""));
  EXPECT_EQ(Track0(sprite), entry);
  EXPECT_EQ(entry->next, nullptr);
  EXPECT_EQ(spine.currentName, "a");

  // Without its page the skeleton loads, says why it shows nothing, and draws nothing.
  std::string atlas = kAtlas;
  atlas.replace(atlas.find("s.png"), 5, "gone.png");
  folder_.Write("nopage.atlas", atlas);
  folder_.Write("nopage.json", kSkeleton);
  CSprite bare;
  // A missing page does not fail the load, unlike a missing atlas or skeleton.
  ASSERT_TRUE(bare.Load(false, false, true, false, true, "nopage.atlas"));
  EXPECT_TRUE(log_.Has("gone.png: the atlas page could not be loaded")) << g_pendingLogText;
  Show(bare);
  EXPECT_EQ(At(50, 50), kEmpty);
}

TEST_F(SpineObjectTest, DamagedFilesFailTheLoadWithALog) {
  // A null pointer leaves that file unwritten. The rows are a missing skeleton, one cut short, one
  // without bones, a missing atlas and an atlas whose position is no number.
  struct Case {
    const char* atlas;
    const char* json;
  } cases[] = {
      {kAtlas, nullptr},    {kAtlas, "{\"bones\":[{\"name\":\"root\"}"}, {kAtlas, "{\"bones\":[]}"},
      {nullptr, kSkeleton}, {"page\nregion\n  xy: zz\n", kSkeleton},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each row keeps an earlier row's file from standing in for a missing one.
    const std::string name = "d" + std::to_string(n++);
    if (c.atlas) folder_.Write(name + ".atlas", c.atlas);
    if (c.json) folder_.Write(name + ".json", c.json);
    // Emptied so that a failure message shows this row's log alone.
    g_pendingLogText.clear();
    CSprite sprite;
    EXPECT_FALSE(sprite.Load(false, false, true, false, true, name + ".atlas")) << name;
    EXPECT_FALSE(sprite.loaded) << name;
    EXPECT_TRUE(log_.Has(name + ".atlas\"の読み込みに失敗しました")) << name << g_pendingLogText;
    Show(sprite);  // draws nothing, updates nothing
    EXPECT_EQ(At(50, 50), kEmpty) << name;
  }
}

}  // namespace

// An IK target below the arm turns it to point down the screen; the bounding box on the arm
// turns with it, and nothing is logged about the constraint.
TEST_F(SpineObjectTest, ConstraintsPoseTheDrawnSkeletonAndTheBoundsFollow) {
  std::string json = kSkeleton;
  const std::string bones = R"({"name":"arm","parent":"root","x":30})";
  json.replace(json.find(bones), bones.size(),
               bones + R"(,{"name":"target","parent":"root","x":30,"y":-40})");
  const std::string slots = R"("slots":[)";
  json.replace(json.find(slots), slots.size(),
               slots + R"({"name":"hit","bone":"arm","attachment":"box"},)");
  // The first match is in the default skin, so the box is present without choosing a skin.
  const std::string skin = R"("attachments":{)";
  json.replace(json.find(skin), skin.size(),
               skin + R"("hit":{"box":{"type":"boundingbox","vertexCount":3,
                                       "vertices":[0,0,10,0,10,5]}},)");
  // The last brace closes the whole skeleton, so the constraint becomes a top-level entry.
  json.insert(json.rfind('}'), R"(,"ik":[{"name":"aim","bones":["arm"],"target":"target"}])");
  folder_.Write("s.json", json);
  CSprite sprite;
  ASSERT_TRUE(sprite.Load(false, false, true, false, true, "s.atlas")) << g_pendingLogText;
  Show(sprite);
  // The target lies straight below the arm's joint at (80, 50), so the arm turns by -90 degrees
  // and its mesh covers x 75..84 and y 50..59. The dot (86, 50) would be blue if the arm had not
  // turned.
  EXPECT_EQ(At(80, 55), kBlue);
  EXPECT_EQ(At(86, 50), kEmpty);
  const SpineSkeletonBounds& bounds = *sprite.spine->bounds;
  ASSERT_EQ(bounds.polygons.size(), 1u);
  // The bounds are in screen coordinates. Turned by -90 degrees, a box corner (x, y) becomes (y,
  // -x): (10, 5) goes to (5, -10), which is (85, 60) on the screen and gives the right and lower
  // edges.
  EXPECT_NEAR(bounds.minX, 80, 1e-3);
  EXPECT_NEAR(bounds.maxX, 85, 1e-3);
  EXPECT_NEAR(bounds.minY, 50, 1e-3);
  EXPECT_NEAR(bounds.maxY, 60, 1e-3);
  EXPECT_EQ(g_pendingLogText.find("constraint"), std::string::npos) << g_pendingLogText;
}
