// How a layer moves: keyframe track steps, the three eased tweens of position, scale and
// rotation, and the scale and rotation paths. Every tween animates an offset on top of a base
// value that already holds the target.
#include <algorithm>

#include "adv/layers/adv_layer.h"
#include "base/float_to_int.h"
#include "display/curve_eval.h"
#include "display/curve_table.h"

namespace {

// Triangular sums in 64 bits: a script may ask for any length.
int64_t Triangle(int64_t n) {
  // One of two neighbouring numbers is even, so the shift halves exactly: n = 4 gives 20 >> 1 =
  // 10.
  return (n * (n + 1)) >> 1;
}

// Frees `slot` and takes a new one of n keys at the running times of `frames`; the largest
// running time comes back in `maxTime`.
template <typename Point, typename Value>
int32_t BuildPathCurve(int32_t slot, const std::vector<Point>& points, Value value,
                       float& maxTime) {
  // The old slot goes back before the new one is taken. With no points, or more than
  // kMaxCurveKeys, no slot is asked for and the result is -1.
  FreeCurveSlot(slot);
  const size_t count = points.size();
  const int32_t fresh = count >= 1 && count <= static_cast<size_t>(kMaxCurveKeys)
                            ? AllocCurveSlot(static_cast<int32_t>(count))
                            : -1;
  CurveSlot* curve = GetCurveSlot(fresh);
  float sum = 0.0f;
  maxTime = 0.0f;
  // The points hold durations, so each key sits at the running sum: frames 0, 10, 20 give times 0,
  // 10, 30. The sum is kept even without a curve, because callers take the path's length from
  // maxTime.
  for (size_t i = 0; i < count; ++i) {
    sum += static_cast<float>(points[i].frames);
    if (sum > maxTime) maxTime = sum;
    if (curve) {
      curve->keys[i].time = sum;
      curve->keys[i].value = value(i);
    }
  }
  if (curve) {
    curve->firstTime = curve->keys[0].time;
    curve->period = curve->keys[count - 1].time;
  }
  PrepareCurveCoefficients(fresh);
  return fresh;
}

// The last step falls one frame before the last key: a running time of 30 gives length 29, while 0
// stays 0.
int32_t PathLength(float maxTime) {
  return std::max(TruncateToInt(maxTime) - 1, 0);
}

}  // namespace

// Reads the curve at the current frame, then advances. False means only that the track has no
// slot. At lastFrame a loop is rebuilt and any other track drops its offset, leaving base as the
// value shown. A finished track that keeps its slot still returns true and clears the offset again
// on each call.
bool StepLayerTrack(CurveTrack& track, float& base, float& offset, bool freeAtEnd) {
  if (track.slot == -1) {
    offset = 0.0f;
    return false;
  }
  const float value =
      EvaluateCurve(track.slot, static_cast<int32_t>(track.kind), static_cast<float>(track.frame));
  if (static_cast<int64_t>(track.frame) != track.lastFrame) {
    track.frame += 1;
    offset = value;
  } else if (track.loop) {
    // The next round starts from the value shown, base plus offset, and Build hands back the base
    // that goes with it.
    base = track.Build(true, base + value);
    offset = value;
  } else {
    offset = 0.0f;
    if (freeAtEnd) {
      FreeCurveSlot(track.slot);
      track.slot = -1;
    }
  }
  return true;
}

// Gives the value at frame c of length, from s to e; only kinds 4 and 5 use p. The test for a
// length of 0 or less also keeps the divisions below from dividing by zero.
float EvaluateLayerTween(int32_t kind, int32_t c, int32_t length, float s, float p, float e) {
  if (length <= 0) return e;
  const float t = static_cast<float>(c) / static_cast<float>(length);
  switch (kind) {
    case 1:
      return s + (e - s) * static_cast<float>(c) / static_cast<float>(length);
    case 2: {
      // Slows down: frame c adds a share of length - c + 1. With length 4 the shares are 4, 3, 2,
      // 1 of 10, so frame 1 is 40% of the way and frame 2 is 70%.
      const int64_t num =
          (static_cast<int64_t>(c) * (2 * static_cast<int64_t>(length) - c + 1)) >> 1;
      return s + (e - s) * static_cast<float>(num) / static_cast<float>(Triangle(length));
    }
    case 3:
      // Speeds up, with the shares in rising order: at length 4 frame 1 is 10% of the way and
      // frame 2 is 30%.
      return s + (e - s) * static_cast<float>(Triangle(c)) / static_cast<float>(Triangle(length));
    case 4:
      // A quadratic Bezier curve: it leaves s, is pulled towards p without reaching it, and ends
      // on e. With s = 100, p = -50, e = 0 it stands at -12.5 three quarters through.
      return (1 - t) * (1 - t) * s + 2 * (1 - t) * t * p + t * t * e;
    case 5: {
      // The parabola through s, p and e at t = 0, 0.5 and 1, blended from the line s-p and the
      // line p-e. Unlike kind 4 it does reach p, halfway through.
      const float a = p + (p - s) * (2 * t - 1);
      const float b = e + (e - p) * (2 * t - 2);
      return b + (b - a) * (2 * t - 2) / 2;
    }
    default:
      return s;  // callers keep the offset for kinds without an ease
  }
}

