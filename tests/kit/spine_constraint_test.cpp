// Skeleton constraints against closed forms: IK chains reaching, bending, easing and stretching,
// transform constraints copying with offsets, path constraints spacing bones along straight and
// circular paths, the update order, constraint timelines, skeleton bounds, and damaged
// constraint sections refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/spine.h"
#include "spine_fixture.h"

namespace {

constexpr float kDegrees = static_cast<float>(180.0 / M_PI);
// NaN equals nothing, itself included, so it has to be looked for with std::isnan. The IK test
// looks only at upperRotation, so a case sets both rotations to kAny or neither.
constexpr float kAny = NAN;  // a value a case does not check

// The world angle of a bone's x-axis in degrees, in a skeleton whose y grows upward.
float WorldAngle(const SpineBone& bone) {
  // (a, c) is where the bone's x-axis points in the world, so a positive scale does not alter the
  // angle.
  return std::atan2(bone.c, bone.a) * kDegrees;
}

float AngleDifference(float a, float b) {
  // The result lies between -180 and 180, so angles a full turn apart count as equal: 349.8363 and
  // -10.1637 differ by 0. Comparing the raw numbers would fail on that.
  return std::remainder(a - b, 360.0f);
}

// Poses with the skeleton's y growing upward (a scaleY of -1 undoes the screen's downward y), so
// the root is the identity and the numbers read as on paper.
void PoseUpward(SpineSkeleton& skeleton) {
  skeleton.scaleY = -1;
  // This runs the constraints along with the bones, so the tests can read a constraint's result
  // right after it.
  skeleton.UpdateWorldTransform();
}

std::unique_ptr<SpineAtlas> TestAtlas() {
  // The reader takes an atlas, but the skeletons here carry only paths and bounding boxes, so no
  // case depends on its regions.
  return Atlas(kAtlas38);
}

// A leg: "upper" (100 long) at the origin, "lower" (100 long) at its end, "foot" at the end of
// that, and a "target" bone; one IK constraint with the given fields.
std::string Leg(const std::string& ik, float targetX, float targetY,
                const std::string& animations = "", const std::string& upper = "") {
  // Tests reach the bones by index: root 0, upper 1, lower 2, foot 3, target 4, so the order must
  // stay. `ik` follows a comma and may not be empty, while `upper` has to bring its own leading
  // comma.
  return R"({"skeleton":{"spine":"4.1.20"},
    "bones":[{"name":"root"},{"name":"upper","parent":"root","length":100)" +
         upper + R"(},
             {"name":"lower","parent":"upper","x":100,"length":100},
             {"name":"foot","parent":"lower","x":100},
             {"name":"target","parent":"root","x":)" +
         std::to_string(targetX) + R"(,"y":)" + std::to_string(targetY) + R"(}],
    "ik":[{"name":"leg","target":"target",)" +
         ik + R"(}],
    "animations":{)" +
         animations + "}}";
}

// Two-bone angles follow from the triangle of the two lengths and the target distance. For (120,
// 80) the distance is 144.222 at 33.6901 degrees, and acos(72.111 / 100) is 43.8538. The upper
// bone turns to 33.6901 - 43.8538 = -10.1637 and the lower by twice 43.8538. Bending the other way
// adds where this subtracts, giving 77.5438.
TEST(SpineIk, ChainsReachBendEaseAndStretch) {
  struct Case {
    const char* label;
    // Fields of the constraint after its name and target. With softness 20 the easing starts 20
    // short of the full reach of 200. A target at 195 is 15 into that stretch and the foot stops
    // at 195 - (15 - 20 * (1 - 0.625 * 0.625)) = 192.1875.
    std::string ik;
    float targetX, targetY;
    // Values of the applied pose, after the constraint. Stretching a reach of 200 to a target at
    // 250 scales the upper bone by 1.25; half mixed, a needed scale of 1.5 becomes 1.25 and a turn
    // of 90 becomes 45.
    float upperRotation, upperScaleX, upperScaleY, lowerRotation;
    // For a one-bone chain this is "lower", whose origin sits at the end of the upper bone; for
    // two bones it is "foot".
    const char* tipBone;  // the end of the constrained chain
    // Where the tip lands with y upward. It is not always the target: half mixed, the foot stops
    // at (177.5714, 53.7643).
    float tipX, tipY;
    // Pasted into the upper bone's JSON object, so it starts with a comma.
    std::string upper = "";  // more fields of the upper bone
  } cases[] = {
      {"two bones reach the target", R"("bones":["upper","lower"])", 120, 80, -10.1637f, 1, 1,
       87.7076f, "foot", 120, 80},
      {"bent the other way", R"("bones":["upper","lower"],"bendPositive":false)", 120, 80, 77.5438f,
       1, 1, -87.7076f, "foot", 120, 80},
      {"half mixed", R"("bones":["upper","lower"],"mix":0.5)", 120, 80, -5.0819f, 1, 1, 43.8538f,
       "foot", 177.5714f, 53.7643f},
      {"softness eases the last stretch", R"("bones":["upper","lower"],"softness":20)", 195, 0,
       -16.0673f, 1, 1, 32.1345f, "foot", 192.1875f, 0},
      {"out of reach points straight", R"("bones":["upper","lower"])", 250, 0, 0, 1, 1, 0, "foot",
       200, 0},
      {"out of reach stretches", R"("bones":["upper","lower"],"stretch":true)", 250, 0, 0, 1.25f, 1,
       0, "foot", 250, 0},
      {"one bone compresses", R"("bones":["upper"],"compress":true)", 0, 50, 90, 0.5f, 1, 0,
       "lower", 0, 50},
      {"one bone stretches", R"("bones":["upper"],"stretch":true)", 0, 150, 90, 1.5f, 1, 0, "lower",
       0, 150},
      {"one bone stretches uniformly", R"("bones":["upper"],"stretch":true,"uniform":true)", 0, 150,
       90, 1.5f, 1.5f, 0, "lower", 0, 150},
      {"one bone half mixed", R"("bones":["upper"],"stretch":true,"mix":0.5)", 0, 150, 45, 1.25f, 1,
       0, "lower", 100 * 1.25f * 0.70710678f, 100 * 1.25f * 0.70710678f},
      // Scaled upper legs: the angles differ, the foot still lands on the target.
      {"a parent scaled alike", R"("bones":["upper","lower"])", 150, 250, kAny, 2, 2, kAny, "foot",
       150, 250, R"(,"scaleX":2,"scaleY":2)"},
      {"a parent scaled unevenly", R"("bones":["upper","lower"])", 150, 100, kAny, 1, 2, kAny,
       "foot", 150, 100, R"(,"scaleY":2)"},
  };
  const auto atlas = TestAtlas();
  for (const Case& c : cases) {
    std::string error;
    const auto data = Read(*atlas, Leg(c.ik, c.targetX, c.targetY, "", c.upper), &error);
    // Stops the whole test, since going on would dereference null data.
    ASSERT_TRUE(data) << c.label << ": " << error;
    SpineSkeleton skeleton(*data);
    // Upward y, and the screen's downward y where the tip lands mirrored with the same local
    // angles.
    for (const float scaleY : {-1.0f, 1.0f}) {
      // The same skeleton is posed twice, so the second pass also shows that nothing of the first
      // leaks into it.
      skeleton.scaleY = scaleY;
      skeleton.UpdateWorldTransform();
      const std::string label = std::string(c.label) + (scaleY > 0 ? " on the screen" : "");
      const SpineBone& upper = skeleton.bones[1];
      const SpineBone& lower = skeleton.bones[2];
      // Scaled legs have other angles than the plain triangle gives, so for them only the scales
      // and the landing point are compared.
      if (!std::isnan(c.upperRotation)) {
        EXPECT_NEAR(AngleDifference(upper.arotation, c.upperRotation), 0, 1e-3) << label;
        EXPECT_NEAR(AngleDifference(lower.arotation, c.lowerRotation), 0, 1e-3) << label;
      }
      EXPECT_NEAR(upper.ascaleX, c.upperScaleX, 1e-4) << label;
      EXPECT_NEAR(upper.ascaleY, c.upperScaleY, 1e-4) << label;
      const SpineBone& tip = skeleton.bones[data->FindBone(c.tipBone)];
      EXPECT_NEAR(tip.worldX, c.tipX, 0.01) << label;
      // With y upward scaleY is -1 and the factor is 1; on the screen it is -1, so a tip at 80 has
      // to land at -80.
      EXPECT_NEAR(tip.worldY, -scaleY * c.tipY, 0.01) << label;
    }
  }
}

// A target at (50, 20) turned 45 degrees and a bone at the origin turned 10; one transform
// constraint with the given fields.
std::string Copy(const std::string& version, const std::string& fields, float targetRotation = 45,
                 float boneRotation = 10, float targetScaleX = 1) {
  // Bone indexes are root 0, target 1, bone 2. `fields` follows a comma and may not be empty, and
  // the version text decides which field names and rules the reader applies.
  return R"({"skeleton":{"spine":")" + version + R"("},
    "bones":[{"name":"root"},
             {"name":"target","parent":"root","x":50,"y":20,"rotation":)" +
         std::to_string(targetRotation) + R"(,"scaleX":)" + std::to_string(targetScaleX) + R"(},
             {"name":"bone","parent":"root","rotation":)" +
         std::to_string(boneRotation) + R"(}],
    "transform":[{"name":"copy","bones":["bone"],"target":"target",)" +
         fields + "}]}";
}

// Absolute mode moves the bone towards the target's value plus the offset: 45 + 30 = 75, or 10 +
// (75 - 10) / 2 = 42.5 at half mix. Relative mode adds both to the bone's own turn: 10 + 45 + 30 =
// 85. A mix left out counts as 1, except that mixY takes the value of mixX.
TEST(SpineTransformConstraint, CopiesWithOffsetsAndMixes) {
  // With mixX at 0 and mixY left out, y stays put as well, so these four fields are enough to turn
  // the constraint off.
  const std::string only = R"("mixRotate":0,"mixX":0,"mixScaleX":0,"mixShearY":0)";
  struct Case {
    const char* label;
    std::string json;
    // An offset of x 10 lies along the target's axes, turned 45 degrees, so it adds 7.0711 each
    // way: x is 50 + 7.0711, and y is half of 20 + 7.0711. From -170 towards 170 + 30 = 200 the
    // difference is 370. The short way takes it as 10 and ends at -165, while local mode in 4.2
    // takes half of 370 and ends at 15.
    float rotation, x, y, scaleX;
  } cases[] = {
      {"absolute world", Copy("4.1", R"("rotation":30,"mixX":0,"mixScaleX":0,"mixShearY":0)"), 75,
       0, 0, 1},
      {"absolute world half mixed",
       Copy("4.1", R"("rotation":30,"mixRotate":0.5,"mixX":0,"mixScaleX":0,"mixShearY":0)"), 42.5f,
       0, 0, 1},
      {"relative world",
       Copy("4.1", R"("rotation":30,"relative":true,"mixX":0,"mixScaleX":0,"mixShearY":0)"), 85, 0,
       0, 1},
      {"relative local",
       Copy("4.1",
            R"("rotation":30,"local":true,"relative":true,"mixX":0,"mixScaleX":0,"mixShearY":0)"),
       85, 0, 0, 1},
      {"3.8 names its mixes apart",
       Copy("3.8.99", R"("rotation":30,"translateMix":0,"scaleMix":0,"shearMix":0)"), 75, 0, 0, 1},
      {"position with an offset",
       Copy("4.1", R"("x":10,"mixRotate":0,"mixY":0.5,"mixScaleX":0,"mixShearY":0)"), 10, 57.0711f,
       13.5355f, 1},
      {"scale half mixed",
       Copy("4.1", R"("mixRotate":0,"mixX":0,"mixScaleX":0.5,"mixShearY":0)", 45, 0, 2), 0, 0, 0,
       1.5f},
      {"the short way round",
       Copy("4.1", R"("rotation":30,"mixRotate":0.5,"mixX":0,"mixScaleX":0,"mixShearY":0)", 170,
            -170),
       -165, 0, 0, 1},
      {"local, the short way round",
       Copy("4.1", R"("rotation":30,"local":true,"mixRotate":0.5,"mixX":0,"mixScaleX":0,
                      "mixShearY":0)",
            170, -170),
       -165, 0, 0, 1},
      {"local in 4.2, the long way round",
       Copy("4.2.10", R"("rotation":30,"local":true,"mixRotate":0.5,"mixX":0,"mixScaleX":0,
                         "mixShearY":0)",
            170, -170),
       15, 0, 0, 1},
      {"every mix 0 leaves the bone", Copy("4.1", only), 10, 0, 0, 1},
  };
  const auto atlas = TestAtlas();
  for (const Case& c : cases) {
    std::string error;
    const auto data = Read(*atlas, c.json, &error);
    ASSERT_TRUE(data) << c.label << ": " << error;
    SpineSkeleton skeleton(*data);
    PoseUpward(skeleton);
    const SpineBone& bone = skeleton.bones[2];
    EXPECT_NEAR(AngleDifference(WorldAngle(bone), c.rotation), 0, 1e-3) << c.label;
    EXPECT_NEAR(bone.worldX, c.x, 1e-3) << c.label;
    EXPECT_NEAR(bone.worldY, c.y, 1e-3) << c.label;
    // The length of the world x-axis is the bone's x scale, whatever way it is turned.
    EXPECT_NEAR(std::hypot(bone.a, bone.c), c.scaleX, 1e-4) << c.label;
    // What the constraint did is read back into the applied pose.
    EXPECT_NEAR(AngleDifference(bone.arotation, c.rotation), 0, 1e-3) << c.label;
    EXPECT_NEAR(bone.ascaleX, c.scaleX, 1e-4) << c.label;
  }
}

// A straight open path from (0, 0) to (120, 160) (200 long, at 53.1301 degrees) with three bones
// 40 long at the origin.
std::string StraightPath(const std::string& fields, bool constantSpeed,
                         const std::string& version = "4.1") {
  // The six vertices are handle, anchor, handle, handle, anchor, handle. The inner handles sit at
  // thirds of the line, so the curve runs at an even pace and gives the same points with or
  // without constant speed. Bones are root 0 and b0 to b2 at 1 to 3.
  return R"({"skeleton":{"spine":")" + version + R"("},
    "bones":[{"name":"root"},{"name":"b0","parent":"root","length":40},
             {"name":"b1","parent":"root","length":40},{"name":"b2","parent":"root","length":40}],
    "slots":[{"name":"path","bone":"root","attachment":"line"}],
    "path":[{"name":"along","bones":["b0","b1","b2"],"target":"path",)" +
         fields + R"(}],
    "skins":[{"name":"default","attachments":{"path":{"line":{"type":"path","vertexCount":6,
      "constantSpeed":)" +
         (constantSpeed ? "true" : "false") + R"(,"lengths":[200,400],
      "vertices":[-40,-53.333333,0,0,40,53.333333,80,106.666667,120,160,160,213.333333]}}}}]})";
}

TEST(SpinePathConstraint, SpacesBonesAlongAStraightPath) {
  // Points 25, 75 and 125 along the path. Its direction is (0.6, 0.8), so 25 along is (15, 20), 75
  // is (45, 60) and 125 is (75, 100).
  const std::vector<float> tangent = {15, 20, 45, 60, 75, 100};
  struct Case {
    const char* label;
    // Fixed and length spacing reach the same points here because a length of 40 plus 10 equals a
    // fixed 50. Percentages are of the 200 long path: 0.125 is 25 and 0.25 is 50.
    std::string fields;
    // x and y for each of the three bones. In chain mode each bone starts at the tip of the one
    // before, so they sit at 25, 65 and 105 and the extra spacing of 10 leaves no gaps.
    std::vector<float> positions;
    float angle;  // NaN: not checked
    // Only chainScale changes it: a space of 50 over a bone 40 long gives 1.25. In proportion,
    // three equal bones share 200, so each gets 66.667 and a scale of 1.666667.
    float scaleX;
  } cases[] = {
      {"fixed spacing",
       R"("positionMode":"fixed","position":25,"spacingMode":"fixed","spacing":50)", tangent,
       53.1301f, 1},
      {"length spacing",
       R"("positionMode":"fixed","position":25,"spacingMode":"length","spacing":10)", tangent,
       53.1301f, 1},
      {"half mixed",
       R"("positionMode":"fixed","position":25,"spacingMode":"fixed","spacing":50,
          "mixRotate":0.5,"mixX":0.5,"mixY":0.5)",
       {7.5f, 10, 22.5f, 30, 37.5f, 50},
       26.5651f,
       1},
      {"chain lays each bone from the last tip",
       R"("positionMode":"fixed","position":25,"spacingMode":"length","spacing":10,
          "rotateMode":"chain")",
       {15, 20, 39, 52, 63, 84},
       53.1301f,
       1},
      {"chain scale by percent",
       R"("position":0.125,"spacingMode":"percent","spacing":0.25,"rotateMode":"chainScale")",
       tangent, 53.1301f, 1.25f},
      {"chain scale in proportion",
       R"("spacingMode":"proportional","spacing":1,"rotateMode":"chainScale")",
       {0, 0, 40, 53.333333f, 80, 106.666667f},
       53.1301f,
       1.666667f},
      {"before the start, on along the first handle",
       R"("positionMode":"fixed","position":-50,"spacingMode":"fixed","spacing":50)",
       {-30, -40, 0, 0, 30, 40},
       53.1301f,
       1},
      {"past the end, on beyond the last anchor",
       R"("positionMode":"fixed","position":150,"spacingMode":"fixed","spacing":50)",
       {90, 120, 120, 160, 150, 200},
       53.1301f,
       1},
  };
  const auto atlas = TestAtlas();
  for (const Case& c : cases) {
    // Runs once with lengths measured from the posed curve and once with those stored in the file;
    // on a straight, evenly paced line both must agree.
    for (const bool constantSpeed : {true, false}) {
      const std::string label = std::string(c.label) + (constantSpeed ? "" : ", setup lengths");
      std::string error;
      const auto data = Read(*atlas, StraightPath(c.fields, constantSpeed), &error);
      ASSERT_TRUE(data) << label << ": " << error;
      SpineSkeleton skeleton(*data);
      // The bones start at the origin unturned, which is why half mixes come out as exactly half
      // the position and half the 53.1301 degrees.
      PoseUpward(skeleton);
      for (int i = 0; i < 3; ++i) {
        const SpineBone& bone = skeleton.bones[1 + i];
        EXPECT_NEAR(bone.worldX, c.positions[i * 2], 2e-3) << label << " bone " << i;
        EXPECT_NEAR(bone.worldY, c.positions[i * 2 + 1], 2e-3) << label << " bone " << i;
        EXPECT_NEAR(AngleDifference(WorldAngle(bone), c.angle), 0, 1e-3) << label << " bone " << i;
        EXPECT_NEAR(std::hypot(bone.a, bone.c), c.scaleX, 1e-4) << label << " bone " << i;
      }
    }
  }
}

