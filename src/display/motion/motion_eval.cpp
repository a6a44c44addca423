/*
 * Turns keyed motion data into plain states, one key per track and evaluated frame, for the whole
 * length (a bake) or for one frame. Each part's tracks are first evaluated alone; then, if the
 * motion has a hierarchy, parts are combined with their parents in index order, world values
 * replacing their own in place. How far a parent has moved is measured from its pose at frame 0,
 * so that pose has to be combined first. A bake finds it in entry 0 of its own output; the
 * single-frame path builds a separate setup record.
 */
#include "display/motion/motion_eval.h"

#include <algorithm>
#include <cmath>

#include "base/float_to_int.h"
#include "base/sine_table.h"
#include "display/motion/motion_part_state.h"

namespace {

struct TrackRange {
  float low;
  float high;
  bool oneBefore;  // the value before the first key is 1 (the divisor) rather than 0
};

// Ranges in whole units; they are multiplied by the divisor.
TrackRange RangeOf(int track) {
  switch (track) {
    case kTrackPrio:
      return {-128.0f, 127.0f, false};
    case kTrackScaX:
    case kTrackScaY:
      return {-99.99f, 99.99f, true};
    case kTrackTran:
      return {0.0f, 1.0f, true};
    default:
      return {-9999.99f, 9999.99f, false};
  }
}

float Parameter(int32_t p) {
  return static_cast<float>(p) / 1000.0f;
}

float BezierAt(const float c[4], float u) {
  const float v = 1.0f - u;
  return v * v * v * c[0] + 3.0f * v * v * u * c[1] + 3.0f * v * u * u * c[2] + u * u * u * c[3];
}

// The index of the current key at frame f and of the next one: the next is the first key later
// than f; when none is, the last key holds (its next is the first key). -1 before the first key.
template <typename Key>
int32_t FindKey(const std::vector<Key>& keys, int32_t f, int32_t& next) {
  // Keys must be in rising frame order. Of several on one frame the last is current: frames 0, 10,
  // 10, 20 at f = 10 give index 2 and next 3.
  if (keys.empty() || f < keys[0].frame) return -1;
  const auto n = static_cast<int32_t>(keys.size());
  for (int32_t i = 1; i < n; ++i) {
    if (keys[i].frame > f) {
      next = i;
      return i - 1;
    }
  }
  next = 0;
  return n - 1;
}

// After the last key, fb is the first key's frame, so the quotient is never positive: keys at 0
// and 20 with f = 25 give 5 / -20, held at 0. A lone key makes fa equal fb, which would divide by
// zero.
float SegmentPosition(int32_t f, int32_t fa, int32_t fb) {
  if (fa == fb) return 0.0f;
  const float t = static_cast<float>(f - fa) / static_cast<float>(fb - fa);
  return std::clamp(t, 0.0f, 1.0f);
}

// The curve of interpolation `kind` from va to vb at position t; params in thousandths.
float CurveValue(uint8_t kind, float t, int32_t fa, int32_t fb, float va, float vb,
                 const int32_t params[4]) {
  switch (kind) {
    case kInterpolationLinear:
      return va + (vb - va) * t;
    // Params 1 and 3 are values, not slopes: a param equal to its key's value makes the curve flat
    // at that key. Params 0 and 2 are not read.
    case kInterpolationHermite: {
      const float t2 = t * t;
      const float t3 = t2 * t;
      return (2.0f * t3 - 3.0f * t2 + 1.0f) * va + (3.0f * t2 - 2.0f * t3) * vb +
             (t3 - 2.0f * t2 + t) * (Parameter(params[1]) - va) +
             (t3 - t2) * (Parameter(params[3]) - vb);
    }
    // Here the params are offsets from the two keys, frames in 0 and 2, values in 1 and 3: fa = 10
    // with params[0] = 5000 puts the first control point at frame 15.
    case kInterpolationBezier: {
      const auto xa = static_cast<float>(fa);
      const auto xb = static_cast<float>(fb);
      const MotionBezier curve{{xa, xa + Parameter(params[0]), xb + Parameter(params[2]), xb},
                               {va, va + Parameter(params[1]), vb + Parameter(params[3]), vb}};
      return SolveBezier(curve, t);
    }
    default:
      return va;
  }
}

// The limits are scaled to key units: for TRAN at divisor 1000, 1500 becomes 1000 and -20 becomes
// 0. Curves can overshoot their keys, so keys within range do not make this needless.
int32_t ClampToRange(int32_t value, int track, uint32_t divisor) {
  const TrackRange range = RangeOf(track);
  const auto d = static_cast<float>(divisor);
  return TruncateToInt(std::clamp(static_cast<float>(value), range.low * d, range.high * d));
}

int32_t EvaluateValueTrack(const MotionTrack& track, int id, int32_t f, uint32_t divisor) {
  int32_t next = 0;
  const int32_t at = FindKey(track.valueKeys, f, next);
  // Before the first key, or with no keys, scales and alpha read as 1, so the part keeps its size
  // and stays opaque.
  if (at < 0) return RangeOf(id).oneBefore ? static_cast<int32_t>(divisor) : 0;
  return ClampToRange(InterpolateKey(f, track.valueKeys[at], track.valueKeys[next]), id, divisor);
}

uint8_t EvaluateSwitchTrack(const MotionTrack& track, int id, int32_t f) {
  int32_t next = 0;
  const int32_t at = FindKey(track.switchKeys, f, next);
  if (at >= 0) return track.switchKeys[at].value;
  // A part whose visibility is keyed stays hidden until its first key.
  return id == kTrackHide && !track.switchKeys.empty() ? 1 : 0;
}

// Unlike the other tracks, a user number is not held: it shows only on its key's exact frame, and
// other frames give 0. Of two keys on one frame the first wins.
MotionUserKey EvaluateUserTrack(const MotionTrack& track, int32_t f) {
  for (const MotionUserKey& key : track.userKeys) {
    if (key.frame == f) return key;
  }
  return {static_cast<int16_t>(f), 0};
}

MotionCornerKey EvaluateCornerTrack(const MotionTrack& track, int32_t f) {
  MotionCornerKey out;
  out.frame = static_cast<int16_t>(f);
  int32_t next = 0;
  const int32_t at = FindKey(track.cornerKeys, f, next);
  if (at >= 0) InterpolateCorners(f, track.cornerKeys[at], track.cornerKeys[next], out.offsets);
  return out;
}

// Grows the list to reach `entry`, with default keys in any gap. The later combine step overwrites
// these keys and adds none.
template <typename Key>
void Put(std::vector<Key>& keys, int32_t entry, const Key& key) {
  if (keys.size() <= static_cast<std::size_t>(entry)) keys.resize(entry + 1);
  keys[entry] = key;
}

// Position, angle, scales and alpha of one part state, in whole units (dots, radians, factors).
struct PartPose {
  // The defaults are neutral: a part without a parent combines with no movement, no turn and
  // factors of 1.
  float x = 0.0f, y = 0.0f, angle = 0.0f, scaleX = 1.0f, scaleY = 1.0f, alpha = 1.0f;
};

float Value(const MotionPart& part, int track, int32_t entry, float fallback) {
  const auto& keys = part.tracks[track].valueKeys;
  if (entry < 0 || static_cast<std::size_t>(entry) >= keys.size()) return fallback;
  return static_cast<float>(keys[entry].value) / 1000.0f;
}

uint8_t Switch(const MotionPart& part, int track, int32_t entry) {
  const auto& keys = part.tracks[track].switchKeys;
  if (entry < 0 || static_cast<std::size_t>(entry) >= keys.size()) return 0;
  return keys[entry].value;
}

PartPose PoseOf(const MotionPart& part, int32_t entry) {
  return {Value(part, kTrackPosX, entry, 0.0f), Value(part, kTrackPosY, entry, 0.0f),
          Value(part, kTrackAngl, entry, 0.0f), Value(part, kTrackScaX, entry, 1.0f),
          Value(part, kTrackScaY, entry, 1.0f), Value(part, kTrackTran, entry, 1.0f)};
}

// Searches by id and takes the first match. Index 0 and parts of root kind never count as a
// parent, nor does a part that names itself.
int32_t FindParent(const MotionData& data, const MotionPart& part) {
  if (part.parentId == part.id) return -1;
  for (std::size_t i = 1; i < data.parts.size(); ++i) {
    if (data.parts[i].kind != kPartRoot && data.parts[i].id == part.parentId) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The part a flip or hide chain steps to: the one at index parent id + 1, or none.
const MotionPart* ChainParent(const MotionData& data, const MotionPart& part) {
  // Goes by index where FindParent goes by id; both reach the same part when the part at index n
  // has id n - 1. The sum is in 64 bits so that the largest id cannot overflow.
  const int64_t index = static_cast<int64_t>(part.parentId) + 1;
  if (part.parentId < 0 || index >= static_cast<int64_t>(data.parts.size())) return nullptr;
  return &data.parts[static_cast<std::size_t>(index)];
}

bool Inherits(const MotionPart& part, int track) {
  return part.tracks[track].inheritFlag != 0;
}

// Separate from the flag: with the flag set and rate 0 a part still inherits, but from the
// parent's frame 0 pose alone.
float Rate(const MotionPart& part, int track) {
  return static_cast<float>(part.tracks[track].inheritRate) / 10000.0f;
}

// Own flip f with the flip track's inheritance: returns the resulting flip and, when the offset
// must be taken in whole dots, sets `offset` from the own value.
uint8_t CombineFlip(const MotionData& data, const MotionPart& part, const MotionPart* parent,
                    int flipTrack, int posTrack, int32_t entry, uint32_t divisor, float& offset) {
  // Two flips cancel, and a flipped parent mirrors the offset. Own position 12700 at divisor 1000,
  // with both flipped, gives whole = 12, offset -12 and no flip. With neither flipped the offset
  // keeps its fraction.
  const uint8_t own = Switch(part, flipTrack, entry);
  if (!Inherits(part, flipTrack)) return own;
  const auto& posKeys = part.tracks[posTrack].valueKeys;
  const int32_t whole = static_cast<std::size_t>(entry) < posKeys.size()
                            ? posKeys[entry].value / static_cast<int32_t>(divisor)
                            : 0;
  if (parent == nullptr) {
    if (own) offset = static_cast<float>(whole);
    return own;
  }
  const MotionPart* chain = ChainParent(data, part);
  // One step up is enough when the parent has the lower index: its switch then already includes
  // its own ancestors.
  const uint8_t q = chain != nullptr ? Switch(*chain, flipTrack, entry) : 0;
  if (q || own) offset = static_cast<float>(q ? -whole : whole);
  return (q != 0) != (own != 0) ? 1 : 0;
}

void Write(MotionPart& part, int track, int32_t entry, float value) {
  auto& keys = part.tracks[track].valueKeys;
  if (static_cast<std::size_t>(entry) < keys.size()) {
    keys[entry].value = TruncateToInt(value * 1000.0f);
  }
}

void WriteSwitch(MotionPart& part, int track, int32_t entry, uint8_t value) {
  auto& keys = part.tracks[track].switchKeys;
  if (static_cast<std::size_t>(entry) < keys.size()) keys[entry].value = value;
}

bool HasHierarchy(const MotionData& data) {
  for (const MotionPart& part : data.parts) {
    if (part.parentId >= 0 || part.childCount > 0) return true;
  }
  return false;
}

// A record with the data's header and every part's fixed fields, with no keys.
std::unique_ptr<MotionData> EmptyCopy(const MotionData& data) {
  // Inheritance flags and rates are copied too, because combining reads them from the record it
  // rewrites, not from the source.
  auto out = std::make_unique<MotionData>();
  out->partCount = data.partCount;
  out->divisor = data.divisor;
  out->framesPerSecond = data.framesPerSecond;
  out->lastFrame = data.lastFrame;
  out->parts.resize(data.parts.size());
  for (std::size_t i = 0; i < data.parts.size(); ++i) {
    const MotionPart& from = data.parts[i];
    MotionPart& to = out->parts[i];
    to.kind = from.kind;
    to.x1 = from.x1, to.y1 = from.y1, to.x2 = from.x2, to.y2 = from.y2;
    to.originX = from.originX, to.originY = from.originY;
    to.id = from.id, to.parentId = from.parentId;
    to.childCount = from.childCount;
    to.childIds = from.childIds;
    to.sourceIndex = from.sourceIndex;
    to.inheritSource = from.inheritSource;
    to.blend = from.blend;
    for (int t = 0; t < kMotionTrackCount; ++t) {
      to.tracks[t].inheritFlag = from.tracks[t].inheritFlag;
      to.tracks[t].inheritRate = from.tracks[t].inheritRate;
    }
  }
  return out;
}

// `frame` is the time read from the source, `entry` the slot written: equal in a bake, while a
// single frame goes to entry 0.
void EvaluateFrameInto(MotionData& out, const MotionData& data, int32_t frame, int32_t entry,
                       bool withPriority) {
  for (std::size_t i = 0; i < data.parts.size(); ++i) {
    EvaluatePartTracks(out.parts[i], entry, data.parts[i], frame, data.divisor, withPriority);
  }
}

// Parts in index order, each over entries first..last.
void CombineWithParents(MotionData& data, const MotionData& setup, int32_t first, int32_t last) {
  // A parent needs a lower index than its children, so that they read its finished world values.
  // Parts without a parent keep their evaluated values.
  for (std::size_t i = 1; i < data.parts.size(); ++i) {
    const MotionPart& part = data.parts[i];
    if (part.kind == kPartRoot || FindParent(data, part) < 0) continue;
    for (int32_t k = first; k <= last; ++k) {
      ComputeWorldPart(data, setup, static_cast<int32_t>(i), k);
    }
  }
}

}  // namespace

// At 30 frames per second a frame lasts 60 / 30 = 2 ticks, so tick 7 is frame 3. The quotient is
// whole: 24 also gives 2 ticks. A rate of 0, or one above 60, would end in a division by zero.
int32_t MotionTickToFrame(int32_t tick, uint32_t framesPerSecond) {
  if (framesPerSecond == 0 || framesPerSecond >= 60) return tick;
  return tick / static_cast<int32_t>(60 / framesPerSecond);
}

// Halves the curve parameter u until x(u) is near the point t of the way between the end frames,
// then reads y there. `middle` is x at u = 0.5, the first halving.
float SolveBezier(const MotionBezier& c, float t) {
  const float target = c.x[0] + (c.x[3] - c.x[0]) * t;
  const float middle = 0.125f * c.x[0] + 0.375f * c.x[1] + 0.375f * c.x[2] + 0.125f * c.x[3];
  float u = middle > target ? 0.25f : 0.75f;
  // Seven steps, 1/8 down to 1/512, keep u within 1/512 and 511/512, so even at t = 0 the result
  // is only close to the end value. The direction of each step relies on x rising with u.
  for (float step = 0.125f; step > 0.001f; step *= 0.5f) {
    u += target < BezierAt(c.x, u) ? -step : step;
  }
  return BezierAt(c.y, u);
}

// The earlier key's interpolation and params rule the segment. Linear from 0 at frame 0 to 10000
// at frame 10: frame 5 gives t = 0.5, then 5.0, then 5000.
int32_t InterpolateKey(int32_t frame, const MotionValueKey& a, const MotionValueKey& b) {
  const float va = static_cast<float>(a.value) / 1000.0f;
  const float vb = static_cast<float>(b.value) / 1000.0f;
  const float t = SegmentPosition(frame, a.frame, b.frame);
  // Keys near the 32-bit limits can land past them; they stay at the limit.
  return TruncateToInt(CurveValue(a.interpolation, t, a.frame, b.frame, va, vb, a.params) *
                       1000.0f);
}

void InterpolateCorners(int32_t frame, const MotionCornerKey& a, const MotionCornerKey& b,
                        int32_t out[8]) {
  const float t = SegmentPosition(frame, a.frame, b.frame);
  // One weight from a 0 to 1 curve serves all eight offsets, so the corners move in step. Offsets
  // 10 and 20 at w = 0.25 give 12.5, rounded to 13.
  const float w = CurveValue(a.interpolation, t, a.frame, b.frame, 0.0f, 1.0f, a.params);
  for (int i = 0; i < 8; ++i) {
    out[i] = RoundHalfAway(static_cast<float>(a.offsets[i]) * (1.0f - w) +
                           static_cast<float>(b.offsets[i]) * w);
  }
}

void EvaluatePartTracks(MotionPart& out, int32_t entry, const MotionPart& source, int32_t frame,
                        uint32_t divisor, bool withPriority) {
  divisor = MotionDivisor(divisor);
  const bool root = source.kind == kPartRoot;
  // Tracks left out are evaluated against this empty track instead of being skipped, so they still
  // get a default key at `entry` and the lists stay equally long.
  static const MotionTrack kNoKeys;
  for (int id = 0; id < kMotionTrackCount; ++id) {
    // The root only moves, fades, hides and carries user data.
    const bool used = !root || id == kTrackPosX || id == kTrackPosY || id == kTrackTran ||
                      id == kTrackHide || id == kTrackUdat;
    const bool evaluated = used && (id != kTrackPrio || withPriority);
    const MotionTrack& track = evaluated ? source.tracks[id] : kNoKeys;
    MotionTrack& to = out.tracks[id];
    switch (id) {
      case kTrackHide:
      case kTrackFlpH:
      case kTrackFlpV:
        Put(to.switchKeys, entry,
            MotionSwitchKey{static_cast<int16_t>(frame), EvaluateSwitchTrack(track, id, frame)});
        break;
      case kTrackUdat:
        Put(to.userKeys, entry, EvaluateUserTrack(track, frame));
        break;
      case kTrackVert:
        Put(to.cornerKeys, entry, EvaluateCornerTrack(track, frame));
        break;
      default: {
        MotionValueKey key;
        key.frame = static_cast<int16_t>(frame);
        key.value = EvaluateValueTrack(track, id, frame, divisor);
        Put(to.valueKeys, entry, key);
      }
    }
  }
}

// Works in place, so a second call for the same entry would apply the parent twice. Entry 0 of
// `setup` must hold the parent's combined pose at frame 0.
void ComputeWorldPart(MotionData& data, const MotionData& setup, int32_t partIndex, int32_t entry) {
  if (partIndex < 0 || static_cast<std::size_t>(partIndex) >= data.parts.size()) return;
  const uint32_t divisor = MotionDivisor(data.divisor);
  const MotionPart& part = data.parts[partIndex];
  const int32_t parentIndex = FindParent(data, part);
  const MotionPart* parent = parentIndex >= 0 ? &data.parts[parentIndex] : nullptr;
  PartPose s0;
  PartPose sc;
  if (parent != nullptr) {
    sc = PoseOf(*parent, entry);
    // s0 is the parent at frame 0, sc the parent now. Without a matching setup part the two are
    // equal, and the rate then has no effect.
    s0 = static_cast<std::size_t>(parentIndex) < setup.parts.size()
             ? PoseOf(setup.parts[parentIndex], 0)
             : sc;
  }
  const PartPose own = PoseOf(part, entry);

  // The own offset is flipped, then scaled, then turned, each only where the part inherits that
  // track.
  float ox = own.x;
  float oy = own.y;
  const uint8_t flipH = CombineFlip(data, part, parent, kTrackFlpH, kTrackPosX, entry, divisor, ox);
  const uint8_t flipV = CombineFlip(data, part, parent, kTrackFlpV, kTrackPosY, entry, divisor, oy);

  uint8_t hidden = Switch(part, kTrackHide, entry);
  if (Inherits(part, kTrackHide) && parent != nullptr) {
    // Bounded by the part count, so a looping chain cannot hang.
    const MotionPart* q = ChainParent(data, part);
    // Each ancestor's switch is read before its flag, so the first one that does not inherit HIDE
    // still counts, but nothing above it does.
    for (std::size_t steps = 0; q != nullptr && steps < data.parts.size(); ++steps) {
      if (Switch(*q, kTrackHide, entry)) hidden = 1;
      if (!Inherits(*q, kTrackHide)) break;
      q = ChainParent(data, *q);
    }
  }

  // Scaled offsets go to whole dots: 5 at parent scale 1.5 is 7.5, then 8. At exactly 1 the step
  // is skipped and a fraction survives.
  if (sc.scaleX != 1.0f && Inherits(part, kTrackScaX)) {
    ox = static_cast<float>(RoundHalfAway(ox * sc.scaleX));
  }
  if (sc.scaleY != 1.0f && Inherits(part, kTrackScaY)) {
    oy = static_cast<float>(RoundHalfAway(oy * sc.scaleY));
  }
  if (sc.angle != 0.0f && Inherits(part, kTrackAngl)) {
    // Screen y grows downwards, so the parent's turn is applied negated.
    const float s = SineLookup(-sc.angle);
    const float c = CosineLookup(-sc.angle);
    // oy needs x from before the turn. With the parent at a quarter turn, s = -1 and c = 0, so
    // (10, 0) becomes (0, -10).
    const float tx = ox;
    ox = static_cast<float>(RoundHalfAway(c * tx - s * oy));
    oy = static_cast<float>(RoundHalfAway(c * oy + s * tx));
  }

  // The rate sets how much of the parent's movement since frame 0 is followed. Parent x 100 then
  // and 140 now, at rate 5000, gives 120; an own offset of 10 makes 130.
  auto blend = [&](int track, float a, float b) { return a + Rate(part, track) * (b - a); };
  PartPose world = own;
  if (Inherits(part, kTrackPosX)) world.x = blend(kTrackPosX, s0.x, sc.x) + ox;
  if (Inherits(part, kTrackPosY)) world.y = blend(kTrackPosY, s0.y, sc.y) + oy;
  if (Inherits(part, kTrackScaX))
    world.scaleX = blend(kTrackScaX, s0.scaleX, sc.scaleX) * own.scaleX;
  if (Inherits(part, kTrackScaY))
    world.scaleY = blend(kTrackScaY, s0.scaleY, sc.scaleY) * own.scaleY;
  if (Inherits(part, kTrackAngl)) {
    // In a mirrored picture a turn runs the other way, so the own angle is negated; the parent's
    // share is not.
    const bool mirrored = parent != nullptr &&
                          (Inherits(part, kTrackFlpH) || Inherits(part, kTrackFlpV)) &&
                          (flipH || flipV);
    world.angle = blend(kTrackAngl, s0.angle, sc.angle) + (mirrored ? -own.angle : own.angle);
  }
  if (Inherits(part, kTrackTran)) world.alpha = blend(kTrackTran, s0.alpha, sc.alpha) * own.alpha;

  // `out` and `part` are the same object, so writing waits until everything has been read. Tracks
  // not written here, such as PRIO and VERT, stay the part's own.
  MotionPart& out = data.parts[partIndex];
  Write(out, kTrackPosX, entry, world.x);
  Write(out, kTrackPosY, entry, world.y);
  Write(out, kTrackAngl, entry, world.angle);
  Write(out, kTrackScaX, entry, world.scaleX);
  Write(out, kTrackScaY, entry, world.scaleY);
  Write(out, kTrackTran, entry, world.alpha);
  WriteSwitch(out, kTrackHide, entry, hidden);
  WriteSwitch(out, kTrackFlpH, entry, flipH);
  WriteSwitch(out, kTrackFlpV, entry, flipV);
}

std::unique_ptr<MotionData> BakeMotionData(const MotionData& data, bool withPriority) {
  if (data.parts.empty()) return nullptr;
  auto out = EmptyCopy(data);
  const int32_t last = data.lastFrame;
  // The last frame is included: lastFrame = 0 still gives one entry.
  for (int32_t k = 0; k <= last; ++k) EvaluateFrameInto(*out, data, k, k, withPriority);
  if (HasHierarchy(data)) {
    // The output is its own setup, since its entry 0 is frame 0.
    CombineWithParents(*out, *out, 0, last);
  }
  // Packing comes last, when the keys hold their final values.
  PackFrameStates(*out);
  return out;
}

std::unique_ptr<MotionData> EvaluateMotionFrame(const MotionData& data, int32_t frame,
                                                bool withPriority) {
  // Unlike a bake, this gives nothing for a motion whose last frame is 0.
  if (data.parts.empty() || data.lastFrame == 0 || frame < 0 || frame > data.lastFrame) {
    return nullptr;
  }
  auto out = EmptyCopy(data);
  EvaluateFrameInto(*out, data, frame, 0, withPriority);
  if (HasHierarchy(data)) {
    // Setup is combined with itself first, so its parents hold world poses before `out` measures
    // movement from them, as in a bake.
    auto setup = EmptyCopy(data);
    EvaluateFrameInto(*setup, data, 0, 0, withPriority);
    CombineWithParents(*setup, *setup, 0, 0);
    CombineWithParents(*out, *setup, 0, 0);
  }
  return out;
}