namespace {

// Starts a tween from the given offsets (the shown value less the new one) towards 0, bowing
// through half of them; the offsets become the tween's start. True when it runs (more than one
// frame); otherwise the value jumps and the caller clears its offsets.
bool StartTween(LayerTween& tween, const float* offsets, int axes, int32_t frames,
                int32_t tweenKind) {
  tween.length = frames;
  if (frames <= 1) {
    tween.kind = 0;
    return false;
  }
  for (int axis = 0; axis < axes; ++axis) {
    tween.start[axis] = offsets[axis];
    // The control lies on the far side of the target, so kinds 4 and 5 overshoot and come back: an
    // offset of 100 gets a control of -50.
    tween.control[axis] = -offsets[axis] / 2;
    tween.end[axis] = 0.0f;
  }
  tween.frame = 0;
  tween.kind = tweenKind;
  return true;
}

}  // namespace

// The base jumps to the target at once and the offset hides the jump: going from 100 to 300 stores
// 300 with an offset of -200, which still shows 100. The offsets must therefore be taken before
// positionX and positionY are overwritten.
void CAdvLayer::MoveTo(float x, float y, int32_t frames, int32_t tweenKind) {
  // An unfinished move is dropped: the new one starts from the base position.
  const float offsets[2] = {positionX - x, positionY - y};
  if (StartTween(positionTween, offsets, 2, frames, tweenKind)) {
    moveOffsetX = offsets[0];
    moveOffsetY = offsets[1];
    changed = true;
  } else {
    // With frame equal to length, StepPositionTween runs once more; kind 0 leaves the offsets at
    // 0, but the step sets changed.
    positionTween.frame = frames;
    moveOffsetX = moveOffsetY = 0.0f;
  }
  positionX = x;
  positionY = y;
}

void CAdvLayer::ScaleTo(float sx, float sy, int32_t frames, int32_t tweenKind) {
  // As in MoveTo, the offset of an unfinished tween is left out, so the new one starts from the
  // base scale and not from the scale shown.
  const float offsets[2] = {scaleX - sx, scaleY - sy};
  if (StartTween(scaleTween, offsets, 2, frames, tweenKind)) {
    scaleOffsetX = offsets[0];
    scaleOffsetY = offsets[1];
    changed = true;
  } else {
    scaleTween.frame = frames + 1;
    scaleOffsetX = scaleOffsetY = 0.0f;
  }
  scaleX = sx;
  scaleY = sy;
}

// With angle 90 and offset -30 the layer shows 60, so a turn to 0 starts at offset 60. Angles are
// not wrapped: going from 350 to 10 turns back through 340 degrees.
void CAdvLayer::RotateTo(float degrees, int32_t frames, int32_t tweenKind) {
  // An unfinished turn goes on from the angle shown.
  const float offset = angle + rotationOffset - degrees;
  if (StartTween(rotationTween, &offset, 1, frames, tweenKind)) {
    rotationOffset = offset;
    changed = true;
  } else {
    rotationTween.frame = frames + 1;
    rotationOffset = 0.0f;
  }
  angle = degrees;
}

// Keys hold offsets from the last point, which becomes the base. The scale shown now replaces the
// first point's own, so the path starts without a jump: shown 1 and last point 2 make the first
// key -1. An empty list leaves a running tween alone.
void CAdvLayer::SetScalePath(bool loopPath) {
  if (scalePoints.empty()) return;
  const float lastX = scalePoints.back().scaleX;
  const float lastY = scalePoints.back().scaleY;
  const float shownX = scaleX + scaleOffsetX;
  const float shownY = scaleY + scaleOffsetY;
  float maxTime = 0.0f;
  scaleSlotX = BuildPathCurve(
      scaleSlotX, scalePoints,
      [&](size_t i) { return (i == 0 ? shownX : scalePoints[i].scaleX) - lastX; }, maxTime);
  scaleSlotY = BuildPathCurve(
      scaleSlotY, scalePoints,
      [&](size_t i) { return (i == 0 ? shownY : scalePoints[i].scaleY) - lastY; }, maxTime);
  scaleTween.frame = 0;
  scaleTween.length = PathLength(maxTime);
  scaleTween.kind = 9;
  scalePathLoop = loopPath;
  scaleX = lastX;
  scaleY = lastY;
  changed = true;
}

// Works like SetScalePath but in whole degrees: a last angle of 90.7 makes the base 90, and a
// shown angle of 10 makes the first key -80. An empty list keeps the angle, yet still frees the
// old curve and replaces the running tween.
void CAdvLayer::SetRotationPath(bool loopPath) {
  float maxTime = 0.0f;
  const float base =
      anglePoints.empty() ? angle : static_cast<float>(TruncateToInt(anglePoints.back().angle));
  const float shown = angle + rotationOffset;
  rotationSlot = BuildPathCurve(
      rotationSlot, anglePoints,
      [&](size_t i) {
        const float value = i == 0 ? shown : anglePoints[i].angle;
        return static_cast<float>(TruncateToInt(value - base));
      },
      maxTime);
  rotationTween.frame = 0;
  rotationTween.length = PathLength(maxTime);
  rotationTween.kind = 9;
  rotationPathLoop = loopPath;
  angle = base;
  changed = true;
}

