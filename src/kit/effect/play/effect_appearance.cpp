/*
 * Turns a node's settings into an instance's look in two steps. Creation draws random numbers into
 * the instance, and each update combines those numbers with its age to get colours, ring values,
 * alpha cutoff and texture rectangle, drawing nothing new. DrawEffectAppearance therefore has to
 * run before UpdateEffectAppearance, and the evaluating helpers read the slots their drawing
 * partners filled, choosing by the same kind number. Track colours are kept on the group instead.
 * The draws come from a generator in sequence, so moving, adding or skipping one changes the
 * values that follow it.
 */
#include "kit/effect/play/effect_appearance.h"

#include <algorithm>
#include <cmath>

#include "kit/effect/values/effect_curve_eval.h"
#include "kit/effect/values/effect_math.h"

namespace {

// Frame lengths past this hold the start cell for the whole life.
constexpr int32_t kEndlessFrameLength = 2147483;

// Makes the draws even when `keep` is false, so slots whose result is dropped still take their
// turn at the generator. Kinds other than 2, 3 and 4 draw nothing.
void DrawUV(EffectInstance& inst, const EffectUV& uv, bool keep) {
  float v[6] = {0, 0, 0, 0, 0, 0};
  switch (uv.kind) {
    case 2: {
      const int32_t cell = EffectTruncate(inst.random.Draw(uv.startCell));
      if (keep) inst.uvStartCell = cell;
      return;
    }
    case 3: {
      const EffectVec2 p = inst.random.Draw(uv.scrollPosition);
      const EffectVec2 s = inst.random.Draw(uv.scrollSize);
      const EffectVec2 d = inst.random.Draw(uv.scrollSpeed);
      // UpdateUV relies on this layout: 0 and 1 position, 2 and 3 size, 4 and 5 speed.
      const float drawn[6] = {p.x, p.y, s.x, s.y, d.x, d.y};
      std::copy(drawn, drawn + 6, v);
      break;
    }
    case 4: {
      const EffectCurve* curves[2] = {&uv.curvePosition, &uv.curveSize};
      // k / 2 picks the curve and k % 2 its channel, so k = 3 is the second channel of the size
      // curve. A channel the curve lacks still makes a draw, of the range 0 to 0, which keeps the
      // number of calls at four.
      for (int k = 0; k < 4; ++k) {
        const EffectCurve& c = *curves[k / 2];
        const size_t ch = static_cast<size_t>(k % 2);
        v[k] = ch < c.channels.size() ? inst.random.Draw(c.channels[ch].offsetValue)
                                      : inst.random.Draw(0, 0);
      }
      break;
    }
    default:
      return;
  }
  if (keep) std::copy(v, v + 6, inst.uvDraw);
}

void DrawCutoff(EffectInstance& inst) {
  const EffectAlphaCutoff& cutoff = inst.node->cutoff;
  if (!cutoff.present) return;
  float* d = inst.cutoffDraw;
  switch (cutoff.kind) {
    case 1: {
      const EffectRangeF* ranges[6] = {&cutoff.fourBegin, &cutoff.fourFrames1, &cutoff.fourSecond,
                                       &cutoff.fourThird, &cutoff.fourFrames2, &cutoff.fourEnd};
      // AlphaCutoff reads these by index: 0, 2, 3 and 5 are the thresholds of the four points, 1
      // and 4 the lengths of the first and last stretch.
      for (int k = 0; k < 6; ++k) d[k] = inst.random.Draw(*ranges[k]);
      break;
    }
    case 2: {
      const EffectEasingValues v = DrawEffectEasing(cutoff.easing, inst.random);
      d[0] = v.start.x;
      d[1] = v.end.x;
      d[2] = v.middle.x;
      break;
    }
    case 3:
      if (!cutoff.curve.channels.empty())
        d[0] = inst.random.Draw(cutoff.curve.channels[0].offsetValue);
      break;
    default:
      break;
  }
}

// A share outside 0 to 1 holds the nearer end, so no stretch overshoots its points.
float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The threshold below which pixels are not drawn, 0..1. Four points: from the first to the
// second over the first frames, on to the third until the last frames of life, then to the end.
float AlphaCutoff(const EffectInstance& inst) {
  const EffectAlphaCutoff& cutoff = inst.node->cutoff;
  if (!cutoff.present) return 0;
  const float* d = inst.cutoffDraw;
  const float t = inst.livingTime;
  float v = 0;
  switch (cutoff.kind) {
    case 0:
      v = cutoff.fixed;
      break;
    case 1: {
      // With a life of 100, a first stretch of 20 and a last of 30, the middle runs from 20 to 70,
      // and age 45 is halfway from d[2] to d[3]. When the two stretches are longer than the life
      // together, the first one wins and the last is entered part way through.
      const float first = d[1], last = d[4], endOfMiddle = inst.life - last;
      if (t < first)
        v = Lerp(d[0], d[2], first > 0 ? t / first : 1);
      else if (t < endOfMiddle)
        v = Lerp(d[2], d[3], endOfMiddle > first ? (t - first) / (endOfMiddle - first) : 1);
      else
        v = Lerp(d[3], d[5], last > 0 ? (t - endOfMiddle) / last : 1);
      break;
    }
    case 2: {
      const EffectEasingValues values = {{d[0], 0, 0}, {d[1], 0, 0}, {d[2], 0, 0}};
      v = EvaluateEffectEasing(cutoff.easing, values, inst.LifeShare()).x;
      break;
    }
    case 3:
      v = d[0] +
          EvaluateEffectCurve(cutoff.curve, 0, EffectCurveTime(cutoff.curve, t, inst.life), 0.0f);
      break;
    default:
      break;
  }
  // A value that is not finite becomes 0, because clamping alone would let NaN through.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void DrawFlip(EffectInstance& inst) {
  const int32_t probability = inst.node->renderer.flipProbability;
  // A probability of 25 flips when the draw falls below 25. At 0 or less no draw is made and
  // `flip` keeps the value it had.
  if (probability > 0) inst.flip = inst.random.Draw(0, 100) < static_cast<float>(probability);
}

// A ring value: random keeps one number, an easing its start, end and middle.
void DrawRingValue(EffectInstance& inst, const EffectRingValue& value, float out[3]) {
  // A fixed value draws nothing and leaves `out` untouched; RingValue then never reads it.
  if (value.kind == 1) {
    out[0] = inst.random.Draw(value.random);
  } else if (value.kind == 2) {
    const EffectEasingValues v = DrawEffectEasing(value.easing, inst.random);
    out[0] = v.start.x;
    out[1] = v.end.x;
    out[2] = v.middle.x;
  }
}

float RingValue(const EffectInstance& inst, const EffectRingValue& value, const float drawn[3]) {
  if (value.kind == 1) return drawn[0];
  if (value.kind == 2) {
    // Only x carries the number; y and z are zero because the easing works on vectors.
    const EffectEasingValues v = {{drawn[0], 0, 0}, {drawn[1], 0, 0}, {drawn[2], 0, 0}};
    return EvaluateEffectEasing(value.easing, v, inst.LifeShare()).x;
  }
  return value.fixed;
}

void DrawRingPlace(EffectInstance& inst, const EffectRingPlace& place, EffectVec2 out[3]) {
  if (place.kind == 1) {
    out[0] = inst.random.Draw(place.position);
    out[1] = inst.random.Draw(place.velocity);
    out[2] = inst.random.Draw(place.acceleration);
  } else if (place.kind == 2) {
    out[0] = inst.random.Draw(place.start);
    out[1] = inst.random.Draw(place.end);
  }
}

EffectVec2 RingPlace(const EffectInstance& inst, const EffectRingPlace& place,
                     const EffectVec2 drawn[3]) {
  if (place.kind == 1) {
    // Position plus velocity and half the acceleration times age squared: 1, 2 and 0.5 at age 4
    // give 1 + 8 + 4 = 13.
    const float t = inst.livingTime, half = t * t * 0.5f;
    return {drawn[0].x + drawn[1].x * t + drawn[2].x * half,
            drawn[0].y + drawn[1].y * t + drawn[2].y * half};
  }
  if (place.kind == 2) {
    const float d = EffectCubicEase(place.ease, inst.LifeShare());
    return {drawn[0].x + (drawn[1].x - drawn[0].x) * d, drawn[0].y + (drawn[1].y - drawn[0].y) * d};
  }
  return place.fixed;
}

void DrawRing(EffectInstance& inst) {
  const EffectRingParams& ring = inst.node->ring;
  EffectRingDraw& d = inst.ring;
  DrawFlip(inst);
  // The angles are drawn for shape 1 alone, as UpdateEffectAppearance uses a full circle for the
  // others.
  if (ring.shape == 1) {
    DrawRingValue(inst, ring.startingAngle, d.startAngle);
    DrawRingValue(inst, ring.endingAngle, d.endAngle);
  }
  DrawRingPlace(inst, ring.outer, d.outer);
  DrawRingPlace(inst, ring.inner, d.inner);
  DrawRingValue(inst, ring.centerRatio, d.ratio);
  // The order outer, centre, inner is the one UpdateEffectAppearance pairs with its parameters.
  d.colors[0] = DrawEffectColor(ring.outerColor, inst.random);
  d.colors[1] = DrawEffectColor(ring.centerColor, inst.random);
  d.colors[2] = DrawEffectColor(ring.innerColor, inst.random);
}

// Null tells the callers that the node has no single colour of its own, and they go on to test for
// a ring or a track.
const EffectColorParam* OwnColor(const EffectNode& node) {
  switch (node.kind) {
    case kEffectNodeSprite:
      return &node.sprite.color;
    case kEffectNodeRibbon:
      return &node.ribbon.color;
    case kEffectNodeModel:
      return &node.model.color;
    default:
      return nullptr;
  }
}

// Own colour, then the parent's when bound, then the fade.
EffectColor Finish(const EffectInstance& inst, EffectColor own, float fade) {
  const int32_t bind = inst.node->renderer.colorBind;
  if (bind == 1 || bind == 2) own = EffectMulColor(own, inst.inherited);
  return EffectApplyFade(own, fade);
}

void ShiftBack(float& x, float w) {
  const float lo = std::min(x, x + w), hi = std::max(x, x + w);
  if (lo > 4 || hi < -4) x -= std::floor(x);
}

}  // namespace