// A closed circle of radius 100 about the origin from four anchors, eight bones spread evenly
// along it from half way round: each lands on the circle, turned along it, the last ones past
// the closing point.
TEST(SpinePathConstraint, SpreadsBonesAroundAClosedCircle) {
  // This is 100 * 4 / 3 * (sqrt(2) - 1), the usual length that makes a cubic curve follow a
  // quarter circle.
  const float k = 55.2285f;  // handle length for a quarter circle
  std::string bones, names, vertices;
  for (int i = 0; i < 8; ++i) {
    // Each entry brings a leading comma because the root bone is already in the list. The name
    // list below starts empty, so there the first entry has none.
    bones += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"root","length":10})";
    names += std::string(i ? "," : "") + "\"b" + std::to_string(i) + "\"";
  }
  // Four anchors, each with its incoming handle before it and its outgoing one after, running
  // counterclockwise from (100, 0) while y grows upward. The order within a triple matters:
  // swapped handles would put loops into the curve.
  const float points[] = {100,  -k, 100,  0, 100,  k,  k,  100,  0, 100,  -k, 100,
                          -100, k,  -100, 0, -100, -k, -k, -100, 0, -100, k,  -100};
  for (const float p : points) vertices += (vertices.empty() ? "" : ",") + std::to_string(p);
  // The lengths 157 to 628 are running totals of quarter circles of radius 100. A spacing of 0.125
  // is an eighth of the way round, or 45 degrees.
  const std::string json = R"({"skeleton":{"spine":"4.1"},"bones":[{"name":"root"})" + bones +
                           R"(],
    "slots":[{"name":"path","bone":"root","attachment":"circle"}],
    "path":[{"name":"around","bones":[)" +
                           names + R"(],"target":"path","position":0.5,
             "spacingMode":"percent","spacing":0.125}],
    "skins":[{"name":"default","attachments":{"path":{"circle":{"type":"path","closed":true,
      "vertexCount":12,"lengths":[157,314,471,628],"vertices":[)" +
                           vertices + "]}}}}]}";
  const auto atlas = TestAtlas();
  std::string error;
  const auto data = Read(*atlas, json, &error);
  ASSERT_TRUE(data) << error;
  SpineSkeleton skeleton(*data);
  PoseUpward(skeleton);
  for (int i = 0; i < 8; ++i) {
    const SpineBone& bone = skeleton.bones[1 + i];
    // The first space is 0: bone i sits i eighths on from half way round.
    const float around = 180.0f + 45.0f * static_cast<float>(i);
    // The cubic curve is only nearly a circle, off by up to about 0.03 at this radius, so the
    // tolerance cannot be much tighter.
    EXPECT_NEAR(std::hypot(bone.worldX, bone.worldY), 100, 0.05) << i;
    // Bone 4 comes out at 360 degrees, the closing point, and bone 7 at 495, which is 135.
    // Comparing through AngleDifference lets such angles match the range of atan2.
    EXPECT_NEAR(AngleDifference(std::atan2(bone.worldY, bone.worldX) * kDegrees, around), 0, 0.1)
        << i;
    // On a counterclockwise circle the direction of travel is a quarter turn ahead of the radius.
    EXPECT_NEAR(AngleDifference(WorldAngle(bone), around + 90), 0, 0.1) << i;
  }
}

// Constraints run in their order, whatever their kind: a copy of the upper leg's turn made before
// the IK sees the leg unbent, made after it sees the bend.
TEST(SpineSkeleton, ConstraintsRunInTheirOrderAndChildrenFollow) {
  struct Case {
    // The kinds are stored in separate JSON lists, so nothing but these numbers can tell the
    // skeleton to run the copy before the IK or after it.
    int ikOrder, copyOrder;
    float copied;
  } cases[] = {{1, 0, 0}, {0, 1, -10.1637f}};
  const auto atlas = TestAtlas();
  for (const Case& c : cases) {
    const std::string json = R"({"skeleton":{"spine":"4.1"},
      "bones":[{"name":"root"},{"name":"upper","parent":"root","length":100},
               {"name":"lower","parent":"upper","x":100,"length":100},
               {"name":"foot","parent":"lower","x":100},
               {"name":"target","parent":"root","x":120,"y":80},
               {"name":"copy","parent":"root","x":-50},
               {"name":"hand","parent":"copy","x":10}],
      "ik":[{"name":"leg","order":)" +
                             std::to_string(c.ikOrder) +
                             R"(,"bones":["upper","lower"],"target":"target"}],
      "transform":[{"name":"same","order":)" +
                             std::to_string(c.copyOrder) +
                             R"(,"bones":["copy"],"target":"upper","mixX":0,"mixScaleX":0,
                    "mixShearY":0}]})";
    std::string error;
    const auto data = Read(*atlas, json, &error);
    ASSERT_TRUE(data) << error;
    SpineSkeleton skeleton(*data);
    PoseUpward(skeleton);
    // Bone 5 is "copy". Its source, the upper leg, stands at 0 until the IK turns it to -10.1637,
    // the same triangle as in the IK test.
    EXPECT_NEAR(WorldAngle(skeleton.bones[5]), c.copied, 1e-3) << c.ikOrder;
    // The copy's child turns with it.
    EXPECT_NEAR(WorldAngle(skeleton.bones[6]), c.copied, 1e-3) << c.ikOrder;
    // The foot reaches the target in either order, so the copy reading 0 is a matter of sequence
    // and not of an IK that failed to run.
    EXPECT_NEAR(skeleton.bones[3].worldX, 120, 0.01);
    EXPECT_NEAR(skeleton.bones[3].worldY, 80, 0.01);
  }
}

// A constraint the skin must list runs only while a skin listing it is worn.
TEST(SpineSkeleton, SkinRequiredConstraintsRunWithTheirSkin) {
  // The default skin does not list "aim", so the constraint has to stay idle until the other skin
  // is put on. When it runs, the target straight above the origin turns the bone to 90 degrees.
  const std::string json = R"({"skeleton":{"spine":"4.1"},
    "bones":[{"name":"root"},{"name":"upper","parent":"root","length":100},
             {"name":"target","parent":"root","y":100}],
    "ik":[{"name":"aim","skin":true,"bones":["upper"],"target":"target"}],
    "skins":[{"name":"default"},{"name":"aiming","ik":["aim"]}]})";
  const auto atlas = TestAtlas();
  std::string error;
  const auto data = Read(*atlas, json, &error);
  ASSERT_TRUE(data) << error;
  SpineSkeleton skeleton(*data);
  PoseUpward(skeleton);
  EXPECT_NEAR(WorldAngle(skeleton.bones[1]), 0, 1e-4);
  skeleton.SetSkin(data->FindSkin("aiming"));
  // A change of skin shows only after the skeleton is posed again.
  PoseUpward(skeleton);
  EXPECT_NEAR(WorldAngle(skeleton.bones[1]), 90, 1e-4);
  // Taking the skin off has to bring the angle back to 0: the turn from the previous pose must not
  // stay behind in the bone.
  skeleton.SetSkin(nullptr);
  PoseUpward(skeleton);
  EXPECT_NEAR(WorldAngle(skeleton.bones[1]), 0, 1e-4);
}

