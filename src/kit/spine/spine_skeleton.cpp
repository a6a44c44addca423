// Posed skeletons: setup pose, skins, bone world transforms from the applied pose (and back), and
// attachment world vertices.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/spine.h"

namespace {

constexpr float kRadians = static_cast<float>(M_PI / 180.0);
constexpr float kDegrees = static_cast<float>(180.0 / M_PI);

// A skeleton scaled to zero on an axis then yields zeros instead of infinities.
float SafeDivide(float value, float by) {
  return by != 0 ? value / by : 0.0f;
}

}  // namespace

SpineSkeleton::SpineSkeleton(const SpineSkeletonData& skeletonData) : data(skeletonData) {
  // Sized before the loop, so bones[parent] exists when a child registers with it. The data
  // pointers set below lead into the vectors of `data`, which must not grow or move afterwards.
  bones.resize(data.bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    bones[i].data = &data.bones[i];
    bones[i].parent = data.bones[i].parent;
    if (bones[i].parent >= 0) bones[bones[i].parent].children.push_back(static_cast<int>(i));
  }
  slots.resize(data.slots.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i].data = &data.slots[i];
  ikConstraints.resize(data.ikConstraints.size());
  for (size_t i = 0; i < ikConstraints.size(); ++i) ikConstraints[i].data = &data.ikConstraints[i];
  transformConstraints.resize(data.transformConstraints.size());
  for (size_t i = 0; i < transformConstraints.size(); ++i) {
    transformConstraints[i].data = &data.transformConstraints[i];
  }
  pathConstraints.resize(data.pathConstraints.size());
  for (size_t i = 0; i < pathConstraints.size(); ++i) {
    pathConstraints[i].data = &data.pathConstraints[i];
  }
  // Needs the data pointers set above, since the setup values are read through them.
  SetToSetupPose();
  UpdateCache();
}

void SpineSkeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

// Also resets the constraints' mixes and settings. World transforms keep their old values until
// UpdateWorldTransform runs.
void SpineSkeleton::SetBonesToSetupPose() {
  for (SpineBone& bone : bones) {
    const SpineBoneData& d = *bone.data;
    bone.x = d.x;
    bone.y = d.y;
    bone.rotation = d.rotation;
    bone.scaleX = d.scaleX;
    bone.scaleY = d.scaleY;
    bone.shearX = d.shearX;
    bone.shearY = d.shearY;
  }
  for (SpineIkConstraint& c : ikConstraints) {
    c.mix = c.data->mix;
    c.softness = c.data->softness;
    c.bendDirection = c.data->bendDirection;
    c.compress = c.data->compress;
    c.stretch = c.data->stretch;
  }
  for (SpineTransformConstraint& c : transformConstraints) {
    const SpineTransformConstraintData& d = *c.data;
    c.mixRotate = d.mixRotate;
    c.mixX = d.mixX;
    c.mixY = d.mixY;
    c.mixScaleX = d.mixScaleX;
    c.mixScaleY = d.mixScaleY;
    c.mixShearY = d.mixShearY;
  }
  for (SpinePathConstraint& c : pathConstraints) {
    const SpinePathConstraintData& d = *c.data;
    c.position = d.position;
    c.spacing = d.spacing;
    c.mixRotate = d.mixRotate;
    c.mixX = d.mixX;
    c.mixY = d.mixY;
  }
}

void SpineSkeleton::SetSlotsToSetupPose() {
  drawOrder.resize(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    SpineSlot& slot = slots[i];
    drawOrder[i] = static_cast<int>(i);
    slot.color = slot.data->color;
    // Looked up by name through GetAttachment, so the current skin decides what the slot shows. An
    // empty name means no attachment.
    slot.attachment = slot.data->attachmentName.empty()
                          ? nullptr
                          : GetAttachment(static_cast<int>(i), slot.data->attachmentName);
    slot.deform.clear();
  }
}

// Slots keep the attachments they hold; a new lookup, such as SetSlotsToSetupPose makes, is needed
// to show the new skin's. The skin is kept by pointer and must outlive its use here; null leaves
// the default skin alone.
void SpineSkeleton::SetSkin(const SpineSkin* newSkin) {
  skin = newSkin;
  UpdateCache();
}

const SpineAttachment* SpineSkeleton::GetAttachment(int slot, const std::string& name) const {
  // The current skin wins; a name it lacks falls through to the default skin, and null comes back
  // when neither has it.
  if (skin) {
    if (const SpineAttachment* found = skin->Find(slot, name)) return found;
  }
  return data.defaultSkin ? data.defaultSkin->Find(slot, name) : nullptr;
}

