// IK: one bone turned (and, if asked, stretched or compressed) to point at the target, or a
// parent and child bent so the child's tip reaches it. Angles are solved in the frame the bones'
// local values live in, so mirrored and scaled parents need no case of their own.
#include <algorithm>
#include <cmath>

#include "kit/spine.h"

namespace {

constexpr float kDegrees = static_cast<float>(180.0 / M_PI);
constexpr float kPi = static_cast<float>(M_PI);

float Wrap180(float degrees) {
  return std::remainder(degrees, 360.0f);
}

// The target relative to the frame the bone's rotation is measured in.
void IkOneBone(const SpineSkeleton& skeleton, SpineBone& bone, float targetX, float targetY,
               bool compress, bool stretch, bool uniform, float alpha) {
  const SpineTransformMode mode = bone.data->transformMode;
  SpineSkeleton::LinearFrame f;
  if (mode == SpineTransformMode::kOnlyTranslation || mode == SpineTransformMode::kNoRotation) {
    f = skeleton.ParentLinearFrame(bone);
  } else {
    const SpineSkeleton::PositionFrame at = skeleton.ParentPositionFrame(bone);
    f = {at.a, at.b, at.c, at.d, 0};
  }
  const float dx = targetX - bone.worldX, dy = targetY - bone.worldY;
  const float det = f.a * f.d - f.b * f.c;
  float tx = 0, ty = 0;
  if (std::fabs(det) > 1e-4f) {
    tx = (dx * f.d - dy * f.b) / det;
    ty = (dy * f.a - dx * f.c) / det;
  }
  float rotationIK = std::atan2(ty, tx) * kDegrees - bone.ashearX - bone.arotation - f.rotation;
  if (bone.ascaleX < 0) rotationIK += 180;
  rotationIK = Wrap180(rotationIK);
  float sx = bone.ascaleX, sy = bone.ascaleY;
  if (compress || stretch) {
    // A bone that leaves out its parent's scale measures the reach in the world.
    if (mode == SpineTransformMode::kNoScale || mode == SpineTransformMode::kNoScaleOrReflection) {
      tx = dx;
      ty = dy;
    }
    const float length = bone.data->length * sx, distance = std::sqrt(tx * tx + ty * ty);
    if (length > 1e-4f && ((compress && distance < length) || (stretch && distance > length))) {
      const float s = (distance / length - 1) * alpha + 1;
      sx *= s;
      if (uniform) sy *= s;
    }
  }
  skeleton.UpdateBoneWorld(bone, bone.ax, bone.ay, bone.arotation + rotationIK * alpha, sx, sy,
                           bone.ashearX, bone.ashearY);
}

// The parent's and child's new angles (radians, in the grandparent's frame) for a reach of
// sqrt(dd) toward (tx, ty), when the parent scales both axes alike.
void SolveUniform(float l1, float l2, float tx, float ty, float dd, int bend, float& a1, float& a2,
                  bool& outOfReach) {
  float cos = (dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
  outOfReach = cos > 1;
  cos = std::clamp(cos, -1.0f, 1.0f);
  a2 = std::acos(cos) * static_cast<float>(bend);
  const float a = l1 + l2 * cos, b = l2 * std::sin(a2);
  a1 = std::atan2(ty * a - tx * b, tx * a + ty * b);
}

// The same for a parent scaled unevenly: the child's tip runs on an ellipse around the joint.
void SolveNonUniform(float l1, float l2, float psx, float psy, float tx, float ty, float dd,
                     int bend, float& a1, float& a2) {
  const float a = psx * l2, b = psy * l2;
  const float aa = a * a, bb = b * b, ta = std::atan2(ty, tx);
  const float bendSign = static_cast<float>(bend);
  float c = bb * l1 * l1 + aa * dd - aa * bb;
  const float c1 = -2 * bb * l1, c2 = bb - aa;
  const float disc = c1 * c1 - 4 * c2 * c;
  if (disc >= 0 && c2 != 0) {
    float q = std::sqrt(disc);
    if (c1 < 0) q = -q;
    q = -(c1 + q) / 2;
    if (q != 0) {
      const float r0 = q / c2, r1 = c / q;
      const float r = std::fabs(r0) < std::fabs(r1) ? r0 : r1;
      if (r * r <= dd) {
        const float y = std::sqrt(dd - r * r) * bendSign;
        a1 = ta - std::atan2(y, r);
        a2 = std::atan2(y / psy, (r - l1) / psx);
        return;
      }
    }
  }
  // Out of reach (or too near): the nearest or farthest point of the ellipse.
  float minAngle = kPi, minX = l1 - a, minDist = minX * minX, minY = 0;
  float maxAngle = 0, maxX = l1 + a, maxDist = maxX * maxX, maxY = 0;
  if (aa != bb) {
    c = -a * l1 / (aa - bb);
    if (c >= -1 && c <= 1) {
      c = std::acos(c);
      const float x = a * std::cos(c) + l1, y = b * std::sin(c), d = x * x + y * y;
      if (d < minDist) {
        minAngle = c;
        minDist = d;
        minX = x;
        minY = y;
      }
      if (d > maxDist) {
        maxAngle = c;
        maxDist = d;
        maxX = x;
        maxY = y;
      }
    }
  }
  if (dd <= (minDist + maxDist) / 2) {
    a1 = ta - std::atan2(minY * bendSign, minX);
    a2 = minAngle * bendSign;
  } else {
    a1 = ta - std::atan2(maxY * bendSign, maxX);
    a2 = maxAngle * bendSign;
  }
}

void IkTwoBones(const SpineSkeleton& skeleton, SpineBone& parent, SpineBone& child, float targetX,
                float targetY, int bend, bool stretch, bool uniform, float softness, float alpha) {
  const bool legacy = skeleton.data.legacy;
  const float px = parent.ax, py = parent.ay;
  float psx = parent.ascaleX, psy = parent.ascaleY, sx = psx, sy = psy, csx = child.ascaleX;
  float os1 = 0, os2 = 0, s2 = 1;
  if (psx < 0) {
    psx = -psx;
    os1 = 180;
    s2 = -1;
  }
  if (psy < 0) {
    psy = -psy;
    s2 = -s2;
  }
  if (csx < 0) {
    csx = -csx;
    os2 = 180;
  }
  // With an uneven parent scale the child's offset across the parent cannot be kept.
  const bool u = std::fabs(psx - psy) <= 1e-4f;
  const float cx = child.ax;
  const float cy = !u || (stretch && !legacy) ? 0.0f : child.ay;
  const float cwx = parent.a * cx + parent.b * cy + parent.worldX;
  const float cwy = parent.c * cx + parent.d * cy + parent.worldY;
  // Into the grandparent's frame, relative to the parent's origin.
  const SpineSkeleton::PositionFrame g = skeleton.ParentPositionFrame(parent);
  const float det = g.a * g.d - g.b * g.c;
  const float id = std::fabs(det) <= 1e-4f ? 0.0f : 1 / det;
  const auto local = [&](float wx, float wy, float& lx, float& ly) {
    const float x = wx - g.x, y = wy - g.y;
    lx = (x * g.d - y * g.b) * id - px;
    ly = (y * g.a - x * g.c) * id - py;
  };
  float dx = 0, dy = 0;
  local(cwx, cwy, dx, dy);
  const float l1 = std::sqrt(dx * dx + dy * dy);
  float l2 = child.data->length * csx;
  if (l1 < 1e-4f) {
    IkOneBone(skeleton, parent, targetX, targetY, false, stretch, false, alpha);
    skeleton.UpdateBoneWorld(child, cx, cy, 0, child.ascaleX, child.ascaleY, child.ashearX,
                             child.ashearY);
    return;
  }
  float tx = 0, ty = 0;
  local(targetX, targetY, tx, ty);
  float dd = tx * tx + ty * ty;
  if (softness != 0) {
    // The last stretch of the reach eases in: the tip slows down before the chain goes straight.
    softness *= psx * (csx + 1) / 2;
    const float td = std::sqrt(dd), sd = td - l1 - l2 * psx + softness;
    if (sd > 0) {
      float p = std::min(1.0f, sd / (softness * 2)) - 1;
      p = (sd - softness * (1 - p * p)) / td;
      tx -= p * tx;
      ty -= p * ty;
      dd = tx * tx + ty * ty;
    }
  }
  float a1 = 0, a2 = 0;
  if (u) {
    l2 *= psx;
    bool outOfReach = false;
    SolveUniform(l1, l2, tx, ty, dd, bend, a1, a2, outOfReach);
    if (outOfReach && stretch) {
      const float k = (std::sqrt(dd) / (l1 + l2) - 1) * alpha + 1;
      sx *= k;
      if (uniform && !legacy) sy *= k;
    }
  } else {
    SolveNonUniform(l1, l2, psx, psy, tx, ty, dd, bend, a1, a2);
  }
  const float os = std::atan2(cy, cx) * s2;
  const float r1 = Wrap180((a1 - os) * kDegrees + os1 - parent.arotation);
  skeleton.UpdateBoneWorld(parent, px, py, parent.arotation + r1 * alpha, sx,
                           legacy ? parent.ascaleY : sy, 0, 0);
  const float r2 = Wrap180(((a2 + os) * kDegrees - child.ashearX) * s2 + os2 - child.arotation);
  skeleton.UpdateBoneWorld(child, cx, cy, child.arotation + r2 * alpha, child.ascaleX,
                           child.ascaleY, child.ashearX, child.ashearY);
}

}  // namespace

void SpineSkeleton::ApplyIk(SpineIkConstraint& constraint) {
  if (constraint.mix == 0) return;
  const SpineIkConstraintData& d = *constraint.data;
  const SpineBone& target = bones[d.target];
  if (d.bones.size() == 1) {
    IkOneBone(*this, bones[d.bones[0]], target.worldX, target.worldY, constraint.compress,
              constraint.stretch, d.uniform, constraint.mix);
  } else {
    IkTwoBones(*this, bones[d.bones[0]], bones[d.bones[1]], target.worldX, target.worldY,
               constraint.bendDirection, constraint.stretch, d.uniform,
               std::max(0.0f, constraint.softness), constraint.mix);
  }
}