EffectFlipbookPlace EffectFlipbookAt(const EffectInstance& inst) {
  const EffectUV& uv = inst.node->renderer.uv[kEffectSlotColor];
  // At least one frame a cell, so the division below cannot be by zero.
  const int32_t length = std::max(uv.frameLength, 1);
  if (length > kEndlessFrameLength) return {std::max<int64_t>(inst.uvStartCell, 0), 0};
  // The start cell counts as frames already played: cell 3 of 5 frames at age 12 gives (12 + 15) /
  // 5 = 5.4, which is cell 5 with a share of 0.4.
  const float start = static_cast<float>(inst.uvStartCell) * static_cast<float>(length);
  const float at = (inst.livingTime + start) / static_cast<float>(length);
  const int64_t cell = EffectTruncate(at);
  // A negative start cell shows the first cell until the age has caught up with it.
  if (cell < 0) return {0, 0};
  const float share = at - static_cast<float>(cell);
  return {cell, share >= 0 && share < 1 ? share : 0};
}

// Expects a cell of 0 or more, which EffectFlipbookAt provides. With 4 cells, a reached cell 5
// stays on 3 for loop 0, runs backwards to 2 for loop 2, and wraps to 1 otherwise. Going back and
// forth shows each end cell twice in a row.
int64_t EffectFlipbookCell(const EffectUV& uv, int64_t cell) {
  const int64_t count = static_cast<int64_t>(std::max(uv.cellsX, 1)) * std::max(uv.cellsY, 1);
  if (uv.loop == 0) return std::min(cell, count - 1);
  if (uv.loop == 2 && (cell / count) % 2 == 1) return count - 1 - cell % count;
  return cell % count;
}

