// Path constraints: bones placed along a path attachment's cubic Bézier curves, spaced by their
// lengths, a fixed distance, a share of the path or in proportion, and turned along the path.
#include <algorithm>
#include <cmath>

#include "kit/spine.h"

namespace {

constexpr float kRadians = static_cast<float>(M_PI / 180.0);
constexpr float kPi = static_cast<float>(M_PI);

// Curve k of a path: anchor k, its out-handle, the next in-handle and the next anchor. Points
// come in triples (in-handle, anchor, out-handle); a closed path's last curve runs back to
// anchor 0.
void CurvePoints(const std::vector<float>& world, int triples, int k, float* p) {
  // A triple takes six floats, so curve 0 copies floats 2 to 9: anchor 0, its out-handle, then the
  // in-handle and anchor of triple 1.
  if (k < triples - 1) {
    std::copy_n(world.begin() + 6 * k + 2, 8, p);
    return;
  }
  // Reached for a closed path's last curve: last - 4 is the last anchor and last - 2 its
  // out-handle, followed by the in-handle and anchor at the front of the array. The points do not
  // lie side by side, so they are gathered first.
  const size_t last = static_cast<size_t>(triples) * 6;
  const float points[8] = {world[last - 4], world[last - 3], world[last - 2], world[last - 1],
                           world[0],        world[1],        world[2],        world[3]};
  std::copy_n(points, 8, p);
}

// A negative distance runs backward along the angle, which positions before the path's start rely
// on.
void PointOnLine(float x, float y, float angle, float distance, float* out) {
  out[0] = x + distance * std::cos(angle);
  out[1] = y + distance * std::sin(angle);
  out[2] = angle;
}

void PointOnCurve(float t, const float* p, bool tangent, float* out) {
  // A curve of no length makes the caller divide 0 by 0; the NaN ends here as the curve's first
  // point. The angle is written even when tangent is false, so out needs room for three floats.
  if (t == 0 || std::isnan(t)) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = std::atan2(p[3] - p[1], p[2] - p[0]);
    return;
  }
  // The Bernstein weights of a cubic: at t = 0.5 the four points count 0.125, 0.375, 0.375 and
  // 0.125.
  const float tt = t * t, ttt = tt * t, u = 1 - t, uu = u * u, uuu = uu * u;
  const float ut = u * t, ut3 = ut * 3, uut3 = u * ut3, utt3 = ut3 * t;
  const float x = p[0] * uuu + p[2] * uut3 + p[4] * utt3 + p[6] * ttt;
  const float y = p[1] * uuu + p[3] * uut3 + p[5] * utt3 + p[7] * ttt;
  out[0] = x;
  out[1] = y;
  if (!tangent) return;
  // The point less the quadratic through the first three points lies along the tangent.
  if (t < 0.001f) {
    // The difference used below shrinks in step with t, so this close to the start it is too short
    // to give a direction; the out-handle gives it instead.
    out[2] = std::atan2(p[3] - p[1], p[2] - p[0]);
  } else {
    out[2] = std::atan2(y - (p[1] * uu + p[3] * ut * 2 + p[5] * tt),
                        x - (p[0] * uu + p[2] * ut * 2 + p[4] * tt));
  }
}