void SpineSkeleton::UpdateWorldTransform() {
  // The applied pose starts again from the local pose on each call, so what constraints did to it
  // last time does not pile up.
  for (SpineBone& bone : bones) {
    bone.ax = bone.x;
    bone.ay = bone.y;
    bone.arotation = bone.rotation;
    bone.ascaleX = bone.scaleX;
    bone.ascaleY = bone.scaleY;
    bone.ashearX = bone.shearX;
    bone.ashearY = bone.shearY;
  }
  // The order matters: a bone reads its parent's finished world transform, and a constraint works
  // on transforms computed by the items before it.
  for (const UpdateItem& item : updateCache) {
    switch (item.kind) {
      case UpdateKind::kBone:
        UpdateBoneWorld(bones[item.index]);
        break;
      case UpdateKind::kIk:
        ApplyIk(ikConstraints[item.index]);
        break;
      case UpdateKind::kTransform:
        ApplyTransform(transformConstraints[item.index]);
        break;
      case UpdateKind::kPath:
        ApplyPath(pathConstraints[item.index]);
        break;
    }
  }
}

// The root stands in the skeleton's own frame: its scale (a negative one mirrors) with y turned
// downward, so the picture stands as the editor shows it.
SpineSkeleton::PositionFrame SpineSkeleton::ParentPositionFrame(const SpineBone& bone) const {
  if (bone.parent < 0) return {scaleX, 0, 0, -scaleY, x, y};
  const SpineBone& p = bones[bone.parent];
  return {p.a, p.b, p.c, p.d, p.worldX, p.worldY};
}

// Gives the matrix that the bone's own axes are multiplied by, and the degrees to add to its
// rotation. The modes that drop part of the parent are worked out with the skeleton's scale
// divided out, and it is multiplied back in at the end.
SpineSkeleton::LinearFrame SpineSkeleton::ParentLinearFrame(const SpineBone& bone) const {
  const float sx = scaleX, sy = -scaleY;
  const SpineTransformMode mode = bone.data->transformMode;
  if (bone.parent < 0 || mode == SpineTransformMode::kOnlyTranslation) return {sx, 0, 0, sy, 0};
  const SpineBone& p = bones[bone.parent];
  if (mode == SpineTransformMode::kNormal) return {p.a, p.b, p.c, p.d, 0};
  // The parent in the skeleton's frame, before its y is turned downward.
  const float pa = SafeDivide(p.a, sx), pb = SafeDivide(p.b, sx);
  const float pc = SafeDivide(p.c, sy), pd = SafeDivide(p.d, sy);
  const float det = pa * pd - pb * pc;
  float ma = pa, mb = pb, mc = pc, md = pd, rotation = 0;
  if (mode == SpineTransformMode::kNoRotation) {
    // The parent's scale stays; its rotation is turned back out of the bone's and its reflection
    // dropped.
    const float length2 = pa * pa + pc * pc;
    if (length2 > 1e-4f) {
      // The new y-axis stands square to the x-axis, at the parent's extent across it. A parent of
      // scale 2 by 3 turned a quarter has det 6 and length2 4, so s = 1.5, mb = -3, md = 0 and the
      // rotation is -90. An x-axis of almost no length skips this and leaves the parent's matrix
      // as it is.
      const float s = std::fabs(det) / length2;
      mb = -pc * s;
      md = pa * s;
      rotation = -std::atan2(pc, pa) * kDegrees;
    }
  } else {
    // kNoScale: the bone's own direction as the parent maps it, at unit length, with the y-axis
    // square to it (mirrored with the parent unless reflection is left out too); the bone's
    // rotation is taken back out, as its local transform adds it again.
    const float r = bone.arotation * kRadians;
    // Reads arotation, so the bone's rotation must be stored before the frame is asked for.
    float za = pa * std::cos(r) + pb * std::sin(r), zc = pc * std::cos(r) + pd * std::sin(r);
    const float length = std::sqrt(za * za + zc * zc);
    // An axis the parent has flattened has no direction to normalize; it stays near zero instead
    // of being divided by zero.
    if (length > 1e-5f) {
      za /= length;
      zc /= length;
    }
    const float sign = mode == SpineTransformMode::kNoScale && det < 0 ? -1.0f : 1.0f;
    const float zb = -zc * sign, zd = za * sign;
    const float cos = std::cos(-r), sin = std::sin(-r);
    // The axes times a turn by -r, which UpdateBoneWorld's turn by r cancels. Under an unscaled
    // parent at 30 degrees, a bone at 20 has its direction at 50; the frame returned stands at 30,
    // and the bone's 20 bring it back to 50.
    ma = za * cos + zb * sin;
    mb = -za * sin + zb * cos;
    mc = zc * cos + zd * sin;
    md = -zc * sin + zd * cos;
  }
  return {ma * sx, mb * sx, mc * sy, md * sy, rotation};
}