namespace {

void UpdateUV(EffectInstance& inst) {
  const EffectUV& uv = inst.node->renderer.uv[0];
  const float t = inst.livingTime;
  // Left, top, width and height; a kind not handled below keeps the whole texture.
  float r[4] = {0, 0, 1, 1};
  switch (uv.kind) {
    case 1:
      std::copy(uv.rect, uv.rect + 4, r);
      break;
    case 2: {
      const int32_t cellsX = std::max(uv.cellsX, 1);
      const int64_t n = EffectFlipbookCell(uv, EffectFlipbookAt(inst).cell);
      // The rectangle's first two numbers are the origin and the last two the size of one cell.
      // Cell 6 in rows of 4 is column 2, row 1.
      r[0] = uv.rect[0] + uv.rect[2] * static_cast<float>(n % cellsX);
      r[1] = uv.rect[1] + uv.rect[3] * static_cast<float>(n / cellsX);
      r[2] = uv.rect[2];
      r[3] = uv.rect[3];
      break;
    }
    case 3: {
      // Scrolling moves only at whole units of age: at 2.75 a speed of 0.1 has moved the rectangle
      // by 0.2.
      const float whole = std::floor(t);
      r[0] = inst.uvDraw[0] + inst.uvDraw[4] * whole;
      r[1] = inst.uvDraw[1] + inst.uvDraw[5] * whole;
      r[2] = inst.uvDraw[2];
      r[3] = inst.uvDraw[3];
      break;
    }
    case 4: {
      const float fp = EffectCurveTime(uv.curvePosition, t, inst.life);
      const float fs = EffectCurveTime(uv.curveSize, t, inst.life);
      // The curve is added to the offset drawn at creation, so instances sharing a curve can still
      // differ.
      r[0] = inst.uvDraw[0] + EvaluateEffectCurve(uv.curvePosition, 0, fp, 0);
      r[1] = inst.uvDraw[1] + EvaluateEffectCurve(uv.curvePosition, 1, fp, 0);
      r[2] = inst.uvDraw[2] + EvaluateEffectCurve(uv.curveSize, 0, fs, 0);
      r[3] = inst.uvDraw[3] + EvaluateEffectCurve(uv.curveSize, 1, fs, 0);
      break;
    }
    default:
      break;
  }
  ShiftBack(r[0], r[2]);
  ShiftBack(r[1], r[3]);
  // Starts from the far edge with a negative width, covering the same span mirrored: 0.25 and 0.5
  // become 0.75 and -0.5.
  if (inst.flip) {
    r[0] += r[2];
    r[2] = -r[2];
  }
  std::copy(r, r + 4, inst.uv);
}

}  // namespace

