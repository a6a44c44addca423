// The skeleton runtime: atlases in both layouts, setup poses, timeline values over time, the
// animation state's queue and mixes, and damaged skeletons refused.
#include "kit/spine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spine_fixture.h"

namespace {

// Two bones (an arm 30 right of the root, turned 90 degrees, and a hand 10 along the arm), a
// region and a mesh, animations given by the caller.
std::string Skeleton(const std::string& version, const std::string& animations,
                     const std::string& extraBones = "") {
  // Both arguments are pasted in as raw JSON: animations must be comma-separated "name":{...}
  // members, and extraBones needs a leading comma because it follows the hand bone. The "blade"
  // mesh has as many vertex numbers as uv numbers, so they are plain x,y pairs. The "weighted"
  // mesh has more, so each vertex is an influence count followed by bone index, x, y and weight
  // for each influence.
  return R"({"skeleton":{"spine":")" + version + R"("},
    "bones":[{"name":"root"},{"name":"arm","parent":"root","x":30,"rotation":90},
             {"name":"hand","parent":"arm","x":10})" +
         extraBones + R"(],
    "slots":[{"name":"body","bone":"root","attachment":"red"},
             {"name":"arm","bone":"arm","attachment":"blade"}],
    "skins":[{"name":"default","attachments":{
       "body":{"red":{"width":20,"height":20}},
       "arm":{"blade":{"type":"mesh","path":"blue","uvs":[0,1,1,1,1,0,0,0],
                       "triangles":[0,1,2,2,3,0],"vertices":[0,-5,10,-5,10,5,0,5]},
              "weighted":{"type":"mesh","path":"blue","uvs":[0,0,1,0],"triangles":[],
                          "vertices":[2,0,0,0,0.5,1,0,0,0.5, 1,2,0,0,1]}}}},
             {"name":"alt","attachments":{"body":{"red":{"name":"blue","width":20,"height":20}}}}],
    "animations":{)" +
         animations + "}}";
}

TEST(SpineAtlas, BothLayoutsGiveTheSameRegions) {
  for (const char* text : {kAtlas38, kAtlas4}) {
    const auto atlas = Atlas(text);
    ASSERT_TRUE(atlas) << text;
    ASSERT_EQ(atlas->pages.size(), 1u);
    // The fixture's load hook returns this address for whatever path it is given, so finding it
    // here shows that the page keeps what the hook returned.
    EXPECT_EQ(atlas->pages[0].texture, &g_pageToken);
    const SpineAtlasRegion* blue = atlas->FindRegion("blue");
    ASSERT_TRUE(blue);
    // Blue starts at x 4 on a page 8 wide, giving u from 4/8 to 8/8, and fills the height of 4.
    // These fractions are exact in binary, so the floats can be compared without a tolerance.
    EXPECT_EQ((std::vector<float>{blue->u, blue->v, blue->u2, blue->v2}),
              (std::vector<float>{0.5f, 0.0f, 1.0f, 1.0f}));
    // The 4.x text has no line for the original size, so there the value has to fall back to the
    // width in bounds.
    EXPECT_EQ(blue->originalWidth, 4);
  }
  // A region stored turned takes its height across the page.
  const auto turned = Atlas("p.png\nsize:8,4\nr\nbounds:0,0,2,4\nrotate:90\n");
  ASSERT_TRUE(turned);
  // The region is 2 x 4 but lies turned, so it covers 4 across and 2 down: u2 is 4/8 and v2 is
  // 2/4. Ignoring the turn would give 0.25 and 1.
  EXPECT_EQ(turned->regions[0].u2, 0.5f);
  EXPECT_EQ(turned->regions[0].v2, 0.5f);
}

TEST(SpineAtlas, RefusesDamagedAtlases) {
  // In order: an entry with no page before it, a coordinate that is no number, a coordinate far
  // too large, and bounds with two of its four values.
  for (const char* text : {"r: 1\n", "p.png\nr\nbounds:0,0,x,4\n", "p.png\nr\nxy: 99999999, 0\n",
                           "p.png\nr\nbounds:1,2\n"}) {
    std::string error;
    EXPECT_FALSE(Atlas(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // Regions beyond their 8 x 4 page (turned ones measured across), and binary junk where the
  // page name belongs, name the fault without repeating the junk.
  struct Case {
    const char* text;
    // A part of the expected message, or null where the atlas must be accepted. The null case is 4
    // x 6 turned, which takes 6 across and 4 down and just fits the page; 6 x 2 turned would need
    // 6 down and does not.
    const char* error;
  } cases[] = {
      {"p.png\nr\nbounds:6,0,4,4\n", "outside its page"},
      {"p.png\nr\nbounds:0,0,4,6\nrotate:90\n", nullptr},
      {"p.png\nr\nbounds:0,0,6,2\nrotate:90\n", "outside its page"},
      {"p.png\nr\nbounds:0,0,-1,4\n", "outside its page"},
      {"\x89PNG\x1a\x01\nr\nbounds:0,0,4,4\n", "a page name that is no text"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto atlas = Atlas(c.text, &error);
    if (!c.error) {
      EXPECT_TRUE(atlas) << c.text << error;
      continue;
    }
    EXPECT_FALSE(atlas) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The 0x1a byte occurs in the junk page name, so its absence shows that the name was not
    // copied into the message.
    EXPECT_EQ(error.find('\x1a'), std::string::npos);
  }
}

TEST(SpineSkeleton, SetupPoseStandsOnTheScreenAndMirrors) {
  const auto atlas = Atlas(kAtlas38);
  const auto data = Read(*atlas, Skeleton("3.8.99", ""));
  ASSERT_TRUE(data);
  SpineSkeleton skeleton(*data);
  skeleton.x = 100;
  skeleton.y = 100;
  struct Case {
    float scaleX;
    // With the skeleton at (100, 100), the arm is 30 to the right and the hand 10 further up the
    // screen, where y shrinks: (130, 90). Mirroring turns the 30 to the left, giving x 70, and
    // leaves y alone.
    float handX, handY;
  } cases[] = {{1, 130, 90}, {-1, 70, 90}};
  for (const Case& c : cases) {
    skeleton.scaleX = c.scaleX;
    // Position and scale reach the bones' world values through this call, so it has to follow each
    // change of scaleX.
    skeleton.UpdateWorldTransform();
    const SpineBone& hand = skeleton.bones[2];
    EXPECT_NEAR(hand.worldX, c.handX, 1e-4) << c.scaleX;
    EXPECT_NEAR(hand.worldY, c.handY, 1e-4) << c.scaleX;
  }
  // The region's corners, bottom-left first; the weighted mesh's first vertex halfway between
  // the root and the arm, its second on the hand.
  skeleton.scaleX = 1;
  // The loop ended mirrored, so the bones must be worked out again at scale 1 before any vertices
  // are computed from them.
  skeleton.UpdateWorldTransform();
  float quad[8];
  skeleton.ComputeWorldVertices(skeleton.slots[0], quad);
  // The 20 x 20 region is centred on the root at (100, 100), so its corners are 10 away on each
  // axis. From the bottom-left they run through top-left and top-right to bottom-right.
  EXPECT_EQ((std::vector<float>(quad, quad + 8)),
            (std::vector<float>{90, 110, 90, 90, 110, 90, 110, 110}));
  // The slot shows "blade" in the setup pose. Assigning the other attachment directly changes what
  // is drawn without an animation or a skin. It has two vertices, hence the buffer of four floats.
  skeleton.slots[1].attachment = skeleton.GetAttachment(1, "weighted");
  ASSERT_TRUE(skeleton.slots[1].attachment);
  float mesh[4];
  skeleton.ComputeWorldVertices(skeleton.slots[1], mesh);
  // Half of the root's (100, 100) plus half of the arm's (130, 100) gives (115, 100).
  EXPECT_NEAR(mesh[0], 115, 1e-4);
  EXPECT_NEAR(mesh[1], 100, 1e-4);
  EXPECT_NEAR(mesh[2], 130, 1e-4);
  EXPECT_NEAR(mesh[3], 90, 1e-4);
}

// A child 10 along a turned, scaled (or mirrored) parent takes from it only what its inherit
// mode keeps; the same holds on the screen, where y runs downward.
TEST(SpineSkeleton, InheritModesLeaveOutWhatTheyName) {
  struct Case {
    const char* mode;
    float parentScaleX;
    // What is expected of the child's world x axis with y upward: its direction in degrees and its
    // length. The sign is that of the whole matrix, -1 when the child comes out mirrored. A parent
    // turned by 90 with scaleX -1 has its x axis pointing down, hence the -90 rows.
    float angle, scale, determinantSign;
  } cases[] = {
      {"normal", 2, 90, 2, 1},
      {"onlyTranslation", 2, 0, 1, 1},
      {"noRotationOrReflection", 2, 0, 2, 1},
      {"noScale", 2, 90, 1, 1},
      {"noScaleOrReflection", 2, 90, 1, 1},
      {"normal", -1, -90, 1, -1},
      {"noRotationOrReflection", -1, 0, 1, 1},
      {"noScale", -1, -90, 1, -1},
      {"noScaleOrReflection", -1, -90, 1, 1},
  };
  const auto atlas = Atlas(kAtlas38);
  for (const Case& c : cases) {
    const std::string json = R"({"bones":[{"name":"root"},
        {"name":"p","parent":"root","rotation":90,"scaleX":)" +
                             std::to_string(c.parentScaleX) + R"(,"scaleY":)" +
                             std::to_string(std::fabs(c.parentScaleX)) + R"(},
        {"name":"c","parent":"p","x":10,"transform":")" +
                             c.mode + R"("}]})";
    const auto data = Read(*atlas, json);
    ASSERT_TRUE(data) << c.mode;
    SpineSkeleton skeleton(*data);
    for (const float scaleY : {-1.0f, 1.0f}) {
      skeleton.scaleY = scaleY;
      skeleton.UpdateWorldTransform();
      const SpineBone& child = skeleton.bones[2];
      const float up = -scaleY;  // turns the world back to y growing upward
      const std::string label = std::string(c.mode) + " " + std::to_string(c.parentScaleX) +
                                (scaleY > 0 ? " on the screen" : "");
      // The mode does not affect where the child stands: 10 along the parent's turned x axis is
      // (0, 20) for scale 2 and (0, -10) for scale -1.
      EXPECT_NEAR(child.worldX, 0, 1e-4) << label;
      EXPECT_NEAR(child.worldY * up, 10 * c.parentScaleX, 1e-4) << label;
      // Taking the remainder by 360 compares directions rather than numbers, so two angles a full
      // turn apart count as equal.
      EXPECT_NEAR(std::remainder(std::atan2(child.c * up, child.a) * 180 / M_PI - c.angle, 360), 0,
                  1e-3)
          << label;
      EXPECT_NEAR(std::hypot(child.a, child.c), c.scale, 1e-4) << label;
      // Flipping y negates the determinant, so it is multiplied by up as well; otherwise the two
      // scaleY passes would disagree about mirroring.
      const float det = (child.a * child.d - child.b * child.c) * up;
      EXPECT_EQ(det > 0 ? 1.0f : -1.0f, c.determinantSign) << label;
    }
  }
}

TEST(SpineSkeleton, SkinsReplaceAttachmentsAndFallBackToTheDefault) {
  const auto atlas = Atlas(kAtlas38);
  const auto data = Read(*atlas, Skeleton("3.8.99", ""));
  ASSERT_TRUE(data);
  SpineSkeleton skeleton(*data);
  EXPECT_EQ(skeleton.slots[0].attachment->region->name, "red");
  skeleton.SetSkin(data->FindSkin("alt"));
  // The slots look up their setup attachment names again here, now through the new skin. The name
  // "red" stays the same, but "alt" maps it to the region "blue".
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(skeleton.slots[0].attachment->region->name, "blue");
  // "alt" holds nothing for the arm slot, so the lookup falls through to the very object in the
  // default skin, compared here by pointer.
  EXPECT_EQ(skeleton.slots[1].attachment, data->defaultSkin->Find(1, "blade"));
}

TEST(SpineAnimation, BoneValuesAtTimes) {
  // Rotation and translation keys are offsets from the setup pose and scale keys are factors. A
  // quarter of the way to angle 40 the arm is therefore at 90 + 10 = 100. A coordinate left out of
  // a translate key counts as 0, so y is halfway to -10 at time 1.
  const std::string a38 = R"(
    "lin":{"bones":{"arm":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":40}]}}},
    "step":{"bones":{"arm":{"rotate":[{"time":0,"angle":0,"curve":"stepped"},{"time":1,"angle":40}]}}},
    "ease":{"bones":{"arm":{"rotate":[{"time":0,"angle":0,"curve":0.25,"c2":0,"c3":0.75,"c4":1},
                                      {"time":1,"angle":90}]}}},
    "move":{"bones":{"arm":{"translate":[{"time":0.5,"x":10},{"time":1.5,"x":20,"y":-10}],
                            "scale":[{"time":0,"x":2,"y":3}]}}})";
  // The 4.x curve gives its control points in the units of the key, time and value, where 3.8 uses
  // fractions from 0 to 1. The 90 here matches c4 of 1 above, so both forms must give the same
  // eased angle. At time 0.25 the curve has covered about 0.18236 of 90 degrees, or 16.412.
  const std::string a4 = R"(
    "ease":{"bones":{"arm":{"rotate":[{"time":0,"value":0,"curve":[0.25,0,0.75,90]},
                                      {"time":1,"value":90}]}}},
    "move":{"bones":{"arm":{"translatex":[{"time":0.5,"value":10},{"time":1.5,"value":20}]}}})";
  const auto atlas = Atlas(kAtlas38);
  const auto d38 = Read(*atlas, Skeleton("3.8.99", a38));
  const auto d4 = Read(*atlas, Skeleton("4.1.20", a4));
  ASSERT_TRUE(d38 && d4);
  struct Case {
    const SpineSkeletonData* data;
    const char* animation;
    bool loop;
    float time;
    float rotation, x, y, scaleX;
  } cases[] = {
      {d38.get(), "lin", false, 0.25f, 100, 30, 0, 1},
      {d38.get(), "lin", false, 7.0f, 130, 30, 0, 1},  // held at the end
      {d38.get(), "lin", true, 1.25f, 100, 30, 0, 1},  // looped
      {d38.get(), "step", false, 0.99f, 90, 30, 0, 1},
      {d38.get(), "ease", false, 0.5f, 135, 30, 0, 1},
      {d38.get(), "ease", false, 0.25f, 106.41205f, 30, 0, 1},
      {d38.get(), "move", false, 0.25f, 90, 30, 0, 2},  // before the first key: the setup pose
      {d38.get(), "move", false, 1.0f, 90, 45, -5, 2},
      {d4.get(), "ease", false, 0.25f, 106.41205f, 30, 0, 1},
      {d4.get(), "move", false, 1.0f, 90, 45, 0, 1},
  };
  for (const Case& c : cases) {
    // Each case starts with a fresh skeleton and state, so a value left by an earlier animation
    // cannot pass for the setup pose.
    SpineSkeleton skeleton(*c.data);
    SpineAnimationStateData stateData(*c.data);
    SpineAnimationState state(stateData);
    ASSERT_TRUE(state.SetAnimation(0, c.data->FindAnimation(c.animation), c.loop));
    // Update only moves the clock; Apply then writes the pose into the bones. The checks read
    // local values, so no world transform is needed.
    state.Update(c.time);
    state.Apply(skeleton);
    const SpineBone& arm = skeleton.bones[1];
    const std::string label = std::string(c.animation) + " at " + std::to_string(c.time);
    EXPECT_NEAR(arm.rotation, c.rotation, 1e-3) << label;
    EXPECT_NEAR(arm.x, c.x, 1e-4) << label;
    EXPECT_NEAR(arm.y, c.y, 1e-4) << label;
    EXPECT_NEAR(arm.scaleX, c.scaleX, 1e-4) << label;
  }
}

TEST(SpineAnimationState, QueuesDelaysAndMixes) {
  // The second key of "a" repeats the first angle and is there to make the animation last 1 s. The
  // keys of "c" all stand at time 0, so its pose is the same at every moment and changes seen
  // below come from the mix.
  const std::string animations = R"(
    "a":{"bones":{"arm":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":0}]}}},
    "c":{"bones":{"arm":{"rotate":[{"time":0,"angle":40}]}},
         "slots":{"body":{"attachment":[{"time":0,"name":null}],
                          "color":[{"time":0,"color":"ff000080"}]}}})";
  const auto atlas = Atlas(kAtlas38);
  const auto data = Read(*atlas, Skeleton("3.8.99", animations));
  ASSERT_TRUE(data);
  const SpineAnimation* a = data->FindAnimation("a");
  const SpineAnimation* c = data->FindAnimation("c");
  SpineSkeleton skeleton(*data);
  SpineAnimationStateData stateData(*data);
  // A mix naming an animation that the data lacks is refused.
  EXPECT_FALSE(stateData.SetMix("a", "nothing", 0.4f));
  ASSERT_TRUE(stateData.SetMix("a", "c", 0.4f));
  SpineAnimationState state(stateData);

  // Queued after a non-looping "a" of 1 s, less the 0.4 s mix.
  state.SetAnimation(0, a, false);
  // A delay of 0 asks for the start to be worked out from the entry before: 1 s less the 0.4 s
  // mix, so "c" begins at 0.6 s.
  ASSERT_TRUE(state.AddAnimation(0, c, true, 0));
  state.Update(0.5f);
  EXPECT_EQ(state.GetCurrent(0)->animation, a);
  // The track now stands at 0.8 s, past the start at 0.6 s. The surplus of 0.2 s is carried into
  // the new entry rather than lost.
  state.Update(0.3f);
  const SpineTrackEntry* current = state.GetCurrent(0);
  EXPECT_EQ(current->animation, c);
  EXPECT_NEAR(current->trackTime, 0.2f, 1e-5);
  state.Apply(skeleton);
  EXPECT_NEAR(skeleton.bones[1].rotation, 90 + 20, 1e-3);  // halfway through the mix
  // The key's alpha is hex 80, or 128 of 255. Halfway from the setup alpha of 1 that gives about
  // 0.751.
  EXPECT_NEAR(skeleton.slots[0].color.a, 1.0f + (128 / 255.0f - 1) * 0.5f, 1e-5);
  EXPECT_EQ(skeleton.slots[0].attachment, nullptr);  // attachments switch at once
  // The entry has now run for 0.5 s, longer than the 0.4 s mix, so "c" applies in full: 90 + 40.
  state.Update(0.3f);
  state.Apply(skeleton);
  EXPECT_NEAR(skeleton.bones[1].rotation, 130, 1e-3);

  // A delayed first entry waits; the state's time scale speeds everything.
  SpineAnimationState delayed(stateData);
  delayed.timeScale = 2;
  // Track 3 is used while the lower ones stay empty. The entry can be read through GetCurrent even
  // while its delay is still running.
  delayed.AddAnimation(3, c, false, 1.0f);
  delayed.Update(0.25f);
  // A step of 0.25 s at double speed takes 0.5 off the delay of 1.
  EXPECT_NEAR(delayed.GetCurrent(3)->delay, 0.5f, 1e-6);
  // This step counts as 1 s: the first half uses up the remaining delay and the second half
  // becomes track time.
  delayed.Update(0.5f);
  EXPECT_NEAR(delayed.GetCurrent(3)->trackTime, 0.5f, 1e-6);
  EXPECT_FALSE(delayed.SetAnimation(SpineAnimationState::kMaxTracks, c, false));
}

TEST(SpineSkeletonJson, RefusesDamagedSkeletons) {
  const auto atlas = Atlas(kAtlas38);
  struct Case {
    std::string json;
    // A part of the expected message, or null where the skeleton must load. The first "out of
    // range" mesh has a triangle using vertex 2 of two vertices, the second a weight on bone 5 of
    // a single bone. The deform key would write two values from index 7 into a mesh of eight
    // numbers.
    const char* error;
  } cases[] = {
      {R"({"bones":[]})", "no bones"},
      {R"({"bones":[{"name":"a","parent":"b"}]})", "unknown parent"},
      {R"({"bones":[{"name":"a"},{"name":"b","parent":0}]})", "other than a name"},
      {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"x"}]})", "unknown bone"},
      {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","color":"zz"}]})", "colour"},
      {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default",
          "attachments":{"s":{"m":{"type":"mesh","path":"red","uvs":[0,0,1,1],
          "triangles":[0,1,2],"vertices":[0,0,1,1]}}}}]})",
       "out of range"},
      {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default",
          "attachments":{"s":{"m":{"type":"mesh","path":"red","uvs":[0,0],
          "triangles":[],"vertices":[1,5,0,0,1]}}}}]})",
       "out of range"},
      {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default",
          "attachments":{"s":{"r":{"path":"green"}}}}]})",
       "not found"},
      {Skeleton("3.8.99", R"("d":{"deform":{"default":{"arm":{"blade":[{"offset":7,
          "vertices":[1,2]}]}}}})"),
       "does not fit"},
      {Skeleton("3.8.99", R"("d":{"drawOrder":[{"offsets":[{"slot":"arm","offset":5}]}]})"),
       "out of range"},
      {R"({"bones":[{"name":"a"}])", "JSON error"},
      {std::string(100, '[') + std::string(100, ']'), "too deep"},
      {R"({"bones":[{"name":"a","x":1e300}],"skeleton":{"spine":4}})", nullptr},  // held in range
  };
  for (const Case& c : cases) {
    std::string error;
    const auto data = Read(*atlas, c.json, &error);
    // This case has an x far beyond the range of float and a version given as a number; neither
    // may stop the skeleton from loading.
    if (!c.error) {
      EXPECT_TRUE(data) << error;
      continue;
    }
    EXPECT_FALSE(data) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
  }
}