void SpineSkeleton::UpdateBoneWorld(SpineBone& bone) const {
  const PositionFrame at = ParentPositionFrame(bone);
  // The position uses the parent's full transform whatever the transform mode; the mode affects
  // the axes below.
  bone.worldX = at.a * bone.ax + at.b * bone.ay + at.x;
  bone.worldY = at.c * bone.ax + at.d * bone.ay + at.y;
  const LinearFrame f = ParentLinearFrame(bone);
  // The y-axis stands a quarter turn past the x-axis (plus the shears); the quarter turn is taken
  // exactly, so an unturned bone maps onto whole numbers.
  const float rotationX = (bone.arotation + f.rotation + bone.ashearX) * kRadians;
  const float rotationY = (bone.arotation + f.rotation + bone.ashearY) * kRadians;
  const float la = std::cos(rotationX) * bone.ascaleX, lb = -std::sin(rotationY) * bone.ascaleY;
  const float lc = std::sin(rotationX) * bone.ascaleX, ld = std::cos(rotationY) * bone.ascaleY;
  // The frame times the local matrix. For a root turned 90 degrees at unit scale, la = 0, lb = -1,
  // lc = 1 and ld = 0; with the frame's y turned down, its x-axis (a, c) becomes (0, -1), which
  // points up on the screen.
  bone.a = f.a * la + f.b * lc;
  bone.b = f.a * lb + f.b * ld;
  bone.c = f.c * la + f.d * lc;
  bone.d = f.c * lb + f.d * ld;
}

void SpineSkeleton::UpdateBoneWorld(SpineBone& bone, float ax, float ay, float rotation,
                                    float scaleX, float scaleY, float shearX, float shearY) const {
  // Stored first, because the other overload computes from these fields and ParentLinearFrame may
  // read arotation.
  bone.ax = ax;
  bone.ay = ay;
  bone.arotation = rotation;
  bone.ascaleX = scaleX;
  bone.ascaleY = scaleY;
  bone.ashearX = shearX;
  bone.ashearY = shearY;
  UpdateBoneWorld(bone);
}

// The way back from UpdateBoneWorld: the position goes through the inverse of the position frame
// and the axes through the inverse of the linear frame, then the axes are split into rotation,
// scale and shear.
void SpineSkeleton::UpdateAppliedTransform(SpineBone& bone) const {
  const PositionFrame at = ParentPositionFrame(bone);
  const float atDet = at.a * at.d - at.b * at.c;
  const LinearFrame f = ParentLinearFrame(bone);
  const float fDet = f.a * f.d - f.b * f.c;
  // A parent squashed flat has no inverse: the applied pose is kept.
  if (std::fabs(atDet) <= 1e-8f || std::fabs(fDet) <= 1e-8f) return;
  const float dx = bone.worldX - at.x, dy = bone.worldY - at.y;
  bone.ax = (dx * at.d - dy * at.b) / atDet;
  bone.ay = (dy * at.a - dx * at.c) / atDet;
  // The inverse of f times the bone's world matrix, which leaves the local matrix: (ra, rc) is its
  // x-axis and (rb, rd) its y-axis.
  const float ra = (f.d * bone.a - f.b * bone.c) / fDet;
  const float rb = (f.d * bone.b - f.b * bone.d) / fDet;
  const float rc = (f.a * bone.c - f.c * bone.a) / fDet;
  const float rd = (f.a * bone.d - f.c * bone.b) / fDet;
  // Two axes cannot tell x shear from rotation, so the x-axis gives the rotation and the whole
  // shear goes to y.
  bone.ashearX = 0;
  bone.ascaleX = std::sqrt(ra * ra + rc * rc);
  if (bone.ascaleX > 1e-4f) {
    // The y-axis against the x-axis: its part across gives the sign and the shear, so that a
    // mirrored bone reads back as a negative scale, not as a half turn of shear.
    const float det = ra * rd - rb * rc;
    // For a y-mirrored, unturned bone (ra = 1, rd = -1, the others 0) det is -1: scaleY reads -1,
    // with rotation and shear 0.
    const float sign = det < 0 ? -1.0f : 1.0f;
    bone.ascaleY = sign * std::sqrt(rb * rb + rd * rd);
    bone.arotation = std::atan2(rc, ra) * kDegrees;
    bone.ashearY = -std::atan2((ra * rb + rc * rd) * sign, det * sign) * kDegrees;
  } else {
    // Without an x-axis the rotation comes from the y-axis, a quarter turn ahead of it: a y-axis
    // of (0, 1) stands at 90 degrees and gives a rotation of 0.
    bone.ascaleX = 0;
    bone.ascaleY = std::sqrt(rb * rb + rd * rd);
    bone.ashearY = 0;
    bone.arotation = 90 - std::atan2(rd, rb) * kDegrees;
  }
  // UpdateBoneWorld adds the frame's rotation again, so it is taken out here.
  bone.arotation -= f.rotation;
}