float Distance(float x1, float y1, float x2, float y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

// Cumulative chord lengths of a curve over `steps` equal steps of its parameter.
void ChordLengths(const float* p, int steps, float* out) {
  // out receives `steps` sums, the last being the length of the whole curve as measured by its
  // chords.
  float previous[3];
  PointOnCurve(0, p, false, previous);
  float sum = 0;
  for (int i = 1; i <= steps; ++i) {
    float point[3];
    PointOnCurve(static_cast<float>(i) / static_cast<float>(steps), p, false, point);
    sum += Distance(previous[0], previous[1], point[0], point[1]);
    out[i - 1] = sum;
    previous[0] = point[0];
    previous[1] = point[1];
  }
}

// The first k in [0, last] with p <= lengths[k] (last when none is).
int CurveAt(const std::vector<float>& lengths, int last, float p) {
  // The last curve is not tested, so a p that rounding has pushed past the end, or a NaN, still
  // gets a valid index. With lengths 10 and 30, p = 10 gives curve 0 and p = 12 gives curve 1.
  for (int k = 0; k < last; ++k) {
    if (p <= lengths[k]) return k;
  }
  return last;
}

struct PathSampling {
  // Held by reference, as is world: both must outlive the sampling, which ApplyPath builds and
  // uses within one call.
  const SpineAttachment& path;
  const std::vector<float>& world;  // every point of the path
  // A share of the path when percentPosition is set, otherwise a distance along it.
  float position;
  bool percentPosition;
  bool percentSpacing;
  bool proportional;
  bool tangents;
  bool legacy;
};

// Positions (x, y, angle) for each space; out holds spaces.size() + 1 triples.
void ComputeWorldPositions(const PathSampling& s, const std::vector<float>& spaces,
                           std::vector<float>& curves, std::vector<float>& out) {
  const SpineAttachment& path = s.path;
  // ApplyPath lets through no path under 12 floats, so there are at least two triples and one
  // curve, and the index curveCount - 1 is valid.
  const int triples = path.worldVerticesLength / 6;
  const bool closed = path.closed;
  const int curveCount = closed ? triples : triples - 1;
  const int spacesCount = static_cast<int>(spaces.size());
  float points[8];
  float pathLength = 0;
  if (path.constantSpeed) {
    // Measured on the posed points with four chords a curve, so the lengths follow a path that
    // bones or deforms have stretched.
    curves.resize(static_cast<size_t>(curveCount));
    for (int k = 0; k < curveCount; ++k) {
      CurvePoints(s.world, triples, k, points);
      float chords[4];
      ChordLengths(points, 4, chords);
      pathLength += chords[3];
      curves[k] = pathLength;
    }
  } else {
    // Without constant speed the stored lengths are used as they are; path.lengths must hold at
    // least curveCount running sums.
    curves.assign(path.lengths.begin(), path.lengths.begin() + curveCount);
    pathLength = curves[static_cast<size_t>(curveCount) - 1];
  }
  float position = s.position;
  if (s.percentPosition) {
    position *= pathLength;
  } else if (s.legacy && path.constantSpeed) {
    // 3.8 keeps a fixed position at its share of the path as the path stretches.
    const float setupLength = path.lengths[static_cast<size_t>(curveCount) - 1];
    // A position of 50 on a path of setup length 100 that now measures 150 becomes 75.
    if (setupLength > 0) position *= pathLength / setupLength;
  }
  float multiplier = 1;
  if (s.percentSpacing) multiplier = pathLength;
  // ApplyPath has already put spacesCount into the proportional spaces, and it cancels here. Bones
  // of 30 and 10 with spacing 1 on a path of 200 get 30 * 3 / 40 * 200 / 3 = 150, and 50.
  if (s.proportional) multiplier = pathLength / static_cast<float>(spacesCount);
  int segmentsCurve = -1;
  float segments[10];
  for (int i = 0; i < spacesCount; ++i) {
    float* o = &out[static_cast<size_t>(i) * 3];
    const float space = spaces[i] * multiplier;
    // The position is a running sum. ApplyPath leaves the first space at 0, so the first point
    // stands at the start position itself.
    position += space;
    float p = position;
    if (closed) {
      // fmod keeps the sign, so -30 on a path of 100 stays -30 and is lifted to 70.
      p = std::fmod(p, pathLength);
      if (p < 0) p += pathLength;
    } else if (p < 0) {
      // Before the start: on along the first anchor's out-handle.
      PointOnLine(s.world[2], s.world[3],
                  std::atan2(s.world[5] - s.world[3], s.world[4] - s.world[2]), p, o);
      continue;
    } else if (p > pathLength) {
      // Past the end: on from the last anchor, away from its in-handle.
      const size_t last = static_cast<size_t>(triples) * 6;
      const float x = s.world[last - 4], y = s.world[last - 3];
      PointOnLine(x, y, std::atan2(y - s.world[last - 5], x - s.world[last - 6]), p - pathLength,
                  o);
      continue;
    }
    const int k = CurveAt(curves, curveCount - 1, p);
    const float start = k > 0 ? curves[k - 1] : 0.0f;
    // The share of the curve's length already covered: with sums 100 and 150, p = 120 falls on
    // curve 1 at t = 0.4.
    float t = (p - start) / (curves[k] - start);
    CurvePoints(s.world, triples, k, points);
    if (path.constantSpeed) {
      // Ten chords of the curve turn a share of its length into its parameter.
      if (k != segmentsCurve) {
        // Points that follow each other on one curve reuse its chords.
        segmentsCurve = k;
        ChordLengths(points, 10, segments);
      }
      const float q = t * segments[9];
      // The loop stops at the chord that holds q, and the last line interpolates inside it: with q
      // = 25 between sums 20 and 30, j is 3 and t = (3 + 0.5) / 10 = 0.35. The negated test sends
      // a NaN on to the last chord.
      int j = 0;
      while (j < 9 && !(q <= segments[j])) ++j;
      const float before = j > 0 ? segments[j - 1] : 0.0f;
      t = (static_cast<float>(j) + (q - before) / (segments[j] - before)) / 10;
    }
    // A zero space puts two points on the same spot, with no direction between them, so ApplyPath
    // reads the curve's own angle there.
    PointOnCurve(t, points, s.tangents || (i > 0 && space == 0), o);
  }
}

}  // namespace

