// Constraint lists of skeleton JSON. 3.8 names the mixes rotateMix, translateMix, scaleMix and
// shearMix; 4.x splits them into mixRotate, mixX, mixY, mixScaleX, mixScaleY and mixShearY (each
// Y defaulting to its X).
#include <cmath>

#include "kit/spine.h"
#include "kit/spine/spine_json.h"

namespace spine_json {
namespace {

using rapidjson::Value;

// Reads the IK, transform and path constraint lists of a skeleton and appends them to its data,
// turning bone and slot names into indices. ReadConstraints takes each list in turn; a reader per
// kind first calls ReadCommon for the shared fields, then resolves the target, then reads its own
// settings. Bones and slots must therefore be in the data beforehand. Bad input throws ReadError,
// with a message that names the constraint once its name is known. Lengths are multiplied by the
// import scale, while angles, mixes and ratios are not.
constexpr size_t kMaxConstraints = 1000;
constexpr float kMaxOrder = 1e6f;

// Accepts null so that callers can pass a missing member straight in and get the same error as for
// a value that is no string.
int BoneNamed(const SpineSkeletonData& data, const Value* name, const std::string& what) {
  if (!name || !name->IsString()) throw ReadError{what + " names a bone by no name"};
  const int bone = data.FindBone(Name(*name));
  if (bone < 0) throw ReadError{what + " names an unknown bone " + Name(*name)};
  return bone;
}

// True when `bone` is `ancestor` or lies below it.
bool Below(const SpineSkeletonData& data, int bone, int ancestor) {
  // Climbs the parent indices until they turn negative at a root, so a bone counts as below
  // itself.
  for (int b = bone; b >= 0; b = data.bones[b].parent) {
    if (b == ancestor) return true;
  }
  return false;
}

// Name, order, skin flag and the constrained bones, shared by the three kinds.
template <typename Constraint>
std::string ReadCommon(const Value& c, Constraint& constraint, const SpineSkeletonData& data,
                       const char* kind) {
  if (!c.IsObject()) throw ReadError{std::string("an entry of the ") + kind + " list is no object"};
  constraint.name = Text(c, "name");
  const std::string what = std::string(kind) + " constraint " + constraint.name;
  const float order = StrictNumber(c, "order", 0, what);
  // Written as !(order >= 0) so that NaN is refused as well. The upper bound comes before the cast
  // below, which would be undefined for a value too big for an int; 3 passes, 1.5 does not.
  if (!(order >= 0) || order > kMaxOrder || order != std::floor(order)) {
    throw ReadError{what + " has a bad order"};
  }
  constraint.order = static_cast<int>(order);
  constraint.skinRequired = Flag(c, "skin", false, what);
  const Value* bones = Member(c, "bones");
  // An empty list is an error too, so the readers can rely on at least one bone.
  if (!bones || !bones->IsArray() || bones->Empty()) throw ReadError{what + " has no bones"};
  if (bones->Size() > data.bones.size()) throw ReadError{what + " has too many bones"};
  for (const Value& name : bones->GetArray()) {
    constraint.bones.push_back(BoneNamed(data, &name, what));
  }
  // Returned so that the caller's own errors open with the same words, such as "IK constraint
  // arm".
  return what;
}

// A constraint whose target moves with a bone it moves would chase itself.
void RefuseSelfTarget(const SpineSkeletonData& data, const std::vector<int>& bones, int target,
                      bool below, const std::string& what) {
  for (const int bone : bones) {
    // The first test alone applies when `below` is false. With it true, a target further down the
    // chain is refused too: if bone 3 is the parent of bone 5, bone 3 may not aim at 5.
    if (bone == target || (below && Below(data, target, bone))) {
      throw ReadError{what + " moves its own target"};
    }
  }
}

SpineIkConstraintData ReadIk(const Value& c, const SpineSkeletonData& data, float scale) {
  SpineIkConstraintData ik;
  const std::string what = ReadCommon(c, ik, data, "IK");
  if (ik.bones.size() > 2) throw ReadError{what + " has more than two bones"};
  // The count is tested first because a one-bone constraint has no second entry. The child must be
  // a direct one, and the order in the file matters: parent first.
  if (ik.bones.size() == 2 && data.bones[ik.bones[1]].parent != ik.bones[0]) {
    throw ReadError{what + ": its second bone is no child of its first"};
  }
  ik.target = BoneNamed(data, Member(c, "target"), what);
  // IK checks the whole chain below its bones, since turning a bone carries all its descendants
  // along, the target included.
  RefuseSelfTarget(data, ik.bones, ik.target, true, what);
  ik.mix = StrictNumber(c, "mix", 1, what);
  // Softness is a distance, so it follows the scale: 20 at scale 0.5 becomes 10.
  ik.softness = StrictNumber(c, "softness", 0, what) * scale;
  if (!(ik.softness >= 0)) throw ReadError{what + " has a softness below 0"};
  // Stored as a sign, 1 or -1, rather than a flag.
  ik.bendDirection = Flag(c, "bendPositive", true, what) ? 1 : -1;
  ik.compress = Flag(c, "compress", false, what);
  ik.stretch = Flag(c, "stretch", false, what);
  ik.uniform = Flag(c, "uniform", false, what);
  return ik;
}

SpineTransformConstraintData ReadTransform(const Value& c, const SpineSkeletonData& data,
                                           float scale, bool version4) {
  SpineTransformConstraintData t;
  const std::string what = ReadCommon(c, t, data, "transform");
  t.target = BoneNamed(data, Member(c, "target"), what);
  // Unlike IK, just a direct match is refused here; a target below one of the bones is accepted.
  RefuseSelfTarget(data, t.bones, t.target, false, what);
  t.local = Flag(c, "local", false, what);
  t.relative = Flag(c, "relative", false, what);
  t.offsetRotation = StrictNumber(c, "rotation", 0, what);
  // Of the offsets, x and y alone are lengths; rotation, scale and shear keep their file values.
  t.offsetX = StrictNumber(c, "x", 0, what) * scale;
  t.offsetY = StrictNumber(c, "y", 0, what) * scale;
  t.offsetScaleX = StrictNumber(c, "scaleX", 0, what);
  t.offsetScaleY = StrictNumber(c, "scaleY", 0, what);
  t.offsetShearY = StrictNumber(c, "shearY", 0, what);
  if (version4) {
    t.mixRotate = StrictNumber(c, "mixRotate", 1, what);
    t.mixX = StrictNumber(c, "mixX", 1, what);
    // mixX has to be read before this line, as it serves as the default; the scale pair below
    // works the same way.
    t.mixY = StrictNumber(c, "mixY", t.mixX, what);
    t.mixScaleX = StrictNumber(c, "mixScaleX", 1, what);
    t.mixScaleY = StrictNumber(c, "mixScaleY", t.mixScaleX, what);
    t.mixShearY = StrictNumber(c, "mixShearY", 1, what);
  } else {
    t.mixRotate = StrictNumber(c, "rotateMix", 1, what);
    t.mixX = t.mixY = StrictNumber(c, "translateMix", 1, what);
    t.mixScaleX = t.mixScaleY = StrictNumber(c, "scaleMix", 1, what);
    t.mixShearY = StrictNumber(c, "shearMix", 1, what);
  }
  return t;
}

// Matches a text value against a list of names. A missing key yields the first entry, so each list
// must be non-empty and start with its default; a value that is no string or matches no name
// throws.
template <typename Mode>
Mode ReadMode(const Value& c, const char* key,
              std::initializer_list<std::pair<const char*, Mode>> modes, const std::string& what) {
  const Value* member = Member(c, key);
  if (!member) return modes.begin()->second;
  if (member->IsString()) {
    const std::string text = Name(*member);
    for (const auto& [name, mode] : modes) {
      if (text == name) return mode;
    }
  }
  throw ReadError{what + " has an unknown " + key};
}

SpinePathConstraintData ReadPath(const Value& c, const SpineSkeletonData& data, float scale,
                                 bool version4) {
  SpinePathConstraintData p;
  const std::string what = ReadCommon(c, p, data, "path");
  const Value* target = Member(c, "target");
  if (!target || !target->IsString()) throw ReadError{what + " names its slot by no name"};
  // The target of a path constraint is a slot, not a bone, so the check for moving its own target
  // goes through the bone that slot hangs on.
  p.target = data.FindSlot(Name(*target));
  if (p.target < 0) throw ReadError{what + " names an unknown slot " + Name(*target)};
  RefuseSelfTarget(data, p.bones, data.slots[p.target].bone, false, what);
  using PM = SpinePositionMode;
  using SM = SpineSpacingMode;
  using RM = SpineRotateMode;
  // The modes are read before position and spacing because the scale of those two depends on them.
  p.positionMode =
      ReadMode<PM>(c, "positionMode", {{"percent", PM::kPercent}, {"fixed", PM::kFixed}}, what);
  p.spacingMode = ReadMode<SM>(c, "spacingMode",
                               {{"length", SM::kLength},
                                {"fixed", SM::kFixed},
                                {"percent", SM::kPercent},
                                {"proportional", SM::kProportional}},
                               what);
  p.rotateMode = ReadMode<RM>(
      c, "rotateMode",
      {{"tangent", RM::kTangent}, {"chain", RM::kChain}, {"chainScale", RM::kChainScale}}, what);
  p.offsetRotation = StrictNumber(c, "rotation", 0, what);
  // At scale 0.5 a fixed position of 200 becomes 100, while a percent position of 0.25 stays 0.25.
  p.position = StrictNumber(c, "position", 0, what) * PathPositionScale(p, scale);
  p.spacing = StrictNumber(c, "spacing", 0, what) * PathSpacingScale(p, scale);
  if (version4) {
    p.mixRotate = StrictNumber(c, "mixRotate", 1, what);
    p.mixX = StrictNumber(c, "mixX", 1, what);
    p.mixY = StrictNumber(c, "mixY", p.mixX, what);
  } else {
    p.mixRotate = StrictNumber(c, "rotateMix", 1, what);
    p.mixX = p.mixY = StrictNumber(c, "translateMix", 1, what);
  }
  return p;
}

// Null for a missing list, which callers skip. A present one must be an array of at most
// kMaxConstraints entries; an empty array is fine and adds nothing.
const Value* List(const Value& root, const char* key) {
  const Value* list = Member(root, key);
  if (!list) return nullptr;
  if (!list->IsArray()) throw ReadError{std::string("the ") + key + " constraints are no list"};
  if (list->Size() > kMaxConstraints)
    throw ReadError{std::string("too many ") + key + " constraints"};
  return list;
}

}  // namespace

// A fixed position is a distance along the path and scales with the skeleton; a percent position
// is a fraction and keeps its value.
float PathPositionScale(const SpinePathConstraintData& path, float scale) {
  return path.positionMode == SpinePositionMode::kFixed ? scale : 1.0f;
}

// Length and fixed spacing are distances and take the scale; percent and proportional spacing are
// relative and get 1.
float PathSpacingScale(const SpinePathConstraintData& path, float scale) {
  return path.spacingMode == SpineSpacingMode::kLength ||
                 path.spacingMode == SpineSpacingMode::kFixed
             ? scale
             : 1.0f;
}

// Each kind goes to its own list in file order, with the `order` field stored but not used for
// sorting here. An error throws midway and leaves the constraints read so far in the data, so a
// caller should discard it. IK takes no version flag because its keys are read the same way for
// both.
void ReadConstraints(const Value& root, SpineSkeletonData& data, float scale, bool version4) {
  if (const Value* list = List(root, "ik")) {
    for (const Value& c : list->GetArray()) data.ikConstraints.push_back(ReadIk(c, data, scale));
  }
  if (const Value* list = List(root, "transform")) {
    for (const Value& c : list->GetArray()) {
      data.transformConstraints.push_back(ReadTransform(c, data, scale, version4));
    }
  }
  if (const Value* list = List(root, "path")) {
    for (const Value& c : list->GetArray()) {
      data.pathConstraints.push_back(ReadPath(c, data, scale, version4));
    }
  }
}

}  // namespace spine_json