// Turns both axes about the bone's origin in the world and leaves worldX and worldY alone. The
// applied pose is not touched, so callers follow with UpdateAppliedTransform.
void SpineBone::RotateWorld(float radians) {
  const float cos = std::cos(radians), sin = std::sin(radians);
  // Copied first, since each old value goes into two of the results.
  const float oa = a, ob = b, oc = c, od = d;
  a = cos * oa - sin * oc;
  b = cos * ob - sin * od;
  c = sin * oa + cos * oc;
  d = sin * ob + cos * od;
}

// Reads the current world transforms, so UpdateWorldTransform must have run since the pose last
// changed. Regions and meshes count, whatever their color; slots on inactive bones do not.
bool SpineSkeleton::GetBounds(float* minX, float* minY, float* maxX, float* maxY) const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The box starts inside out, so the first point sets both ends; if it is still so at the end,
  // nothing was counted, and the result is false with zeros.
  float low[2] = {kInf, kInf}, high[2] = {-kInf, -kInf};
  std::vector<float> world;
  for (const int index : drawOrder) {
    const SpineSlot& slot = slots[index];
    const SpineAttachment* attachment = slot.attachment;
    if (!attachment || !bones[slot.data->bone].active) continue;
    size_t count = 0;
    if (attachment->type == SpineAttachmentType::kRegion) {
      count = 8;
    } else if (attachment->type == SpineAttachmentType::kMesh) {
      count = static_cast<size_t>(attachment->worldVerticesLength);
    } else {
      continue;
    }
    world.resize(count);
    ComputeWorldVertices(slot, world.data());
    for (size_t i = 0; i + 1 < count; i += 2) {
      for (int axis = 0; axis < 2; ++axis) {
        low[axis] = std::min(low[axis], world[i + axis]);
        high[axis] = std::max(high[axis], world[i + axis]);
      }
    }
  }
  const bool any = low[0] <= high[0];
  *minX = any ? low[0] : 0;
  *minY = any ? low[1] : 0;
  *maxX = any ? high[0] : 0;
  *maxY = any ? high[1] : 0;
  return any;
}

// out needs room for 8 floats for a region and worldVerticesLength floats for other types; without
// an attachment nothing is written.
void SpineSkeleton::ComputeWorldVertices(const SpineSlot& slot, float* out) const {
  const SpineAttachment* attachment = slot.attachment;
  if (!attachment) return;
  const SpineBone& bone = bones[slot.data->bone];
  if (attachment->type == SpineAttachmentType::kRegion) {
    for (int i = 0; i < 8; i += 2) {
      const float ox = attachment->offset[i], oy = attachment->offset[i + 1];
      out[i] = ox * bone.a + oy * bone.b + bone.worldX;
      out[i + 1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
    return;
  }
  const std::vector<float>& v = attachment->vertices;
  // A weighted vertex stores x, y and weight for each bone that moves it, while a deform has just
  // x and y: 9 floats take a deform of 6.
  const size_t deformLength = attachment->bones.empty() ? v.size() : v.size() / 3 * 2;
  // A deform of another size, such as a cleared one, is ignored, which also keeps the reads below
  // within its bounds.
  const bool deformed = slot.deform.size() == deformLength;
  if (attachment->bones.empty()) {
    for (int i = 0; i + 1 < attachment->worldVerticesLength; i += 2) {
      float vx = v[i], vy = v[i + 1];
      if (deformed) {
        vx += slot.deform[i];
        vy += slot.deform[i + 1];
      }
      out[i] = vx * bone.a + vy * bone.b + bone.worldX;
      out[i + 1] = vx * bone.c + vy * bone.d + bone.worldY;
    }
    return;
  }
  // Three cursors run through lists of different strides: at through counts and bone indices,
  // value by threes, offset by twos. With bones {2, 4, 7, 1, 4} the first vertex hangs on bones 4
  // and 7 and the second on bone 4.
  size_t at = 0, value = 0, offset = 0;
  for (int i = 0; i + 1 < attachment->worldVerticesLength; i += 2) {
    float wx = 0, wy = 0;
    const int count = attachment->bones[at++];
    for (int k = 0; k < count; ++k, ++at, value += 3, offset += 2) {
      const SpineBone& b = bones[attachment->bones[at]];
      float vx = v[value], vy = v[value + 1];
      const float weight = v[value + 2];
      if (deformed) {
        vx += slot.deform[offset];
        vy += slot.deform[offset + 1];
      }
      // Each bone places the point in its own frame and the results are summed by weight. The
      // weights are not normalized: a sum below 1 would pull the vertex toward the world origin.
      wx += (vx * b.a + vy * b.b + b.worldX) * weight;
      wy += (vx * b.c + vy * b.d + b.worldY) * weight;
    }
    out[i] = wx;
    out[i + 1] = wy;
  }
}