TEST(SpineAnimation, ConstraintTimelinesChangeTheirValuesOverTime) {
  // The last key names no mix, which counts as 1. That is why the leg at 2.5 seconds is fully bent
  // the other way, at 77.5438.
  const std::string ikKeys = R"("ik":{"leg":[{"time":0,"mix":0},{"time":1,"mix":1},
                                          {"time":2,"bendPositive":false}]})";
  // The first key gives no mixY, so it takes mixX's 0.5. The second leaves out mixX, which does
  // not matter to the cases, as they read mixY at time 0 only.
  const std::string transform4 =
      R"("transform":{"copy":[{"time":0,"mixRotate":0,"mixX":0.5},{"time":1,"mixRotate":1}]})";
  // 3.8 has one translateMix for both axes, and the empty second key means full mixes, so rotation
  // at 0.5 seconds is halfway from 0 to 1.
  const std::string transform38 =
      R"("transform":{"copy":[{"time":0,"rotateMix":0,"translateMix":0.5},{"time":1}]})";
  // The mix timeline has a single key, so its 0.25 holds at every later time as well.
  const std::string path4 = R"("path":{"along":{"position":[{"time":0},{"time":1,"value":0.5}],
                                                "mix":[{"time":0,"mixRotate":0.25}]}})";
  // 3.8 stores a path position under "position" where 4.x uses "value"; read by the wrong name,
  // the key would fall back to a default.
  const std::string path38 = R"("path":{"along":{"position":[{"time":0},{"time":1,"position":0.5}],
                                                 "mix":[{"time":0,"rotateMix":0.25}]}})";
  const auto copy = [](const std::string& version, const std::string& timelines) {
    std::string json = Copy(version, "\"rotation\":0");
    // Drops the closing brace of the whole object so that the animations can be added as one more
    // member; the three braces at the end close "a", "animations" and the object.
    json.pop_back();
    return json + R"(,"animations":{"a":{)" + timelines + "}}}";
  };
  const auto path = [](const std::string& timelines, const std::string& version = "4.1") {
    std::string json = StraightPath("\"position\":0", true, version);
    json.pop_back();
    return json + R"(,"animations":{"a":{)" + timelines + "}}}";
  };
  // What each case reads after the animation is applied at its time.
  using Probe = float (*)(const SpineSkeleton&);
  // These lambdas capture nothing, which is what lets them convert to the plain function pointer
  // Probe.
  const Probe ikMix = [](const SpineSkeleton& s) { return s.ikConstraints[0].mix; };
  // Reads the applied rotation, which includes what the IK did, and not only the mix that the
  // timeline set.
  const Probe upperTurn = [](const SpineSkeleton& s) { return s.bones[1].arotation; };
  const Probe transformRotate = [](const SpineSkeleton& s) {
    return s.transformConstraints[0].mixRotate;
  };
  const Probe transformY = [](const SpineSkeleton& s) { return s.transformConstraints[0].mixY; };
  const Probe pathPosition = [](const SpineSkeleton& s) { return s.pathConstraints[0].position; };
  const Probe pathRotate = [](const SpineSkeleton& s) { return s.pathConstraints[0].mixRotate; };
  // Position 0.25 is a share of the path, so bone b0 has to stand at x = 0.25 * 120 = 30. This
  // shows that the timeline's value reaches the pose.
  const Probe firstBoneX = [](const SpineSkeleton& s) { return s.bones[1].worldX; };
  struct Case {
    const char* label;
    std::string json;
    float time;
    Probe read;
    float expected;
  } cases[] = {
      {"IK mix at the start",
       Leg(R"("bones":["upper","lower"])", 120, 80, R"("a":{)" + ikKeys + "}"), 0, ikMix, 0},
      {"IK mix half way", Leg(R"("bones":["upper","lower"])", 120, 80, R"("a":{)" + ikKeys + "}"),
       0.5f, ikMix, 0.5f},
      {"the leg half bent", Leg(R"("bones":["upper","lower"])", 120, 80, R"("a":{)" + ikKeys + "}"),
       0.5f, upperTurn, -5.0819f},
      {"the bend switched", Leg(R"("bones":["upper","lower"])", 120, 80, R"("a":{)" + ikKeys + "}"),
       2.5f, upperTurn, 77.5438f},
      {"4.x transform mix", copy("4.1", transform4), 0.5f, transformRotate, 0.5f},
      {"4.x mixY follows mixX", copy("4.1", transform4), 0, transformY, 0.5f},
      {"3.8 transform mix", copy("3.8.99", transform38), 0.5f, transformRotate, 0.5f},
      {"3.8 translate mix moves both", copy("3.8.99", transform38), 0, transformY, 0.5f},
      {"4.x path position", path(path4), 0.5f, pathPosition, 0.25f},
      {"4.x path mix", path(path4), 0.5f, pathRotate, 0.25f},
      {"the bones move along", path(path4), 0.5f, firstBoneX, 0.25f * 120},
      {"3.8 path position", path(path38, "3.8.99"), 0.5f, pathPosition, 0.25f},
  };
  const auto atlas = TestAtlas();
  for (const Case& c : cases) {
    std::string error;
    const auto data = Read(*atlas, c.json, &error);
    ASSERT_TRUE(data) << c.label << ": " << error;
    SpineSkeleton skeleton(*data);
    SpineAnimationStateData stateData(*data);
    SpineAnimationState state(stateData);
    // The animation does not loop, so a time past the last key, such as 2.5, keeps that key's
    // values and does not wrap to the start.
    ASSERT_TRUE(state.SetAnimation(0, data->FindAnimation("a"), false)) << c.label;
    // The order matters: Update moves the time, Apply writes the constraint values into the
    // skeleton, and only the posing after that lets the constraints act on them.
    state.Update(c.time);
    state.Apply(skeleton);
    PoseUpward(skeleton);
    EXPECT_NEAR(c.read(skeleton), c.expected, 1e-3) << c.label;
  }
}