TEST(SpineAnimation, DeformAndDrawOrderKeys) {
  // A deform key without vertices means no displacement. The offset counts single floats, so
  // offset 2 with two values moves vertex 1 alone. In the draw order, an offset of 1 moves "body"
  // one place later, behind "arm" in the list.
  const std::string animations = R"(
    "d":{"deform":{"default":{"arm":{"blade":[{"time":0},{"time":1,"offset":2,"vertices":[4,6]}]}}},
         "drawOrder":[{"time":0.5,"offsets":[{"slot":"body","offset":1}]}]})";
  const auto atlas = Atlas(kAtlas38);
  const auto data = Read(*atlas, Skeleton("3.8.99", animations));
  ASSERT_TRUE(data);
  SpineSkeleton skeleton(*data);
  SpineAnimationStateData stateData(*data);
  SpineAnimationState state(stateData);
  state.SetAnimation(0, data->FindAnimation("d"), false);
  // Time 0.5 is halfway between the deform keys, so [4, 6] becomes [2, 3]. It is also exactly the
  // time of the draw order key, which must already count.
  state.Update(0.5f);
  state.Apply(skeleton);
  EXPECT_EQ(skeleton.slots[1].deform, (std::vector<float>{0, 0, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(skeleton.drawOrder, (std::vector<int>{1, 0}));
  // Apply changed only local values and the deform; the world vertices need the bones' world
  // transforms, which have not been worked out before this.
  skeleton.UpdateWorldTransform();
  float world[8];
  skeleton.ComputeWorldVertices(skeleton.slots[1], world);
  // The arm points up the screen: local x runs up, local y to the left.
  // Vertex 1 sits at (12, -2) on the arm once deformed.
  EXPECT_NEAR(world[2], 32, 1e-4);
  // The setup vertex (10, -5) plus the deform (2, 3) gives (12, -2). From the arm at (30, 0), 12
  // up the screen is y -12, and -2 to the left is 2 to the right, x 32.
  EXPECT_NEAR(world[3], -12, 1e-4);
}

// The area of the clipped pieces of a 10 x 10 square (two triangles) for a few clip polygons,
// convex and concave, either winding; texture coordinates follow the positions.
TEST(SpineClipper, ClipsTrianglesToConvexAndConcavePolygons) {
  const float square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
  struct Case {
    std::vector<float> polygon;
    float area;
  } cases[] = {
      {{0, 0, 10, 0, 0, 10}, 50},                      // a triangle
      {{0, 10, 10, 0, 0, 0}, 50},                      // the same, turned the other way
      {{-5, -5, 5, -5, 5, 5, -5, 5}, 25},              // a square over one corner
      {{0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10}, 64},  // an L, concave
      {{0, 0, 10, 10, 20, 20}, 100},                   // degenerate: nothing clipped
  };
  for (const Case& c : cases) {
    SpineClipper clipper;
    // The second argument counts floats, not points: a triangle passes 6.
    clipper.Start(c.polygon.data(), static_cast<int>(c.polygon.size()), 3);
    std::vector<float> positions, outUVs;
    // Points on one line enclose no area, so the clipper stays inactive. The triangles are then
    // taken over unclipped, written out in index order, and the area is the full 100.
    if (clipper.Active()) {
      clipper.ClipTriangles(square, uvs, indices, 6, positions, outUVs);
    } else {
      positions.assign({0, 0, 10, 0, 10, 10, 10, 10, 0, 10, 0, 0});
      outUVs.assign({0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0});
    }
    // The output has no index list: every triangle is written out as three x,y pairs, six floats.
    ASSERT_EQ(positions.size() % 6, 0u);
    float area = 0;
    for (size_t i = 0; i + 6 <= positions.size(); i += 6) {
      // Half the absolute cross product of two edges is the triangle's area. Without the absolute
      // value, pieces wound in opposite ways would cancel out. Overlapping pieces would raise the
      // sum, so it also shows that the concave L, 10 x 4 plus 4 x 6 = 64, is covered once.
      area += std::fabs((positions[i + 2] - positions[i]) * (positions[i + 5] - positions[i + 1]) -
                        (positions[i + 4] - positions[i]) * (positions[i + 3] - positions[i + 1])) /
              2;
    }
    EXPECT_NEAR(area, c.area, 1e-3) << c.area;
    for (size_t i = 0; i < positions.size(); ++i) {
      // Texture coordinates run from 0 to 1 while positions run from 0 to 10. Corners newly made
      // by a cut must keep that ratio, which holds only if their coordinates are interpolated at
      // the same point.
      EXPECT_NEAR(outUVs[i], positions[i] / 10, 1e-5);
    }
  }
}

}  // namespace