// Works on world transforms directly, so the target's bone and the constrained bones must have
// theirs computed before this runs.
void SpineSkeleton::ApplyPath(SpinePathConstraint& c) {
  const SpinePathConstraintData& d = *c.data;
  const SpineSlot& slot = slots[d.target];
  const SpineAttachment* path = slot.attachment;
  if (!path || path->type != SpineAttachmentType::kPath || path->worldVerticesLength < 12) return;
  const float mixRotate = c.mixRotate, mixX = c.mixX, mixY = c.mixY;
  // Legacy data looks at mixRotate and mixX alone and needs one of them positive; otherwise a
  // nonzero mix of either sign is enough to run.
  if (data.legacy ? !(mixRotate > 0 || mixX > 0) : mixRotate == 0 && mixX == 0 && mixY == 0) return;
  const bool tangents = d.rotateMode == SpineRotateMode::kTangent;
  const bool chainScale = d.rotateMode == SpineRotateMode::kChainScale;
  const int boneCount = static_cast<int>(d.bones.size());
  // A tangent bone needs just the point it stands on; the other modes aim at the next point too,
  // so three bones take four points.
  const int spacesCount = tangents ? boneCount : boneCount + 1;
  std::vector<float>& spaces = pathScratch_.spaces;
  std::vector<float>& lengths = pathScratch_.lengths;
  spaces.assign(static_cast<size_t>(spacesCount), 0.0f);
  lengths.assign(static_cast<size_t>(boneCount), 0.0f);
  const float spacing = c.spacing;
  float sum = 0;
  for (int i = 0; i < spacesCount - 1; ++i) {
    const SpineBone& bone = bones[d.bones[i]];
    const float setupLength = bone.data->length;
    // The bone's length as its world x-axis scales it: 50 at a scale of 2 counts as 100.
    const float length = setupLength * std::hypot(bone.a, bone.c);
    // Zero marks a bone too short to measure, which chain scaling below then skips instead of
    // dividing by it.
    lengths[i] = setupLength < 1e-5f ? 0.0f : length;
    switch (d.spacingMode) {
      case SpineSpacingMode::kPercent:
        spaces[i + 1] = spacing;
        break;
      case SpineSpacingMode::kProportional:
        spaces[i + 1] = setupLength < 1e-5f ? spacing : length;
        if (setupLength >= 1e-5f) sum += length;
        break;
      default:
        if (setupLength < 1e-5f) {
          spaces[i + 1] = data.legacy ? 0.0f : spacing;
        } else {
          const bool lengthSpacing = d.spacingMode == SpineSpacingMode::kLength;
          // Spacing grows with the bone's scale: length 50, spacing 10 and scale 2 give 60 * 100 /
          // 50 = 120 in length mode and 20 in fixed mode.
          spaces[i + 1] = (lengthSpacing ? setupLength + spacing : spacing) * length / setupLength;
        }
        break;
    }
  }
  if (d.spacingMode == SpineSpacingMode::kProportional && sum > 0) {
    const float factor = static_cast<float>(spacesCount) / sum * spacing;
    for (int i = 1; i < spacesCount; ++i) spaces[i] *= factor;
  }

  std::vector<float>& world = pathScratch_.world;
  world.assign(static_cast<size_t>(path->worldVerticesLength), 0.0f);
  ComputeWorldVertices(slot, world.data());
  std::vector<float>& positions = pathScratch_.positions;
  positions.assign(static_cast<size_t>(spacesCount + 1) * 3, 0.0f);
  std::vector<float>& curves = pathScratch_.curves;
  const PathSampling sampling{*path,
                              world,
                              c.position,
                              d.positionMode == SpinePositionMode::kPercent,
                              d.spacingMode == SpineSpacingMode::kPercent,
                              d.spacingMode == SpineSpacingMode::kProportional,
                              tangents,
                              data.legacy};
  ComputeWorldPositions(sampling, spaces, curves, positions);

  float boneX = positions[0], boneY = positions[1];
  float offsetRotation = d.offsetRotation;
  bool tip = false;
  if (offsetRotation == 0) {
    // Chains lay each bone from the previous one's tip rather than from the path.
    tip = d.rotateMode == SpineRotateMode::kChain;
  } else {
    const SpineBone& p = bones[slot.data->bone];
    // Degrees to radians, with the sign turned when the target's bone is mirrored, so that the
    // offset turns with the handedness of that bone.
    offsetRotation *= p.a * p.d - p.b * p.c > 0 ? kRadians : -kRadians;
  }
  for (int i = 0; i < boneCount; ++i) {
    SpineBone& bone = bones[d.bones[i]];
    // The triple after the bone's own: the point the bone should reach.
    const size_t p = static_cast<size_t>(i + 1) * 3;
    bone.worldX += (boneX - bone.worldX) * mixX;
    bone.worldY += (boneY - bone.worldY) * mixY;
    const float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
    if (chainScale && lengths[i] != 0) {
      // Only the x-axis is scaled. A bone of 100 across a gap of 150 with a mix of 0.5 grows by
      // 1.25.
      const float s = (std::hypot(dx, dy) / lengths[i] - 1) * mixRotate + 1;
      bone.a *= s;
      bone.c *= s;
    }
    boneX = x;
    boneY = y;
    if (mixRotate > 0) {
      const float a = bone.a, cc = bone.c;
      float r;
      if (tangents)
        r = positions[p - 1];
      else if (spaces[i + 1] == 0)
        r = positions[p + 2];
      else
        r = std::atan2(dy, dx);
      r -= std::atan2(cc, a);
      if (tip) {
        const float cos = std::cos(r), sin = std::sin(r), length = bone.data->length;
        // At full mix this replaces the next path point by the turned bone's actual tip, so the
        // next bone joins without a gap; a smaller mix lands between the two.
        boneX += (length * (cos * a - sin * cc) - dx) * mixRotate;
        boneY += (length * (sin * a + cos * cc) - dy) * mixRotate;
      } else {
        r += offsetRotation;
      }
      // Brought to the shorter way round before mixing: a turn of 270 degrees at a mix of 0.5
      // becomes -45, not 135.
      bone.RotateWorld(std::remainder(r, 2 * kPi) * mixRotate);
    }
    // The world values were changed directly, so the applied pose is read back from them to match.
    UpdateAppliedTransform(bone);
  }
}