// A 100 x 100 square and, to its right, a right triangle, each a bounding box on its own slot.
TEST(SpineSkeletonBounds, HoldsTheBoxesAndTestsPointsAndSegments) {
  const std::string json = R"({"skeleton":{"spine":"4.1"},"bones":[{"name":"root"}],
    "slots":[{"name":"square","bone":"root","attachment":"box"},
             {"name":"triangle","bone":"root","attachment":"box"}],
    "skins":[{"name":"default","attachments":{
      "square":{"box":{"type":"boundingbox","vertexCount":4,"vertices":[0,0,100,0,100,100,0,100]}},
      "triangle":{"box":{"type":"boundingbox","vertexCount":3,"vertices":[200,0,300,0,200,100]}}}}]})";
  const auto atlas = TestAtlas();
  std::string error;
  const auto data = Read(*atlas, json, &error);
  ASSERT_TRUE(data) << error;
  SpineSkeleton skeleton(*data);
  PoseUpward(skeleton);
  SpineSkeletonBounds bounds;
  // The second argument asks for the box around all polygons as well; the last check passes false.
  bounds.Update(skeleton, true);
  ASSERT_EQ(bounds.polygons.size(), 2u);
  // Hits are reported as attachment pointers. Both attachments are called "box", so a name could
  // not tell them apart.
  const SpineAttachment* square = skeleton.slots[0].attachment;
  const SpineAttachment* triangle = skeleton.slots[1].attachment;
  EXPECT_EQ((std::vector<float>{bounds.minX, bounds.minY, bounds.maxX, bounds.maxY}),
            (std::vector<float>{0, 0, 300, 100}));
  EXPECT_EQ(bounds.Width(), 300);
  EXPECT_EQ(bounds.Height(), 100);
  // Polygons follow slot order, so the triangle, on the second slot, is at index 1.
  EXPECT_EQ(bounds.GetPolygon(triangle), &bounds.polygons[1]);
  struct Point {
    float x, y;
    // The square's right and top edges count as inside, its left and bottom ones do not. The
    // triangle's long side is x + y = 300, so (225, 25) is in and (260, 60) is out though the
    // surrounding box holds it.
    const SpineAttachment* hit;
  } points[] = {
      {50, 50, square}, {100, 50, square},  {50, 100, square},   {0, 50, nullptr},
      {50, 0, nullptr}, {150, 50, nullptr}, {225, 25, triangle}, {260, 60, nullptr},
  };
  for (const Point& p : points) {
    EXPECT_EQ(bounds.ContainsPoint(p.x, p.y), p.hit) << p.x << ", " << p.y;
  }
  // Crosses the triangle's upright side at x = 200, with one end outside and one inside.
  EXPECT_EQ(bounds.IntersectsSegment(190, 50, 210, 50), triangle);
  // Lies wholly beyond the long side yet within the surrounding box, so a test against the box
  // alone would wrongly report a hit.
  EXPECT_EQ(bounds.IntersectsSegment(260, 60, 280, 80), nullptr);
  // The box counts its edges and corners as inside, unlike the overlap test of two boxes further
  // down.
  EXPECT_TRUE(bounds.AabbContainsPoint(300, 100));
  EXPECT_FALSE(bounds.AabbContainsPoint(301, 50));
  EXPECT_TRUE(bounds.AabbIntersectsSegment(-10, 50, 10, 60));
  // Heads for the box but ends at x = -5, so the segment's end has to be respected and not only
  // its line.
  EXPECT_FALSE(bounds.AabbIntersectsSegment(-10, 50, -5, 60));
  SpineSkeletonBounds apart;
  // Filled in by hand without Update, since the overlap test needs only the four sides of the box.
  apart.minX = 300;
  apart.maxX = 400;
  apart.minY = 0;
  apart.maxY = 100;
  EXPECT_FALSE(bounds.AabbIntersectsSkeleton(apart)) << "touching is not overlapping";
  // Moved one unit to the left, the two boxes share the strip from 299 to 300.
  apart.minX = 299;
  EXPECT_TRUE(bounds.AabbIntersectsSkeleton(apart));
  // Without the box, it is left empty.
  bounds.Update(skeleton, false);
  // This point was inside the box after the first Update, so a box kept from then would fail here.
  EXPECT_FALSE(bounds.AabbContainsPoint(50, 50));
}