void DrawEffectAppearance(EffectInstance& inst) {
  const EffectNode& node = *inst.node;
  // All six slots draw, but only the first is kept, since there is one set of UV fields on the
  // instance.
  for (int k = 0; k < 6; ++k) DrawUV(inst, node.renderer.uv[k], k == 0);
  DrawCutoff(inst);
  if (const EffectColorParam* own = OwnColor(node)) {
    // The colour is drawn before the flip here, while DrawRing draws its flip first.
    inst.color = DrawEffectColor(*own, inst.random);
    DrawFlip(inst);
  } else if (node.kind == kEffectNodeRing) {
    DrawRing(inst);
  } else if (node.kind == kEffectNodeTrack) {
    DrawFlip(inst);
  }
}

void DrawEffectTrackColors(const EffectNode& node, EffectRandom& random, EffectGroup& group) {
  // Stored on the group, so its instances evaluate the same six draws, each at its own age.
  for (int k = 0; k < 6; ++k) group.trackColors[k] = DrawEffectColor(node.track.colors[k], random);
}

void UpdateEffectAppearance(EffectInstance& inst) {
  const EffectNode& node = *inst.node;
  const bool removing = inst.state == EffectInstanceState::kRemoving;
  const float fade =
      EffectFadeFactor(node.renderer, inst.livingTime, inst.life, removing, inst.removingTime);
  const float t = inst.livingTime, life = inst.life;
  // Reset first, so a node with no colour, or a track instance without a group, does not keep the
  // last update's value.
  inst.passColor = EffectColor{};
  if (const EffectColorParam* own = OwnColor(node)) {
    inst.finalColor = Finish(inst, EvaluateEffectColor(*own, inst.color, t, life), fade);
    inst.passColor = inst.finalColor;
  } else if (node.kind == kEffectNodeRing) {
    const EffectRingParams& ring = node.ring;
    const EffectRingDraw& d = inst.ring;
    if (ring.shape == 1) {
      inst.ringStartAngle = RingValue(inst, ring.startingAngle, d.startAngle);
      inst.ringEndAngle = RingValue(inst, ring.endingAngle, d.endAngle);
    } else {
      inst.ringStartAngle = 0;
      inst.ringEndAngle = 360;
    }
    inst.ringOuter = RingPlace(inst, ring.outer, d.outer);
    inst.ringInner = RingPlace(inst, ring.inner, d.inner);
    inst.ringCenterRatio = RingValue(inst, ring.centerRatio, d.ratio);
    const EffectColorParam* params[3] = {&ring.outerColor, &ring.centerColor, &ring.innerColor};
    for (int k = 0; k < 3; ++k)
      inst.ringColor[k] = Finish(inst, EvaluateEffectColor(*params[k], d.colors[k], t, life), fade);
    // The centre colour stands for the ring, with inheritance and fade already applied.
    inst.passColor = inst.ringColor[1];
  } else if (node.kind == kEffectNodeTrack && inst.group) {
    for (int k = 0; k < 6; ++k) {
      inst.trackColor[k] = Finish(
          inst, EvaluateEffectColor(node.track.colors[k], inst.group->trackColors[k], t, life),
          fade);
    }
    inst.passColor = inst.trackColor[3];
  }
  // The cutoff and the rectangle are updated for every kind of node, even one that has no colour.
  inst.alphaCutoff = AlphaCutoff(inst);
  UpdateUV(inst);
}