void CAdvLayer::ReleaseCurves() {
  for (CurveTrack* track : {&pathX, &pathY}) {
    FreeCurveSlot(track->slot);
    // StepLayerTrack takes -1 as no track, so a later step does not evaluate the slot just freed.
    track->slot = -1;
    track->points.clear();
  }
}

void CAdvLayer::StartPositionPath(uint32_t kind, bool loopPath) {
  pathX.kind = kind;
  pathY.kind = kind;
  positionX = pathX.Build(loopPath, positionX);
  positionY = pathY.Build(loopPath, positionY);
  LayerTween& tween = positionTween;
  tween.kind = 9;
  // The tween only counts frames here, while the tracks hold the curves. The count comes from
  // pathX alone, so both axes should last equally long.
  tween.length = pathX.lastFrame;
  tween.frame = 0;
  positionPathLoop = loopPath;
  changed = true;
}

void CAdvLayer::StepPositionTween() {
  LayerTween& tween = positionTween;
  // The frame equal to length still runs, so a tween of length 10 takes eleven steps, 0 to 10, and
  // the last one lands on the end value.
  if (tween.frame > tween.length) return;
  changed = true;
  if (tween.kind == 9) {
    StepLayerTrack(pathX, positionX, moveOffsetX, false);
    StepLayerTrack(pathY, positionY, moveOffsetY, false);
    if (tween.frame == tween.length) {
      // Looping tracks rebuild themselves in StepLayerTrack; only the counter has to restart, or
      // the test at the top would stop the path.
      if (positionPathLoop) {
        tween.frame = 0;
      } else {
        moveOffsetX = moveOffsetY = 0.0f;
      }
    }
  } else {
    // Kinds 7 and 8 ease the position as 2 and 3 do.
    const int32_t ease = tween.kind == 7 ? 2 : tween.kind == 8 ? 3 : tween.kind;
    if (ease >= 1 && ease <= 5) {
      moveOffsetX = EvaluateLayerTween(ease, tween.frame, tween.length, tween.start[0],
                                       tween.control[0], tween.end[0]);
      moveOffsetY = EvaluateLayerTween(ease, tween.frame, tween.length, tween.start[1],
                                       tween.control[1], tween.end[1]);
    }
  }
  tween.frame += 1;
}

void CAdvLayer::StepScaleTween() {
  LayerTween& tween = scaleTween;
  if (tween.frame > tween.length) return;
  changed = true;
  if (tween.kind == 9) {
    const float c = static_cast<float>(tween.frame);
    scaleOffsetX = EvaluateCurve(scaleSlotX, scalePathKind, c);
    scaleOffsetY = EvaluateCurve(scaleSlotY, scalePathKind, c);
    if (tween.frame == tween.length) {
      if (scalePathLoop) {
        // Rebuilds from the scale just evaluated, so the next round joins on. The increment below
        // then makes that round's first step frame 1.
        SetScalePath(true);
      } else {
        // The offset just read is replaced in the same step, so the layer lands exactly on its
        // base, the last point.
        scaleOffsetX = scaleOffsetY = 0.0f;
      }
    }
  } else if (tween.kind >= 1 && tween.kind <= 5) {
    scaleOffsetX = EvaluateLayerTween(tween.kind, tween.frame, tween.length, tween.start[0],
                                      tween.control[0], tween.end[0]);
    scaleOffsetY = EvaluateLayerTween(tween.kind, tween.frame, tween.length, tween.start[1],
                                      tween.control[1], tween.end[1]);
  }
  tween.frame += 1;
}

void CAdvLayer::StepRotationTween() {
  LayerTween& tween = rotationTween;
  if (tween.frame > tween.length) return;
  changed = true;
  if (tween.kind == 9) {
    rotationOffset = EvaluateCurve(rotationSlot, rotationPathKind, static_cast<float>(tween.frame));
    if (tween.frame == tween.length) {
      if (rotationPathLoop) {
        SetRotationPath(true);
      } else {
        rotationOffset = 0.0f;
      }
    }
  } else if (tween.kind >= 1 && tween.kind <= 5) {
    rotationOffset = EvaluateLayerTween(tween.kind, tween.frame, tween.length, tween.start[0],
                                        tween.control[0], tween.end[0]);
  }
  tween.frame += 1;
}

void CAdvLayer::StepTweens() {
  StepPositionTween();
  StepScaleTween();
  StepRotationTween();
  // No frame counter guards the alpha track, so it frees its slot at the end. That last step still
  // returns true and the next returns false, which stops changed from being set for good.
  if (StepLayerTrack(alphaTrack, alpha, alphaOffset, true)) changed = true;
}