// Each case breaks one rule and names a piece of the message it expects. Six path vertices need
// two stored lengths and twelve coordinates, so [1] and a list of four numbers are refused. A
// target that is a child of the constrained bone is refused as well, as moving the bone would move
// its own target.
TEST(SpineSkeletonJson, RefusesDamagedConstraints) {
  const auto leg = [](const std::string& ik) { return Leg(ik, 120, 80); };
  // Holds members without the outer braces, so each case adds an opening brace, its own damaged
  // section and the closing one.
  const std::string pathBones = R"("bones":[{"name":"root"},{"name":"b","parent":"root"}],
    "slots":[{"name":"s","bone":"root"}])";
  struct Case {
    std::string json;
    const char* error;
  } cases[] = {
      {leg(R"("bones":["upper","knee"])"), "unknown bone knee"},
      {leg(R"("bones":["upper","foot"])"), "no child of its first"},
      {leg(R"("bones":["upper","lower","foot"])"), "more than two bones"},
      {leg(R"("bones":[])"), "has no bones"},
      {leg(R"("bones":"upper")"), "has no bones"},
      {leg(R"("bones":["upper"],"mix":"all")"), "\"mix\" is no number"},
      {leg(R"("bones":["upper"],"softness":-1)"), "softness below 0"},
      {leg(R"("bones":["upper"],"order":1.5)"), "bad order"},
      {leg(R"("bones":["upper"],"order":-1)"), "bad order"},
      {leg(R"("bones":["upper"],"bendPositive":1)"), "neither true nor false"},
      {R"({"bones":[{"name":"root"},{"name":"a","parent":"root"},{"name":"b","parent":"a"}],
          "ik":[{"name":"loop","bones":["a"],"target":"b"}]})",
       "moves its own target"},
      {R"({"bones":[{"name":"root"},{"name":"a","parent":"root"}],
          "transform":[{"name":"self","bones":["a"],"target":"a"}]})",
       "moves its own target"},
      {R"({"bones":[{"name":"root"}],"ik":{"name":"leg"}})", "no list"},
      {"{" + pathBones + R"(,"path":[{"name":"p","bones":["b"],"target":"nowhere"}]})",
       "unknown slot"},
      {"{" + pathBones +
           R"(,"path":[{"name":"p","bones":["b"],"target":"s","rotateMode":"spin"}]})",
       "unknown rotateMode"},
      {"{" + pathBones + R"(,"skins":[{"name":"default","attachments":{"s":{"p":{"type":"path",
          "vertexCount":4,"lengths":[1],"vertices":[0,0,1,1,2,2,3,3]}}}}]})",
       "no whole curve"},
      {"{" + pathBones + R"(,"skins":[{"name":"default","attachments":{"s":{"p":{"type":"path",
          "vertexCount":6,"lengths":[1],"vertices":[0,0,1,1,2,2,3,3,4,4,5,5]}}}}]})",
       "one length per curve"},
      {"{" + pathBones + R"(,"skins":[{"name":"default","attachments":{"s":{"p":{"type":"path",
          "vertexCount":6,"lengths":[1,2],"vertices":[0,0,1,1]}}}}]})",
       "ends early"},
      {"{" + pathBones + R"(,"skins":[{"name":"default"},{"name":"x","ik":["none"]}]})",
       "lists an unknown ik"},
      {Leg(R"("bones":["upper"])", 0, 0, R"("a":{"ik":{"arm":[{"time":0}]}})"),
       "unknown IK constraint arm"},
      {Leg(R"("bones":["upper"])", 0, 0, R"("a":{"ik":{"leg":[{"time":0,"mix":"x"}]}})"),
       "\"mix\" is no number"},
      {Leg(R"("bones":["upper"])", 0, 0, R"("a":{"ik":{"leg":{"time":0}}})"), "no list of keys"},
  };
  const auto atlas = TestAtlas();
  for (const Case& c : cases) {
    // Fresh for each case, so a message from the one before cannot satisfy the search below.
    std::string error;
    EXPECT_FALSE(Read(*atlas, c.json, &error)) << c.json;
    // Checking the text as well as the refusal catches a case that is turned down for some other
    // reason, such as a typing slip in its JSON.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
  }
}

}  // namespace
