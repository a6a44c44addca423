// Transform constraints: bones take the target's rotation, position, scale and shear, each by its
// mix, in world or local terms, absolutely or added to their own.
#include <cmath>

#include "kit/spine.h"

namespace {

// Poses every bone a transform constraint lists from one target bone, in one of four ways picked
// by the local and relative flags. The world helpers edit the bone's matrix and world position in
// place, after which ApplyTransform refreshes the applied values. The local helpers blend applied
// values and hand the result to UpdateBoneWorld. Angles are radians in the world helpers and
// degrees in the local ones.
constexpr float kRadians = static_cast<float>(M_PI / 180.0);
constexpr float kPi = static_cast<float>(M_PI);

// The result lies between -pi and pi, so a blend takes the shorter way round: a turn of 270
// degrees becomes -90, and half of it is -45.
float WrapPi(float radians) {
  return std::remainder(radians, 2 * kPi);
}

// Whether a scale or shear mix acts: 3.8 files only blend toward positive mixes.
bool Acts(float mix, bool legacy) {
  // A mix of -0.5 is ignored for legacy data and blends away from the target otherwise.
  return legacy ? mix > 0 : mix != 0;
}

// The x axis is the column (a, c) and the y axis (b, d). Each step reads the matrix as the steps
// before it left it, so their order matters.
void AbsoluteWorld(const SpineSkeleton& skeleton, const SpineTransformConstraint& c,
                   SpineBone& bone, const SpineBone& target) {
  const SpineTransformConstraintData& d = *c.data;
  const bool legacy = skeleton.data.legacy;
  // In a mirrored target, turns run the other way.
  const float reflect = target.a * target.d - target.b * target.c > 0 ? kRadians : -kRadians;
  const float offsetRotation = d.offsetRotation * reflect, offsetShearY = d.offsetShearY * reflect;
  const float targetRotation = std::atan2(target.c, target.a);
  if (c.mixRotate != 0) {
    // The difference is wrapped before it is mixed. From -170 to 170 degrees it is 340, which
    // wraps to -20, so a mix of 0.5 turns the bone by -10.
    bone.RotateWorld(WrapPi(targetRotation - std::atan2(bone.c, bone.a) + offsetRotation) *
                     c.mixRotate);
  }
  if (c.mixX != 0 || c.mixY != 0) {
    // The offset is measured along the target's own axes, so it turns and scales with the target.
    const float x = target.a * d.offsetX + target.b * d.offsetY + target.worldX;
    const float y = target.c * d.offsetX + target.d * d.offsetY + target.worldY;
    bone.worldX += (x - bone.worldX) * c.mixX;
    bone.worldY += (y - bone.worldY) * c.mixY;
  }
  if (Acts(c.mixScaleX, legacy)) {
    float s = std::hypot(bone.a, bone.c);
    // Here s changes from the axis length to the factor that rescales it. Length 2 toward 3 at mix
    // 0.5 gives 2.5 / 2 = 1.25. A zero length skips the division and the axis stays zero.
    if (s != 0) s = (s + (std::hypot(target.a, target.c) - s + d.offsetScaleX) * c.mixScaleX) / s;
    bone.a *= s;
    bone.c *= s;
  }
  if (Acts(c.mixScaleY, legacy)) {
    float s = std::hypot(bone.b, bone.d);
    if (s != 0) s = (s + (std::hypot(target.b, target.d) - s + d.offsetScaleY) * c.mixScaleY) / s;
    bone.b *= s;
    bone.d *= s;
  }
  if (c.mixShearY > 0) {
    const float by = std::atan2(bone.d, bone.b);
    // What is blended is the angle between the two axes, not the y axis direction alone. With 90
    // degrees in the bone and 120 in the target, mix 0.5 turns the y axis by 15 and keeps its
    // length.
    const float r =
        WrapPi(std::atan2(target.d, target.b) - targetRotation - (by - std::atan2(bone.c, bone.a)));
    const float angle = by + (r + offsetShearY) * c.mixShearY;
    const float s = std::hypot(bone.b, bone.d);
    bone.b = std::cos(angle) * s;
    bone.d = std::sin(angle) * s;
  }
}

// Adds the target's values to the bone's own without subtracting what the bone has, so a target at
// rest must count as nothing: scale 1 and axes a right angle apart are the neutral values.
void RelativeWorld(const SpineTransformConstraint& c, SpineBone& bone, const SpineBone& target) {
  const SpineTransformConstraintData& d = *c.data;
  const float reflect = target.a * target.d - target.b * target.c > 0 ? kRadians : -kRadians;
  const float offsetRotation = d.offsetRotation * reflect, offsetShearY = d.offsetShearY * reflect;
  const float targetRotation = std::atan2(target.c, target.a);
  if (c.mixRotate != 0) bone.RotateWorld(WrapPi(targetRotation + offsetRotation) * c.mixRotate);
  if (c.mixX != 0 || c.mixY != 0) {
    const float x = target.a * d.offsetX + target.b * d.offsetY + target.worldX;
    const float y = target.c * d.offsetX + target.d * d.offsetY + target.worldY;
    bone.worldX += x * c.mixX;
    bone.worldY += y * c.mixY;
  }
  if (c.mixScaleX != 0) {
    // A target axis of length 1.5 at mix 0.5 with no offset gives a factor of 1.25; length 1
    // leaves the bone as it is.
    const float s = (std::hypot(target.a, target.c) - 1 + d.offsetScaleX) * c.mixScaleX + 1;
    bone.a *= s;
    bone.c *= s;
  }
  if (c.mixScaleY != 0) {
    const float s = (std::hypot(target.b, target.d) - 1 + d.offsetScaleY) * c.mixScaleY + 1;
    bone.b *= s;
    bone.d *= s;
  }
  if (c.mixShearY > 0) {
    const float r = WrapPi(std::atan2(target.d, target.b) - targetRotation);
    // The quarter turn taken off is the angle between unsheared axes, so axes 100 degrees apart
    // add only 10 times the mix.
    const float angle = std::atan2(bone.d, bone.b) + (r - kPi / 2 + offsetShearY) * c.mixShearY;
    const float s = std::hypot(bone.b, bone.d);
    bone.b = std::cos(angle) * s;
    bone.d = std::sin(angle) * s;
  }
}

// Local modes blend the applied values and pose the bone from them.
void AbsoluteLocal(const SpineSkeleton& skeleton, const SpineTransformConstraint& c,
                   SpineBone& bone, const SpineBone& target) {
  const SpineTransformConstraintData& d = *c.data;
  const bool legacy = skeleton.data.legacy;
  const auto wrap = [&](float degrees) {
    return skeleton.data.localRotationUnwrapped ? degrees : std::remainder(degrees, 360.0f);
  };
  float rotation = bone.arotation;
  if (c.mixRotate != 0) {
    rotation += wrap(target.arotation - rotation + d.offsetRotation) * c.mixRotate;
  }
  // No test of the mix is needed, as zero leaves the bone's own value.
  const float x = bone.ax + (target.ax - bone.ax + d.offsetX) * c.mixX;
  const float y = bone.ay + (target.ay - bone.ay + d.offsetY) * c.mixY;
  // Each scale blends toward the target's plus the offset.
  float scaleX = bone.ascaleX, scaleY = bone.ascaleY;
  if (Acts(c.mixScaleX, legacy)) scaleX += (target.ascaleX - scaleX + d.offsetScaleX) * c.mixScaleX;
  if (Acts(c.mixScaleY, legacy)) scaleY += (target.ascaleY - scaleY + d.offsetScaleY) * c.mixScaleY;
  float shearY = bone.ashearY;
  if (Acts(c.mixShearY, legacy)) {
    shearY += wrap(target.ashearY - shearY + d.offsetShearY) * c.mixShearY;
  }
  skeleton.UpdateBoneWorld(bone, x, y, rotation, scaleX, scaleY, bone.ashearX, shearY);
}

// Angles are not wrapped here: the target's value plus the offset is added whole, times the mix. A
// zero mix adds nothing to a sum and makes a scale factor of 1.
void RelativeLocal(const SpineSkeleton& skeleton, const SpineTransformConstraint& c,
                   SpineBone& bone, const SpineBone& target) {
  const SpineTransformConstraintData& d = *c.data;
  const float rotation = bone.arotation + (target.arotation + d.offsetRotation) * c.mixRotate;
  const float x = bone.ax + (target.ax + d.offsetX) * c.mixX;
  const float y = bone.ay + (target.ay + d.offsetY) * c.mixY;
  const float scaleX = bone.ascaleX * ((target.ascaleX - 1 + d.offsetScaleX) * c.mixScaleX + 1);
  const float scaleY = bone.ascaleY * ((target.ascaleY - 1 + d.offsetScaleY) * c.mixScaleY + 1);
  const float shearY = bone.ashearY + (target.ashearY + d.offsetShearY) * c.mixShearY;
  skeleton.UpdateBoneWorld(bone, x, y, rotation, scaleX, scaleY, bone.ashearX, shearY);
}

}  // namespace

void SpineSkeleton::ApplyTransform(SpineTransformConstraint& c) {
  if (c.mixRotate == 0 && c.mixX == 0 && c.mixY == 0 && c.mixScaleX == 0 && c.mixScaleY == 0 &&
      c.mixShearY == 0) {
    return;
  }
  const SpineTransformConstraintData& d = *c.data;
  const SpineBone& target = bones[d.target];
  for (const int index : d.bones) {
    SpineBone& bone = bones[index];
    if (d.local) {
      if (d.relative)
        RelativeLocal(*this, c, bone, target);
      else
        AbsoluteLocal(*this, c, bone, target);
    } else {
      if (d.relative)
        RelativeWorld(c, bone, target);
      else
        AbsoluteWorld(*this, c, bone, target);
      // The world helpers leave the applied values behind, and the local modes of a later
      // constraint read those.
      UpdateAppliedTransform(bone);
    }
  }
}
